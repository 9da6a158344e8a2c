// The state calls' watch of the message thread when the framework's message
// manager is deleted and made again (a host may do so between sessions).

#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>

#include "InstanceTestAccess.h"
#include "StateTestHelpers.h"
#include "processor/PluginInstance.h"

#include <atomic>
#include <thread>

namespace
{
/** Sets `chunk` on the instance from a thread of its own while this (the
    message) thread sleeps for `busyMs` and then runs its loop until the call
    has returned. Returns whether the state was applied before it returned. */
bool setStateFromAHostThread (CalvexaPluginInstance& instance, const juce::MemoryBlock& chunk, const SavedSettings& expected, int busyMs)
{
    auto& m = instance.getCalvexaParamsManager();
    std::atomic<bool> returned { false }, appliedOnReturn { false };

    std::thread host ([&] {
        instance.setStateInformation (chunk.getData(), (int) chunk.getSize());
        appliedOnReturn = m.getPublishedSettings() == expected;
        returned = true;
    });

    std::this_thread::sleep_for (std::chrono::milliseconds (busyMs));
    qv_test::runMessageLoopUntil ([&] { return returned.load(); }, 30000);
    host.join();
    qv_test::runMessageLoopUntil ([&] { return m.getSavedSettings() == expected; }, 5000);
    return appliedOnReturn;
}
} // namespace

namespace
{
/** Deletes the message manager, with whatever is queued for it, and makes
    another on this thread. Only while no plug-in instance exists. */
void remakeMessageManager()
{
    juce::MessageManager::deleteInstance();
    juce::MessageManager::getInstance();
}
} // namespace

// A set whose wait for the message thread ran out leaves a question posted
// to that thread; until it is answered, later sets do not wait. When the
// message manager is deleted with the question still queued and a new one
// is made (here at the same address), the new message thread was never
// asked: the next set from a host thread waits for it again, and is applied
// before it returns.
TEST (HostStateWatch, afterTheMessageManagerIsMadeAgainAStateSetWaitsForTheNewMessageThread)
{
    // Made again once before the test, the message manager is made again
    // below where the allocator puts such an object again: at the address
    // of the one the question was posted to.
    remakeMessageManager();

    {
        CalvexaPluginInstance instance;
        instance.getUnitLink().stopAutoConnectTimer();
        const auto settings = state_test::distinctSettings (instance.getCalvexaParamsManager().getSavedSettings(), 1);

        // The message thread is held up past the wait: the call gives up and
        // asks the message thread; the question stays queued until the loop runs.
        std::thread host ([&] {
            const auto chunk = state_test::chunkOf (settings);
            instance.setStateInformation (chunk.getData(), (int) chunk.getSize());
        });

        host.join();
        auto& calls = CalvexaPluginInstance::TestAccess::hostState (instance);
        ASSERT_TRUE (calls.hasQueuedState());

        // Applied here, on the message thread, without answering the question.
        calls.applyQueuedState();
    }

    // No instance is left: the message manager goes with the question queued,
    // and another takes its place on this thread.
    remakeMessageManager();

    CalvexaPluginInstance instance;
    instance.getUnitLink().stopAutoConnectTimer();
    const auto settings = state_test::distinctSettings (instance.getCalvexaParamsManager().getSavedSettings(), 2);

    EXPECT_TRUE (setStateFromAHostThread (instance, state_test::chunkOf (settings), settings, 50))
        << "the set did not wait for the new message thread";
}
