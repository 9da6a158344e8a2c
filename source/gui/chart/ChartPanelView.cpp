/*
 * Lays out the chart view: a background grid, the interactive chart panel with a hidden analyser,
 * input and output meter panels on either side, and an edge mask and zoom button kept on top. It
 * listens to meter type, graph scale and the analyser switch. It re-registers for either the peak
 * or the RMS meter values and routes each arriving value to a bar or hold diode of one panel. The
 * frequency range is pushed into the whole chart tree once at construction.
 */
#include "gui/chart/ChartPanelView.h"

#include "gui/theme/Cvx_GUI.h"
#include "parameters/ParamData.h"

#include <cmath>

namespace
{
using namespace ParamData;

constexpr int firstMeterValue = naInLvlPeakL;
constexpr int lastMeterValue = naOutLvlRmsPhR;

/** Where one meter value goes: which panel, which of its four meters. */
struct MeterTarget
{
    int panel;   // 0 input, 1 output
    int channel; // 0 L, 1 R
    bool hold;   // hold diode rather than bar
};

/** Input values 16-23, output values 24-31; in each side peak first, then
    RMS, each as bar L, bar R, hold L, hold R. */
MeterTarget meterTargetOf (int id)
{
    // Example: offset 13 gives slot 1, so panel 1, channel 1, bar; offset 6 gives slot 2, so panel
    // 0, channel 0, hold.
    const int offset = id - firstMeterValue;
    const int slot = offset % 4;
    return { offset / 8, slot % 2, slot >= 2 };
}

bool isRmsValue (int id)
{
    // Groups of four alternate between peak and RMS: offset 13 lies in group 3, which is odd, so
    // it is RMS.
    return ((id - firstMeterValue) / 4) % 2 == 1;
}

float numberOr (const juce::var& v, float fallback)
{
    // Only numeric or boolean vars are read, and anything else, or a non-finite result, yields the
    // fallback.
    if (! (v.isInt() || v.isInt64() || v.isDouble() || v.isBool()))
        return fallback;

    const auto f = (float) (double) v;
    return std::isfinite (f) ? f : fallback;
}
} // namespace

ChartPanelView::ChartPanelView (juce::QvFftProcessor& engine, CalvexaParamsManager& m, juce::QvFrameClock* frameClock)
    : manager (m)
    , chartPanel (m, {}, frameClock != nullptr ? *frameClock : juce::QvFrameClock::getDefault())
    , analyserView (engine, m, frameClock)
    , zoomButton (m)
{
    setUpEdgeMask();
    // Kept as a pointer for paintOverChildren, which draws the ruler's labels and cursor over all
    // children.
    analyserRuler = &analyserView.getRuller();
    // Runs once the analyser exists; the panel has no size yet, so its resize is skipped.
    applyChartFrequencyRange();

    addAndMakeVisible (chartBackground);
    addAndMakeVisible (chartPanel);

    for (const bool isOutput : { false, true })
        addAndMakeVisible (meterPanels.add (new IOMeterPanel (isOutput)));

    // Shown by visibilityChanged, together with the view.
    addChildComponent (analyserView, 0);

    addAndMakeVisible (chartEdgeMask);
    chartEdgeMask.setAlwaysOnTop (true);
    addAndMakeVisible (zoomButton);
    zoomButton.setAlwaysOnTop (true);

    // Each id delivers its current value now, so the meter type already chooses the first set of
    // meter listeners during construction.
    for (const int id : { naLevelMeterType, naGraphScale, naAnalyserOnOff })
        registrations.add (manager.addNonAutomatableParamListener (this, id, juce::QvParamsManager::sendInitialValue));

    setOpaque (true);
}

//==============================================================================
void ChartPanelView::setUpEdgeMask()
{
    // Only a look: the chart under the mask keeps receiving the mouse.
    chartEdgeMask.setInterceptsMouseClicks (false, false);

    auto& mask = chartEdgeMask.getMask();
    const auto solid = Cvx_GUI::backgroundColour;
    // The same colour made fully transparent, so each edge blends from the background into the
    // chart.
    const auto clear = solid.withAlpha ((juce::uint8) 0);

    // Top and left fade from the edge (first stop) inwards; bottom and right
    // from the inside (first stop) to the edge.
    mask.topGradient = juce::ColourGradient (solid, {}, clear, {}, false);
    mask.leftGradient = juce::ColourGradient (solid, {}, clear, {}, false);
    mask.bottomGradient = juce::ColourGradient (clear, {}, solid, {}, false);
    mask.rightGradient = juce::ColourGradient (clear, {}, solid, {}, false);
    mask.topFade = mask.bottomFade = mask.leftFade = mask.rightFade = initialEdgeFade;
    mask.topBand = mask.bottomBand = mask.leftBand = mask.rightBand = 0;
    mask.topEnabled = mask.bottomEnabled = mask.leftEnabled = mask.rightEnabled = true;
}

void ChartPanelView::applyChartFrequencyRange()
{
    // The curves span the same 6 Hz to 50 kHz as the grid and the analyser.
    const juce::Range<float> range (minFrequency, maxFrequency);
    auto& root = chartPanel.getGraphRoot();
    // The root takes the range with false and each direct child with true, while the overlays,
    // which sit outside the tree, get it separately.
    root.setChartFrequencyRange_Impl (range, false);

    for (int i = 0; i < root.getNumChildNodes(); ++i)
        root.getChildNode (i)->setChartFrequencyRange_Impl (range, true);

    for (auto& overlay : chartPanel.getAuditionNodes())
        overlay->setChartFrequencyRange_Impl (range, false);

    if (! chartPanel.getLocalBounds().isEmpty())
        chartPanel.resized();
}

void ChartPanelView::placeEdgeMask()
{
    auto& mask = chartEdgeMask.getMask();
    mask.topFade = mask.bottomFade = mask.leftFade = mask.rightFade = edgeFade;
    mask.width = chartBounds().getWidth();
    mask.height = chartBounds().getHeight();
    mask.updateGradients();
    chartEdgeMask.setBounds (chartBounds());
}

void ChartPanelView::bringToFront (juce::Component& child)
{
    // setAlwaysOnTop acts only when the flag changes, so it is cleared first to make the second
    // call bring the child to the front again.
    child.setAlwaysOnTop (false);
    child.setAlwaysOnTop (true);
}

//==============================================================================
void ChartPanelView::visibilityChanged()
{
    // The analyser shows only while the view is visible and the analyser switch is on.
    analyserView.setVisible (isVisible() && analyserOn);
    bringToFront (chartEdgeMask);
    bringToFront (zoomButton);
}

void ChartPanelView::paint (juce::Graphics& g)
{
    g.fillAll (Cvx_GUI::backgroundColour);
}

void ChartPanelView::paintOverChildren (juce::Graphics& g)
{
    // The top label path is filled only with the analyser on and a non-empty clip and path, while
    // the cursor is drawn in every case.
    if (analyserOn && ! g.getClipBounds().isEmpty() && ! analyserRuler->getTopLabelPath().isEmpty())
    {
        g.setColour (analyserRuler->labelColour);
        g.fillPath (analyserRuler->getTopLabelPath());
    }

    analyserRuler->drawRullerOnlyCursor (g);
}

void ChartPanelView::resized()
{
    chartBackground.setBounds (chartBackgroundBounds());
    meterPanels[0]->setBounds (0, 0, meterPanelWidth, designHeight);
    chartPanel.setBounds (chartBounds());
    analyserView.setBounds (chartBounds());
    placeEdgeMask();
    meterPanels[1]->setBounds (designWidth - meterPanelWidth, 0, meterPanelWidth, designHeight);
    zoomButton.setBounds (zoomButtonBounds());
    bringToFront (zoomButton);
}

//==============================================================================
void ChartPanelView::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id >= firstMeterValue && id <= lastMeterValue)
    {
        showMeterValue (id, value);
        return;
    }

    switch (id)
    {
    case naLevelMeterType:
        // Reads the stored meter type rather than value, and any non-zero number selects RMS.
        listenToMeterValues (numberOr (manager.getNonAutomatableParamValue (naLevelMeterType), 0.0f) != 0.0f);
        break;

    case naGraphScale:
        // Any non-zero scale selects scale 1, and the background is laid out again only once it
        // has a size.
        chartBackground.setGraphScale (numberOr (value, 0.0f) == 0.0f ? 0 : 1);

        if (! chartBackground.getLocalBounds().isEmpty())
            chartBackground.resized();
        break;

    case naAnalyserOnOff:
        analyserOn = numberOr (value, 0.0f) != 0.0f;
        repaint();
        break;

    default:
        break;
    }
}

void ChartPanelView::listenToMeterValues (bool rms)
{
    for (auto* panel : meterPanels)
        panel->setPeakRms (rms ? 1 : 0);

    // The meters show the newly chosen values at once; values followed already
    // keep their place among the listeners, the others are let go.
    juce::QvParamsManager::Registrations chosen;

    // With rms true, offsets 4-7 and 12-15 are registered, and with rms false the other groups of
    // four.
    for (int id = firstMeterValue; id <= lastMeterValue; ++id)
        if (isRmsValue (id) == rms)
            chosen.add (manager.addNonAutomatableParamListener (this, id, juce::QvParamsManager::sendInitialValue));

    meterRegistrations = std::move (chosen);
}

void ChartPanelView::showMeterValue (int id, const juce::var& value)
{
    const auto target = meterTargetOf (id);
    auto& panel = *meterPanels[target.panel];
    // A missing or non-numeric value reads as -100 dB before it is converted to a level.
    const auto level = panel.levelFromDb (numberOr (value, -100.0f));

    if (target.hold)
        panel.getHoldDiode (target.channel).setLevel (level);
    else
        panel.getMeter (target.channel).setLevel (level);
}
