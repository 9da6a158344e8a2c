#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Cvx_GUI
{
/** The alpha of a header toggle's text or icon colour.

    A button in a radio group (radio group id not 0) that is selected stays
    fully lit whatever the mouse does; an unselected one is lit while
    pressed, half lit (140) while hovered and dim (76) at rest. A plain
    toggle is fully lit when on or pressed, but dims to 140 while an on
    toggle is pressed, so the press shows; hovered it is 140, at rest 76.
    `fullAlpha` is the alpha of the theme colour itself.
*/
juce::uint8 headerButtonAlpha (bool inRadioGroup, bool isOn, bool isDown, bool isHighlighted,
                               juce::uint8 fullAlpha = 0xff) noexcept;

/** Sets g's colour for a header toggle: the red, green and blue of
    headerTextColour, with the alpha of headerButtonAlpha for the button's
    radio group, toggle state and the paint call's flags. Message thread. */
void setHeaderButtonColour (const juce::Button* button, juce::Graphics& g,
                            bool isHighlighted, bool isDown);
} // namespace Cvx_GUI
