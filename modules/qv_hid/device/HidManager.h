#pragma once

#include "qv_hid/device/HidDevice.h"
#include "qv_hid/device/HidIOAccessor.h"

#include "qv_core/threads/QvPollingCollector.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace juce
{

/** The USB HID device thread.

    Matches the devices of one vendor and product id pair through a backend
    (hidraw, or the simulated bus), keeps a record of each attached device with
    64-byte input and output reports, opens and closes devices when other parts
    request it, hands every input report of an open device to that device's
    listeners on the HID thread and sends back at most one output report per
    input report. Arrivals and removals are debounced: `onDevicesChanged` is
    called on the message thread 100 ms after the last of a burst.

    A derived class names the thread, assigns onDevicesChanged and then calls
    setDeviceFilter(), which starts the thread. Its destructor must call
    stopHidThread() first, so that no callback reaches a half-destroyed object.

    Thread safety: the device list and every device's listener list are guarded
    by one recursive lock (getDeviceLock()). The HID thread holds it while it
    calls listeners, so listeners are called with it held and must not wait for
    the message thread; it never holds it across I/O: devices are opened and
    closed, and answers written, after the lock was released, so a device that
    stalls delays only the HID thread.
*/
class HidManager : private Thread,
                   private QvPollingCollector
{
public:
    ~HidManager() override;

    /** Called on the message thread when the device list has settled. */
    std::function<void()> onDevicesChanged;

    /** The lock that guards the device list and the listener lists. Hold it to
        read several devices consistently or to combine a state request with a
        listener change. */
    CriticalSection& getDeviceLock() const noexcept { return *deviceLock; }

    /** Any thread: false until the HID thread has opened its backend, and
        false for good when the backend cannot be used on this system (no
        hidraw, or the simulated backend missing): the link is unavailable and
        no device will ever be listed. */
    bool isBackendAvailable() const noexcept { return backendAvailable.load(); }

    /** The attached devices in order of arrival (any thread). */
    ReferenceCountedArray<HidDevice> getDevices() const;
    int getNumDevices() const;

    /** How often the thread makes a device pass, at most: more than this many
        milliseconds apart. */
    static constexpr uint32 devicePassIntervalMs = 10;

    /** A device whose open fails stays requested and is tried again after a
        delay that starts here and doubles after each failure up to the
        maximum: a unit that cannot be opened (no permission, locked by
        another process) costs an open every few seconds, not every pass. */
    static constexpr uint32 firstOpenRetryDelayMs = 1000;
    static constexpr uint32 maxOpenRetryDelayMs = 8000;
    static constexpr double runLoopSliceSeconds = 0.01;
    static constexpr int debounceMs = 100;

    /** Lets tests look at the HID thread; defined by the tests only. */
    struct TestAccess;

protected:
    /** Uses the backend named by the environment (see qvhid::createBackendFromEnvironment). */
    explicit HidManager (const String& threadName);
    HidManager (const String& threadName, std::unique_ptr<qvhid::HidBackend> backend);

    /** Creates the accessor with this filter and starts the thread at normal
        priority and the debounce; call it last in the derived constructor.
        Does nothing if the filter was already set. */
    void setDeviceFilter (uint16 vendorId, uint16 productId);

    /** Stops the HID thread (which closes every device and tells the listeners
        false) and waits for it, then the debounce: once it returns,
        onDevicesChanged is never called again (a call under way on the
        message thread is waited for). The derived destructor calls it first.
        Safe to call more than once. */
    void stopHidThread();

    /** HID thread, without the device lock: the reason why a requested
        device cannot be opened changed (HidDevice::getOpenFailure), or was
        cleared because it opened or its request was withdrawn. */
    virtual void openFailureChanged (HidDevice& device) { ignoreUnused (device); }

private:
    friend class HidIOAccessor;

    /** The thread body (HID thread). */
    void run() override;

    /** Message thread, every tick of the process's collector roster: calls
        onDevicesChanged once the device list has been still for debounceMs.
        The roster rather than a framework timer, so that a manager deleted
        on a host thread can wait for a call under way. */
    int collectPending() override;

    // HID thread.
    void devicePass();
    void closeDevice (HidDevice& device);
    void openDevice (HidDevice& device);
    void openFailed (HidDevice& device, qvhid::OpenResult reason);
    void closeAllDevices();
    void removeRecordsOf (qvhid::DeviceRef ref);
    void deviceMatched (qvhid::DeviceRef ref);
    void deviceRemoved (qvhid::DeviceRef ref);
    void inputReportReceived (HidDevice& device, qvhid::DeviceRef ref, const std::uint8_t* report, int length);

    void restartDebounce();
    void stopThreadAndWait();
    static bool hasUsableReportSizes (std::optional<int> input, std::optional<int> output);

    const std::shared_ptr<CriticalSection> deviceLock;
    std::unique_ptr<qvhid::HidBackend> backendForFilter; // until setDeviceFilter hands it to the accessor
    std::unique_ptr<HidIOAccessor> accessor;
    ReferenceCountedArray<HidDevice> devices;      // guarded by deviceLock
    ReferenceCountedArray<HidDevice> passSnapshot; // HID thread only
    std::atomic<uint32> lastDeviceEventMs { 0 };
    std::atomic<bool> devicesChangedSinceLastCall { false };
    std::atomic<bool> backendAvailable { false };
    std::atomic<uint32> openRetryDelayMs { firstOpenRetryDelayMs }, openRetryDelayLimitMs { maxOpenRetryDelayMs };

    JUCE_DECLARE_NON_COPYABLE (HidManager)
};

} // namespace juce
