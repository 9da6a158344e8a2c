/*
 * Checks that the HID thread allocates no memory while it handles a steady stream of input reports
 * from a simulated device. Inside the listener's callback, each report feeds a knob and a meter
 * parameter and fills the 64-byte answer. A collector passes the flagged values on to the message
 * thread. Allocations are counted only after the callback marks its thread, and the counter is
 * compared before and after 60 reports.
 */
#include "HidTestSupport.h"
#include "ParamStoreFixture.h"
#include "qv_hid/parameters/HidAutomatableParameter.h"
#include "qv_hid/parameters/HidNonAutomatableParameter.h"
#include "qv_hid/parameters/HidUnitValueCollector.h"

#include <gtest/gtest.h>

#include <cstring>

#include <qv_test/ThreadAllocationCounter.h>

using namespace hid_test;

TEST (HidAllocationThreaded, theHidThreadAllocatesNothingPerReport)
{
#ifndef QV_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are not counted in sanitizer builds";
#else
    // Every report brings a new value for a knob and a meter, handed to the
    // message thread by the collector's polling.
    TestStore store;
    // The knob is automatable id 0 with identity conversions, so a report byte of 59 must end up
    // as 59.0 in the store.
    juce::HidAutomatableParameter knob (
        store.manager, 0, [] (int x) { return (float) x; },
        [] (float v) { return (int) v; },
        {});
    juce::HidNonAutomatableParameter meter (
        store.manager, ParamData::naInLvlPeakL, [] (int x) { return juce::var ((double) x); },
        [] (juce::var) { return -1; },
        {});
    juce::HidUnitValueCollector collector ({ &knob, &meter });

    const auto productId = nextProductId();
    RecordingListener listener;
    // Runs for every report on the thread that delivers it. Byte 1 of the report becomes the new
    // value of both parameters, and the answer is always 64 bytes long.
    listener.onReport = [&] (char* report, int, char*& output, int& outputLength) {
        countAllocationsOnThisThread = true; // this is the HID thread
        knob.checkAndSendHidChanges ((std::uint8_t) report[1]);
        meter.checkAndSendHidChanges ((std::uint8_t) report[1]);
        std::memset (output, 0x5A, 64);
        outputLength = 64;
    };

    auto device = makeDevice (productId);
    auto manager = std::make_unique<TestHidManager> (productId);
    qvhid::SimulatedHidBus::getInstance().plug (device);
    auto record = manager->waitForDevice();
    ASSERT_NE (record, nullptr);
    record->addListener (&listener);
    record->requestOpen();
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return listener.connects.load() == 1; }));

    // This warm-up report lets any first-use allocations happen before the baseline is read.
    device->injectInputReport (makeReport (64, 1)); // the first report switches counting on
    ASSERT_TRUE (device->waitForOutputReports (1, 2000));
    const auto before = countedAllocations.load();

    constexpr int reports = 60;

    for (int i = 0; i < reports; ++i)
        ASSERT_TRUE (device->injectInputReport (makeReport (64, (std::uint8_t) i)));

    // One answer per report plus the warm-up makes 61 answers in all.
    ASSERT_TRUE (device->waitForOutputReports (1 + reports, 5000));
    EXPECT_EQ (countedAllocations.load() - before, 0);

    // The last loop index is 59, so both values must read 59 once the collector has applied them
    // on the message thread.
    const auto lastValuesArrived = [&] {
        const auto last = reports - 1;
        return store.manager.getParamValue (0) == (float) last && store.manager.getNonAutomatableParamValue (ParamData::naInLvlPeakL) == juce::var ((double) last);
    };
    ASSERT_TRUE (qv_test::runMessageLoopUntil (lastValuesArrived));

    // Removing the listener before the manager goes stops the callback from running on a destroyed
    // setup.
    record->removeListener (&listener);
    manager.reset();
    qvhid::SimulatedHidBus::getInstance().unplugAll();
#endif
}
