/*
 * Tests a hand-off object for non-automatable value 0 of a params store. Writes made through it
 * reach the store's listener only once the message queue is drained, so each test writes, drains,
 * and then checks what the counting listener heard.
 */
#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>
#include "HandOffListener.h"
#include "qv_core/params/ThreadBarierNonAutomatableParameter.h"
#include <thread>

using juce::QvParamsManager;
using qv_test::CountingListener;

namespace
{

struct HandOffFixture : ::testing::Test
{
    HandOffFixture()
    {
        store.addNonAutomatableParam (false);
        // noInitialValue keeps registration from adding an entry, so listener.values holds only
        // what the hand-off delivers.
        listening = store.addNonAutomatableParamListener (&listener, 0, QvParamsManager::noInitialValue);
    }

    QvParamsManager store;
    CountingListener listener;
    QvParamsManager::Registration listening;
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
    // false is the value the fixture stored, so nothing changes and the listener stays empty.
    handOff.setValue (false);
    qv_test::drainMessageQueue();

    EXPECT_TRUE (listener.values.empty());
}

TEST_F (HandOffFixture, destroyingTheHandOffCancelsItsPendingUpdate)
{
    {
        juce::ThreadBarierNonAutomatableParameter shortLived { store, 0 };
        shortLived.setValue (true);
    }

    qv_test::drainMessageQueue();
    EXPECT_TRUE (listener.values.empty());
}
