/*
 * Tests that the unit-value collector applies values flagged from the unit side once each, in the
 * order of the receiver list it was built with, and that a flag wakes the message thread so the
 * value reaches the store without an explicit collectNow call. The threaded test sends values one
 * at a time from its own thread and waits for each to land, so any lost wake shows up as a stall
 * instead of being hidden by a later value. All receivers are meters from makeMeter on a
 * TestStore, watched through store listeners.
 */
#include "qv_hid/parameters/HidUnitValueCollector.h"
#include <qv_test/ParamStoreFixture.h>
#include "qv_hid/parameters/HidNonAutomatableParameter.h"

#include <qv_test/MessageLoop.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace pd = ParamData;
using hid_test::TestStore;
using juce::HidNonAutomatableParameter;
using juce::var;

namespace
{
// The store-to-unit conversion always returns -1 and no frame writer is given, so these meters are
// used here only to carry values from the unit into the store.
std::unique_ptr<HidNonAutomatableParameter> makeMeter (juce::QvParamsManager& manager, int id)
{
    return std::make_unique<HidNonAutomatableParameter> (
        manager, id, [] (int x) { return var ((double) x); },
        [] (var) { return -1; },
        nullptr);
}

/** Records the ids of the values that reach the store, in order. */
struct OrderWatcher : juce::QvParamsManager::NonAutomatableParamListener
{
    // Appends on every notification, so a value applied twice would show up as a repeated id.
    void nonAutomatableParamValueChanged (int id, var) override { ids.add (id); }
    juce::Array<int> ids;
};
} // namespace

TEST (HidUnitValueCollector, appliesFlaggedValuesOnceInTheGivenOrder)
{
    TestStore store;
    auto first = makeMeter (store.manager, pd::naInLvlPeakL);
    auto second = makeMeter (store.manager, pd::naInLvlPeakR);
    OrderWatcher watcher;
    juce::QvParamsManager::Registrations watching;
    watching.add (store.manager.addNonAutomatableParamListener (&watcher, pd::naInLvlPeakL, juce::QvParamsManager::noInitialValue));
    watching.add (store.manager.addNonAutomatableParamListener (&watcher, pd::naInLvlPeakR, juce::QvParamsManager::noInitialValue));

    {
        // The list names second before first, and collectNow follows this list's order, which is
        // why the watcher expects the right peak before the left even though the left was reported
        // first.
        juce::HidUnitValueCollector collector ({ second.get(), first.get() });
        first->checkAndSendHidChanges (5);
        second->checkAndSendHidChanges (7);
        first->checkAndSendHidChanges (6); // replaces 5 before the message thread looks

        // Two, not three: the report of 6 replaces the still-pending 5, so the first meter counts
        // once.
        EXPECT_EQ (collector.collectNow(), 2);
        EXPECT_EQ (collector.collectNow(), 0) << "each value is applied once";
        EXPECT_EQ (watcher.ids, juce::Array<int> ({ pd::naInLvlPeakR, pd::naInLvlPeakL }));
        EXPECT_EQ (store.manager.getNonAutomatableParamValue (pd::naInLvlPeakL), var (6.0));

        // The value wakes it: it is picked up without being asked.
        second->checkAndSendHidChanges (8);
        // No collectNow here: the report itself wakes the collector, and the loop only runs until
        // the store shows 8.
        EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return store.manager.getNonAutomatableParamValue (pd::naInLvlPeakR) == var (8.0); }));
        EXPECT_FALSE (second->hasPendingFromUnit());
    }
}

TEST (HidUnitValueCollectorThreaded, everyValueFromAnotherThreadWakesTheMessageThreadAndNoneIsLost)
{
    TestStore store;
    auto meter = makeMeter (store.manager, pd::naInLvlPeakL);
    juce::HidUnitValueCollector collector (juce::Array<juce::HidUnitValueReceiver*> { meter.get() });
    ASSERT_TRUE (collector.isWokenByEventLoop()) << "the event loop can be woken here, so nothing polls";

    struct Watcher : juce::QvParamsManager::NonAutomatableParamListener
    {
        void nonAutomatableParamValueChanged (int, var v) override { applied = (int) (double) v; }
        std::atomic<int> applied { 0 };
    } watcher;

    const auto watching = store.manager.addNonAutomatableParamListener (&watcher, pd::naInLvlPeakL, juce::QvParamsManager::noInitialValue);

    // Each value waits for the one before to be applied, so every value is
    // flagged while the message thread is somewhere else in its pick-up: a
    // wake lost in between would leave a value waiting for good.
    constexpr int values = 300;
    // Holds the first value that was not applied within 10 seconds, or 0; a nonzero value stops
    // both the sending loop and the message loop.
    std::atomic<int> stalledAt { 0 };

    std::thread hidThread ([&] {
        for (int v = 1; v <= values && stalledAt.load() == 0; ++v)
        {
            meter->checkAndSendHidChanges (v);
            const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;

            // Waiting for each value before sending the next keeps at most one value pending, so a
            // later report can never overwrite and hide a value whose wake was lost.
            while (watcher.applied.load() != v)
            {
                if (juce::Time::getMillisecondCounterHiRes() > deadline)
                {
                    stalledAt = v;
                    break;
                }

                std::this_thread::yield();
            }
        }
    });

    // Stops once all 300 values are applied or a stall is reported; the join comes after so the
    // thread never outlives the meter and watcher it touches.
    qv_test::runMessageLoopUntil ([&] { return watcher.applied.load() == values || stalledAt.load() != 0; }, 120000);
    hidThread.join();

    EXPECT_EQ (stalledAt.load(), 0);
    EXPECT_EQ (watcher.applied.load(), values);
}
