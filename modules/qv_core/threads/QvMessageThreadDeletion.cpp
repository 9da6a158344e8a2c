#include "qv_core/threads/QvMessageThreadDeletion.h"

#include <mutex>

namespace
{
/** One object on its way to the message thread. The message and the
    framework's shutdown share it, and whichever comes first deletes the
    object under the lock, so the other, finding it gone, has waited until
    the deletion was over: the shutdown goes on to the framework's objects
    only then. */
struct HandOver
{
    void deleteObject()
    {
        const std::lock_guard<std::mutex> guard (lock);
        object.reset();
    }

    std::mutex lock;
    std::shared_ptr<void> object; // the only owner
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

    ~DeletionAtShutdown() override { handOver->deleteObject(); }

private:
    const std::shared_ptr<HandOver> handOver;

    JUCE_DECLARE_NON_COPYABLE (DeletionAtShutdown)
};
} // namespace

namespace juce
{

void qvHandOverForDeletion (std::shared_ptr<void> object)
{
    auto* messageManager = MessageManager::getInstanceWithoutCreating();

    // Goes as this returns.
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        return;

    auto handOver = std::make_shared<HandOver>();
    handOver->object = std::move (object);

    // The framework's shutdown owns it, and deletes the object at the latest.
    new DeletionAtShutdown (handOver);

    // A message manager that takes no more messages is shutting down: then
    // the shutdown deletes the object.
    MessageManager::callAsync ([handOver] { handOver->deleteObject(); });
}

} // namespace juce
