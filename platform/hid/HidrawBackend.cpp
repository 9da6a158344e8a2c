/*
 * Tracks the hidraw nodes of one vendor and product pair and serves them from a single polling
 * thread. open() records the ids and callbacks. Each runLoopSlice() first rescans when nextScanMs
 * is due. It then polls the wake eventfd, the source's notice descriptor and every device with a
 * registered input callback, and dispatches arrivals, removals and reports. Devices live in
 * `devices` and are reached by DeviceRef, and each event is looked up again by ref because earlier
 * callbacks in the same slice may have changed the list. openDevice() opens and optionally locks a
 * node, registerInputReportCallback() then makes it polled, and setOutputReport() writes through
 * the scratch buffer sized at open.
 */
#include "hid/HidrawBackend.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>

namespace qvhid
{

namespace
{
    // Monotonic milliseconds at microsecond resolution; steady_clock keeps deadlines and scan
    // times unaffected by wall-clock changes.
    double nowMs()
    {
        using namespace std::chrono;
        return (double) duration_cast<microseconds> (steady_clock::now().time_since_epoch()).count() / 1000.0;
    }

    // Prefers udev, which gives both enumeration and notices; a null result from
    // createUdevHidrawSource falls back to scanning sysfs.
    std::unique_ptr<HidrawDeviceSource> makeSystemSource()
    {
        if (auto udev = createUdevHidrawSource())
            return udev;

        return std::make_unique<SysfsHidrawSource>();
    }

    // How long a device whose read failed while its node still exists is left
    // out of the poll, so that a persistent error cannot make the thread spin.
    constexpr double readErrorPauseMs = 100.0;

    // Conditions taken as the descriptor being gone; poll reports these in revents even though
    // only POLLIN is requested.
    constexpr short hangUpEvents = POLLHUP | POLLERR | POLLNVAL;
} // namespace

HidrawBackend::HidrawBackend()
    : HidrawBackend (makeSystemSource(), std::make_unique<HidrawNodeAccess>())
{
}

// Both intervals are clamped to at least 1 ms, so a zero or negative value cannot set nextScanMs
// to the current time and force a rescan on every slice. eventfd can fail and leave wakeFd at -1,
// in which case open() refuses.
HidrawBackend::HidrawBackend (std::unique_ptr<HidrawDeviceSource> sourceToUse, std::unique_ptr<HidrawNodeAccess> accessToUse,
                              int scanInterval, int safetyScanInterval)
    : source (std::move (sourceToUse))
    , access (std::move (accessToUse))
    , scanIntervalMs (std::max (1, scanInterval))
    , safetyScanIntervalMs (std::max (1, safetyScanInterval))
    , wakeFd (::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    // Room for a typical set of descriptors, so early slices do not reallocate; more devices still
    // grow the vectors.
    pollFds.reserve (16);
    pollRefs.reserve (16);
}

HidrawBackend::~HidrawBackend()
{
    // Device descriptors are closed before the eventfd; close() calls no removal callbacks.
    close();

    if (wakeFd >= 0)
        ::close (wakeFd);
}

const char* HidrawBackend::getSourceName() const
{
    return source != nullptr ? source->getName() : "none";
}

// Empty for a missing or empty descriptor, one that fails to parse, or one with numbered reports.
std::optional<ReportSizes> HidrawBackend::usableReportSizes (const std::optional<std::vector<std::uint8_t>>& descriptor)
{
    if (! descriptor || descriptor->empty())
        return std::nullopt;

    auto sizes = parseReportSizes (descriptor->data(), descriptor->size());

    // With report ids the first byte of every report is the id, which the
    // unit's framing would read as the frame kind.
    if (! sizes || sizes->numberedReports)
        return std::nullopt;

    return sizes;
}

bool HidrawBackend::open (std::uint16_t vendor, std::uint16_t product,
                          DeviceCallback matched, DeviceCallback removed, void* context)
{
    // Any previous devices are closed and forgotten without removal callbacks, so reopening with
    // other ids starts from an empty list.
    close();

    // Without a readable device list (no hidraw on this system) the link is
    // unavailable rather than empty.
    if (source == nullptr || access == nullptr || wakeFd < 0 || ! source->enumerate())
        return false;

    vendorId = vendor;
    productId = product;
    matchedCallback = matched;
    removedCallback = removed;
    callbackContext = context;
    // Makes the first runLoopSlice() scan immediately, which is what delivers the initial matched
    // callbacks.
    nextScanMs = 0;
    isOpen = true;
    return true;
}

// Closes every node descriptor, releasing any flock, and drops all devices without calling
// removedCallback. Later slices still poll the wake descriptor.
void HidrawBackend::close()
{
    for (auto& device : devices)
        closeFd (*device);

    devices.clear();
    isOpen = false;
}

// Adds 1 to the eventfd counter so that a pending poll in runLoopSlice() returns. A failed write
// means the counter is already near its maximum, and therefore already readable.
void HidrawBackend::wake()
{
    if (wakeFd >= 0)
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write (wakeFd, &one, sizeof (one));
    }
}

// One read returns and resets the whole counter, so several wake() calls collapse into a single
// wake-up.
void HidrawBackend::drainWakeFd()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const auto bytes = ::read (wakeFd, &count, sizeof (count));
}

// Also drops the input callback and buffer, so a closed device is not polled until it is opened
// and registered again. The node, sizes and reportsUnsupported are kept. Closing the descriptor
// releases its flock, hence locked is cleared.
void HidrawBackend::closeFd (Device& device)
{
    if (device.fd >= 0)
        access->closeNode (device.fd);

    device.fd = -1;
    device.locked = false;
    device.callback = nullptr;
    device.callbackContext = nullptr;
    device.buffer = nullptr;
    device.bufferSize = 0;
}

// Linear search; the pointer stays valid only until the device is erased from `devices`.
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

bool HidrawBackend::isWanted (const HidrawNode& node) const
{
    return node.vendorId == vendorId && node.productId == productId;
}

//==============================================================================
void HidrawBackend::runLoopSlice (double seconds)
{
    const auto start = nowMs();
    const auto deadline = start + std::max (0.0, seconds) * 1000.0;

    // A scan that added or removed devices ends the slice at once, since its callbacks may have
    // changed what should be polled; the next slice builds a fresh poll set.
    if (isOpen && scanIfDue (start))
        return;

    pollFds.clear();
    pollRefs.clear();
    // The wake descriptor is always slot 0 and the notice descriptor slot 1 when present.
    // pollRefs[i] belongs to pollFds[firstDeviceSlot + i].
    pollFds.push_back ({ wakeFd, POLLIN, 0 });

    const auto noticeFd = isOpen ? source->getNoticeFd() : -1;

    if (noticeFd >= 0)
        pollFds.push_back ({ noticeFd, POLLIN, 0 });

    const auto firstDeviceSlot = pollFds.size();

    if (isOpen)
    {
        for (auto& device : devices)
        {
            // Skipped: closed devices, devices with no callback to deliver to, and devices paused
            // after a read error until pausedUntilMs passes.
            if (device->fd < 0 || device->callback == nullptr || device->pausedUntilMs > start)
                continue;

            pollFds.push_back ({ device->fd, POLLIN, 0 });
            pollRefs.push_back (device->ref);
        }
    }

    auto waitUntil = deadline;

    // Waits no longer than the next scan, so periodic scanning keeps its pace even within a long
    // slice.
    if (isOpen)
        waitUntil = std::min (waitUntil, nextScanMs);

    // Rounded up: 2.4 ms left becomes 3, and 0.3 ms becomes 1 rather than 0, which would return at
    // once and spin.
    const auto timeoutMs = (int) std::ceil (std::max (0.0, waitUntil - start));
    const auto ready = ::poll (pollFds.data(), (nfds_t) pollFds.size(), timeoutMs);

    // An interrupted poll (a signal reached this thread) handles nothing; the
    // HID thread simply calls again.
    if (ready <= 0)
        return;

    if ((pollFds[0].revents & POLLIN) != 0)
        drainWakeFd();

    // A hang-up on the notice descriptor also leads into handleNotices(), which reads until
    // readNotice() returns empty.
    if (noticeFd >= 0 && (pollFds[1].revents & (POLLIN | hangUpEvents)) != 0)
        handleNotices();

    const auto numDevices = pollRefs.size();

    if (numDevices == 0)
        return;

    const auto now = nowMs();
    // The starting device rotates: with three ready devices, successive slices start at 0, 1, 2,
    // 0, so a busy device early in the list is not always served first.
    const auto first = firstToServe++ % numDevices;

    // Callbacks may close or remove devices: each is looked up again by its
    // reference before it is touched.
    for (std::size_t n = 0; n < numDevices; ++n)
    {
        const auto i = (first + n) % numDevices;
        const auto revents = pollFds[firstDeviceSlot + i].revents;

        if (revents != 0)
            handleDeviceEvent (pollRefs[i], revents, now);
    }
}

// True only when the scan removed or added a device. With a notice descriptor the next scan is a
// safety scan after safetyScanIntervalMs, otherwise after scanIntervalMs.
bool HidrawBackend::scanIfDue (double now)
{
    if (now < nextScanMs)
        return false;

    // Set before enumerating, so a failing enumerate also waits a full interval before it is tried
    // again.
    nextScanMs = now + (source->getNoticeFd() >= 0 ? safetyScanIntervalMs : scanIntervalMs);
    const auto nodes = source->enumerate();

    // A list that cannot be read says nothing about what is attached.
    if (! nodes)
        return false;

    // Cleared here and set for each device matched in the list; a device still unseen afterwards
    // is removed.
    for (auto& device : devices)
        device->seen = false;

    std::vector<HidrawNode> arrivals;

    for (const auto& node : *nodes)
    {
        if (! isWanted (node))
            continue;

        auto known = std::find_if (devices.begin(), devices.end(), [&] (const auto& d) { return d->node.isSameDeviceAs (node); });

        if (known != devices.end())
            (*known)->seen = true;
        else
            arrivals.push_back (node);
    }

    // Refs are collected first because removeDevice() erases from `devices`, which would
    // invalidate a loop over it.
    std::vector<DeviceRef> missed;

    for (auto& device : devices)
        if (! device->seen)
            missed.push_back (device->ref);

    for (auto ref : missed)
        removeDevice (ref);

    // Removals run before arrivals, so a unit swapped on the same node gives removed and then
    // matched. arrive() may drop an unusable node, so arrivals count only if `devices` grew.
    const auto before = devices.size();

    for (const auto& node : arrivals)
        arrive (node);

    return ! missed.empty() || devices.size() != before;
}

// Handles every waiting notice. Any notice that is not `added` is treated as a removal and matched
// by kernelDevice alone.
void HidrawBackend::handleNotices()
{
    while (auto notice = source->readNotice())
    {
        if (notice->kind == HidrawDeviceSource::Notice::added)
        {
            const auto& node = notice->node;

            if (! isWanted (node))
                continue;

            // A node that now names another device replaces the old one.
            for (auto& device : devices)
            {
                // Same node path but a different kernel device or serial: the old unit is gone. It
                // is removed first so that callbacks see the removal before the arrival. The break
                // is needed because removeDevice() erases from `devices`.
                if (device->node.devNode == node.devNode && ! device->node.isSameDeviceAs (node))
                {
                    removeDevice (device->ref);
                    break;
                }
            }

            // A repeated `added` notice for a device already known is ignored.
            if (std::none_of (devices.begin(), devices.end(), [&] (const auto& d) { return d->node.isSameDeviceAs (node); }))
                arrive (node);

            continue;
        }

        for (auto& device : devices)
        {
            if (device->node.kernelDevice == notice->node.kernelDevice)
            {
                removeDevice (device->ref);
                break;
            }
        }
    }
}

// The probe descriptor is closed at once, and the device stays closed until openDevice(). A node
// whose descriptor is unreadable or has numbered reports is dropped with no callback, and is
// probed again when it is next listed or announced.
void HidrawBackend::arrive (const HidrawNode& node)
{
    // The report descriptor decides whether the device is one we can talk to.
    // A node that cannot be opened yet (its permissions may still be being set)
    // is offered with unknown sizes and checked again when it is opened.
    auto device = std::make_unique<Device>();
    device->node = node;
    device->seen = true;

    const auto fd = access->openNode (node.devNode);

    if (fd >= 0)
    {
        const auto sizes = usableReportSizes (access->readReportDescriptor (fd));
        access->closeNode (fd);

        if (! sizes)
            return;

        device->sizes = *sizes;
        device->sizesKnown = true;
    }

    // The device is added before matchedCallback runs, so the callback can already open it by ref.
    device->ref = makeDeviceRef();
    const auto ref = device->ref;
    devices.push_back (std::move (device));
    matchedCallback (callbackContext, ref);
}

// An unknown ref is a no-op, so a second removal is harmless. The callback runs after the erase,
// so isAttached(ref) is already false inside it.
void HidrawBackend::removeDevice (DeviceRef ref)
{
    auto it = std::find_if (devices.begin(), devices.end(), [&] (const auto& d) { return d->ref == ref; });

    if (it == devices.end())
        return;

    closeFd (**it);
    devices.erase (it);
    removedCallback (callbackContext, ref);
}

//==============================================================================
long HidrawBackend::readRetrying (Device& device)
{
    for (;;)
    {
        // Reads into readScratch, which is one byte longer than the largest report expected.
        const auto bytes = access->readNode (device.fd, device.readScratch.data(), device.readScratch.size());

        // Only EINTR is retried; EAGAIN is returned so the caller treats it as nothing to read.
        if (bytes >= 0 || errno != EINTR)
            return bytes;
    }
}

// POLLIN is handled before a hang-up, so pending data is read first. A hang-up reported together
// with data is handled by a later slice, through a read returning 0 or an error, or the next poll.
void HidrawBackend::handleDeviceEvent (DeviceRef ref, short revents, double now)
{
    auto* device = find (ref);

    if (device == nullptr || device->fd < 0 || device->callback == nullptr)
        return;

    if ((revents & POLLIN) != 0)
    {
        const auto bytes = readRetrying (*device);

        if (bytes > 0)
        {
            const auto length = (int) bytes;
            // At most bufferSize bytes are copied, but the callback receives the full length read,
            // which exceeds bufferSize when the report was longer than the buffer.
            std::copy_n (device->readScratch.data(), std::min (length, device->bufferSize), device->buffer);
            device->callback (device->callbackContext, ref, device->buffer, length);
            return;
        }

        if (bytes == 0)
        {
            removeDevice (ref); // end of file: the other side hung up
            return;
        }

        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return;

        // Any other error: if the node file has vanished the device is gone; otherwise it is left
        // out of polling for readErrorPauseMs.
        if (! access->nodeExists (device->node.devNode))
        {
            removeDevice (ref);
            return;
        }

        device->pausedUntilMs = now + readErrorPauseMs;
        return;
    }

    if ((revents & hangUpEvents) != 0)
        removeDevice (ref);
}

//==============================================================================
OpenResult HidrawBackend::openDevice (DeviceRef ref, Access mode)
{
    auto* device = find (ref);

    if (device == nullptr)
        return OpenResult::failed;

    if (device->reportsUnsupported)
        return OpenResult::unsupportedReports;

    if (device->fd < 0)
    {
        if (const auto refused = openNodeOf (*device))
            return *refused;
    }

    if (mode == Access::exclusive && ! device->locked)
    {
        // A node that cannot be locked at all (no lock support) is driven
        // unlocked: nothing shows that another process holds it.
        const auto lock = access->lockNode (device->fd);

        if (lock == HidrawNodeAccess::LockResult::heldElsewhere)
        {
            // Closing releases the node and drops any registered callback, so the caller must open
            // again.
            closeFd (*device);
            return OpenResult::inUseElsewhere;
        }

        // `unavailable` leaves the device open but unlocked.
        device->locked = lock == HidrawNodeAccess::LockResult::locked;
    }

    // Only tested, not taken: the device is read, and whoever drives it
    // locks it meanwhile. A lock this backend holds is its own.
    if (mode == Access::sharedIfUnlocked && ! device->locked && access->isNodeLockedElsewhere (device->fd))
    {
        closeFd (*device);
        return OpenResult::inUseElsewhere;
    }

    return OpenResult::opened;
}

// EACCES and EPERM become noPermission, so callers can tell missing rights from other failures.
std::optional<OpenResult> HidrawBackend::openNodeOf (Device& device)
{
    const auto fd = access->openNode (device.node.devNode);

    if (fd < 0)
        return (errno == EACCES || errno == EPERM) ? OpenResult::noPermission : OpenResult::failed;

    if (! device.sizesKnown)
    {
        const auto sizes = usableReportSizes (access->readReportDescriptor (fd));

        if (! sizes)
        {
            access->closeNode (fd);
            device.reportsUnsupported = true;
            return OpenResult::unsupportedReports;
        }

        device.sizes = *sizes;
        device.sizesKnown = true;
    }

    device.fd = fd;
    // A pause left from an earlier error is cleared, so the newly opened device is polled at once.
    device.pausedUntilMs = 0;
    // One extra byte for the report id: a 64-byte maximum output report gives 65 bytes.
    device.writeScratch.assign ((std::size_t) device.sizes.maxOutputReportSize + 1, 0);
    return std::nullopt;
}

// The device stays listed; only its descriptor, lock and callback are dropped.
void HidrawBackend::closeDevice (DeviceRef ref)
{
    if (auto* device = find (ref))
        closeFd (*device);
}

// Empty until the report descriptor has been read, at arrival or at the first open.
std::optional<int> HidrawBackend::getMaxInputReportSize (DeviceRef ref)
{
    auto* device = find (ref);

    if (device == nullptr || ! device->sizesKnown)
        return std::nullopt;

    return device->sizes.maxInputReportSize;
}

std::optional<int> HidrawBackend::getMaxOutputReportSize (DeviceRef ref)
{
    auto* device = find (ref);

    if (device == nullptr || ! device->sizesKnown)
        return std::nullopt;

    return device->sizes.maxOutputReportSize;
}

// Invalid arguments, or a device that is not open, clear the registration instead. It therefore
// has to follow a successful openDevice().
void HidrawBackend::registerInputReportCallback (DeviceRef ref, std::uint8_t* buffer, int bufferSize,
                                                 InputReportCallback callback, void* context)
{
    auto* device = find (ref);

    if (device == nullptr)
        return;

    if (callback == nullptr || buffer == nullptr || bufferSize <= 0 || device->fd < 0)
    {
        device->callback = nullptr;
        device->callbackContext = nullptr;
        device->buffer = nullptr;
        device->bufferSize = 0;
        return;
    }

    device->buffer = buffer;
    device->bufferSize = bufferSize;
    device->callback = callback;
    device->callbackContext = context;

    // One byte more than the longest report expected, so that a longer report
    // shows as longer instead of being cut to a plausible length.
    device->readScratch.assign ((std::size_t) std::max (bufferSize, device->sizes.maxInputReportSize) + 1, 0);
}

// A report fits when length + 1 ≤ writeScratch.size(): with a 64-byte maximum output report, up to
// 64 data bytes. True only when the whole report, id byte included, was written.
bool HidrawBackend::setOutputReport (DeviceRef ref, std::uint8_t reportId, const std::uint8_t* data, int length)
{
    auto* device = find (ref);

    if (device == nullptr || device->fd < 0 || data == nullptr || length <= 0 || (std::size_t) length + 1 > device->writeScratch.size())
        return false;

    // hidraw takes the report id as the first byte, 0 for unnumbered reports.
    device->writeScratch[0] = reportId;
    std::copy_n (data, length, device->writeScratch.data() + 1);
    const auto total = (std::size_t) length + 1;

    // Only EINTR is retried; any other failure, including EAGAIN on the non-blocking descriptor,
    // returns false.
    for (;;)
    {
        const auto written = access->writeNode (device->fd, device->writeScratch.data(), total);

        if (written >= 0)
            return (std::size_t) written == total;

        // A full queue drops this answer; unconfirmed values are sent again.
        if (errno != EINTR)
            return false;
    }
}

} // namespace qvhid
