#pragma once

#include "qv_core/threads/QvCollectorRoster.h"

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

    Collectors are made and destroyed on any thread: a host builds and drops
    plug-in instances on its own threads while the message thread collects
    for the others (see QvCollectorRoster). wake() takes no lock.

    The audio thread must never call wake(): a write is a system call. It is
    meant for threads that may wake the message thread, such as the HID thread.
*/
class QvWakeableCollector : private QvCollectorRoster::Member
{
public:
    static constexpr int fallbackPollIntervalMs = QvCollectorRoster::tickIntervalMs;

    /** Any thread but the audio thread. The derived destructor must have
        called stopCollecting(). */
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

protected:
    QvWakeableCollector() = default;

    /** Any thread but the audio thread: call at the end of the derived
        constructor. From then on collectPending() may run on the message
        thread at any time. */
    void startCollecting();

    /** Any thread but the audio thread: call first in the derived destructor,
        before anything collectPending() uses goes. When it returns,
        collectPending() runs on no other thread and is never called again: on
        another thread it waits for a collection of this collector that runs
        on the message thread to end. Called on the message thread from inside
        a collection (this collector's own or another's), it returns at once.
        Calling it again does nothing. */
    void stopCollecting();

    /** Message thread: applies every flagged value; returns how many. */
    virtual int collectPending() = 0;

private:
    class Doorbell;

    /** Message thread: when the shared descriptor rang, collects if this
        collector was woken; when polling, collects. */
    void collectFromRoster() override;

    std::shared_ptr<Doorbell> doorbell; // set by startCollecting, then only read until destruction
    std::atomic<bool> woken { false };
    bool collecting = false; // between startCollecting and stopCollecting; the owner's thread

    JUCE_DECLARE_NON_COPYABLE (QvWakeableCollector)
};

} // namespace juce
