/*
 * Draws and drives the analyser settings knobs. layOut renders the body, shading, outline, tick
 * dots and pointer path into images and tick hit areas for one knob size, and each paint only
 * redraws those images with the pointer rotated. The base slider runs the value box, the wheel and
 * modifier changes. The rotary knob adds clicks, vertical drags and a round hit test, and places
 * its name, captions and value box in the parent's coordinates. setSliderBounds must run after
 * defineSliderParams and before painting or tick clicks, since it renders the images for the
 * current caption count.
 */
#include "gui/analyser/CvxFftSlider.h"

#include "gui/theme/Cvx_GUI.h"
#include "gui/theme/Cvx_LAF_Elements.h"

#include <cmath>

namespace
{
// The arc spans 1.5 pi (270 degrees) with its gap at the bottom: 1.25 pi points to the lower left,
// 2 pi straight up and 2.75 pi to the lower right.
constexpr float startAngle = 1.25f * juce::MathConstants<float>::pi;
constexpr float endAngle = 2.75f * juce::MathConstants<float>::pi;
constexpr float dragSensitivity = 0.004f; // proportion per pixel: the whole range in 250 px
// Proportion of the range per unit of wheel delta: a delta of 0.1 moves the proportion by 0.015.
constexpr float wheelSensitivity = 0.15f;

/** Halves away from zero. */
float roundAway (float x)
{
    return std::round (x);
}

/** The arc transform of an angle: rotate, then move to the knob's centre. */
juce::AffineTransform onArc (float angle, float centre)
{
    // Shapes are built around the origin pointing up, so rotating first keeps them on their
    // radius, and the translation then moves the origin to the knob's centre.
    return juce::AffineTransform::rotation (angle).translated (centre, centre);
}

juce::ColourGradient conical (juce::Colour atEnds, juce::Colour peak, juce::Colour clear)
{
    juce::ColourGradient gradient (atEnds, 0.0f, 0.0f, atEnds, 256.0f, 0.0f, false);
    gradient.addColour (0.13, clear);
    gradient.addColour (0.37, clear);
    gradient.addColour (0.5, peak);
    gradient.addColour (0.63, clear);
    gradient.addColour (0.87, clear);
    return gradient;
}
} // namespace

//==============================================================================
CvxFftSliderLabel::CvxFftSliderLabel (bool tick, double value)
    : isTick (tick)
    , tickValue (value)
{
}

void CvxFftSliderLabel::mouseDown (const juce::MouseEvent&)
{
    // Plain captions and captions not yet placed by their knob ignore clicks.
    if (isTick && ownerSlider != nullptr)
        ownerSlider->setValue (tickValue, juce::sendNotificationSync);
}

//==============================================================================
CvxFftSliderLAF::CvxFftSliderLAF() = default;

// The bounds arguments are ignored: the images sit at fixed offsets, so the component must be the
// square layOut was given. Position 0.5 gives 1.25 pi + 0.75 pi = 2 pi, a pointer straight up.
void CvxFftSliderLAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float position, float start, float end,
                                        juce::Slider&)
{
    g.drawImageAt (ticksImage, 0, 0);
    g.drawImageAt (outlineImage, 0, 0);

    // Centres the body: at side 75 the offset is 37.5 - 27.5 = 10.
    const auto offset = (int) (centre - bodyDiameter / 2.0f);
    g.drawImageAt (bodyImage, offset, offset);

    g.setColour (juce::Colours::black);
    g.fillPath (pointerPath, onArc (start + position * (end - start), centre));
    g.drawImageAt (shadingImage, offset, offset);
}

void CvxFftSliderLAF::layOut (int newSide, int numTicks, bool withSmallDots, juce::Colour tickColour)
{
    side = newSide;
    // Side 75 gives scale 1, margin 10, rim 2 and body 55. Side 60 gives scale 0.8, margin 8, rim
    // round(1.6) = 2 and body 44. The jmax keeps margin and rim at least one pixel on tiny knobs.
    scale = (float) newSide / 75.0f;
    centre = (float) newSide / 2.0f;
    margin = juce::jmax (roundAway (10.0f * scale), 1.0f);
    rimWidth = juce::jmax (roundAway (2.0f * scale), 1.0f);
    bodyDiameter = roundAway ((float) newSide - 2.0f * margin);
    bodyRadius = bodyDiameter / 2.0f;

    renderImages (numTicks, withSmallDots, tickColour);
}

int CvxFftSliderLAF::tickAt (juce::Point<float> position) const
{
    // The first dot containing the point wins. The index follows caption order, since renderImages
    // adds dots in that order. There is no match when there are no ticks.
    for (size_t i = 0; i < tickHitAreas.size(); ++i)
        if (tickHitAreas[i].contains (position))
            return (int) i;

    return -1;
}

void CvxFftSliderLAF::renderImages (int numTicks, bool withSmallDots, juce::Colour tickColour)
{
    const auto k = scale, c = centre, b = bodyDiameter, r = rimWidth;
    // Keeps the images at least one pixel wide when the body or side works out to zero or less.
    const auto bodySize = juce::jmax (1, (int) b), imageSide = juce::jmax (1, side);

    // Reflections at the left and right of the rim and the face.
    shadingImage = juce::Image (juce::Image::ARGB, bodySize, bodySize, true);
    {
        juce::Graphics g (shadingImage);
        const auto black = [] (int alpha) { return juce::Colours::black.withAlpha ((juce::uint8) alpha); };
        CvxLafHelpers::fillConicalGradient (&g, conical (black (0x80), black (0x8c), black (0)), b, b, 0.0f, 0.0f, r);
        CvxLafHelpers::fillConicalGradient (&g, conical (black (0x66), black (0x66), black (0)), b - 2.0f * r, b, 0.0f, 0.0f, 0.0f);
    }

    pointerPath.clear();
    // A bar 0.059 of the body wide, centred on x = 0. It starts 1.3 rims below the body's top edge
    // and reaches half the radius over 1.7 toward the centre. At body 55 and rim 2 it is about 3.2
    // wide and 16.2 long, pointing up until drawRotarySlider rotates it.
    pointerPath.addRectangle (-0.059f * b / 2.0f, 1.3f * r - b / 2.0f, 0.059f * b, (b / 2.0f) / 1.7f);

    bodyImage = juce::Image (juce::Image::ARGB, bodySize, bodySize, true);
    {
        juce::Graphics g (bodyImage);
        juce::Path disc;
        disc.addEllipse (0.0f, 0.0f, b, b);
        g.reduceClipRegion (disc);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8d2cd), 0.0f, 0.0f, juce::Colour (0xff928b85), 0.0f, b, false));
        g.fillAll();

        juce::Path face;
        face.addEllipse (r, r, b - 2.0f * r, b - 2.0f * r);
        // reduceClipRegion intersects with the disc clip, so the face fill stays inside the rim
        // and the ring keeps the vertical gradient.
        g.reduceClipRegion (face);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffbbb4b0), r, 0.0f, juce::Colour (0xffb4b4b4), b - r, 0.0f, false));
        g.fillAll();
    }

    // Tick dots on an arc just outside the body.
    ticksImage = juce::Image (juce::Image::ARGB, imageSide, imageSide, true);
    {
        juce::Graphics g (ticksImage);
        g.setColour (tickColour);
        // Tick radius: six scaled pixels beyond the body's edge, 33.5 at side 75.
        const auto q = 6.0f * k + b / 2.0f;

        // Dots at i/40 for i from 1 to 39 leave out both ends, where the first and last captions'
        // big dots sit.
        if (withSmallDots)
            for (int i = 1; i <= 39; ++i)
                g.fillEllipse (juce::Rectangle<float> (k, k).withCentre ({ 0.0f, -q }).transformedBy (onArc (startAngle + (float) i / 40.0f * (endAngle - startAngle), c)));

        tickHitAreas.clear();

        for (int i = 0; i < numTicks; ++i)
        {
            // Five ticks fall at 1.25, 1.625, 2, 2.375 and 2.75 pi. A single tick stands at the
            // start.
            const auto angle = startAngle + (numTicks > 1 ? (float) i / (float) (numTicks - 1) : 0.0f) * (endAngle - startAngle);
            juce::Path dot;
            dot.addEllipse (juce::Rectangle<float> (5.0f * k, 5.0f * k).withCentre ({ 0.0f, -q }));
            dot.applyTransform (onArc (angle, c));
            g.fillPath (dot);
            // The hit areas are the transformed dots, in knob coordinates, so tickAt matches what
            // is drawn. They are rebuilt on each layout.
            tickHitAreas.push_back (dot);
        }
    }

    outlineImage = juce::Image (juce::Image::ARGB, imageSide, imageSide, true);
    {
        juce::Graphics g (outlineImage);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
        g.drawEllipse (c - b / 2.0f, c - b / 2.0f, b, b, k / 2.0f);

        // Shadow radius: (55 + 2) / 2 = 28.5 at side 75. It is shifted one scaled pixel right and
        // three down, solid to half the radius, then fading out. The body drawn later hides most
        // of it.
        const auto radius = (b + juce::jmax (2.0f * k, 2.0f)) / 2.0f;
        const juce::Point<float> shadowCentre (c + k, c + 3.0f * k);
        juce::ColourGradient shadow (juce::Colours::black, shadowCentre, juce::Colours::transparentBlack, shadowCentre.translated (radius, 0.0f), true);
        shadow.addColour (0.5, juce::Colours::black);
        g.setGradientFill (shadow);
        g.fillEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (shadowCentre));
    }
}

//==============================================================================
CvxFftSlider::CvxFftSlider()
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // Uses the same angles as the look's ticks and captions, and stops at the ends instead of
    // wrapping.
    setRotaryParameters (startAngle, endAngle, true);

    valueLabel.setFont (Cvx_GUI::qv_latoFont.withHeight (12.0f));
    valueLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xfff5f5dc));
    valueLabel.setColour (juce::Label::outlineColourId, juce::Colours::black);
    valueLabel.setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::black);
    valueLabel.setColour (juce::Label::textColourId, juce::Colour (0xff181419));
    valueLabel.setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xff181419));
    valueLabel.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xfff5f5dc));
    valueLabel.setColour (juce::TextEditor::highlightColourId, juce::Colours::black);
    valueLabel.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xfff5f5dc));
    valueLabel.setJustificationType (juce::Justification::centredBottom);
    valueLabel.setAlwaysOnTop (true);
    valueLabel.setOpaque (true);
    // The knob listens to its own box, so typed text reaches labelTextChanged. The destructor
    // removes the listener.
    valueLabel.addListener (this);

    descriptionLabel.setFont (Cvx_GUI::qv_latoFont.withHeight (17.0f));
    descriptionLabel.setColour (juce::Label::textColourId, tickTextColour);
    descriptionLabel.setJustificationType (juce::Justification::centred);
}

CvxFftSlider::~CvxFftSlider()
{
    valueLabel.removeListener (this);
}

void CvxFftSlider::defineSliderParams (const juce::String& description, const juce::StringArray& tickTexts,
                                       const juce::NormalisableRange<double>& range, float newDefault,
                                       float newFineFactor, bool withValueBox)
{
    descriptionLabel.setText (description, juce::dontSendNotification);
    hasValueBox = withValueBox;
    fineFactor = newFineFactor;
    setNormalisableRange (range);
    defaultValue = newDefault;

    tickLabels.clear();
    const auto n = tickTexts.size();

    for (int i = 0; i < n; ++i)
    {
        // One caption alone has no spacing: it stands at the start.
        const auto start = (float) range.start, end = (float) range.end;
        // Range 0 to 100 with five captions gives 0, 25, 50, 75 and 100.
        const auto tickValue = n > 1 ? (double) (start + (float) i * (end - start) / (float) (n - 1)) : (double) start;
        auto* label = tickLabels.add (new CvxFftSliderLabel (true, tickValue));
        label->setText (tickTexts[i], juce::dontSendNotification);
    }
}

void CvxFftSlider::setModifierMasks (int newResetModifiers, int newFineModifiers) noexcept
{
    // Matching is exact (onlyFineHeld, onlyResetHeld), so Shift with Alt does not count as the
    // Shift mask.
    resetModifiers = newResetModifiers;
    fineModifiers = newFineModifiers;
}

int CvxFftSlider::keysOf (const juce::ModifierKeys& mods) noexcept
{
    // Without the button flags, a key mask still matches while a mouse button is down during a
    // drag.
    return mods.withoutMouseButtons().getRawFlags();
}

void CvxFftSlider::reanchorDrag()
{
    // Anchors at the last drag position and the current value, so the drag continues without a
    // jump.
    dragStartY = lastY;
    dragStartValue = (float) getValue();
}

void CvxFftSlider::mouseEnter (const juce::MouseEvent&)
{
    if (hasValueBox)
        valueLabel.setVisible (true);
}

void CvxFftSlider::mouseExit (const juce::MouseEvent&)
{
    // The box stays while it is being edited; editorHidden hides it afterwards if the mouse has
    // left.
    if (hasValueBox && ! valueLabel.isBeingEdited())
        valueLabel.setVisible (false);
}

void CvxFftSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! hasValueBox)
        return;

    valueLabel.setVisible (true);
    valueLabel.showEditor();

    if (auto* editor = valueLabel.getCurrentTextEditor())
        editor->setJustification (juce::Justification::centred);
}

void CvxFftSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel event with the same timestamp as the last one is skipped, and so is the wheel while
    // a button is held.
    if (e.eventTime == lastWheelTime || e.mods.isAnyMouseButtonDown())
        return;

    lastWheelTime = e.eventTime;

    // A mainly horizontal scroll uses -deltaX, so scrolling right lowers the value.
    auto delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    delta = (wheel.isReversed ? -delta : delta) * wheelSensitivity;

    const auto current = getValue();
    // Works in proportion space clamped to 0..1, so the step follows the range's skew. At 0.5 with
    // delta 0.1 the target is at proportion 0.515.
    const auto target = proportionOfLengthToValue (juce::jlimit (0.0, 1.0, valueToProportionOfLength (current) + (double) delta));
    auto change = target - current;

    if (onlyFineHeld (e.mods))
        change *= fineFactor;

    if (change == 0.0)
        return;

    // Every step moves at least one interval, however small the wheel's delta.
    const auto step = juce::jmax (std::abs (change), getInterval());
    setValue (snapValue (current + (change > 0 ? step : -step), juce::Slider::notDragging));
}

void CvxFftSlider::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    const auto nowFine = onlyFineHeld (modifiers);
    const auto nowAlt = modifiers.isAltDown();

    // The drag continues from where the knob is, at the new sensitivity.
    if (nowFine != fineMode || nowAlt != altHeld)
        reanchorDrag();

    fineMode = nowFine;
    altHeld = nowAlt;
}

void CvxFftSlider::valueChanged()
{
    // Lets labelTextChanged tell whether its setValue changed anything.
    valueChangedFlag = true;

    if (hasValueBox)
        valueLabel.setText (getTextFromValue (getValue()), juce::dontSendNotification);
}

void CvxFftSlider::labelTextChanged (juce::Label* label)
{
    if (label != &valueLabel)
        return;

    valueChangedFlag = false;
    const auto text = valueLabel.getText();
    // Without a text-to-value function the text's number is used; text that is not a number reads
    // as 0.
    const auto value = valueFromTextFunction != nullptr ? getValueFromText (text) : (double) text.getFloatValue();
    setValue (value, juce::sendNotificationAsync);

    // An unchanged value writes nothing: show its formatted text again.
    if (! valueChangedFlag)
        valueChanged();
}

void CvxFftSlider::editorHidden (juce::Label* label, juce::TextEditor&)
{
    // Same rule as mouseExit: the box stays while the mouse is still over the knob.
    if (label == &valueLabel && ! isMouseOver())
        valueLabel.setVisible (false);
}

//==============================================================================
KYT_FFT_RotarySlider::KYT_FFT_RotarySlider()
{
    // The knob owns its look. The destructor clears it before knobLook is destroyed.
    setLookAndFeel (&knobLook);
}

KYT_FFT_RotarySlider::~KYT_FFT_RotarySlider()
{
    setLookAndFeel (nullptr);
}

bool KYT_FFT_RotarySlider::hitTest (int x, int y)
{
    const auto cx = (float) (getWidth() / 2), cy = (float) (getHeight() / 2);
    // Only a circle of the knob's width counts, so clicks in the square's corners reach whatever
    // lies below.
    return juce::Point<float> ((float) x, (float) y).getDistanceFrom ({ cx, cy }) < (float) getWidth() / 2.0f;
}

void KYT_FFT_RotarySlider::mouseMove (const juce::MouseEvent& e)
{
    hoveredTick = (juce::int16) knobLook.tickAt (e.position);
}

void KYT_FFT_RotarySlider::mouseDown (const juce::MouseEvent& e)
{
    const auto tick = knobLook.tickAt (e.position);

    // The reset keys take priority over a tick. Both set noDrag, so the following drag does
    // nothing until mouseUp.
    if (onlyResetHeld (e.mods))
    {
        noDrag = true;
        setValue (defaultValue, juce::sendNotificationAsync);
    }
    else if (juce::isPositiveAndBelow (tick, tickLabels.size()))
    {
        noDrag = true;
        setValue (tickLabels[tick]->getTickValue());
    }
    else
    {
        // Anchor for mouseDrag, which measures from here instead of accumulating steps.
        dragStartY = lastY = e.position.y;
        dragStartValue = (float) getValue();
    }

    if (hasValueBox)
        valueLabel.setVisible (true);

    // Captures the state at press, so modifierKeysChanged re-anchors only on a real change during
    // the drag.
    fineMode = onlyFineHeld (e.mods);
    altHeld = e.mods.isAltDown();
}

void KYT_FFT_RotarySlider::mouseDrag (const juce::MouseEvent& e)
{
    if (noDrag)
        return;

    // Recorded before the drag threshold check, so reanchorDrag always has the latest position.
    lastY = e.position.y;

    if (! e.mouseWasDraggedSinceMouseDown())
        return;

    // Upward motion is positive. Dragging 50 px up adds 0.2 of the range; with a fine factor of
    // 0.25 it adds 0.05.
    auto distance = dragStartY - e.position.y;

    if (onlyFineHeld (e.mods))
        distance *= fineFactor;

    const auto proportion = juce::jlimit (0.0, 1.0, valueToProportionOfLength (dragStartValue) + (double) (dragSensitivity * distance));
    const auto value = getRange().clipValue (proportionOfLengthToValue (proportion));
    setValue (snapValue (value, juce::Slider::absoluteDrag), juce::sendNotificationSync);
}

void KYT_FFT_RotarySlider::mouseUp (const juce::MouseEvent&)
{
    noDrag = false;
}

//==============================================================================
void KYT_FFT_RotarySlider::setSliderBounds (int x, int y, int w, int h)
{
    // The knob is the largest square at the area's top-left, not centred. Captions and the value
    // box still use the full width and height given.
    const auto s = juce::jmin (w, h);
    setBounds (x, y, s, s);
    // Knobs with an interval under 1 get the small dots.
    knobLook.layOut (s, tickLabels.size(), getInterval() < 1.0, tickTextColour);
    placeLabels (x, y, w, h);
}

void KYT_FFT_RotarySlider::placeLabels (int x, int y, int w, int h)
{
    const auto k = knobLook.getScale();
    const auto fx = (float) x, fy = (float) y, fw = (float) w;

    descriptionLabel.setFont (Cvx_GUI::qv_latoFont.withHeight (17.0f * k));
    // Names of six or more characters get 20 scaled pixels more on each side.
    const auto wide = descriptionLabel.getText().length() >= 6;
    descriptionLabel.setBounds (juce::Rectangle<float> (wide ? fx - 20.0f * k : fx, fy - 35.0f * k,
                                                        wide ? fw + 40.0f * k : fw, 20.0f * k)
                                    .toNearestInt());

    const auto n = tickLabels.size();

    for (int i = 0; i < n; ++i)
    {
        auto* label = tickLabels[i];
        label->setFont (Cvx_GUI::qv_latoFont.withHeight (11.0f * k));
        label->setColour (juce::Label::textColourId, tickTextColour);
        label->setOwnerSlider (*this);

        const auto outer = i == 0 || i == n - 1;
        const auto second = n >= 4 && (i == 1 || i == n - 2);
        // The end captions sit at 1.3 half-widths from the centre, the ones next to them at 1.25
        // when there are four or more, and the rest at 1.15. At width 75 that is 48.75, 46.875 and
        // 43.125 px.
        const auto radius = (outer ? 1.3f : second ? 1.25f
                                                   : 1.15f)
                            * fw / 2.0f;
        const auto angle = startAngle + (n > 1 ? (float) i / (float) (n - 1) : 0.0f) * (endAngle - startAngle);
        // The vertical centre uses the width too, since the knob is square.
        const juce::Point<float> centre (fx + fw / 2.0f + radius * std::sin (angle), fy + fw / 2.0f - radius * std::cos (angle));

        label->setBounds (juce::Rectangle<float> ((float) juce::roundToInt (40.0f * k), (float) juce::roundToInt (18.0f * k))
                              .withCentre (centre)
                              .toNearestInt());
        // The first caption is right-justified and the last left-justified, so their text runs
        // away from the knob.
        label->setJustificationType (i == 0       ? juce::Justification::centredRight
                                     : i == n - 1 ? juce::Justification::centredLeft
                                                  : juce::Justification::centred);
    }

    valueLabel.setFont (Cvx_GUI::qv_latoFont.withHeight (17.0f * k));
    // Under the whole area, 1.25 times its width and centred on it.
    valueLabel.setBounds (juce::Rectangle<float> (fx - 0.125f * fw, fy + (float) h, 1.25f * fw, 24.0f * k).toNearestInt());
}

void KYT_FFT_RotarySlider::setSliderAffineTransform (const juce::AffineTransform& transform)
{
    // The name, captions and value box are siblings in the parent, so each gets the same transform
    // to stay aligned with the knob.
    setTransform (transform);
    descriptionLabel.setTransform (transform);

    for (auto* label : tickLabels)
        label->setTransform (transform);

    if (hasValueBox)
        valueLabel.setTransform (transform);
}

void KYT_FFT_RotarySlider::addSliderToParent (juce::Component& parent)
{
    parent.addAndMakeVisible (descriptionLabel);

    for (auto* label : tickLabels)
        parent.addAndMakeVisible (label);

    // Added after the captions, so the knob sits above them.
    parent.addAndMakeVisible (this);

    // Added hidden; mouseEnter, mouseDown or a double-click shows it.
    if (hasValueBox)
        parent.addChildComponent (valueLabel);
}
