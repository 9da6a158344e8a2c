#include "plugin/DesktopPresetDialogs.h"

#include "qv_core/threads/QvMessageThreadDeletion.h"

#include <memory>

namespace
{
/**
    The file chooser the dialogs keep alive while it is open; a new request
    replaces an open one. The dialogs belong to an instance, which a host may
    drop on its own thread: a chooser still open then is closed where the
    framework allows it (its window and its timer belong to the message
    thread): at once under the message manager's lock, else on the message
    thread, or by the framework's shutdown, before the framework's own
    objects, where that comes first.
*/
class OpenFileChooser
{
public:
    explicit OpenFileChooser (bool useDesktopChooser)
        : preferDesktopChooser (useDesktopChooser)
    {
    }

    ~OpenFileChooser() { juce::qvDeleteOnMessageThread (std::move (chooser)); }

    /** Message thread. */
    void launch (const PresetLibrary::FileRequest& request, std::function<void (const juce::File&)> onChosen)
    {
        chooser = std::make_unique<juce::FileChooser> (request.title, request.startingFolder, request.pattern, preferDesktopChooser);

        const auto flags = juce::FileBrowserComponent::canSelectFiles
                           | (request.forSaving ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                                                : juce::FileBrowserComponent::openMode);

        chooser->launchAsync (flags, [onChosen = std::move (onChosen)] (const juce::FileChooser& finished) {
            const auto result = finished.getResult();

            if (result != juce::File())
                onChosen (result);
        });
    }

private:
    const bool preferDesktopChooser;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE (OpenFileChooser)
};
} // namespace

PresetLibrary::Dialogs makeDesktopPresetDialogs (PresetFileChooser fileChooser)
{
    PresetLibrary::Dialogs dialogs;

    dialogs.showWarning = [] (const juce::String& title, const juce::String& message) {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, "OK");
    };

    dialogs.askToReplace = [] (const juce::String& title, const juce::String& message, std::function<void (bool)> onAnswer) {
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::WarningIcon)
                                          .withTitle (title)
                                          .withMessage (message)
                                          .withButton ("Replace")
                                          .withButton ("Cancel"),
                                      [onAnswer = std::move (onAnswer)] (int result) { onAnswer (result == 1); });
    };

    auto openChooser = std::make_shared<OpenFileChooser> (fileChooser == PresetFileChooser::desktopWhereInstalled);

    dialogs.chooseFile = [openChooser] (const PresetLibrary::FileRequest& request, std::function<void (const juce::File&)> onChosen) {
        openChooser->launch (request, std::move (onChosen));
    };

    return dialogs;
}
