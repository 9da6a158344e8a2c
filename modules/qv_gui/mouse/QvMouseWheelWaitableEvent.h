#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace juce
{

/** Turns a burst of mouse-wheel events into one start and one end.

    The owner calls registerWheelEvent for every wheel event it accepts. The first
    one calls onWheelStart; the end is called once two timer periods of waitMs / 2
    have passed without a new event, so it comes between waitMs / 2 and waitMs
    after the last one.

    Message thread only: registerWheelEvent, the timer and both callbacks.
*/
class QvMouseWheelWaitableEvent : private Timer
{
public:
    explicit QvMouseWheelWaitableEvent (int waitMilliseconds)
        : waitMs (waitMilliseconds)
    {
    }

    ~QvMouseWheelWaitableEvent() override { stopTimer(); }

    /** Called on the message thread at the first wheel event of a gesture. */
    std::function<void()> onWheelStart = [] {};
    /** Called on the message thread once the wheel has been still long enough. */
    std::function<void()> onWheelEnd = [] {};

    /** Notes one wheel event; does nothing while onWheelStart is empty. */
    void registerWheelEvent()
    {
        if (! onWheelStart)
            return;

        countdown = 2;

        if (! isTimerRunning())
        {
            startTimer (jmax (1, waitMs / 2));
            onWheelStart();
        }
    }

    /** Ends a running gesture at once, as the quiet time would: stops the timer
        and calls onWheelEnd. Nothing while no gesture runs. */
    void endGestureNow()
    {
        if (! isTimerRunning())
            return;

        stopTimer();
        countdown = -1;

        if (onWheelEnd)
            onWheelEnd();
    }

    /** Stops a running gesture without calling onWheelEnd (an owner going away). */
    void cancelGesture()
    {
        stopTimer();
        countdown = -1;
    }

    /** True from a gesture's first wheel event until its end. */
    bool isGestureRunning() const noexcept { return isTimerRunning(); }

    /** Lets tests run the quiet periods at once; defined by the tests only. */
    struct TestAccess;

private:
    /** Message thread: counts down the quiet periods. */
    void timerCallback() override
    {
        if (--countdown != 0)
            return;

        stopTimer();
        countdown = -1;

        if (onWheelEnd)
            onWheelEnd();
    }

    const int waitMs;
    std::atomic<int> countdown { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvMouseWheelWaitableEvent)
};

} // namespace juce
