#pragma once

#include "processor/PresetLibrary.h"

/** The preset commands' dialogs as the plug-in shows them: the framework's
    warning alert, its replace question and an asynchronous native file
    chooser, each on the message thread. The chooser is kept alive while it is
    open, by the dialogs themselves; a new request replaces an open one, and
    one still open when the dialogs go is closed on the message thread. An
    alert still open when the instance goes stays up and answers into
    nothing (see PresetLibrary::stopAnswering()). */
PresetLibrary::Dialogs makeDesktopPresetDialogs();
