#include "qv_core/threads/QvPostedCalls.h"
#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>
#include <atomic>
#include <thread>
#include <vector>

using juce::QvPostedCalls;
using juce::QvPostedUpdater;

// Calls run on the message thread in the order they were posted; once
// stopped, none runs, also those queued before, and nothing more is posted.
TEST (PostedCalls, runInPostingOrderOnTheMessageThreadAndNoneOnceStopped)
{
    QvPostedCalls calls;
    std::vector<int> ran;
    bool allOnTheMessageThread = true;

    auto record = [&] (int n) {
        return [&, n] {
            ran.push_back (n);
            allOnTheMessageThread = allOnTheMessageThread && juce::MessageManager::existsAndIsCurrentThread();
        };
    };

    std::thread other ([&] { EXPECT_TRUE (calls.post (record (1))); });
    other.join();
    EXPECT_TRUE (calls.post (record (2)));
    EXPECT_TRUE (calls.post (record (3)));
    qv_test::drainMessageQueue();

    EXPECT_EQ (ran, (std::vector<int> { 1, 2, 3 }));
    EXPECT_TRUE (allOnTheMessageThread);

    EXPECT_TRUE (calls.post (record (4)));
    calls.stop();
    EXPECT_FALSE (calls.post (record (5)));
    qv_test::drainMessageQueue();

    EXPECT_EQ (ran.size(), 3u);
    EXPECT_TRUE (calls.isStopped());
}

// The owner goes on another thread while the message thread runs one of its
// calls: stop() returns only once that call has ended. Stopped from inside a
// call on the message thread, it returns at once (the call is further up
// the stack), and the calls queued behind it never run.
TEST (PostedCallsThreaded, aStopWaitsForACallUnderWayElsewhereButNotForTheOneItIsIn)
{
    auto calls = std::make_unique<QvPostedCalls>();
    std::atomic<bool> inside { false }, stopBegan { false }, stopEnded { false };
    bool stopEndedWhileInside = true;

    std::thread owner ([&] {
        qv_test::waitUntil ([&] { return inside.load(); }, 10000);
        stopBegan = true;
        calls->stop();
        stopEnded = true;
    });

    calls->post ([&] {
        inside = true;
        qv_test::waitUntil ([&] { return stopBegan.load(); }, 10000);
        qv_test::waitUntil ([&] { return stopEnded.load(); }, 200); // a moment to show that it waits
        stopEndedWhileInside = stopEnded;
    });

    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return stopEnded.load(); }, 10000));
    owner.join();
    EXPECT_FALSE (stopEndedWhileInside);

    // From inside one of its own calls.
    auto own = std::make_unique<QvPostedCalls>();
    bool queuedBehindRan = false;
    own->post ([&] { own->stop(); });
    own->post ([&] { queuedBehindRan = true; });
    qv_test::drainMessageQueue();

    EXPECT_TRUE (own->isStopped());
    EXPECT_FALSE (queuedBehindRan);
}

// The stoppable AsyncUpdater: triggers before it runs give one update, a
// trigger from inside the update posts another, a cancelled update is not
// delivered, and once stopped nothing is.
TEST (PostedCalls, anUpdaterCoalescesTriggersAndDeliversNoCancelledOrStoppedUpdate)
{
    int updates = 0;
    bool retrigger = false;
    QvPostedUpdater* self = nullptr;
    QvPostedUpdater updater ([&] {
        ++updates;

        if (std::exchange (retrigger, false))
            self->triggerAsyncUpdate();
    });
    self = &updater;

    std::thread other ([&] { updater.triggerAsyncUpdate(); });
    other.join();
    updater.triggerAsyncUpdate();
    EXPECT_TRUE (updater.isUpdatePending());
    qv_test::drainMessageQueue();
    EXPECT_EQ (updates, 1);

    retrigger = true;
    updater.triggerAsyncUpdate();
    qv_test::drainMessageQueue();
    EXPECT_EQ (updates, 3);

    updater.triggerAsyncUpdate();
    updater.cancelPendingUpdate();
    qv_test::drainMessageQueue();
    EXPECT_EQ (updates, 3);

    updater.triggerAsyncUpdate();
    updater.stop();
    updater.triggerAsyncUpdate();
    qv_test::drainMessageQueue();
    EXPECT_EQ (updates, 3);
    EXPECT_FALSE (updater.isUpdatePending());
}
