/*
 * Keeps a device record's listener list under the shared device lock, lets a listener change that
 * list from its own callback, tracks the open-retry backoff and detaches a record whose device
 * left. Listener calls and detach run on the HID thread with the lock held, so removeListener from
 * another thread waits for a running callback to finish. The retry timing is kept on the HID
 * thread alone, while the last failure reason is atomic so any thread can read it.
 */
#include "qv_hid/device/HidDevice.h"

namespace juce
{

HidDevice::HidDevice (HidManager& ownerToUse, std::shared_ptr<CriticalSection> deviceLock, qvhid::DeviceRef ref)
    : owner (ownerToUse)
    , lock (std::move (deviceLock))
    , deviceRef (ref)
{
    io.deviceRef = ref;
}

HidDevice::~HidDevice() = default;

void HidDevice::addListener (Listener* listener)
{
    if (listener == nullptr)
        return;

    const ScopedLock sl (*lock);

    // Checked under the lock, so a listener cannot be added after detach has cleared the list.
    if (attached.load())
        listeners.addIfNotAlreadyThere (listener);
}

void HidDevice::removeListener (Listener* listener)
{
    const ScopedLock sl (*lock);
    listeners.removeAllInstancesOf (listener);
}

bool HidDevice::hasListener (Listener* listener) const
{
    const ScopedLock sl (*lock);
    return listeners.contains (listener);
}

int HidDevice::getNumListeners() const
{
    const ScopedLock sl (*lock);
    return listeners.size();
}

template <typename Callback>
void HidDevice::callListeners (Callback&& callback)
{
    // A listener may add or remove listeners of this device from inside its
    // callback (the lock is recursive): keep walking from the one just called.
    for (int i = 0; i < listeners.size(); ++i)
    {
        auto* listener = listeners.getUnchecked (i);
        callback (*listener);

        // If the list changed, resume from the called listener's new index; if it was removed,
        // step back one so the listener that moved into slot i is not skipped.
        if (i >= listeners.size() || listeners.getUnchecked (i) != listener)
            i = listeners.indexOf (listener) >= 0 ? listeners.indexOf (listener) : i - 1;
    }
}

void HidDevice::tellListenersConnected (bool connected)
{
    callListeners ([connected] (Listener& l) { l.hidConnectionCallback (connected); });
}

void HidDevice::passReportToListeners (char* report, int length, char* output, int& outputLength)
{
    callListeners ([&] (Listener& l) {
                       // Each listener gets its own copy of the pointer, so repointing it changes
                       // nothing for the others.
                       auto* buffer = output;
                       l.hidDeviceReceiveCallback (report, length, buffer, outputLength); });
}

bool HidDevice::isOpenAttemptDue (uint32 nowMs) const noexcept
{
    // The signed difference stays correct when the millisecond counter wraps.
    return openRetryDelayMs == 0 || (int32) (nowMs - nextOpenAttemptMs) >= 0;
}

bool HidDevice::openAttemptFailed (qvhid::OpenResult reason, uint32 nowMs, uint32 firstDelayMs, uint32 maxDelayMs) noexcept
{
    // Doubles up to the limit: with a first delay of 100 and a limit of 500, the waits go 100,
    // 200, 400, 500, 500.
    openRetryDelayMs = openRetryDelayMs == 0 ? firstDelayMs : jmin (openRetryDelayMs * 2, maxDelayMs);
    nextOpenAttemptMs = nowMs + openRetryDelayMs;
    // Compares against the previous reason, so a run of identical failures reports only once.
    return openFailure.exchange ((int) reason) != (int) reason;
}

bool HidDevice::resetOpenAttempts() noexcept
{
    openRetryDelayMs = 0;
    return openFailure.exchange ((int) qvhid::OpenResult::opened) != (int) qvhid::OpenResult::opened;
}

void HidDevice::detach()
{
    attached.store (false);
    listeners.clearQuick();
}

} // namespace juce
