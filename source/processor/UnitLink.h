#pragma once

#include "hardware/link/HidBridge.h"
#include "hardware/link/HidManager.h"
#include "parameters/ParamsManager.h"
#include "processor/PresetLibrary.h"
#include "qv_core/commands/CommandManager.h"
#include <atomic>
#include <optional>

/**
    The link of one plug-in instance to a unit: the claim of a unit on the
    process-wide unit manager, the sync bridge the instance talks to it
    through (replaced at each claim), auto-connect, and the hand-off that is
    the one owner of "IS CONNECTED". Everything but unitConnectionChanged runs
    on the message thread.

    The instance that owns it starts it once its own listeners are in place,
    and shuts it down in two steps (see stopReacting and shutDown).
*/
class UnitLink : private juce::Timer,
                 private CalvexaHidBridge::Owner,
                 public PresetLibrary::HardwareLink
{
public:
    /** `commandQueue` is where "showDeviceSelector" goes when no unit can be
        chosen for the user. Both must outlive the link. */
    UnitLink (CalvexaParamsManager& manager, juce::CommandManager& commandQueue);

    /** Stops reacting and shuts down, where the owner has not already. */
    ~UnitLink() override;

    /** Makes the first bridge and takes a counted reference on the unit
        manager. The auto-connect timer is not started here. */
    void start();

    /** Any thread, first thing when the instance goes: what the message
        thread would do for this link stops (the auto-connect ticks, the
        notices of a connection) and the bridge's reports are ignored from now
        on, so that its release is not handed over as a loss of the unit. */
    void stopReacting();

    /** Releases the bridge from its unit and deletes it (its hardware
        parameter objects end their knob gestures), then gives the unit
        manager reference back. The bridge goes before the unit manager. */
    void shutDown();

    //==============================================================================
    /** The process-wide unit manager, null if it could not be had. */
    CalvexaHidManager* getDeviceManager() const noexcept { return deviceManager; }

    /** The current sync bridge; null after the link gave its unit up and
        before the next claim. */
    CalvexaHidBridge* getBridge() const noexcept { return bridge.get(); }

    /** Connects to the unit of a row of the connection list (the device
        selector's CONNECT). From now on the link wants a connection to that
        unit's serial number; it gives up the unit it holds and claims the
        chosen one at once, or when that unit is free. The serial number is
        remembered ("CONNECTED DEV SN") once the unit has been opened for this
        link, not before. A row whose serial number is not known yet is
        refused: false, and nothing changes. */
    bool connectToUnit (const CalvexaHidManager::ConnectionStatus& row);

    /** Gives up the unit this link holds and stops reconnecting (the device
        selector's DISCONNECT). A unit chosen and not connected yet is no
        longer wanted. */
    void disconnectUnit();

    /** The serial number auto-connect looks for: the one chosen with
        connectToUnit until the link has connected, else the remembered one;
        0 for none. */
    juce::int64 getWantedSerialNumber() const;

    /** Whether this link holds the unit of that row. */
    bool holdsUnit (const CalvexaHidManager::ConnectionStatus& row) const noexcept { return bridge != nullptr && row.isHeldBy (*bridge); }

    /** Releases the current bridge from its unit and drops it; whether a unit
        is still wanted stays as it is. */
    void releaseBridge();

    /** The auto-connect step, at once. The auto-connect timer runs it every
        1000 ms; connectToUnit runs it with the unit the user chose. Does
        nothing while "SHOULD BE CONNECTED" is false; otherwise tries to claim
        the chosen unit, or else the wanted one (getWantedSerialNumber), for a
        new bridge. The timer stops once a unit is claimed. The claimed unit's
        serial number is remembered when the unit has been opened for the
        bridge: a claim that waits for a unit (another program drives it, or
        it cannot be opened) remembers nothing. */
    void tryToConnectNow (qvhid::DeviceRef chosenUnit = 0);

    /** (Re)starts the 1000 ms auto-connect timer. */
    void startAutoConnectTimer() { startTimer (autoConnectIntervalMs); }
    void stopAutoConnectTimer() { stopTimer(); }
    bool isAutoConnectTimerRunning() const { return isTimerRunning(); }

    //==============================================================================
    /** Around a preset load or reset: the bridge ignores frames and flushes
        its sends, then lets the plug-in's values overwrite the unit's. Each
        does nothing without a bridge. */
    void beginLoadingPreset() override;
    void endLoadingPreset() override;

    /** "revertHardwareSettings": the bridge replays the unit's stored frames;
        nothing without a bridge. */
    void requestHardwareRecall();

    /** Before a host state replaces the values: values the unit reported and
        not applied yet are dropped; nothing without a bridge. */
    void discardPendingFromUnit();

private:
    /** Message thread, every 1000 ms while the auto-connect timer runs. */
    void timerCallback() override { tryToConnectNow(); }

    /** Any thread: the bridge's unit was opened, or lost or released. The
        link's hand-off is the one owner of "IS CONNECTED", which follows on
        the message thread; on a loss auto-connect starts again. Ignored once
        the link stopped reacting. */
    void unitConnectionChanged (bool connected) override;

    /** Remembers the serial number of the unit the current bridge has
        connected to, if it has. */
    void rememberConnectedUnit();

    /** A bridge that reports to this link, not yet attached to a unit. */
    std::unique_ptr<CalvexaHidBridge> makeBridge();

    static constexpr int autoConnectIntervalMs = 1000;

    /** Brings the news that a bridge's unit was opened to the message thread,
        where the unit's serial number is remembered. */
    struct ConnectionNotice : juce::AsyncUpdater
    {
        explicit ConnectionNotice (UnitLink& o)
            : owner (o) {}
        ~ConnectionNotice() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { owner.rememberConnectedUnit(); } // message thread
        UnitLink& owner;
    };

    /** Restarts the auto-connect timer on the message thread when the unit is
        lost on the HID thread. */
    struct TimerRestart : juce::AsyncUpdater
    {
        explicit TimerRestart (UnitLink& o)
            : owner (o) {}
        ~TimerRestart() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { owner.startAutoConnectTimer(); } // message thread
        UnitLink& owner;
    };

    CalvexaParamsManager& manager;
    juce::CommandManager& commandQueue;
    CalvexaHidManager* deviceManager = nullptr;
    std::unique_ptr<CalvexaHidBridge> bridge;
    std::optional<juce::int64> serialNumberOfClaim; // of the unit the current bridge claimed
    std::optional<juce::int64> chosenSerialNumber;  // chosen with connectToUnit, until connected
    std::atomic<bool> closing { false };            // set first when the instance goes
    juce::ThreadBarierNonAutomatableParameter connectionHandOff;
    TimerRestart timerRestart { *this };
    ConnectionNotice connectionNotice { *this };

    JUCE_DECLARE_NON_COPYABLE (UnitLink)
};
