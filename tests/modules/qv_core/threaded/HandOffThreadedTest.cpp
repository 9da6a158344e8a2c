#include "HandOffListener.h"
#include "qv_core/params/ThreadBarierNonAutomatableParameter.h"
#include <gtest/gtest.h>
#include <qv_test/DropDuringNotice.h>
#include <qv_test/MessageLoop.h>
#include <atomic>
#include <thread>

using juce::QvParamsManager;
using qv_test::CountingListener;

TEST (HandOffThreaded, manyWritersEndInTheNewestValueOnTheMessageThread)
{
    QvParamsManager store;
    store.addNonAutomatableParam (-1);
    CountingListener listener;
    const auto listening = store.addNonAutomatableParamListener (&listener, 0, QvParamsManager::noInitialValue);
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

    handOff.setValue ("final");

    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return store.getNonAutomatableParamValue (0).toString() == "final"; }));
    EXPECT_FALSE (listener.values.empty());
    EXPECT_EQ (listener.values.back().toString(), "final");
}

// A host may drop the object that owns a hand-off on its own thread while the
// message thread applies the hand-off's value: the drop waits for that, so
// the hand-off is never used after it was freed.
TEST (HandOffThreaded, aHandOffDroppedOnAnotherThreadWaitsForTheValueBeingApplied)
{
    QvParamsManager store;
    store.addNonAutomatableParam (false);
    qv_test::DropDuringNotice listener;
    const auto listening = store.addNonAutomatableParamListener (&listener, 0, QvParamsManager::noInitialValue);
    auto handOff = std::make_unique<juce::ThreadBarierNonAutomatableParameter> (store, 0);

    std::thread dropper ([&] { listener.dropWhileInside ([&] { handOff.reset(); }); });

    handOff->setValue (true);

    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return listener.dropEnded.load(); }, 10000));
    dropper.join();

    EXPECT_TRUE (listener.inside);
    EXPECT_FALSE (listener.dropEndedWhileInside);
}
