/*
 * Hands out process-wide device references from one shared atomic counter, and picks the HID
 * backend at run time from an environment variable, defaulting to hidraw.
 */
#include "hid/HidBackend.h"
#include "hid/HidrawBackend.h"
#include "hid/SimulatedHidBackend.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace qvhid
{

DeviceRef makeDeviceRef() noexcept
{
    // Starts at 1 because 0 names no device; the atomic increment keeps references distinct across
    // threads.
    static std::atomic<DeviceRef> next { 1 };
    return next.fetch_add (1);
}

std::unique_ptr<HidBackend> createBackendFromEnvironment()
{
    const char* choice = std::getenv (backendEnvironmentVariable);

    // Only an exact "simulated" matches; an unset variable or any other value falls through to
    // hidraw.
    if (choice != nullptr && std::strcmp (choice, "simulated") == 0)
        return std::make_unique<SimulatedHidBackend> (SimulatedHidBackend::plugDemoUnit);

    return std::make_unique<HidrawBackend>();
}

} // namespace qvhid
