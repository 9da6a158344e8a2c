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
                       auto* buffer = output;
                       l.hidDeviceReceiveCallback (report, length, buffer, outputLength); });
}

void HidDevice::detach()
{
    attached.store (false);
    listeners.clearQuick();
}

} // namespace juce
