#pragma once

#include <juce_events/juce_events.h>

namespace juce
{

/**
    Applies on the message thread what other threads (the host's, the HID
    thread) have flagged, so that handing a value over never posts a message
    from those threads: posting locks the message queue and may grow it.

    A message-thread timer calls collectPending() every 10 ms, idle or not,
    so a value waits at most one interval whenever it arrives (a back-off
    after quiet spells would delay exactly the first knob move or automation
    point after a pause). A pass over flags that are not set costs a few
    atomic loads per object.
*/
class QvPollingCollector : private Timer
{
public:
    static constexpr int intervalMs = 10;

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
    void timerCallback() override { collectPending(); }

    JUCE_DECLARE_NON_COPYABLE (QvPollingCollector)
};

} // namespace juce
