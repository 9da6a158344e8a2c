/*
 * Runs a HID manager against a simulated device bus with real threads. Devices are plugged into
 * the bus, and the manager lists them after a debounce. A record taken from the list opens its
 * device on the manager's HID thread when asked, and tells its listeners of the connection and of
 * each input report. A listener answers a report by filling the output buffer, which the device
 * receives as one output report. Tests wait for conditions by running the message loop until a
 * timeout, and each fixture takes its own product id from nextProductId.
 */
#include <qv_test/HidTestSupport.h>

#include <qv_test/HidTestAccess.h>

#include <gtest/gtest.h>

#include <random>
#include <thread>

using namespace hid_test;
using juce::HidDevice;
using qvhid::SimulatedHidBus;

namespace
{
class HidManagerThreaded : public ::testing::Test
{
protected:
    // Destroying the manager first lets it close what it opened; emptying the bus afterwards means
    // the next test starts with no devices plugged.
    void TearDown() override
    {
        manager.reset();
        SimulatedHidBus::getInstance().unplugAll();
    }

    // Plugs the fixture device, waits for the manager to list it, adds the listener and requests
    // an open, then runs the message loop until that listener has heard one connection. Returns
    // null if the device is never listed.
    HidDevice::Ptr plugAndOpen (RecordingListener& l)
    {
        SimulatedHidBus::getInstance().plug (device);
        auto record = manager->waitForDevice();

        if (record == nullptr)
            return nullptr;

        record->addListener (&l);
        record->requestOpen();
        qv_test::runMessageLoopUntil ([&] { return l.connects.load() == 1; });
        return record;
    }

    // Waits up to 2 s by default while the message loop runs.
    static bool waitFor (const std::function<bool()>& condition, int timeoutMs = 2000)
    {
        return qv_test::runMessageLoopUntil (condition, timeoutMs);
    }

    // Members are built in order, so the product id exists before the device and manager that use
    // it. The listener, declared before the manager, is destroyed after it.
    const std::uint16_t productId = nextProductId();
    RecordingListener listener; // outlives the manager
    std::shared_ptr<qvhid::SimulatedHidDevice> device = makeDevice (productId);
    std::unique_ptr<TestHidManager> manager = std::make_unique<TestHidManager> (productId);
};

// Makes the listener answer every report with 64 bytes of fill, which assumes the output buffer
// holds at least 64 bytes.
void answerWith (RecordingListener& l, std::uint8_t fill)
{
    l.onReport = [fill] (char*, int, char*& output, int& outputLength) {
        std::memset (output, fill, 64);
        outputLength = 64;
    };
}
} // namespace

// The listener hears the connection on a thread other than the message thread, the record reaches
// open, and the HID thread carries the manager's fixed name.
TEST_F (HidManagerThreaded, opensARequestedDeviceAndTellsItsListenersOnTheHidThread)
{
    auto record = plugAndOpen (listener);
    ASSERT_NE (record, nullptr);

    EXPECT_EQ (listener.connects.load(), 1);
    EXPECT_FALSE (listener.onConnectionThreadIsMessageThread.load());
    EXPECT_TRUE (waitFor ([&] { return record->getState() == HidDevice::open; }));
    EXPECT_TRUE (device->isOpen());
    EXPECT_EQ (juce::HidManager::TestAccess::getThreadName (*manager), "PelvarinHidThread");
}

// Three plugs in quick succession merge into one list change, arriving at least about 100 ms after
// the last plug (95 allows for timing), and no further change follows within 250 ms.
TEST_F (HidManagerThreaded, threeArrivalsWithinTheDebounceGiveOneDeviceListChange)
{
    auto second = makeDevice (productId);
    auto third = makeDevice (productId);
    auto& bus = SimulatedHidBus::getInstance();

    bus.plug (device);
    bus.plug (second);
    bus.plug (third);
    const auto lastPlugMs = juce::Time::getMillisecondCounterHiRes();

    ASSERT_TRUE (waitFor ([&] { return manager->deviceListChanges.load() == 1; }));
    EXPECT_GE (manager->lastChangeMs - lastPlugMs, 95.0);
    EXPECT_EQ (manager->getNumDevices(), 3);

    qv_test::runMessageLoopFor (250);
    EXPECT_EQ (manager->deviceListChanges.load(), 1);
}

// Announcing the same device again adds neither a record nor a list change.
TEST_F (HidManagerThreaded, aDeviceMatchedTwiceIsListedOnce)
{
    auto& bus = SimulatedHidBus::getInstance();
    bus.plug (device);
    ASSERT_TRUE (waitFor ([&] { return manager->deviceListChanges.load() == 1; }));

    bus.announceAgain (device);
    qv_test::runMessageLoopFor (200);

    EXPECT_EQ (manager->getNumDevices(), 1);
    EXPECT_EQ (manager->deviceListChanges.load(), 1);
}

// Both listeners get the report. The first fills the answer, and the second sees that filled
// buffer and its length. The device receives exactly one 64-byte output report with report id 0.
TEST_F (HidManagerThreaded, twoListenersShareOneAnswer)
{
    RecordingListener second;
    std::vector<std::uint8_t> seenBySecond;

    answerWith (listener, 0xA5);
    second.onReport = [&] (char*, int, char*& output, int& outputLength) {
        seenBySecond.assign (output, output + 64);
        EXPECT_EQ (outputLength, 64);
    };

    auto record = plugAndOpen (listener);
    ASSERT_NE (record, nullptr);
    record->addListener (&second);

    // waitForOutputReports covers the device side, and the short loop run after it lets the
    // listener counters settle.
    device->injectInputReport (makeReport (64, 0x11));
    ASSERT_TRUE (device->waitForOutputReports (1, 2000));
    qv_test::runMessageLoopFor (50);

    EXPECT_EQ (listener.reports.load(), 1);
    EXPECT_EQ (second.reports.load(), 1);
    EXPECT_EQ (second.getLastReport(), makeReport (64, 0x11));
    EXPECT_EQ (seenBySecond, makeReport (64, 0xA5));

    auto outputs = device->takeOutputReports();
    ASSERT_EQ (outputs.size(), 1u);
    EXPECT_EQ (outputs[0].reportId, 0);
    EXPECT_EQ (outputs[0].data, makeReport (64, 0xA5));

    record->removeListener (&second);
}

// A listener removed from inside its own callback gets only the first report, while the second
// listener still gets both. With no one filling the buffer, no output report is sent.
TEST_F (HidManagerThreaded, aListenerThatRemovesItselfDuringAReportDoesNotHideTheNextOne)
{
    RecordingListener second;
    HidDevice::Ptr record;

    listener.onReport = [&] (char*, int, char*&, int&) { record->removeListener (&listener); };
    record = plugAndOpen (listener);
    ASSERT_NE (record, nullptr);
    record->addListener (&second);

    device->injectInputReport (makeReport (64, 1));
    device->injectInputReport (makeReport (64, 2));
    ASSERT_TRUE (waitFor ([&] { return second.reports.load() == 2; }));

    EXPECT_EQ (listener.reports.load(), 1);
    EXPECT_FALSE (record->hasListener (&listener));
    EXPECT_EQ (device->getNumOutputReports(), 0); // nobody answered
    record->removeListener (&second);
}

//==============================================================================
struct LengthCase
{
    // The length of the report under test, and whether listeners should see it.
    int length;
    bool reachesListeners;
};

class HidReportLengthThreaded : public HidManagerThreaded,
                                public ::testing::WithParamInterface<LengthCase>
{
};

// Of the lengths tried (1, 63, 64, 65 and 128), only 64 reaches the listener and is answered.
TEST_P (HidReportLengthThreaded, onlySixtyFourByteReportsReachListenersAndAreAnswered)
{
    answerWith (listener, 0x42);
    ASSERT_NE (plugAndOpen (listener), nullptr);

    // The 64-byte marker behind the tested report shows that it was handled.
    device->injectInputReport (makeReport (GetParam().length, 0x77));
    device->injectInputReport (makeReport (64, 0x01));
    ASSERT_TRUE (waitFor ([&] { return listener.getLastReport() == makeReport (64, 0x01); }));
    qv_test::runMessageLoopFor (30);

    // The counts include the marker: 2 when the tested report got through, 1 when only the marker
    // did.
    const int expected = GetParam().reachesListeners ? 2 : 1;
    EXPECT_EQ (listener.reports.load(), expected);
    EXPECT_EQ (device->getNumOutputReports(), expected);
}

INSTANTIATE_TEST_SUITE_P (Lengths, HidReportLengthThreaded,
                          ::testing::Values (LengthCase { 63, false }, LengthCase { 64, true }, LengthCase { 65, false },
                                             LengthCase { 1, false }, LengthCase { 128, false }));

//==============================================================================
struct SizeCase
{
    // Report sizes passed to makeDevice, where nullopt passes no size, and whether such a device
    // is expected in the list.
    std::optional<int> input, output;
    bool listed;
};

class HidDeviceSizeThreaded : public HidManagerThreaded,
                              public ::testing::WithParamInterface<SizeCase>
{
};

// A device declaring a size other than 64 on either side is left out of the list. With no sizes
// given it is listed, but its open is refused with unsupportedReports, so only the fixture device
// connects.
TEST_P (HidDeviceSizeThreaded, onlyDevicesWithSixtyFourByteReportsAreListedAndOpened)
{
    auto odd = makeDevice (productId, GetParam().input, GetParam().output);
    auto& bus = SimulatedHidBus::getInstance();
    bus.plug (odd);
    bus.plug (device);

    ASSERT_TRUE (waitFor ([&] { return manager->deviceListChanges.load() == 1; }));
    qv_test::runMessageLoopFor (30);
    ASSERT_EQ (manager->getNumDevices(), GetParam().listed ? 2 : 1);

    // Whatever is listed can be requested; only a usable device ever opens.
    auto records = manager->getDevices();
    // Owns one listener per record; each is removed from its record at the end, before the vector
    // is destroyed.
    std::vector<std::unique_ptr<RecordingListener>> listeners;

    for (auto* record : records)
    {
        listeners.push_back (std::make_unique<RecordingListener>());
        record->addListener (listeners.back().get());
        record->requestOpen();
    }

    // The usable device is open once its listener heard of it (the backend
    // opens it before that); a listed odd one has been tried and refused.
    const auto connected = [&] {
        int count = 0;

        for (auto& l : listeners)
            count += l->connects.load();

        return count;
    };

    // records[0] is taken to be the odd device, plugged first, whose refused open is awaited when
    // it is listed.
    ASSERT_TRUE (waitFor ([&] { return connected() >= 1 && (! GetParam().listed || records[0]->getOpenFailure() == qvhid::OpenResult::unsupportedReports); }));
    qv_test::runMessageLoopFor (60);

    EXPECT_TRUE (device->isOpen());
    EXPECT_FALSE (odd->isOpen());
    EXPECT_EQ (connected(), 1);

    for (int i = 0; i < records.size(); ++i)
        records[i]->removeListener (listeners[(size_t) i].get());
}

INSTANTIATE_TEST_SUITE_P (Sizes, HidDeviceSizeThreaded,
                          ::testing::Values (SizeCase { 64, 32, false }, SizeCase { 32, 64, false },
                                             SizeCase { 65, 64, false }, SizeCase { 64, 65, false },
                                             SizeCase { std::nullopt, std::nullopt, true }));

//==============================================================================
TEST_F (HidManagerThreaded, aDeviceThatCannotBeOpenedIsTriedAgainSecondsApartAndNeverReportedConnected)
{
    // A count of -1 makes every open fail with noPermission until the count is changed.
    device->setFailingOpens (-1, qvhid::OpenResult::noPermission);
    SimulatedHidBus::getInstance().plug (device);
    auto record = manager->waitForDevice();
    ASSERT_NE (record, nullptr);

    record->addListener (&listener);
    record->requestOpen();
    ASSERT_TRUE (waitFor ([&] { return record->getOpenFailure() == qvhid::OpenResult::noPermission; }));

    // Tried at once, after 1 s and 2 s later: not on every 10 ms pass.
    qv_test::runMessageLoopFor (2500);
    // Two or three attempts allow for the last retry landing near the end of the 2.5 s run. The
    // record stays openRequested and its listener is never told of a connection.
    EXPECT_GE (device->getNumOpenAttempts(), 2);
    EXPECT_LE (device->getNumOpenAttempts(), 3);
    EXPECT_EQ (listener.connects.load(), 0);
    EXPECT_EQ (record->getState(), HidDevice::openRequested);
    EXPECT_FALSE (device->isOpen());

    // A count of 0 lets the next attempt succeed, and the 5 s wait allows for the retry gap.
    device->setFailingOpens (0);
    ASSERT_TRUE (waitFor ([&] { return listener.connects.load() == 1; }, 5000)) << "the next attempt opens it";
    EXPECT_TRUE (waitFor ([&] { return record->getState() == HidDevice::open; }));
    EXPECT_EQ (record->getOpenFailure(), qvhid::OpenResult::opened);
}

// With retries shortened by setOpenRetryDelays (5, 20), each failure reason must show while the
// open is retried. getOpenFailure must then read opened again after a close, and again after an
// open succeeds.
TEST_F (HidManagerThreaded, theReasonAnOpenFailsIsKeptWhileItIsRetriedAndClearedByAnOpenOrAClose)
{
    juce::HidManager::TestAccess::setOpenRetryDelays (*manager, 5, 20);
    SimulatedHidBus::getInstance().plug (device);
    auto record = manager->waitForDevice();
    ASSERT_NE (record, nullptr);
    record->addListener (&listener);

    for (auto reason : { qvhid::OpenResult::failed, qvhid::OpenResult::noPermission,
                         qvhid::OpenResult::unsupportedReports, qvhid::OpenResult::inUseElsewhere })
    {
        // Tags any failure with the numeric reason being tested.
        SCOPED_TRACE ((int) reason);

        // Withdrawn while failing: idle, nothing to tell.
        device->setFailingOpens (-1, reason);
        record->requestOpen();
        ASSERT_TRUE (waitFor ([&] { return record->getOpenFailure() == reason; }));
        record->requestClose();
        ASSERT_TRUE (waitFor ([&] { return record->getState() == HidDevice::idle; }));
        EXPECT_EQ (record->getOpenFailure(), qvhid::OpenResult::opened);

        // Failing a few times, then opening.
        const auto connectsBefore = listener.connects.load();
        // Three failing attempts, after which an open succeeds and the listener gets one more
        // connection.
        device->setFailingOpens (3, reason);
        record->requestOpen();
        ASSERT_TRUE (waitFor ([&] { return record->getState() == HidDevice::open; }));
        EXPECT_EQ (record->getOpenFailure(), qvhid::OpenResult::opened);
        EXPECT_EQ (listener.connects.load(), connectsBefore + 1);

        record->requestClose();
        ASSERT_TRUE (waitFor ([&] { return record->getState() == HidDevice::idle; }));
    }
}

// The other manager's open locks the device, so this manager's open fails with inUseElsewhere and
// keeps being retried. It neither connects nor sees reports, and every answer comes from the
// holder.
TEST_F (HidManagerThreaded, aDeviceDrivenByAnotherProcessIsNeverOpenedOrWrittenUntilItIsFreed)
{
    // Two managers, each with its own backend, stand for two processes.
    RecordingListener otherListener, reader, prober; // outlive the other manager
    auto other = std::make_unique<TestHidManager> (productId);
    juce::HidManager::TestAccess::setOpenRetryDelays (*manager, 5, 20);
    SimulatedHidBus::getInstance().plug (device);
    auto record = manager->waitForDevice();
    auto otherRecord = other->waitForDevice();
    ASSERT_NE (record, nullptr);
    ASSERT_NE (otherRecord, nullptr);

    answerWith (otherListener, 0xBB);
    answerWith (listener, 0xAA);
    otherRecord->addListener (&otherListener);
    otherRecord->requestOpen();
    ASSERT_TRUE (waitFor ([&] { return otherListener.connects.load() == 1; }));
    EXPECT_TRUE (device->isLocked());

    record->addListener (&listener);
    record->requestOpen();
    ASSERT_TRUE (waitFor ([&] { return record->getOpenFailure() == qvhid::OpenResult::inUseElsewhere; }));

    for (int i = 0; i < 5; ++i)
        device->injectInputReport (makeReport (64, (std::uint8_t) i));

    // Five answers, one per report, all filled with the holder's 0xBB.
    ASSERT_TRUE (device->waitForOutputReports (5, 2000));
    qv_test::runMessageLoopFor (50);

    for (auto& answer : device->takeOutputReports())
        EXPECT_EQ (answer.data[0], 0xBB) << "only the holder answers";

    EXPECT_EQ (listener.connects.load(), 0);
    EXPECT_EQ (listener.reports.load(), 0);
    EXPECT_EQ (record->getState(), HidDevice::openRequested) << "still wanted";

    // Freed by the other process, the waiting open succeeds on its next try.
    otherRecord->requestClose();
    // The retried open connects once the other manager closes, and no failure is held.
    ASSERT_TRUE (waitFor ([&] { return listener.connects.load() == 1; }));
    EXPECT_EQ (record->getOpenFailure(), qvhid::OpenResult::opened);

    // A reader that writes nothing opens it shared all the same.
    otherRecord->removeListener (&otherListener);
    otherRecord->addListener (&reader);
    otherRecord->requestOpen (qvhid::Access::shared);
    ASSERT_TRUE (waitFor ([&] { return reader.connects.load() == 1; }));
    EXPECT_EQ (otherRecord->getOpenFailure(), qvhid::OpenResult::opened);

    otherRecord->requestClose();
    ASSERT_TRUE (waitFor ([&] { return otherRecord->getState() == HidDevice::idle; }));
    otherRecord->removeListener (&reader);

    // A reader that leaves a driven device alone (a serial probe) waits like a
    // driver, and opens it once the driver let go, without locking it.
    juce::HidManager::TestAccess::setOpenRetryDelays (*other, 5, 20);
    otherRecord->addListener (&prober);
    // sharedIfUnlocked fails with inUseElsewhere while this manager holds the lock, and keeps
    // retrying.
    otherRecord->requestOpen (qvhid::Access::sharedIfUnlocked);
    ASSERT_TRUE (waitFor ([&] { return otherRecord->getOpenFailure() == qvhid::OpenResult::inUseElsewhere; }));
    EXPECT_EQ (prober.connects.load(), 0);

    // Closing this manager's record releases the lock, and the prober's next retry connects
    // without locking the device.
    record->requestClose();
    ASSERT_TRUE (waitFor ([&] { return prober.connects.load() == 1; }));
    EXPECT_FALSE (device->isLocked());
    record->requestOpen();
    ASSERT_TRUE (waitFor ([&] { return listener.connects.load() == 2; })) << "the prober holds no lock";

    otherRecord->removeListener (&prober);
    // The other manager is destroyed while its listeners, declared before it, are still alive.
    other.reset();
    record->removeListener (&listener);
}

// Unplugging a device whose opens keep failing still gives its listener one disconnect call,
// although it never connected, and leaves the record detached.
TEST_F (HidManagerThreaded, aDeviceUnpluggedWhileItsOpenFailsTellsItsListenersFalseOnce)
{
    device->setFailingOpens (-1);
    SimulatedHidBus::getInstance().plug (device);
    auto record = manager->waitForDevice();
    ASSERT_NE (record, nullptr);
    record->addListener (&listener);
    record->requestOpen();
    // Two attempts show the retry loop is running before the unplug.
    ASSERT_TRUE (waitFor ([&] { return device->getNumOpenAttempts() >= 2; }));

    SimulatedHidBus::getInstance().unplug (device);
    ASSERT_TRUE (waitFor ([&] { return manager->getNumDevices() == 0; }));
    // Destroying the manager after the removal must not add a second disconnect call.
    manager.reset();

    EXPECT_EQ (listener.connects.load(), 0);
    EXPECT_EQ (listener.disconnects.load(), 1);
    EXPECT_FALSE (record->isAttached());
}

// Unplugging gives a second list change, detaches the record and clears its listeners.
TEST_F (HidManagerThreaded, removalTellsListenersFalseExactlyOnceAndDropsTheRecord)
{
    auto record = plugAndOpen (listener);
    ASSERT_NE (record, nullptr);
    ASSERT_TRUE (waitFor ([&] { return manager->deviceListChanges.load() == 1; }));

    SimulatedHidBus::getInstance().unplug (device);
    ASSERT_TRUE (waitFor ([&] { return manager->deviceListChanges.load() == 2; }));

    EXPECT_EQ (manager->getNumDevices(), 0);
    EXPECT_FALSE (record->isAttached());
    EXPECT_EQ (record->getNumListeners(), 0);

    // Listeners added to a record that is gone are never called.
    RecordingListener late;
    // A detached record does not keep listeners added to it.
    record->addListener (&late);
    EXPECT_FALSE (record->hasListener (&late));

    // Destroying the manager afterwards does not call the removed listener again.
    manager.reset();
    EXPECT_EQ (listener.disconnects.load(), 1);
    EXPECT_EQ (listener.connects.load(), 1);
}

TEST_F (HidManagerThreaded, destroyingTheManagerTellsOpenDevicesFalseOnceOnTheHidThread)
{
    ASSERT_NE (plugAndOpen (listener), nullptr);
    // The flag is set to true beforehand, so reading false afterwards shows the disconnect ran on
    // another thread.
    listener.onConnectionThreadIsMessageThread = true;

    manager.reset();

    EXPECT_EQ (listener.disconnects.load(), 1);
    EXPECT_FALSE (listener.onConnectionThreadIsMessageThread.load());
    EXPECT_FALSE (device->isOpen());
}

// After a close returns the record to idle with one disconnect, a new open request connects a
// second time.
TEST_F (HidManagerThreaded, aCloseRequestClosesTheDeviceAndItCanBeOpenedAgain)
{
    auto record = plugAndOpen (listener);
    ASSERT_NE (record, nullptr);

    record->requestClose();
    ASSERT_TRUE (waitFor ([&] { return record->getState() == HidDevice::idle; }));
    EXPECT_EQ (listener.disconnects.load(), 1);
    EXPECT_FALSE (device->isOpen());

    record->requestOpen();
    ASSERT_TRUE (waitFor ([&] { return listener.connects.load() == 2; }));
    EXPECT_TRUE (device->isOpen());
}

// Closing a record that was never opened still tells its listener false once and leaves the record
// idle.
TEST_F (HidManagerThreaded, aCloseRequestForADeviceNeverOpenedReturnsItToIdle)
{
    SimulatedHidBus::getInstance().plug (device);
    auto record = manager->waitForDevice();
    ASSERT_NE (record, nullptr);
    record->addListener (&listener);

    record->requestClose();
    ASSERT_TRUE (waitFor ([&] { return listener.disconnects.load() == 1; }));
    EXPECT_TRUE (waitFor ([&] { return record->getState() == HidDevice::idle; }));
    EXPECT_EQ (listener.connects.load(), 0);
}

//==============================================================================
TEST_F (HidManagerThreaded, aRemovedListenerIsNeverCalledAfterRemovalReturns)
{
    // A streaming simulated unit replaces the fixture device before plugAndOpen plugs it, so
    // reports keep arriving throughout the test.
    auto unit = std::make_shared<qvhid::SimulatedUnit> (testVendorId, productId, 7);
    unit->startStreaming (1);
    device = unit;

    RecordingListener keeper; // keeps the device open throughout
    auto record = plugAndOpen (keeper);
    ASSERT_NE (record, nullptr);

    // Counts calls, and also calls made after removed was set. removed is set only after
    // removeListener returns, so any such call came after the removal was complete.
    struct Transient : HidDevice::Listener
    {
        std::atomic<bool> removed { false };
        std::atomic<int> callsAfterRemoval { 0 }, calls { 0 };

        void hidDeviceReceiveCallback (char*, int, char*&, int&) override
        {
            ++calls;

            if (removed.load())
                ++callsAfterRemoval;
        }
    };

    std::mt19937 random (1);
    int totalCalls = 0, lateCalls = 0;

    for (int i = 0; i < 200; ++i)
    {
        auto transient = std::make_unique<Transient>();
        record->addListener (transient.get());
        // Random waits of up to 3 ms and 0.5 ms vary where each removal falls relative to the
        // stream of reports.
        std::this_thread::sleep_for (std::chrono::microseconds (random() % 3000));
        record->removeListener (transient.get());
        transient->removed = true;
        std::this_thread::sleep_for (std::chrono::microseconds (random() % 500));
        totalCalls += transient->calls.load();
        lateCalls += transient->callsAfterRemoval.load();
        transient.reset(); // a late call would now touch freed memory
    }

    EXPECT_GT (totalCalls, 0);
    EXPECT_EQ (lateCalls, 0);
    record->removeListener (&keeper);
}

// A second thread plugs and unplugs four streaming units at random. Meanwhile this thread adds and
// removes listeners, opens, closes and queries whatever records are listed. The test requires at
// least one connection and one report.
TEST_F (HidManagerThreaded, devicesComingAndGoingWhileTheMessageThreadWorksOnThemStayConsistent)
{
    std::vector<std::shared_ptr<qvhid::SimulatedHidDevice>> devices;

    for (int i = 0; i < 4; ++i)
    {
        auto unit = std::make_shared<qvhid::SimulatedUnit> (testVendorId, productId, (std::uint16_t) i);
        unit->startStreaming (1);
        devices.push_back (unit);
    }

    std::atomic<bool> stop { false };
    std::thread plugger ([&] {
                             std::mt19937 random (2);
                             auto& bus = SimulatedHidBus::getInstance();

                             while (! stop.load())
                             {
                                 // Each pass toggles one randomly chosen device, then sleeps for
                                 // 0..7 ms.
                                 auto& d = devices[random() % devices.size()];
                                 if (d->isPlugged())
                                     bus.unplug (d);
                                 else
                                     bus.plug (d);
                                 std::this_thread::sleep_for (std::chrono::milliseconds (random() % 8));
                             } });

    // The message thread works on the list for 600 ms, and on until a device
    // has been opened and reported something (on a loaded machine the churn
    // can take longer to leave a device plugged through an open).
    RecordingListener a, b;
    std::mt19937 random (3);
    const auto start = juce::Time::getMillisecondCounter();
    const auto heardFromADevice = [&] { return a.connects.load() + b.connects.load() >= 1 && a.reports.load() + b.reports.load() > 0; };

    while (juce::Time::getMillisecondCounter() - start < 600
           || (! heardFromADevice() && juce::Time::getMillisecondCounter() - start < 60000))
    {
        // The list is fetched anew on each pass while the plugger keeps changing it.
        for (auto* record : manager->getDevices())
        {
            // Each record gets one of the two listeners at random and one of four actions.
            auto* l = (random() & 1) ? &a : &b;

            switch (random() % 4)
            {
            case 0:
                record->addListener (l);
                record->requestOpen();
                break;
            case 1:
                record->requestClose();
                break;
            case 2:
                record->removeListener (l);
                break;
            default:
                (void) record->getSerialNumber();
                break;
            }
        }

        qv_test::runMessageLoopFor (2);
    }

    stop = true;
    plugger.join();
    // Everything is unplugged and the list is awaited empty before the manager is destroyed.
    SimulatedHidBus::getInstance().unplugAll();
    ASSERT_TRUE (waitFor ([&] { return manager->getNumDevices() == 0; }));
    manager.reset();

    EXPECT_GE (a.connects.load() + b.connects.load(), 1);
    EXPECT_GT (a.reports.load() + b.reports.load(), 0);
}
