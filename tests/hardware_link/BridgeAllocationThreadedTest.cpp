/*
 * Checks that the HID thread allocates nothing while a simulated unit is linked to a plug-in
 * instance through the bridge. There are three phases: a steady exchange with no changes, a host
 * change sent to the unit and echoed back, and meters and a knob changed on the unit. A second
 * listener sits behind the bridge, marks the HID thread for counting and counts reports. Each
 * phase compares the allocation counter before and after.
 */
#include "LinkTestSupport.h"
#include "parameters/ParameterTools.h"

#include <qv_test/ThreadAllocationCounter.h>

using namespace link_test;

namespace
{
/** Listens after the bridge and switches counting on for the HID thread. */
struct CountingSwitch : juce::HidDevice::Listener
{
    void hidDeviceReceiveCallback (char*, int, char*&, int&) override
    {
#ifdef QV_COUNT_ALLOCATIONS
        // Set on every report, so it marks whichever thread delivers them.
        countAllocationsOnThisThread = true;
#endif
        ++reports;
    }

    std::atomic<int> reports { 0 };
};
} // namespace

class BridgeAllocationThreaded : public LinkFixture
{
};

TEST_F (BridgeAllocationThreaded, theRunningExchangeAllocatesNothingOnTheHidThread)
{
#ifndef QV_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are not counted in sanitizer builds";
#else
    auto unit = plugUnit (1017);
    auto& instance = addInstance();
    ASSERT_TRUE (waitForProbedUnits (1));
    ASSERT_TRUE (connect (instance));

    CountingSwitch counting;
    auto device = deviceManager().getDevices()[0];
    device->addListener (&counting);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return counting.reports.load() > 10; }));
    qv_test::runMessageLoopFor (300); // pushes echoed, gestures closed

    // Frames with nothing changed, and the answers that carry a host change.
    const auto reportsBefore = counting.reports.load();
    auto before = countedAllocations.load();
    qv_test::runMessageLoopFor (100);
    EXPECT_EQ (countedAllocations.load() - before, 0) << "steady exchange";

    before = countedAllocations.load();
    setValue (instance, ParamData::idEq2GainL, 3.0f);
    // Byte 14 of bank 0 is where the codec test places EQ2 gain L, so 155 there shows the host
    // change reached the unit.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return unit->getSettingsFrame (0)[14] == 155; }));
    qv_test::runMessageLoopFor (50);
    EXPECT_EQ (countedAllocations.load() - before, 0) << "host change answered and echoed";

    // Meters that change in every main frame and a knob turned on the unit:
    // the HID thread only flags them for the bridge's collector.
    auto& store = instance.getCalvexaParamsManager();
    const auto lastMeterId = HidMainFrameCodec::firstMeterId + HidMainFrameCodec::numMeters - 1;
    before = countedAllocations.load();

    for (int step = 1; step <= 10; ++step)
    {
        for (int meter = 0; meter < HidMainFrameCodec::numMeters; ++meter)
            unit->setMeter (meter, (std::int16_t) (-600 + 10 * step + meter));

        // The last meter gets offset 15 in the loop above, so step 1 expects (-600 + 10 + 15) *
        // 0.1 = -57.5. Every step moves every meter, so each main frame carries new values.
        const auto expected = juce::var ((double) ((float) (-600 + 10 * step + 15) * 0.1f));
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return store.getNonAutomatableParamValue (lastMeterId) == expected; }));
    }

    constexpr int eq1GainLByte = 11;
    const auto gainPosition = [] (float db) {
        const auto& gains = ParamData::eq_GainArray;
        // Finds the gain table position nearest the value in tenths; for example, 3 dB looks for
        // 30.
        return (std::uint8_t) ParameterTools::nearestEntryPosition (gains.data(), (int) gains.size(), juce::roundToInt (db * 10.0f));
    };

    for (auto db : { 3.0f, 6.0f, 9.0f })
    {
        unit->turnKnob (eq1GainLByte, gainPosition (db));
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return valueOf (instance, ParamData::idEq1GainL) == db; }));
    }

    qv_test::runMessageLoopFor (50);
    EXPECT_EQ (countedAllocations.load() - before, 0) << "meters and a knob turned on the unit";
    // More than 20 reports during the counted phases shows that the exchange really ran while
    // counting was on.
    EXPECT_GT (counting.reports.load() - reportsBefore, 20);
    device->removeListener (&counting);
#endif
}
