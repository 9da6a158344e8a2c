/*
 * Provides the framework's asynchronous display of a pop-up and the teardown of a menu held by
 * unique_ptr; the look argument goes unused because the menu already carries its look.
 */
#include "gui/editor/MenuPopups.h"

void showMenuPopupWithFramework (juce::PopupMenu& menu, juce::LookAndFeel&, const juce::PopupMenu::Options& options,
                                 std::function<void (int)> onResult)
{
    if (onResult == nullptr)
        menu.showMenuAsync (options);
    else
        menu.showMenuAsync (options, std::move (onResult));
}

void retireMenuPopup (std::unique_ptr<juce::PopupMenu>& menu)
{
    if (menu == nullptr)
        return;

    menu->setLookAndFeel (nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    menu->clear();
    menu.reset();
}
