/*
 * A Button that forwards hover, press and release to optional callbacks and picks its content
 * colour from its enabled and toggle states.
 */
#include "qv_gui/menubar/MenuBarButton.h"

namespace juce
{

MenuBarButton::MenuBarButton()
    : Button ("MenuBarButton")
{
}

MenuBarButton::~MenuBarButton() = default;

void MenuBarButton::mouseEnter (const MouseEvent& e)
{
    Button::mouseEnter (e);

    if (onMouseEnterFunc)
        onMouseEnterFunc();
}

void MenuBarButton::mouseExit (const MouseEvent& e)
{
    Button::mouseExit (e);

    if (onMouseExitFunc)
        onMouseExitFunc();
}

void MenuBarButton::mouseDown (const MouseEvent& e)
{
    // True only while this press is being handled, so the callback and the base handling can tell
    // a right click; it is reset to false right after.
    rightButtonClick = e.mods.isRightButtonDown();

    if (onMouseDownFunc)
        onMouseDownFunc();

    Button::mouseDown (e);
    rightButtonClick = false;
}

void MenuBarButton::mouseUp (const MouseEvent& e)
{
    rightButtonClick = e.mods.isRightButtonDown();
    Button::mouseUp (e);

    // Runs after the base release, which may already have fired the click.
    if (onMouseUpFunc)
        onMouseUpFunc();

    rightButtonClick = false;
}

void MenuBarButton::setColours (const MainMenuColours& colours)
{
    normalColour = colours.normalColour;
    highlightColour = colours.overColour;
    dimmedColour = colours.dimmedColour;
}

Colour MenuBarButton::getContentColour() const
{
    if (! isEnabled())
        return dimmedColour;

    return getToggleState() ? highlightColour : normalColour;
}

} // namespace juce
