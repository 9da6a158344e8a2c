/*
 * Tests a wheel gesture detector that calls onWheelStart on the first wheel event of a gesture and
 * onWheelEnd once the timer has counted two quiet periods with no new event. The fixture builds a
 * detector with a 1000 ms wait and counts both callbacks. Most tests tick the timer by hand
 * through the test access class, and one runs the real message loop to check the timing.
 */
#include "qv_gui/mouse/QvMouseWheelWaitableEvent.h"

#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>
#include <qv_test/GuiTestAccess.h>

namespace
{

using WheelAccess = juce::QvMouseWheelWaitableEvent::TestAccess;

struct WheelGestureTest : ::testing::Test
{
    WheelGestureTest()
    {
        detector.onWheelStart = [this] { ++starts; };
        detector.onWheelEnd = [this] { ++ends; };
    }

    // A 1000 ms wait starts the timer at 500 ms, half the wait, so two quiet ticks together span
    // the whole wait.
    juce::QvMouseWheelWaitableEvent detector { 1000 };
    int starts = 0, ends = 0;
};

// The first tick after an event already counts as quiet. A new event resets the count, so the
// gesture ends on the second tick after the last event.
TEST_F (WheelGestureTest, endsAfterTwoQuietPeriodsCountedByTheTimer)
{
    detector.registerWheelEvent();
    EXPECT_EQ (starts, 1);
    EXPECT_EQ (WheelAccess::getTimerInterval (detector), 500);

    WheelAccess::fireTimer (detector); // one quiet period
    detector.registerWheelEvent();     // a new event resets the count
    WheelAccess::fireTimer (detector);
    EXPECT_EQ (ends, 0);
    WheelAccess::fireTimer (detector);
    EXPECT_EQ (ends, 1);
    EXPECT_FALSE (detector.isGestureRunning());

    detector.registerWheelEvent(); // a new gesture
    EXPECT_EQ (starts, 2);
}

// Ten events 100 ms apart each fall inside the quiet window and keep one gesture running. It ends
// on the second tick after the last event, at least one 500 ms period later, and 480 leaves a
// little room for timer jitter.
TEST_F (WheelGestureTest, burstEveryHundredMillisecondsGivesOneStartAndOneLateEnd)
{
    juce::uint32 lastEvent = 0, endedAt = 0;
    detector.onWheelEnd = [&] { ++ends; endedAt = juce::Time::getMillisecondCounter(); };

    for (int i = 0; i < 10; ++i)
    {
        detector.registerWheelEvent();
        lastEvent = juce::Time::getMillisecondCounter();
        qv_test::runMessageLoopFor (100);
    }

    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return ends > 0; },
                                               10000));
    EXPECT_EQ (starts, 1);
    EXPECT_EQ (ends, 1);
    EXPECT_GE (endedAt - lastEvent, 480u);
    EXPECT_LE (endedAt - lastEvent, 5000u); // the timer may run late on a busy machine
}

// Without a start callback, an event does not open a gesture.
TEST_F (WheelGestureTest, withoutStartFunctionEventsAreIgnored)
{
    detector.onWheelStart = nullptr;
    detector.registerWheelEvent();
    EXPECT_FALSE (detector.isGestureRunning());
}

// Halving a 1 ms wait in integers would give zero, but the test expects the interval to stay at 1
// ms.
TEST_F (WheelGestureTest, tinyWaitStillTicks)
{
    juce::QvMouseWheelWaitableEvent quick (1);
    quick.onWheelStart = [] {};
    quick.registerWheelEvent();
    EXPECT_EQ (WheelAccess::getTimerInterval (quick), 1);
}

// Ending by hand calls onWheelEnd only while a gesture runs, so a repeated call does nothing.
TEST_F (WheelGestureTest, endGestureNowEndsARunningGestureOnce)
{
    detector.endGestureNow(); // nothing runs: nothing ends
    EXPECT_EQ (ends, 0);

    detector.registerWheelEvent();
    detector.endGestureNow();
    EXPECT_EQ (ends, 1);
    EXPECT_FALSE (detector.isGestureRunning());

    detector.endGestureNow();
    EXPECT_EQ (ends, 1);

    detector.registerWheelEvent(); // the next event starts a new gesture
    EXPECT_EQ (starts, 2);
    detector.endGestureNow();
}

} // namespace
