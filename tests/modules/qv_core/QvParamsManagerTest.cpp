/*
 * Tests the params store's listener bookkeeping for automatable values with gestures and for
 * non-automatable values, each kept by index. A write is announced to every registered listener
 * except the one passed as its source, and the listeners record what they hear into vectors that
 * the tests compare. Registration handles decide how long a listener is called: resetting, moving,
 * assigning or destroying a handle each has a checked effect. A parameterised fixture runs those
 * handle rules once for each kind of value, and further tests check that out-of-range indexes and
 * handles that outlive their store have no effect.
 */
#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>
#include "qv_core/params/QvParamsManager.h"

using juce::QvParamsManager;

namespace
{

// Records each call as a kind string, an index and a value; non-automatable values are cast to
// float, and gestures carry 0 as their value.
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
    // Stores each gesture's source pointer and whether it begins, so tests can see which source
    // the store reports.
    std::vector<std::pair<void*, bool>> gestures;

    void paramGestureChanged (AutomatableParamListener* source, int, bool starting) override
    {
        gestures.emplace_back (source, starting);
    }
};

// A parameter that does nothing; the store only needs host parameters so that its automatable
// table has one index per parameter added.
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
        // Four host parameters give automatable indexes 0 to 3; three non-automatable values 0, 10
        // and 20 give indexes 0 to 2.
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

    // a is the source, so only b hears the write, while the stored value still changes.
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

    // editor opens the gesture and unit nests inside it, so the watcher hears one begin and one
    // end, both naming editor.
    store.beginParamGesture (&editor, 2);
    store.beginParamGesture (&unit, 2);
    store.endParamGesture (&unit, 2);
    store.endParamGesture (&editor, 2);

    ASSERT_EQ (watcher.gestures.size(), 2u);
    // RecordingListener has two bases, so the address compared is that of its
    // AutomatableParamListener part, the pointer the store passed on.
    EXPECT_EQ (watcher.gestures[0], std::make_pair ((void*) (QvParamsManager::AutomatableParamListener*) &editor, true));
    EXPECT_EQ (watcher.gestures[1], std::make_pair ((void*) (QvParamsManager::AutomatableParamListener*) &editor, false));
}

TEST_F (StoreFixture, unmatchedEndIsIgnoredAndTheNextGestureIsHeard)
{
    const auto listening = store.addParamListener (&a, 0, QvParamsManager::noInitialValue);

    // An end with no open gesture is dropped and the depth stays at 0.
    store.endParamGesture (nullptr, 0);
    EXPECT_EQ (store.getGestureDepth (0), 0);

    store.beginParamGesture (nullptr, 0);
    store.endParamGesture (nullptr, 0);
    // This second end has nothing open to close, so only one begin and one end are heard.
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

    // Ends every gesture still open: index 0 once despite its depth of 2, index 2 once, and index
    // 1 not at all since it was already closed; each end reports a null source.
    store.endOpenGestures();

    const std::vector<std::pair<void*, bool>> expected { { nullptr, false }, { nullptr, false } };
    EXPECT_EQ (watcher.gestures, expected) << "one end each for 0 and 2, none for 1";

    for (int id = 0; id < 3; ++id)
        EXPECT_EQ (store.getGestureDepth (id), 0);

    // The owners' own ends arriving later change nothing.
    store.endParamGesture (&a, 0);
    // Depths are already 0 here, so these ends are unmatched and ignored.
    store.endParamGesture (&a, 2);
    EXPECT_EQ (watcher.gestures.size(), 2u);
}

TEST_F (StoreFixture, nonAutomatableWritesAnnounceEqualValuesAndSkipTheSource)
{
    const auto listeningA = store.addNonAutomatableParamListener (&a, 1, QvParamsManager::noInitialValue);
    const auto listeningB = store.addNonAutomatableParamListener (&b, 1, QvParamsManager::noInitialValue);

    // Non-automatable writes are announced even when the value equals the stored one: a skips its
    // own write but hears the second, and b hears both.
    store.setNonAutomatableParamValue (&a, 1, 10);
    store.setNonAutomatableParamValue (nullptr, 1, 10);

    EXPECT_EQ (a.events.size(), 1u);
    EXPECT_EQ (b.events.size(), 2u);
}

TEST_F (StoreFixture, initialValueIsDeliveredOnEveryAddButTheListenerIsNotDuplicated)
{
    // Set before any listener exists, so the value each add delivers is 7.
    store.setParamValue (nullptr, 3, 7.0f);

    auto first = store.addParamListener (&a, 3, QvParamsManager::sendInitialValue);
    auto second = store.addParamListener (&a, 3, QvParamsManager::sendInitialValue);
    ASSERT_EQ (a.events.size(), 2u);
    EXPECT_EQ (a.events[1].value, 7.0f);

    a.events.clear();
    store.setParamValue (nullptr, 3, 8.0f);
    // Two adds of the same listener and index keep one registration, so a write reaches a once.
    EXPECT_EQ (a.events.size(), 1u);

    first.reset();
    // With both handles gone the listener is removed, so the count stays at the one event heard
    // before.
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
        // Registers b on the notified index from inside the notification; the store still calls b
        // within that same write.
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
    // The automatable table holds indexes 0 to 3, so -1, 4 and 5 fall outside it, and reading one
    // gives 0.
    for (int id : { -1, 4, 5 })
    {
        auto listening = store.addParamListener (&a, id, QvParamsManager::sendInitialValue);
        store.setParamValue (nullptr, id, 1.0f);
        store.beginParamGesture (nullptr, id);
        store.endParamGesture (nullptr, id);
        listening.reset();
        EXPECT_EQ (store.getParamValue (id), 0.0f);
    }

    // The non-automatable table holds indexes 0 to 2; an index outside it reads back as -1.
    for (int id : { -1, 3, 4 })
    {
        auto listening = store.addNonAutomatableParamListener (&a, id, QvParamsManager::sendInitialValue);
        store.setNonAutomatableParamValue (nullptr, id, 1);
        listening.reset();
        EXPECT_EQ ((int) store.getNonAutomatableParamValue (id), -1);
    }

    EXPECT_TRUE (a.events.empty());
}

//==============================================================================
namespace
{

/** Logs its name into a shared list on every change it hears. */
struct NamedListener : QvParamsManager::AutomatableParamListener,
                       QvParamsManager::NonAutomatableParamListener
{
    // Each listener appends its name to one shared log, so the log shows the order in which
    // listeners were called.
    NamedListener (std::vector<char>& l, char n)
        : log (l)
        , name (n) {}
    void paramValueChanged (int, float) override { log.push_back (name); }
    void nonAutomatableParamValueChanged (int, juce::var) override { log.push_back (name); }

    std::vector<char>& log;
    const char name;
};

/** The registration tests, run for both kinds of value (the parameter is true
    for automatable parameters). */
struct RegistrationFixture : StoreFixture,
                             ::testing::WithParamInterface<bool>
{
    template <typename Listener>
    QvParamsManager::Registration listen (Listener& l, int id, QvParamsManager& s)
    {
        // true registers for automatable values, false for non-automatable ones, both without an
        // initial value so that only later writes are heard.
        return GetParam() ? s.addParamListener (&l, id, QvParamsManager::noInitialValue)
                          : s.addNonAutomatableParamListener (&l, id, QvParamsManager::noInitialValue);
    }

    template <typename Listener>
    QvParamsManager::Registration listen (Listener& l, int id)
    {
        return listen (l, id, store);
    }

    void write (int id)
    {
        // An automatable write adds 1 so the value always changes; the non-automatable one can
        // write 1 every time, because equal values are still announced.
        if (GetParam())
            store.setParamValue (nullptr, id, store.getParamValue (id) + 1.0f);
        else
            store.setNonAutomatableParamValue (nullptr, id, 1);
    }

    /** Writes each index once and returns the indexes `l` heard, in order. */
    std::vector<int> heardBy (RecordingListener& l, std::initializer_list<int> ids)
    {
        // Cleared first so that only the writes below are counted.
        l.events.clear();

        for (int id : ids)
            write (id);

        std::vector<int> heard;

        for (const auto& e : l.events)
            heard.push_back (e.id);

        return heard;
    }
};

} // namespace

TEST_P (RegistrationFixture, theListenerHearsExactlyAsLongAsItsHandleExists)
{
    {
        const auto listening = listen (a, 1);
        // Only index 1 is registered, so of the three writes only 1 is heard.
        EXPECT_EQ (heardBy (a, { 0, 1, 2 }), std::vector<int> { 1 });
    }

    EXPECT_TRUE (heardBy (a, { 0, 1, 2 }).empty());

    auto listening = listen (a, 1);
    listening.reset();
    EXPECT_TRUE (heardBy (a, { 1 }).empty()) << "reset removes at once";
}

TEST_P (RegistrationFixture, aMovedHandleCarriesTheRegistrationAndAnEmptiedOneRemovesNothing)
{
    auto original = listen (a, 1);
    auto moved = std::move (original);
    original.reset();
    EXPECT_EQ (heardBy (a, { 1 }), std::vector<int> { 1 }) << "the moved-from handle gave nothing up";

    moved = listen (a, 2);
    EXPECT_EQ (heardBy (a, { 1, 2 }), std::vector<int> { 2 }) << "assigning over a handle removes what it held";

    // A handle that was reset, or moved from, must not take away a
    // registration another handle holds.
    auto later = std::move (moved);
    moved.reset();
    auto resetTwice = listen (a, 0);
    resetTwice.reset();
    const auto again = listen (a, 0);
    // resetTwice is already empty, so this second reset must not remove the registration that
    // again now holds for the same listener and index.
    resetTwice.reset();
    EXPECT_EQ (heardBy (a, { 0, 2 }), (std::vector<int> { 0, 2 }));
}

TEST_P (RegistrationFixture, aListenerRegisteredTwiceStaysUntilItsLastHandleGoesAndKeepsItsPlace)
{
    std::vector<char> log;
    NamedListener first (log, 'a'), second (log, 'b');
    auto firstListening = listen (first, 1);
    const auto secondListening = listen (second, 1);

    // Re-targeted onto the index it already listens to: the new registration
    // is made first, the old handle goes after.
    firstListening = listen (first, 1);

    write (1);
    // a keeps its place before b, since the old handle was released only after the new
    // registration joined the existing one.
    EXPECT_EQ (log, (std::vector<char> { 'a', 'b' }));

    log.clear();
    // Releasing the last handle for first removes it; b alone remains.
    firstListening.reset();
    write (1);
    EXPECT_EQ (log, std::vector<char> { 'b' });
}

TEST_P (RegistrationFixture, aListOfRegistrationsRemovesThemAllWhenClearedOrGone)
{
    {
        QvParamsManager::Registrations listening;

        for (int id : { 0, 2 })
            listening.add (listen (a, id));

        listening.add (listen (b, 1));
        EXPECT_EQ (heardBy (a, { 0, 1, 2 }), (std::vector<int> { 0, 2 }));

        // clear removes every registration in the list, a's and b's alike.
        listening.clear();
        EXPECT_TRUE (heardBy (a, { 0, 1, 2 }).empty());
        EXPECT_TRUE (heardBy (b, { 0, 1, 2 }).empty());

        listening.add (listen (a, 1));
        EXPECT_EQ (heardBy (a, { 0, 1, 2 }), std::vector<int> { 1 }) << "a cleared list takes new registrations";
    }

    EXPECT_TRUE (heardBy (a, { 0, 1, 2 }).empty());
}

TEST_P (RegistrationFixture, handlesThatOutliveTheirStoreDoNothingWhenTheyGo)
{
    QvParamsManager::Registration single;
    QvParamsManager::Registrations several;
    DummyParameter parameters[2];

    // On the heap, so that a handle reaching into the store after it has gone
    // reads freed memory, which the address sanitizer build reports.
    auto shortLived = std::make_unique<QvParamsManager>();

    for (auto& p : parameters)
        shortLived->addHostParameter (&p);

    shortLived->addNonAutomatableParam (0);
    shortLived->addNonAutomatableParam (0);

    single = listen (a, 0, *shortLived);
    several.add (listen (a, 1, *shortLived));
    several.add (listen (b, 1, *shortLived));
    // The store is destroyed while all three handles still hold registrations in it.
    shortLived.reset();

    // The test has no expectations: it passes when releasing these handles neither crashes nor
    // reads the freed store.
    single.reset();
    several.clear();
}

// Names each case by its kind, so test output reads automatable or nonAutomatable instead of a
// bare parameter index.
INSTANTIATE_TEST_SUITE_P (BothKinds, RegistrationFixture, ::testing::Bool(),
                          [] (const ::testing::TestParamInfo<bool>& caseInfo) { return std::string (caseInfo.param ? "automatable" : "nonAutomatable"); });
