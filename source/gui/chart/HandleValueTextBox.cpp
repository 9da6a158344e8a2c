/*
 * Shows one value of a chart handle, its x, y or curvature parameter, and lets the user change it
 * by a vertical drag, the wheel or typed text. Each change is published as an array of the filter
 * identifier and the handle's values through the naHandleXyqDrag parameter, so the box reads the
 * other axes' values before a move to keep them as they stand. Every drag, wheel run or typed
 * entry is wrapped in a gesture on the box's parameter, with flags so each open gesture is closed
 * once, at the latest in the destructor. The owner hears of drag start and end and of stepped
 * frequency moves.
 */
#include "gui/chart/HandleValueTextBox.h"

#include "gui/chart/FilterColours.h"
#include "gui/theme/Cvx_GUI.h"

#include <cmath>
#include <limits>
#include <utility>

using namespace ParamData;

namespace
{
constexpr float dragSpanPixels = 250.0f;
constexpr float fineFactor = 0.1f;
constexpr float wheelProportionStep = 0.15f;
constexpr float fontHeight = 15.0f;

/** The first channel's bit of a filter identifier of either channel. */
int firstChannelFilter (int id) noexcept
{
    // A first-channel identifier keeps its low ten bits; a second-channel one has them clear and
    // is shifted back down by secondChannelShift.
    return (id & 0x3ff) != 0 ? (id & 0x3ff) : (id >> secondChannelShift) & 0x3ff;
}

bool isSteppedPassiveFrequency (int id) noexcept
{
    return id == idPulLoFreqL || id == idPulLoFreqR || id == idPulHiBoostFreqL || id == idPulHiBoostFreqR
           || id == idPulHiCutFreqL || id == idPulHiCutFreqR;
}

int axisOf (int id, int x, int y) noexcept
{
    // 0 for the handle's x parameter, 1 for its y, 2 for anything else, which the rest of the code
    // treats as the curvature.
    if (id == x)
        return 0;

    return id == y ? 1 : 2;
}
} // namespace

HandleValueTextBox::HandleValueTextBox (CalvexaParamsManager& manager, int paramIndex, Owner& owningReadOut,
                                        int xIndex, int yIndex, int curvIndex, FilterHandleId filter)
    : paramsManager (manager)
    , paramId (paramIndex)
    , xParamId (xIndex)
    , yParamId (yIndex)
    , curvParamId (curvIndex)
    , axis (axisOf (paramIndex, xIndex, yIndex))
    , filterId (filter)
    , range (CalvexaParamsManager::getRangeForParam (paramIndex, true))
    , valueRange ((float) range.start, (float) juce::jmax (range.start, range.end))
    , isSteppedFrequency (isSteppedPassiveFrequency (paramIndex))
    , filterColour (filterColourFor (filter))
    , textColour (Cvx_GUI::labelColour)
    , owner (owningReadOut)
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (true);

    // The detector calls onWheelStart and onWheelEnd around a run of wheel events, so one run is
    // one gesture; the flag keeps an end from closing a gesture twice.
    wheelGesture = std::make_unique<juce::QvMouseWheelWaitableEvent> (wheelGestureWaitMs);
    wheelGesture->onWheelStart = [this] {
        paramsManager.beginParamGesture (nullptr, paramId);
        wheelGestureOpen = true;
    };
    wheelGesture->onWheelEnd = [this] {
        if (! std::exchange (wheelGestureOpen, false))
            return;

        paramsManager.endParamGesture (nullptr, paramId);
    };

    // Leaving clears the hint only when no other widget has put its own index there since.
    hintFunction = [this] (bool hovered) {
        if (hovered)
            paramsManager.setNonAutomatableParamValue (nullptr, naAutomatableParamId, paramId);
        else if (static_cast<int> (paramsManager.getNonAutomatableParamValue (naAutomatableParamId)) == paramId)
            paramsManager.setNonAutomatableParamValue (nullptr, naAutomatableParamId, -1);
    };

    onTextChange = [this] { commitTypedText(); };
    setTextBoxFontItalic (false);
    updateColour();
}

HandleValueTextBox::~HandleValueTextBox()
{
    // The detector goes first, so that its end cannot arrive half-way through.
    wheelGesture.reset();

    if (std::exchange (wheelGestureOpen, false))
        paramsManager.endParamGesture (nullptr, paramId);

    if (std::exchange (dragGestureOpen, false))
        paramsManager.endParamGesture (nullptr, paramId);
}

//==============================================================================
float HandleValueTextBox::currentParamValue() const
{
    return paramsManager.getParamValue (paramId);
}

float HandleValueTextBox::proportionOf (float v) const
{
    // Values outside the range are clipped first, so the proportion stays within 0 to 1.
    return (float) range.convertTo0to1 ((double) valueRange.clipValue (v));
}

juce::Point<float> HandleValueTextBox::pointerOf (const juce::MouseEvent& e) const
{
    if (auto* parent = getParentComponent())
        return e.getEventRelativeTo (parent).position;

    return e.position;
}

void HandleValueTextBox::readOtherValues()
{
    // Missing parameters (negative ids) count as 0; the box's own axis is not read, as value holds
    // it.
    const auto read = [this] (int id) { return id >= 0 ? paramsManager.getParamValue (id) : 0.0f; };

    if (axis != 0)
        otherX = read (xParamId);

    if (axis != 1)
        otherY = read (yParamId);

    if (axis != 2)
        otherCurv = read (curvParamId);
}

//==============================================================================
void HandleValueTextBox::mouseEntered (bool hovered)
{
    // The other values are read only when the pointer arrives, not on each call while it stays.
    if (hovered && ! pointerOver)
        readOtherValues();

    value = currentParamValue();

    // The hint hears only of changes, so repeated calls do not rewrite the hint index.
    if (hovered != hintShown)
    {
        hintShown = hovered;

        if (hintFunction)
            hintFunction (hovered);
    }

    pointerOver = hovered;
    updateColour();
    setTextBoxFontItalic (inItalics);
    repaint();
}

void HandleValueTextBox::setTextBoxFontItalic (bool italic)
{
    inItalics = italic;

    // Italic wins over bold, and bold shows only under the pointer; otherwise the regular font.
    if (italic)
        setFont (Cvx_GUI::qv_latoItalicFont.withHeight (fontHeight));
    else if (pointerOver)
        setFont (Cvx_GUI::qv_latoBoltFont.withHeight (fontHeight));
    else
        setFont (Cvx_GUI::qv_latoFont.withHeight (fontHeight));
}

void HandleValueTextBox::showValue (const juce::String& text, float shownValue)
{
    setText (text, juce::dontSendNotification);

    // While the wheel publishes a step, holdValue keeps a value shown meanwhile from replacing the
    // one the wheel worked out.
    if (! holdValue)
        value = shownValue;
}

void HandleValueTextBox::setGreyed (bool shouldBeGreyed)
{
    greyed = shouldBeGreyed;
    updateColour();
    repaint();
}

void HandleValueTextBox::setDimmed (bool shouldBeDimmed)
{
    dimmed = shouldBeDimmed;
    updateColour();
    repaint();
}

void HandleValueTextBox::updateColour()
{
    // The first matching state sets the alpha: disabled 0.3, greyed 0.4, dimmed 0.35; otherwise
    // 0.7, or 1.0 under the pointer, times the between-steps multiplier.
    if (! isEnabled())
        textAlpha = 0.3f;
    else if (greyed)
        textAlpha = 0.4f;
    else if (dimmed)
        textAlpha = 0.35f;
    else
        textAlpha = alphaMultiplier * (pointerOver ? 1.0f : 0.7f);

    const auto base = greyed ? Cvx_GUI::labelColour : filterColour;
    // Example: an opaque filter colour between steps and not hovered gets 0.75 × 0.7 = 0.525, and
    // 255 × 0.525 rounds to 134.
    const auto alpha = juce::jmin (255, juce::roundToInt ((float) base.getAlpha() * textAlpha));
    textColour = base.withAlpha ((juce::uint8) alpha);
}

void HandleValueTextBox::showBetweenSteps (bool betweenSteps)
{
    alphaMultiplier = betweenSteps ? 0.75f : 1.0f;
    updateColour();
    setTextBoxFontItalic (betweenSteps);
}

void HandleValueTextBox::writeSwitch (int id, float switchValue)
{
    // A gesture of its own holding a single write, separate from the box's drag and wheel
    // gestures.
    paramsManager.beginParamGesture (nullptr, id);
    paramsManager.setParamValue (nullptr, id, switchValue);
    paramsManager.endParamGesture (nullptr, id);
}

//==============================================================================
void HandleValueTextBox::updateValueEE (float v)
{
    // The array starts with the filter identifier; the handle's values follow in x, y, curvature
    // order, the box's own axis replaced by v.
    juce::Array<juce::var> values;
    values.add ((int) filterId);

    switch (firstChannelFilter (filterId))
    {
    case filterEq1L:
    case filterEq2L:
    case filterEq3L:
    case filterEq4L:
    case filterHiBoostL:
        values.add (axis == 0 ? v : otherX);
        values.add (axis == 1 ? v : otherY);
        values.add (axis == 2 ? v : otherCurv);
        break;

    case filterLoBoostL:
    case filterLoCutL:
    case filterHiCutL:
        // These filters carry no curvature in the array, so a curvature box publishes nothing.
        if (axis == 2)
            return;

        values.add (axis == 0 ? v : otherX);
        values.add (axis == 1 ? v : otherY);
        break;

    case filterHpfL:
        if (axis == 2)
        {
            // The resonance has no place in the node's array: it is written directly.
            paramsManager.setParamValue (nullptr, paramId, v);
            return;
        }

        // A high-pass box on the y axis publishes nothing; the x entry is followed by the
        // curvature parameter's stored value, read now.
        if (axis == 1)
            return;

        values.add (v);
        values.add (curvParamId >= 0 ? paramsManager.getParamValue (curvParamId) : 0.0f);
        break;

    case filterLpfL:
        // The low-pass array holds the frequency only.
        if (axis != 0)
            return;

        values.add (v);
        break;

    default:
        return;
    }

    paramsManager.setNonAutomatableParamValue (nullptr, naHandleXyqDrag, values);
}

void HandleValueTextBox::publishFrequencyText (float shownValue)
{
    if (isSteppedFrequency)
        owner.frequencyMoved (shownValue);
}

//==============================================================================
void HandleValueTextBox::rebaseDragAt (juce::Point<float> position)
{
    mouseDownPosition = position;
    valueAtMouseDown = dragValue;
    startProportion = proportionOf (dragValue);
}

void HandleValueTextBox::mouseDown (const juce::MouseEvent& e)
{
    // A second press while the drag gesture is open opens no second one.
    if (! std::exchange (dragGestureOpen, true))
        paramsManager.beginParamGesture (nullptr, paramId);

    owner.valueDragStarted();

    // The other values may have moved since the pointer entered (automation, the
    // unit): publishing stale ones would set them back.
    readOtherValues();

    dragValue = currentParamValue();
    lastDragPosition = pointerOf (e);
    rebaseDragAt (lastDragPosition);
}

void HandleValueTextBox::mouseDrag (const juce::MouseEvent& e)
{
    // After a modifier change the drag was rebased, so the next drag event is dropped rather than
    // measured against the new base.
    if (std::exchange (skipNextDrag, false))
        return;

    auto factor = 1.0f;

    // Fine mode lets the pointer move without bounds and moves the value a tenth as far.
    if (isFine (e.mods))
    {
        auto source = e.source; // a handle on the same pointer
        source.enableUnboundedMouseMovement (true);
        factor = fineFactor;
    }

    lastDragPosition = pointerOf (e);
    // Moving up raises the value, 250 pixels covering the whole range. Example: from proportion
    // 0.5, 50 pixels up give 0.7, or 0.52 in fine mode.
    const auto p = juce::jlimit (0.0f, 1.0f, startProportion + factor / dragSpanPixels * (mouseDownPosition.y - lastDragPosition.y));
    dragValue = valueRange.clipValue ((float) range.convertFrom0to1 ((double) p));
    publishFrequencyText (dragValue);
    updateValueEE (dragValue);
}

void HandleValueTextBox::mouseUp (const juce::MouseEvent&)
{
    // The box's drag is not the handle's drag sequence, whose end would stop the
    // audition the press armed: the box ends it itself.
    owner.valueDragEnded();
    restoreMouseIfHidden();
    // Publishes the stored parameter value, so the node's drag values end where the parameter
    // stands, still inside the gesture closed below.
    updateValueEE (currentParamValue());

    if (std::exchange (dragGestureOpen, false))
        paramsManager.endParamGesture (nullptr, paramId);
}

void HandleValueTextBox::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    skipNextDrag = true;

    // Going into fine mode, or a change with no dragging pointer found, rebases at the last drag
    // position; otherwise restoreMouseIfHidden has already rebased at the press position and moved
    // the pointer back there.
    if (isFine (modifiers) || ! restoreMouseIfHidden())
        rebaseDragAt (lastDragPosition);
}

bool HandleValueTextBox::restoreMouseIfHidden()
{
    auto handled = false;

    for (auto source : juce::Desktop::getInstance().getMouseSources()) // handles, copied cheaply
    {
        if (! source.isDragging())
            continue;

        source.enableUnboundedMouseMovement (false);
        const auto downOnScreen = source.getLastMouseDownPosition();
        auto* parent = getParentComponent();
        // The press position is in screen coordinates; it is mapped into the parent, the space
        // pointerOf uses, before the drag is rebased on it.
        rebaseDragAt (parent != nullptr ? parent->getLocalPoint (nullptr, downOnScreen) : downOnScreen);
        source.setScreenPosition (downOnScreen);
        handled = true;
    }

    return handled;
}

//==============================================================================
void HandleValueTextBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto time = e.eventTime.toMilliseconds();

    if (time == lastWheelTime)
        return;

    lastWheelTime = time;
    // A wheel move closes an open editor without committing its text.
    hideEditor (false);

    // The axis with the larger movement wins; a horizontal movement counts with its sign flipped.
    auto delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;

    if (wheel.isReversed)
        delta = -delta;

    const auto old = valueRange.clipValue (value);
    // Example: old at proportion 0.4 and a delta of 1 give 0.55, clamped to 0 to 1.
    const auto p = juce::jlimit (0.0f, 1.0f, proportionOf (old) + wheelProportionStep * delta);
    const auto d = (float) range.convertFrom0to1 ((double) p) - old;

    // At a range end the clamp leaves no difference, so nothing is published and no gesture
    // starts.
    if (std::abs (d) <= std::numeric_limits<float>::epsilon() * juce::jmax (1.0f, std::abs (old)))
        return;

    wheelGesture->registerWheelEvent();
    readOtherValues();

    // The step is at least the range's interval, so a small proportion change still moves a whole
    // interval; fine mode takes a tenth of it.
    const auto step = juce::jmax (std::abs (d), (float) range.interval) * (isFine (e.mods) ? fineFactor : 1.0f);
    value = old + (d > 0.0f ? step : -step);

    holdValue = true;
    publishFrequencyText (value);
    updateValueEE (value);
    holdValue = false;
}

//==============================================================================
bool HandleValueTextBox::commitTypedText()
{
    auto typed = getText();

    // The box goes back to what it showed; an accepted value comes back
    // through the read-out once the node has applied it.
    if (std::exchange (editorWasOpened, false))
        setText (textBeforeEditing, juce::dontSendNotification);

    double parsed = 0.0;

    // Text that does not parse, or parses to an infinite or NaN value, writes nothing.
    if (! CalvexaParamsManager::getTextToValueFunction (paramId) (typed, parsed) || ! std::isfinite (parsed))
        return false;

    // A parsed value outside the range is clipped to it, then published in a gesture of its own.
    const auto v = valueRange.clipValue ((float) parsed);
    paramsManager.beginParamGesture (nullptr, paramId);
    updateValueEE (v);
    paramsManager.endParamGesture (nullptr, paramId);
    return true;
}

juce::TextEditor* HandleValueTextBox::createEditorComponent()
{
    // Kept so that commitTypedText can put the shown text back.
    textBeforeEditing = getText();
    editorWasOpened = true;

    auto* ed = new juce::TextEditor (getName());
    ed->applyFontToAllText (getLookAndFeel().getLabelFont (*this));
    copyAllExplicitColoursTo (*ed);
    // Transparent background, outline and shadow let the editor look like the label it replaces.
    ed->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    ed->setColour (juce::TextEditor::textColourId, Cvx_GUI::chartLabelColour);
    ed->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffa9ccdb));
    ed->setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::black);
    ed->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    ed->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    ed->setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    ed->setJustification (juce::Justification::centred);
    return ed;
}

void HandleValueTextBox::enablementChanged()
{
    updateColour();
    repaint();
}

void HandleValueTextBox::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::Label::backgroundColourId));

    // While editing, the editor draws the text and the box paints only its background.
    if (isBeingEdited())
        return;

    const auto labelFont = getFont();
    const auto area = getBorderSize().subtractedFrom (getLocalBounds());
    g.setColour (textColour);
    g.setFont (labelFont);
    // As many lines as the font height fits into the area, at least one.
    g.drawFittedText (getText(), area, getJustificationType(),
                      juce::jmax (1, (int) ((float) area.getHeight() / labelFont.getHeight())),
                      getMinimumHorizontalScale());
}
