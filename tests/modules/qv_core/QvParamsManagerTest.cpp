#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>
#include "qv_core/params/QvParamsManager.h"

using juce::QvParamsManager;

namespace
{

struct RecordingListener : QvParamsManager::AutomatableParamListener,
                           QvParamsManager::NonAutomatableParamListener
{
    struct Event
    {
        juce::String kind;
        int id;
        float value;
    };

    std::vector<Event> events;

    void paramValueChanged (int id, float value) override { events.push_back ({ "value", id, value }); }
    void paramGestureChanged (int id, bool starting) override { events.push_back ({ starting ? "begin" : "end", id, 0.0f }); }
    void nonAutomatableParamValueChanged (int id, juce::var value) override { events.push_back ({ "na", id, (float) value }); }
};

/** Sees every source, its own included. */
struct SourceRecordingListener : QvParamsManager::AutomatableParamListener
{
    std::vector<std::pair<void*, bool>> gestures;

    void paramGestureChanged (AutomatableParamListener* source, int, bool starting) override
    {
        gestures.emplace_back (source, starting);
    }
};

struct DummyParameter : juce::AudioProcessorParameter
{
    float getValue() const override { return 0.0f; }
    void setValue (float) override {}
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int) const override { return "dummy"; }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String&) const override { return 0.0f; }
};

struct StoreFixture : ::testing::Test
{
    StoreFixture()
    {
        for (auto& p : hostParameters)
            store.addHostParameter (&p);

        for (int i = 0; i < 3; ++i)
            store.addNonAutomatableParam (i * 10);
    }

    DummyParameter hostParameters[4];
    QvParamsManager store;
    RecordingListener a, b;
};

} // namespace

TEST_F (StoreFixture, writeReachesEveryListenerButItsSource)
{
    const auto listeningA = store.addParamListener (&a, 1, QvParamsManager::noInitialValue);
    const auto listeningB = store.addParamListener (&b, 1, QvParamsManager::noInitialValue);

    store.setParamValue (&a, 1, 2.5f);

    EXPECT_TRUE (a.events.empty());
    ASSERT_EQ (b.events.size(), 1u);
    EXPECT_EQ (b.events[0].value, 2.5f);
    EXPECT_EQ (store.getParamValue (1), 2.5f);
}

TEST_F (StoreFixture, nestedGesturesAreHeardOnceWithTheOutermostSource)
{
    SourceRecordingListener watcher;
    const auto watching = store.addParamListener (&watcher, 2, QvParamsManager::noInitialValue);
    RecordingListener editor, unit;

    store.beginParamGesture (&editor, 2);
    store.beginParamGesture (&unit, 2);
    store.endParamGesture (&unit, 2);
    store.endParamGesture (&editor, 2);

    ASSERT_EQ (watcher.gestures.size(), 2u);
    EXPECT_EQ (watcher.gestures[0], std::make_pair ((void*) (QvParamsManager::AutomatableParamListener*) &editor, true));
    EXPECT_EQ (watcher.gestures[1], std::make_pair ((void*) (QvParamsManager::AutomatableParamListener*) &editor, false));
}

TEST_F (StoreFixture, unmatchedEndIsIgnoredAndTheNextGestureIsHeard)
{
    const auto listening = store.addParamListener (&a, 0, QvParamsManager::noInitialValue);

    store.endParamGesture (nullptr, 0);
    EXPECT_EQ (store.getGestureDepth (0), 0);

    store.beginParamGesture (nullptr, 0);
    store.endParamGesture (nullptr, 0);
    store.endParamGesture (nullptr, 0);

    ASSERT_EQ (a.events.size(), 2u);
    EXPECT_EQ (a.events[0].kind, "begin");
    EXPECT_EQ (a.events[1].kind, "end");
    EXPECT_EQ (store.getGestureDepth (0), 0);
}

TEST_F (StoreFixture, endingOpenGesturesEndsEachOnceAndLeavesTheRestAlone)
{
    SourceRecordingListener watcher;
    QvParamsManager::Registrations watching;

    for (int id = 0; id < 3; ++id)
        watching.add (store.addParamListener (&watcher, id, QvParamsManager::noInitialValue));

    store.beginParamGesture (&a, 0);
    store.beginParamGesture (&b, 0); // nested
    store.beginParamGesture (&a, 2);
    store.beginParamGesture (&a, 1);
    store.endParamGesture (&a, 1);
    watcher.gestures.clear();

    store.endOpenGestures();

    const std::vector<std::pair<void*, bool>> expected { { nullptr, false }, { nullptr, false } };
    EXPECT_EQ (watcher.gestures, expected) << "one end each for 0 and 2, none for 1";

    for (int id = 0; id < 3; ++id)
        EXPECT_EQ (store.getGestureDepth (id), 0);

    // The owners' own ends arriving later change nothing.
    store.endParamGesture (&a, 0);
    store.endParamGesture (&a, 2);
    EXPECT_EQ (watcher.gestures.size(), 2u);
}

TEST_F (StoreFixture, nonAutomatableWritesAnnounceEqualValuesAndSkipTheSource)
{
    const auto listeningA = store.addNonAutomatableParamListener (&a, 1, QvParamsManager::noInitialValue);
    const auto listeningB = store.addNonAutomatableParamListener (&b, 1, QvParamsManager::noInitialValue);

    store.setNonAutomatableParamValue (&a, 1, 10);
    store.setNonAutomatableParamValue (nullptr, 1, 10);

    EXPECT_EQ (a.events.size(), 1u);
    EXPECT_EQ (b.events.size(), 2u);
}

TEST_F (StoreFixture, initialValueIsDeliveredOnEveryAddButTheListenerIsNotDuplicated)
{
    store.setParamValue (nullptr, 3, 7.0f);

    auto first = store.addParamListener (&a, 3, QvParamsManager::sendInitialValue);
    auto second = store.addParamListener (&a, 3, QvParamsManager::sendInitialValue);
    ASSERT_EQ (a.events.size(), 2u);
    EXPECT_EQ (a.events[1].value, 7.0f);

    a.events.clear();
    store.setParamValue (nullptr, 3, 8.0f);
    EXPECT_EQ (a.events.size(), 1u);

    first.reset();
    second.reset();
    store.setParamValue (nullptr, 3, 9.0f);
    EXPECT_EQ (a.events.size(), 1u);
}

TEST_F (StoreFixture, listenerAddedDuringANotificationIsCalledInTheSamePass)
{
    struct Adder : QvParamsManager::AutomatableParamListener
    {
        QvParamsManager* store;
        AutomatableParamListener* late;
        QvParamsManager::Registration lateListening;
        void paramValueChanged (int id, float) override { lateListening = store->addParamListener (late, id, QvParamsManager::noInitialValue); }
    } adder;

    adder.store = &store;
    adder.late = &b;
    const auto listening = store.addParamListener (&adder, 0, QvParamsManager::noInitialValue);

    store.setParamValue (nullptr, 0, 1.0f);
    EXPECT_EQ (b.events.size(), 1u);
}

TEST_F (StoreFixture, indexesOutsideTheTablesAreIgnoredByEveryOperation)
{
    for (int id : { -1, 4, 5 })
    {
        auto listening = store.addParamListener (&a, id, QvParamsManager::sendInitialValue);
        store.setParamValue (nullptr, id, 1.0f);
        store.beginParamGesture (nullptr, id);
        store.endParamGesture (nullptr, id);
        listening.reset();
        EXPECT_EQ (store.getParamValue (id), 0.0f);
    }

    for (int id : { -1, 3, 4 })
    {
        auto listening = store.addNonAutomatableParamListener (&a, id, QvParamsManager::sendInitialValue);
        store.setNonAutomatableParamValue (nullptr, id, 1);
        listening.reset();
        EXPECT_EQ ((int) store.getNonAutomatableParamValue (id), -1);
    }

    EXPECT_TRUE (a.events.empty());
}
