/*
 * Holds the process-wide list of plugged simulated devices, and the mutex and condition variable
 * that every device and backend share. plug gives a device a new attachRef and unplug resets its
 * per-attachment state. Backends notice both by comparing attachRefs, and every change notifies
 * `changed`.
 */
#include "hid/SimulatedHidBus.h"
#include "hid/SimulatedUnit.h"

#include <algorithm>

namespace qvhid
{

SimulatedHidBus::SimulatedHidBus()
{
    plugged.reserve (16);
}

SimulatedHidBus& SimulatedHidBus::getInstance()
{
    // A function-local static is built once, on first use, with thread-safe initialisation.
    static SimulatedHidBus bus;
    return bus;
}

void SimulatedHidBus::plug (const std::shared_ptr<SimulatedHidDevice>& device)
{
    if (device == nullptr)
        return;

    {
        std::lock_guard<std::mutex> lock (mutex);

        // A nonzero attachRef means the device is already plugged, so a second plug is ignored.
        if (device->attachRef != 0)
            return;

        device->attachRef = makeDeviceRef();
        plugged.push_back (device);
    }

    changed.notify_all();
}

void SimulatedHidBus::unplug (const std::shared_ptr<SimulatedHidDevice>& device)
{
    {
        std::lock_guard<std::mutex> lock (mutex);
        auto it = std::find (plugged.begin(), plugged.end(), device);

        if (it == plugged.end())
            return;

        // Zeroing attachRef makes every backend report the removal. Open count and lock are reset
        // so the next plug starts unopened, and queued input is dropped.
        device->attachRef = 0;
        device->openCount = 0;
        device->lockHolder = nullptr;
        device->inputCount = 0;
        plugged.erase (it);
    }

    changed.notify_all();
}

void SimulatedHidBus::unplugAll()
{
    // Works on a copy, because unplug takes the lock for each device.
    for (auto& device : getPluggedDevices())
        unplug (device);
}

std::vector<std::shared_ptr<SimulatedHidDevice>> SimulatedHidBus::getPluggedDevices()
{
    std::lock_guard<std::mutex> lock (mutex);
    return plugged;
}

void SimulatedHidBus::announceAgain (const std::shared_ptr<SimulatedHidDevice>& device)
{
    {
        std::lock_guard<std::mutex> lock (mutex);

        // Unplugged devices are not announced.
        if (device == nullptr || device->attachRef == 0)
            return;

        ++device->announcements;
    }

    changed.notify_all();
}

void SimulatedHidBus::plugDemoUnitIfAbsent (std::uint16_t vendorId, std::uint16_t productId)
{
    {
        std::lock_guard<std::mutex> lock (mutex);

        for (auto& device : plugged)
            if (device->getVendorId() == vendorId && device->getProductId() == productId)
                return;
    }

    // The check above and this plug take the lock separately.
    auto unit = std::make_shared<SimulatedUnit> (vendorId, productId, SimulatedUnit::demoSerialNumber);
    unit->startStreaming();
    plug (unit);
}

} // namespace qvhid
