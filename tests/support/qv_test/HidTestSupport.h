/*
 * Helpers for HID tests on the simulated backend: a fresh product id per test, a manager subclass
 * that counts debounced device-list changes and can wait for a device, a listener that records
 * what a device delivers, and factories for simulated devices and filled reports. The manager
 * filters on the shared test vendor id and the test's own product id, so it sees only devices made
 * with makeDevice and that same id. The listener's counters are atomic and its last report sits
 * behind a mutex, so the test thread can read them while callbacks write them.
 */
#pragma once

#include "hid/SimulatedHidBackend.h"
#include "hid/SimulatedHidBus.h"
#include "hid/SimulatedUnit.h"
#include "qv_hid/device/HidManager.h"

#include <qv_test/MessageLoop.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace hid_test
{

/** Each test matches its own product id, so devices left on the bus by one
    test can never reach another. */
inline std::uint16_t nextProductId()
{
    // fetch_add returns the old value, so calls yield 0x4000, 0x4001 and so on; after 0xFFFF the
    // 16-bit counter wraps to 0.
    static std::atomic<std::uint16_t> next { 0x4000 };
    return next.fetch_add (1);
}

constexpr std::uint16_t testVendorId = 0xF00D;

/** A concrete device manager on the simulated backend that counts its
    debounced device-list changes. */
class TestHidManager final : public juce::HidManager
{
public:
    explicit TestHidManager (std::uint16_t productId,
                             std::unique_ptr<qvhid::HidBackend> backend = std::make_unique<qvhid::SimulatedHidBackend>(),
                             std::uint16_t vendorId = testVendorId)
        : HidManager ("PelvarinHidThread", std::move (backend))
    {
        // Runs on the message thread, which is why lastChangeMs needs no atomic while the counter
        // is atomic.
        onDevicesChanged = [this] {
            ++deviceListChanges;
            lastChangeMs = juce::Time::getMillisecondCounterHiRes();
        };

        setDeviceFilter (vendorId, productId);
    }

    // Stops the thread while this object's members still exist, because the change callback
    // captures this and writes into them.
    ~TestHidManager() override { stopHidThread(); }

    juce::HidDevice::Ptr waitForDevice (int index = 0, int timeoutMs = 2000)
    {
        // Pumps the message loop so that debounced list changes are delivered; index 0 waits for
        // at least one device.
        qv_test::runMessageLoopUntil ([&] { return getNumDevices() > index; },
                                      timeoutMs);
        // Reads the list again and checks the index, so a timeout or a device that left meanwhile
        // gives nullptr instead of an out-of-range access.
        auto list = getDevices();
        return index < list.size() ? list[index] : nullptr;
    }

    std::atomic<int> deviceListChanges { 0 };
    double lastChangeMs = 0; // message thread
};

/** Records what a device tells its listener. */
class RecordingListener : public juce::HidDevice::Listener
{
public:
    void hidDeviceReceiveCallback (char* report, int length, char*& output, int& outputLength) override
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            // The report is stored before reports is incremented, so once a test sees the count
            // reach n, getLastReport returns that report or a later one.
            lastReport.assign (report, report + length);
        }

        ++reports;

        if (onReport)
            onReport (report, length, output, outputLength);
    }

    void hidConnectionCallback (bool connected) override
    {
        (connected ? connects : disconnects)++;
        // Records whether connection news arrived on the message thread, for tests that check
        // which thread delivers it.
        onConnectionThreadIsMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    }

    std::vector<std::uint8_t> getLastReport()
    {
        std::lock_guard<std::mutex> lock (mutex);
        return lastReport;
    }

    // Read without the lock on each report, so it must not be changed once the device can call
    // back.
    std::function<void (char*, int, char*&, int&)> onReport; // set before attaching
    std::atomic<int> reports { 0 }, connects { 0 }, disconnects { 0 };
    std::atomic<bool> onConnectionThreadIsMessageThread { false };

private:
    std::mutex mutex;
    std::vector<std::uint8_t> lastReport;
};

inline std::shared_ptr<qvhid::SimulatedHidDevice> makeDevice (std::uint16_t productId, std::optional<int> in = 64,
                                                              std::optional<int> out = 64)
{
    return std::make_shared<qvhid::SimulatedHidDevice> (testVendorId, productId, in, out);
}

inline std::vector<std::uint8_t> makeReport (int length, std::uint8_t fill)
{
    return std::vector<std::uint8_t> ((std::size_t) length, fill);
}

} // namespace hid_test
