/*
 * Smoke tests for the test message loop helper: an async update triggered on another thread is
 * handled while the loop runs, and the helper returns false once its timeout passes.
 */
#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>
#include <atomic>
#include <thread>

TEST (MessageLoop, deliversAsyncUpdatesTriggeredFromAnotherThread)
{
    struct Flag : juce::AsyncUpdater
    {
        std::atomic<int> calls { 0 };
        void handleAsyncUpdate() override { ++calls; }
    } flag;

    std::thread other ([&] { flag.triggerAsyncUpdate(); });
    other.join();

    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return flag.calls.load() == 1; }));
}

TEST (MessageLoop, timesOutWhenTheConditionNeverHolds)
{
    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (qv_test::runMessageLoopUntil ([] { return false; }, 50));
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 45u);
}
