#pragma once

#include <juce_events/juce_events.h>

namespace juce
{

/**
    Applies on the message thread what other threads (the host's, the HID
    thread) have flagged, so that handing a value over never posts a message
    from those threads: posting locks the message queue and may grow it.

    A message-thread timer calls collectPending() every 10 ms while values
    keep arriving and backs off by 10 ms per quiet tick to 100 ms.
*/
class QvPollingCollector : private Timer
{
public:
    static constexpr int busyIntervalMs = 10;
    static constexpr int idleIntervalMs = 100;

    ~QvPollingCollector() override { stopTimer(); }

    /** Message thread: applies everything that waits now; returns how much. */
    int collectNow() { return collectPending(); }

protected:
    QvPollingCollector() = default;

    /** Message thread: call at the end of the derived constructor. */
    void startPolling() { startTimer (intervalMs); }

    /** Message thread: applies every flagged value; returns how many. */
    virtual int collectPending() = 0;

private:
    void timerCallback() override
    {
        const auto newInterval = collectPending() > 0 ? busyIntervalMs
                                                      : jmin (idleIntervalMs, intervalMs + busyIntervalMs);

        if (newInterval != intervalMs)
        {
            intervalMs = newInterval;
            startTimer (intervalMs);
        }
    }

    int intervalMs = busyIntervalMs;

    JUCE_DECLARE_NON_COPYABLE (QvPollingCollector)
};

} // namespace juce
