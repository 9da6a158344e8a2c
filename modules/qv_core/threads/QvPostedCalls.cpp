#include "qv_core/threads/QvPostedCalls.h"

namespace juce
{

QvPostedCalls::QvPostedCalls()
    : lifeline (std::make_shared<QvLifeline>())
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
