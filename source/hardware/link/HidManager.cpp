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
    CalvexaHidBridge* bridge = nullptr; // the bridge that holds the unit, or none
    bool claimNamedTheUnit = false;     // the bridge asked for this unit, not for the only free one
    std::unique_ptr<SerialProbe> probe;
    bool probing = false; // the probe holds the unit
    bool stale = false;

    bool isHeld() const noexcept { return bridge != nullptr || probing; }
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
std::mutex& CalvexaHidManager::getUseLock()
{
    static std::mutex lock;
    return lock;
}

CalvexaHidManager* CalvexaHidManager::acquire()
{
    const std::lock_guard<std::mutex> guard (getUseLock());
    auto* manager = getInstance();

    if (manager != nullptr)
        ++manager->instanceCount;

    return manager;
}

void CalvexaHidManager::release (CalvexaHidManager* manager)
{
    const std::lock_guard<std::mutex> guard (getUseLock());

    if (manager == nullptr || --manager->instanceCount > 0)
        return;

    deleteInstance();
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
    // Nothing of this object runs on the message thread once these return.
    stopHidThread();
    connectionListNotice.stop();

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
        row.openFailure = entry->device->getOpenFailure();
        row.unit = entry->device->getDeviceRef();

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

        row.connectedBridge = entry->bridge;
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
            connectionListNotice.post();
        }

        // The holder of a unit that left was told false when it was unplugged.
        for (int i = entries.size(); --i >= 0;)
        {
            auto* entry = entries.getUnchecked (i);

            if (! entry->stale)
                continue;

            entry->device->removeListener (entry->probe.get());
            entries.remove (i);
            connectionListNotice.post();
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

        if (device.getSerialNumber().has_value() || entry->isHeld() || ! device.isAttached()
            || device.getState() != juce::HidDevice::idle)
            continue;

        startProbe (*entry);
    }
}

void CalvexaHidManager::startProbe (Entry& entry)
{
    // Listening before the open is requested, so no frame is missed. The
    // probe only reads, so it takes no lock, but it tests it: a unit that
    // another process drives is refused as in use elsewhere, stays held by
    // the probe (so no instance claims it) and is tried again, with the
    // back-off of a failing open, until that process lets it go.
    entry.device->addListener (entry.probe.get());
    entry.probing = true;
    entry.device->requestOpen (qvhid::Access::sharedIfUnlocked);
}

void CalvexaHidManager::stopProbe (Entry& entry)
{
    entry.device->removeListener (entry.probe.get());
    entry.device->requestClose();
    entry.probing = false;
}

void CalvexaHidManager::serialNumberReceived (Entry& entry, int serialNumber)
{
    const juce::ScopedLock sl (getDeviceLock());

    if (! entry.probing)
        return;

    entry.device->setSerialNumber (serialNumber);
    stopProbe (entry);
    checkSerialNumbers();
    connectionListNotice.post();
}

void CalvexaHidManager::probeEnded (Entry& entry)
{
    const juce::ScopedLock sl (getDeviceLock());

    if (! entry.probing)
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
                               [bridge] (Entry* e) { return e->bridge == bridge; });

    if (found == entries.end())
        return;

    releaseClaim (**found);
}

bool CalvexaHidManager::isWaitingForAnotherProcess (const juce::HidDevice& device)
{
    return device.getState() == juce::HidDevice::openRequested
           && device.getOpenFailure() == qvhid::OpenResult::inUseElsewhere;
}

void CalvexaHidManager::releaseClaim (Entry& entry)
{
    auto& device = *entry.device;
    auto* bridge = entry.bridge;

    // A unit known to be driven by another process is not free: the probe
    // takes it over, keeping its open request and back-off, and lets it go
    // once it has been read again. Any other unit whose open is still
    // pending is closed as well, so that it is not left open with no holder.
    const auto drivenElsewhere = isWaitingForAnotherProcess (device);
    const auto state = device.getState();

    if (! drivenElsewhere && (state == juce::HidDevice::open || state == juce::HidDevice::openRequested))
        device.requestClose();

    bridge->hidConnectionCallback (false);
    device.removeListener (bridge);
    entry.bridge = nullptr;
    entry.claimNamedTheUnit = false;

    if (drivenElsewhere)
        startProbe (entry);

    connectionListNotice.post();
}

CalvexaHidManager::ClaimResult CalvexaHidManager::claimUnit (CalvexaHidBridge& candidate, juce::int64 remembered,
                                                             qvhid::DeviceRef chosenUnit)
{
    ClaimResult result;
    const juce::ScopedLock sl (getDeviceLock());

    auto isClaimable = [] (const Entry* e) {
        const auto& device = *e->device;
        return ! e->isHeld() && device.isAttached() && device.getState() == juce::HidDevice::idle
               && device.getSerialNumber().has_value();
    };

    auto pick = [&] (auto&& matches) -> Entry* {
        for (auto* entry : entries)
            if (isClaimable (entry) && matches (*entry))
                return entry;

        return nullptr;
    };

    Entry* chosen = nullptr;
    const auto namesTheUnit = chosenUnit != 0 || remembered != 0;

    if (chosenUnit != 0)
    {
        chosen = pick ([chosenUnit] (const Entry& e) { return e.device->getDeviceRef() == chosenUnit; });
    }
    else if (remembered != 0)
    {
        chosen = pick ([remembered] (const Entry& e) { return (juce::int64) *e.device->getSerialNumber() == remembered; });
    }
    else
    {
        // The units no bridge holds and that can be opened, also those still
        // being probed: "the only free unit" is decided once all of them have
        // told their serial numbers.
        juce::Array<Entry*> unheld;

        for (auto* entry : entries)
            if (entry->bridge == nullptr
                && entry->device->getOpenFailure() == qvhid::OpenResult::opened)
                unheld.add (entry);

        if (std::any_of (unheld.begin(), unheld.end(), [] (const Entry* e) { return ! e->device->getSerialNumber().has_value(); }))
            return result;

        if (unheld.size() == 1 && isClaimable (unheld.getFirst()))
            chosen = unheld.getFirst();

        if (chosen == nullptr)
        {
            result.shouldShowDeviceSelector = std::any_of (entries.begin(), entries.end(), isClaimable);
            return result;
        }
    }

    if (chosen == nullptr)
        return result;

    // The candidate listens before the open is requested, so it cannot miss
    // being told that the unit is connected. Driving the unit, it opens it
    // exclusively: another process that holds it keeps it.
    chosen->device->addListener (&candidate);
    chosen->bridge = &candidate;
    chosen->claimNamedTheUnit = namesTheUnit;
    chosen->device->requestOpen (qvhid::Access::exclusive);
    connectionListNotice.post();

    result.claimed = true;
    result.claimedSerialNumber = *chosen->device->getSerialNumber();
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

void CalvexaHidManager::openFailureChanged (juce::HidDevice& device)
{
    {
        const juce::ScopedLock sl (getDeviceLock());

        // Taken only because it was the one free unit, a unit that another
        // process turns out to drive is given up at once: waiting for it would
        // push this instance's state into it the moment that process lets go.
        // The instance's auto-connect goes on; a unit the instance asked for
        // by name is waited for.
        for (auto* entry : entries)
            if (entry->device.get() == &device && entry->bridge != nullptr && ! entry->claimNamedTheUnit
                && isWaitingForAnotherProcess (device))
                releaseClaim (*entry);
    }

    connectionListNotice.post();
}

void CalvexaHidManager::notifyConnectionListListeners()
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
