#pragma once

#include "hid/SimulatedHidDevice.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace qvhid
{

/** The process-wide "USB bus" of simulated devices. Plugging a device makes it
    visible to every SimulatedHidBackend whose filter matches; unplugging it
    makes them report its removal. Any thread may plug and unplug.
*/
class SimulatedHidBus
{
public:
    static SimulatedHidBus& getInstance();

    /** Plugs the device in (nothing happens if it already is). It gets a new
        device reference each time it is plugged. */
    void plug (const std::shared_ptr<SimulatedHidDevice>& device);
    void unplug (const std::shared_ptr<SimulatedHidDevice>& device);
    void unplugAll();

    std::vector<std::shared_ptr<SimulatedHidDevice>> getPluggedDevices();

    /** Makes every backend report a plugged device as matched once more, with
        the same reference, as a HID manager may do for a device it already
        knows. */
    void announceAgain (const std::shared_ptr<SimulatedHidDevice>& device);

    /** Plugs a streaming simulated unit with these ids unless a device with
        them is already plugged. Used when the simulated backend is chosen by
        the environment, so that a host session finds a unit. */
    void plugDemoUnitIfAbsent (std::uint16_t vendorId, std::uint16_t productId);

private:
    friend class SimulatedHidDevice;
    friend class SimulatedHidBackend;

    SimulatedHidBus();

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::shared_ptr<SimulatedHidDevice>> plugged;
};

} // namespace qvhid
