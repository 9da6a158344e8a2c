#pragma once

#include <cstdint>
#include <memory>
#include <optional>

/** A small USB HID layer: device matching by vendor and product id, arrival
    and removal notices, opening and closing devices, their report sizes, input
    reports delivered on the thread that runs the backend's run loop, and output
    reports.

    A backend is driven by one thread only (the HID thread): every call below
    but wake() and every callback happens on it. Callbacks run inside
    runLoopSlice().
*/
namespace qvhid
{

/** Names one attached device for as long as it stays attached. A device that
    is unplugged and plugged in again gets a new reference; references are never
    reused within a process. 0 names no device. */
using DeviceRef = std::uint64_t;

/** A fresh device reference, unique within the process (any thread). */
DeviceRef makeDeviceRef() noexcept;

/** Called when a matching device is attached (also for every matching device
    already present when the backend is opened) or removed. */
using DeviceCallback = void (*) (void* context, DeviceRef device);

/** Called for each input report of a device whose callback is registered.
    `report` points into the buffer given at registration; `length` is the
    report's real length, which may exceed the buffer's size (only the first
    `bufferSize` bytes are then in the buffer). */
using InputReportCallback = void (*) (void* context, DeviceRef device, const std::uint8_t* report, int length);

/** How a device is opened. A process that drives a device opens it
    exclusively: the device is then locked for that process, and an exclusive
    open by any other process fails with inUseElsewhere until it is closed.
    A shared open (to read a report, writing nothing) neither takes nor
    respects the lock. A shared open if unlocked takes no lock either, but
    fails with inUseElsewhere while another process holds the device
    exclusively: it tells whether the device is free without keeping anyone
    from taking it. */
enum class Access
{
    shared,
    exclusive,
    sharedIfUnlocked
};

/** What an attempt to open a device came to. */
enum class OpenResult
{
    opened,
    noPermission,       ///< the system refused access (no rule grants it to this user)
    unsupportedReports, ///< its reports are not of the kind the link can use
    inUseElsewhere,     ///< another process holds it exclusively
    failed              ///< any other reason
};

class HidBackend
{
public:
    virtual ~HidBackend() = default;

    /** Starts watching for devices with this vendor and product id pair.
        Returns false if the backend cannot be used; nothing is reported then. */
    virtual bool open (std::uint16_t vendorId, std::uint16_t productId,
                       DeviceCallback matched, DeviceCallback removed, void* context) = 0;

    /** Stops watching, closes every device that is still open and forgets all
        registrations. */
    virtual void close() = 0;

    /** Services the backend for at most `seconds`, returning early once one
        source (an arrival, a removal or an input report) was handled. */
    virtual void runLoopSlice (double seconds) = 0;

    /** Any thread: makes a runLoopSlice() that is waiting return at once (used
        to stop the HID thread promptly). */
    virtual void wake() {}

    /** True while the device is attached. */
    virtual bool isAttached (DeviceRef device) = 0;

    /** Opens the device (an open device stays open; an exclusive open of a
        device opened shared takes the lock as well). Anything but `opened`
        leaves the device closed. */
    virtual OpenResult openDevice (DeviceRef device, Access access) = 0;

    /** Closes the device, releasing its lock, and drops its input-report
        registration. Does nothing for a device that is not open or no longer
        attached. */
    virtual void closeDevice (DeviceRef device) = 0;

    /** The longest input and output reports the device declares, in bytes,
        report id included when the device numbers its reports. Empty when
        they cannot be read. Readable before the device is opened. */
    virtual std::optional<int> getMaxInputReportSize (DeviceRef device) = 0;
    virtual std::optional<int> getMaxOutputReportSize (DeviceRef device) = 0;

    /** Registers where the input reports of an open device go; a null callback
        unregisters. The buffer must stay valid until unregistered, closed or
        removed. */
    virtual void registerInputReportCallback (DeviceRef device, std::uint8_t* buffer, int bufferSize,
                                              InputReportCallback callback, void* context) = 0;

    /** Sends an output report. The data excludes the report id byte. May
        block for as long as the device takes to accept it. */
    virtual bool setOutputReport (DeviceRef device, std::uint8_t reportId, const std::uint8_t* data, int length) = 0;
};

/** The variable that chooses the backend at run time: "simulated" gives the
    simulated backend with one simulated unit plugged in, anything else (or
    nothing) the hidraw backend. */
constexpr const char* backendEnvironmentVariable = "QV_HID_BACKEND";

/** Reads backendEnvironmentVariable and creates the backend it names. */
std::unique_ptr<HidBackend> createBackendFromEnvironment();

} // namespace qvhid
