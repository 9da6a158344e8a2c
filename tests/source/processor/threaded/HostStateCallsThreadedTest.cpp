// The host's state calls made on threads other than the message thread,
// while the message thread runs, while it is busy, and racing its changes;
// meant to be run under ThreadSanitizer as well.

#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>
#include <qv_test/TestPluginInstance.h>

#include "InstanceTestAccess.h"
#include "StateTestHelpers.h"
#include "processor/PluginInstance.h"
#include "qv_core/commands/QvCommand.h"

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

struct HostStateCalls::TestAccess
{
    /** How many calls have given up waiting for the message thread so far. */
    static int unansweredWaits() { return HostStateCalls::numUnansweredWaits(); }
};

namespace
{
using namespace ParamData;
using Clock = std::chrono::steady_clock;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

/** Runs `calls` on a thread of its own. The message thread (this one) runs
    its message loop meanwhile, or, with `messageThreadBusy`, is held up until
    the calls are done, as when the host keeps it waiting. */
void onAnotherThread (const std::function<void()>& calls, bool messageThreadBusy)
{
    std::atomic<bool> done { false };
    std::thread caller ([&] {
        calls();
        done = true;
    });

    if (! messageThreadBusy)
        qv_test::runMessageLoopUntil ([&] { return done.load(); }, 30000);

    caller.join();
}


void setState (CalvexaPluginInstance& instance, const juce::MemoryBlock& chunk)
{
    instance.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

/** The state calls of an instance that no longer waits for anything. */
bool settled (CalvexaPluginInstance& instance)
{
    return ! CalvexaPluginInstance::TestAccess::hostState (instance).hasQueuedState();
}

/** The host's view of every parameter, as normalised values. */
std::vector<float> hostValues (CalvexaPluginInstance& instance)
{
    std::vector<float> values;

    for (auto* parameter : instance.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

/** Each test starts with a message thread that has answered everything
    posted so far, as if no call had ever waited for it in vain. */
void letTheMessageThreadAnswer()
{
    qv_test::drainMessageQueue();
}

class HostStateCallsThreaded : public ::testing::Test
{
protected:
    void SetUp() override { letTheMessageThreadAnswer(); }

    CalvexaPluginInstance instance;
    CalvexaParamsManager& m = instance.getCalvexaParamsManager();
    const SavedSettings initial = m.getSavedSettings();
    const SavedSettings a = state_test::distinctSettings (initial, 1);
    const SavedSettings b = state_test::distinctSettings (initial, 2);
    const juce::MemoryBlock chunkA = state_test::chunkOf (a);
    const juce::MemoryBlock chunkB = state_test::chunkOf (b);
};

} // namespace

TEST_F (HostStateCallsThreaded, aChunkWrittenOnAnotherThreadIsTheCurrentStateAfterEveryKindOfChange)
{
    auto withGesture = [this] (int id, float value) {
        m.beginParamGesture (nullptr, id);
        m.setParamValue (nullptr, id, value);
        m.endParamGesture (nullptr, id);
    };

    // Every gesture opens a step of the undo history.
    juce::int64 now = 0;
    m.getUndoManager().setClock ([&now] { return now += 1000; });

    auto command = [this] (const juce::Identifier& name) {
        juce::QvCommand c (name);
        m.commandListenerCallback (&c);
    };

    const std::vector<std::pair<const char*, std::function<void()>>> changes {
        { "an editor edit", [&] { withGesture (idEq1GainL, 4.5f); } },
        { "host automation", [&] { instance.getParameters()[idHpfFreqR]->setValue (0.7f); } },
        { "a snapshot switch and its recall", [&] { withGesture (idSnapshot, 4.0f); } },
        { "an undo", [&] { command (Ids::qvCalvexa::undo); } },
        { "a paste into every snapshot", [&] {
             withGesture (idEq3GainR, -3.0f);
             command (Ids::qvCalvexa::copy);
             withGesture (idEq3GainR, 0.0f);
             command (Ids::qvCalvexa::pasteToAll);
         } },
        { "a mode change that copies a channel", [&] {
             withGesture (idEqMode, 1.0f);
             withGesture (idEq2FreqR, 1000.0f);
             m.setNonAutomatableParamValue (nullptr, naSelectedChannel, 1);
             withGesture (idEqMode, 0.0f);
         } },
        { "an internal value handed over from another thread", [&] {
             std::thread other ([&] { m.getBarrier (naGraphScale)->setValue (1); });
             other.join();
         } },
        { "an internal value set on the message thread", [&] { m.setNonAutomatableParamValue (nullptr, naSelectedPreset, "/presets/x.qvrp"); } },
        { "a host state", [&] { setState (instance, chunkA); } },
        { "a preset", [&] { StateTree::readState (m, chunkB.getData(), (int) chunkB.getSize(), true); } },
    };

    for (const auto& [name, change] : changes)
    {
        const auto before = state_test::chunkOf (instance);
        change();
        qv_test::runMessageLoopFor (50);

        const auto onMessageThread = state_test::chunkOf (instance);
        ASSERT_NE (onMessageThread, before) << name << " changed nothing saved: the case shows nothing";

        juce::MemoryBlock onOtherThread;
        onAnotherThread ([&] { instance.getStateInformation (onOtherThread); }, true);
        EXPECT_EQ (onOtherThread, onMessageThread) << "after " << name;
    }
}

TEST_F (HostStateCallsThreaded, theSettingsOtherThreadsSeeDuringLoadsAreAlwaysOneWholeState)
{
    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 };
    std::atomic<int> mixed { 0 };

    // What chunks are written from, read as often as possible.
    std::thread host ([&] {
        while (! stop)
        {
            const auto seen = m.getPublishedSettings();

            if (seen != initial && seen != a && seen != b)
                ++mixed;

            ++reads;
        }
    });

    for (int round = 0; round < 100; ++round)
    {
        setState (instance, round % 2 == 0 ? chunkA : chunkB);
        qv_test::runMessageLoopFor (1);
    }

    stop = true;
    host.join();

    EXPECT_GT (reads.load(), 100);
    EXPECT_EQ (mixed.load(), 0);
}

TEST_F (HostStateCallsThreaded, aStateSetFromAnotherThreadIsAppliedBeforeTheCallReturns)
{
    std::vector<float> seenByTheHost;
    bool appliedOnReturn = false;
    juce::MemoryBlock written;

    onAnotherThread ([&] {
        setState (instance, chunkA);
        appliedOnReturn = settled (instance) && m.getPublishedSettings() == a;
        seenByTheHost = hostValues (instance);
        instance.getStateInformation (written);
    },
                     false);

    EXPECT_TRUE (appliedOnReturn);
    EXPECT_EQ (written, chunkA);
    EXPECT_TRUE (m.getSavedSettings() == a);
    EXPECT_EQ (seenByTheHost, hostValues (instance));
}

TEST_F (HostStateCallsThreaded, whileTheMessageThreadIsBusyAStateSetCountsAtOnceAndTheNewestWins)
{
    const auto before = state_test::chunkOf (instance);
    const juce::MemoryBlock garbage ("not a state at all", 18);
    juce::MemoryBlock atFirst, afterA, afterB, afterGarbage;
    double msGet = 0, msSetA = 0, msSetB = 0;
    const auto gaveUpBefore = HostStateCalls::TestAccess::unansweredWaits();
    int gaveUpAtA = 0, gaveUpAtB = 0;

    onAnotherThread ([&] {
        auto start = Clock::now();
        instance.getStateInformation (atFirst);
        msGet = millisecondsSince (start);

        start = Clock::now();
        setState (instance, chunkA);
        msSetA = millisecondsSince (start);
        gaveUpAtA = HostStateCalls::TestAccess::unansweredWaits();
        instance.getStateInformation (afterA);

        start = Clock::now();
        setState (instance, chunkB);
        msSetB = millisecondsSince (start);
        gaveUpAtB = HostStateCalls::TestAccess::unansweredWaits();
        instance.getStateInformation (afterB);

        setState (instance, garbage);
        instance.getStateInformation (afterGarbage);
    },
                     true);

    EXPECT_EQ (atFirst, before);
    EXPECT_EQ (afterA, chunkA);
    EXPECT_EQ (afterB, chunkB);
    EXPECT_EQ (afterGarbage, chunkB) << "a refused block replaced the queued state";

    // Nothing waits for seconds. The first set waits a moment for the message
    // thread and gives up; the next one does not wait at all. (The bounds
    // leave room for a slow build: reading and writing a chunk take most of it.)
    EXPECT_LT (msGet, 1000.0);
    EXPECT_GE (msSetA, (double) HostStateCalls::pickUpWaitMs);
    EXPECT_LT (msSetA, 2000.0);
    EXPECT_EQ (gaveUpAtA, gaveUpBefore + 1);
    EXPECT_EQ (gaveUpAtB, gaveUpAtA) << "the second set waited again";
    EXPECT_LT (msSetB, 1000.0);

    // Not applied yet, but already the state on the message thread too.
    EXPECT_TRUE (m.getSavedSettings() == initial);
    EXPECT_EQ (state_test::chunkOf (instance), chunkB);

    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return settled (instance); }));
    EXPECT_TRUE (m.getSavedSettings() == b);

    // The older state never lands later.
    qv_test::runMessageLoopFor (100);
    EXPECT_TRUE (m.getSavedSettings() == b);
    EXPECT_EQ (state_test::chunkOf (instance), chunkB);
}

TEST_F (HostStateCallsThreaded, onceTheMessageThreadHasAnsweredAStateSetFromAnotherThreadWaitsForItAgain)
{
    // A set while the message thread is held up gives up waiting for it.
    onAnotherThread ([&] { setState (instance, chunkA); }, true);
    ASSERT_FALSE (settled (instance));
    const auto gaveUp = HostStateCalls::TestAccess::unansweredWaits();

    // The message thread gets going again and goes idle.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return settled (instance); }));
    qv_test::drainMessageQueue();

    // So the next set, a moment later, is applied before it returns: it is
    // not queued because an earlier call gave up.
    bool appliedOnReturn = false;

    onAnotherThread ([&] {
        setState (instance, chunkB);
        appliedOnReturn = settled (instance) && m.getPublishedSettings() == b;
    },
                     false);

    EXPECT_TRUE (appliedOnReturn);
    EXPECT_EQ (HostStateCalls::TestAccess::unansweredWaits(), gaveUp);
    EXPECT_TRUE (m.getSavedSettings() == b);
}

namespace
{
/** What the host hears from every parameter: the gestures, and the last
    value of each. Called on whatever thread tells the host. */
struct HostEar : juce::AudioProcessorParameter::Listener
{
    explicit HostEar (CalvexaPluginInstance& i)
        : instance (i)
    {
        for (auto* parameter : instance.getParameters())
            parameter->addListener (this);
    }

    ~HostEar() override
    {
        for (auto* parameter : instance.getParameters())
            parameter->removeListener (this);
    }

    void parameterValueChanged (int index, float value) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        lastValues[index] = value;
    }

    void parameterGestureChanged (int index, bool starting) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        gestures.push_back ({ index, starting });
    }

    CalvexaPluginInstance& instance;
    std::mutex lock;
    std::map<int, float> lastValues;
    std::vector<std::pair<int, bool>> gestures;
};

enum class Arrival
{
    hostStateOnTheMessageThread,
    hostStateFromAnotherThreadInTime,
    hostStateFromAnotherThreadLate,
    presetFile
};

struct LoadCase
{
    const char* name;
    Arrival arrival;
    bool hostHearsGestures;
};

void PrintTo (const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostStateLoads : public HostStateCallsThreaded,
                       public ::testing::WithParamInterface<LoadCase>
{
};
} // namespace

// A host learns a restored state's values from the state itself, right
// after its set-state call. Gestures reaching it from the load, during the
// call, after it (the recall) or with a state applied late, would read as
// edits made while it loads: it hears the values, never a gesture. A preset
// the user loads is an edit, and keeps its gestures.
TEST_P (HostStateLoads, reachTheHostAsValuesWithoutGestures)
{
    const auto& c = GetParam();
    const auto hostValuesBefore = hostValues (instance);
    HostEar ear (instance);

    switch (c.arrival)
    {
    case Arrival::hostStateOnTheMessageThread: setState (instance, chunkA); break;
    case Arrival::hostStateFromAnotherThreadInTime: onAnotherThread ([&] { setState (instance, chunkA); }, false); break;
    case Arrival::hostStateFromAnotherThreadLate:
        onAnotherThread ([&] { setState (instance, chunkA); }, true);
        ASSERT_FALSE (settled (instance)) << "the state was not applied late";
        break;
    case Arrival::presetFile: StateTree::readState (m, chunkA.getData(), (int) chunkA.getSize(), true); break;
    }

    // The load, its recall and whatever they set off.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return settled (instance); }));
    qv_test::runMessageLoopFor (100);

    EXPECT_TRUE (m.getSavedSettings().rows == a.rows);
    const auto hostValuesAfter = hostValues (instance);
    int changed = 0;

    for (size_t i = 0; i < hostValuesAfter.size(); ++i)
    {
        EXPECT_EQ (m.getGestureDepth ((int) i), 0) << naParamName[i];

        if (hostValuesAfter[i] == hostValuesBefore[i])
            continue;

        ++changed;
        ASSERT_EQ (ear.lastValues.count ((int) i), 1u) << naParamName[i] << ": the host never heard the value";
        EXPECT_EQ (ear.lastValues[(int) i], hostValuesAfter[i]) << naParamName[i];
    }

    EXPECT_GT (changed, 3);

    if (c.hostHearsGestures)
    {
        EXPECT_FALSE (ear.gestures.empty());
    }
    else
    {
        EXPECT_TRUE (ear.gestures.empty()) << ear.gestures.size() << " gestures, the first on "
                                           << (ear.gestures.empty() ? "" : naParamName[ear.gestures.front().first]);
    }
}

INSTANTIATE_TEST_SUITE_P (HostStateCalls, HostStateLoads,
                          ::testing::Values (LoadCase { "hostStateOnTheMessageThread", Arrival::hostStateOnTheMessageThread, false },
                                             LoadCase { "hostStateFromAnotherThreadInTime", Arrival::hostStateFromAnotherThreadInTime, false },
                                             LoadCase { "hostStateAppliedAfterTheCallReturned", Arrival::hostStateFromAnotherThreadLate, false },
                                             LoadCase { "presetFile", Arrival::presetFile, true }),
                          [] (const auto& testParam) { return std::string (testParam.param.name); });

namespace
{
struct HostWriteCase
{
    const char* name;
    std::function<void (CalvexaPluginInstance&)> before; // on the message thread, settled
    std::vector<std::pair<int, float>> writes;           // host writes, in real units
    bool storeDropsThem = false;
};

void settleWithGesture (CalvexaParamsManager& m, int id, float value)
{
    m.beginParamGesture (nullptr, id);
    m.setParamValue (nullptr, id, value);
    m.endParamGesture (nullptr, id);
}

/** A host write as the host makes it: the normalised value on the parameter. */
void hostWrite (CalvexaParamsManager& m, int id, float value)
{
    auto* parameter = m.getHostParameter (id);
    parameter->setValue ((float) parameter->getNormalisableRange().convertTo0to1 ((double) value));
}

const HostWriteCase hostWriteCases[] = {
    { "aValue", {}, { { idEq2GainL, 4.5f } } },
    { "theModeBackToStereoCopyingTheSelectedChannel", [] (CalvexaPluginInstance& instance) {
         auto& m = instance.getCalvexaParamsManager();
         settleWithGesture (m, idEqMode, 1.0f);
         m.setNonAutomatableParamValue (nullptr, naSelectedChannel, 1);
         settleWithGesture (m, idEq1GainR, 6.0f);
         settleWithGesture (m, idHpfFreqR, 60.0f); }, { { idEqMode, 0.0f } } },
    { "aSnapshotSwitchKeepingTheMode", [] (CalvexaPluginInstance& instance) { settleWithGesture (instance.getCalvexaParamsManager(), idEqMode, 2.0f); }, { { idSnapshot, 7.0f } } },
    { "valuesThenASwitch", {}, { { idEq3FreqR, 1000.0f }, { idOutLevelL, -2.5f }, { idSnapshot, 4.0f } } },
    { "rightAfterAStateSet", [] (CalvexaPluginInstance& instance) {
         // The state is whole when the call returns: the writes land over it.
         auto settings = state_test::distinctSettings (instance.getCalvexaParamsManager().getSavedSettings(), 3);
         const auto chunk = state_test::chunkOf (settings);
         instance.setStateInformation (chunk.getData(), (int) chunk.getSize()); }, { { idEq2GainL, 4.5f }, { idSnapshot, 9.0f } } },
    { "duringAPresetLoad", [] (CalvexaPluginInstance& instance) {
         // The load's recall is still to come: the store drops host writes until then.
         auto& m = instance.getCalvexaParamsManager();
         m.beginPresetLoad();
         m.loadSettings (state_test::distinctSettings (m.getSavedSettings(), 3), CalvexaParamsManager::SettingsSource::plugIn); }, { { idEq2GainL, 4.5f }, { idSnapshot, 9.0f } }, true },
};

void PrintTo (const HostWriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostWritesBeforeAGet : public HostStateCallsThreaded,
                             public ::testing::WithParamInterface<std::tuple<HostWriteCase, bool>>
{
};
} // namespace

// A host that writes and saves at once stores what it wrote: every host write
// made before the call is in the chunk, on the message thread and elsewhere,
// with what it sets off in the saved settings (a channel copy, a snapshot
// switch keeping the mode), exactly as once the store has taken it.
TEST_P (HostWritesBeforeAGet, areInTheChunk)
{
    const auto& [c, fromAnotherThread] = GetParam();

    if (c.before)
    {
        c.before (instance);

        if (! c.storeDropsThem)
            qv_test::runMessageLoopFor (50);
    }

    const auto before = state_test::chunkOf (instance);

    for (const auto& [id, value] : c.writes)
        hostWrite (m, id, value);

    // At once: the message thread has not collected them.
    juce::MemoryBlock atOnce;

    if (fromAnotherThread)
        onAnotherThread ([&] { instance.getStateInformation (atOnce); }, true);
    else
        instance.getStateInformation (atOnce);

    // Once everything has landed, recalls included.
    qv_test::runMessageLoopFor (100);
    const auto landed = state_test::chunkOf (instance);

    EXPECT_EQ (atOnce, landed);

    if (! c.storeDropsThem)
    {
        EXPECT_NE (landed, before) << "the writes changed nothing saved: the case shows nothing";
    }
}

INSTANTIATE_TEST_SUITE_P (HostStateCalls, HostWritesBeforeAGet,
                          ::testing::Combine (::testing::ValuesIn (hostWriteCases), ::testing::Bool()),
                          [] (const auto& testParam) {
                              return std::string (std::get<0> (testParam.param).name) + (std::get<1> (testParam.param) ? "_fromAnotherThread" : "_onTheMessageThread");
                          });

namespace
{
/** What the message thread does while a host thread sets a state. */
struct WriteAfterSetCase
{
    const char* name;
    int busyMs; // held up this long before it runs its loop; 0: idle
    int rounds;
};

void PrintTo (const WriteAfterSetCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostWriteRightAfterASet : public HostStateCallsThreaded,
                                public ::testing::WithParamInterface<WriteAfterSetCase>
{
};
} // namespace

// A host thread sets a state and writes a parameter as soon as the call has
// returned, round after round. Whether the state was applied before the call
// returned (the message thread idle, or busy for less than the call waits)
// or is applied afterwards (busy for longer), the write wins over the state:
// in the store, in the chunk written right after it and once everything has
// landed, and at the host.
TEST_P (HostWriteRightAfterASet, winsOverTheStateInTheStoreTheChunkAndAtTheHost)
{
    const auto& c = GetParam();
    auto* parameter = m.getHostParameter (idEq1GainL);

    for (int round = 0; round < c.rounds; ++round)
    {
        // The states hold -5 and -4 dB; the writes are neither.
        const auto& state = round % 2 == 0 ? a : b;
        const auto& chunk = round % 2 == 0 ? chunkA : chunkB;
        const auto written = round % 2 == 0 ? 4.5f : -3.5f;
        ASSERT_NE (state.rows[5][idEq1GainL], written);

        juce::MemoryBlock chunkRightAfter;
        std::atomic<bool> done { false };
        std::thread host ([&] {
            setState (instance, chunk);
            hostWrite (m, idEq1GainL, written);
            instance.getStateInformation (chunkRightAfter);
            done = true;
        });

        if (c.busyMs > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (c.busyMs));

        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return done.load(); }, 30000));
        host.join();
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return settled (instance) && ! parameter->hasPendingHostWrite(); }, 10000));
        qv_test::runMessageLoopFor (30);

        auto expected = state;
        expected.rows[5][idEq1GainL] = written;
        const auto expectedChunk = state_test::chunkOf (expected);

        EXPECT_EQ (m.getParamValue (idEq1GainL), written) << "round " << round;
        EXPECT_TRUE (m.getSavedSettings() == expected) << "round " << round;
        EXPECT_EQ (chunkRightAfter, expectedChunk) << "round " << round;
        EXPECT_EQ (state_test::chunkOf (instance), expectedChunk) << "round " << round;
        EXPECT_EQ (parameter->getValue(), parameter->snapNormalised ((float) parameter->getNormalisableRange().convertTo0to1 (written))) << "round " << round;

        // The next round starts with a message thread that has answered.
        letTheMessageThreadAnswer();
    }
}

INSTANTIATE_TEST_SUITE_P (HostStateCalls, HostWriteRightAfterASet,
                          ::testing::Values (WriteAfterSetCase { "messageThreadIdle", 0, 10 },
                                             WriteAfterSetCase { "messageThreadBusyWithinTheWait", HostStateCalls::pickUpWaitMs / 2, 3 },
                                             WriteAfterSetCase { "messageThreadBusyBeyondTheWait", HostStateCalls::pickUpWaitMs + 150, 3 }),
                          [] (const auto& testParam) { return std::string (testParam.param.name); });

namespace
{
/** How long the message thread is held up while a host thread sets a state
    and writes right after the call returned. */
enum class Hold
{
    untilTheHostIsDone, ///< the call, the write and a chunk written after it
    untilTheCallReturns ///< the write comes while the message thread runs again
};

struct WriteBehindARecallCase
{
    const char* name;
    Hold hold;
    bool hostWrites;
};

void PrintTo (const WriteBehindARecallCase& c, std::ostream* os)
{
    *os << c.name;
}

class AStateSetBehindAPresetsRecall : public HostStateCallsThreaded,
                                      public ::testing::WithParamInterface<WriteBehindARecallCase>
{
};
} // namespace

// The user loads a preset, whose recall is still to come, and the message
// thread is then held up; a host thread sets a state, whose call gives up
// waiting, and writes a parameter as soon as the call has returned. The
// preset's recall runs before the state: it neither drops the write nor
// hands its own value on as the host's. The write wins over both, in the
// store, in the chunks written right after it and later, and at the host;
// without a write, the state's values are left, not the preset's.
TEST_P (AStateSetBehindAPresetsRecall, leavesTheStateWithTheHostsLaterWrite)
{
    const auto& c = GetParam();
    auto* parameter = m.getHostParameter (idEq1GainL);
    const auto preset = state_test::distinctSettings (initial, 3);
    const juce::TemporaryFile presetFile (".qvrp");
    const auto presetChunk = state_test::chunkOf (preset);
    ASSERT_TRUE (presetFile.getFile().replaceWithData (presetChunk.getData(), presetChunk.getSize()));

    // The preset and the state hold -3 and -5 dB; the write is neither.
    const auto written = 4.5f;
    ASSERT_NE (preset.rows[5][idEq1GainL], a.rows[5][idEq1GainL]);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));

        ASSERT_TRUE (instance.getPresets().loadPresetFromFile (presetFile.getFile()));
        ASSERT_TRUE (m.isRestoringState()) << "the preset's recall is not queued";

        juce::MemoryBlock chunkRightAfter;
        std::atomic<bool> returned { false }, done { false };
        std::thread host ([&] {
            setState (instance, chunkA);
            returned = true;

            if (c.hostWrites)
                hostWrite (m, idEq1GainL, written);

            instance.getStateInformation (chunkRightAfter);
            done = true;
        });

        while (! (c.hold == Hold::untilTheHostIsDone ? done : returned).load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        ASSERT_FALSE (settled (instance)) << "the state was applied in time: the case shows nothing";
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return done.load(); }, 30000));
        host.join();
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return settled (instance) && ! m.isRestoringState() && ! parameter->hasPendingHostWrite(); }, 10000));
        qv_test::runMessageLoopFor (30);

        auto expected = a;

        if (c.hostWrites)
            expected.rows[5][idEq1GainL] = written;

        const auto expectedChunk = state_test::chunkOf (expected);
        EXPECT_EQ (m.getParamValue (idEq1GainL), expected.rows[5][idEq1GainL]);
        EXPECT_TRUE (m.getSavedSettings() == expected);
        EXPECT_EQ (chunkRightAfter, expectedChunk);
        EXPECT_EQ (state_test::chunkOf (instance), expectedChunk);
        EXPECT_EQ (parameter->getValue(), parameter->snapNormalised ((float) parameter->getNormalisableRange().convertTo0to1 (expected.rows[5][idEq1GainL])));

        // The next round starts from other settings, with a message thread
        // that has answered.
        setState (instance, chunkB);
        letTheMessageThreadAnswer();
    }
}

INSTANTIATE_TEST_SUITE_P (HostStateCalls, AStateSetBehindAPresetsRecall,
                          ::testing::Values (WriteBehindARecallCase { "aWriteWhileTheMessageThreadIsHeldUp", Hold::untilTheHostIsDone, true },
                                             WriteBehindARecallCase { "aWriteAsTheMessageThreadGetsGoing", Hold::untilTheCallReturns, true },
                                             WriteBehindARecallCase { "noWrite", Hold::untilTheHostIsDone, false }),
                          [] (const auto& testParam) { return std::string (testParam.param.name); });

namespace
{
/** How long the message thread is held: longer than a state call waits for it. */
constexpr int holdLongerThanTheCallWaitsMs = HostStateCalls::pickUpWaitMs + HostStateCalls::applyWaitMs + 300;

/** Once the loop has settled: the store, the host, the chunk written right
    after the state call returned and one written now all hold the state
    with EQ1 L gain at the host's `written` value. */
void expectTheWriteLandedAfterTheState (HostStateCalls& calls, CalvexaParamsManager& m, const SavedSettings& state, float written,
                                        const juce::MemoryBlock& chunkRightAfter)
{
    auto* parameter = m.getHostParameter (idEq1GainL);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return ! calls.hasQueuedState() && ! parameter->hasPendingHostWrite(); }, 10000));
    qv_test::runMessageLoopFor (30);

    auto expected = state;
    expected.rows[5][idEq1GainL] = written;
    const auto expectedChunk = state_test::chunkOf (expected);
    juce::MemoryBlock chunkLater;
    calls.writeChunk (chunkLater);

    EXPECT_EQ (m.getParamValue (idEq1GainL), written);
    EXPECT_EQ (chunkRightAfter, expectedChunk);
    EXPECT_EQ (chunkLater, expectedChunk);
    EXPECT_EQ (parameter->getValue(), parameter->snapNormalised ((float) parameter->getNormalisableRange().convertTo0to1 (written)));
}

/** EQ1 L gain back to its default by a host write, for the next round. */
void backToTheDefault (CalvexaParamsManager& m)
{
    hostWrite (m, idEq1GainL, 0.0f);
    qv_test::runMessageLoopUntil ([&] { return ! m.getHostParameter (idEq1GainL)->hasPendingHostWrite(); });
    letTheMessageThreadAnswer();
}
} // namespace

// The message thread takes a late state up and is then held, before the
// store decides which host writes the state drops, for longer than the call
// waits: the call gives up and returns, and the host writes at once. However
// late the store decides, the write is newer than the state and is kept.
TEST (HostStateCallsLateDecision, aWriteMadeAfterTheCallReturnedIsKeptHoweverLateTheStoreDecides)
{
    letTheMessageThreadAnswer();
    qv_test::TestPluginInstance plugin;
    auto& m = plugin.manager();
    std::atomic<bool> takenUp { false };

    HostStateCalls calls (m, [&] (const SavedSettings& settings) {
        takenUp = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (holdLongerThanTheCallWaitsMs));
        m.loadSettings (settings, CalvexaParamsManager::SettingsSource::hostState);
    });

    const auto state = state_test::distinctSettings (m.getSavedSettings(), 1);
    const auto chunk = state_test::chunkOf (state);
    const auto written = 4.5f;
    ASSERT_NE (state.rows[5][idEq1GainL], written);

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        takenUp = false;

        juce::MemoryBlock chunkRightAfter;
        std::atomic<bool> done { false };
        std::thread host ([&] {
            calls.readChunk (chunk.getData(), (int) chunk.getSize());
            hostWrite (m, idEq1GainL, written);
            calls.writeChunk (chunkRightAfter);
            done = true;
        });

        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return done.load(); }, 30000));
        host.join();
        EXPECT_TRUE (takenUp) << "the message thread never took the state up";
        ASSERT_NO_FATAL_FAILURE (expectTheWriteLandedAfterTheState (calls, m, state, written, chunkRightAfter));
        backToTheDefault (m);
    }
}

namespace
{
/** Armed for one round, the first change of the parameter it listens to
    holds the message thread until another thread has made its write, and
    for longer than a state call waits after that. */
struct HoldInsideTheLoad : juce::QvParamsManager::AutomatableParamListener
{
    void paramValueChanged (int, float) override
    {
        if (! armed.exchange (false))
            return;

        inside = true;
        qv_test::waitUntil ([this] { return writeMade.load(); }, 10000);
        std::this_thread::sleep_for (std::chrono::milliseconds (holdLongerThanTheCallWaitsMs));
    }

    std::atomic<bool> armed { false }, inside { false }, writeMade { false };
};
} // namespace

// The message thread takes a late state up and drops the host writes that
// waited for the store, then is held inside the load (as by a host's edit
// callback that waits for a lock the calling thread holds) for longer than
// the call waits. Another host thread writes meanwhile: the write is newer
// than the drop, so it lands after the state, and the call then gives up.
// The chunk written as the call returns holds what the store ends with.
TEST (HostStateCallsLateDecision, aWriteMadeAfterTheLoadDroppedTheWaitingWritesIsInTheChunkAsInTheStore)
{
    letTheMessageThreadAnswer();
    qv_test::TestPluginInstance plugin;
    auto& m = plugin.manager();
    const auto written = 4.5f;

    HoldInsideTheLoad hold;

    HostStateCalls calls (m, [&] (const SavedSettings& settings) { m.loadSettings (settings, CalvexaParamsManager::SettingsSource::hostState); });
    const auto registration = m.addParamListener (&hold, idEq1GainL, juce::QvParamsManager::noInitialValue);

    const auto state = state_test::distinctSettings (m.getSavedSettings(), 1);
    const auto chunk = state_test::chunkOf (state);
    ASSERT_NE (state.rows[5][idEq1GainL], written);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        hold.inside = false;
        hold.writeMade = false;
        hold.armed = true;

        juce::MemoryBlock chunkRightAfter;
        std::atomic<bool> done { false };
        std::thread caller ([&] {
            calls.readChunk (chunk.getData(), (int) chunk.getSize());
            calls.writeChunk (chunkRightAfter);
            done = true;
        });
        std::thread writer ([&] {
            qv_test::waitUntil ([&] { return hold.inside.load(); }, 10000);
            hostWrite (m, idEq1GainL, written);
            hold.writeMade = true;
        });

        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return done.load(); }, 30000));
        caller.join();
        writer.join();
        EXPECT_TRUE (hold.inside) << "the load never reached the parameter";
        ASSERT_NO_FATAL_FAILURE (expectTheWriteLandedAfterTheState (calls, m, state, written, chunkRightAfter));
        backToTheDefault (m);
    }
}

// The message thread takes host writes while other threads read the saved
// settings: a published copy accounts for the writes the store had taken
// when it was made, and the rest are laid over it, so every read holds the
// host's last write, however the two interleave.
TEST_F (HostStateCallsThreaded, aReadRacingTheCollectorStillHoldsTheHostsLastWrite)
{
    auto spinFor = [] (std::chrono::microseconds duration) {
        const auto until = Clock::now() + duration;

        while (Clock::now() < until)
        {
        }
    };

    // An editor that takes its time over every change keeps the store busy
    // with each write for a while; the host reads half-way through.
    struct SlowListener : juce::QvParamsManager::AutomatableParamListener
    {
        explicit SlowListener (std::function<void()> w)
            : work (std::move (w)) {}
        void paramValueChanged (int, float) override { work(); }
        std::function<void()> work;
    } slow ([&] { spinFor (std::chrono::microseconds (200)); });

    const auto registration = m.addParamListener (&slow, idEq2GainL, juce::QvParamsManager::noInitialValue);
    std::atomic<bool> done { false };
    int missed = 0;

    std::thread host ([&] {
        for (int i = 0; i < 1000; ++i)
        {
            const auto gain = i % 2 == 0 ? 4.5f : -3.0f;
            hostWrite (m, idEq2GainL, gain);
            spinFor (std::chrono::microseconds (i % 100));

            if (m.getPublishedSettingsWithHostWrites().rows[0][idEq2GainL] != gain)
                ++missed;
        }

        done = true;
    });

    while (! done)
        instance.collectHostWritesNow();

    host.join();
    EXPECT_EQ (missed, 0);
}

TEST_F (HostStateCallsThreaded, aStateSetOnTheMessageThreadReplacesAnOlderQueuedOne)
{
    onAnotherThread ([&] { setState (instance, chunkA); }, true);
    ASSERT_FALSE (settled (instance));

    setState (instance, chunkB);
    EXPECT_TRUE (settled (instance));
    EXPECT_TRUE (m.getSavedSettings() == b);

    qv_test::runMessageLoopFor (100);
    EXPECT_TRUE (m.getSavedSettings() == b);
    EXPECT_EQ (state_test::chunkOf (instance), chunkB);
}

TEST_F (HostStateCallsThreaded, aPresetLoadedWhileAHostStateIsQueuedLandsOnTopOfIt)
{
    onAnotherThread ([&] { setState (instance, chunkA); }, true);
    ASSERT_FALSE (settled (instance));

    // The user loads a preset before the message thread got to the host's
    // state: the state set first is applied first.
    const juce::TemporaryFile preset (".qvrp");
    ASSERT_TRUE (preset.getFile().replaceWithData (chunkB.getData(), chunkB.getSize()));
    ASSERT_TRUE (instance.getPresets().loadPresetFromFile (preset.getFile()));
    qv_test::drainMessageQueue();

    // A preset brings its rows, not the internal values.
    const auto settings = m.getSavedSettings();
    EXPECT_TRUE (settled (instance));
    EXPECT_EQ (settings.rows, b.rows);

    for (int slot = 0; slot < SavedSettings::numInternalValues; ++slot)
        EXPECT_TRUE (settings.internalValues[(size_t) slot].equalsWithSameType (a.internalValues[(size_t) slot]))
            << naParamName[SavedSettings::internalIndexes[(size_t) slot]];
}

TEST (HostStateCallsManyInstances, aBusyMessageThreadStallsTheirStateCallsOnceNotOncePerInstance)
{
    letTheMessageThreadAnswer();
    std::vector<std::unique_ptr<CalvexaPluginInstance>> instances;

    for (int i = 0; i < 12; ++i)
        instances.push_back (std::make_unique<CalvexaPluginInstance>());

    // A state that names one internal value and nothing else: reading it costs
    // next to nothing (also under a sanitizer), so the time is the waiting.
    juce::ValueTree tree ("CALVEXA_1_3_0");
    juce::ValueTree settings ("SETTINGS");
    settings.appendChild (juce::ValueTree ("NA_PARAM").setProperty ("PARAM_ID", (int) naSelectedPreset, nullptr).setProperty ("VALUE", "/presets/session.qvrp", nullptr), nullptr);
    tree.appendChild (settings, nullptr);
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    const auto chunk = out.getMemoryBlock();

    auto expected = instances.front()->getCalvexaParamsManager().getSavedSettings();
    expected.internalValue (naSelectedPreset) = "/presets/session.qvrp";
    const auto expectedChunk = state_test::chunkOf (expected);
    double msAll = 0;

    onAnotherThread ([&] {
        const auto start = Clock::now();

        for (auto& instance : instances)
            setState (*instance, chunk);

        msAll = millisecondsSince (start);
    },
                     true);

    EXPECT_LT (msAll, 1000.0);

    for (auto& instance : instances)
        EXPECT_EQ (state_test::chunkOf (*instance), expectedChunk);

    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] {
        return std::all_of (instances.begin(), instances.end(), [] (auto& i) { return settled (*i); });
    }));

    // An instance that goes before its queued state is applied takes it along.
    const auto last = state_test::chunkOf (state_test::distinctSettings (instances.back()->getCalvexaParamsManager().getSavedSettings(), 4));
    onAnotherThread ([&] { setState (*instances.back(), last); }, true);
    instances.pop_back();
    qv_test::drainMessageQueue();
}

TEST (PluginInstanceThreads, weakReferencesMadeOnTwoThreadsAtOnceShareTheInstancesMaster)
{
    CalvexaPluginInstance instance;
    std::atomic<int> seen { 0 };

    auto refer = [&] {
        const juce::WeakReference<CalvexaPluginInstance> reference (&instance);

        if (reference.get() == &instance)
            ++seen;
    };

    std::thread first (refer), second (refer);
    first.join();
    second.join();
    EXPECT_EQ (seen.load(), 2);
}
