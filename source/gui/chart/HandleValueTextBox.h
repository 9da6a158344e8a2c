#pragma once

#include "parameters/ParamsManager.h"
#include "qv_gui/hints/Qv_ComponentWithHint.h"
#include "qv_gui/mouse/QvMouseWheelWaitableEvent.h"

#include <memory>

/**
    One value of a chart handle, shown in the handle's read-out, that the user
    changes without moving the node: by dragging vertically (250 pixels span
    the whole range, 2500 with Shift), by the wheel, or by typing after a
    double-click.

    A box does not write its parameter: it publishes the filter's values as
    "HANDLE XYQ DRAG" and the owning curve node snaps and applies them, as for
    a node drag (the HPF resonance box alone writes its parameter). It takes
    no mouse clicks of its own: the chart panel hit-tests the read-out and the
    handle forwards the events, in whatever component's coordinates they come.
    What the handle does around a box's drag (the audition) and what the
    read-out shows of a moving frequency, the box asks of its Owner.

    Every gesture a box opens it closes exactly once: a drag from mouseDown to
    mouseUp, a wheel series from its first event to the detector's end, a
    typed value around its one write; one still open when the box goes is
    closed by its destructor.

    Message thread only.
*/
class HandleValueTextBox : public juce::Qv_ComponentWithHint<juce::Label>
{
public:
    /** What a box tells the read-out it sits in. Message thread. */
    struct Owner
    {
        virtual ~Owner() = default;

        /** A press on the box begins a value drag: the handle's audition delay starts. */
        virtual void valueDragStarted() = 0;

        /** The box's value drag has ended: the handle's audition stops. */
        virtual void valueDragEnded() = 0;

        /** A box of a stepped frequency is moving it (drag or wheel): the read-out
            shows the moving frequency. */
        virtual void frequencyMoved (float frequency) = 0;
    };

    /** manager, the box's own parameter, the read-out it sits in, the handle's
        x, y and third parameter (-1 for none) and the filter. */
    HandleValueTextBox (CalvexaParamsManager& manager, int paramIndex, Owner& owningReadOut,
                        int xIndex, int yIndex, int curvIndex, ParamData::FilterHandleId filter);
    ~HandleValueTextBox() override;

    //==============================================================================
    /** The read-out's hit test: whether the pointer is over this box. Entering
        takes the other values of the filter from the store. */
    void mouseEntered (bool hovered);

    /** Italic (a frequency between legal steps), else bold while hovered and regular. */
    void setTextBoxFontItalic (bool italic);

    /** Puts a hidden, unbounded pointer back where the drag began and re-bases
        the drag on the current value; true when any pointer was dragging. */
    bool restoreMouseIfHidden();

    /** Publishes a value of this box together with the filter's other values. */
    void updateValueEE (float newValue);

    /** Shows a text set by the read-out and remembers its value (unless a wheel
        step of this box is being published). */
    void showValue (const juce::String& text, float shownValue);

    /** Greyed (the filter is bypassed): the label colour at alpha 0.4. */
    void setGreyed (bool shouldBeGreyed);

    /** Dimmed (another box of the read-out is hovered): alpha 0.35. */
    void setDimmed (bool shouldBeDimmed);

    /** Recomputes textColour from the greyed, dimmed, hovered and enabled state. */
    void updateColour();

    /** Applies the text typed into the editor: a number (with the parameter's
        unit and prefixes, or one of its named steps), limited to the box's
        range, is published inside one gesture. Anything else is refused: the
        box shows its previous text again and nothing is written. Installed as
        onTextChange; returns whether the text was accepted. */
    bool commitTypedText();

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;

    /** True while a drag or a wheel series of this box holds a gesture open. */
    bool hasOpenGesture() const noexcept { return dragGestureOpen || wheelGestureOpen; }

    //==============================================================================
    /** The parameter the box shows. */
    int getParamId() const noexcept { return paramId; }

    /** The box shows the filter's frequency (a press on it keeps a node drag's y value). */
    bool isFrequencyBox() const noexcept { return axis == 0; }

    /** The box shows the filter's third value (the read-out forwards the pointer's events to it). */
    bool isThirdValueBox() const noexcept { return axis == 2; }

    /** Narrows the values the box's drags, wheel steps and typed entries may reach (the chart's gain lock). */
    void setAllowedRange (juce::Range<float> allowed) noexcept { valueRange = allowed; }
    juce::Range<float> getAllowedRange() const noexcept { return valueRange; }

    /** A moving frequency between two legal steps is shown italic and fainter
        (its alpha times 0.75); on a step, upright and at full strength. */
    void showBetweenSteps (bool betweenSteps);

    /** The value the box last showed or stepped to; its wheel steps from it. */
    float getValue() const noexcept { return value; }

    /** The box's looks: hovered (bold), dimmed (another box is hovered), greyed
        (the filter is bypassed) and italic (a frequency between legal steps). */
    bool isHovered() const noexcept { return pointerOver; }
    bool isDimmed() const noexcept { return dimmed; }
    bool isGreyed() const noexcept { return greyed; }
    bool isItalic() const noexcept { return inItalics; }

    /** The alpha and colour the text is painted with (updateColour). */
    float getTextAlpha() const noexcept { return textAlpha; }
    juce::Colour getTextColour() const noexcept { return textColour; }

    static constexpr int wheelGestureWaitMs = 1400;

    /** Lets tests look at the drag state a box keeps; defined by the tests only. */
    struct TestAccess;

protected:
    juce::TextEditor* createEditorComponent() override;

    /** The value of this box's parameter in the store (0 for no parameter). */
    float currentParamValue() const;

    /** Writes a two-state parameter of the filter inside its own gesture, with no source. */
    void writeSwitch (int id, float switchValue);

private:
    /** The pointer of a forwarded event in the coordinates of the box's parent. */
    juce::Point<float> pointerOf (const juce::MouseEvent& e) const;
    float proportionOf (float v) const;
    bool isFine (const juce::ModifierKeys& mods) const noexcept { return (mods.getRawFlags() & fineModifiers) != 0; }
    void readOtherValues();
    void rebaseDragAt (juce::Point<float> position);
    void publishFrequencyText (float shownValue);

    CalvexaParamsManager& paramsManager;
    const int paramId;
    const int xParamId, yParamId, curvParamId;
    const int axis; ///< 0 frequency (x), 1 y value, 2 third value
    const ParamData::FilterHandleId filterId;
    float otherX = 0.0f, otherY = 0.0f, otherCurv = 0.0f;
    const juce::NormalisableRange<double> range;
    juce::Range<float> valueRange; ///< may be narrowed by the chart's gain lock
    const int fineModifiers = juce::ModifierKeys::shiftModifier;
    bool greyed = false;
    float startProportion = 0.0f;
    float valueAtMouseDown = 0.0f;
    juce::Point<float> mouseDownPosition;
    juce::Point<float> lastDragPosition;
    bool pointerOver = false;
    bool hintShown = false;
    float dragValue = 0.0f;
    float value = 0.0f;
    bool holdValue = false;
    juce::int64 lastWheelTime = 0;
    float textAlpha = 1.0f;
    float alphaMultiplier = 1.0f;
    bool dimmed = false;
    bool skipNextDrag = false;
    std::unique_ptr<juce::QvMouseWheelWaitableEvent> wheelGesture;
    const bool isSteppedFrequency;
    bool inItalics = false;
    const juce::Colour filterColour;
    juce::Colour textColour;
    Owner& owner;
    bool dragGestureOpen = false, wheelGestureOpen = false;
    juce::String textBeforeEditing;
    bool editorWasOpened = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HandleValueTextBox)
};
