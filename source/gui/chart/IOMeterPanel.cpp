/*
 * Lays out one side of the meter display at fixed pixel positions and switches it between the peak
 * and RMS scales. setPeakRms hands the new top and range to the ruler and to all four columns,
 * then lays out again so the mode label follows. levelFromDb turns a dB reading into the clamped
 * level the columns expect.
 */
#include "gui/chart/IOMeterPanel.h"

#include "gui/theme/Cvx_GUI.h"

namespace
{
constexpr float meterColumnWidth = 47.5f;
constexpr int meterTop = 22;
constexpr int meterWidth = 22;
constexpr int meterHeight = 338;

struct Scale
{
    float topDb, rangeDb;
    int rulerBottomDb;
};

Scale scaleForMode (int mode)
{
    // The ruler's bottom is the top minus the range (3 - 18 = -15, 0 - 27 = -27), so its labels
    // span the meters' scale.
    return mode == 0 ? Scale { 3.0f, 18.0f, -15 } : Scale { 0.0f, 27.0f, -27 };
}
} // namespace

IOMeterPanel::IOMeterPanel (bool isOutputPanel)
    : isOutput (isOutputPanel)
{
    for (auto* label : { &channelLabelL, &channelLabelR, &sideLabel, &modeLabel })
    {
        label->setColour (juce::Label::textColourId, Cvx_GUI::monitoRullerColour);
        label->setInterceptsMouseClicks (false, false);
    }

    // The ruler and bars fill their whole bounds, so marking them opaque lets painting skip what
    // lies behind; the hold diodes paint no background and stay non-opaque.
    ruler.setOpaque (true);
    meterL.setOpaque (true);
    meterR.setOpaque (true);

    // Each hold diode lies above the bar of its channel.
    for (auto* child : std::initializer_list<juce::Component*> { &ruler, &channelLabelL, &channelLabelR, &sideLabel,
                                                                 &modeLabel, &meterL, &meterR, &holdL, &holdR })
        addAndMakeVisible (child);

    setOpaque (true);
}

IOMeterPanel::~IOMeterPanel() = default;

float IOMeterPanel::levelFromDb (float db) const noexcept
{
    // On the peak scale, -6 dB gives -9, +5 gives 0 and -30 gives -18.
    return juce::jlimit (-rangeDb, 0.0f, db - topDb);
}

void IOMeterPanel::setPeakRms (int mode)
{
    if (meterMode == mode)
        return;

    meterMode = mode;
    const auto scale = scaleForMode (mode);
    topDb = scale.topDb;
    rangeDb = scale.rangeDb;

    ruler.setScale ((int) topDb, scale.rulerBottomDb, 3);
    // Rebuilt here because the ruler's size, and so its own resized, may not change.
    ruler.resized();

    for (auto* meter : std::initializer_list<IOMeterPeak*> { &meterL, &meterR, &holdL, &holdR })
        meter->setRangeDb (rangeDb);

    if (! getBounds().isEmpty())
        resized();
}

void IOMeterPanel::paint (juce::Graphics& g)
{
    g.fillAll (Cvx_GUI::backgroundColour);
}

void IOMeterPanel::resized()
{
    const auto w = (float) getWidth();

    const auto r = (int) (w - meterColumnWidth - 4.0f);
    const auto rulerUnchanged = ruler.getWidth() == r && ruler.getHeight() == rulerHeight;
    // Top 13 plus half the 18-high label puts the first label's centre at 22, the meters' top. The
    // 338 units the labels span equal the meter height, so each mark sits at its dB height on the
    // bars.
    ruler.setBounds (isOutput ? getWidth() - r - 2 : 2, 13, r, rulerHeight);

    // Moving the ruler without resizing it would keep labels of the previous scale.
    if (rulerUnchanged)
        ruler.resized();

    const auto x0 = (int) (isOutput ? 2.0f : w - meterColumnWidth - 2.0f);
    const auto x1 = (int) ((float) x0 + 25.0f);

    meterL.setBounds (x0, meterTop, meterWidth, meterHeight);
    holdL.setBounds (x0, meterTop, meterWidth, meterHeight);
    meterR.setBounds (x1, meterTop, meterWidth, meterHeight);
    holdR.setBounds (x1, meterTop, meterWidth, meterHeight);

    const auto labelFont = Cvx_GUI::qv_latoFont.withHeight (13.75f);

    channelLabelL.setBounds (x0, 2, meterWidth, 20);
    channelLabelR.setBounds (x1, 2, meterWidth, 20);

    for (auto* label : { &channelLabelL, &channelLabelR })
    {
        label->setFont (labelFont);
        label->setJustificationType (juce::Justification::centred);
    }

    channelLabelL.setText ("L", juce::dontSendNotification);
    channelLabelR.setText ("R", juce::dontSendNotification);

    // Starting 4 units left and 55 wide centres the label under both bars (x0 - 4 to x0 + 51,
    // centre x0 + 23.5).
    sideLabel.setBounds (x0 - 4, 362, 55, 18);
    sideLabel.setFont (Cvx_GUI::qv_latoFont.withHeight (10.0f));
    sideLabel.setText (isOutput ? "OUTPUT" : "INPUT", juce::dontSendNotification);
    sideLabel.setJustificationType (juce::Justification::centred);

    modeLabel.setBounds (x0 - 4, sideLabel.getBottom() - 4, 55, 18);
    modeLabel.setFont (labelFont);
    modeLabel.setText (meterMode != 0 ? "RMS" : "PEAK", juce::dontSendNotification);
    modeLabel.setJustificationType (juce::Justification::centredTop);
}
