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

/** Where objects went: how many, and whether each went where the framework
    allows (the message thread, or a thread holding its lock). */
struct Deletions
{
    /** An object that notes its deletion here. */
    std::unique_ptr<Watched> watched()
    {
        return std::make_unique<Watched> ([this] { note(); });
    }

    /** Notes one deletion, on the thread it runs on. */
    void note()
    {
        allWhereAllowed = allWhereAllowed && juce::MessageManager::existsAndIsLockedByCurrentThread();
        ++count;
    }

    std::atomic<int> count { 0 };
    std::atomic<bool> allWhereAllowed { true };
};
} // namespace

// On the message thread, and on a thread holding the message manager's lock,
// an object goes at once; handed over from any other thread, it goes on the
// message thread, on a later turn of its loop.
TEST (MessageThreadDeletion, goesAtOnceWhereTheFrameworkAllowsAndElsewhereOnTheMessageThreadLater)
{
    Deletions deletions;
    juce::qvDeleteOnMessageThread (deletions.watched());
    EXPECT_EQ (deletions.count, 1);

    std::atomic<bool> handedOver { false };
    std::thread underTheLock ([&] {
        const juce::MessageManagerLock lock;
        juce::qvDeleteOnMessageThread (deletions.watched());
        EXPECT_EQ (deletions.count, 2) << "not deleted under the lock";
        handedOver = true;
    });
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return handedOver.load(); }, 10000)); // grants the lock
    underTheLock.join();

    std::thread other ([&] { juce::qvDeleteOnMessageThread (deletions.watched()); });
    other.join();
    EXPECT_EQ (deletions.count, 2) << "deleted on the thread that handed it over";

    qv_test::drainMessageQueue();
    EXPECT_EQ (deletions.count, 3);
    EXPECT_TRUE (deletions.allWhereAllowed);
}

// Handed over from a thread that then shuts the framework down before the
// message thread has run again, as a plug-in's last instance may go: the
// shutdown deletes it, once, where the framework allows it, and before the
// framework's objects that existed when it was handed over, not with the
// messages still queued after them.
TEST (MessageThreadDeletionThreaded, aShutdownBeforeTheMessageThreadRanDeletesItBeforeTheFrameworksObjects)
{
    std::atomic<bool> frameworkAlive { false }, frameworkAliveAtDeletion { false };
    new FrameworkObject (frameworkAlive);
    Deletions deletions;

    std::thread host ([&] {
        juce::qvDeleteOnMessageThread (std::make_unique<Watched> ([&] {
            frameworkAliveAtDeletion = frameworkAlive.load();
            deletions.note();
        }));
        juce::shutdownJuce_GUI();
    });
    host.join();
    const int deletedByTheShutdown = deletions.count;

    // The framework again, with this thread as its message thread, for the
    // rest of the test process.
    juce::initialiseJuce_GUI();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    qv_test::drainMessageQueue();

    EXPECT_EQ (deletedByTheShutdown, 1);
    EXPECT_TRUE (deletions.allWhereAllowed);
    EXPECT_TRUE (frameworkAliveAtDeletion) << "deleted after the framework's objects";
    EXPECT_FALSE (frameworkAlive);
    EXPECT_EQ (deletions.count, 1);
}
