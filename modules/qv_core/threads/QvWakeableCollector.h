#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace juce
{

/**
    Applies on the message thread what another thread has flagged, as soon as
    that thread calls wake().

    The message thread is woken through a file descriptor that its event loop
    watches (JUCE's own loop, or the host's run loop that JUCE hands its
    descriptors to). The waking side raises an atomic flag and, only when the
    flag was down, writes to the descriptor once: no lock, no allocation and no
    message posted, so a stream of values costs one write per pick-up. All
    collectors of the process share one descriptor.

    Where no event loop can be woken (no message manager yet, or the
    descriptor cannot be made) it polls instead, every 10 ms, like
    QvPollingCollector.

    The audio thread must never call wake(): a write is a system call. It is
    meant for threads that may wake the message thread, such as the HID thread.
*/
class QvWakeableCollector : private Timer
{
public:
    static constexpr int fallbackPollIntervalMs = 10;

    /** Message thread. */
    ~QvWakeableCollector() override;

    /** Any thread but the audio thread: has collectPending() called on the
        message thread soon. Calls made before that pick-up cost one atomic
        exchange each. */
    void wake() noexcept;

    /** Message thread: applies everything that waits now; returns how much. */
    int collectNow() { return collectPending(); }

    /** Whether wake() reaches the message thread's event loop (false: the
        collector polls). */
    bool isWokenByEventLoop() const noexcept { return doorbell != nullptr; }

    /** The descriptor that all collectors of the process share. */
    class Doorbell;

protected:
    QvWakeableCollector() = default;

    /** Message thread: call at the end of the derived constructor. */
    void startCollecting();

    /** Message thread: applies every flagged value; returns how many. */
    virtual int collectPending() = 0;

private:
    friend class Doorbell;

    /** Message thread, from the shared descriptor's callback. */
    void collectIfWoken();

    void timerCallback() override
    {
        woken.store (false, std::memory_order_relaxed);
        collectPending();
    }

    std::shared_ptr<Doorbell> doorbell;
    std::atomic<bool> woken { false };

    JUCE_DECLARE_NON_COPYABLE (QvWakeableCollector)
};

} // namespace juce
