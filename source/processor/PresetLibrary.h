#pragma once

#include "parameters/ParamsManager.h"
#include "processor/HostStateCalls.h"
#include "processor/PresetFiles.h"
#include "qv_core/commands/CommandManager.h"
#include "qv_core/threads/QvLifeline.h"
#include <functional>
#include <memory>

/**
    The preset files of one plug-in instance and the commands on them: the
    scan of the preset folders, loading a file, "Save preset...", "Load
    preset...", "Override current preset", the default preset file, and the
    reset of the current snapshot. Everything here runs on the message thread,
    but stopAnswering(), which may come from any thread.

    It writes and reads the instance's state through the instance's host state
    calls, pauses the hardware link around every load, queues the writing of
    the default preset on the instance's command queue, and asks the user
    through the dialogs it is given.
*/
class PresetLibrary
{
public:
    /** The hardware link as a preset load sees it; message thread. */
    class HardwareLink
    {
    public:
        virtual ~HardwareLink() = default;

        /** Before values change: frames from the unit are ignored and pending
            sends are flushed. */
        virtual void beginLoadingPreset() = 0;

        /** After values changed: the plug-in's values overwrite the unit's. */
        virtual void endLoadingPreset() = 0;
    };

    /** What a file chooser is asked for. */
    struct FileRequest
    {
        juce::String title;
        juce::File startingFolder;
        juce::String pattern;
        bool forSaving = false;
    };

    /**
        The user dialogs of the preset commands, message thread. The library
        shows no window of its own: the plug-in gives it dialogs on the
        desktop (source/plugin), tests give it recorders. Until then each
        shows nothing and answers as a user who closed it would: no file, no
        replacing.

        The dialogs belong to the instance, not to an editor, so they stay
        up when the editor closes, and may still be up when the instance
        goes: an answer that comes then finds nothing to do (see
        stopAnswering()).
    */
    struct Dialogs
    {
        /** An asynchronous warning with one "OK" button. */
        std::function<void (const juce::String& title, const juce::String& message)> showWarning = [] (const juce::String&, const juce::String&) {};
        /** Asks whether an existing file may be replaced; calls back with
            true to replace it, false to leave it. */
        std::function<void (const juce::String& title, const juce::String& message, std::function<void (bool replace)> onAnswer)> askToReplace =
            [] (const juce::String&, const juce::String&, std::function<void (bool)>) {};
        /** Asks for a file; calls back with it, or not at all when cancelled. */
        std::function<void (const FileRequest&, std::function<void (const juce::File&)> onChosen)> chooseFile =
            [] (const FileRequest&, std::function<void (const juce::File&)>) {};
    };

    /** All references must outlive the library. `locations` says where the
        preset folders lie; tests point them at temporary folders. */
    PresetLibrary (CalvexaParamsManager& manager, HostStateCalls& hostState, juce::CommandManager& commandQueue,
                   HardwareLink& link, PresetFiles::Locations locations);

    /** Stops answering (see stopAnswering()), whoever owns the library. */
    ~PresetLibrary();

    /** Any thread but the audio thread, first thing when the instance goes:
        no answer of a dialog the library opened runs from now on, and one
        being carried out on another thread has ended. For good. The
        instance calls it before the parts an answer uses stop; the library
        calls it again as it goes. */
    void stopAnswering() { answers->stop(); }

    /** Replaces the dialogs the commands ask through. */
    void setDialogs (Dialogs newDialogs) { dialogs = std::move (newDialogs); }
    const Dialogs& getDialogs() const noexcept { return dialogs; }

    const PresetFiles::Locations& getLocations() const noexcept { return locations; }

    /** Carries out the reset of the current snapshot or one of the five preset
        commands; false, doing nothing, for any other command. */
    bool perform (const juce::Identifier& command);

    /** Empties the list and refills it from the four preset folders. The two
        flags are not used by the scan. */
    void rescanPresetFiles (juce::Array<juce::File>& list, bool, bool);

    /** Appends one folder's presets, recursively. The two flags are not used. */
    void addPresetFilesFromDirectory (const juce::File& folder, juce::Array<juce::File>& list, bool, bool);

    /** Schedules the writing of the factory default preset into the default
        file: it is written when the queued command is carried out. */
    void createDefaultPresetsFile();

    /** A default preset file still to be written, or empty. */
    const juce::String& getPendingDefaultPresetPath() const noexcept { return pendingDefaultPresetPath; }

    /** Loads a preset file of any supported kind with the hardware link paused.
        Returns true when a state was recognised and applied (also kept as
        didLastLoadSucceed); a file that loads nothing ends the manager's
        preset load, so later edits count as edits again. */
    bool loadPresetFromFile (const juce::File& file);

    /** Whether the last loadPresetFromFile applied a state; false again once
        "Load preset..." has finished. */
    bool didLastLoadSucceed() const noexcept { return presetLoadSucceeded; }

    /** The full path of this instance's default preset file. */
    juce::String getDefaultPresetFullPath() const { return locations.getDefaultFileFullPath(); }

    /** Completion of "Save preset...": writes the current state under the
        chosen name (".qvrp" appended unless present) and selects it. When the
        name with ".qvrp" appended names an existing file that the dialog did
        not ask about, the user is asked before it is replaced. */
    void saveCurrentPresetAs (const juce::File& chosen);

    /** Completion of "Load preset...": loads the file and selects it when a
        state was applied. */
    void loadChosenPreset (const juce::File& chosen);

private:
    void resetCurrentSnapshot();
    void overrideCurrentPreset();
    void saveHiddenPreset();
    void writeFactoryDefaultPreset();
    void savePresetAsDefault();
    void loadHiddenPreset();

    /** The reading behind loadPresetFromFile; sets presetLoadSucceeded. */
    void loadPresetFileContents (const juce::File& file);

    /** Reads a state block as a preset with the hardware link paused around it. */
    void applyPresetBlock (const juce::MemoryBlock& block);

    /** The completion of a dialog: `answer` with its arguments, while the
        library answers (see stopAnswering()). */
    template <typename... Args, typename Answer>
    std::function<void (Args...)> whenAnswered (Answer answer) const
    {
        return [lifeline = answers, answer = std::move (answer)] (Args... args) {
            lifeline->runIfLive ([&] { answer (args...); });
        };
    }

    /** Writes the current state to the file; tells the user when that failed. */
    bool writeCurrentState (const juce::File& target);
    void setSelectedPreset (const juce::File& file);

    CalvexaParamsManager& manager;
    HostStateCalls& hostState;
    juce::CommandManager& commandQueue;
    HardwareLink& hardwareLink;
    const PresetFiles::Locations locations;
    Dialogs dialogs;
    juce::String pendingDefaultPresetPath;
    bool presetLoadSucceeded = false;

    // Shared with every answer handed to the dialogs, which hold it, never
    // the library: an answer that comes late only learns that it is stopped.
    const std::shared_ptr<juce::QvLifeline> answers = std::make_shared<juce::QvLifeline>();

    JUCE_DECLARE_NON_COPYABLE (PresetLibrary)
};
