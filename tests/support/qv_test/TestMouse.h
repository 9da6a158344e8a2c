/*
 * Builds synthetic mouse events and common modifier sets, so tests can call a component's mouse
 * handlers directly without real input.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace toolkit2_test
{

/** A synthetic mouse event on `c` at `pos`, pressed at `downPos`. */
inline juce::MouseEvent mouseEvent (juce::Component& c,
                                    juce::Point<float> pos,
                                    juce::ModifierKeys mods = {},
                                    juce::Point<float> downPos = {},
                                    int clicks = 1)
{
    // One timestamp serves as both event and press time; the drag flag is set whenever pos differs
    // from downPos, so with the default (0, 0) press any other position counts as a drag.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, downPos, now, clicks, pos != downPos);
}

// Modifier sets for a plain left press and a left press with the command key held.
inline const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);
inline const juce::ModifierKeys cmdLeftButton (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);

} // namespace toolkit2_test
