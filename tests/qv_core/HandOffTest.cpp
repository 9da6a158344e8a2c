/*
 * Tests the hand-off parameter, which takes values on any thread and delivers them to the
 * parameter store and its listeners on the message thread. Writes made before the queue runs
 * coalesce into the last one. A value equal to the stored one notifies nobody, and destroying the
 * hand-off drops its pending update.
 */
#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>
#include "qv_core/params/ThreadBarierNonAutomatableParameter.h"
#include <atomic>
#include <thread>

using juce::QvParamsManager;

namespace
{

struct CountingListener : QvParamsManager::NonAutomatableParamListener
{
    std::vector<juce::var> values;
    // Records every notified value and fails the test if a notification arrives off the message
    // thread.
    void nonAutomatableParamValueChanged (int, juce::var value) override
    {
        EXPECT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
        values.push_back (value);
    }
};

struct HandOffFixture : ::testing::Test
{
    HandOffFixture()
    {
        store.addNonAutomatableParam (false);
        // Registered with noInitialValue, so the list stays empty until a real change arrives; the
        // empty-list tests depend on that.
        store.addNonAutomatableParamListener (&listener, 0, QvParamsManager::noInitialValue);
    }

    QvParamsManager store;
    CountingListener listener;
    // Declared last, so it is built after the store and listener it refers to and destroyed before
    // them.
    juce::ThreadBarierNonAutomatableParameter handOff { store, 0 };
};

} // namespace

TEST_F (HandOffFixture, writesBeforeTheMessageThreadRunsCoalesceIntoTheLastValue)
{
    handOff.setValue (1);
    handOff.setValue (2);
    handOff.setValue ("three");

    qv_test::drainMessageQueue();

    ASSERT_EQ (listener.values.size(), 1u);
    EXPECT_EQ (listener.values[0].toString(), "three");
}

TEST_F (HandOffFixture, aValueEqualToTheStoredOneNotifiesNobody)
{
    handOff.setValue (false);
    qv_test::drainMessageQueue();

    EXPECT_TRUE (listener.values.empty());
}

TEST_F (HandOffFixture, destroyingTheHandOffCancelsItsPendingUpdate)
{
    {
        juce::ThreadBarierNonAutomatableParameter shortLived { store, 0 };
        // Without the cancellation, draining the queue would deliver true to the listener.
        shortLived.setValue (true);
    }

    qv_test::drainMessageQueue();
    EXPECT_TRUE (listener.values.empty());
}

TEST (HandOffThreaded, manyWritersEndInTheNewestValueOnTheMessageThread)
{
    QvParamsManager store;
    store.addNonAutomatableParam (-1);
    CountingListener listener;
    store.addNonAutomatableParamListener (&listener, 0, QvParamsManager::noInitialValue);
    juce::ThreadBarierNonAutomatableParameter handOff { store, 0 };

    std::vector<std::thread> writers;
    std::atomic<int> finished { 0 };

    for (int w = 0; w < 4; ++w)
        writers.emplace_back ([&handOff, &finished, w] {
            for (int i = 0; i < 2000; ++i)
                handOff.setValue (juce::String (w) + ":" + juce::String (i));

            ++finished;
        });

    // The message thread takes values over while the writers still write.
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return finished == 4; }, 10000));

    for (auto& t : writers)
        t.join();

    // Written after all writers joined, so "final" is the newest value and must be the last one
    // the listener sees.
    handOff.setValue ("final");

    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return store.getNonAutomatableParamValue (0).toString() == "final"; }));
    EXPECT_FALSE (listener.values.empty());
    EXPECT_EQ (listener.values.back().toString(), "final");
}
