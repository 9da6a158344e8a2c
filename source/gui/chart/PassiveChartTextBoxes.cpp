/*
 * Builds the read-out shown beside each passive-section handle. A table of rows gives each
 * control's filter, first-channel parameter ids and background cache keys; the constructor turns
 * these into this channel's ids, adds one value box per control and listens to those parameters.
 * Typed text goes through applyTypedText, which either shows the parameter's value again or writes
 * the typed value inside one gesture. Parameter changes come back through paramValueChanged, which
 * updates the box at the matching row position. The engage button's press, click and release
 * bracket one bypass gesture, and bypassGestureOpen ensures it is ended once, even from the
 * destructor.
 */
#include "gui/chart/PassiveChartTextBoxes.h"

#include "gui/chart/PassiveReadOutText.h"
#include "gui/theme/Cvx_GUI.h"
#include "qv_gui/drawing/FigmaShadow.h"

#include <cmath>

using namespace ParamData;

namespace
{
// Maps a first-channel id to the given channel: channel 0 keeps it and any other channel adds one,
// so id 40 on channel 1 gives 41. A negative id, such as the -1 bandwidth of the rows without one,
// stays -1.
int forChannel (int firstChannelId, int channel) noexcept
{
    return firstChannelId < 0 ? -1 : firstChannelId + (channel == 0 ? 0 : 1);
}

// Channel 0 keeps the first channel's filter id; any other channel shifts it left by
// secondChannelShift.
FilterHandleId filterForChannel (FilterHandleId firstChannelFilter, int channel) noexcept
{
    return static_cast<FilterHandleId> (channel == 0 ? firstChannelFilter : firstChannelFilter << secondChannelShift);
}

// The ids in the order bypass, frequency, knob, bandwidth. The bypass always comes from
// idPulBypassL, so every passive read-out of a channel drives the same bypass parameter.
ChartTextBox::ParamIds idsOf (const PassiveChartTextBox::Row& row, int channel) noexcept
{
    return { forChannel (idPulBypassL, channel), forChannel (row.frequencyId, channel), forChannel (row.knobId, channel),
             forChannel (row.bandwidthId, channel) };
}

// Fields are filter, frequency id, knob id, bandwidth id (-1 when there is none) and the engaged
// and bypassed background cache keys. Only the hi boost has a bandwidth, so only its read-out gets
// three boxes.
const PassiveChartTextBox::Row hiBoostRow { filterHiBoostL, idPulHiBoostFreqL, idPulHiBoostL, idPulHiBoostBandwidthL, 45, 55 };
const PassiveChartTextBox::Row hiCutRow { filterHiCutL, idPulHiCutFreqL, idPulHiCutL, -1, 46, 56 };
// Lo boost and lo cut share idPulLoFreqL, so both read-outs show the same frequency parameter.
const PassiveChartTextBox::Row loBoostRow { filterLoBoostL, idPulLoFreqL, idPulLoBoostL, -1, 43, 53 };
const PassiveChartTextBox::Row loCutRow { filterLoCutL, idPulLoFreqL, idPulLoCutL, -1, 44, 54 };

/** The lo frequency is shown to a tenth of a hertz, so it is on a step only to that precision. */
constexpr float loResolutionHz = 0.1f;
} // namespace

//==============================================================================
PassiveChartTextBox::PassiveChartTextBox (CalvexaParamsManager& manager, int channelIndex, Owner& owningHandle, const Row& r)
    : ChartTextBox (manager, channelIndex, owningHandle, idsOf (r, channelIndex))
    , row (r)
{
    setMovingFrequencyText (CalvexaParamsManager::getValueToTextWithInterpolationFunction (freqParamId));

    // curvParamId is -1 for rows without a bandwidth, because forChannel keeps -1.
    const auto hasBandwidth = curvParamId >= 0;
    // Box positions are fixed: 0 frequency, 1 knob, 2 bandwidth, and paramValueChanged indexes
    // getValueBoxes() by them. The justifications pull the text towards the middle: bottom and top
    // for two rows, bottom, centred and top for three.
    addRow (freqParamId, juce::Justification::centredBottom);
    addRow (gainParamId, hasBandwidth ? juce::Justification::centred : juce::Justification::centredTop);

    if (hasBandwidth)
        addRow (curvParamId, juce::Justification::centredTop);

    showEngageButton (Cvx_GUI::filterPasColour);

    if (hasBandwidth)
        listenTo ({ bypassParamId, freqParamId, gainParamId, curvParamId });
    else
        listenTo ({ bypassParamId, freqParamId, gainParamId });
}

void PassiveChartTextBox::engagePressed()
{
    // std::exchange sets the flag and returns its old value, so a second press before a release
    // does not begin a second gesture.
    if (! std::exchange (bypassGestureOpen, true))
        paramsManager.beginParamGesture (this, bypassParamId);
}

void PassiveChartTextBox::engageClicked (bool engaged)
{
    // showBypassed updates bypassed first, so the write below is 1 when the button is disengaged
    // and 0 when it is engaged.
    showBypassed (! engaged);
    paramsManager.setParamValue (this, bypassParamId, bypassed ? 1.0f : 0.0f);
}

void PassiveChartTextBox::engageReleased()
{
    if (std::exchange (bypassGestureOpen, false))
        paramsManager.endParamGesture (this, bypassParamId);
}

PassiveChartTextBox::~PassiveChartTextBox()
{
    // Closes a bypass gesture still open when the read-out is destroyed between press and release.
    if (std::exchange (bypassGestureOpen, false))
        paramsManager.endParamGesture (this, bypassParamId);
}

void PassiveChartTextBox::addRow (int paramId, juce::Justification justification)
{
    // Every box gets all three ids and this channel's filter, whichever row it shows.
    auto& box = addValueBox (std::make_unique<HandleValueTextBox> (paramsManager, paramId, *this, freqParamId, gainParamId,
                                                                   curvParamId, filterForChannel (row.filter, channel)),
                             justification);
    const auto& range = *getLegalRange (box);
    // Typed text is checked against the legal range looked up once for this box.
    box.onTextChange = [this, &box, paramId, &range] { applyTypedText (box, paramId, range); };
}

//==============================================================================
void PassiveChartTextBox::applyTypedText (HandleValueTextBox& box, int paramId, const juce::NormalisableRange<double>& range)
{
    // The result carries whether the text is accepted, the text to show and the value to write.
    const auto typed = passive_read_out::readTypedText (box.getText(), paramId, range);

    if (! typed.accepted)
    {
        // Refused: the box shows the parameter's value again and nothing is written.
        const auto current = paramsManager.getParamValue (paramId);
        // The bandwidth box shows a converted value, not the raw parameter; paramValueChanged uses
        // the same conversion.
        const auto shown = passive_read_out::isBandwidthParam (paramId) ? passive_read_out::bandwidthShownValue (current) : current;
        box.showValue (passive_read_out::textFor (paramId, current), shown);
        return;
    }

    box.showValue (typed.text, typed.value);
    // One gesture, with this read-out as source, around the single write.
    paramsManager.beginParamGesture (this, paramId);
    paramsManager.setParamValue (this, paramId, typed.value);
    paramsManager.endParamGesture (this, paramId);
}

void PassiveChartTextBox::paramValueChanged (int id, float value)
{
    if (id == bypassParamId)
    {
        // The value is rounded to the nearest integer, so 0.4 counts as engaged and 0.6 as
        // bypassed. The toggle is set without notification, so engageClicked does not run and
        // write the value back.
        showBypassed (std::nearbyint (value) != 0.0f);
        getEngageButton().setToggleState (! bypassed, juce::dontSendNotification);
    }
    else if (id == freqParamId)
    {
        // While a drag shows the moving frequency, the parameter's steps would only flicker in.
        if (! isNodeDragInProgress())
            getValueBoxes()[0]->showValue (passive_read_out::textFor (id, value), value);
    }
    else if (id == gainParamId)
    {
        getValueBoxes()[1]->showValue (passive_read_out::knobText (value), value);
    }
    else if (id == curvParamId && curvParamId >= 0)
    {
        // The curvParamId check keeps a -1 id from reaching box 2, which only the hi boost has.
        getValueBoxes()[2]->showValue (passive_read_out::bandwidthText (value), passive_read_out::bandwidthShownValue (value));
    }
}

void PassiveChartTextBox::showBypassed (bool isOff)
{
    // Kept for engageClicked's write and isBypassed.
    bypassed = isOff;
    showBypassedBackground (isOff);

    for (auto* box : getValueBoxes())
        box->setGreyed (isOff);

    repaint();
}

//==============================================================================
void PassiveChartTextBox::resized()
{
    const auto w = getWidth(), h = getHeight();

    // A zero-size box returns early, so no row height is computed and no zero-size background is
    // rendered.
    if (w <= 0 || h <= 0)
        return;

    const auto font = Cvx_GUI::qv_latoFont.withHeight (12.0f * uiScale);
    // The engage button's bounds are fixed pixels and, unlike the font, are not multiplied by
    // uiScale.
    getEngageButton().setBounds (5, 5, 25, 18);

    const auto& boxes = getValueBoxes();
    // Rows split the height evenly, and each box starts one row height in from the left. For
    // example, 100×60 with three boxes gives boxes at x 20, width 80, y 0, 20 and 40.
    const auto rowHeight = juce::roundToInt (static_cast<float> (h) / static_cast<float> (boxes.size()));

    for (int i = 0; i < boxes.size(); ++i)
    {
        boxes[i]->setFont (font);
        boxes[i]->setBounds (rowHeight, i * rowHeight, w - rowHeight, rowHeight);
    }

    renderBackgrounds();
}

void PassiveChartTextBox::renderBackgrounds()
{
    // Both channels of a control use the same keys. Once both images are cached they are used
    // whatever this box's current size is.
    juce::Image backgrounds[2] = { juce::ImageCache::getFromHashCode (row.engagedKey), juce::ImageCache::getFromHashCode (row.bypassedKey) };

    // Both are rendered once per control and shared by every read-out of it.
    if (backgrounds[0].isValid() && backgrounds[1].isValid())
    {
        setBackgrounds (backgrounds[0], backgrounds[1]);
        return;
    }

    // Rendered at twice the box size: a 100×60 box gives 200×120 images.
    const auto w = 2.0f * static_cast<float> (getWidth()), h = 2.0f * static_cast<float> (getHeight());
    // Index [i][0] is the white glow's alpha and [i][1] the passive-colour glow's alpha, with i 0
    // for engaged and 1 for bypassed.
    const juce::uint8 glowAlphas[2][2] = { { 0x8b, 0x73 }, { 0x42, 0x33 } }; // engaged, bypassed: white, passive colour

    for (int i = 0; i < 2; ++i)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (w), juce::roundToInt (h), true);
        juce::Graphics g (image);

        juce::Path panel;
        panel.addRoundedRectangle (0.0f, 0.0f, w, h, 20.0f);
        g.setColour (juce::Colour (0xbf242528));
        g.fillPath (panel);
        juce::FigmaShadow { juce::Colours::white.withAlpha (glowAlphas[i][0]), 0, 0, 5, 1 }.drawInnerShadowForPath (g, panel);

        juce::Path inner;
        // Inset by 2 with radius 18, so the inner glow follows the outer panel's corners. jmax
        // keeps the size non-negative for very small boxes.
        inner.addRoundedRectangle (2.0f, 2.0f, juce::jmax (0.0f, w - 4.0f), juce::jmax (0.0f, h - 4.0f), 18.0f);
        juce::FigmaShadow { Cvx_GUI::filterPasColour.withAlpha (glowAlphas[i][1]), 0, 0, 10, 1 }.drawInnerShadowForPath (g, inner);

        backgrounds[i] = image;
    }

    // Cached so the next read-out of the same control skips rendering.
    juce::ImageCache::addImageToCache (backgrounds[0], row.engagedKey);
    juce::ImageCache::addImageToCache (backgrounds[1], row.bypassedKey);
    setBackgrounds (backgrounds[0], backgrounds[1]);
}

//==============================================================================
PassiveHibChartTextBox::PassiveHibChartTextBox (CalvexaParamsManager& m, int ch, Owner& h)
    : PassiveChartTextBox (m, ch, h, hiBoostRow)
{
}

PassiveHicChartTextBox::PassiveHicChartTextBox (CalvexaParamsManager& m, int ch, Owner& h)
    : PassiveChartTextBox (m, ch, h, hiCutRow)
{
}

PassiveLobChartTextBox::PassiveLobChartTextBox (CalvexaParamsManager& m, int ch, Owner& h)
    : PassiveChartTextBox (m, ch, h, loBoostRow)
{
}

void PassiveLobChartTextBox::setFrequencyTextBox (float frequency)
{
    // The lo read-outs pass loResolutionHz; the hi read-outs use the base's own
    // setFrequencyTextBox.
    showMovingFrequency (frequency, loResolutionHz);
}

PassiveLocChartTextBox::PassiveLocChartTextBox (CalvexaParamsManager& m, int ch, Owner& h)
    : PassiveChartTextBox (m, ch, h, loCutRow)
{
}

void PassiveLocChartTextBox::setFrequencyTextBox (float frequency)
{
    showMovingFrequency (frequency, loResolutionHz);
}
