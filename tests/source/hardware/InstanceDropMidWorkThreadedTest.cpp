// A host drops a plug-in instance on its own thread while the message thread
// is in the middle of work for that instance: carrying out a linker's
// message, dispatching a command, recalling a snapshot, applying a host state
// late, or running the bridge's timers. The drop waits for the step under
// way, and nothing of the instance runs afterwards, also what was queued for
// it. Meant to be run under ThreadSanitizer as well.

#include "LinkTestSupport.h"
#include "parameters/ParameterTools.h"
#include <qv_test/DropDuringNotice.h>
#include <qv_test/MessageLoop.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace link_test;
namespace pd = ParamData;
using Notice = qv_test::DropDuringNotice::Notice;

namespace
{
constexpr int eq1GainLByte = 11;

std::uint8_t gainPosition (float db)
{
    return (std::uint8_t) ParameterTools::nearestEntryPosition (pd::eq_GainArray.data(), (int) pd::eq_GainArray.size(), juce::roundToInt (db * 10.0f));
}

void settle (CalvexaPluginInstance& instance, int id, float value)
{
    auto& m = instance.getCalvexaParamsManager();
    m.beginParamGesture (nullptr, id);
    m.setParamValue (nullptr, id, value);
    m.endParamGesture (nullptr, id);
}

/** The chunk of a state that differs from the defaults in one value, made
    by another instance that never connects. */
juce::MemoryBlock chunkWith (int id, float value)
{
    CalvexaPluginInstance other;
    other.getUnitLink().stopAutoConnectTimer();
    settle (other, id, value);

    juce::MemoryBlock chunk;
    other.getStateInformation (chunk);
    return chunk;
}

/** What the message thread works on when the drop comes. */
struct MidWorkCase
{
    const char* name;
    bool needsUnit;
    bool automatable; // the holder listens to an automatable value, else to an internal one
    int heldId;
    Notice notice;

    /** Message thread: sets the work off; the holder is registered. May start
        threads, which it joins before it returns. */
    std::function<void (CalvexaPluginInstance&, qvhid::SimulatedUnit*)> start;
};

void PrintTo (const MidWorkCase& c, std::ostream* os)
{
    *os << c.name;
}

const MidWorkCase midWorkCases[] = {
    // The unit's knob gesture on EQ1 L is mirrored to EQ1 R by the stereo
    // linker's message, which the message thread is carrying out; the unit
    // goes on turning, so more messages are queued behind it.
    { "aLinkerMessage", true, true, pd::idEq1GainR, Notice::gestureBegin, [] (CalvexaPluginInstance&, qvhid::SimulatedUnit* unit) {
         unit->turnKnob (eq1GainLByte, gainPosition (3.0f));
     } },

    // "copy", dispatched from the command queue, turns "CAN PASTE" on.
    { "aCommandDispatch", false, false, pd::naCanPaste, Notice::valueChange, [] (CalvexaPluginInstance& instance, qvhid::SimulatedUnit*) {
         instance.sendCommand (std::make_unique<juce::QvCommand> (Ids::qvCalvexa::copy));
     } },

    // Switching to a snapshot that holds another EQ2 L gain: the recall
    // applies it.
    { "aSnapshotRecall", false, true, pd::idEq2GainL, Notice::valueChange, [] (CalvexaPluginInstance& instance, qvhid::SimulatedUnit*) {
         instance.getCalvexaParamsManager().setParamValue (nullptr, pd::idSnapshot, 1.0f);
     } },

    // A state set from a host thread while the message thread is held up
    // longer than the call waits: it is applied late, on the message thread.
    { "aLateStateApply", false, true, pd::idEq2GainL, Notice::valueChange, [] (CalvexaPluginInstance& instance, qvhid::SimulatedUnit*) {
         const auto chunk = chunkWith (pd::idEq2GainL, -4.5f);
         std::atomic<bool> returned { false };
         std::thread host ([&] {
             instance.setStateInformation (chunk.getData(), (int) chunk.getSize());
             returned = true;
         });

         qv_test::waitUntil ([&] { return returned.load(); }, 10000);
         host.join();
     } },

    // A knob turned once on the unit: the bridge's timer tick closes its
    // gesture 300 ms later.
    { "theBridgesTimerTick", true, true, pd::idEq1GainL, Notice::gestureEnd, [] (CalvexaPluginInstance& instance, qvhid::SimulatedUnit* unit) {
         settle (instance, pd::idEqMode, 2.0f); // DUAL MONO: nothing mirrored
         unit->turnKnob (eq1GainLByte, gainPosition (-6.0f));
     } },
};

class InstanceDropMidWorkThreaded : public LinkFixture,
                                    public ::testing::WithParamInterface<MidWorkCase>
{
};
} // namespace

TEST_P (InstanceDropMidWorkThreaded, aDropOnAHostThreadWaitsForTheStepUnderWayAndNothingRunsAfterIt)
{
    const auto& c = GetParam();
    std::shared_ptr<qvhid::SimulatedUnit> unit;
    auto instance = std::make_unique<CalvexaPluginInstance>();
    instance->getUnitLink().stopAutoConnectTimer();

    if (c.needsUnit)
    {
        unit = plugUnit (2301);
        ASSERT_TRUE (waitForProbedUnits (1));
        ASSERT_TRUE (connect (*instance));
        qv_test::runMessageLoopFor (100); // the first answers have gone out
    }

    // A snapshot to switch to that differs from the current one.
    auto& m = instance->getCalvexaParamsManager();
    m.setParamValue (nullptr, pd::idSnapshot, 1.0f);
    m.recallCurrentSnapshot();
    settle (*instance, pd::idEq2GainL, 7.5f);
    m.setParamValue (nullptr, pd::idSnapshot, 0.0f);
    m.recallCurrentSnapshot();
    qv_test::drainMessageQueue();

    qv_test::DropDuringNotice holder (c.notice);
    const auto listening = c.automatable ? m.addParamListener (&holder, c.heldId, juce::QvParamsManager::noInitialValue)
                                         : m.addNonAutomatableParamListener (&holder, c.heldId, juce::QvParamsManager::noInitialValue);

    std::thread hostThread ([&] { holder.dropWhileInside ([&] { instance.reset(); }); });
    c.start (*instance, unit.get());

    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return holder.dropEnded.load(); }, 15000));
    hostThread.join();

    EXPECT_TRUE (holder.inside);
    EXPECT_FALSE (holder.dropEndedWhileInside);

    // Whatever was queued for the instance finds it gone and does nothing.
    qv_test::runMessageLoopFor (100);
}

INSTANTIATE_TEST_SUITE_P (InstanceDrop, InstanceDropMidWorkThreaded, ::testing::ValuesIn (midWorkCases),
                          [] (const auto& testParam) { return std::string (testParam.param.name); });

namespace
{
class InstanceDropUnderTheLockThreaded : public LinkFixture
{
};
} // namespace

// A host thread takes the framework's message-manager lock, which parks the
// message thread, and drops an instance with work of every kind queued or
// due: linker messages from a streaming unit's knob gestures, a command, a
// snapshot recall, a host state applied late and the analyser's apply. The
// drop returns, and once the lock is given back the queued work finds the
// instance gone.
TEST_F (InstanceDropUnderTheLockThreaded, aDropUnderTheMessageManagersLockReturnsWhileTheMessageThreadIsParked)
{
    auto unit = plugUnit (2302);
    auto instance = std::make_unique<CalvexaPluginInstance>();
    instance->getUnitLink().stopAutoConnectTimer();
    ASSERT_TRUE (waitForProbedUnits (1));
    ASSERT_TRUE (connect (*instance));

    const auto chunk = chunkWith (pd::idEq3GainR, 2.5f);

    std::atomic<bool> stopTurning { false };
    std::thread knobs ([&] {
        for (int i = 0; ! stopTurning; ++i)
        {
            unit->turnKnob (eq1GainLByte, gainPosition (i % 2 == 0 ? 3.0f : -3.0f));
            std::this_thread::sleep_for (std::chrono::milliseconds (3));
        }
    });

    qv_test::runMessageLoopFor (200); // knob gestures mirrored by the linkers

    std::atomic<bool> dropped { false };
    std::thread hostThread ([&] {
        const juce::MessageManagerLock lock;

        // Queued while the message thread is parked: the call does not wait
        // for it under the lock, and the state stays queued.
        instance->sendCommand (std::make_unique<juce::QvCommand> (Ids::qvCalvexa::copy));
        instance->setStateInformation (chunk.getData(), (int) chunk.getSize());
        instance->prepareToPlay (48000.0, 256);

        instance.reset();
        dropped = true;
    });

    // The message thread parks inside the lock's message until the host lets go.
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return dropped.load(); }, 15000));
    hostThread.join();

    stopTurning = true;
    knobs.join();
    qv_test::runMessageLoopFor (200);
}
