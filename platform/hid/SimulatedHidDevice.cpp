/*
 * An in-memory HID device whose state is guarded by the bus mutex. Input reports go into a ring of
 * inputCapacity slots through injectInputReport or queueInputReportLocked; the backend drains it
 * with popInputReport. Output reports go into a ring of outputCapacity slots, with the oldest
 * dropped when full, and takeOutputReports drains it. Test queries lock the bus, and the wait
 * functions block on its condition variable until a backend's change satisfies them. The virtual
 * hooks do nothing by default, so a plain device never streams.
 */
#include "hid/SimulatedHidDevice.h"
#include "hid/SimulatedHidBus.h"

#include <algorithm>
#include <chrono>

namespace qvhid
{

SimulatedHidDevice::SimulatedHidDevice (std::uint16_t vendor, std::uint16_t product,
                                        std::optional<int> inputSize, std::optional<int> outputSize)
    : vendorId (vendor)
    , productId (product)
    , maxInputSize (inputSize)
    , maxOutputSize (outputSize)
    , inputs ((std::size_t) inputCapacity)
    , outputs ((std::size_t) outputCapacity)
{
}

SimulatedHidDevice::~SimulatedHidDevice() = default;

std::mutex& SimulatedHidDevice::getBusLock()
{
    return SimulatedHidBus::getInstance().mutex;
}

void SimulatedHidDevice::notifyBus()
{
    SimulatedHidBus::getInstance().changed.notify_all();
}

bool SimulatedHidDevice::injectInputReport (const std::uint8_t* data, int length)
{
    auto& bus = SimulatedHidBus::getInstance();
    bool queued = false;

    {
        std::lock_guard<std::mutex> lock (bus.mutex);
        queued = queueInputReportLocked (data, length);
    }

    // Notified after the lock is released, so woken backends can take it at once.
    bus.changed.notify_all();
    return queued;
}

bool SimulatedHidDevice::injectInputReport (const std::vector<std::uint8_t>& report)
{
    return injectInputReport (report.data(), (int) report.size());
}

bool SimulatedHidDevice::queueInputReportLocked (const std::uint8_t* data, int length)
{
    // A full queue rejects the report rather than overwriting, unlike the output ring.
    if (data == nullptr || length <= 0 || length > maxReportLength || inputCount >= inputCapacity)
        return false;

    // The tail is (head + count) % capacity: head 62 and count 3 with capacity 64 gives slot 1.
    auto& slot = inputs[(std::size_t) ((inputHead + inputCount) % inputCapacity)];
    slot.length = length;
    std::copy_n (data, length, slot.bytes.begin());
    ++inputCount;
    return true;
}

bool SimulatedHidDevice::popInputReport (std::uint8_t* buffer, int bufferSize, int& length)
{
    if (inputCount == 0)
        return false;

    const auto& slot = inputs[(std::size_t) inputHead];
    length = slot.length;
    // Copies at most bufferSize bytes but reports the stored length.
    std::copy_n (slot.bytes.begin(), std::min (slot.length, bufferSize), buffer);
    inputHead = (inputHead + 1) % inputCapacity;
    --inputCount;
    return true;
}

void SimulatedHidDevice::storeOutputReport (std::uint8_t reportId, const std::uint8_t* data, int length)
{
    // Clamps to the slot size, since reports with no declared size limit reach here uncut.
    const auto storedLength = std::min (length, maxReportLength);

    if (outputCount == outputCapacity)
    {
        // When all 512 slots are full, the oldest report is dropped by advancing the head.
        outputHead = (outputHead + 1) % outputCapacity;
        --outputCount;
    }

    auto& slot = outputs[(std::size_t) ((outputHead + outputCount) % outputCapacity)];
    slot.reportId = reportId;
    slot.length = storedLength;
    std::copy_n (data, storedLength, slot.bytes.begin());
    ++outputCount;
}

void SimulatedHidDevice::setFailingOpens (int count, OpenResult reason)
{
    auto& bus = SimulatedHidBus::getInstance();
    std::lock_guard<std::mutex> lock (bus.mutex);
    failingOpens = count;
    failingOpenResult = reason;
}

bool SimulatedHidDevice::isLocked() const
{
    auto& bus = SimulatedHidBus::getInstance();
    std::lock_guard<std::mutex> lock (bus.mutex);
    return lockHolder != nullptr;
}

int SimulatedHidDevice::getNumOpenAttempts() const
{
    auto& bus = SimulatedHidBus::getInstance();
    std::lock_guard<std::mutex> lock (bus.mutex);
    return openAttempts;
}

bool SimulatedHidDevice::isOpen() const
{
    auto& bus = SimulatedHidBus::getInstance();
    std::lock_guard<std::mutex> lock (bus.mutex);
    return openCount > 0;
}

bool SimulatedHidDevice::isPlugged() const
{
    auto& bus = SimulatedHidBus::getInstance();
    std::lock_guard<std::mutex> lock (bus.mutex);
    return attachRef != 0;
}

std::vector<SimulatedHidDevice::OutputReport> SimulatedHidDevice::takeOutputReports()
{
    auto& bus = SimulatedHidBus::getInstance();
    std::lock_guard<std::mutex> lock (bus.mutex);
    std::vector<OutputReport> result;

    // Drains oldest first, leaving the ring empty.
    for (; outputCount > 0; --outputCount)
    {
        const auto& slot = outputs[(std::size_t) outputHead];
        result.push_back ({ slot.reportId, std::vector<std::uint8_t> (slot.bytes.begin(), slot.bytes.begin() + slot.length) });
        outputHead = (outputHead + 1) % outputCapacity;
    }

    return result;
}

int SimulatedHidDevice::getNumOutputReports() const
{
    auto& bus = SimulatedHidBus::getInstance();
    std::lock_guard<std::mutex> lock (bus.mutex);
    return outputCount;
}

bool SimulatedHidDevice::waitForOutputReports (int count, int timeoutMs) const
{
    auto& bus = SimulatedHidBus::getInstance();
    std::unique_lock<std::mutex> lock (bus.mutex);
    // The predicate is re-checked on each notify; false means the timeout ran out first.
    return bus.changed.wait_for (lock, std::chrono::milliseconds (timeoutMs),
                                 [&] { return outputCount >= count; });
}

bool SimulatedHidDevice::waitUntilInputQueueEmpty (int timeoutMs) const
{
    auto& bus = SimulatedHidBus::getInstance();
    std::unique_lock<std::mutex> lock (bus.mutex);
    return bus.changed.wait_for (lock, std::chrono::milliseconds (timeoutMs),
                                 [&] { return inputCount == 0; });
}

void SimulatedHidDevice::outputReportReceived (std::uint8_t, const std::uint8_t*, int) {}

int SimulatedHidDevice::nextStreamedReport (double, std::uint8_t*)
{
    return 0;
}

// A negative value makes the backend skip streaming for this device.
double SimulatedHidDevice::nextStreamedReportDueMs() const
{
    return -1.0;
}

} // namespace qvhid
