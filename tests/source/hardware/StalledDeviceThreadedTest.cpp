/*
 * Checks that message-thread calls into the HID manager and its bridges stay quick while the HID
 * thread hangs in a device write. The fixture installs a backend factory whose backend forwards
 * every call to a simulated backend. Its output-report write can block on a shared Control until
 * stalling is switched off or ten seconds pass. The test hangs the first instance's connect push,
 * times listing, claiming another unit, listener registration and both disconnects against 500 ms,
 * then lets writes through and waits until both units are free.
 */
#include "LinkTestSupport.h"

#include <condition_variable>
#include <mutex>

using namespace link_test;

namespace
{
/** The simulated backend, except that writing an output report can be made
    to hang, as a real device can keep a write waiting until the kernel's USB
    timeout. */
class StallingBackend final : public qvhid::HidBackend
{
public:
    struct Control
    {
        // One mutex guards both fields and is also taken by the backend's write path. changed
        // wakes the test thread waiting for a stall and the HID thread waiting for release.
        std::mutex mutex;
        std::condition_variable changed;
        bool stallWrites = false;
        int stalledWrites = 0;

        void setStalling (bool shouldStall)
        {
            {
                // The flag is set under the lock and the notification comes after the lock is
                // released. Waiters re-check their predicate, so no wake-up is lost.
                std::lock_guard<std::mutex> lock (mutex);
                stallWrites = shouldStall;
            }

            changed.notify_all();
        }

        bool waitForStalledWrite (int timeoutMs)
        {
            std::unique_lock<std::mutex> lock (mutex);
            // True once any write has stalled. The counter is never reset, so a later wait returns
            // at once.
            return changed.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this] { return stalledWrites > 0; });
        }
    };

    explicit StallingBackend (std::shared_ptr<Control> c)
        : control (std::move (c))
    {
    }

    bool open (std::uint16_t v, std::uint16_t p, qvhid::DeviceCallback m, qvhid::DeviceCallback r, void* c) override { return inner.open (v, p, m, r, c); }
    void close() override { inner.close(); }
    void runLoopSlice (double seconds) override { inner.runLoopSlice (seconds); }
    void wake() override { inner.wake(); }
    bool isAttached (qvhid::DeviceRef d) override { return inner.isAttached (d); }
    qvhid::OpenResult openDevice (qvhid::DeviceRef d, qvhid::Access a) override { return inner.openDevice (d, a); }
    void closeDevice (qvhid::DeviceRef d) override { inner.closeDevice (d); }
    std::optional<int> getMaxInputReportSize (qvhid::DeviceRef d) override { return inner.getMaxInputReportSize (d); }
    std::optional<int> getMaxOutputReportSize (qvhid::DeviceRef d) override { return inner.getMaxOutputReportSize (d); }

    void registerInputReportCallback (qvhid::DeviceRef d, std::uint8_t* b, int s, qvhid::InputReportCallback cb, void* c) override
    {
        inner.registerInputReportCallback (d, b, s, cb, c);
    }

    bool setOutputReport (qvhid::DeviceRef d, std::uint8_t id, const std::uint8_t* data, int length) override
    {
        {
            // While stalling is on, the write counts itself and notifies so that
            // waitForStalledWrite wakes. It then waits with the lock released until stalling is
            // switched off, proceeding anyway after ten seconds.
            std::unique_lock<std::mutex> lock (control->mutex);

            if (control->stallWrites)
            {
                ++control->stalledWrites;
                control->changed.notify_all();
                control->changed.wait_for (lock, std::chrono::seconds (10), [this] { return ! control->stallWrites; });
            }
        }

        // The real write runs after the lock scope ends, so setStalling and other writers are not
        // held up by it.
        return inner.setOutputReport (d, id, data, length);
    }

private:
    std::shared_ptr<Control> control;
    qvhid::SimulatedHidBackend inner;
};

class StalledDeviceThreaded : public LinkFixture
{
protected:
    void SetUp() override
    {
        // The factory captures the shared control, so every backend the manager creates obeys the
        // same switch. It is set before any instance is added.
        CalvexaHidManager::setBackendFactory ([c = control] { return std::make_unique<StallingBackend> (c); });
    }

    void TearDown() override
    {
        // The stall is released first; otherwise the base teardown could wait on a write held for
        // up to ten seconds.
        control->setStalling (false);
        LinkFixture::TearDown();
        // Restores the plain simulated backend for later tests in the same process.
        CalvexaHidManager::setBackendFactory ([] { return std::make_unique<qvhid::SimulatedHidBackend>(); });
    }

    /** Runs the call on the message thread and returns how long it took. */
    template <typename Call>
    static double millisecondsFor (Call&& call)
    {
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        call();
        return juce::Time::getMillisecondCounterHiRes() - t0;
    }

    std::shared_ptr<StallingBackend::Control> control = std::make_shared<StallingBackend::Control>();
};
} // namespace

TEST_F (StalledDeviceThreaded, messageThreadCallsReturnPromptlyWhileAWriteHangs)
{
    auto stalled = plugUnit (1017);
    auto other = plugUnit (2002);
    auto& first = addInstance();
    auto& second = addInstance();
    ASSERT_TRUE (waitForProbedUnits (2));

    // The next answer the HID thread writes hangs: the connect push is one.
    control->setStalling (true);
    // The unit to claim is picked by serial number, so the first instance targets the unit whose
    // write will hang.
    first.getCalvexaParamsManager().setNonAutomatableParamValue (nullptr, ParamData::naConnectedDevSn, 1017);
    first.getUnitLink().tryToConnectNow();
    // Returns once the HID thread is inside the hanging write.
    ASSERT_TRUE (control->waitForStalledWrite (3000));

    // Generous limits: a lock held across the write would keep every one of
    // these waiting for the whole stall (seconds).
    constexpr double promptMs = 500.0;
    auto& manager = deviceManager();

    // Both units are still listed while the write hangs.
    EXPECT_LT (millisecondsFor ([&] { EXPECT_EQ (manager.getConnectionList()->size(), 2); }),
               promptMs);

    second.getCalvexaParamsManager().setNonAutomatableParamValue (nullptr, ParamData::naConnectedDevSn, 2002);
    EXPECT_LT (millisecondsFor ([&] { second.getUnitLink().tryToConnectNow(); }),
               promptMs)
        << "claiming another unit";
    // The second unit's row must name the second instance's bridge, showing that the claim took
    // effect during the stall.
    for (auto& row : connectionList())
    {
        if (row.serialNumber == 2002)
        {
            EXPECT_EQ (row.connectedBridge, second.getUnitLink().getBridge());
        }
    }

    struct NullListener : CalvexaHidManager::ConnectionListListener
    {
        void connectionListChanged() override {}
    } listener;

    EXPECT_LT (millisecondsFor ([&] { manager.addConnectionListListener (&listener);
                                  manager.removeConnectionListListener (&listener); }),
               promptMs);

    EXPECT_LT (millisecondsFor ([&] { manager.disconnect (first.getUnitLink().getBridge()); }),
               promptMs)
        << "releasing the stalled unit";

    EXPECT_LT (millisecondsFor ([&] { manager.disconnect (second.getUnitLink().getBridge()); }),
               promptMs);

    // Stopped so that neither instance reconnects once writes flow again, which lets both units
    // return to free.
    first.getUnitLink().stopAutoConnectTimer();
    second.getUnitLink().stopAutoConnectTimer();

    // Once the device takes the write again, everything settles.
    control->setStalling (false);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { auto list = connectionList();
                                                 return list.size() == 2 && list[0].status == CalvexaHidManager::ConnectionStatus::free
                                                     && list[1].status == CalvexaHidManager::ConnectionStatus::free; }));
    // Only silences unused-variable warnings; the locals keep both units plugged until the test
    // ends.
    juce::ignoreUnused (stalled, other);
}
