#pragma once

#include "hid/HidBackend.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace qvhid
{

class SimulatedHidBus;
class SimulatedHidBackend;

/** A USB HID device that exists only in memory, for tests and for trying the
    plug-in without hardware. It is plugged in and out through SimulatedHidBus
    and reached by every SimulatedHidBackend whose filter matches it.

    Tests inject input reports (of any length up to maxReportLength, so that
    wrong lengths can be tried), read back the output reports the host sent,
    make opens fail and declare any report sizes. Each SimulatedHidBackend
    stands for one process: a device opened exclusively through one backend
    is locked for it, and an exclusive open or a shared open if unlocked
    through any other backend fails with OpenResult::inUseElsewhere until the
    first one closes it. All public functions may be called from any thread;
    the device's state is guarded by the bus's lock.
*/
class SimulatedHidDevice
{
public:
    static constexpr int maxReportLength = 256;

    /** An empty size means the size cannot be read from the device. */
    SimulatedHidDevice (std::uint16_t vendorId, std::uint16_t productId,
                        std::optional<int> maxInputReportSize = 64,
                        std::optional<int> maxOutputReportSize = 64);
    virtual ~SimulatedHidDevice();

    std::uint16_t getVendorId() const noexcept { return vendorId; }
    std::uint16_t getProductId() const noexcept { return productId; }
    std::optional<int> getMaxInputReportSize() const noexcept { return maxInputSize; }
    std::optional<int> getMaxOutputReportSize() const noexcept { return maxOutputSize; }

    /** Queues an input report, delivered on the HID thread once the device is
        open. Returns false when the length is out of range or the queue is full. */
    bool injectInputReport (const std::uint8_t* data, int length);
    bool injectInputReport (const std::vector<std::uint8_t>& report);

    /** Makes the next `count` opens fail with `reason`; -1 makes every open
        fail. */
    void setFailingOpens (int count, OpenResult reason = OpenResult::failed);
    int getNumOpenAttempts() const;
    bool isOpen() const;

    /** True while a backend holds the device exclusively. */
    bool isLocked() const;

    /** True while the device is plugged into the bus. */
    bool isPlugged() const;

    struct OutputReport
    {
        std::uint8_t reportId = 0;
        std::vector<std::uint8_t> data;
    };

    /** Output reports received so far (oldest first), removing them. The
        device keeps the latest `outputCapacity` reports. */
    std::vector<OutputReport> takeOutputReports();
    int getNumOutputReports() const;

    /** Waits until at least `count` output reports are held. */
    bool waitForOutputReports (int count, int timeoutMs) const;

    /** Waits until the input queue is empty (all injected reports taken). */
    bool waitUntilInputQueueEmpty (int timeoutMs) const;

protected:
    /** Called on the HID thread with the bus lock held, after the report was
        stored for takeOutputReports(). */
    virtual void outputReportReceived (std::uint8_t reportId, const std::uint8_t* data, int length);

    /** For devices that send reports on their own: called on the HID thread
        with the bus lock held while the device is open. Writes a report due at
        `nowMs` into `report` and returns its length, or returns 0. */
    virtual int nextStreamedReport (double nowMs, std::uint8_t* report);

    /** When the next streamed report is due, or a negative value for none. */
    virtual double nextStreamedReportDueMs() const;

    /** Queues a report like injectInputReport, for derived classes that already
        hold the bus lock. */
    bool queueInputReportLocked (const std::uint8_t* data, int length);

    /** Wakes the backends after a change (call it without the bus lock). */
    static void notifyBus();

    /** The bus lock, which guards every simulated device's state. */
    static std::mutex& getBusLock();

private:
    friend class SimulatedHidBus;
    friend class SimulatedHidBackend;

    struct Report
    {
        int length = 0;
        std::uint8_t reportId = 0;
        std::array<std::uint8_t, maxReportLength> bytes {};
    };

    static constexpr int inputCapacity = 64;
    static constexpr int outputCapacity = 512;

    bool popInputReport (std::uint8_t* buffer, int bufferSize, int& length);
    void storeOutputReport (std::uint8_t reportId, const std::uint8_t* data, int length);

    const std::uint16_t vendorId, productId;
    const std::optional<int> maxInputSize, maxOutputSize;

    // Guarded by the bus lock.
    DeviceRef attachRef = 0;
    int announcements = 0;
    int openCount = 0;
    int openAttempts = 0;
    int failingOpens = 0;
    OpenResult failingOpenResult = OpenResult::failed;
    const void* lockHolder = nullptr; // the backend that opened it exclusively
    std::vector<Report> inputs;
    int inputHead = 0, inputCount = 0;
    std::vector<Report> outputs;
    int outputHead = 0, outputCount = 0;
};

} // namespace qvhid
