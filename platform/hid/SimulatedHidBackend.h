#pragma once

#include "hid/HidBackend.h"
#include "hid/SimulatedHidBus.h"

#include <memory>
#include <vector>

namespace qvhid
{

/** The backend that talks to the devices of SimulatedHidBus instead of USB.
    Runs like a real backend: arrivals, removals and input reports are handled
    inside runLoopSlice on the thread that calls it, one per slice. */
class SimulatedHidBackend final : public HidBackend
{
public:
    enum DemoUnit
    {
        noDemoUnit,
        plugDemoUnit ///< plugs a streaming SimulatedUnit for the filter's ids when opened
    };

    explicit SimulatedHidBackend (DemoUnit demo = noDemoUnit);
    ~SimulatedHidBackend() override;

    bool open (std::uint16_t vendorId, std::uint16_t productId,
               DeviceCallback matched, DeviceCallback removed, void* context) override;
    void close() override;
    void runLoopSlice (double seconds) override;
    void wake() override;
    bool isAttached (DeviceRef device) override;
    OpenResult openDevice (DeviceRef device, Access access) override;
    void closeDevice (DeviceRef device) override;
    std::optional<int> getMaxInputReportSize (DeviceRef device) override;
    std::optional<int> getMaxOutputReportSize (DeviceRef device) override;
    void registerInputReportCallback (DeviceRef device, std::uint8_t* buffer, int bufferSize,
                                      InputReportCallback callback, void* context) override;
    bool setOutputReport (DeviceRef device, std::uint8_t reportId, const std::uint8_t* data, int length) override;

private:
    struct Known
    {
        DeviceRef ref = 0;
        std::shared_ptr<SimulatedHidDevice> device;
        int announcementsSeen = 0;
        bool open = false;
        std::uint8_t* buffer = nullptr;
        int bufferSize = 0;
        InputReportCallback callback = nullptr;
        void* callbackContext = nullptr;
    };

    enum class Event
    {
        none,
        matched,
        removed,
        input
    };

    struct PendingEvent
    {
        Event kind = Event::none;
        DeviceRef ref = 0;
        int length = 0;
        InputReportCallback callback = nullptr;
        void* callbackContext = nullptr;
        const std::uint8_t* buffer = nullptr;
        std::shared_ptr<SimulatedHidDevice> keepAlive;
    };

    Known* find (DeviceRef ref);
    PendingEvent takeNextEventLocked (double nowMs, double& nextDueMs);
    void releaseLocked (Known& known);

    const DemoUnit demoUnit;
    SimulatedHidBus& bus;
    std::uint16_t vendorId = 0, productId = 0;
    DeviceCallback matchedCallback = nullptr, removedCallback = nullptr;
    void* callbackContext = nullptr;
    bool isOpen = false;
    bool wakeRequested = false; // guarded by the bus lock
    std::vector<Known> known;   // touched only on the HID thread, device fields under the bus lock
};

} // namespace qvhid
