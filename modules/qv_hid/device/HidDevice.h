#pragma once

#include "qv_hid/device/HidDevStruct.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <limits>
#include <memory>
#include <optional>

namespace juce
{

class HidManager;
class HidIOAccessor;

/** One attached device that matches the HID manager's filter.

    Other parts ask for the device to be opened or closed by storing a request
    in its state; the HID thread carries it out on its next device pass. They
    add and remove themselves as listeners to receive its input reports.

    The record is reference-counted: the manager's device list holds it while
    the device is attached, and anyone who keeps a pointer across message-loop
    turns should hold a HidDevice::Ptr, so that a record whose device was
    unplugged stays readable (isAttached() false, no listeners) until dropped.
*/
class HidDevice : public ReferenceCountedObject
{
public:
    using Ptr = ReferenceCountedObjectPtr<HidDevice>;

    enum State
    {
        idle = 0,
        openRequested = 1,
        open = 2,
        closeRequested = 3
    };

    /** A consumer of the device's input reports. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Called on the HID thread once per accepted input report (always 64
            bytes). To answer, write up to 64 bytes into `output` and set
            `outputLength`; all listeners of a device share one output buffer
            and length, so a later listener sees and may overwrite what an
            earlier one wrote. At most one output report (report id 0) is sent
            per input report, after the last listener. Changing the `output`
            pointer itself has no effect. */
        virtual void hidDeviceReceiveCallback (char* report, int length, char*& output, int& outputLength) = 0;

        /** Called on the HID thread with true after the device was opened, and
            with false before a requested close, when the device is unplugged
            and when the HID thread ends. The unit manager also calls it with
            false on the message thread when it releases a unit. */
        virtual void hidConnectionCallback (bool connected) { ignoreUnused (connected); }
    };

    ~HidDevice() override;

    /** The current request or open state (any thread). */
    int getState() const noexcept { return state.load(); }

    /** Requests an open or a close; returns the previous state (any thread).
        A device that drives the unit is opened exclusively (locked for this
        process); one that only reads a report may be opened shared, or
        shared if unlocked to leave a device that another process drives
        alone. */
    int requestOpen (qvhid::Access access = qvhid::Access::exclusive) noexcept
    {
        requestedAccess.store (access);
        return state.exchange (openRequested);
    }

    /** How the requested open opens the device (any thread). */
    qvhid::Access getRequestedAccess() const noexcept { return requestedAccess.load(); }

    int requestClose() noexcept { return state.exchange (closeRequested); }

    /** Stores any state with one atomic exchange; returns the previous one. */
    int exchangeState (int newState) noexcept { return state.exchange (newState); }

    /** Adds a listener unless it is already there (any thread). A listener
        added to a device that was unplugged is never called. */
    void addListener (Listener* listener);

    /** Removes a listener (any thread). Once this returns, the HID thread will
        not call the listener again for this device; when called from inside a
        callback of another thread it waits for that callback to end. */
    void removeListener (Listener* listener);

    bool hasListener (Listener* listener) const;
    int getNumListeners() const;

    /** Empty until known. Kept by the unit manager (any thread). */
    std::optional<int> getSerialNumber() const noexcept
    {
        const auto stored = serialNumber.load();
        return stored == noSerialNumber ? std::nullopt : std::optional<int> ((int) stored);
    }

    void setSerialNumber (int newSerialNumber) noexcept { serialNumber.store ((int64) newSerialNumber); }

    /** Why the attempts to open the device fail while it is retried (any
        thread): `opened` while no attempt has failed since the device was
        last opened or closed. */
    qvhid::OpenResult getOpenFailure() const noexcept { return (qvhid::OpenResult) openFailure.load(); }

    /** False once the device was unplugged and its record left the list. */
    bool isAttached() const noexcept { return attached.load(); }

    qvhid::DeviceRef getDeviceRef() const noexcept { return deviceRef; }

private:
    friend class HidManager;
    friend class HidIOAccessor;

    HidDevice (HidManager& owner, std::shared_ptr<CriticalSection> deviceLock, qvhid::DeviceRef ref);

    // The following run on the HID thread with the device lock held.
    void tellListenersConnected (bool connected);
    void passReportToListeners (char* report, int length, char* output, int& outputLength);
    void detach();

    // The open retry, on the HID thread.
    bool isOpenAttemptDue (uint32 nowMs) const noexcept;
    /** Returns true when the reason differs from the last one. */
    bool openAttemptFailed (qvhid::OpenResult reason, uint32 nowMs, uint32 firstDelayMs, uint32 maxDelayMs) noexcept;
    /** Returns true when a failure had been reported. */
    bool resetOpenAttempts() noexcept;

    template <typename Callback>
    void callListeners (Callback&& callback);

    HidManager& owner; // reached only from HID-thread callbacks, which end before the owner goes
    const std::shared_ptr<CriticalSection> lock;
    const qvhid::DeviceRef deviceRef;
    HidDevStruct io; // HID thread only
    std::atomic<int> state { idle };
    std::atomic<qvhid::Access> requestedAccess { qvhid::Access::exclusive };
    Array<Listener*> listeners; // guarded by lock
    static constexpr int64 noSerialNumber = std::numeric_limits<int64>::min();
    std::atomic<int64> serialNumber { noSerialNumber };
    std::atomic<bool> attached { true };
    std::atomic<int> openFailure { (int) qvhid::OpenResult::opened };
    uint32 nextOpenAttemptMs = 0; // HID thread only
    uint32 openRetryDelayMs = 0;  // HID thread only; 0 while no attempt failed

    JUCE_DECLARE_NON_COPYABLE (HidDevice)
};

} // namespace juce
