/*
 * Shows the main menu bar and its buttons under the menu look-and-feel. Whole-bar tiles are
 * snapshots, one per row, taken as the USB button and the bar size change. Single-button tiles
 * call paintButton directly on a dark backdrop. The pressed flag is passed to paintButton without
 * changing the button's own state.
 */
#include "Gallery.h"

#include "qv_gui/laf/QvLookAndFeel.h"
#include "qv_gui/menubar/QvMainMenu.h"

#include "../support/qv_test/GuiTestAccess.h"

namespace
{
void addBar (gallery::Sheet& sheet, const juce::String& caption, juce::QvMainMenu& bar)
{
    // Calling newRow before each add puts every bar on a row of its own; on an empty sheet it adds
    // nothing.
    sheet.newRow();
    sheet.add (caption, bar);
}

void addButton (gallery::Sheet& sheet, const juce::String& caption, juce::MenuBarButton& b, bool down = false)
{
    // The tile takes the button's current size, so the button must be laid out first. [&] captures
    // b and down, which are used only while add runs.
    sheet.add (caption, b.getWidth(), b.getHeight(), [&] (juce::Graphics& g) {
        g.fillAll (juce::Colour (0xff252629));
        b.paintButton (g, false, down);
    });
}
} // namespace

QV_GALLERY_EXHIBIT (main_menu_bar)
{
    juce::QvLookAndFeel look;
    juce::QvMainMenu bar;
    bar.setLookAndFeel (&look);
    bar.setBounds (0, 0, 1000, 36);
    bar.setSnapNo (6);
    auto& usb = bar.getUsbButton();

    addBar (sheet, "USB at rest: no unit", bar);

    usb.setUnitsPresent (true);
    addBar (sheet, "USB blinking (units, none connected): rest phase", bar);
    // fireTimer, reached through test access, steps the blink one phase without waiting for the
    // timer.
    juce::MenuBarUsbButton::TestAccess::fireTimer (usb);
    addBar (sheet, "USB blinking: blink phase", bar);

    usb.setConnected (true);
    addBar (sheet, "USB lit: connected", bar);

    bar.setSize (700, 28);
    addBar (sheet, "a narrower, lower bar", bar);

    // Detaches the look before the look and the bar go out of scope.
    bar.setLookAndFeel (nullptr);
}

QV_GALLERY_EXHIBIT (menu_bar_buttons)
{
    juce::QvLookAndFeel look;
    juce::QvMainMenu bar;
    bar.setLookAndFeel (&look);
    bar.setBounds (0, 0, 1000, 36);

    auto& undo = bar.getButton (juce::QvMainMenu::undoButton);
    auto& copy = bar.getButton (juce::QvMainMenu::copyButton);

    for (auto index : { juce::QvMainMenu::menuButton, juce::QvMainMenu::undoButton, juce::QvMainMenu::redoButton, juce::QvMainMenu::usbButton })
        addButton (sheet, "icon " + juce::String ((int) index), bar.getButton (index));

    addButton (sheet, "minus", bar.getSnapshotDown());
    addButton (sheet, "plus", bar.getSnapshotUp());

    sheet.newRow();
    addButton (sheet, "undo", undo);
    addButton (sheet, "undo pressed (92 %)", undo, true);
    undo.setToggleState (true, juce::dontSendNotification);
    addButton (sheet, "undo toggled on", undo);
    undo.setToggleState (false, juce::dontSendNotification);
    // The toggle is cleared first so the disabled tile shows only the disabled state; undo stays
    // disabled afterwards.
    undo.setEnabled (false);
    addButton (sheet, "undo disabled", undo);

    sheet.newRow();
    addButton (sheet, "Copy", copy);
    addButton (sheet, "Copy pressed", copy, true);
    copy.setEnabled (false);
    addButton (sheet, "Copy disabled", copy);
    copy.setEnabled (true);

    juce::MenuBarTextButton alternative;
    alternative.setColours (look.menuColours);
    alternative.setText ("Copy");
    alternative.setAlternativeText ("Copy all");
    alternative.setBounds (0, 0, 100, 36);
    alternative.setContentHeight (21.6f);
    // Reporting alt as held makes the button show its alternative text.
    alternative.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::altModifier));
    addButton (sheet, "Option held: alternative text", alternative);

    bar.setLookAndFeel (nullptr);
}
