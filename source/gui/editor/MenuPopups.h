#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Shows a pop-up menu that already carries `look`; the callback, when not
    empty, gets the chosen item's id or 0. The main menu bar holds the one that
    all its pop-ups go through, so that tests can record them instead. */
using ShowMenuPopup = std::function<void (juce::PopupMenu& menu, juce::LookAndFeel& look,
                                          const juce::PopupMenu::Options& options, std::function<void (int)> onResult)>;

/** The framework's asynchronous display. */
void showMenuPopupWithFramework (juce::PopupMenu& menu, juce::LookAndFeel& look, const juce::PopupMenu::Options& options,
                                 std::function<void (int)> onResult);

/** Takes its look away from a menu made earlier, dismisses every open pop-up
    and empties and deletes the menu; nothing when there is none. */
void retireMenuPopup (std::unique_ptr<juce::PopupMenu>& menu);
