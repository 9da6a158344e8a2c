/*
 * Checks that the unit value collector moves values flagged by parameters on the HID side into the
 * store on the message thread. Each value must be applied once, in the order the collector was
 * given the parameters, and only the latest flagged value counts. The collector's own timer must
 * do this without an explicit collectNow call.
 */
#include "qv_hid/parameters/HidUnitValueCollector.h"
#include "ParamStoreFixture.h"
#include "qv_hid/parameters/HidNonAutomatableParameter.h"

#include <qv_test/MessageLoop.h>

#include <gtest/gtest.h>

namespace pd = ParamData;
using hid_test::TestStore;
using juce::HidNonAutomatableParameter;
using juce::var;

namespace
{
std::unique_ptr<HidNonAutomatableParameter> makeMeter (juce::QvParamsManager& manager, int id)
{
    // Meters decode the unit's integer as a double var, and their reverse conversion always gives
    // -1.
    return std::make_unique<HidNonAutomatableParameter> (
        manager, id, [] (int x) { return var ((double) x); },
        [] (var) { return -1; },
        nullptr);
}

/** Records the ids of the values that reach the store, in order. */
struct OrderWatcher : juce::QvParamsManager::NonAutomatableParamListener
{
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
    store.manager.addNonAutomatableParamListener (&watcher, pd::naInLvlPeakL, juce::QvParamsManager::noInitialValue);
    store.manager.addNonAutomatableParamListener (&watcher, pd::naInLvlPeakR, juce::QvParamsManager::noInitialValue);

    {
        // Right comes before left in this list, so the watcher must see R first even though L was
        // flagged first.
        juce::HidUnitValueCollector collector ({ second.get(), first.get() });
        first->checkAndSendHidChanges (5);
        second->checkAndSendHidChanges (7);
        first->checkAndSendHidChanges (6); // replaces 5 before the message thread looks

        // Two values are applied: L's latest value 6 and R's 7. The overwritten 5 never reaches
        // the store.
        EXPECT_EQ (collector.collectNow(), 2);
        EXPECT_EQ (collector.collectNow(), 0) << "each value is applied once";
        EXPECT_EQ (watcher.ids, juce::Array<int> ({ pd::naInLvlPeakR, pd::naInLvlPeakL }));
        EXPECT_EQ (store.manager.getNonAutomatableParamValue (pd::naInLvlPeakL), var (6.0));

        // Its own timer picks a value up without being asked.
        second->checkAndSendHidChanges (8);
        EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return store.manager.getNonAutomatableParamValue (pd::naInLvlPeakR) == var (8.0); }));
        // Once the timer has applied the value, the parameter holds nothing pending.
        EXPECT_FALSE (second->hasPendingFromUnit());
    }

    store.manager.removeNonAutomatableParamListener (&watcher, pd::naInLvlPeakL);
    store.manager.removeNonAutomatableParamListener (&watcher, pd::naInLvlPeakR);
}
