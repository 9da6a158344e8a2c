/*
 * Paints pop-up menus and a menu button with QVPopupMenu_LAF without opening a menu window.
 * addMenu asks the look-and-feel for each row's height and paints the menu background. It then
 * draws each row in its own origin and clip, the way a menu window lays rows out. MenuRow holds
 * either an item with a highlight flag or a section header that replaces the item.
 */
#include "Gallery.h"

#include "gui/theme/QVPopupMenu_LAF.h"

namespace
{
struct MenuRow
{
    // Not explicit, so an Item converts to a MenuRow that is not highlighted.
    MenuRow (juce::PopupMenu::Item itemToShow, bool isHighlighted = false)
        : item (std::move (itemToShow))
        , highlighted (isHighlighted)
    {
    }

    // A header row carries an empty default item; a non-empty sectionHeader is what marks it as a
    // header.
    static MenuRow header (const juce::String& name)
    {
        MenuRow row ({});
        row.sectionHeader = name;
        return row;
    }

    juce::PopupMenu::Item item;
    bool highlighted = false;
    juce::String sectionHeader; // a section header row instead of an item when not empty
};

// Items share id 1 unless another id is given.
juce::PopupMenu::Item item (const juce::String& text, int id = 1)
{
    juce::PopupMenu::Item i (text);
    i.itemID = id;
    return i;
}

juce::PopupMenu::Item separator()
{
    juce::PopupMenu::Item i;
    i.isSeparator = true;
    return i;
}

// Header rows are a fixed 26 px; every other row takes the ideal height from the look-and-feel,
// and the width it returns is ignored.
int rowHeight (QVPopupMenu_LAF& laf, const MenuRow& row, int width)
{
    if (row.sectionHeader.isNotEmpty())
        return 26;

    int idealWidth = width, idealHeight = 0;
    laf.getIdealPopupMenuItemSize (row.item.text, row.item.isSeparator, 0, idealWidth, idealHeight);
    return idealHeight;
}

/** Draws the rows the way a pop-up menu window does: the background, then each
    row in its own coordinates. */
void addMenu (gallery::Sheet& sheet, const juce::String& caption, const std::vector<MenuRow>& rows, int width = 220)
{
    QVPopupMenu_LAF laf;
    // Counts every row whose item is not a separator, headers included; for example, "item kinds"
    // has 8 rows and one separator, which gives 7.
    laf.setMenuItemCount ((int) std::count_if (rows.begin(), rows.end(), [] (const MenuRow& r) { return ! r.item.isSeparator; }));

    // The total height is the sum of the row heights, so the cell fits the menu exactly.
    int height = 0;

    for (const auto& row : rows)
        height += rowHeight (laf, row, width);

    // Captures laf, rows, width and height by reference.
    sheet.add (caption, width, height, [&] (juce::Graphics& g) {
        laf.drawPopupMenuBackgroundWithOptions (g, width, height, {});
        int y = 0;

        for (const auto& row : rows)
        {
            const auto h = rowHeight (laf, row, width);
            // Saving the state undoes each row's origin and clip before the next row is drawn.
            juce::Graphics::ScopedSaveState state (g);
            // Each row is drawn at its own origin and clipped to its height, so a row cannot paint
            // over its neighbours.
            g.setOrigin (0, y);
            g.reduceClipRegion (0, 0, width, h);

            if (row.sectionHeader.isNotEmpty())
                laf.drawPopupMenuSectionHeader (g, { 0, 0, width, h }, row.sectionHeader);
            else
                laf.drawPopupMenuItemWithOptions (g, { 0, 0, width, h }, row.highlighted, row.item, {});

            y += h;
        }
    });
}
} // namespace

QV_GALLERY_EXHIBIT (popup_menu)
{
    juce::PopupMenu subMenu;
    subMenu.addItem (1, "inner");

    auto withSubMenu = item ("Recent presets");
    withSubMenu.subMenu = std::make_unique<juce::PopupMenu> (subMenu);

    auto withShortcut = item ("Undo");
    withShortcut.shortcutKeyDescription = "Ctrl+Z";

    // At 120 px wide and two rows, this is the shortest menu shown.
    addMenu (sheet, "two items (short gradient)", { MenuRow (item ("6 dB")), MenuRow (item ("15 dB").setTicked (true)) }, 120);

    addMenu (sheet, "item kinds",
             {
                 MenuRow::header ("Presets"),
                 MenuRow (item ("Load preset...")),
                 MenuRow (item ("Save preset"), true),
                 MenuRow (std::move (withSubMenu)),
                 MenuRow (separator()),
                 MenuRow (item ("Ticked").setTicked (true)),
                 MenuRow (item ("Disabled").setEnabled (false)),
                 MenuRow (std::move (withShortcut)),
             });

    // Each special item id from QVPopupMenu_LAF sits between ordinary rows, so its effect on
    // spacing is visible.
    addMenu (sheet, "special rows: -4, -3, -2",
             {
                 MenuRow (item ("Above")),
                 MenuRow (item ("", QVPopupMenu_LAF::separatorLineItemId).setEnabled (false)),
                 MenuRow (item ("Between")),
                 MenuRow (item ("(empty row)", QVPopupMenu_LAF::emptyRowItemId), true),
                 MenuRow (item ("Between")),
                 MenuRow (item ("", QVPopupMenu_LAF::blackLineItemId)),
                 MenuRow (item ("Below")),
             });
}

QV_GALLERY_EXHIBIT (popup_menu_buttons)
{
    QVPopupMenu_LAF laf;
    juce::TextButton button ("Settings");
    button.setLookAndFeel (&laf);
    button.setSize (110, 30);
    button.setVisible (true);

    const struct
    {
        const char* caption;
        bool toggledOn;
        juce::Button::ButtonState state;
    } states[] = {
        { "off", false, juce::Button::buttonNormal },
        { "off, hovered", false, juce::Button::buttonOver },
        { "off, down", false, juce::Button::buttonDown },
        { "on", true, juce::Button::buttonNormal },
        { "on, hovered", true, juce::Button::buttonOver },
        { "on, down", true, juce::Button::buttonDown },
    };

    for (const auto& s : states)
    {
        // The toggle state is changed without notification, so no listeners run.
        button.setToggleState (s.toggledOn, juce::dontSendNotification);
        button.setState (s.state);

        // The pop-up buttons sit on the header's dark grey.
        sheet.add (
            s.caption, 110, 30, [&] (juce::Graphics& g) { button.paintEntireComponent (g, false); },
            juce::Colour (0xff292a30));
    }

    // Detaches the look-and-feel before the exhibit ends.
    button.setLookAndFeel (nullptr);
}
