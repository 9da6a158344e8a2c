#pragma once

#include "parameters/ParamsManager.h"
#include "processor/CalvexaAudioPath.h"
#include "processor/HostStateCalls.h"
#include "processor/PresetLibrary.h"
#include "processor/UnitLink.h"
#include "qv_core/commands/CommandManager.h"
#include "qv_core/plugin/QvPluginInstance.h"
#include <functional>

class CalvexaAudioProcessorEditor;

/**
    The object the host creates for every plug-in slot.

    It owns everything that lives per slot: the parameter manager (through its
    base), the audio path, the analyser engine, the preset library and the
    unit link (the sync bridge to a unit and a counted reference on the
    process-wide USB device manager). It is also the slot's command queue:
    commands no listener takes reach commandFallback, which hands them to the
    parameter manager, the preset library or the unit link.
*/
class CalvexaPluginInstance : public juce::QvPluginInstance,
                              public juce::CommandManager
{
public:
    /** Builds the editor of an instance. The editor lives in a layer above this
        one, so the plug-in passes its maker in (source/plugin); an instance
        made without one has no editor. */
    using EditorFactory = std::function<juce::AudioProcessorEditor*(CalvexaPluginInstance&, CalvexaParamsManager&)>;

    /** `presetLocations` says where the preset folders lie; tests point them
        at temporary folders. */
    explicit CalvexaPluginInstance (EditorFactory editorFactory = {},
                                    PresetFiles::Locations presetLocations = PresetFiles::Locations::forCurrentUser());
    ~CalvexaPluginInstance() override;

    //==============================================================================
    juce::StringArray getAlternateDisplayNames() const override;
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }

    /** Host thread: sizes the audio path. Listener registrations happen once,
        on the message thread, in the constructor. */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    using juce::QvPluginInstance::processBlock;

    /** Audio thread: passes audio through (filter audition changes it). */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return makeEditor != nullptr; }

    const juce::String getProgramName (int) override { return getName(); }

    /** Any thread: the chunk of the current state, serialised on the calling
        thread without waiting for any other (see HostStateCalls). */
    void getStateInformation (juce::MemoryBlock& destData) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override { getStateInformation (destData); }

    /** Any thread: restores a state chunk. On the message thread everything
        is applied before it returns; from another thread it is applied
        before it returns unless the message thread does not answer in a
        short time, and is then queued as the instance's state (see
        HostStateCalls). A block that holds no state changes nothing. */
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override { setStateInformation (data, sizeInBytes); }

    /** Message thread: commands no listener took: the parameter manager's
        (copy, paste, undo...), the reset of the current snapshot, the
        hardware recall, the five preset commands, and "showDeviceSelector",
        which is parked until an editor exists. */
    void commandFallback (std::unique_ptr<juce::QvCommand> command) override;

    //==============================================================================
    /** The preset files and the commands on them (the preset menu, the main
        menu and the plug-in's dialogs use it). */
    PresetLibrary& getPresets() noexcept { return presets; }

    //==============================================================================
    CalvexaParamsManager& getCalvexaParamsManager() const noexcept { return *manager; }

    /** Called by an editor when it is destroyed. */
    void editorBeingDeleted (juce::AudioProcessorEditor* editor) { editors.removeFirstMatchingValue (editor); }
    int getNumOpenEditors() const noexcept { return editors.size(); }

    bool hasStereoLayout() const noexcept { return audioPath.hasStereoLayout(); }

    /** The audition path and the analyser engine (the editor's analyser view uses the engine). */
    CalvexaAudioPath& getAudioPath() noexcept { return audioPath; }

    //==============================================================================
    /** The link to a unit: the claim, the bridge and auto-connect (the
        device selector uses it). */
    UnitLink& getUnitLink() noexcept { return unitLink; }
    const UnitLink& getUnitLink() const noexcept { return unitLink; }

    /** Lets tests look at what the instance keeps to itself; defined by the
        tests only. */
    struct TestAccess;

private:
    /** A "showDeviceSelector" that arrived while no editor existed. */
    std::unique_ptr<juce::QvCommand> parkedCommand;

    /** Message thread: the settings of a host state chunk replace the store's;
        host writes made after the host's call returned stay. */
    void restoreHostState (const SavedSettings& settings);

    CalvexaParamsManager* const manager;
    const EditorFactory makeEditor;
    juce::Array<juce::AudioProcessorEditor*> editors;
    UnitLink unitLink { *manager, *this };
    juce::ThreadBarierNonAutomatableParameter readinessHandOff;
    CalvexaAudioPath audioPath { *manager };
    HostStateCalls hostState { *manager, [this] (const SavedSettings& settings) { restoreHostState (settings); } };
    PresetLibrary presets;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CalvexaPluginInstance)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalvexaPluginInstance)
};
