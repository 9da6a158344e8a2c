#include "qv_core/threads/QvMessageThreadDeletion.h"

#include <mutex>

namespace
{
/** One object on its way to the message thread. The message and the
    framework's shutdown share it, and whichever comes first deletes the
    object under the lock, so the other, finding it gone, has waited until
    the deletion was over: the shutdown goes on to the framework's objects
    only then. */
class HandOver
{
public:
    explicit HandOver (std::shared_ptr<void> o)
        : object (std::move (o))
    {
    }

    /** Message thread. */
    void deleteObject()
    {
        const std::lock_guard<std::mutex> guard (lock);
        object.reset();
    }

    /** In the framework's shutdown, on the thread that shuts down. No
        message loop runs any more by then (its messages are about to be
        thrown away, with the message manager): where the object is still
        held, that thread takes the message thread's place for the rest of
        the shutdown, as the framework's VST3 client does for a host's
        thread, so the object goes where the framework allows it to. */
    void deleteObjectAtShutdown()
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (object == nullptr)
            return;

        if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
            if (! messageManager->currentThreadHasLockedMessageManager())
                messageManager->setCurrentThreadAsMessageThread();

        object.reset();
    }

private:
    std::mutex lock;
    std::shared_ptr<void> object; // the only owner

    JUCE_DECLARE_NON_COPYABLE (HandOver)
};

/** Deleted by the framework's shutdown, newest first, so before every
    shared object that existed when the hand-over began. The message thread
    never deletes it (the shutdown might be deleting it at that moment): it
    stays, empty, until the shutdown. */
class DeletionAtShutdown : private juce::DeletedAtShutdown
{
public:
    explicit DeletionAtShutdown (std::shared_ptr<HandOver> h)
        : handOver (std::move (h))
    {
    }

    ~DeletionAtShutdown() override { handOver->deleteObjectAtShutdown(); }

private:
    const std::shared_ptr<HandOver> handOver;

    JUCE_DECLARE_NON_COPYABLE (DeletionAtShutdown)
};
} // namespace

namespace juce
{

void qvHandOverForDeletion (std::shared_ptr<void> object)
{
    // The message thread, or a thread that holds the message manager's lock
    // (which parks the message thread, as the framework's VST3 client does
    // while it lets go of a processor), may delete it: it goes as this
    // returns. So it does where there is no message manager at all.
    if (MessageManager::getInstanceWithoutCreating() == nullptr || MessageManager::existsAndIsLockedByCurrentThread())
        return;

    auto handOver = std::make_shared<HandOver> (std::move (object));

    // The framework's shutdown owns it, and deletes the object at the latest.
    new DeletionAtShutdown (handOver);

    // A message manager that takes no more messages is shutting down: then
    // the shutdown deletes the object.
    MessageManager::callAsync ([handOver] { handOver->deleteObject(); });
}

} // namespace juce
