#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the product's small pop-up menus and of the text buttons that
    open them: a dark vertical gradient, grey Lato Regular 17.5 text, a dot as
    tick mark, thin separators and no border.

    Before showing a menu, its owner gives the menu's number of items
    (separators not counted) to setMenuItemCount, so that menus of one to four
    items show a slice of a five-item menu's gradient.

    Item identifiers with a special look: separatorLineItemId draws a separator
    centred in its row, emptyRowItemId draws nothing, blackLineItemId draws a
    thin black line across the row.

    Message thread only.
*/
class QVPopupMenu_LAF : public juce::LookAndFeel_V4
{
public:
    QVPopupMenu_LAF();
    ~QVPopupMenu_LAF() override;

    static constexpr int separatorLineItemId = -4;
    static constexpr int emptyRowItemId = -3;
    static constexpr int blackLineItemId = -2;

    /** A 6.25-pixel dot centred at (height / 2, height / 2). */
    juce::Path getTickShape (float height) override;

    /** A rounded rectangle in the colour of the button's state; the colour
        argument is not used. */
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Lato Regular 17.5, whatever the height. */
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                             const juce::PopupMenu::Options& options) override;

    /** The text colour argument is not used: items take the theme's greys. */
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    void drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area, bool isHighlighted,
                                       const juce::PopupMenu::Item& item,
                                       const juce::PopupMenu::Options& options) override;

    /** The name in the current font at 18.75, grey, left and bottom aligned. */
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;

    /** Lato Regular 17.5. */
    juce::Font getPopupMenuFont() override;

    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    /** Leaves the window as the framework made it. */
    void preparePopupMenuWindow (juce::Component& window) override;

    /** No border. */
    int getPopupMenuBorderSize() override;

    /** Number of items (separators not counted) of the menu about to be
        shown; 0 once it is gone. */
    void setMenuItemCount (int count) noexcept { menuItemCount = count; }
    int getMenuItemCount() const noexcept { return menuItemCount; }

private:
    void drawSeparator (juce::Graphics& g, juce::Rectangle<int> area, int offsetFromTop);

    juce::Font font;
    int menuItemCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVPopupMenu_LAF)
};
