#pragma once

#include "processor/PresetLibrary.h"

/** Which file chooser the preset dialogs open. */
enum class PresetFileChooser
{
    desktopWhereInstalled, ///< the desktop's chooser program where one is installed, else the framework's own
    framework              ///< always the framework's own window
};

/** The preset commands' dialogs as the plug-in shows them: the framework's
    warning alert, its replace question and an asynchronous file chooser
    (the desktop's own where installed), each on the message thread. The
    chooser is kept alive while it is open, by the dialogs themselves; a new
    request replaces an open one, and one still open when the dialogs go is
    closed where the framework allows it, before the framework's shutdown is
    over (see juce::qvDeleteOnMessageThread()). An alert still open when the
    instance goes stays up and answers into nothing (see
    PresetLibrary::stopAnswering()). */
PresetLibrary::Dialogs makeDesktopPresetDialogs (PresetFileChooser fileChooser = PresetFileChooser::desktopWhereInstalled);
