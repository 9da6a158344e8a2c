/*
 * Tracks whether the reset modifiers are held through a gesture; Slider asks snapValue for each
 * value it is about to take, and while the flag is set that call returns the double-click return
 * value instead.
 */
#include "qv_gui/widgets/QvSlider.h"

namespace juce
{

void QvSlider::mouseDown (const MouseEvent& e)
{
    // Only ever sets the flag here, so a modifier seen at any point keeps the reset until mouseUp
    // or a modifier change clears it.
    if (! resetHeld)
        resetHeld = holdsResetModifiers (e.mods);

    Slider::mouseDown (e);
}

void QvSlider::mouseDrag (const MouseEvent& e)
{
    if (! resetHeld)
        resetHeld = holdsResetModifiers (e.mods);

    if (isEnabled())
        Slider::mouseDrag (e);
}

void QvSlider::mouseUp (const MouseEvent& e)
{
    resetHeld = false;
    Slider::mouseUp (e);
}

void QvSlider::mouseDoubleClick (const MouseEvent&) {}

void QvSlider::modifierKeysChanged (const ModifierKeys& mods)
{
    // Follows the keys both ways, so releasing Cmd mid-drag stops the reset.
    resetHeld = holdsResetModifiers (mods);

    if (isEnabled())
        Slider::modifierKeysChanged (mods);
}

double QvSlider::snapValue (double attemptedValue, DragMode)
{
    return resetHeld ? getDoubleClickReturnValue() : attemptedValue;
}

} // namespace juce
