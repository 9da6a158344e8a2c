/*
 * runIfLive records the calling thread's id unless stopped, runs the call, and drops the id
 * through a scoped guard; stop() raises the flag and waits until only its own thread's ids remain.
 */
#include "qv_core/threads/QvLifeline.h"

#include <algorithm>

namespace juce
{

void QvLifeline::runIfLive (const std::function<void()>& call)
{
    if (! enter())
        return;

    struct Leave
    {
        ~Leave() { lifeline.leave(); }
        QvLifeline& lifeline;
    };

    // Leaving in a destructor removes the entry even when the call throws, so stop() is never left
    // waiting for it.
    const Leave leaving { *this };
    call();
}

void QvLifeline::stop()
{
    std::unique_lock<std::mutex> guard (lock);
    stopped = true;

    // A call on this very thread is further up the caller's stack: waiting
    // for it would never end.
    const auto caller = std::this_thread::get_id();
    ended.wait (guard, [&] { return std::all_of (running.begin(), running.end(), [caller] (auto id) { return id == caller; }); });
}

bool QvLifeline::isStopped() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return stopped;
}

bool QvLifeline::enter()
{
    const std::lock_guard<std::mutex> guard (lock);

    if (stopped)
        return false;

    running.push_back (std::this_thread::get_id());
    return true;
}

void QvLifeline::leave()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Erases this thread's newest entry, so nested calls on one thread unwind one entry each.
        running.erase (std::find (running.rbegin(), running.rend(), std::this_thread::get_id()).base() - 1);
    }

    ended.notify_all();
}

} // namespace juce
