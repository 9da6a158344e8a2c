/*
 * Draws one line of text, centred in the button in the content colour. It swaps to the alternative
 * text while Alt is held over an enabled button that has one. The font height comes from
 * setContentHeight, and a press draws the text slightly smaller.
 */
#include "qv_gui/menubar/MenuBarTextButton.h"

#include <FontBinaryData.h>

namespace juce
{

MenuBarTextButton::MenuBarTextButton()
    : font (Typeface::createSystemTypefaceFor (FontBinaryData::LatoBold_ttf, (size_t) FontBinaryData::LatoBold_ttfSize))
{
}

MenuBarTextButton::~MenuBarTextButton() = default;

void MenuBarTextButton::setText (const String& newText)
{
    text = newText;
    repaint();
}

void MenuBarTextButton::setFont (const Font& newFont)
{
    font = newFont;
    repaint();
}

void MenuBarTextButton::setAlternativeText (const String& newText)
{
    alternativeText = newText;
    repaint();
}

void MenuBarTextButton::updateAlternative (const ModifierKeys& mods)
{
    // This is rechecked on entering and on each modifier change; mouseExit clears the flag
    // whatever keys are down.
    showAlternative = mods.isAltDown() && alternativeText.isNotEmpty() && isEnabled();
    repaint();
}

void MenuBarTextButton::mouseEnter (const MouseEvent& e)
{
    // The base handling, its hook included, runs before the alternative is chosen.
    MenuBarButton::mouseEnter (e);
    updateAlternative (e.mods);
}

void MenuBarTextButton::modifierKeysChanged (const ModifierKeys& mods)
{
    updateAlternative (mods);
}

void MenuBarTextButton::mouseExit (const MouseEvent& e)
{
    MenuBarButton::mouseExit (e);
    showAlternative = false;
    repaint();
}

void MenuBarTextButton::resized()
{
    repaint();
}

void MenuBarTextButton::paintButton (Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    auto drawnFont = font;

    if (shouldDrawButtonAsDown)
        drawnFont.setHeight (font.getHeight() * (1.0f - pressShrink));

    g.setColour (getContentColour());
    g.setFont (drawnFont);
    g.drawFittedText (showAlternative ? alternativeText : text, getLocalBounds(), Justification::centred, 1);
}

void MenuBarTextButton::setContentHeight (float height)
{
    font.setHeight (height);
    repaint();
}

int MenuBarTextButton::getContentWidthForHeight (float height)
{
    auto measured = font;
    measured.setHeight (height);
    // Only the main text is measured, rounded up so 40.2 becomes 41; a wider alternative text is
    // squeezed onto the single line by drawFittedText.
    return (int) std::ceil (measured.getStringWidthFloat (text));
}

} // namespace juce
