#pragma once

#include "qv_gui/hints/Qv_ComponentWithHint.h"

namespace juce
{

/** Base of the product's sliders: while Cmd is held (any of resetModifiers), every
    value the slider would take is replaced by its reset value (the double-click
    return value the derived slider sets); a double-click itself does nothing.

    Message thread only.
*/
class QvSlider : public Qv_ComponentWithHint<Slider>
{
public:
    using Qv_ComponentWithHint<Slider>::Qv_ComponentWithHint;

    void mouseDown (const MouseEvent&) override;
    void mouseDrag (const MouseEvent&) override;
    void mouseUp (const MouseEvent&) override;

    /** Does nothing: the framework's double-click reset is switched off. */
    void mouseDoubleClick (const MouseEvent&) override;

    void modifierKeysChanged (const ModifierKeys&) override;

    /** The reset value while the reset modifiers are held, else the value unchanged. */
    double snapValue (double attemptedValue, DragMode dragMode) override;

    /** Whether the reset modifiers are held during the current gesture. */
    bool isResetHeld() const noexcept { return resetHeld; }

    /** The modifier flags that select the reset value. */
    int resetModifiers = ModifierKeys::commandModifier;

protected:
    /** For derived sliders' own handlers (enter, wheel): sets the reset flag
        when the event's modifiers hold a reset modifier. */
    void noteResetModifiers (const ModifierKeys& mods) noexcept
    {
        if (! resetHeld)
            resetHeld = holdsResetModifiers (mods);
    }

    /** For derived sliders' own handlers (exit): clears the reset flag. */
    void clearResetHeld() noexcept { resetHeld = false; }

private:
    bool holdsResetModifiers (const ModifierKeys& mods) const noexcept { return (mods.getRawFlags() & resetModifiers) != 0; }

    bool resetHeld = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvSlider)
};

} // namespace juce
