#pragma once

#include "qv_core/threads/QvCollectorRoster.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <utility>

namespace juce
{

/**
    Applies on the message thread what other threads (the host's, the HID
    thread) have flagged, so that handing a value over never posts a message
    from those threads: posting locks the message queue and may grow it.

    The process's 10 ms tick calls collectPending() on the message thread,
    idle or not, so a value waits at most one interval whenever it arrives (a
    back-off after quiet spells would delay exactly the first knob move or
    automation point after a pause). A pass over flags that are not set costs
    a few atomic loads per object.

    Collectors are made and destroyed on any thread (see QvCollectorRoster).
*/
class QvPollingCollector : private QvCollectorRoster::Member
{
public:
    static constexpr int intervalMs = QvCollectorRoster::tickIntervalMs;

    /** Any thread. The derived destructor must have called stopPolling(). */
    ~QvPollingCollector() override
    {
        // Left here, the derived part would already be gone while the message
        // thread may still call collectPending().
        jassert (! polling);
        stopPolling();
    }

    /** Message thread: applies everything that waits now; returns how much. */
    int collectNow() { return collectPending(); }

protected:
    QvPollingCollector() = default;

    /** Any thread: call at the end of the derived constructor. From then on
        collectPending() may run on the message thread at any time. */
    void startPolling()
    {
        jassert (! polling);
        polling = true;
        QvCollectorRoster::join (*this, QvCollectorRoster::Source::ticked);
    }

    /** Any thread: call first in the derived destructor, before anything
        collectPending() uses goes. When it returns, collectPending() runs on
        no other thread and is never called again (a collection under way on
        the message thread is waited for). Calling it again does nothing. */
    void stopPolling()
    {
        if (std::exchange (polling, false))
            QvCollectorRoster::leave (*this);
    }

    /** Message thread: applies every flagged value; returns how many. */
    virtual int collectPending() = 0;

private:
    void collectFromRoster() override { collectPending(); }

    bool polling = false; // between startPolling and stopPolling; the owner's thread

    JUCE_DECLARE_NON_COPYABLE (QvPollingCollector)
};

//==============================================================================
/**
    Calls a function on the message thread on every tick of the roster, from
    start() until stop(): for owners whose timers are due times looked at on
    the tick (see QvTickedTimer). stop() waits for a tick under way on
    another thread, and no tick comes afterwards, so the owner stops it first
    in its destructor, before anything the function uses goes.
*/
class QvRosterTicker : private QvPollingCollector
{
public:
    /** `onTick` runs on the message thread. */
    explicit QvRosterTicker (std::function<void()> onTick)
        : tick (std::move (onTick)) {}

    ~QvRosterTicker() override { stop(); }

    /** Any thread but the audio thread. */
    void start() { startPolling(); }

    /** Any thread but the audio thread; calling it again does nothing. */
    void stop() { stopPolling(); }

private:
    int collectPending() override
    {
        tick();
        return 0;
    }

    const std::function<void()> tick;
};

} // namespace juce
