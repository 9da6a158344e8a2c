/*
 * Implements the band parameter slider and its value label. A drag, wheel step, reset or typed
 * value passes through snapValue or limitedByLock, which keep the gain lock, and then reaches
 * onValueChange. onValueChange either writes the parameter inside a gesture or, for sliders with
 * an interpolating text function, publishes a "HANDLE XYQ DRAG" array. Changes from the manager
 * come back through paramValueChanged and nonAutomatableParamValueChanged, which set the value
 * without notification and only refresh the text. The flags mouseIsDown, lockAnchor, bypassed and
 * autoQOn are shared across these paths, and mouseDown must set lockAnchor before the framework's
 * press handling.
 */
#include "gui/params/Sliders.h"

#include "gui/chart/GainLock.h"
#include "gui/theme/Cvx_GUI.h"
#include "parameters/ParameterTools.h"
#include "qv_core/text/NumericTextEntry.h"

namespace
{
using namespace ParamData;

// The height of every label font built by latoAt, whatever the face.
constexpr float textHeight = 17.5f;
// Passed to setMouseDragSensitivity: 250 px of vertical drag covers the whole continuous range.
constexpr int pixelsForFullRange = 250;
// How long the wheel detector waits after the last wheel event before it fires onWheelEnd, which
// snaps the value.
constexpr int wheelGestureWaitMs = 1000;

// Rounds before testing, so 0.4 reads as off and 0.6 as on.
bool isSwitchedOn (float value) { return juce::roundToInt (value) != 0; }

/** The band's auto-Q switch of an EQ bandwidth, -1 for any other parameter. */
int autoQParamOf (int index)
{
    // Only the eight EQ bandwidths have an auto-Q switch, and each keeps its own channel.
    switch (index)
    {
    case idEq1BandwidthL:
        return idEq1AutoQL;
    case idEq1BandwidthR:
        return idEq1AutoQR;
    case idEq2BandwidthL:
        return idEq2AutoQL;
    case idEq2BandwidthR:
        return idEq2AutoQR;
    case idEq3BandwidthL:
        return idEq3AutoQL;
    case idEq3BandwidthR:
        return idEq3AutoQR;
    case idEq4BandwidthL:
        return idEq4AutoQL;
    case idEq4BandwidthR:
        return idEq4AutoQR;
    default:
        return -1;
    }
}

/** Parameters whose wheel steps form one gesture that snaps when it ends. */
bool groupsWheelEvents (int index)
{
    // Only these parameters get a wheel detector in the constructor. Their wheel steps may leave
    // the value between legal steps until the gesture ends.
    switch (index)
    {
    case idEq2FreqL:
    case idEq2FreqR:
    case idPulLoFreqL:
    case idPulLoFreqR:
    case idPulHiBoostFreqL:
    case idPulHiBoostFreqR:
    case idPulHiCutFreqL:
    case idPulHiCutFreqR:
        return true;
    default:
        return false;
    }
}

/** Resolution of the test for a value between two legal steps: tenths of a Hz
    for the lo frequency, hundreds of Hz for the hi frequencies. */
float offGridScaleOf (int index)
{
    // isOffGrid scales the value and its snapped step by this factor and compares whole numbers.
    // For a hi frequency, 10120 Hz against a step of 10000 Hz gives 101 and 100, so the value is
    // off grid. 10020 Hz gives 100 both ways, so it is not.
    switch (index)
    {
    case idPulLoFreqL:
    case idPulLoFreqR:
        return 10.0f;
    case idPulHiBoostFreqL:
    case idPulHiBoostFreqR:
    case idPulHiCutFreqL:
    case idPulHiCutFreqR:
        return 0.01f;
    default:
        return 1.0f;
    }
}

// These are the bandwidths whose words run in the reverse direction in applyWord.
bool isHiBoostBandwidth (int index) { return index == idPulHiBoostBandwidthL || index == idPulHiBoostBandwidthR; }

// All faces share the 17.5 px height.
juce::Font latoAt (const juce::Font& font) { return font.withHeight (textHeight); }
} // namespace

//==============================================================================
ParamSlider::PrmSliderLabel::PrmSliderLabel()
    : stateFont (latoAt (Cvx_GUI::qv_latoFont))
{
}

// An unknown state returns before the recompute, so nothing is repainted.
void ParamSlider::PrmSliderLabel::setLabelState (LabelStateId state, bool on)
{
    switch (state)
    {
    case hoveredState:
        hovered = on;
        break;
    case autoQState:
        autoQ = on;
        break;
    case offGridState:
        offGrid = on;
        break;
    default:
        return;
    }

    // The first row that holds wins.
    if (autoQ)
    {
        // Auto-Q overrides hover and off-grid: the plain face at 0.4 alpha.
        stateFont = latoAt (Cvx_GUI::qv_latoFont);
        alpha = 0.4f;
    }
    else if (hovered)
    {
        // Hovered: bold, or italic when off grid. The alpha of 1.0 drops to 0.65 off grid, that is
        // 1.0 × 0.65.
        stateFont = latoAt (offGrid ? Cvx_GUI::qv_latoItalicFont : Cvx_GUI::qv_latoBoltFont);
        alpha = offGrid ? 0.65f : 1.0f;
    }
    else
    {
        // The resting alpha 0.75 is also scaled by 0.65 off grid: 0.75 × 0.65 = 0.4875.
        stateFont = latoAt (offGrid ? Cvx_GUI::qv_latoItalicFont : Cvx_GUI::qv_latoFont);
        alpha = offGrid ? 0.4875f : 0.75f;
    }

    // paint reads stateFont and alpha, so every accepted change repaints.
    repaint();
}

// An unknown state reads as false.
bool ParamSlider::PrmSliderLabel::getLabelState (LabelStateId state) const noexcept
{
    switch (state)
    {
    case hoveredState:
        return hovered;
    case autoQState:
        return autoQ;
    case offGridState:
        return offGrid;
    default:
        return false;
    }
}

void ParamSlider::PrmSliderLabel::paint (juce::Graphics& g)
{
    // While the editor is open it draws the text itself, so the label draws nothing.
    if (isBeingEdited())
        return;

    // Alpha as a byte: the resting 0.75 gives roundToInt (191.25) = 191.
    const auto alphaByte = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f));
    g.setColour (findColour (textColourId).withAlpha (alphaByte));
    g.setFont (stateFont);

    const auto area = getBorderSize().subtractedFrom (getLocalBounds());
    // The number of lines that fit, at least one. For example, a 40 px area with 17.5 px text
    // gives 2 lines.
    const auto lines = juce::jmax (1, (int) ((float) area.getHeight() / stateFont.getHeight()));
    g.drawFittedText (getText(), area, getJustificationType(), lines, getMinimumHorizontalScale());
}

//==============================================================================
ParamSlider::ParamSlider (CalvexaParamsManager& m, int index, juce::Colour colour)
    : manager (m)
    , paramIndex (index)
    , filterId (filterIdOfParam (index))
    , bypassIndex (getBypassParamForFilter (filterIdOfParam (index)))
    , autoQIndex (autoQParamOf (index))
    , interpolatingText (CalvexaParamsManager::getValueToTextWithInterpolationFunction (index))
    , valueText (CalvexaParamsManager::getValueToTextFunction (index))
    , suffix (CalvexaParamsManager::getParamSuffix (index))
    , filterColour (colour)
    , legalRange (CalvexaParamsManager::getRangeForParam (index, false))
    , continuousRange (CalvexaParamsManager::getRangeForParam (index, true))
    , offGridScale (offGridScaleOf (index))
    , defaultValue (getParamDefaultValue (index))
{
    // Vertical drag moves the value. paint draws only the hover shape, so no rotary face appears.
    setSliderStyle (RotaryVerticalDrag);
    // The child label shows the value in place of the framework's text box.
    setTextBoxStyle (NoTextBox, true, 0, 0);
    setMouseDragSensitivity (pixelsForFullRange);
    // Shift toggles velocity mode, with sensitivity 1, threshold 1 and offset 0.
    setVelocityModeParameters (1.0, 1, 0.0, true, juce::ModifierKeys::shiftModifier);
    // Double-click reset is off, because a double-click opens the label's editor. A click with Cmd
    // held resets to defaultValue.
    setDoubleClickReturnValue (false, defaultValue, juce::ModifierKeys::commandModifier);
    // Drags move over the continuous range; the legal step is applied only on release or at
    // wheel-gesture end.
    setNormalisableRange (continuousRange);
    // The unit is part of every value text, so the framework adds no suffix.
    textFromValueFunction = [this] (double v) { return valueText ((float) v); };

    if (groupsWheelEvents (index))
    {
        wheelDetector = std::make_unique<juce::QvMouseWheelWaitableEvent> (wheelGestureWaitMs);
        wheelDetector->onWheelEnd = [this] { snapToDiscreteValue(); };
    }

    setHintParamId (manager, naAutomatableParamId, paramIndex);

    label.setFont (latoAt (Cvx_GUI::qv_latoFont));
    label.setJustificationType (juce::Justification::centred);
    // The editor opens on a double-click, not a single click, and losing focus keeps the typed
    // text.
    label.setEditable (false, true, false);
    // While editing, the text shows in the filter colour with no background or outline.
    label.setColour (juce::Label::textWhenEditingColourId, filterColour);
    label.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::textColourId, Cvx_GUI::labelColour);
    label.onEditorShow = [this] {
        if (auto* editor = label.getCurrentTextEditor())
            editor->setJustification (juce::Justification::centred);
    };

    // labelTextChanged receives the text once editing ends.
    label.addListener (this);
    label.addMouseListener (this, false); // the label covers the slider
    // sliderValueChanged refreshes the text after each notified change.
    addListener (this);
    addAndMakeVisible (label);

    // The bypass and the parameter each deliver their current value at once, so the state and the
    // text are set before the first paint.
    registrations.add (manager.addParamListener (this, bypassIndex, juce::QvParamsManager::sendInitialValue));
    registrations.add (manager.addParamListener (this, paramIndex, juce::QvParamsManager::sendInitialValue));

    // Only the EQ bandwidths listen to an auto-Q switch.
    if (autoQIndex >= 0)
        registrations.add (manager.addParamListener (this, autoQIndex, juce::QvParamsManager::sendInitialValue));

    // Each drag is one gesture on the slider's own parameter.
    onDragStart = [this] { manager.beginParamGesture (asSource(), paramIndex); };
    onDragEnd = [this] { manager.endParamGesture (asSource(), paramIndex); };

    // With an interpolating text function, changes are published as a drag array instead of being
    // written, and the slider follows that array from others. Other sliders write the parameter
    // directly.
    if (interpolatingText)
    {
        onValueChange = [this] { publishPassiveFrequency(); };
        registrations.add (manager.addNonAutomatableParamListener (this, naHandleXyqDrag, juce::QvParamsManager::noInitialValue));
    }
    else
    {
        onValueChange = [this] { writeValue(); };
    }
}

ParamSlider::~ParamSlider()
{
    // Undoes the three listener registrations made in the constructor.
    label.removeMouseListener (this);
    label.removeListener (this);
    removeListener (this);
}

// Relies on the id order: each test's upper bound ends a block, and the channel comes from the
// parity of the offset from the block's first left id. For example, idEq2BandwidthR has an odd
// offset from idEq2BypassL and gives filterEq2L << secondChannelShift.
int ParamSlider::filterIdOfParam (int index) noexcept
{
    // Ids outside the run of band parameters belong to no filter.
    if (index < idHpfBypassL || index > idEq4ShelfEnableR)
        return filterNone;

    // Channel pairs are adjacent, left first; the band locks have no channel.
    const auto pairChannel = [index] (int firstOfPair) { return (index - firstOfPair) % 2; };
    const auto forChannel = [] (int leftId, int channel) { return channel == 0 ? leftId : leftId << secondChannelShift; };

    if (index <= idHpfResonanceR)
        return forChannel (filterHpfL, pairChannel (idHpfBypassL));
    if (index <= idLpfFreqR)
        return forChannel (filterLpfL, pairChannel (idLpfBypassL));
    if (index <= idEq1BandwidthR)
        return forChannel (filterEq1L, pairChannel (idEq1BypassL));
    if (index <= idEq2BandwidthR)
        return forChannel (filterEq2L, pairChannel (idEq2BypassL));
    if (index <= idEq3BandwidthR)
        return forChannel (filterEq3L, pairChannel (idEq3BypassL));
    if (index <= idEq4BandwidthR)
        return forChannel (filterEq4L, pairChannel (idEq4BypassL));
    if (index <= idPulLoBoostR)
        return forChannel (filterLoBoostL, pairChannel (idPulBypassL));
    if (index <= idPulLoCutR)
        return forChannel (filterLoCutL, pairChannel (idPulBypassL));
    // The lo frequency drives both lo filters, so both bits are set.
    if (index <= idPulLoFreqR)
        return forChannel (filterLoBoostL | filterLoCutL, pairChannel (idPulBypassL));
    if (index <= idPulHiBoostFreqR)
        return forChannel (filterHiBoostL, pairChannel (idPulBypassL));
    if (index <= idPulHiCutFreqR)
        return forChannel (filterHiCutL, pairChannel (idPulBypassL));
    // A second run of ids starts again at the HPF, and its parity is counted from idHpfSlopeL.
    if (index <= idHpfResonantEnableR)
        return forChannel (filterHpfL, pairChannel (idHpfSlopeL));
    // Each band lock sits in the id run without a partner, so it is matched exactly before the
    // range tests and gives the left bit only.
    if (index == idEq1Lock)
        return filterEq1L;
    if (index <= idEq1AutoQR)
        return forChannel (filterEq1L, pairChannel (idEq1AutoQL));
    if (index <= idEq1ShelfEnableR)
        return forChannel (filterEq1L, pairChannel (idEq1ShelfEnableL));
    if (index == idEq2Lock)
        return filterEq2L;
    if (index <= idEq2AutoQR)
        return forChannel (filterEq2L, pairChannel (idEq2AutoQL));
    if (index == idEq3Lock)
        return filterEq3L;
    if (index <= idEq3AutoQR)
        return forChannel (filterEq3L, pairChannel (idEq3AutoQL));
    if (index == idEq4Lock)
        return filterEq4L;
    if (index <= idEq4AutoQR)
        return forChannel (filterEq4L, pairChannel (idEq4AutoQL));
    // The ids left over up to idEq4ShelfEnableR are the EQ4 shelf switches.
    return forChannel (filterEq4L, pairChannel (idEq4ShelfEnableL));
}

//==============================================================================
void ParamSlider::mouseMove (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();

    if (wheelDetector != nullptr && wheelDetector->isGestureRunning())
    {
        // A still pointer keeps the wheel gesture going; a moved one ends it at once.
        if (position == lastPointerPosition)
            return;

        lastPointerPosition = position;
        wheelDetector->endGestureNow();
    }
    else
    {
        // Outside a gesture the position is still tracked, so the first move during a later
        // gesture has a baseline.
        lastPointerPosition = position;
    }

    QvSlider::mouseMove (e);
}

void ParamSlider::mouseEnter (const juce::MouseEvent& e)
{
    noteResetModifiers (e.mods);
    QvSlider::mouseEnter (e); // the framework's handling, then the hint
    hovered = true;
    label.setLabelState (PrmSliderLabel::hoveredState, true);
    // Publishes this slider's filter as "MOUSE OVER FILTER", with no source.
    manager.setNonAutomatableParamValue (nullptr, naMouseOverFilter, filterId);
    repaint();
}

void ParamSlider::mouseExit (const juce::MouseEvent& e)
{
    // Leaving does not clear "MOUSE OVER FILTER": the band box does.
    clearResetHeld();
    QvSlider::mouseExit (e);
    hovered = false;
    label.setLabelState (PrmSliderLabel::hoveredState, false);
    repaint();
}

void ParamSlider::mouseDown (const juce::MouseEvent& e)
{
    // The framework opens the drag gesture; the press itself only moves the
    // value while Cmd is held, to the default. The framework already asks
    // snapValue for the value under the pointer here, so the lock is measured
    // from the value of the press.
    mouseIsDown = true;
    lockAnchor = getValue();
    QvSlider::mouseDown (e);
    // Publishes the pressed filter as "MOUSE DRAG FILTER".
    manager.setNonAutomatableParamValue (nullptr, naMouseDragFilter, filterId);
}

void ParamSlider::mouseDrag (const juce::MouseEvent& e)
{
    // Auto-Q drives the bandwidth, so a drag hands it back to the slider first.
    if (autoQOn)
        turnAutoQOff();

    QvSlider::mouseDrag (e);
}

void ParamSlider::mouseUp (const juce::MouseEvent& e)
{
    // mouseIsDown stays true until the end, so paramValueChanged ignores parameter changes that
    // arrive during the snap.
    snapToDiscreteValue();
    QvSlider::mouseUp (e); // clears the reset flag and closes the drag gesture
    mouseIsDown = false;
}

void ParamSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    noteResetModifiers (e.mods);

    // Some systems deliver one wheel step twice with the same time stamp.
    const auto time = e.eventTime.toMilliseconds();

    // A duplicate is dropped before the detector counts it.
    if (time == lastWheelTime)
        return;

    lastWheelTime = time;

    if (wheelDetector != nullptr)
        wheelDetector->registerWheelEvent();

    // The detector still counts the event, but an empty range or a drag in progress moves nothing.
    if (continuousRange.end <= continuousRange.start || mouseIsDown)
        return;

    label.hideEditor (false); // what was typed is entered first

    // The larger axis decides the direction.
    auto amount = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;

    if (wheel.isReversed)
        amount = -amount;

    const auto current = getValue();
    // A notch moves 0.15 of the length per unit of amount, clamped. For example, proportion 0.5
    // with amount 0.1 becomes 0.515.
    const auto proportion = juce::jlimit (0.0, 1.0, valueToProportionOfLength (current) + 0.15 * (double) amount);
    const auto delta = proportionOfLengthToValue (proportion) - current;

    if (juce::approximatelyEqual (delta, 0.0))
        return;

    if (autoQOn)
        turnAutoQOff();

    // At least one interval per notch; a fifth of the step with Shift.
    const auto fine = e.mods.isShiftDown() ? 0.2 : 1.0;
    // Keeps the sign of delta. For example, a delta of 0.3 with an interval of 1 gives a step of
    // 1, or 0.2 with Shift.
    const auto step = juce::jmax (std::abs (delta), continuousRange.interval) * (delta < 0.0 ? -1.0 : 1.0) * fine;

    // The lock is measured from the value before this notch.
    lockAnchor = current;
    const auto target = snapValue (current + step, notDragging);

    // A step the gain lock holds back writes nothing, not even an empty gesture.
    if (target == current)
        return;

    // Each notch is its own gesture. The synchronous notification runs onValueChange between start
    // and end.
    onDragStart();
    setValue (target, juce::sendNotificationSync);
    onDragEnd();
}

//==============================================================================
void ParamSlider::paint (juce::Graphics& g)
{
    // Only the hover fill is drawn here; the child label draws the text.
    if (hovered)
    {
        g.setColour (Cvx_GUI::mouseOverColour);
        g.fillPath (hoverPath);
    }
}

void ParamSlider::resized()
{
    // A zero-sized layout changes nothing.
    if (getWidth() < 1 || getHeight() < 1)
        return;

    Slider::resized();
    label.setBounds (getLocalBounds());
    label.setFont (latoAt (Cvx_GUI::qv_latoFont));
    label.setText (plainText (getValue()), juce::dontSendNotification);
    hoverPath.clear();
    // The hover fill is the full bounds with 3.75 px corners.
    hoverPath.addRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 3.75f);
    repaint();
}

//==============================================================================
void ParamSlider::paramValueChanged (int id, float value)
{
    if (id == paramIndex)
    {
        // While the button is down the pointer owns the value: no echo pulls it back.
        if (mouseIsDown)
            return;

        // No notification is sent, so nothing is written back. The text is refreshed by the direct
        // call.
        setValue (clampedToContinuous (value), juce::dontSendNotification);
        sliderValueChanged (this);
        return;
    }

    if (id != bypassIndex && id != autoQIndex)
        return;

    // Both flags are read from the manager, so a change to either switch refreshes both.
    bypassed = isSwitchedOn (manager.getParamValue (bypassIndex));
    autoQOn = autoQIndex >= 0 && isSwitchedOn (manager.getParamValue (autoQIndex));
    label.setLabelState (PrmSliderLabel::autoQState, autoQOn);
    // The text is grey while bypassed and in the filter colour while engaged.
    label.setColour (juce::Label::textColourId, bypassed ? Cvx_GUI::labelColour : filterColour);
    repaint();
}

bool ParamSlider::followsDragArray (const juce::var& value) const
{
    const auto* array = value.getArray();
    // The hi boost array also carries the bandwidth, so it has 4 entries against 3, matching
    // publishPassiveFrequency.
    const auto expectedSize = (paramIndex == idPulHiBoostFreqL || paramIndex == idPulHiBoostFreqR) ? 4 : 3;

    if (array == nullptr || array->size() != expectedSize)
        return false;

    // Entry 0 is the filter id of the dragged handle.
    const auto target = (int) array->getReference (0);

    // The lo frequency is shared by lo boost and lo cut: it follows either handle.
    if (paramIndex == idPulLoFreqL || paramIndex == idPulLoFreqR)
    {
        const auto channelShift = paramIndex == idPulLoFreqR ? secondChannelShift : 0;
        return target == (filterLoBoostL << channelShift) || target == (filterLoCutL << channelShift);
    }

    return target == filterId;
}

void ParamSlider::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id != naHandleXyqDrag || ! interpolatingText || ! followsDragArray (value))
        return;

    // Entry 1 is the handle's frequency.
    const auto frequency = (double) value.getArray()->getReference (1);

    if (! std::isfinite (frequency))
        return;

    // No notification, so nothing is written. The text shows the value, in italics between legal
    // steps.
    setValue ((float) frequency, juce::dontSendNotification);
    const auto current = (float) getValue();
    showValue (current, isOffGrid (current));
}

void ParamSlider::sliderValueChanged (juce::Slider*)
{
    const auto current = (float) getValue();

    // The interpolating text appears only while hovered or pressed; otherwise the plain value text
    // is shown.
    if (! interpolatingText || ! (hovered || mouseIsDown))
    {
        label.setText (plainText (current), juce::dontSendNotification);
        return;
    }

    showValue (current, isOffGrid (current));
}

void ParamSlider::showValue (float value, bool offGrid)
{
    label.setText (interpolatingText (value, offGrid), juce::dontSendNotification);
    label.setLabelState (PrmSliderLabel::offGridState, offGrid);
}

//==============================================================================
void ParamSlider::labelTextChanged (juce::Label*)
{
    // Words such as "sharp" are tried before number parsing.
    const auto typed = label.getText().trim();

    if (applyWord (typed))
        return;

    const auto current = (float) getValue();
    auto target = current;
    auto number = typed;

    if (juce::isFormattedToNumber (number, suffix))
    {
        const auto parsed = number.getDoubleValue();

        if (std::isfinite (parsed))
            target = (float) snappedToLegal (parsed);
    }

    if (target == current)
    {
        // Unreadable text, or the value already set: the value text comes back.
        label.setText (plainText (clampedToContinuous (target)), juce::dontSendNotification);
        return;
    }

    // Goes through the lock and is written as one gesture.
    setValueFromLabel (target);

    // A value typed into a bypassed filter engages it.
    if (bypassed)
        engageFilter();

    // Typing a value turns auto-Q off with a plain write, outside any gesture.
    if (autoQOn)
    {
        autoQOn = false;

        if (autoQIndex >= 0)
            manager.setParamValue (asSource(), autoQIndex, 0.0f);

        label.setLabelState (PrmSliderLabel::autoQState, false);
    }

    repaint();
}

bool ParamSlider::acceptsWords() const noexcept
{
    // Only the EQ bandwidths and the hi boost bandwidths accept words.
    return autoQIndex >= 0 || isHiBoostBandwidth (paramIndex);
}

bool ParamSlider::applyWord (const juce::String& text)
{
    if (! acceptsWords())
        return false;

    // EQ bandwidths run from wide to sharp, the hi boost bandwidth from sharp to broad.
    const auto word = text.toLowerCase();
    // For an EQ bandwidth "wide" is the range start. For a hi boost bandwidth it is the range end.
    const auto wideEnd = isHiBoostBandwidth (paramIndex) ? continuousRange.end : continuousRange.start;
    const auto sharpEnd = isHiBoostBandwidth (paramIndex) ? continuousRange.start : continuousRange.end;

    if (word == "wide" || word == "broad")
        setValueFromLabel ((float) wideEnd);
    else if (word == "sharp")
        setValueFromLabel ((float) sharpEnd);
    else
        return false;

    // The label still holds the typed word, so the value text replaces it.
    label.setText (plainText (getValue()), juce::dontSendNotification);
    return true;
}

void ParamSlider::engageFilter()
{
    bypassed = false;
    // Writing 0 to the bypass engages the filter.
    manager.setParamValue (asSource(), bypassIndex, 0.0f);
    label.setColour (juce::Label::textColourId, filterColour);
}

void ParamSlider::setValueFromLabel (float value)
{
    // The lock is measured from the current value.
    const auto limited = (float) limitedByLock (value, getValue());
    setValue (limited, juce::dontSendNotification);
    label.setText (plainText (clampedToContinuous (limited)), juce::dontSendNotification);

    // onValueChange writes the parameter or publishes the drag array inside the gesture.
    onDragStart();
    onValueChange();
    onDragEnd();
}

//==============================================================================
double ParamSlider::snapValue (double attemptedValue, DragMode dragMode)
{
    // The framework's snap, which gives the reset value while Cmd is held, runs first; its result
    // is then held by the lock from lockAnchor.
    return limitedByLock (QvSlider::snapValue (attemptedValue, dragMode), lockAnchor);
}

double ParamSlider::limitedByLock (double value, double from) const
{
    // Until limits are set, any value passes.
    if (! lockLimitsSet)
        return value;

    // The limits are only worked out again when the lock or the mode changes,
    // so the gain may lie outside them: the chart's handle follows the same rule.
    return gain_lock::limitMove (lockLimits, from, value);
}

void ParamSlider::snapToDiscreteValue()
{
    // The value is set without notification; only the passive frequencies publish it below.
    const auto snapped = snappedToLegal (getValue());
    setValue ((float) snapped, juce::dontSendNotification);
    label.setText (plainText (snapped), juce::dontSendNotification);
    label.setLabelState (PrmSliderLabel::offGridState, false);

    if (interpolatingText)
        onValueChange(); // the passive node writes the legal step
}

double ParamSlider::snappedToLegal (double value) const
{
    // The nearest legal step; for a range without a step table, whole
    // intervals from the start, clamped to the range.
    return legalRange.snapToLegalValue (value);
}

bool ParamSlider::isOffGrid (float value) const
{
    const auto snapped = (float) snappedToLegal (value);
    // Compares the value with its snapped step at the offGridScale resolution.
    return ParameterTools::roundToIntSafe (value * offGridScale) != ParameterTools::roundToIntSafe (snapped * offGridScale);
}

void ParamSlider::setLockLimits (juce::Range<float> limits)
{
    lockLimits = limits;
    // Once set, the limits stay in force; no call here clears lockLimitsSet.
    lockLimitsSet = true;
}

float ParamSlider::clampedToContinuous (double value) const
{
    return (float) juce::jlimit (continuousRange.start, continuousRange.end, value);
}

juce::String ParamSlider::plainText (double value) const
{
    return valueText ((float) value);
}

//==============================================================================
void ParamSlider::writeValue()
{
    manager.setParamValue (asSource(), paramIndex, (float) getValue());
}

void ParamSlider::publishPassiveFrequency()
{
    // The passive frequency ids come in left/right pairs counted from idPulLoFreqL, so an odd
    // offset is the second channel.
    const auto secondChannel = (paramIndex - idPulLoFreqL) % 2 == 1;
    const auto shift = secondChannel ? secondChannelShift : 0;
    const auto channel = secondChannel ? 1 : 0;

    juce::Array<juce::var> drag;

    if (paramIndex == idPulLoFreqL || paramIndex == idPulLoFreqR)
    {
        // The lo frequency is published as the lo boost handle, together with that channel's lo
        // boost value.
        drag.add ((int) filterLoBoostL << shift, getValue(), (double) manager.getParamValue (idPulLoBoostL + channel));
    }
    else if (paramIndex == idPulHiBoostFreqL || paramIndex == idPulHiBoostFreqR)
    {
        drag.add ((int) filterHiBoostL << shift, getValue(), (double) manager.getParamValue (idPulHiBoostL + channel),
                  (double) manager.getParamValue (idPulHiBoostBandwidthL + channel));
    }
    else
    {
        drag.add ((int) filterHiCutL << shift, getValue(), (double) manager.getParamValue (idPulHiCutL + channel));
    }

    // Published with this slider as source.
    manager.setNonAutomatableParamValue (this, naHandleXyqDrag, drag);
}

void ParamSlider::turnAutoQOff()
{
    autoQOn = false;

    if (autoQIndex >= 0)
    {
        // The auto-Q write is wrapped in its own gesture.
        manager.beginParamGesture (asSource(), autoQIndex);
        manager.setParamValue (asSource(), autoQIndex, 0.0f);
        manager.endParamGesture (asSource(), autoQIndex);
    }

    // Drops the dim auto-Q look of the text.
    label.setLabelState (PrmSliderLabel::autoQState, false);
}
