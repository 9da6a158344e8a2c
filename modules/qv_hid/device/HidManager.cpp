#include "qv_hid/device/HidManager.h"

namespace juce
{

namespace
{
    // The thread normally ends within one run-loop slice; the generous limit
    // only guards against a hang, since killing the thread could leave the
    // device lock held.
    constexpr int threadStopTimeoutMs = 10000;
} // namespace

HidManager::HidManager (const String& nameOfThread)
    : HidManager (nameOfThread, qvhid::createBackendFromEnvironment())
{
}

HidManager::HidManager (const String& nameOfThread, std::unique_ptr<qvhid::HidBackend> backend)
    : Thread (nameOfThread)
    , deviceLock (std::make_shared<CriticalSection>())
    , backendForFilter (std::move (backend))
{
}

HidManager::~HidManager()
{
    stopHidThread();

    {
        const ScopedLock sl (*deviceLock);

        for (int i = devices.size(); --i >= 0;)
        {
            devices.getUnchecked (i)->detach();
            devices.remove (i);
        }
    }

    accessor.reset();
}

void HidManager::setDeviceFilter (uint16 vendorId, uint16 productId)
{
    if (accessor != nullptr)
        return;

    accessor = std::make_unique<HidIOAccessor> (*this, vendorId, productId, std::move (backendForFilter));

    // Here rather than in the constructor: the derived object is complete
    // once the debounce can call it.
    startPolling();
    startThread (Priority::normal);
}

void HidManager::stopHidThread()
{
    stopThreadAndWait();
    stopPolling();
}

void HidManager::stopThreadAndWait()
{
    if (! isThreadRunning())
        return;

    // The backend may be waiting in a poll: wake it so the thread sees the
    // request at once.
    signalThreadShouldExit();

    if (accessor != nullptr)
        if (auto* backend = accessor->getBackend())
            backend->wake();

    stopThread (threadStopTimeoutMs);
}

ReferenceCountedArray<HidDevice> HidManager::getDevices() const
{
    const ScopedLock sl (*deviceLock);
    return devices;
}

int HidManager::getNumDevices() const
{
    const ScopedLock sl (*deviceLock);
    return devices.size();
}

void HidManager::restartDebounce()
{
    lastDeviceEventMs.store (Time::getMillisecondCounter());
    devicesChangedSinceLastCall = true;
}

int HidManager::collectPending()
{
    if (! devicesChangedSinceLastCall.load())
        return 0;

    // The call comes debounceMs after the last arrival or removal.
    const auto sinceLastEvent = (int) (Time::getMillisecondCounter() - lastDeviceEventMs.load());

    if (sinceLastEvent < debounceMs || ! devicesChangedSinceLastCall.exchange (false))
        return 0;

    if (onDevicesChanged)
        onDevicesChanged();

    return 1;
}

//==============================================================================
void HidManager::run()
{
    if (accessor == nullptr || ! accessor->openBackend())
        return;

    backendAvailable.store (true);

    auto& backend = *accessor->getBackend();
    auto lastPass = Time::getMillisecondCounter();

    while (! threadShouldExit())
    {
        if (Time::getMillisecondCounter() - lastPass > devicePassIntervalMs)
        {
            devicePass();
            lastPass = Time::getMillisecondCounter();
        }

        backend.runLoopSlice (runLoopSliceSeconds);
    }

    closeAllDevices();
    accessor->closeBackend();
    backendAvailable.store (false);
}

void HidManager::devicePass()
{
    // The list is copied under the lock and the devices are opened and closed
    // without it: opening a node or a device that stalls must never keep the
    // message thread waiting on the lock. The lock is taken again only to tell
    // listeners. The copy reuses its storage, so a pass allocates nothing.
    {
        const ScopedLock sl (*deviceLock);
        passSnapshot.clearQuick();
        passSnapshot.ensureStorageAllocated (devices.size());

        for (auto* device : devices)
            passSnapshot.add (device);
    }

    for (int i = passSnapshot.size(); --i >= 0;)
    {
        HidDevice::Ptr device (passSnapshot.getObjectPointerUnchecked (i));

        if (! device->isAttached())
            continue;

        switch (device->getState())
        {
        case HidDevice::closeRequested:
            closeDevice (*device);
            break;

        case HidDevice::openRequested:
            openDevice (*device);
            break;

        default:
            break;
        }
    }

    passSnapshot.clearQuick();
}

void HidManager::closeDevice (HidDevice& device)
{
    {
        const ScopedLock sl (*deviceLock);
        device.tellListenersConnected (false);
    }

    auto& backend = *accessor->getBackend();
    backend.registerInputReportCallback (device.deviceRef, nullptr, 0, nullptr, nullptr);
    backend.closeDevice (device.deviceRef);

    // A request stored while the device was being closed stays for the next pass.
    auto expected = (int) HidDevice::closeRequested;
    device.state.compare_exchange_strong (expected, HidDevice::idle);

    if (device.resetOpenAttempts())
        openFailureChanged (device);
}

bool HidManager::hasUsableReportSizes (std::optional<int> input, std::optional<int> output)
{
    return input && output && *input == HidDevStruct::reportSize && *output == HidDevStruct::reportSize;
}

void HidManager::openDevice (HidDevice& device)
{
    auto& backend = *accessor->getBackend();
    const auto ref = device.deviceRef;

    if (! backend.isAttached (ref))
    {
        removeRecordsOf (ref);
        restartDebounce();
        return;
    }

    if (! device.isOpenAttemptDue (Time::getMillisecondCounter()))
        return;

    const auto result = backend.openDevice (ref, device.getRequestedAccess());

    if (result != qvhid::OpenResult::opened)
    {
        openFailed (device, result); // stays requested and is tried again later
        return;
    }

    const auto inputSize = backend.getMaxInputReportSize (ref);
    const auto outputSize = backend.getMaxOutputReportSize (ref);

    if (! hasUsableReportSizes (inputSize, outputSize))
    {
        backend.closeDevice (ref);
        openFailed (device, qvhid::OpenResult::unsupportedReports);
        return;
    }

    device.io.MaxInputReportSize = *inputSize;
    device.io.MaxOutputReportSize = *outputSize;
    backend.registerInputReportCallback (ref, device.io.inputBuffer.data(), (int) device.io.inputBuffer.size(),
                                         &HidIOAccessor::Handle_InputReportCallback, &device);

    if (device.resetOpenAttempts())
        openFailureChanged (device);

    {
        const ScopedLock sl (*deviceLock);
        device.tellListenersConnected (true);
    }

    // A close requested meanwhile wins: the next pass closes the device again.
    auto expected = (int) HidDevice::openRequested;
    device.state.compare_exchange_strong (expected, HidDevice::open);
}

void HidManager::openFailed (HidDevice& device, qvhid::OpenResult reason)
{
    if (device.openAttemptFailed (reason, Time::getMillisecondCounter(), openRetryDelayMs.load(), openRetryDelayLimitMs.load()))
        openFailureChanged (device);
}

void HidManager::closeAllDevices()
{
    const auto snapshot = getDevices();

    for (int i = snapshot.size(); --i >= 0;)
    {
        auto& device = *snapshot.getObjectPointerUnchecked (i);
        closeDevice (device);
        device.state.store (HidDevice::idle);
    }
}

void HidManager::removeRecordsOf (qvhid::DeviceRef ref)
{
    {
        const ScopedLock sl (*deviceLock);

        for (int i = devices.size(); --i >= 0;)
        {
            HidDevice::Ptr device (devices.getUnchecked (i));

            if (device->deviceRef != ref)
                continue;

            device->tellListenersConnected (false);
            device->detach();
            devices.removeObject (device.get());
        }
    }

    accessor->getBackend()->registerInputReportCallback (ref, nullptr, 0, nullptr, nullptr);
}

void HidManager::deviceMatched (qvhid::DeviceRef ref)
{
    // Sizes that can be read before opening and are not 64 bytes rule the
    // device out at once; unreadable ones are checked again when it opens.
    auto& backend = *accessor->getBackend();
    const auto inputSize = backend.getMaxInputReportSize (ref);
    const auto outputSize = backend.getMaxOutputReportSize (ref);

    if ((inputSize && *inputSize != HidDevStruct::reportSize) || (outputSize && *outputSize != HidDevStruct::reportSize))
        return;

    {
        const ScopedLock sl (*deviceLock);

        for (auto* device : devices)
            if (device->deviceRef == ref)
                return;

        devices.add (new HidDevice (*this, deviceLock, ref));
    }

    restartDebounce();
}

void HidManager::deviceRemoved (qvhid::DeviceRef ref)
{
    const auto before = getNumDevices();
    removeRecordsOf (ref);

    if (getNumDevices() != before)
        restartDebounce();
}

void HidManager::inputReportReceived (HidDevice& device, qvhid::DeviceRef ref, const std::uint8_t* report, int length)
{
    if (ref != device.deviceRef || report == nullptr || length != device.io.MaxInputReportSize || length != HidDevStruct::reportSize)
        return;

    // One fixed buffer for the answer; cleared so that a listener that claims
    // more bytes than it wrote sends zeros, not stack contents.
    char output[HidDevStruct::reportSize] = {};
    int outputLength = -1;

    // Listeners read the report in the device's own input buffer, where the
    // backend normally put it already.
    auto& input = device.io.inputBuffer;

    if (report != input.data())
        std::copy_n (report, HidDevStruct::reportSize, input.begin());

    {
        // Held while listeners run, so that a listener removed on another
        // thread is not called after its removal returns.
        const ScopedLock sl (*deviceLock);

        if (! device.isAttached())
            return;

        device.passReportToListeners (reinterpret_cast<char*> (input.data()), length, output, outputLength);
    }

    if (outputLength <= 0)
        return;

    // An answer longer than the device's output report cannot be sent whole.
    if (outputLength > device.io.MaxOutputReportSize || outputLength > HidDevStruct::reportSize)
        return;

    // Written without the lock: a device that takes long to accept the report
    // delays only this thread.
    accessor->getBackend()->setOutputReport (ref, 0, reinterpret_cast<const std::uint8_t*> (output), outputLength);
}

} // namespace juce
