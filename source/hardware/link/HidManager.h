#pragma once

#include "qv_core/threads/QvWakeableCollector.h"
#include "qv_hid/device/HidManager.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class CalvexaHidBridge;

/**
    The one process-wide manager of the units attached by USB, shared by every
    plug-in instance of the process.

    On top of the HID device thread it keeps the connection list (one entry per
    attached unit, with the bridge that holds it), reads each new unit's serial
    number by opening it once and taking bytes 1-2 of its first main frame,
    tells connection-list listeners when the list changes, and lets instances
    claim and release units. The serial probe tests the unit's lock without
    taking it: a unit that another process drives is listed as in use
    elsewhere, with its serial number unknown, and is claimed by nobody until
    that process lets it go and a later try reads it. A unit that another
    process takes after it was probed goes back to the probe, listed in use
    elsewhere, once an open finds it so: at once when it was claimed as the
    one free unit, and when a claim that waits for it is released. A unit an
    instance asked for by its row or serial number is waited for.

    The hardware link is one stack, each layer using only those below it:
    platform/hid (the backends: hidraw and the simulated unit),
    modules/qv_hid/device (juce::HidManager, the generic device thread),
    modules/qv_hid/parameters (values tied to places in a frame),
    source/hardware/frames (the unit's frame codecs) and source/hardware/link
    (this unit manager and the sync bridge).

    Reached through acquire() and release(), which count the instances that use
    it: the first creates it (starting the HID thread), the last deletes it.

    Thread safety: the entries, and the device listener lists they touch, are
    guarded by the device lock of the HID manager; the probe callbacks run on the
    HID thread with it held. Connection-list listeners are added, removed and
    called on the message thread only.
*/
class CalvexaHidManager : public juce::HidManager
{
public:
    /** One row of the connection list. */
    struct ConnectionStatus
    {
        enum Status
        {
            busy = 0,
            inUse = 1,
            free = 2
        };

        std::optional<int> serialNumber; ///< 0..65535; empty until the unit's first main frame was read
        int status = busy;
        CalvexaHidBridge* connectedBridge = nullptr;

        /** Why the unit cannot be opened while its open is retried (`opened`
            when nothing failed). */
        qvhid::OpenResult openFailure = qvhid::OpenResult::opened;

        /** The unit's identity while it stays attached (a unit plugged in
            again is another); what a claim of this row names. */
        qvhid::DeviceRef unit = 0;

        /** A unit is offered for claiming once its serial number is known and
            nothing holds or opens it. */
        bool isClaimable() const noexcept { return status == free && serialNumber.has_value() && connectedBridge == nullptr; }

        /** Whether this bridge holds the unit: how an instance tells its own
            unit's row from the others. */
        bool isHeldBy (const CalvexaHidBridge& bridge) const noexcept { return connectedBridge == &bridge; }
    };

    /** Told when the connection list changed. */
    class ConnectionListListener
    {
    public:
        virtual ~ConnectionListListener() = default;

        /** Message thread, after an entry was added or removed, a unit was
            claimed or released, or a serial number was learnt. */
        virtual void connectionListChanged() = 0;
    };

    /** Any thread (instances are built on the host's threads): the process's
        manager with its use count raised by one, created on first use; null
        when asked for during its own construction. */
    static CalvexaHidManager* acquire();

    /** Any thread: lowers the use count; the last user deletes the manager,
        which stops the HID thread and closes every unit. */
    static void release (CalvexaHidManager* manager);

    /** The manager if it exists (any thread); does not create it. */
    static CalvexaHidManager* getExisting();

    /** Chooses the backend of managers created from now on (tests and the
        console host); an empty function restores the choice by environment. */
    static void setBackendFactory (std::function<std::unique_ptr<qvhid::HidBackend>()> factory);

    ~CalvexaHidManager() override;

    //==============================================================================
    /** Any thread: one row per attached unit, in order of discovery. */
    std::unique_ptr<juce::Array<ConnectionStatus>> getConnectionList() const;

    /** Message thread: releases the unit the bridge holds (closing it, also
        when its open is still pending) and tells the bridge it is no longer
        connected. A unit whose open waits for another process to let it go is
        not closed but handed to the serial probe, so it stays listed as in
        use elsewhere until it is free. Does nothing for a bridge that holds
        no unit. */
    void disconnect (CalvexaHidBridge* bridge);

    /** Any thread: starts the serial probe of every idle unit whose serial
        number is unknown. Each probe runs on its own, so a unit that cannot
        be opened, or that another process drives, does not hold up the
        others; it is tried again with the back-off of a failing open. */
    void checkSerialNumbers();

    /** What one auto-connect attempt did. */
    struct ClaimResult
    {
        bool claimed = false;
        juce::int64 claimedSerialNumber = 0; ///< of the claimed unit, which is always known; remembered as it is
        bool shouldShowDeviceSelector = false;
    };

    /** Message thread: tries to give a unit to the candidate bridge. Only a
        unit whose serial number is known, with no holder and idle is ever
        taken. A chosen unit (a row's `unit`) is taken if it is claimable, and
        nothing else is tried. Otherwise, with a remembered serial number
        other than 0 the unit with that number is taken; with 0, the one unit
        that no bridge holds and that can be opened, once every such unit's
        serial number is known. Without a claim, asks for the device selector
        when nothing is remembered or chosen and some unit is claimable. The
        claimed unit's open (exclusive) is requested after the candidate
        listens to it. A chosen or remembered unit that another process
        drives is waited for; the one free unit is given up instead, on the
        HID thread, as soon as its open finds it driven elsewhere: the
        candidate is told it is not connected (which restarts its instance's
        auto-connect) and the serial probe holds the unit until it is free. */
    ClaimResult claimUnit (CalvexaHidBridge& candidate, juce::int64 rememberedSerialNumber, qvhid::DeviceRef chosenUnit = 0);

    //==============================================================================
    /** Message thread. */
    void addConnectionListListener (ConnectionListListener* listener);
    void removeConnectionListListener (ConnectionListListener* listener);

    int getInstanceCount() const noexcept { return instanceCount; }

    /** Serial number of a main frame: bytes 1-2, big-endian unsigned. */
    static int serialNumberOfMainFrame (const char* frame) noexcept;

    JUCE_DECLARE_SINGLETON (CalvexaHidManager, false)

private:
    CalvexaHidManager();

    struct Entry;
    class SerialProbe;

    /** Message thread, 100 ms after the last unit arrived or left. */
    void rebuildConnectionList();

    /** With the device lock held: the probe holds the unit and opens it
        shared, testing its lock. */
    void startProbe (Entry& entry);

    /** HID thread, from a probe. */
    void serialNumberReceived (Entry& entry, int serialNumber);
    void probeEnded (Entry& entry);
    void stopProbe (Entry& entry);

    /** With the device lock held: the entry's bridge lets the unit go and is
        told it is not connected. The unit is closed, or, while another
        process drives it, handed to the probe. */
    void releaseClaim (Entry& entry);

    /** An open is requested and its last try found the unit driven by
        another process. */
    static bool isWaitingForAnotherProcess (const juce::HidDevice& device);

    /** Message thread: connectionListChanged on every listener. */
    void notifyConnectionListListeners();

    /** Has the message thread tell the listeners that the list changed; any
        thread but the audio thread. A collector of the process's roster
        rather than a posted message, so that the last instance, dropping the
        manager on a host thread, waits for a notice under way. */
    struct ConnectionListNotice : juce::QvWakeableCollector
    {
        explicit ConnectionListNotice (CalvexaHidManager& o)
            : owner (o) { startCollecting(); }
        ~ConnectionListNotice() override { stopCollecting(); }

        void post()
        {
            pending = true;
            wake();
        }

        void stop() { stopCollecting(); }

        int collectPending() override // message thread
        {
            if (! pending.exchange (false))
                return 0;

            owner.notifyConnectionListListeners();
            return 1;
        }

        CalvexaHidManager& owner;
        std::atomic<bool> pending { false };
    };

    /** HID thread: a unit's open failed for another reason, or succeeded.
        Gives up a claim of the one free unit that another process drives. */
    void openFailureChanged (juce::HidDevice& device) override;

    juce::OwnedArray<Entry> entries;                              // guarded by the device lock
    juce::Array<ConnectionListListener*> connectionListListeners; // message thread
    std::atomic<int> instanceCount { 0 };                         // changed under getUseLock()
    ConnectionListNotice connectionListNotice { *this };

    /** Makes the use count and the manager's making and deleting one step. */
    static std::mutex& getUseLock();

    JUCE_DECLARE_NON_COPYABLE (CalvexaHidManager)
};
