#pragma once

#include "hid/HidBackend.h"
#include "hid/HidReportDescriptor.h"

#include <memory>
#include <string>
#include <vector>

struct hid_device_;

namespace qvhid
{

/** The Linux backend on hidapi's hidraw implementation.

    hidapi has no hot-plug notices here, so arrivals and removals are found by
    enumerating the matching devices every `enumerationIntervalMs` (from inside
    runLoopSlice), and a read that fails on an open device counts as its removal.
    Report sizes come from the report descriptor that the kernel publishes in
    sysfs, so they can be read before the device is opened.
*/
class HidrawBackend final : public HidBackend
{
public:
    explicit HidrawBackend (int enumerationIntervalMs = 250);
    ~HidrawBackend() override;

    bool open (std::uint16_t vendorId, std::uint16_t productId,
               DeviceCallback matched, DeviceCallback removed, void* context) override;
    void close() override;
    void runLoopSlice (double seconds) override;
    bool isAttached (DeviceRef device) override;
    bool openDevice (DeviceRef device) override;
    void closeDevice (DeviceRef device) override;
    std::optional<int> getMaxInputReportSize (DeviceRef device) override;
    std::optional<int> getMaxOutputReportSize (DeviceRef device) override;
    void registerInputReportCallback (DeviceRef device, std::uint8_t* buffer, int bufferSize,
                                      InputReportCallback callback, void* context) override;
    bool setOutputReport (DeviceRef device, std::uint8_t reportId, const std::uint8_t* data, int length) override;

    /** Reads the report sizes of a hidraw node (e.g. "/dev/hidraw3") from sysfs. */
    static std::optional<ReportSizes> readReportSizes (const std::string& devicePath);

private:
    struct Device
    {
        DeviceRef ref = 0;
        std::string path;
        std::optional<ReportSizes> sizes;
        hid_device_* handle = nullptr;
        bool seen = false;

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
    bool enumerateIfDue();
    bool readOneReport (double deadlineMs);
    void deliver (Device& device, int bytesRead);
    void forget (DeviceRef device);

    const int enumerationIntervalMs;
    std::uint16_t vendorId = 0, productId = 0;
    DeviceCallback matchedCallback = nullptr, removedCallback = nullptr;
    void* callbackContext = nullptr;
    bool isOpen = false;
    double nextEnumerationMs = 0;
    std::vector<std::unique_ptr<Device>> devices;
    std::vector<DeviceRef> arrivals, removals;
};

} // namespace qvhid
