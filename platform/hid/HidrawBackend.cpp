#include "hid/HidrawBackend.h"

#include <hidapi/hidapi.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace qvhid
{

namespace
{
    double nowMs()
    {
        using namespace std::chrono;
        return (double)duration_cast<microseconds> (steady_clock::now().time_since_epoch()).count() / 1000.0;
    }

    bool initialiseHidapi()
    {
        // hid_init is not thread-safe; every backend shares one initialisation
        // and hid_exit is never called, since other backends may still run.
        static std::once_flag once;
        static bool initialised = false;
        std::call_once (once, []
                        { initialised = hid_init() == 0; });
        return initialised;
    }

    std::string nodeName (const std::string& devicePath)
    {
        const auto slash = devicePath.find_last_of ('/');
        return slash == std::string::npos ? devicePath : devicePath.substr (slash + 1);
    }

    // A report descriptor is at most 4096 bytes (HID_MAX_DESCRIPTOR_SIZE).
    constexpr std::size_t maxDescriptorSize = 4096;
} // namespace

HidrawBackend::HidrawBackend (int intervalMs)
    : enumerationIntervalMs (std::max (1, intervalMs))
{
}

HidrawBackend::~HidrawBackend()
{
    close();
}

std::optional<ReportSizes> HidrawBackend::readReportSizes (const std::string& devicePath)
{
    const auto name = nodeName (devicePath);

    if (name.rfind ("hidraw", 0) != 0)
        return std::nullopt;

    std::ifstream file ("/sys/class/hidraw/" + name + "/device/report_descriptor", std::ios::binary);

    if (! file)
        return std::nullopt;

    std::vector<std::uint8_t> descriptor (maxDescriptorSize);
    file.read (reinterpret_cast<char*> (descriptor.data()), (std::streamsize)descriptor.size());
    const auto length = (std::size_t)file.gcount();

    if (length == 0)
        return std::nullopt;

    return parseReportSizes (descriptor.data(), length);
}

bool HidrawBackend::open (std::uint16_t vendor, std::uint16_t product,
                          DeviceCallback matched, DeviceCallback removed, void* context)
{
    close();

    if (! initialiseHidapi())
        return false;

    vendorId = vendor;
    productId = product;
    matchedCallback = matched;
    removedCallback = removed;
    callbackContext = context;
    nextEnumerationMs = 0;
    isOpen = true;
    arrivals.reserve (8);
    removals.reserve (8);
    return true;
}

void HidrawBackend::close()
{
    for (auto& device : devices)
        if (device->handle != nullptr)
            hid_close (device->handle);

    devices.clear();
    isOpen = false;
}

HidrawBackend::Device* HidrawBackend::find (DeviceRef ref)
{
    for (auto& device : devices)
        if (device->ref == ref)
            return device.get();

    return nullptr;
}

bool HidrawBackend::isAttached (DeviceRef ref)
{
    return find (ref) != nullptr;
}

void HidrawBackend::runLoopSlice (double seconds)
{
    if (! isOpen)
    {
        std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
        return;
    }

    const auto deadline = nowMs() + seconds * 1000.0;

    if (enumerateIfDue())
        return;

    readOneReport (deadline);
}

bool HidrawBackend::enumerateIfDue()
{
    const auto now = nowMs();

    if (now < nextEnumerationMs)
        return false;

    nextEnumerationMs = now + enumerationIntervalMs;

    for (auto& device : devices)
        device->seen = false;

    arrivals.clear();
    removals.clear();

    auto* list = hid_enumerate (vendorId, productId);

    for (auto* info = list; info != nullptr; info = info->next)
    {
        if (info->path == nullptr)
            continue;

        const std::string path (info->path);
        auto existing = std::find_if (devices.begin(), devices.end(),
                                      [&] (const auto& d)
                                      { return d->path == path; });

        if (existing != devices.end())
        {
            (*existing)->seen = true;
            continue;
        }

        auto device = std::make_unique<Device>();
        device->ref = makeDeviceRef();
        device->path = path;
        device->sizes = readReportSizes (path);
        device->seen = true;
        arrivals.push_back (device->ref);
        devices.push_back (std::move (device));
    }

    hid_free_enumeration (list);

    for (auto& device : devices)
        if (! device->seen)
            removals.push_back (device->ref);

    // The callbacks run after the list is settled: they may call back into
    // this backend.
    for (auto ref : removals)
    {
        forget (ref);
        removedCallback (callbackContext, ref);
    }

    for (auto ref : arrivals)
        if (find (ref) != nullptr)
            matchedCallback (callbackContext, ref);

    return ! arrivals.empty() || ! removals.empty();
}

bool HidrawBackend::readOneReport (double deadline)
{
    for (;;)
    {
        Device* only = nullptr;
        int readers = 0;

        for (auto& device : devices)
        {
            if (device->handle == nullptr || device->callback == nullptr)
                continue;

            ++readers;
            only = device.get();

            const auto bytes = hid_read_timeout (device->handle, device->readScratch.data(),
                                                 device->readScratch.size(), 0);

            if (bytes != 0)
            {
                deliver (*device, bytes);
                return true;
            }
        }

        const auto remaining = deadline - nowMs();

        if (remaining <= 0)
            return false;

        if (readers == 1)
        {
            // With one reader, block on it for the rest of the slice.
            const auto bytes = hid_read_timeout (only->handle, only->readScratch.data(),
                                                 only->readScratch.size(), std::max (1, (int)remaining));

            if (bytes == 0)
                return false;

            deliver (*only, bytes);
            return true;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (readers == 0 ? std::max (1, (int)remaining) : 1));
    }
}

void HidrawBackend::deliver (Device& device, int bytesRead)
{
    if (bytesRead < 0)
    {
        // A read fails when the device is gone.
        const auto ref = device.ref;
        forget (ref);
        removedCallback (callbackContext, ref);
        return;
    }

    std::copy_n (device.readScratch.data(), std::min (bytesRead, device.bufferSize), device.buffer);
    device.callback (device.callbackContext, device.ref, device.buffer, bytesRead);
}

void HidrawBackend::forget (DeviceRef ref)
{
    auto it = std::find_if (devices.begin(), devices.end(), [&] (const auto& d)
                            { return d->ref == ref; });

    if (it == devices.end())
        return;

    if ((*it)->handle != nullptr)
        hid_close ((*it)->handle);

    devices.erase (it);
}

bool HidrawBackend::openDevice (DeviceRef ref)
{
    auto* device = find (ref);

    if (device == nullptr)
        return false;

    if (device->handle != nullptr)
        return true;

    device->handle = hid_open_path (device->path.c_str());

    if (device->handle == nullptr)
        return false;

    if (! device->sizes)
        device->sizes = readReportSizes (device->path);

    const auto outputSize = device->sizes ? device->sizes->maxOutputReportSize : 0;
    device->writeScratch.assign ((std::size_t)outputSize + 1, 0);
    return true;
}

void HidrawBackend::closeDevice (DeviceRef ref)
{
    auto* device = find (ref);

    if (device == nullptr || device->handle == nullptr)
        return;

    hid_close (device->handle);
    device->handle = nullptr;
    device->callback = nullptr;
    device->buffer = nullptr;
    device->bufferSize = 0;
}

std::optional<int> HidrawBackend::getMaxInputReportSize (DeviceRef ref)
{
    auto* device = find (ref);

    if (device == nullptr || ! device->sizes)
        return std::nullopt;

    return device->sizes->maxInputReportSize;
}

std::optional<int> HidrawBackend::getMaxOutputReportSize (DeviceRef ref)
{
    auto* device = find (ref);

    if (device == nullptr || ! device->sizes)
        return std::nullopt;

    return device->sizes->maxOutputReportSize;
}

void HidrawBackend::registerInputReportCallback (DeviceRef ref, std::uint8_t* buffer, int bufferSize,
                                                 InputReportCallback callback, void* context)
{
    auto* device = find (ref);

    if (device == nullptr)
        return;

    if (callback == nullptr || buffer == nullptr || bufferSize <= 0 || device->handle == nullptr)
    {
        device->callback = nullptr;
        device->buffer = nullptr;
        device->bufferSize = 0;
        return;
    }

    device->buffer = buffer;
    device->bufferSize = bufferSize;
    device->callback = callback;
    device->callbackContext = context;

    // One byte more than the longest report we expect, so that a longer
    // report shows as longer instead of being cut to a plausible length.
    const auto declared = device->sizes ? device->sizes->maxInputReportSize : 0;
    device->readScratch.assign ((std::size_t)std::max (bufferSize, declared) + 1, 0);
}

bool HidrawBackend::setOutputReport (DeviceRef ref, std::uint8_t reportId, const std::uint8_t* data, int length)
{
    auto* device = find (ref);

    if (device == nullptr || device->handle == nullptr || data == nullptr || length <= 0 || (std::size_t)length + 1 > device->writeScratch.size())
        return false;

    // hidraw takes the report id as the first byte, 0 for unnumbered reports.
    device->writeScratch[0] = reportId;
    std::copy_n (data, length, device->writeScratch.data() + 1);
    return hid_write (device->handle, device->writeScratch.data(), (std::size_t)length + 1) == length + 1;
}

} // namespace qvhid
