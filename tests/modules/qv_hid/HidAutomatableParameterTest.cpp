/*
 * Tests a parameter that links a store value to one byte of a HID frame in both directions. Values
 * from the unit are handed over by checkAndSendHidChanges and left pending. collectPendingFromUnit
 * then applies them to the store inside a gesture, which a quiet timer closes. Values set in the
 * store become a pending write that shouldUpdate puts into the next answer frame. An echo timer
 * then waits for the unit to report the same value and rewrites it until it does. The fixture
 * registers a recorder and the object on the same parameter, gives the object a clock the test
 * sets, and fires both timers by hand.
 */
#include "qv_hid/parameters/HidAutomatableParameter.h"
#include <qv_test/ParamStoreFixture.h>

#include <qv_test/HidTestAccess.h>
#include <qv_test/MessageLoop.h>

#include <gtest/gtest.h>

#include <array>
#include <thread>

using juce::HidAutomatableParameter;
using Access = HidAutomatableParameter::TestAccess;
using namespace hid_test;

namespace
{
constexpr int paramId = 2;
constexpr int frameByte = 10;

/** One parameter object on a bare store, with a clock the test sets. Frame
    values map to real units as value × 10; the writer puts the value into
    byte 10. Timers are driven by calling their callbacks. */
class HidAutomatableParameterTest : public ::testing::Test
{
protected:
    HidAutomatableParameterTest()
    {
        // The recorder logs the gesture begins, value sets and ends on the parameter as the
        // letters b, s and e read back by kinds().
        registrations.add (store.manager.addParamListener (&recorder, paramId, juce::QvParamsManager::noInitialValue));
        // Registering the object as a listener is how store changes set by pluginSets reach it and
        // become pending writes.
        registrations.add (store.manager.addParamListener (&object, paramId, juce::QvParamsManager::noInitialValue));
    }

    /** A value from the unit, applied on the "message thread" at time t. */
    void unitSends (int frameValue, juce::int64 t)
    {
        // The clock moves before the hand-over because the object times the gap between unit
        // values from it.
        now = t;
        object.checkAndSendHidChanges (frameValue);
        // Stands for the message-thread step that applies what the HID side left pending.
        object.collectPendingFromUnit();
    }

    /** The plug-in sets a value, as the host or the editor would. */
    void pluginSets (float realValue)
    {
        store.manager.setParamValue (nullptr, paramId, realValue);
    }

    /** The bridge asks for the value while building an answer. */
    std::optional<int> nextAnswer()
    {
        // 0xEE marks the byte as unwritten before the call; the byte is read back only when
        // shouldUpdate returns true.
        std::array<char, 64> frame {};
        frame[frameByte] = (char) 0xEE;

        if (! object.shouldUpdate (frame.data()))
            return std::nullopt;

        // Read as unsigned so that byte values above 127 come back positive.
        return (std::uint8_t) frame[frameByte];
    }

    void echoTimerFires() { Access::fireTimer (object, HidAutomatableParameter::echoTimer); }
    void gestureTimerFires() { Access::fireTimer (object, HidAutomatableParameter::gestureTimer); }

    // The start time in milliseconds; tests add offsets to it to set the gap between unit values.
    juce::int64 now = 1'700'000'000'000;
    TestStore store;
    AutomatableRecorder recorder;
    // A frame value x maps to x × 10 in the store and back by rounding v / 10, so 30.0 gives 3,
    // and so would 34.0.
    HidAutomatableParameter object {
        store.manager, paramId,
        [] (int x) { return (float) x * 10.0f; },
        [] (float v) { return juce::roundToInt (v / 10.0f); },
        [] (char* frame, int x) { frame[frameByte] = (char) x; },
        [this] { return now; }
    };
    // Holds both listener registrations for the fixture's lifetime.
    juce::QvParamsManager::Registrations registrations;
};
} // namespace

// A first unit value opens a gesture and sets 50 with the object as its source. The gesture timer
// starts at 300 ms, and its firing closes the gesture and stops the timer.
TEST_F (HidAutomatableParameterTest, aSingleValueFromTheUnitIsOneGestureClosed300msLater)
{
    unitSends (5, now);

    ASSERT_EQ (recorder.kinds(), "bs");
    EXPECT_EQ (recorder.events[0].source, static_cast<juce::QvParamsManager::AutomatableParamListener*> (&object));
    EXPECT_EQ (recorder.events[1].source, recorder.events[0].source);
    EXPECT_EQ (recorder.events[1].value, 50.0f);
    EXPECT_EQ (store.manager.getParamValue (paramId), 50.0f);
    EXPECT_EQ (object.getValue(), 50.0f);
    EXPECT_TRUE (Access::isTimerRunning (object, HidAutomatableParameter::gestureTimer));
    EXPECT_EQ (Access::getTimerInterval (object, HidAutomatableParameter::gestureTimer), 300);

    gestureTimerFires();
    EXPECT_EQ (recorder.kinds(), "bse");
    EXPECT_FALSE (object.isGestureOpen());
    EXPECT_FALSE (Access::isTimerRunning (object, HidAutomatableParameter::gestureTimer));
    EXPECT_EQ (store.manager.getGestureDepth (paramId), 0);

    // The object's own write did not come back to it as a change to send.
    EXPECT_FALSE (object.getSync().isPending());
}

// One gap between unit values, and the quiet time the gesture timer should use after it.
struct QuietCase
{
    int intervalMs;
    int expectedQuietMs;
};

class HidGestureQuietTime : public HidAutomatableParameterTest,
                            public ::testing::WithParamInterface<QuietCase>
{
};

// The quiet time is three times the last gap, clamped to 100..1000 ms. For example, 33 gives 99
// and so 100, 34 gives 102, 333 gives 999, and 334 gives 1002 and so 1000.
TEST_P (HidGestureQuietTime, isThreeTimesTheIntervalKeptWithin100And1000ms)
{
    for (int i = 0; i < 5; ++i)
    {
        // unitSends stores the time it is given in now, so each later value comes intervalMs after
        // the one before.
        unitSends (10 + i, now + (i == 0 ? 0 : GetParam().intervalMs));

        // The first value has no earlier gap, so the interval is checked only from the second
        // value on.
        if (i > 0)
        {
            EXPECT_EQ (Access::getTimerInterval (object, HidAutomatableParameter::gestureTimer), GetParam().expectedQuietMs);
        }
    }

    EXPECT_EQ (recorder.kinds(), "bsssss");
    gestureTimerFires();
    EXPECT_EQ (recorder.kinds(), "bssssse");
}

INSTANTIATE_TEST_SUITE_P (Intervals, HidGestureQuietTime,
                          ::testing::Values (QuietCase { 20, 100 }, QuietCase { 0, 100 }, QuietCase { 33, 100 },
                                             QuietCase { 34, 102 }, QuietCase { 200, 600 }, QuietCase { 333, 999 },
                                             QuietCase { 334, 1000 }, QuietCase { 500, 1000 }, QuietCase { 100000, 1000 }));

// A value 20 ms after a close opens a new gesture with 300 ms again rather than 3 × 20 clamped to
// 100, so the gap across the close is not used.
TEST_F (HidAutomatableParameterTest, aNewGestureAfterTheCloseStartsWith300msAgain)
{
    unitSends (1, now);
    gestureTimerFires();
    unitSends (2, now + 20);

    EXPECT_EQ (recorder.kinds(), "bsebs");
    EXPECT_EQ (Access::getTimerInterval (object, HidAutomatableParameter::gestureTimer), 300);
}

// Repeating the last unit value leaves nothing pending for the message thread.
TEST_F (HidAutomatableParameterTest, aValueEqualToTheLastKnownOneCausesNoMessageThreadWork)
{
    unitSends (7, now);
    object.checkAndSendHidChanges (7);
    EXPECT_FALSE (object.hasPendingFromUnit());
}

// A store change of 30 is written as 3 in the next answer only, and the echo timer then waits 1000
// ms. Once the unit reports 3, the timer stops, no echo is awaited (-1), and the store gets no new
// set.
TEST_F (HidAutomatableParameterTest, aPluginChangeIsWrittenOnceAndConfirmedByTheEcho)
{
    pluginSets (30.0f);
    EXPECT_TRUE (object.getSync().isPending());
    EXPECT_EQ (nextAnswer(), 3);
    EXPECT_EQ (nextAnswer(), std::nullopt);
    EXPECT_TRUE (Access::isTimerRunning (object, HidAutomatableParameter::echoTimer));
    EXPECT_EQ (Access::getTimerInterval (object, HidAutomatableParameter::echoTimer), 1000);

    object.checkAndSendHidChanges (3); // the unit reports it
    EXPECT_FALSE (Access::isTimerRunning (object, HidAutomatableParameter::echoTimer));
    EXPECT_EQ (object.getSync().getAwaitedEcho(), -1);
    EXPECT_FALSE (object.hasPendingFromUnit()); // not written back to the store
    EXPECT_EQ (recorder.kinds(), "s");          // only the plug-in's own write
}

// While 5 is awaited, both the old unit value 2 and an unrelated 8 are dropped. Each echo tick
// with 5 still unconfirmed keeps the timer running and writes 5 again, and the tick after the unit
// reports 5 stops it.
TEST_F (HidAutomatableParameterTest, whileAnEchoIsAwaitedOtherUnitValuesAreIgnoredAndTheValueIsResent)
{
    unitSends (2, now); // the unit shows B = 2
    gestureTimerFires();
    recorder.events.clear();

    pluginSets (50.0f); // A = 5
    EXPECT_EQ (nextAnswer(), 5);

    object.checkAndSendHidChanges (2); // still B: ignored
    object.checkAndSendHidChanges (8); // nor does any other value get through
    EXPECT_FALSE (object.hasPendingFromUnit());

    echoTimerFires();
    EXPECT_TRUE (Access::isTimerRunning (object, HidAutomatableParameter::echoTimer));
    EXPECT_EQ (nextAnswer(), 5);

    echoTimerFires();
    EXPECT_EQ (nextAnswer(), 5);

    object.checkAndSendHidChanges (5);
    echoTimerFires();
    EXPECT_FALSE (Access::isTimerRunning (object, HidAutomatableParameter::echoTimer));
    EXPECT_EQ (nextAnswer(), std::nullopt);
    EXPECT_EQ (store.manager.getParamValue (paramId), 50.0f);
    EXPECT_EQ (recorder.kinds(), "s");
}

// The unit already shows 4, so its report of 4 is no change and does not end the wait; the first
// echo tick confirms it instead.
TEST_F (HidAutomatableParameterTest, aValueTheUnitAlreadyHasIsWrittenOnceAndConfirmedAtTheFirstTick)
{
    unitSends (4, now);
    gestureTimerFires();

    object.paramInit (40.0f); // the bridge seeds the plug-in's current value
    EXPECT_EQ (object.getValue(), 40.0f);
    EXPECT_EQ (nextAnswer(), 4);

    object.checkAndSendHidChanges (4); // equal to last: no change seen
    EXPECT_TRUE (Access::isTimerRunning (object, HidAutomatableParameter::echoTimer));

    echoTimerFires();
    EXPECT_FALSE (Access::isTimerRunning (object, HidAutomatableParameter::echoTimer));
    EXPECT_EQ (object.getSync().getAwaitedEcho(), -1);
    EXPECT_EQ (nextAnswer(), std::nullopt);
}

// Only the latest pending value is written: 10 then 20 give a single write of 2, and 2 becomes the
// awaited echo.
TEST_F (HidAutomatableParameterTest, twoChangesBeforeTheNextAnswerWriteOnlyTheSecond)
{
    pluginSets (10.0f);
    pluginSets (20.0f);
    EXPECT_EQ (nextAnswer(), 2);
    EXPECT_EQ (nextAnswer(), std::nullopt);
    EXPECT_EQ (object.getSync().getAwaitedEcho(), 2);
}

// A tick that confirms 4 must not drop 60, which was set after 4 was written, so the next answer
// still carries 6.
TEST_F (HidAutomatableParameterTest, aNewValueSetJustBeforeAConfirmingTickIsStillWritten)
{
    unitSends (4, now);
    gestureTimerFires();
    object.paramInit (40.0f);
    EXPECT_EQ (nextAnswer(), 4); // the unit already has 4

    pluginSets (60.0f); // newer value, not yet written
    echoTimerFires();   // confirms 4

    EXPECT_EQ (nextAnswer(), 6);
}

// Setting the store to the value it already holds sends nothing.
TEST_F (HidAutomatableParameterTest, anUnchangedPluginValueIsNotSentAgain)
{
    pluginSets (30.0f);
    EXPECT_EQ (nextAnswer(), 3);
    pluginSets (30.0f);
    EXPECT_EQ (nextAnswer(), std::nullopt);
}

// forcedUpdate writes the current value even when nothing is pending, returns true and leaves
// nothing pending.
TEST_F (HidAutomatableParameterTest, forcedUpdateWritesTheValueWhetherPendingOrNot)
{
    pluginSets (30.0f);
    EXPECT_EQ (nextAnswer(), 3);

    std::array<char, 64> frame {};
    EXPECT_TRUE (object.forcedUpdate (frame.data()));
    EXPECT_EQ (frame[frameByte], 3);
    EXPECT_FALSE (object.getSync().isPending());
}

// Three unit values before one collect apply only the last, 3 as 30, inside one gesture.
TEST_F (HidAutomatableParameterTest, severalValuesBeforeTheMessageThreadRunsApplyOnlyTheLatest)
{
    now += 5;
    object.checkAndSendHidChanges (1);
    object.checkAndSendHidChanges (2);
    object.checkAndSendHidChanges (3);
    object.collectPendingFromUnit();

    EXPECT_EQ (recorder.kinds(), "bs");
    EXPECT_EQ (recorder.events[1].value, 30.0f);
}

// Destroying the object while its gesture is open ends the gesture, leaving depth 0. This object
// is built without a clock argument.
TEST (HidAutomatableParameter, destroyingItWhileAGestureIsOpenClosesTheGesture)
{
    TestStore store;
    AutomatableRecorder recorder;
    const auto listening = store.manager.addParamListener (&recorder, 1, juce::QvParamsManager::noInitialValue);

    {
        HidAutomatableParameter object (
            store.manager, 1, [] (int x) { return (float) x; },
            [] (float v) { return (int) v; },
            [] (char*, int) {});
        object.checkAndSendHidChanges (9);
        object.collectPendingFromUnit();
    }

    EXPECT_EQ (recorder.kinds(), "bse");
    EXPECT_EQ (store.manager.getGestureDepth (1), 0);
}

// wallClockMs must fall between two readings of the time of day taken around it.
TEST (HidAutomatableParameter, theWallClockIsTheTimeOfDayInMilliseconds)
{
    const auto before = juce::Time::currentTimeMillis();
    const auto t = HidAutomatableParameter::wallClockMs();
    EXPECT_GE (t, before);
    EXPECT_LE (t, juce::Time::currentTimeMillis());
}

//==============================================================================
TEST (HidAutomatableParameterThreaded, theHidThreadAndTheMessageThreadHandOverValuesWithoutRaces)
{
    // A HID thread feeds unit values 0..6, writes what shouldUpdate hands it and echoes that value
    // back. Meanwhile this thread sets store values 0..10, fires the echo timer and collects. The
    // test requires only that at least one write happened.
    TestStore store;
    HidAutomatableParameter object (
        store.manager, 0, [] (int x) { return (float) x; },
        [] (float v) { return (int) v; },
        [] (char* frame, int x) { frame[3] = (char) x; });
    auto listening = store.manager.addParamListener (&object, 0, juce::QvParamsManager::noInitialValue);

    std::atomic<bool> stop { false };
    std::atomic<int> written { 0 };

    std::thread hid ([&] {
                         char frame[64] = {};
                         for (int i = 0; ! stop.load(); ++i)
                         {
                             object.checkAndSendHidChanges (i % 7);
                             if (object.shouldUpdate (frame))
                             {
                                 ++written;
                                 // Feeding the written byte back as the next unit value plays the
                                 // part of the unit's echo.
                                 object.checkAndSendHidChanges ((std::uint8_t) frame[3]); // the unit echoes
                             }
                             std::this_thread::sleep_for (std::chrono::microseconds (200));
                         } });

    // 200 rounds at least, and on until the HID thread has written a value
    // (a loaded machine may hardly let it run meanwhile).
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;

    for (int i = 0; i < 200 || (written.load() == 0 && juce::Time::getMillisecondCounter() < deadline); ++i)
    {
        store.manager.setParamValue (nullptr, 0, (float) (i % 11));
        // The echo timer fires from this thread, so resends run alongside the HID thread's writes.
        Access::fireTimer (object, HidAutomatableParameter::echoTimer);
        object.collectPendingFromUnit();
        qv_test::runMessageLoopFor (1);
    }

    // The HID thread is stopped and joined first so that it makes no further calls on the object.
    // What is still queued then runs before the registration and the object go out of scope.
    stop = true;
    hid.join();
    qv_test::drainMessageQueue();
    listening.reset();

    EXPECT_GT (written.load(), 0);
}
