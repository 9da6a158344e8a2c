#include "plugin/DesktopPresetDialogs.h"

#include <memory>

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

    auto openChooser = std::make_shared<std::unique_ptr<juce::FileChooser>>();

    dialogs.chooseFile = [openChooser] (const PresetLibrary::FileRequest& request, std::function<void (const juce::File&)> onChosen) {
        auto& chooser = *openChooser;
        chooser = std::make_unique<juce::FileChooser> (request.title, request.startingFolder, request.pattern, true);

        const auto flags = juce::FileBrowserComponent::canSelectFiles
                           | (request.forSaving ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                                                : juce::FileBrowserComponent::openMode);

        chooser->launchAsync (flags, [onChosen = std::move (onChosen)] (const juce::FileChooser& finished) {
            const auto result = finished.getResult();

            if (result != juce::File())
                onChosen (result);
        });
    };

    return dialogs;
}
