/*
 * Implements HidBackend over the process-wide SimulatedHidBus, on whatever thread calls
 * runLoopSlice. open stores the id filter and callbacks. Each slice locks the bus and asks
 * takeNextEventLocked for at most one event: a removal of a known device whose attachRef changed,
 * a new or re-announced matching device, or an input report. It runs the callback after dropping
 * the lock, or waits on the bus condition variable until the deadline, the next streamed report or
 * wake(). The `known` entries record what this backend reported. openDevice, closeDevice and
 * releaseLocked keep each device's openCount and lockHolder in step, touching them only while the
 * entry's ref still equals the device's attachRef.
 */
#include "hid/SimulatedHidBackend.h"

#include <algorithm>
#include <chrono>

namespace qvhid
{

namespace
{
    using Clock = std::chrono::steady_clock;

    double nowMs()
    {
        using namespace std::chrono;
        // Steady-clock time in milliseconds with microsecond resolution; for example 1,234,567 µs
        // gives 1234.567.
        return (double) duration_cast<microseconds> (Clock::now().time_since_epoch()).count() / 1000.0;
    }

    Clock::time_point toTimePoint (double ms)
    {
        // The inverse of nowMs, for condition-variable deadlines; the cast to the clock's duration
        // truncates any fraction below its tick.
        return Clock::time_point (std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double, std::milli> (ms)));
    }
} // namespace

SimulatedHidBackend::SimulatedHidBackend (DemoUnit demo)
    : demoUnit (demo)
    , bus (SimulatedHidBus::getInstance())
{
    known.reserve (16);
}

SimulatedHidBackend::~SimulatedHidBackend()
{
    // Releases every open and exclusive lock this backend holds, so devices are not left locked
    // after it is destroyed.
    close();
}

bool SimulatedHidBackend::open (std::uint16_t vendor, std::uint16_t product,
                                DeviceCallback matched, DeviceCallback removed, void* context)
{
    // Closing first empties `known`, so a reopen reports each plugged matching device as matched
    // again.
    close();
    vendorId = vendor;
    productId = product;
    matchedCallback = matched;
    removedCallback = removed;
    callbackContext = context;
    isOpen = true;

    // plugDemoUnitIfAbsent takes the bus lock itself, so it is called with the lock free.
    if (demoUnit == plugDemoUnit)
        bus.plugDemoUnitIfAbsent (vendor, product);

    return true;
}

void SimulatedHidBackend::close()
{
    {
        std::lock_guard<std::mutex> lock (bus.mutex);

        for (auto& k : known)
            releaseLocked (k);

        known.clear();
    }

    isOpen = false;
    // Wakes any thread blocked on the bus so it re-checks counts and locks that the release
    // changed.
    bus.changed.notify_all();
}

void SimulatedHidBackend::releaseLocked (Known& k)
{
    // Only while the entry still refers to the device's current attachment: unplug already reset
    // openCount and lockHolder, and after a replug they belong to the new ref. Example: the entry
    // has ref 5 and the device is replugged as 7, so its openCount is left alone.
    if (k.open && k.device->attachRef == k.ref)
        --k.device->openCount;

    if (k.device->lockHolder == this && k.device->attachRef == k.ref)
        k.device->lockHolder = nullptr;

    // Clearing the callback and buffer stops input delivery for this entry until it is opened and
    // registered again.
    k.open = false;
    k.callback = nullptr;
    k.buffer = nullptr;
    k.bufferSize = 0;
}

SimulatedHidBackend::Known* SimulatedHidBackend::find (DeviceRef ref)
{
    for (auto& k : known)
        if (k.ref == ref)
            return &k;

    return nullptr;
}

// Produces one event per call, in priority order: removals, then matches, then input. nextDueMs is
// lowered to the earliest streamed report that is not yet due.
SimulatedHidBackend::PendingEvent SimulatedHidBackend::takeNextEventLocked (double now, double& nextDueMs)
{
    PendingEvent event;

    for (auto it = known.begin(); it != known.end(); ++it)
    {
        // attachRef is 0 after unplug or a new value after replug; the entry is erased and the
        // function returns at once, since the iterator is invalid after erase. A replugged device
        // is matched later under its new ref.
        if (it->device->attachRef != it->ref)
        {
            event.kind = Event::removed;
            event.ref = it->ref;
            releaseLocked (*it);
            known.erase (it);
            return event;
        }
    }

    for (auto& device : bus.plugged)
    {
        if (device->getVendorId() != vendorId || device->getProductId() != productId)
            continue;

        auto* k = find (device->attachRef);

        if (k == nullptr)
        {
            Known entry;
            entry.ref = device->attachRef;
            entry.device = device;
            // Recording the current count means a new device yields one matched event, not an
            // extra one for earlier announcements.
            entry.announcementsSeen = device->announcements;
            known.push_back (std::move (entry));
            event.kind = Event::matched;
            event.ref = device->attachRef;
            return event;
        }

        // Several announcements between checks collapse into one event: seen 1 and announcements 3
        // give a single matched event and seen 3.
        if (device->announcements > k->announcementsSeen)
        {
            k->announcementsSeen = device->announcements;
            event.kind = Event::matched;
            event.ref = k->ref;
            return event;
        }
    }

    for (auto& k : known)
    {
        // Input goes only to entries that are open and have a registered callback.
        if (! k.open || k.callback == nullptr)
            continue;

        int length = 0;

        // Injected reports go first. The copy is cut to bufferSize, but `length` keeps the
        // report's full size: a 100-byte report into a 64-byte buffer copies 64 bytes and passes
        // 100.
        if (! k.device->popInputReport (k.buffer, k.bufferSize, length))
        {
            const auto due = k.device->nextStreamedReportDueMs();

            // A negative due time means the device streams nothing.
            if (due < 0)
                continue;

            if (due > now)
            {
                // -1 marks nextDueMs as unset, so the first due time is taken as it is.
                nextDueMs = nextDueMs < 0 ? due : std::min (nextDueMs, due);
                continue;
            }

            std::uint8_t streamed[SimulatedHidDevice::maxReportLength];
            length = k.device->nextStreamedReport (now, streamed);

            if (length <= 0)
                continue;

            // Streamed reports are cut to the buffer the same way, while `length` keeps their full
            // size.
            std::copy_n (streamed, std::min (length, k.bufferSize), k.buffer);
        }

        event.kind = Event::input;
        event.ref = k.ref;
        event.length = length;
        event.callback = k.callback;
        event.callbackContext = k.callbackContext;
        event.buffer = k.buffer;
        // Holds a reference to the device while the callback runs without the bus lock.
        event.keepAlive = k.device;
        return event;
    }

    return event;
}

// Delivers at most one event per call, then returns; otherwise it returns at the deadline or after
// wake().
void SimulatedHidBackend::runLoopSlice (double seconds)
{
    const auto deadline = nowMs() + seconds * 1000.0;
    std::unique_lock<std::mutex> lock (bus.mutex);

    for (;;)
    {
        auto now = nowMs();
        double nextDue = -1.0;
        // A closed backend produces no events and only waits.
        auto event = isOpen ? takeNextEventLocked (now, nextDue) : PendingEvent {};

        if (event.kind != Event::none)
        {
            // Callbacks may call openDevice or registerInputReportCallback, which take the same
            // non-recursive mutex, so the lock is dropped first. The notify lets waiters such as
            // waitUntilInputQueueEmpty see the change.
            lock.unlock();
            bus.changed.notify_all();

            switch (event.kind)
            {
            case Event::matched:
                matchedCallback (callbackContext, event.ref);
                break;
            case Event::removed:
                removedCallback (callbackContext, event.ref);
                break;
            case Event::input:
                event.callback (event.callbackContext, event.ref, event.buffer, event.length);
                break;
            case Event::none:
                break;
            }

            return;
        }

        if (now >= deadline || wakeRequested)
        {
            // A wake request is used up by exactly one slice.
            wakeRequested = false;
            return;
        }

        // Sleeps until the deadline or the next streamed report, whichever comes first; plug,
        // unplug and inject notify earlier, and spurious wakeups just loop.
        const auto wakeAt = nextDue >= 0 ? std::min (deadline, nextDue) : deadline;
        bus.changed.wait_until (lock, toTimePoint (wakeAt));
    }
}

void SimulatedHidBackend::wake()
{
    {
        std::lock_guard<std::mutex> lock (bus.mutex);
        // Setting the flag under the lock means a slice cannot miss it between its check and its
        // wait.
        wakeRequested = true;
    }

    bus.changed.notify_all();
}

bool SimulatedHidBackend::isAttached (DeviceRef ref)
{
    std::lock_guard<std::mutex> lock (bus.mutex);
    auto* k = find (ref);
    // An entry stays in `known` until its removal is reported, so the ref comparison is what
    // detects an unplug in between.
    return k != nullptr && k->device->attachRef == ref;
}

OpenResult SimulatedHidBackend::openDevice (DeviceRef ref, Access access)
{
    std::lock_guard<std::mutex> lock (bus.mutex);
    auto* k = find (ref);

    if (k == nullptr || k->device->attachRef != ref)
        return OpenResult::failed;

    auto& device = *k->device;
    // Attempts are counted before injected failures, so tests see failed opens too.
    ++device.openAttempts;

    if (device.failingOpens != 0)
    {
        // A negative count is never decremented, so every open fails, as the header's -1
        // describes.
        if (device.failingOpens > 0)
            --device.failingOpens;

        return device.failingOpenResult;
    }

    // Any access other than shared fails while another backend holds the exclusive lock, and this
    // entry's own open is released. A shared open succeeds whatever the lock.
    if (access != Access::shared && device.lockHolder != nullptr && device.lockHolder != this)
    {
        releaseLocked (*k);
        return OpenResult::inUseElsewhere;
    }

    if (access == Access::exclusive)
        device.lockHolder = this;

    // Opening an already open entry does not count twice, so one closeDevice balances it.
    if (! k->open)
    {
        k->open = true;
        ++device.openCount;
    }

    return OpenResult::opened;
}

void SimulatedHidBackend::closeDevice (DeviceRef ref)
{
    {
        std::lock_guard<std::mutex> lock (bus.mutex);

        if (auto* k = find (ref))
            releaseLocked (*k);
    }

    // Wakes waiters that check isOpen or isLocked.
    bus.changed.notify_all();
}

std::optional<int> SimulatedHidBackend::getMaxInputReportSize (DeviceRef ref)
{
    std::lock_guard<std::mutex> lock (bus.mutex);
    auto* k = find (ref);
    // Looks only for a known entry, not the current attachment, so a just-unplugged device still
    // reports its sizes.
    return k != nullptr ? k->device->getMaxInputReportSize() : std::nullopt;
}

std::optional<int> SimulatedHidBackend::getMaxOutputReportSize (DeviceRef ref)
{
    std::lock_guard<std::mutex> lock (bus.mutex);
    auto* k = find (ref);
    return k != nullptr ? k->device->getMaxOutputReportSize() : std::nullopt;
}

void SimulatedHidBackend::registerInputReportCallback (DeviceRef ref, std::uint8_t* buffer, int bufferSize,
                                                       InputReportCallback callback, void* context)
{
    std::lock_guard<std::mutex> lock (bus.mutex);
    auto* k = find (ref);

    if (k == nullptr)
        return;

    // Registering before openDevice, or with a null callback, buffer or size, clears any earlier
    // registration instead of keeping it.
    const bool valid = callback != nullptr && buffer != nullptr && bufferSize > 0 && k->open;
    k->callback = valid ? callback : nullptr;
    k->callbackContext = valid ? context : nullptr;
    k->buffer = valid ? buffer : nullptr;
    k->bufferSize = valid ? bufferSize : 0;
}

bool SimulatedHidBackend::setOutputReport (DeviceRef ref, std::uint8_t reportId, const std::uint8_t* data, int length)
{
    {
        std::lock_guard<std::mutex> lock (bus.mutex);
        auto* k = find (ref);

        // Rejects unknown, closed and stale refs and empty data.
        if (k == nullptr || ! k->open || k->device->attachRef != ref || data == nullptr || length <= 0)
            return false;

        const auto declared = k->device->getMaxOutputReportSize();

        // With no declared size there is no limit here; storeOutputReport still clamps to
        // maxReportLength.
        if (declared && length > *declared)
            return false;

        k->device->storeOutputReport (reportId, data, length);
        // The report is stored before the hook runs, both under the bus lock.
        k->device->outputReportReceived (reportId, data, length);
    }

    // Wakes tests blocked in waitForOutputReports.
    bus.changed.notify_all();
    return true;
}

} // namespace qvhid
