/*
 * Builds the chart's digital read-outs: one for the high-pass filter, one for the low-pass filter
 * and one per parametric band, all sharing the DigitalChartTextBox base. Each read-out listens to
 * its filter's parameters and redraws its value boxes, engage toggle, option icon and AUTO-Q
 * toggle in paramValueChanged. User input flows the other way. Engage clicks, AUTO-Q clicks, typed
 * text and value-box drags write parameters, usually inside a begin/set/end gesture with the
 * read-out as the source. Background pictures are rendered once per image key into
 * juce::ImageCache and reused by every read-out of that kind.
 */
#include "gui/chart/DigitalChartTextBoxes.h"

#include "gui/chart/ChartPopUpFilterSettingsButton.h"
#include "gui/chart/FilterColours.h"
#include "gui/chart/FilterSettingsPanel.h"
#include "gui/chart/GainLock.h"
#include "gui/theme/Cvx_GUI.h"
#include "qv_core/text/NumericTextEntry.h"
#include "qv_gui/drawing/FigmaShadow.h"

#include <cmath>

using namespace ParamData;

namespace
{
bool isOn (float value) noexcept
{
    return std::nearbyint (value) != 0.0f;
}

// Rounds to the nearest integer and formats it without decimals, e.g. 1234.6 becomes "1235".
juce::String whole (float value)
{
    return juce::String (static_cast<int> (std::nearbyint (value)));
}

/** Keeps the option panel's position and sizes it to its rows. */
void sizeOptionPanel (FilterSettingsPanel* panel)
{
    // A null panel is skipped, because read-outs without an option button have no panel. Only the
    // size changes, so the panel stays where its owner put it.
    if (panel != nullptr)
        panel->setSize (FilterSettingsPanel::chartPanelWidth, FilterSettingsPanel::rowHeight * panel->getNumRows());
}

ChartTextBox::ParamIds hpfIds (int channel) noexcept
{
    const auto left = channel == 0;
    // The third slot is the gain, and -1 there marks it as absent because the HPF has no gain. The
    // left channel is channel 0, and any other index selects the right-channel parameters.
    return { left ? idHpfBypassL : idHpfBypassR, left ? idHpfFreqL : idHpfFreqR, -1, left ? idHpfResonanceL : idHpfResonanceR };
}

ChartTextBox::ParamIds lpfIds (int channel) noexcept
{
    const auto left = channel == 0;
    // Frequency and bypass only; the LPF has neither gain nor curvature, so both slots are -1.
    return { left ? idLpfBypassL : idLpfBypassR, left ? idLpfFreqL : idLpfFreqR, -1, -1 };
}

ChartTextBox::ParamIds bandIds (ParametricEqNo band, int channel) noexcept
{
    const auto ids = bandParams (band, channel);
    // Repacks the band's parameter set into the bypass, frequency, gain and curvature order that
    // the HPF and LPF ids use.
    return { ids.bypass, ids.freq, ids.gain, ids.bandwidth };
}
} // namespace

//==============================================================================
namespace digital_readout_text
{
juce::String hertz (float hz) { return whole (hz) + " Hz"; }
juce::String percent (float value) { return whole (value) + " %"; }
juce::String wholeKilohertz (float hz) { return whole (hz / 1000.0f) + " kHz"; }
// Subtracts 5 Hz before converting, so 10005 Hz shows as "10.00 kHz". kilohertzTyped would show
// the same value as "10.01 kHz".
juce::String kilohertzShown (float hz) { return juce::String ((hz - 5.0f) / 1000.0f, 2) + " kHz"; }
juce::String kilohertzTyped (float hz) { return juce::String (hz / 1000.0f, 2) + " kHz"; }
juce::String decibels (float db) { return juce::String (db, 1) + " dB"; }
juce::String bandwidth (float q) { return juce::String (q, 1) + " BW"; }
juce::String oneDecimal (float value) { return juce::String (value, 1); }
} // namespace digital_readout_text

namespace text = digital_readout_text;

//==============================================================================
ResonanceValueTextBox::ResonanceValueTextBox (CalvexaParamsManager& manager, int paramIndex, Owner& owningReadOut, int xIndex,
                                              int yIndex, int curvIndex, FilterHandleId filter, int resonantEnableIndex)
    : HandleValueTextBox (manager, paramIndex, owningReadOut, xIndex, yIndex, curvIndex, filter)
    , resonantEnableId (resonantEnableIndex)
{
}

void ResonanceValueTextBox::mouseDrag (const juce::MouseEvent& e)
{
    // The base drag runs first, so the value moves even on the drag that also switches the mode.
    HandleValueTextBox::mouseDrag (e);

    // Only the first drag while resonant mode is off writes the switch. The flag is set here at
    // once, so later drags don't write again before the parameter callback confirms the change
    // through setResonantMode. A negative id means the box has no switch.
    if (resonantOn || resonantEnableId < 0)
        return;

    resonantOn = true;
    writeSwitch (resonantEnableId, 1.0f);
}

BandwidthValueTextBox::BandwidthValueTextBox (CalvexaParamsManager& manager, int paramIndex, Owner& owningReadOut, int xIndex,
                                              int yIndex, int curvIndex, FilterHandleId filter, int autoQIndex)
    : HandleValueTextBox (manager, paramIndex, owningReadOut, xIndex, yIndex, curvIndex, filter)
    , autoQId (autoQIndex)
{
}

void BandwidthValueTextBox::mouseDrag (const juce::MouseEvent& e)
{
    HandleValueTextBox::mouseDrag (e);

    // The mirror of the resonance box. It writes only while auto-Q is on and the id is valid, then
    // clears the flag so one drag writes 0 once.
    if (! autoQOn || autoQId < 0)
        return;

    autoQOn = false;
    writeSwitch (autoQId, 0.0f);
}

//==============================================================================
DigitalChartTextBox::DigitalChartTextBox (CalvexaParamsManager& manager, int channelIndex, Owner& owningHandle, ParamIds ids,
                                          juce::Colour accentColour, int engagedImageKey, int bypassedImageKey)
    : ChartTextBox (manager, channelIndex, owningHandle, ids)
    , accent (accentColour)
    , engagedKey (engagedImageKey)
    , bypassedKey (bypassedImageKey)
{
}

DigitalChartTextBox::~DigitalChartTextBox() = default;

float DigitalChartTextBox::currentValue (int id) const
{
    // Ids outside 0..getNumAutomatableParams()-1 read as 0, so absent parameters (-1) such as the
    // HPF's gain can be passed safely to this lookup.
    return juce::isPositiveAndBelow (id, paramsManager.getNumAutomatableParams()) ? paramsManager.getParamValue (id) : 0.0f;
}

void DigitalChartTextBox::engagePressed()
{
    // Opens the bypass gesture; engageClicked writes inside it and engageReleased closes it.
    paramsManager.beginParamGesture (this, bypassParamId);
}

void DigitalChartTextBox::engageClicked (bool engaged)
{
    // The bypass parameter is the inverse of the toggle: engaged writes 0 and bypassed writes 1.
    const auto bypassed = ! engaged;
    paramsManager.setParamValue (this, bypassParamId, bypassed ? 1.0f : 0.0f);
    showBypass (bypassed);
    // Lets subclasses update state tied to the bypass right after a click, without waiting for the
    // parameter callback.
    bypassChangedByClick (bypassed);
}

void DigitalChartTextBox::engageReleased()
{
    paramsManager.endParamGesture (this, bypassParamId);
}

void DigitalChartTextBox::showBypass (bool bypassed)
{
    showBypassedBackground (bypassed);
    // The toggle is set without notification so that showing a bypass coming from the parameter
    // doesn't trigger engageClicked and write it back.
    getEngageButton().setToggleState (! bypassed, juce::dontSendNotification);

    for (auto* box : getValueBoxes())
    {
        box->setGreyed (bypassed);
        box->repaint();
    }

    repaint();
}

//==============================================================================
void DigitalChartTextBox::setTypedEntry (HandleValueTextBox& box, TypedEntry entry)
{
    // The lambda captures this and the box by reference, so the box must not outlive this read-out
    // while the callback is set. The entry is copied into the lambda.
    box.onTextChange = [this, &box, entry] { applyTypedText (box, entry); };
}

bool DigitalChartTextBox::applyTypedText (HandleValueTextBox& box, const TypedEntry& entry)
{
    const auto* legal = getLegalRange (box);
    const auto paramId = box.getParamId();
    auto typed = box.getText();

    // Typed text is accepted only when it reads as a number in the entry's unit and the box has a
    // legal range. A missing range refuses the entry just like bad text.
    if (juce::isFormattedToNumber (typed, entry.unit) && legal != nullptr)
    {
        // The value is narrowed to float first, so it is snapped at the precision the parameter
        // stores.
        auto v = static_cast<float> (legal->snapToLegalValue (static_cast<double> (static_cast<float> (typed.getDoubleValue()))));

        // The limit is computed from the parameter's current value, so the gain lock measures the
        // move from where the gain is now, not from the typed number.
        if (entry.limitToBox)
            v = static_cast<float> (gain_lock::limitMove (box.getAllowedRange(), currentValue (paramId), v));

        // Rounding comes after snapping and limiting. For example, a frequency typed as "99.6 Hz"
        // that snaps to 99.6 is written as 100.
        if (entry.wholeNumber)
            v = std::nearbyint (v);

        // The box is updated before the write, so it shows the entry's own formatting even if the
        // parameter callback later reformats it.
        box.showValue (entry.textAfter (v), v);
        // Begin, set and end run back to back, so each accepted entry is one gesture.
        paramsManager.beginParamGesture (this, paramId);
        paramsManager.setParamValue (this, paramId, v);
        paramsManager.endParamGesture (this, paramId);
        return true;
    }

    // Refused: the box shows the current value again; nothing is written.
    auto current = currentValue (paramId);

    // The restored text follows the same rounding as an accepted entry, so the box looks the same
    // whether the entry was refused or accepted.
    if (entry.wholeNumber)
        current = std::nearbyint (current);

    box.showValue (entry.textAfter (current), current);
    return false;
}

//==============================================================================
void DigitalChartTextBox::renderBackgrounds()
{
    // Both keys are looked up and both pictures must be valid to skip rendering. If either is
    // missing, both are rendered again and re-cached.
    auto engaged = juce::ImageCache::getFromHashCode (engagedKey);
    auto bypassed = juce::ImageCache::getFromHashCode (bypassedKey);

    // Every read-out of a kind, in both channels, shares the pictures rendered first.
    if (engaged.isValid() && bypassed.isValid())
    {
        setBackgrounds (engaged, bypassed);
        return;
    }

    // Pictures are drawn at twice the component's size. The inner path is inset by 2 px with a
    // radius 2 smaller, so it follows the outer rounded edge.
    const auto w = 2 * getWidth(), h = 2 * getHeight();
    juce::Path outer, inner;
    outer.addRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 20.0f);
    // jmax keeps the inner size from going negative for read-outs narrower or shorter than 4 px.
    inner.addRoundedRectangle (2.0f, 2.0f, (float) juce::jmax (0, w - 4), (float) juce::jmax (0, h - 4), 18.0f);

    // One recipe serves both states: an opaque fill, a white inner shadow along the outer edge,
    // and an accent-coloured inner shadow along the inset edge. Only the two alphas differ.
    auto render = [&] (juce::uint8 whiteAlpha, juce::uint8 accentAlpha) {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        g.setColour (juce::Colour (0xbf242528));
        g.fillPath (outer);
        juce::FigmaShadow { juce::Colours::white.withAlpha (whiteAlpha), 0, 0, 5, 1 }.drawInnerShadowForPath (g, outer);
        juce::FigmaShadow { accent.withAlpha (accentAlpha), 0, 0, 10, 1 }.drawInnerShadowForPath (g, inner);
        return image;
    };

    // The engaged picture uses the larger alphas, so its rim and accent glow are stronger than the
    // bypassed one's.
    engaged = render (0x8b, 0x73);
    bypassed = render (0x42, 0x33);
    juce::ImageCache::addImageToCache (engaged, engagedKey);
    juce::ImageCache::addImageToCache (bypassed, bypassedKey);
    setBackgrounds (engaged, bypassed);
}

void DigitalChartTextBox::layOutRows (int rows)
{
    const auto w = getWidth(), h = getHeight();
    // Every value box gets the same scaled font before the bounds are set.
    const auto font = Cvx_GUI::qv_latoFont.withHeight (12.0f * uiScale);

    const auto& boxes = getValueBoxes();

    for (auto* box : boxes)
        box->setFont (font);

    sizeOptionPanel (getOptionPanel());

    // The row height is the height divided by the row count and rounded. For example, height 60
    // with 3 rows gives r = 20, so the boxes sit at x 20, y 0/20/40, each w - 20 wide and 20 high.
    const auto r = static_cast<int> (std::nearbyint (static_cast<float> (h) / static_cast<float> (rows)));

    // The left strip r wide is left free for the engage, option and AUTO-Q buttons that resized()
    // places there.
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->setBounds (r, i * r, w - r, r);

    // Runs last so the background is rendered, or fetched, at the size just laid out.
    renderBackgrounds();
}

//==============================================================================
void DigitalChartTextBox::unhoverButtons (juce::Component* except)
{
    // Clears hover on the option button and the AUTO-Q toggle, except the one passed in. nullptr
    // clears both.
    if (auto* optionButton = getOptionButton(); optionButton != nullptr && optionButton != except)
        optionButton->showOverState (false);

    if (autoQToggle != nullptr && autoQToggle != except)
        autoQToggle->setPointerOver (false);
}

void DigitalChartTextBox::takeButton (juce::Component& button)
{
    // Clears the other buttons before taking hover, so at most one of them shows as hovered.
    unhoverButtons (&button);
    takeButtonHover();
}

juce::Component* DigitalChartTextBox::mouseEntered (const juce::Point<int>& point)
{
    auto* optionPanel = getOptionPanel();

    // A hidden read-out reports nothing under the pointer. Its option panel either vanishes with
    // it or fades out, depending on fadeOptionPanelWhenHidden.
    if (! isVisible())
    {
        clearHover();

        if (optionPanel != nullptr)
        {
            if (hidePanelWithReadOut)
                optionPanel->hideAtOnce();
            else if (optionPanel->isVisible())
                optionPanel->fadeOut();
        }

        return nullptr;
    }

    const auto onEngageButton = locatePointer (point);

    // Once the pointer has left the read-out, a visible option panel fades out. This happens
    // before any button test, so it also applies on the way out.
    if (! isPointerInside() && optionPanel != nullptr && optionPanel->isVisible())
        optionPanel->fadeOut();

    // The order of the tests sets priority: engage button, then option button, then AUTO-Q toggle,
    // then the base class's value boxes. The first match is returned as the hovered component.
    if (onEngageButton)
    {
        takeButton (getEngageButton());
        return &getEngageButton();
    }

    if (auto* optionButton = getOptionButton(); optionButton != nullptr && optionButton->isVisible() && boundsInParent (*optionButton).contains (point))
    {
        takeButton (*optionButton);
        optionButton->showOverState (true);
        return optionButton;
    }

    if (autoQToggle != nullptr && autoQToggle->isVisible() && boundsInParent (*autoQToggle).contains (point))
    {
        takeButton (*autoQToggle);
        autoQToggle->setPointerOver (true);
        return autoQToggle;
    }

    // The pointer is on no button here, so both button highlights are cleared before the value
    // boxes are tested.
    unhoverButtons (nullptr);
    return ChartTextBox::mouseEntered (point);
}

//==============================================================================
HpfChartTextBox::HpfChartTextBox (CalvexaParamsManager& manager, int channelIndex, Owner& owningHandle)
    : DigitalChartTextBox (manager, channelIndex, owningHandle, hpfIds (channelIndex), Cvx_GUI::filterHpfColour, 37, 47)
    , slopeParamId (channelIndex == 0 ? idHpfSlopeL : idHpfSlopeR)
    , resonantParamId (channelIndex == 0 ? idHpfResonantEnableL : idHpfResonantEnableR)
{
    // Channel 0 selects the left handle, and any other index selects the right one, matching
    // hpfIds.
    const auto filter = static_cast<FilterHandleId> (channelIndex == 0 ? filterHpfL : filterHpfR);

    showEngageButton (Cvx_GUI::filterHpfColour);

    // The frequency box drives the handle's x axis only (y is -1). It also gets the curvature id,
    // so the handle knows its resonance parameter.
    auto& frequency = addValueBox (std::make_unique<HandleValueTextBox> (manager, freqParamId, *this, freqParamId, -1, curvParamId, filter),
                                   juce::Justification::centred);
    auto resonance = std::make_unique<ResonanceValueTextBox> (manager, curvParamId, *this, freqParamId, -1, curvParamId, filter,
                                                              resonantParamId);
    // A raw pointer is kept for paramValueChanged. The box itself is passed on to addValueBox.
    resonanceBox = resonance.get();
    addValueBox (std::move (resonance), juce::Justification::centred);

    // Both HPF values are typed as whole numbers and are not held to the gain lock.
    setTypedEntry (frequency, { "Hz", text::hertz, true, false });
    setTypedEntry (*resonanceBox, { "%", text::percent, true, false });

    addOptionButton (std::make_unique<FilterSettingsPanel> (manager, filter, Cvx_GUI::filterHpfColour));
    // The slope and resonant-enable ids are heard too, although they have no value box, so the
    // option icon can follow them.
    listenTo ({ bypassParamId, freqParamId, curvParamId, slopeParamId, resonantParamId });
}

HpfChartTextBox::~HpfChartTextBox() = default;

FilterIconType HpfChartTextBox::iconFor (float slope, float resonant) noexcept
{
    // Each switch counts as 0 or 1 after rounding. Slope on adds 1 and resonant on adds 4, so
    // slope on with resonant off gives 1, and both on give 5. A slope value of 2 still counts as
    // 1.
    return static_cast<FilterIconType> ((isOn (slope) ? 1 : 0) + (isOn (resonant) ? 4 : 0));
}

void HpfChartTextBox::resized()
{
    // Layout is skipped at zero size, because it would render zero-sized background pictures.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    getEngageButton().setBounds (5, 5, 25, 18);
    // The option button sits at the bottom of the left strip, leaving 5 px below it. The HPF
    // constructor always adds this button.
    getOptionButton()->setBounds (5, getHeight() - 23, 25, 18);
    layOutRows (2);
}

void HpfChartTextBox::paramValueChanged (int id, float value)
{
    if (id == bypassParamId)
        showBypass (isOn (value));
    else if (id == freqParamId)
        getValueBoxes()[0]->showValue (text::hertz (value), value);
    else if (id == curvParamId)
        getValueBoxes()[1]->showValue (text::percent (value), value);
    else if (id == slopeParamId || id == resonantParamId)
    {
        // Only one of the two switches arrives per call, so the other one is read from the store
        // to build the icon.
        const auto slope = id == slopeParamId ? value : currentValue (slopeParamId);
        const auto resonant = id == resonantParamId ? value : currentValue (resonantParamId);
        getOptionButton()->setFilterIcon (iconFor (slope, resonant));
        getOptionButton()->repaint();

        // The resonance box is told the mode only from the parameter, which resets the
        // once-per-mode flag its drag uses.
        if (id == resonantParamId)
            resonanceBox->setResonantMode (isOn (value));
    }
}

//==============================================================================
LpfChartTextBox::LpfChartTextBox (CalvexaParamsManager& manager, int channelIndex, Owner& owningHandle)
    : DigitalChartTextBox (manager, channelIndex, owningHandle, lpfIds (channelIndex), Cvx_GUI::filterLpfColour, 38, 48)
{
    const auto filter = static_cast<FilterHandleId> (channelIndex == 0 ? filterLpfL : filterLpfR);

    showEngageButton (Cvx_GUI::filterLpfColour);

    auto& frequency = addValueBox (std::make_unique<HandleValueTextBox> (manager, freqParamId, *this, freqParamId, -1, -1, filter),
                                   juce::Justification::centred);
    // The frequency is typed in hertz but shown in whole kilohertz. For example, "12400 Hz" is
    // written as 12400 and shown as "12 kHz". No whole-number rounding or gain limit applies.
    setTypedEntry (frequency, { "Hz", text::wholeKilohertz, false, false });
    listenTo ({ bypassParamId, freqParamId });
}

LpfChartTextBox::~LpfChartTextBox() = default;

void LpfChartTextBox::resized()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // With a single row, the engage button sits 3 px lower than in the taller read-outs.
    getEngageButton().setBounds (5, 8, 25, 18);
    layOutRows (1);
}

void LpfChartTextBox::paramValueChanged (int id, float value)
{
    if (id == bypassParamId)
        showBypass (isOn (value));
    else if (id == freqParamId)
        getValueBoxes()[0]->showValue (text::wholeKilohertz (value), value);
}

//==============================================================================
ParametricChartTextBox::ParametricChartTextBox (CalvexaParamsManager& manager, int channelIndex, ParametricEqNo band,
                                                ChartTextBox::Owner& owningHandle)
    : DigitalChartTextBox (manager, channelIndex, owningHandle, bandIds (band, channelIndex), filterColourFor (bandParams (band, channelIndex).filter),
                           39 + static_cast<int> (band), 49 + static_cast<int> (band))
    , eqNo (band)
    , autoQParamId (bandParams (band, channelIndex).autoQ)
    , shelfParamId (bandParams (band, channelIndex).shelf)
    , autoQ (*this, filterColourFor (bandParams (band, channelIndex).filter), ChartAutoQToggle::Style::chart)
{
    const auto ids = bandParams (band, channelIndex);
    // Unlike the HPF, a band read-out that is hidden fades its option panel out.
    fadeOptionPanelWhenHidden();

    // The chart forwards press, drag and release to the toggle.
    useAutoQToggle (autoQ);
    // The toggle takes no mouse clicks itself. Presses, drags and releases reach it through the
    // read-out's own hit test in mouseEntered.
    autoQ.setInterceptsMouseClicks (false, false);
    autoQ.setHintParamId (manager, naAutomatableParamId, autoQParamId);

    // Only bands that have a shelf parameter get the bell/shelf option button, so getOptionButton
    // can be null for the other bands.
    if (shelfParamId >= 0)
        addOptionButton (std::make_unique<FilterSettingsPanel> (manager, ids.filter, accent));

    showEngageButton (accent);

    // All three boxes share the frequency, gain and curvature ids, so the band's handle can be
    // dragged from any of them. Each box edits its own parameter.
    auto& frequency = addValueBox (std::make_unique<HandleValueTextBox> (manager, freqParamId, *this, freqParamId, gainParamId, curvParamId, ids.filter),
                                   juce::Justification::centredBottom);
    auto& gain = addValueBox (std::make_unique<HandleValueTextBox> (manager, gainParamId, *this, freqParamId, gainParamId, curvParamId, ids.filter),
                              juce::Justification::centred);
    auto width = std::make_unique<BandwidthValueTextBox> (manager, curvParamId, *this, freqParamId, gainParamId, curvParamId, ids.filter,
                                                          autoQParamId);
    bandwidthBox = width.get();
    addValueBox (std::move (width), juce::Justification::centredTop);

    // EQ3 and EQ4 type their frequency in two-decimal kilohertz text without rounding. Other bands
    // type whole hertz.
    const auto inKilohertz = band == parametricEq3 || band == parametricEq4;
    setTypedEntry (frequency, { "Hz", inKilohertz ? text::kilohertzTyped : text::hertz, ! inKilohertz, false });
    // The gain is the only entry limited to the box's range, which keeps typed gains within the
    // gain lock.
    setTypedEntry (gain, { "", text::oneDecimal, false, true });
    setTypedEntry (*bandwidthBox, { "BW", text::oneDecimal, false, false });

    addAndMakeVisible (autoQ);
    // The toggle stays above the value boxes where their areas overlap.
    autoQ.setAlwaysOnTop (true);
    listenTo ({ bypassParamId, freqParamId, gainParamId, curvParamId, autoQParamId });

    // The shelf parameter is heard only when it exists, so shelfParamId is never matched against
    // -1 by a listened id.
    if (shelfParamId >= 0)
        listenTo ({ shelfParamId });
}

ParametricChartTextBox::~ParametricChartTextBox() = default;

void ParametricChartTextBox::resized()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    auto& engage = getEngageButton();
    engage.setBounds (5, 5, 25, 18);

    // The option button is absent on bands without a shelf. When present, it sits 5 px below the
    // engage button.
    if (auto* optionButton = getOptionButton())
        optionButton->setBounds (5, engage.getBottom() + 5, 25, 18);

    autoQ.setBounds (5, getHeight() - 23, 25, 18);
    layOutRows (3);
}

void ParametricChartTextBox::bypassChangedByClick (bool bypassed)
{
    // The toggle is drawn in the filter colour only while the band is engaged.
    autoQ.setUsesFilterColour (! bypassed);
}

void ParametricChartTextBox::autoQPressed()
{
    // Press and release bracket the click's write in one auto-Q gesture.
    paramsManager.beginParamGesture (this, autoQParamId);
}

void ParametricChartTextBox::autoQReleased()
{
    paramsManager.endParamGesture (this, autoQParamId);
}

void ParametricChartTextBox::autoQClicked (bool on)
{
    // The write happens only when the click differs from the stored state. For example, a stored 1
    // and on == true writes nothing, but the box and the toggle are still updated.
    if (on != (currentValue (autoQParamId) != 0.0f))
        paramsManager.setParamValue (this, autoQParamId, on ? 1.0f : 0.0f);

    bandwidthBox->setAutoQ (on);
    // The bandwidth box is disabled while auto-Q is on and remembers the state, so its next drag
    // can switch auto-Q off.
    bandwidthBox->setEnabled (! on);
    autoQ.repaint();
}

void ParametricChartTextBox::paramValueChanged (int id, float value)
{
    if (id == bypassParamId)
    {
        showBypass (isOn (value));
        // Host or automation bypass changes also recolour the AUTO-Q toggle, not just clicks.
        bypassChangedByClick (isOn (value));
    }
    else if (id == freqParamId)
    {
        const auto inKilohertz = eqNo == parametricEq3 || eqNo == parametricEq4;
        // EQ3 and EQ4 show kilohertz with the 5 Hz offset of kilohertzShown, while other bands
        // show whole hertz.
        getValueBoxes()[0]->showValue (inKilohertz ? text::kilohertzShown (value) : text::hertz (value), value);
    }
    else if (id == gainParamId)
        getValueBoxes()[1]->showValue (text::decibels (value), value);
    else if (id == curvParamId)
        getValueBoxes()[2]->showValue (text::bandwidth (value), value);
    else if (id == autoQParamId)
    {
        const auto on = isOn (value);
        // No notification is sent, so mirroring the parameter doesn't call autoQClicked and write
        // it back.
        autoQ.setToggleState (on, juce::dontSendNotification);
        bandwidthBox->setAutoQ (on);
        bandwidthBox->setEnabled (! on);
    }
    else if (id == shelfParamId)
    {
        // A shelf value of on hides the bandwidth box and the AUTO-Q toggle. EQ1 shows the
        // low-shelf icon and any other band with a shelf shows the high-shelf icon. Only bands
        // that have an option button listen to this id.
        const auto bell = ! isOn (value);
        bandwidthBox->setVisible (bell);
        autoQ.setVisible (bell);
        getOptionButton()->setFilterIcon (bell ? FilterIconType::bell : (eqNo == parametricEq1 ? FilterIconType::lowShelf : FilterIconType::highShelf));
        repaint();
    }
}
