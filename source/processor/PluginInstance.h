#pragma once

#include "hardware/link/HidBridge.h"
#include "hardware/link/HidManager.h"
#include "parameters/ParamsManager.h"
#include "processor/CalvexaAudioPath.h"
#include "processor/HostStateCalls.h"
#include "processor/PresetLibrary.h"
#include "qv_core/commands/CommandManager.h"
#include "qv_core/plugin/QvPluginInstance.h"
#include <atomic>
#include <functional>
#include <optional>

class CalvexaAudioProcessorEditor;

/**
    The object the host creates for every plug-in slot.

    It owns everything that lives per slot: the parameter manager (through its
    base), the audio path, the analyser engine, the sync bridge to a unit and
    a counted reference on the process-wide USB device manager. It is also the
    slot's command queue: commands nobody takes reach commandFallback.
*/
class CalvexaPluginInstance : public juce::QvPluginInstance,
                              private juce::Timer,
                              public juce::CommandManager,
                              private CalvexaHidBridge::Owner,
                              private PresetLibrary::HardwareLink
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

    /** Message thread: commands no listener took: the reset of the current
        snapshot, the hardware recall, the five preset commands, and
        "showDeviceSelector", which is parked until an editor exists. */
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
    /** The process-wide unit manager, null if it could not be had. */
    CalvexaHidManager* getDeviceManager() const noexcept { return deviceManager; }

    /** The current sync bridge (message thread); null after the instance gave
        its unit up and before the next claim. */
    CalvexaHidBridge* getBridge() const noexcept { return bridge.get(); }

    /** Message thread: connects this instance to the unit of a row of the
        connection list (the device selector's CONNECT). From now on the
        instance wants a connection to that unit's serial number; it gives up
        the unit it holds and claims the chosen one at once, or when that unit
        is free. The serial number is remembered ("CONNECTED DEV SN") once the
        unit has been opened for this instance, not before. A row whose
        serial number is not known yet is refused: false, and nothing
        changes. */
    bool connectToUnit (const CalvexaHidManager::ConnectionStatus& row);

    /** Message thread: gives up the unit this instance holds and stops
        reconnecting (the device selector's DISCONNECT). A unit chosen and not
        connected yet is no longer wanted. */
    void disconnectUnit();

    /** Message thread: the serial number auto-connect looks for: the one
        chosen with connectToUnit until the instance has connected, else the
        remembered one; 0 for none. */
    juce::int64 getWantedSerialNumber() const;

    /** Message thread: whether this instance holds the unit of that row. */
    bool holdsUnit (const CalvexaHidManager::ConnectionStatus& row) const noexcept { return bridge != nullptr && row.isHeldBy (*bridge); }

    /** Message thread: releases the current bridge from its unit and drops
        it; whether the instance still wants a unit stays as it is. */
    void releaseBridge();

    /** Message thread: the bridge around a preset load or reset, and the
        hardware recall ("revertHardwareSettings"); each does nothing without a
        bridge. */
    void bridgeBeginLoadingPreset();
    void bridgeEndLoadingPreset();
    void bridgeRequestHardwareRecall();

    /** Message thread: the auto-connect step, at once. The auto-connect timer
        runs it every 1000 ms; connectToUnit runs it with the unit the user
        chose. Does nothing while "SHOULD BE CONNECTED" is false; otherwise
        tries to claim the chosen unit, or else the wanted one
        (getWantedSerialNumber), for a new bridge. The timer stops once a unit
        is claimed. The claimed unit's serial number is remembered when the
        unit has been opened for the bridge: a claim that waits for a unit
        (another program drives it, or it cannot be opened) remembers
        nothing. */
    void tryToConnectNow (qvhid::DeviceRef chosenUnit = 0);

    /** Message thread: (re)starts the 1000 ms auto-connect timer. */
    void startAutoConnectTimer() { startTimer (autoConnectIntervalMs); }
    void stopAutoConnectTimer() { stopTimer(); }
    bool isAutoConnectTimerRunning() const { return isTimerRunning(); }

    /** Lets tests look at what the instance keeps to itself; defined by the
        tests only. */
    struct TestAccess;

private:
    /** Message thread, every 1000 ms while the auto-connect timer runs. */
    void timerCallback() override { tryToConnectNow(); }

    /** Any thread: the bridge's unit was opened, or lost or released. The
        instance's hand-off is the one owner of "IS CONNECTED", which follows
        on the message thread; on a loss auto-connect starts again. Ignored
        once the instance is being destroyed. */
    void unitConnectionChanged (bool connected) override;

    static constexpr int autoConnectIntervalMs = 1000;

    /** A "showDeviceSelector" that arrived while no editor existed. */
    std::unique_ptr<juce::QvCommand> parkedCommand;

    /** Message thread: remembers the serial number of the unit the current
        bridge has connected to, if it has. */
    void rememberConnectedUnit();

    /** Brings the news that a bridge's unit was opened to the message thread,
        where the unit's serial number is remembered. */
    struct ConnectionNotice : juce::AsyncUpdater
    {
        explicit ConnectionNotice (CalvexaPluginInstance& o)
            : owner (o) {}
        ~ConnectionNotice() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { owner.rememberConnectedUnit(); } // message thread
        CalvexaPluginInstance& owner;
    };

    /** Restarts the auto-connect timer on the message thread when the unit is
        lost on the HID thread. */
    struct TimerRestart : juce::AsyncUpdater
    {
        explicit TimerRestart (CalvexaPluginInstance& o)
            : owner (o) {}
        ~TimerRestart() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { owner.startAutoConnectTimer(); } // message thread
        CalvexaPluginInstance& owner;
    };

    /** The hardware link around a preset load or reset, for the presets. */
    void beginLoadingPreset() override { bridgeBeginLoadingPreset(); }
    void endLoadingPreset() override { bridgeEndLoadingPreset(); }

    /** Message thread: the settings of a host state chunk replace the store's. */
    void restoreHostState (const SavedSettings& settings);

    /** A bridge that reports to this instance, not yet attached to a unit. */
    std::unique_ptr<CalvexaHidBridge> makeBridge();

    CalvexaParamsManager* const manager;
    const EditorFactory makeEditor;
    juce::Array<juce::AudioProcessorEditor*> editors;
    CalvexaHidManager* deviceManager = nullptr;
    std::unique_ptr<CalvexaHidBridge> bridge;
    std::optional<int> serialNumberOfClaim;        // of the unit the current bridge claimed; message thread
    std::optional<juce::int64> chosenSerialNumber; // chosen with connectToUnit, until connected; message thread
    std::atomic<bool> closing { false };           // set first in the destructor
    juce::ThreadBarierNonAutomatableParameter connectionHandOff;
    juce::ThreadBarierNonAutomatableParameter readinessHandOff;
    CalvexaAudioPath audioPath { *manager };
    TimerRestart timerRestart { *this };
    ConnectionNotice connectionNotice { *this };
    HostStateCalls hostState { *manager, [this] (const SavedSettings& settings) { restoreHostState (settings); } };
    PresetLibrary presets;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CalvexaPluginInstance)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalvexaPluginInstance)
};
