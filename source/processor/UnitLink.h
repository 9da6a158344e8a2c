#pragma once

#include "hardware/link/HidBridge.h"
#include "hardware/link/HidManager.h"
#include "parameters/ParamsManager.h"
#include "processor/PresetLibrary.h"
#include "qv_core/commands/CommandManager.h"
#include "qv_core/threads/QvPollingCollector.h"
#include "qv_core/threads/QvTickedTimer.h"
#include "qv_core/threads/QvWakeableCollector.h"
#include <atomic>
#include <optional>

/**
    The link of one plug-in instance to a unit: the claim of a unit on the
    process-wide unit manager, the sync bridge the instance talks to it
    through (replaced at each claim), auto-connect, and "IS CONNECTED", of
    which the link is the one owner. Everything but unitConnectionChanged and
    the auto-connect timer's switches runs on the message thread.

    The instance that owns it starts it once its own listeners are in place,
    and shuts it down in two steps (see stopReacting and shutDown). What the
    message thread does for the link (the auto-connect ticks, the bridge's
    reports) goes through the process's collector roster rather than framework
    timers and posted messages, so that a host thread dropping the instance
    can wait for a step under way and knows that none follows.
*/
class UnitLink : private juce::QvWakeableCollector,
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

    /** Any thread but the audio thread, first thing when the instance goes:
        what the message thread would do for this link stops (the auto-connect
        ticks, the notices of a connection), a step under way on the message
        thread is waited for, and the bridge's reports are ignored from now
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

    /** Any thread: (re)starts the auto-connect timer: the step runs
        1000 ms from now, and every 1000 ms after that until it is stopped. */
    void startAutoConnectTimer() noexcept { autoConnectTimer.startTimer (autoConnectIntervalMs); }
    void stopAutoConnectTimer() noexcept { autoConnectTimer.stopTimer(); }
    bool isAutoConnectTimerRunning() const noexcept { return autoConnectTimer.isTimerRunning(); }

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
    /** Message thread: what the bridge reported, in the order it matters:
        the unit's serial number is remembered before "IS CONNECTED" turns
        true, then auto-connect restarts after a loss. */
    int collectPending() override;

    /** Message thread, every roster tick: the auto-connect step when it is due. */
    void runAutoConnectStepIfDue();

    /** Any thread: the bridge's unit was opened, or lost or released. The
        link is the one owner of "IS CONNECTED", which follows on the message
        thread; on a loss auto-connect starts again. Ignored once the link
        stopped reacting. */
    void unitConnectionChanged (bool connected) override;

    /** Remembers the serial number of the unit the current bridge has
        connected to, if it has. */
    void rememberConnectedUnit();

    /** A bridge that reports to this link, not yet attached to a unit. */
    std::unique_ptr<CalvexaHidBridge> makeBridge();

    static constexpr int autoConnectIntervalMs = 1000;

    /** What the bridge reported last, for the message thread. */
    enum ConnectionReport
    {
        noReport,
        reportedConnected,
        reportedLost
    };

    CalvexaParamsManager& manager;
    juce::CommandManager& commandQueue;
    CalvexaHidManager* deviceManager = nullptr;
    std::unique_ptr<CalvexaHidBridge> bridge;
    std::optional<juce::int64> serialNumberOfClaim;                                  // of the unit the current bridge claimed
    std::optional<juce::int64> chosenSerialNumber;                                   // chosen with connectToUnit, until connected
    std::atomic<bool> closing { false };                                             // set first when the instance goes
    juce::QvTickedTimer autoConnectTimer;                                            // started and stopped on any thread
    std::atomic<bool> unitOpened { false };                                          // for the message thread: remember its serial number
    std::atomic<int> latestReport { noReport };                                      // for the message thread: "IS CONNECTED"
    std::atomic<bool> autoConnectAfterLoss { false };                                // for the message thread
    juce::QvRosterTicker autoConnectTicks { [this] { runAutoConnectStepIfDue(); } }; // looks at the auto-connect timer

    JUCE_DECLARE_NON_COPYABLE (UnitLink)
};
