/*
 * Implements the output-level knob and the OUTPUT group, which holds one knob per channel. Each
 * knob keeps its slider value, label text and filled path in step: sliderValueChanged and
 * paramValueChanged both refresh the text and rebuild the path. Drags, wheel turns and typed
 * values reach the manager through onValueChange, between begin and end gesture calls. MasterGain
 * owns two knobs and shows only one, chosen from the selected-channel parameter.
 */
#include "gui/editor/MasterGain.h"

#include "gui/theme/Cvx_GUI.h"
#include "parameters/ParamsManager.h"
#include "qv_core/text/NumericTextEntry.h"

#include <cmath>

namespace
{
constexpr float valueFontHeight = 17.5f;
constexpr int labelLeft = 31;
constexpr juce::uint8 dimmedAlpha = 0x99;

/** The needle pointing straight up from the centre (f, f): a short cap
    of radius r at 12 o'clock, 1.25 wide, closed by a half circle of
    radius 0.625 under the centre. */
juce::Path makeUprightNeedle (float f, float r)
{
    // Half the cap's angle, so that its chord is 1.25 wide; at a height of 24, r is 5.9 and a is
    // about 0.106 rad.
    constexpr float halfWidth = 0.625f;
    constexpr auto twoPi = juce::MathConstants<float>::twoPi;
    const auto a = std::asin (halfWidth / r);

    juce::Path needle;
    // The cap's arc runs from just before to just after 12 o'clock, centred on angle 2pi.
    needle.addCentredArc (f, f, r, r, 0.0f, twoPi - a, twoPi + a, true);
    needle.lineTo (f + halfWidth, f);

    // Traces (f + 0.625 sin o, f - 0.625 cos o) from o = pi/2, the right side at (f + 0.625, f),
    // through (f, f + 0.625) below the centre, in steps of 0.05.
    for (double o = juce::MathConstants<double>::halfPi; o < 1.5 * juce::MathConstants<double>::pi; o += 0.05)
        needle.lineTo (f + halfWidth * (float) std::sin (o), f - halfWidth * (float) std::cos (o));

    // The loop stops short of 3pi/2, so this line supplies the exact left point.
    needle.lineTo (f - halfWidth, f);
    needle.closeSubPath();
    return needle;
}
} // namespace

HeaderMasterSlider::HeaderMasterSlider (CalvexaParamsManager& m, int id)
    : QvSlider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox)
    , manager (m)
    , paramId (id)
    , editingTextColour (Cvx_GUI::selectedLabelColour)
    , range (CalvexaParamsManager::getRangeForParam (id, true))
    , valueToText (CalvexaParamsManager::getValueToTextFunction (id))
{
    setHintParamId (manager, ParamData::naAutomatableParamId, id);
    // 250 pixels of vertical drag cover the whole range.
    setMouseDragSensitivity (250);
    setVelocityBasedMode (false);
    // Arguments: sensitivity 1, threshold 1, offset 0; the last two let Shift switch the drag into
    // velocity mode.
    setVelocityModeParameters (1.0, 1, 0.0, true, juce::ModifierKeys::shiftModifier);

    textFromValueFunction = [this] (double v) { return valueToText ((float) v); };
    valueLabel.setColour (juce::Label::textColourId, Cvx_GUI::labelColour.withAlpha (dimmedAlpha));
    valueLabel.setColour (juce::Label::textWhenEditingColourId, editingTextColour);
    setNormalisableRange (range);
    setTextValueSuffix (CalvexaParamsManager::getParamSuffix (id));

    valueLabel.setFont (Cvx_GUI::qv_latoFont.withHeight (valueFontHeight));
    valueLabel.setJustificationType (juce::Justification::centred);

    // Only the text shows, both normally and while it is being edited.
    for (auto colourId : { juce::Label::backgroundColourId, juce::Label::outlineColourId,
                           juce::Label::backgroundWhenEditingColourId, juce::Label::outlineWhenEditingColourId })
        valueLabel.setColour (colourId, juce::Colours::transparentBlack);

    // Editable on double-click only. Single clicks never reach the label (see below), so
    // mouseDoubleClick opens the editor.
    valueLabel.setEditable (false, true, false);
    valueLabel.addListener (this);
    setRepaintsOnMouseActivity (true);

    // Clicks on the text reach the knob; the knob opens the editor on a double-click.
    valueLabel.setInterceptsMouseClicks (false, false);
    valueLabel.onEditorShow = [this] {
        if (auto* editor = valueLabel.getCurrentTextEditor())
            editor->setJustification (juce::Justification::centred);
    };

    addListener (this);
    addAndMakeVisible (valueLabel);

    // sendInitialValue calls paramValueChanged at once, which sets the value, the text and the
    // path before the first paint.
    valueListening = manager.addParamListener (this, paramId, juce::QvParamsManager::sendInitialValue);

    onDragStart = [this] {
        dragging = true;
        manager.beginParamGesture (this, paramId);
    };
    // Each value change goes to the manager with the knob as its source.
    onValueChange = [this] { manager.setParamValue (this, paramId, (float) getValue()); };
    onDragEnd = [this] {
        dragging = false;
        manager.endParamGesture (this, paramId);
        repaint();
    };
}

HeaderMasterSlider::~HeaderMasterSlider()
{
    removeListener (this);
    valueLabel.removeListener (this);
}

//==============================================================================
void HeaderMasterSlider::mouseEnter (const juce::MouseEvent& e)
{
    mouseInside = true;
    valueLabel.setColour (juce::Label::textColourId, Cvx_GUI::labelColour);
    QvSlider::mouseEnter (e);
}

void HeaderMasterSlider::mouseExit (const juce::MouseEvent& e)
{
    mouseInside = false;
    valueLabel.setColour (juce::Label::textColourId, Cvx_GUI::labelColour.withAlpha (dimmedAlpha));
    QvSlider::modifierKeysChanged (juce::ModifierKeys()); // the reset no longer applies
    QvSlider::mouseExit (e);
}

void HeaderMasterSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    valueLabel.showEditor();
}

void HeaderMasterSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.mods.isCommandDown())
        QvSlider::modifierKeysChanged (e.mods);

    // Some hosts deliver one wheel event twice.
    const auto time = e.eventTime.toMilliseconds();

    // Deduplicates by millisecond timestamp; two separate events in the same millisecond are also
    // merged.
    if (time == lastWheelTime)
        return;

    lastWheelTime = time;

    // Skipped when the range is empty or inverted, where proportions are undefined, or while a
    // button is held during a drag.
    if (! (range.end > range.start) || e.mods.isAnyMouseButtonDown())
        return;

    // Passing false applies the typed text first, through labelTextChanged, before the wheel step
    // is taken.
    if (valueLabel.isBeingEdited())
        valueLabel.hideEditor (false);

    // The dominant axis decides; the horizontal delta is negated.
    auto amount = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;

    if (wheel.isReversed)
        amount = -amount;

    const auto current = getValue();
    // One unit of wheel delta moves 0.15 of the knob's full travel, clamped to the ends.
    const auto newPosition = juce::jlimit (0.0, 1.0, valueToProportionOfLength (current) + 0.15 * amount);
    const auto delta = proportionOfLengthToValue (newPosition) - current;

    if (juce::approximatelyEqual (delta, 0.0))
        return;

    // The step is at least one interval, keeps the sign of delta, and is a fifth with Shift: for
    // delta -0.6 and interval 0.1, the step is -0.6, or -0.12 with Shift.
    const auto step = std::max (range.interval, std::abs (delta)) * (delta < 0.0 ? -1.0 : 1.0) * (e.mods.isShiftDown() ? 0.2 : 1.0);

    // Each wheel event is a gesture of its own.
    onDragStart();
    // Sync notification makes onValueChange reach the manager before onDragEnd closes the gesture.
    setValue (snapValue (current + step, notDragging), juce::sendNotificationSync);
    onDragEnd();
}

//==============================================================================
juce::Colour HeaderMasterSlider::getKnobColour() const
{
    return (mouseInside || dragging) ? Cvx_GUI::labelColour : Cvx_GUI::labelColour.withAlpha (dimmedAlpha);
}

void HeaderMasterSlider::paint (juce::Graphics& g)
{
    g.setColour (getKnobColour());

    if (! knobPath.isEmpty())
        g.fillPath (knobPath);
}

void HeaderMasterSlider::resized()
{
    QvSlider::resized();
    // The text starts 31 pixels in; the knob is drawn in the square of the component's height at
    // the left.
    valueLabel.setBounds (labelLeft, 0, getWidth() - labelLeft, getHeight());
    valueLabel.setFont (Cvx_GUI::qv_latoFont.withHeight (valueFontHeight));
    valueLabel.setText (textForCurrentValue(), juce::dontSendNotification);
    // The path's geometry depends on the height, so it is rebuilt on every resize.
    setKnobPathValue (getValue());
    repaint();
}

void HeaderMasterSlider::showCurrentValue()
{
    valueLabel.setText (textForCurrentValue(), juce::dontSendNotification);
}

void HeaderMasterSlider::sliderValueChanged (juce::Slider*)
{
    showCurrentValue();
    setKnobPathValue (getValue());
}

void HeaderMasterSlider::paramValueChanged (int id, float value)
{
    if (id != paramId)
        return;

    // Without notification, a value from the manager is not sent back through onValueChange; the
    // text and path are refreshed by hand.
    setValue (value, juce::dontSendNotification);
    sliderValueChanged (this);
}

void HeaderMasterSlider::labelTextChanged (juce::Label*)
{
    auto text = valueLabel.getText().trim();

    // Text that is not a number with the suffix is thrown away, and the current value is shown
    // again.
    if (! juce::isFormattedToNumber (text, getTextValueSuffix()))
    {
        showCurrentValue();
        return;
    }

    const auto typed = (float) text.getDoubleValue();
    const auto legal = range.snapToLegalValue ((double) typed);

    // Compared as floats; an unchanged value only restores the formatted text.
    if ((float) legal == (float) getValue())
    {
        showCurrentValue();
        return;
    }

    // Set silently, then sent as one gesture below; onValueChange reads getValue, so this order is
    // required.
    setValue (legal, juce::dontSendNotification);
    setKnobPathValue (legal);
    showCurrentValue();

    onDragStart();
    onValueChange();
    onDragEnd();
}

void HeaderMasterSlider::setKnobPathValue (double value)
{
    // f is the centre and g the track's radius; the track is stroked 2.5 wide, so the needle
    // radius g - 2.5 stays inside it.
    const auto f = (float) getHeight() * 0.5f;
    const auto g = 0.7f * f;
    knobPath.clear();

    if (getHeight() <= 0)
        return;

    juce::Path track;
    track.addCentredArc (f, f, g, g, 0.0f, (float) trackStartAngle, (float) trackEndAngle, true);
    juce::PathStrokeType (2.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt).createStrokedPath (knobPath, track);

    const auto r = g - 2.5f;
    const auto needle = makeUprightNeedle (f, r);
    knobPath.addPath (needle);

    // At 0 dB only the track and the upright needle remain.
    if (juce::approximatelyEqual ((float) value, 0.0f))
        return;

    constexpr auto twoPi = juce::MathConstants<float>::twoPi;
    // Plus or minus 10 dB gives the full 2.670354 rad. For +5 dB, t is 1.335, the sector runs from
    // 0 to t and the needle sits at t; for -5 dB, both sit at 2pi - t.
    const auto t = (float) (fullScaleAngle * std::abs (value) / 10.0);
    const auto from = value > 0.0 ? 0.0f : twoPi - t;
    const auto to = value > 0.0 ? t : twoPi;

    juce::Path sector;
    sector.startNewSubPath (f, f - r);
    sector.addCentredArc (f, f, r, r, 0.0f, from, to, true);
    sector.lineTo (f, f);
    sector.closeSubPath();

    knobPath.addPath (needle, juce::AffineTransform::rotation (value > 0.0 ? t : twoPi - t, f, f));
    knobPath.addPath (sector);
}

//==============================================================================
MasterGain::MasterGain (CalvexaParamsManager& m)
    : HeaderComponent ("OUTPUT", m)
{
    knobs.add (new HeaderMasterSlider (manager, ParamData::idOutLevelL));
    knobs.add (new HeaderMasterSlider (manager, ParamData::idOutLevelR));

    for (auto* knob : knobs)
        addAndMakeVisible (knob);

    resized();
    repaint();
    // Registered only after both knobs exist, because the initial value calls the handler at once,
    // and it indexes knobs 0 and 1.
    channelListening = manager.addNonAutomatableParamListener (this, ParamData::naSelectedChannel, juce::QvParamsManager::sendInitialValue);
}

void MasterGain::resized()
{
    HeaderComponent::resized();

    // Centres a 12-unit row; for a height of 40, y is 14 and the knobs fill from there to the
    // bottom.
    const auto y = juce::roundToInt ((getHeight() - 12) * 0.5);

    for (auto* knob : knobs)
        knob->setBounds (1, y, getWidth() - 2, getHeight() - y);
}

void MasterGain::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id != ParamData::naSelectedChannel)
        return;

    const auto second = showsSecondChannel (value);
    knobs[0]->setVisible (! second);
    knobs[1]->setVisible (second);
}
