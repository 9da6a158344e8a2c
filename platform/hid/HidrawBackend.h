#pragma once

#include "hid/HidBackend.h"
#include "hid/HidReportDescriptor.h"
#include "hid/HidrawSystem.h"

#include <poll.h>

#include <memory>
#include <string>
#include <vector>

namespace qvhid
{

/** The Linux backend: talks to /dev/hidrawN nodes directly.

    - Devices come from a HidrawDeviceSource: udev's enumeration and hot-plug
      monitor where libudev can be loaded, otherwise a scan of sysfs every
      `scanIntervalMs`. With the monitor, the list is scanned when the backend
      opens and every `safetyScanIntervalMs` in case a notice was lost.
    - A device is known by its kernel device and serial number, not by its node
      path alone: a unit swapped for another on the same node is a removal and
      an arrival.
    - Only devices whose report descriptor declares no report ids are offered;
      the descriptor is read with the hidraw ioctls when the device arrives, or,
      when the node cannot be opened yet, at the first open (a device found
      unusable then is refused from then on without opening its node again).
    - An exclusive open locks the node with flock(2), so that one process at a
      time drives a unit; a node that cannot be locked at all is used unlocked.
      A shared open if unlocked only tests the lock and keeps none.
    - runLoopSlice() waits in one poll() over every open device's descriptor,
      the monitor's descriptor and a wake-up descriptor, and handles every
      descriptor that is ready, starting one further along each time so that
      no device is favoured.
    - A device is removed only on a hang-up (POLLHUP, POLLERR, POLLNVAL or an
      end of file), when its node has vanished after a failed read, on a
      removal notice or when a scan misses it. Interrupted calls are retried;
      other read errors pause the device for a moment.
*/
class HidrawBackend final : public HidBackend
{
public:
    /** Uses udev when libudev can be loaded, else the sysfs scan. */
    HidrawBackend();

    /** Uses the given source and node access (tests). */
    HidrawBackend (std::unique_ptr<HidrawDeviceSource> source, std::unique_ptr<HidrawNodeAccess> access,
                   int scanIntervalMs = 250, int safetyScanIntervalMs = 5000);

    ~HidrawBackend() override;

    bool open (std::uint16_t vendorId, std::uint16_t productId,
               DeviceCallback matched, DeviceCallback removed, void* context) override;
    void close() override;
    void runLoopSlice (double seconds) override;
    void wake() override;
    bool isAttached (DeviceRef device) override;
    OpenResult openDevice (DeviceRef device, Access mode) override;
    void closeDevice (DeviceRef device) override;
    std::optional<int> getMaxInputReportSize (DeviceRef device) override;
    std::optional<int> getMaxOutputReportSize (DeviceRef device) override;
    void registerInputReportCallback (DeviceRef device, std::uint8_t* buffer, int bufferSize,
                                      InputReportCallback callback, void* context) override;
    bool setOutputReport (DeviceRef device, std::uint8_t reportId, const std::uint8_t* data, int length) override;

    /** The name of the device source in use ("udev" or "sysfs"). */
    const char* getSourceName() const;

    /** Sizes of a descriptor that the unit's link can use: parsed, and with
        unnumbered reports. */
    static std::optional<ReportSizes> usableReportSizes (const std::optional<std::vector<std::uint8_t>>& descriptor);

private:
    struct Device
    {
        DeviceRef ref = 0;
        HidrawNode node;
        ReportSizes sizes;
        bool sizesKnown = false;
        bool reportsUnsupported = false;
        int fd = -1;
        bool locked = false;
        bool seen = false;
        double pausedUntilMs = 0;

        std::uint8_t* buffer = nullptr;
        int bufferSize = 0;
        InputReportCallback callback = nullptr;
        void* callbackContext = nullptr;

        // Sized when the device is opened or its callback registered, so that
        // reading and writing reports allocates nothing.
        std::vector<std::uint8_t> readScratch;
        std::vector<std::uint8_t> writeScratch;
    };

    Device* find (DeviceRef device);
    bool isWanted (const HidrawNode& node) const;
    bool scanIfDue (double now);
    void handleNotices();
    void arrive (const HidrawNode& node);
    void removeDevice (DeviceRef device);
    void handleDeviceEvent (DeviceRef device, short revents, double now);
    long readRetrying (Device& device);
    void drainWakeFd();
    void closeFd (Device& device);

    /** Opens the device's node (reading its descriptor if that was not read
        yet); the reason when it cannot be used, nothing once it is open. */
    std::optional<OpenResult> openNodeOf (Device& device);

    std::unique_ptr<HidrawDeviceSource> source;
    std::unique_ptr<HidrawNodeAccess> access;
    const int scanIntervalMs, safetyScanIntervalMs;
    int wakeFd = -1;

    std::uint16_t vendorId = 0, productId = 0;
    DeviceCallback matchedCallback = nullptr, removedCallback = nullptr;
    void* callbackContext = nullptr;
    bool isOpen = false;
    double nextScanMs = 0;
    std::size_t firstToServe = 0;
    std::vector<std::unique_ptr<Device>> devices;

    // Reused by every slice, so that a slice allocates nothing.
    std::vector<pollfd> pollFds;
    std::vector<DeviceRef> pollRefs;
};

} // namespace qvhid
