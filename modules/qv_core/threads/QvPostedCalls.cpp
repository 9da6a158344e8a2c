#include "qv_core/threads/QvPostedCalls.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace juce
{

/** Shared by the owner and every message it posted: whether the calls may
    still run, and which threads run one now. */
class QvPostedCalls::Lifeline
{
public:
    /** Runs `call` unless stopped; stop() waits for it meanwhile. */
    void runIfLive (const std::function<void()>& call)
    {
        if (! enter())
            return;

        const Leave leave { *this };
        call();
    }

    void stop()
    {
        std::unique_lock<std::mutex> guard (lock);
        stopped = true;

        // A call on this very thread is further up the caller's stack:
        // waiting for it would never end.
        const auto caller = std::this_thread::get_id();
        ended.wait (guard, [&] { return std::all_of (running.begin(), running.end(), [caller] (auto id) { return id == caller; }); });
    }

    bool isStopped()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return stopped;
    }

private:
    struct Leave
    {
        ~Leave() { lifeline.leave(); }
        Lifeline& lifeline;
    };

    bool enter()
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (stopped)
            return false;

        running.push_back (std::this_thread::get_id());
        return true;
    }

    void leave()
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            running.erase (std::find (running.rbegin(), running.rend(), std::this_thread::get_id()).base() - 1);
        }

        ended.notify_all();
    }

    std::mutex lock;
    std::condition_variable ended;
    bool stopped = false;
    std::vector<std::thread::id> running; // one entry per call under way
};

QvPostedCalls::QvPostedCalls()
    : lifeline (std::make_shared<Lifeline>())
{
}

QvPostedCalls::~QvPostedCalls()
{
    stop();
}

bool QvPostedCalls::post (std::function<void()> call)
{
    if (lifeline->isStopped())
        return false;

    // The message holds the lifeline, never the owner: once stopped, a
    // message still queued only finds that out.
    return MessageManager::callAsync ([l = lifeline, c = std::move (call)] { l->runIfLive (c); });
}

void QvPostedCalls::stop()
{
    lifeline->stop();
}

bool QvPostedCalls::isStopped() const
{
    return lifeline->isStopped();
}

//==============================================================================
QvPostedUpdater::QvPostedUpdater (std::function<void()> handler)
    : handleUpdate (std::move (handler))
{
}

void QvPostedUpdater::triggerAsyncUpdate()
{
    if (pending.exchange (true))
        return;

    // Lowered before the update runs, so that a trigger from inside it posts again.
    if (! calls.post ([this] { if (pending.exchange (false)) handleUpdate(); }))
        pending.store (false);
}

} // namespace juce
