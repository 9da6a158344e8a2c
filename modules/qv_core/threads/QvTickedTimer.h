#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>

namespace juce
{

/**
    A timer that its owner looks at on the roster's tick (QvRosterTicker),
    instead of a framework Timer: the framework calls a
    Timer outside its own lock, so one stopped and destroyed on a host thread
    could still be called, while a ticker that stops waits for a tick under
    way and is never called again.

    It is a due time and an interval in two atomics: started and stopped on
    any thread without a lock, an allocation or a system call (the HID thread
    starts some), and due on the message thread at the first tick at or after
    its time, then every interval after that until it is stopped, as a
    framework Timer repeats. Ticks come every QvCollectorRoster::tickIntervalMs,
    which is the resolution.
*/
class QvTickedTimer
{
public:
    /** Any thread: due `intervalMs` from now, and every `intervalMs` after that. */
    void startTimer (int newIntervalMs) noexcept
    {
        intervalMs.store (jmax (1, newIntervalMs));
        dueMs.store (nowMs() + jmax (1, newIntervalMs));
    }

    /** Any thread. */
    void stopTimer() noexcept { dueMs.store (off); }

    bool isTimerRunning() const noexcept { return dueMs.load() != off; }

    /** The interval while it runs, 0 while it is stopped (as a framework Timer says). */
    int getTimerInterval() const noexcept { return isTimerRunning() ? intervalMs.load() : 0; }

    /** On the ticking thread: true when the timer is due at `now`; it is then
        due again one interval later. A start or a stop made meanwhile on
        another thread wins over this tick. */
    bool takeIfDue (int64 now) noexcept
    {
        auto due = dueMs.load();
        return due != off && now >= due && dueMs.compare_exchange_strong (due, now + intervalMs.load());
    }

    /** A monotonic clock in milliseconds: what ticks pass to takeIfDue. */
    static int64 nowMs() noexcept
    {
        using namespace std::chrono;
        return duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count();
    }

private:
    static constexpr int64 off = -1;
    std::atomic<int64> dueMs { off };
    std::atomic<int> intervalMs { 0 };
};

} // namespace juce
