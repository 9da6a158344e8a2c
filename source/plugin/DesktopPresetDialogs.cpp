#include "plugin/DesktopPresetDialogs.h"

#include <memory>

namespace
{
/**
    The file chooser the dialogs keep alive while it is open; a new request
    replaces an open one. The dialogs belong to an instance, which a host may
    drop on its own thread: a chooser still open then is closed on the
    message thread, where its window, its timer and the call that may be
    answering from it live.
*/
class OpenFileChooser
{
public:
    OpenFileChooser() = default;

    ~OpenFileChooser()
    {
        if (chooser == nullptr || juce::MessageManager::existsAndIsCurrentThread())
            return;

        // Deleted by the message that carries it (here, when nothing could be
        // posted: then no message thread runs).
        std::shared_ptr<juce::FileChooser> closing (std::move (chooser));
        juce::MessageManager::callAsync ([closing] {});
    }

    /** Message thread. */
    void launch (const PresetLibrary::FileRequest& request, std::function<void (const juce::File&)> onChosen)
    {
        chooser = std::make_unique<juce::FileChooser> (request.title, request.startingFolder, request.pattern, true);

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
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE (OpenFileChooser)
};
} // namespace

PresetLibrary::Dialogs makeDesktopPresetDialogs()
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

    auto openChooser = std::make_shared<OpenFileChooser>();

    dialogs.chooseFile = [openChooser] (const PresetLibrary::FileRequest& request, std::function<void (const juce::File&)> onChosen) {
        openChooser->launch (request, std::move (onChosen));
    };

    return dialogs;
}
