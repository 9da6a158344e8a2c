#pragma once

#include "qv_gui/menubar/MenuBarButton.h"

namespace juce
{

/** A menu-bar button that shows a text in Lato Bold, or an alternative text while
    Option (Alt) is held over it. Pressed, the text shrinks by pressShrink.
    Message thread only. */
class MenuBarTextButton : public MenuBarButton
{
public:
    /** Makes its font from the embedded Lato Bold file. */
    MenuBarTextButton();
    ~MenuBarTextButton() override;

    void setText (const String& newText);
    const String& getText() const noexcept { return text; }

    /** The text shown while Option is held; empty (never shown) by default. */
    void setAlternativeText (const String& newText);

    /** Replaces the font (face and height); setContentHeight changes only its height. */
    void setFont (const Font& newFont);

    bool isShowingAlternative() const noexcept { return showAlternative; }
    const Font& getFont() const noexcept { return font; }

    void mouseEnter (const MouseEvent&) override;
    void mouseExit (const MouseEvent&) override;
    void modifierKeysChanged (const ModifierKeys&) override;
    void resized() override;
    void paintButton (Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Sets the font height. */
    void setContentHeight (float height) override;

    /** The text's width at the given font height, rounded up. */
    int getContentWidthForHeight (float height) override;

private:
    void updateAlternative (const ModifierKeys&);

    Font font;
    String text;
    String alternativeText;
    bool showAlternative = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBarTextButton)
};

} // namespace juce
