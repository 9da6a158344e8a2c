#pragma once

#include "qv_gui/laf/QvLookAndFeel.h"

namespace juce
{

/** The look of the pop-up menus opened from the main menu bar (the main menu,
    the preset menu and the paste menu): a dark vertical gradient with a thin
    outline, a graded highlight bar, fixed grey texts in Lato Regular and a
    chevron for sub-menus.

    Item metrics are the framework's; only the drawing changes. The menu bar
    owns one instance and sets it on each of those menus before showing it.

    Message thread only.
*/
class PopupMenu_LAF : public QvLookAndFeel
{
public:
    PopupMenu_LAF();
    ~PopupMenu_LAF() override;

    /** A vertical gradient from ff373737 at the top to ff282828 at the bottom,
        outlined 1 px in 99000000. */
    void drawPopupMenuBackground (Graphics&, int width, int height) override;

    /** Separators as a 1 px line in 4cb2b5be, 5 px in from both sides.
        Other items: a graded bar behind a highlighted active item, the text in
        ffb2b5be (80b2b5be when inactive) at most (row height - 2) / 1.3 high,
        the tick in a column at the left and a chevron for a sub-menu. The
        colour argument is not used. */
    void drawPopupMenuItem (Graphics&, const Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const String& text,
                            const String& shortcutKeyText, const Drawable* icon, const Colour* textColour) override;

    /** The name at height 15 in ffb2b5be, bottom-left in the upper 80 % of
        the row, 12 px in from the left. */
    void drawPopupMenuSectionHeader (Graphics&, const Rectangle<int>& area, const String& sectionName) override;

    /** The framework's 17-pixel menu font, in Lato Regular. */
    Font getPopupMenuFont() override;

    static constexpr uint32 backgroundTop = 0xff373737;
    static constexpr uint32 backgroundBottom = 0xff282828;
    static constexpr uint32 outline = 0x99000000;
    static constexpr uint32 highlightTop = 0xff414141;
    static constexpr uint32 highlightMiddle = 0xff282828;
    static constexpr uint32 highlightBottom = 0xff1e1e1e;
    static constexpr uint32 activeText = 0xffb2b5be;
    static constexpr uint32 inactiveText = 0x80b2b5be;
    static constexpr uint32 separator = 0x4cb2b5be;
    static constexpr uint32 sectionHeaderText = 0xffb2b5be;

private:
    /** The font with the typeface this look picks for it, so that it draws
        in Lato whichever look-and-feel is the default. */
    Font withOwnTypeface (const Font& font);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupMenu_LAF)
};

} // namespace juce
