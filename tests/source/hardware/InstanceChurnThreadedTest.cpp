#include "LinkTestSupport.h"
#include "parameters/ParameterTools.h"
#include <qv_test/DropDuringNotice.h>
#include <qv_test/MessageLoop.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace link_test;
namespace pd = ParamData;

namespace
{
constexpr int eq1GainLByte = 11;

int gainPosition (float db)
{
    return ParameterTools::nearestEntryPosition (pd::eq_GainArray.data(), (int) pd::eq_GainArray.size(), juce::roundToInt (db * 10.0f));
}

using qv_test::waitUntil;

/** Where a host thread hands a new instance to the message thread, which
    connects it to the host thread's unit (as the auto-connect tick does) and
    hands it back. */
struct ConnectRequest
{
    qvhid::DeviceRef unit = 0;
    std::atomic<CalvexaPluginInstance*> waiting { nullptr };
    std::atomic<bool> claimed { false };
};

/**
    Plug-in instances built and dropped on host threads while units stream to
    instances the message thread keeps collecting for: each instance's bridge
    joins the process's wake-up list from the host's thread, the message
    thread makes and drops bridges while claiming, and an instance that holds
    a streaming unit is dropped on its host thread while the message thread
    may be collecting its values.
*/
class InstanceChurnThreaded : public LinkFixture
{
protected:
    static constexpr int numSteady = 3, numHostThreads = 3, roundsPerThread = 8;
    static constexpr int firstSteadySerial = 2001, firstSpareSerial = 2101;

    void TearDown() override
    {
        stopping = true;

        for (auto& t : threads)
            t.join();

        LinkFixture::TearDown();
    }

    /** Any thread: an instance as a host builds it, without auto-connect
        ticks: the message thread connects it when asked. */
    static std::unique_ptr<CalvexaPluginInstance> build()
    {
        auto instance = std::make_unique<CalvexaPluginInstance>();
        instance->getUnitLink().stopAutoConnectTimer();
        return instance;
    }

    /** Moves the meters of every unit all the time, so the HID thread keeps
        waking the collectors of every connected instance. */
    void startMovingMeters()
    {
        threads.emplace_back ([this] {
            for (int level = -600; ! stopping; level = level < -100 ? level + 7 : -600)
            {
                for (auto& unit : units)
                    unit->setMeter (0, (std::int16_t) level);

                std::this_thread::yield();
            }
        });
    }

    /** Host thread: has the message thread connect the instance to the
        request's unit; true if it claimed it. */
    bool connectFromHostThread (CalvexaPluginInstance& instance, ConnectRequest& request)
    {
        request.waiting = &instance;

        if (! waitUntil ([&] { return request.waiting.load() == nullptr || stopping; }, 30000))
            ++stalls;

        return request.waiting.load() == nullptr && request.claimed.load();
    }

    /** Host thread: waits until the instance has applied two new meter
        values from its unit (the held value is readable on any thread). */
    bool appliesValuesFromItsUnit (const CalvexaPluginInstance& instance)
    {
        const auto* meter = instance.getUnitLink().getBridge()->getMeter (0);
        auto last = meter->getHeldAsInt();
        int changes = 0;

        auto twoNewValues = [&] {
            const auto now = meter->getHeldAsInt();
            changes += now != std::exchange (last, now) ? 1 : 0;
            return changes >= 2 || stopping;
        };

        return waitUntil (twoNewValues, 30000);
    }

    /** Host thread: builds, connects and drops instances; each runs until it
        has applied values from its streaming unit, and is dropped while more
        keep coming. */
    void churnOnHostThread (ConnectRequest& request)
    {
        const auto unit = request.unit;

        for (int round = 0; round < roundsPerThread && ! stopping; ++round)
        {
            auto instance = build();

            // The unit the last instance held is closed on the HID thread's
            // next pass.
            if (! waitUntil ([unit, this] { return rowWhere ([unit] (const auto& row) { return row.unit == unit; }).isClaimable() || stopping; }, 30000))
                ++stalls;

            const auto claimed = connectFromHostThread (*instance, request);

            // A claim that failed restarted the auto-connect ticks: they stay
            // off, so the message thread leaves this instance alone.
            instance->getUnitLink().stopAutoConnectTimer();

            if (claimed)
                ++(appliesValuesFromItsUnit (*instance) ? ranConnected : stalls);
            else
                ++stalls;

            instance.reset();
        }

        ++finished;
    }

    /** Message thread: connects every instance that waits. */
    void serveConnectRequests()
    {
        for (auto& request : requests)
        {
            if (auto* instance = request->waiting.load())
            {
                const auto unit = request->unit;
                instance->getUnitLink().tryToConnectNow (unit);
                auto* bridge = instance->getUnitLink().getBridge();
                request->claimed = bridge != nullptr && rowWhere ([unit] (const auto& row) { return row.unit == unit; }).isHeldBy (*bridge);
                request->waiting = nullptr;
            }
        }
    }

    /** Message thread: a knob turned on the unit reaches the instance. */
    static bool picksUpItsUnit (CalvexaPluginInstance& instance, qvhid::SimulatedUnit& unit, float db)
    {
        unit.turnKnob (eq1GainLByte, (std::uint8_t) gainPosition (db));
        return qv_test::runMessageLoopUntil ([&] { return valueOf (instance, pd::idEq1GainL) == db; }, 10000);
    }

    static qvhid::DeviceRef unitWithSerial (int serial)
    {
        return rowWhere ([serial] (const auto& row) { return row.serialNumber == serial; }).unit;
    }

    std::vector<std::shared_ptr<qvhid::SimulatedUnit>> units; // the steady ones, then one per host thread
    std::vector<std::unique_ptr<ConnectRequest>> requests;
    std::atomic<bool> stopping { false };
    std::atomic<int> stalls { 0 }, finished { 0 }, ranConnected { 0 };
    std::vector<std::thread> threads;
};
} // namespace

TEST_F (InstanceChurnThreaded, instancesBuiltConnectedAndDroppedOnHostThreadsLeaveEveryInstancePickingUpItsUnit)
{
    for (int i = 0; i < numSteady; ++i)
        units.push_back (plugUnit ((std::uint16_t) (firstSteadySerial + i)));

    for (int t = 0; t < numHostThreads; ++t)
        units.push_back (plugUnit ((std::uint16_t) (firstSpareSerial + t)));

    startMovingMeters();

    // The instances that stay are built on host threads too, all at once
    // (the first makes the unit manager), and each is connected to a unit of
    // its own.
    std::vector<std::unique_ptr<CalvexaPluginInstance>> built ((size_t) numSteady);
    {
        std::vector<std::thread> builders;

        for (auto& slot : built)
            builders.emplace_back ([&slot] { slot = build(); });

        for (auto& t : builders)
            t.join();
    }

    for (auto& instance : built)
        instances.push_back (std::move (instance));

    ASSERT_TRUE (waitForProbedUnits (numSteady + numHostThreads, 10000));

    for (int i = 0; i < numSteady; ++i)
    {
        auto& instance = *instances[(size_t) i];
        ASSERT_TRUE (instance.getUnitLink().connectToUnit (rowWhere ([i] (const auto& row) { return row.serialNumber == firstSteadySerial + i; })));
        ASSERT_TRUE (waitForState (instance, CalvexaHidBridge::running, 10000)) << "steady instance " << i;
    }

    // Each host thread builds instances, has the message thread connect them
    // to its unit, and drops them.
    for (int t = 0; t < numHostThreads; ++t)
    {
        requests.push_back (std::make_unique<ConnectRequest>());
        requests.back()->unit = unitWithSerial (firstSpareSerial + t);
    }

    for (auto& request : requests)
        threads.emplace_back ([this, &request] { churnOnHostThread (*request); });

    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { serveConnectRequests(); return finished == numHostThreads; }, 240000));
    EXPECT_EQ (stalls.load(), 0);
    EXPECT_EQ (ranConnected.load(), numHostThreads * roundsPerThread);

    // One more, built on a host thread after all that, takes a unit that
    // the dropped instances held.
    std::unique_ptr<CalvexaPluginInstance> last;
    std::thread ([&last] { last = build(); }).join();
    instances.push_back (std::move (last));
    auto& lastInstance = *instances.back();
    const auto spare = requests.front()->unit;
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return rowWhere ([spare] (const auto& row) { return row.unit == spare; }).isClaimable(); }, 10000));
    lastInstance.getUnitLink().tryToConnectNow (spare);
    ASSERT_TRUE (waitForState (lastInstance, CalvexaHidBridge::running, 10000));

    // Every instance still applies what its unit reports.
    for (int i = 0; i < numSteady; ++i)
        EXPECT_TRUE (picksUpItsUnit (*instances[(size_t) i], *units[(size_t) i], 3.0f + (float) i)) << "steady instance " << i;

    EXPECT_TRUE (picksUpItsUnit (lastInstance, *units[(size_t) numSteady], -6.0f));
}

namespace
{
class InstanceDropThreaded : public LinkFixture
{
};
} // namespace

// The message thread turns "IS CONNECTED" on for an instance while a host
// drops that instance on its own thread: the drop waits until the message
// thread is done with the instance's link, which is never used after that.
TEST_F (InstanceDropThreaded, anInstanceDroppedOnAHostThreadWaitsForWhatTheMessageThreadDoesForItsLink)
{
    auto unit = plugUnit (2201);
    auto instance = std::make_unique<CalvexaPluginInstance>();
    instance->getUnitLink().stopAutoConnectTimer();
    ASSERT_TRUE (waitForProbedUnits (1));

    qv_test::DropDuringNotice listener;
    const auto listening = instance->getCalvexaParamsManager().addNonAutomatableParamListener (&listener, pd::naIsConnected, juce::QvParamsManager::noInitialValue);

    std::thread hostThread ([&] { listener.dropWhileInside ([&] { instance.reset(); }); });
    instance->getUnitLink().tryToConnectNow();

    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return listener.dropEnded.load(); }, 10000));
    hostThread.join();

    EXPECT_TRUE (listener.inside);
    EXPECT_FALSE (listener.dropEndedWhileInside);
}
