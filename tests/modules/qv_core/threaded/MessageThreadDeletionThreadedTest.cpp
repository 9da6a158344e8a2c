#include "qv_core/threads/QvMessageThreadDeletion.h"
#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>
#include <atomic>
#include <functional>
#include <thread>

namespace
{
/** Calls back as it goes. */
struct Watched
{
    explicit Watched (std::function<void()> goes)
        : onDeletion (std::move (goes))
    {
    }

    ~Watched() { onDeletion(); }

    std::function<void()> onDeletion;
};

/** A shared object of the framework's, as the desktop or the modal component
    manager are: its shutdown deletes it. */
struct FrameworkObject : juce::DeletedAtShutdown
{
    explicit FrameworkObject (std::atomic<bool>& aliveFlag)
        : alive (aliveFlag)
    {
        alive = true;
    }

    ~FrameworkObject() override { alive = false; }

    std::atomic<bool>& alive;
};
} // namespace

// On the message thread an object goes at once; handed over from another
// thread, it goes on the message thread, on a later turn of its loop.
TEST (MessageThreadDeletion, goesAtOnceOnTheMessageThreadAndThereWhenHandedOverFromAnotherThread)
{
    int deletions = 0;
    bool onTheMessageThread = false;
    auto watched = [&] {
        return std::make_unique<Watched> ([&] {
            ++deletions;
            onTheMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        });
    };

    juce::qvDeleteOnMessageThread (watched());
    EXPECT_EQ (deletions, 1);
    EXPECT_TRUE (onTheMessageThread);

    std::thread other ([&] { juce::qvDeleteOnMessageThread (watched()); });
    other.join();
    EXPECT_EQ (deletions, 1) << "deleted on the thread that handed it over";

    qv_test::drainMessageQueue();
    EXPECT_EQ (deletions, 2);
    EXPECT_TRUE (onTheMessageThread);
}

// Handed over from a thread that then shuts the framework down before the
// message thread has run again, as a plug-in's last instance may go: the
// shutdown deletes it, once, before the framework's objects that existed when
// it was handed over, not with the messages still queued after them.
TEST (MessageThreadDeletionThreaded, aShutdownBeforeTheMessageThreadRanDeletesItBeforeTheFrameworksObjects)
{
    std::atomic<bool> frameworkAlive { false }, frameworkAliveAtDeletion { false };
    std::atomic<int> deletions { 0 };
    new FrameworkObject (frameworkAlive);

    std::thread host ([&] {
        juce::qvDeleteOnMessageThread (std::make_unique<Watched> ([&] {
            ++deletions;
            frameworkAliveAtDeletion = frameworkAlive.load();
        }));
        juce::shutdownJuce_GUI();
    });
    host.join();
    const int deletedByTheShutdown = deletions;

    // The framework again, with this thread as its message thread, for the
    // rest of the test process.
    juce::initialiseJuce_GUI();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    qv_test::drainMessageQueue();

    EXPECT_EQ (deletedByTheShutdown, 1);
    EXPECT_TRUE (frameworkAliveAtDeletion) << "deleted after the framework's objects";
    EXPECT_FALSE (frameworkAlive);
    EXPECT_EQ (deletions, 1);
}
