#pragma once

#include "qv_core/threads/QvLifeline.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace juce
{

/**
    Calls that an object posts to the message thread, and that it can stop for
    good.

    Each call is posted as a framework message, so the calls run on the
    message thread in the order they were posted, among everything else
    posted there, as the framework's AsyncUpdater and ActionBroadcaster
    messages do. Unlike those, stop() makes sure that none of them runs once
    it has returned, and waits while one runs on another thread: a host may
    drop a plug-in instance on its own thread while the message thread works
    for it, and a framework message checks whether its target still exists
    without holding it alive for the call. Each message holds the calls'
    QvLifeline, never the owner.

    stop() waits only for a call under way, never for calls still queued, so
    it returns while the message thread is parked under the framework's
    message-manager lock (which the thread that stops may be holding). Called
    on the message thread from inside one of the calls, it does not wait for
    that one, which is further up the caller's stack.

    Posting takes the framework's queue lock and allocates: any thread but the
    audio thread.
*/
class QvPostedCalls
{
public:
    QvPostedCalls();

    /** Stops, where the owner has not. */
    ~QvPostedCalls();

    /** Any thread but the audio thread: `call` runs on the message thread on a
        later turn of its loop, unless stop() comes first. Returns false when
        nothing was posted (stopped, or no message manager to post to). */
    bool post (std::function<void()> call);

    /** Any thread but the audio thread: nothing posted runs from now on. A call
        running on another thread is waited for. Calling it again does
        nothing. */
    void stop();

    bool isStopped() const;

private:
    const std::shared_ptr<QvLifeline> lifeline;

    JUCE_DECLARE_NON_COPYABLE (QvPostedCalls)
};

//==============================================================================
/**
    The framework's AsyncUpdater made stoppable (see QvPostedCalls): triggers
    before the update runs coalesce into one call of `handleUpdate` on the
    message thread, delivered where the first trigger posted it; a cancelled
    update is not delivered. Once stop() has returned, `handleUpdate` is
    never called again, and a call under way on another thread has ended.

    The owner stops it first in its destructor, before anything the update
    uses goes.
*/
class QvPostedUpdater
{
public:
    explicit QvPostedUpdater (std::function<void()> handleUpdate);

    /** Any thread but the audio thread. */
    void triggerAsyncUpdate();

    /** Any thread. */
    void cancelPendingUpdate() noexcept { pending.store (false); }
    bool isUpdatePending() const noexcept { return pending.load(); }

    /** Any thread but the audio thread: see QvPostedCalls::stop(). Nothing
        is pending afterwards. */
    void stop()
    {
        calls.stop();
        pending.store (false);
    }

private:
    const std::function<void()> handleUpdate;
    std::atomic<bool> pending { false };
    QvPostedCalls calls; // last: it stops first

    JUCE_DECLARE_NON_COPYABLE (QvPostedUpdater)
};

} // namespace juce
