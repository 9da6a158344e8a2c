#include "hardware/link/HidManager.h"
#include "hardware/link/HidBridge.h"
#include "hardware/frames/HidFrame.h"
#include "hardware/link/UnitUsbIds.h"

JUCE_IMPLEMENT_SINGLETON (CalvexaHidManager)

namespace
{
std::function<std::unique_ptr<qvhid::HidBackend>()>& backendFactory()
{
    static std::function<std::unique_ptr<qvhid::HidBackend>()> factory;
    return factory;
}

std::unique_ptr<qvhid::HidBackend> makeBackend()
{
    if (auto& factory = backendFactory())
        return factory();

    return qvhid::createBackendFromEnvironment();
}
} // namespace

//==============================================================================
/** One attached unit. Its probe is its own listener object, so a serial
    number is always credited to the unit that sent it. */
struct CalvexaHidManager::Entry
{
    juce::HidDevice::Ptr device;
    juce::HidDevice::Listener* holder = nullptr; // a bridge, this entry's probe, or none
    std::unique_ptr<SerialProbe> probe;
    bool stale = false;
};

class CalvexaHidManager::SerialProbe : public juce::HidDevice::Listener
{
public:
    SerialProbe (CalvexaHidManager& ownerToUse, Entry& entryToUse)
        : owner (ownerToUse)
        , entry (entryToUse)
    {
    }

    /** HID thread: the first main frame carries the serial number. */
    void hidDeviceReceiveCallback (char* report, int length, char*&, int&) override
    {
        if (report == nullptr || length != HidFrame::size || HidFrame::kindOf (report) != HidFrame::mainFrame)
            return;

        owner.serialNumberReceived (entry, serialNumberOfMainFrame (report));
    }

    /** HID thread: true is ignored; false ends the probe without a number. */
    void hidConnectionCallback (bool connected) override
    {
        if (! connected)
            owner.probeEnded (entry);
    }

private:
    CalvexaHidManager& owner;
    Entry& entry;
};

//==============================================================================
CalvexaHidManager* CalvexaHidManager::acquire()
{
    auto* manager = getInstance();

    if (manager != nullptr)
        ++manager->instanceCount;

    return manager;
}

void CalvexaHidManager::release (CalvexaHidManager* manager)
{
    if (manager == nullptr || --manager->instanceCount > 0)
        return;

    deleteInstance(); // under the holder's lock
}

CalvexaHidManager* CalvexaHidManager::getExisting()
{
    return getInstanceWithoutCreating();
}

void CalvexaHidManager::setBackendFactory (std::function<std::unique_ptr<qvhid::HidBackend>()> factory)
{
    backendFactory() = std::move (factory);
}

CalvexaHidManager::CalvexaHidManager()
    : juce::HidManager ("PelvarinHidThread", makeBackend())
{
    onDevicesChanged = [this] { rebuildConnectionList(); };
    setDeviceFilter (UnitUsbIds::vendorId, UnitUsbIds::productId);
}

CalvexaHidManager::~CalvexaHidManager()
{
    stopHidThread();
    cancelPendingUpdate();

    {
        const juce::ScopedLock sl (getDeviceLock());

        for (auto* entry : entries)
            if (entry->probe != nullptr)
                entry->device->removeListener (entry->probe.get());

        entries.clear();
    }

    connectionListListeners.clear();
    clearSingletonInstance();
}

int CalvexaHidManager::serialNumberOfMainFrame (const char* frame) noexcept
{
    return ((int) (std::uint8_t) frame[1] << 8) | (int) (std::uint8_t) frame[2];
}

//==============================================================================
std::unique_ptr<juce::Array<CalvexaHidManager::ConnectionStatus>> CalvexaHidManager::getConnectionList() const
{
    auto list = std::make_unique<juce::Array<ConnectionStatus>>();
    const juce::ScopedLock sl (getDeviceLock());

    for (auto* entry : entries)
    {
        ConnectionStatus row;
        row.serialNumber = entry->device->getSerialNumber();

        switch (entry->device->getState())
        {
        case juce::HidDevice::idle:
            row.status = ConnectionStatus::free;
            break;
        case juce::HidDevice::open:
            row.status = ConnectionStatus::inUse;
            break;
        default:
            row.status = ConnectionStatus::busy;
            break;
        }

        row.connectedBridge = dynamic_cast<CalvexaHidBridge*> (entry->holder);
        list->add (row);
    }

    return list;
}

void CalvexaHidManager::rebuildConnectionList()
{
    bool appended = false;

    {
        const juce::ScopedLock sl (getDeviceLock());

        for (auto* entry : entries)
            entry->stale = true;

        for (auto* device : getDevices())
        {
            auto known = std::find_if (entries.begin(), entries.end(),
                                       [device] (Entry* e) { return e->device.get() == device; });

            if (known != entries.end())
            {
                (*known)->stale = false;
                continue;
            }

            auto* entry = entries.add (new Entry());
            entry->device = device;
            entry->probe = std::make_unique<SerialProbe> (*this, *entry);
            appended = true;
            triggerAsyncUpdate();
        }

        // The holder of a unit that left was told false when it was unplugged.
        for (int i = entries.size(); --i >= 0;)
        {
            auto* entry = entries.getUnchecked (i);

            if (! entry->stale)
                continue;

            entry->device->removeListener (entry->probe.get());
            entries.remove (i);
            triggerAsyncUpdate();
        }
    }

    if (appended)
        checkSerialNumbers();
}

void CalvexaHidManager::checkSerialNumbers()
{
    const juce::ScopedLock sl (getDeviceLock());

    for (auto* entry : entries)
    {
        auto& device = *entry->device;

        if (device.getSerialNumber() >= 0 || entry->holder != nullptr || ! device.isAttached())
            continue;

        auto expected = (int) juce::HidDevice::idle;

        if (device.getState() != expected)
            continue;

        // Listening before the open is requested, so no frame is missed.
        device.addListener (entry->probe.get());
        entry->holder = entry->probe.get();
        device.exchangeState (juce::HidDevice::openRequested);
        return;
    }
}

void CalvexaHidManager::stopProbe (Entry& entry)
{
    entry.device->removeListener (entry.probe.get());
    entry.device->requestClose();
    entry.holder = nullptr;
}

void CalvexaHidManager::serialNumberReceived (Entry& entry, int serialNumber)
{
    const juce::ScopedLock sl (getDeviceLock());

    if (entry.holder != entry.probe.get())
        return;

    entry.device->setSerialNumber (serialNumber);
    stopProbe (entry);
    checkSerialNumbers();
    triggerAsyncUpdate();
}

void CalvexaHidManager::probeEnded (Entry& entry)
{
    const juce::ScopedLock sl (getDeviceLock());

    if (entry.holder != entry.probe.get())
        return;

    stopProbe (entry);
    checkSerialNumbers();
}

//==============================================================================
void CalvexaHidManager::disconnect (CalvexaHidBridge* bridge)
{
    if (bridge == nullptr)
        return;

    const juce::ScopedLock sl (getDeviceLock());

    auto found = std::find_if (entries.begin(), entries.end(),
                               [bridge] (Entry* e) { return e->holder == bridge; });

    if (found == entries.end())
        return;

    auto& entry = **found;
    const auto state = entry.device->getState();

    // A unit whose open is still pending is closed as well, so that it is not
    // left open with no holder.
    if (state == juce::HidDevice::open || state == juce::HidDevice::openRequested)
        entry.device->requestClose();

    bridge->hidConnectionCallback (false);
    entry.device->removeListener (bridge);
    entry.holder = nullptr;
    triggerAsyncUpdate();
}

CalvexaHidManager::ClaimResult CalvexaHidManager::claimUnit (CalvexaHidBridge& candidate, juce::int64 remembered)
{
    ClaimResult result;
    const juce::ScopedLock sl (getDeviceLock());

    auto isIdle = [] (const Entry* e) { return e->device->getState() == juce::HidDevice::idle && e->device->isAttached(); };
    Entry* chosen = nullptr;

    if (remembered != 0)
    {
        for (auto* entry : entries)
        {
            if (entry->device->getSerialNumber() == remembered && entry->holder == nullptr && isIdle (entry))
            {
                chosen = entry;
                break;
            }
        }

        if (chosen == nullptr)
            return result;
    }
    else
    {
        const auto numWithoutHolder = std::count_if (entries.begin(), entries.end(),
                                                     [] (const Entry* e) { return e->holder == nullptr; });

        if (numWithoutHolder == 1)
            for (auto* entry : entries)
                if (entry->holder == nullptr && isIdle (entry))
                    chosen = entry;

        if (chosen == nullptr)
        {
            result.shouldShowDeviceSelector = std::any_of (entries.begin(), entries.end(), isIdle);
            return result;
        }
    }

    // The candidate listens before the open is requested, so it cannot miss
    // being told that the unit is connected.
    chosen->device->addListener (&candidate);
    chosen->holder = &candidate;
    chosen->device->exchangeState (juce::HidDevice::openRequested);
    triggerAsyncUpdate();

    result.claimed = true;
    result.claimedSerialNumber = chosen->device->getSerialNumber();
    return result;
}

//==============================================================================
void CalvexaHidManager::addConnectionListListener (ConnectionListListener* listener)
{
    connectionListListeners.addIfNotAlreadyThere (listener);
}

void CalvexaHidManager::removeConnectionListListener (ConnectionListListener* listener)
{
    connectionListListeners.removeAllInstancesOf (listener);
}

void CalvexaHidManager::handleAsyncUpdate()
{
    // A listener may remove itself while being told.
    for (int i = 0; i < connectionListListeners.size(); ++i)
    {
        auto* listener = connectionListListeners.getUnchecked (i);
        listener->connectionListChanged();

        if (i >= connectionListListeners.size() || connectionListListeners.getUnchecked (i) != listener)
            --i;
    }
}
