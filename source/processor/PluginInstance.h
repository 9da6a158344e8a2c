#pragma once

#include "hardware/HidBridge.h"
#include "hardware/HidManager.h"
#include "parameters/ParamsManager.h"
#include "qv_core/commands/CommandManager.h"
#include "qv_core/plugin/QvPluginInstance.h"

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
                              public juce::CommandManager
{
public:
    CalvexaPluginInstance();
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
    bool hasEditor() const override { return true; }

    const juce::String getProgramName (int) override { return getName(); }

    void getStateInformation (juce::MemoryBlock& destData) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override { getStateInformation (destData); }
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override { setStateInformation (data, sizeInBytes); }

    /** Message thread: commands no listener took. "showDeviceSelector" is
        parked until an editor exists. */
    void commandFallback (std::unique_ptr<juce::QvCommand> command) override;

    //==============================================================================
    CalvexaParamsManager& getCalvexaParamsManager() const noexcept { return *manager; }

    /** Called by an editor when it is destroyed. */
    void editorBeingDeleted (CalvexaAudioProcessorEditor* editor) { editors.removeFirstMatchingValue (editor); }
    int getNumOpenEditors() const noexcept { return editors.size(); }

    bool hasStereoLayout() const noexcept { return stereoLayout; }

    //==============================================================================
    /** The process-wide unit manager, null if it could not be had. */
    CalvexaHidManager* getDeviceManager() const noexcept { return deviceManager; }

    /** The current sync bridge (message thread); null after the device
        selector released it and before the next claim. */
    CalvexaHidBridge* getBridge() const noexcept { return bridge.get(); }

    /** Message thread: the device selector's connect and disconnect actions
        release the current bridge from its unit and drop it. */
    void releaseBridge();

    /** Message thread: the bridge around a preset load or reset, and the
        hardware recall ("revertHardwareSettings"); each does nothing without a
        bridge. */
    void bridgeBeginLoadingPreset();
    void bridgeEndLoadingPreset();
    void bridgeRequestHardwareRecall();

    /** Any thread: the bridge lost or released its unit. "IS CONNECTED"
        becomes false on the message thread and auto-connect starts again. */
    void unitConnectionLost();

    /** Message thread, every 1000 ms while the timer runs: the auto-connect
        step. Public so that the device selector can run it at once. */
    void timerCallback() override;

    /** Message thread: (re)starts the 1000 ms auto-connect timer. */
    void startAutoConnectTimer() { startTimer (autoConnectIntervalMs); }
    void stopAutoConnectTimer() { stopTimer(); }
    bool isAutoConnectTimerRunning() const { return isTimerRunning(); }

    static constexpr int autoConnectIntervalMs = 1000;

    /** A "showDeviceSelector" that arrived while no editor existed. */
    std::unique_ptr<juce::QvCommand> parkedCommand;

private:
    /** Restarts the auto-connect timer on the message thread when the unit is
        lost on the HID thread. */
    struct TimerRestart : juce::AsyncUpdater
    {
        explicit TimerRestart (CalvexaPluginInstance& o) : owner (o) {}
        ~TimerRestart() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { owner.startAutoConnectTimer(); } // message thread
        CalvexaPluginInstance& owner;
    };

    CalvexaParamsManager* const manager;
    juce::Array<CalvexaAudioProcessorEditor*> editors;
    CalvexaHidManager* deviceManager = nullptr;
    std::unique_ptr<CalvexaHidBridge> bridge;
    juce::ThreadBarierNonAutomatableParameter connectionHandOff;
    juce::ThreadBarierNonAutomatableParameter readinessHandOff;
    bool stereoLayout = false;
    TimerRestart timerRestart { *this };

    JUCE_DECLARE_WEAK_REFERENCEABLE (CalvexaPluginInstance)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalvexaPluginInstance)
};
