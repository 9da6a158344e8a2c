// A host built on JUCE's VST3 hosting queues the edits that reach it off its
// own message thread and hands the newest of each parameter back to the
// plug-in at its next flush. When the plug-in's message thread is another
// one, a notice it gives just before a state call (the legal step of an
// off-step host write, say) can still wait there when the restore is done.
// Handed back then, it must not undo the restore. Meant to be run under
// ThreadSanitizer as well.

#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>

#include "StateTestHelpers.h"
#include "processor/PluginInstance.h"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace
{
using namespace ParamData;

/**
    What a host built on JUCE's VST3 hosting and the plug-in's VST3 client do
    with a parameter's values, with the host's message thread a thread of
    its own (the plug-in's is the test's):

    - the client keeps the controller's copy of every value. A notice the
      plug-in gives on its message thread is dropped while the client
      restores a state; otherwise the copy takes it, and it reaches the host
      as an edit: the host takes the value over and, the edit arriving off
      its message thread, queues it, keeping the newest per parameter;
    - the host's flush, on its message thread, hands each queued value to
      the client, which passes it to the parameter when it differs from the
      controller's copy and from the parameter's value;
    - a state call flushes, decodes the state meanwhile the plug-in's
      message thread runs, restores it with the client's flag set, then sets
      the controller's copies from the parameters and reads them back as the
      host's values.
*/
class JuceHostModel : private juce::AudioProcessorParameter::Listener
{
public:
    explicit JuceHostModel (CalvexaPluginInstance& p)
        : plugin (p)
    {
        for (auto* parameter : plugin.getParameters())
        {
            const auto value = parameter->getValue();
            hostValues[parameter->getParameterIndex()] = value;
            controllerValues[parameter->getParameterIndex()] = value;
            parameter->addListener (this);
        }
    }

    ~JuceHostModel() override
    {
        for (auto* parameter : plugin.getParameters())
            parameter->removeListener (this);
    }

    /** Any thread but the host's message thread: a write that waits in the
        host's queue. */
    void writeOffTheHostsMessageThread (int index, float value)
    {
        const std::lock_guard<std::mutex> guard (lock);
        hostValues[index] = value;
        queue[index] = value;
    }

    /** The host's audio thread (any thread but the host's message thread):
        automation, which the host queues for the controller and hands the
        processor with the block, where the client sets the parameter. */
    void automate (int index, float value)
    {
        writeOffTheHostsMessageThread (index, value);
        auto* parameter = plugin.getParameters()[index];

        if (parameter->getValue() != value)
            parameter->setValueNotifyingHost (value);
    }

    /** The host's message thread: a write that goes to the client at once. */
    void writeOnTheHostsMessageThread (int index, float value)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            hostValues[index] = value;
        }

        handToClient (index, value);
    }

    /** The host's message thread: hands the queue to the client, index by
        index; returns what it handed. */
    std::map<int, float> flush()
    {
        std::map<int, float> handed;

        {
            const std::lock_guard<std::mutex> guard (lock);
            std::swap (handed, queue);
        }

        for (const auto& [index, value] : handed)
            handToClient (index, value);

        return handed;
    }

    /** The host's message thread: a state call. The host flushes, then
        decodes the state until `decoded` holds (the plug-in's message thread
        runs meanwhile); see restoreDecodedState(). */
    void setState (const juce::MemoryBlock& state, const std::function<bool()>& decoded, int pauseBeforeRestoreEndsMs = 0)
    {
        flush();
        restoreDecodedState (state, decoded, pauseBeforeRestoreEndsMs);
    }

    /** The host's message thread: the state call after its opening flush.
        The client's restore wraps the plug-in's: `pauseBeforeRestoreEndsMs`
        holds the host's thread up between the two returns, as a busy
        machine may. */
    void restoreDecodedState (const juce::MemoryBlock& state, const std::function<bool()>& decoded, int pauseBeforeRestoreEndsMs = 0)
    {
        ASSERT_TRUE (qv_test::waitUntil (decoded, 5000)) << "the plug-in told the host nothing meanwhile";

        restoring = true;
        plugin.setStateInformation (state.getData(), (int) state.getSize());

        if (pauseBeforeRestoreEndsMs > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (pauseBeforeRestoreEndsMs));

        restoring = false;

        for (auto* parameter : plugin.getParameters())
        {
            const auto value = parameter->getValue();
            const std::lock_guard<std::mutex> guard (lock);
            controllerValues[parameter->getParameterIndex()] = value;
            hostValues[parameter->getParameterIndex()] = value;
        }
    }

    float hostValue (int index)
    {
        const std::lock_guard<std::mutex> guard (lock);
        return hostValues[index];
    }

    float controllerValue (int index)
    {
        const std::lock_guard<std::mutex> guard (lock);
        return controllerValues[index];
    }

    std::optional<float> queued (int index)
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (const auto found = queue.find (index); found != queue.end())
            return found->second;

        return std::nullopt;
    }

    /** The gestures begun or ended that reached the host. */
    std::atomic<int> gesturesHeard { 0 };

private:
    void parameterValueChanged (int index, float value) override
    {
        // Notices given on other threads leave through the audio thread's
        // output queue, which no test here runs; the client's own setting of
        // a parameter is no notice.
        if (! juce::MessageManager::existsAndIsCurrentThread() || restoring)
            return;

        const std::lock_guard<std::mutex> guard (lock);
        controllerValues[index] = value;
        hostValues[index] = value;
        queue[index] = value;
    }

    void parameterGestureChanged (int, bool) override
    {
        if (juce::MessageManager::existsAndIsCurrentThread() && ! restoring)
            ++gesturesHeard;
    }

    void handToClient (int index, float value)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);

            if (controllerValues[index] == value)
                return;

            controllerValues[index] = value;
        }

        auto* parameter = plugin.getParameters()[index];

        if (parameter->getValue() != value)
            parameter->setValueNotifyingHost (value);
    }

    CalvexaPluginInstance& plugin;
    std::atomic<bool> restoring { false }; // the client's flag while it restores a state
    std::mutex lock;                       // the host's and the client's bookkeeping
    std::map<int, float> hostValues, controllerValues, queue;
};

/** A host write between two legal steps, which the plug-in answers with the
    step. */
struct OffStepWrite
{
    const char* name;
    int id;
    float stepInRealUnits; // the step the write is answered with
};

void PrintTo (const OffStepWrite& c, std::ostream* os)
{
    *os << c.name;
}

const OffStepWrite offStepWrites[] = {
    { "aChoice", idEqMode, 1.0f },          // MS MODE
    { "theSnapshot", idSnapshot, 3.0f },    // recalls a row
    { "aSwitch", idEngageR, 0.0f },         // off
    { "aSteppedRange", idEq1GainL, 4.5f },  // +4.5 dB
    { "anAutoQSwitch", idEq1AutoQL, 1.0f }, // on: the bandwidth follows the gain
};

class HostQueue : public ::testing::Test
{
protected:
    void SetUp() override { qv_test::drainMessageQueue(); }

    /** Whether the plug-in's message thread runs while the host's calls
        begin. */
    enum class PluginLoop
    {
        runsAtOnce,
        heldUntilLetRun ///< until the calls call letThePluginRun(), or end
    };

    /** Runs `calls` on the host's message thread, a thread of its own, while
        the plug-in's message thread (this one) runs its loop. */
    void onTheHostsMessageThread (PluginLoop loop, const std::function<void()>& calls)
    {
        pluginMayRun.reset();
        std::atomic<bool> done { false };
        std::thread hostThread ([&] {
            calls();
            done = true;
            pluginMayRun.signal();
        });

        if (loop == PluginLoop::runsAtOnce)
            pluginMayRun.signal();

        pluginMayRun.wait();
        qv_test::runMessageLoopUntil ([&] { return done.load(); }, 30000);
        hostThread.join();
    }

    void onTheHostsMessageThread (const std::function<void()>& calls) { onTheHostsMessageThread (PluginLoop::runsAtOnce, calls); }

    void letThePluginRun() { pluginMayRun.signal(); }

    /** One tick of the collector, driven by hand, then what it posted (a
        snapshot's recall) is delivered. */
    void tick()
    {
        instance.collectHostWritesNow();
        qv_test::drainMessageQueue();
    }

    /** Ticks of the collector, driven by hand; the loop does not run. */
    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            instance.collectHostWritesNow();
    }

    /** The step a write of case `c` is answered with. */
    float stepOf (const OffStepWrite& c) { return state_test::stepOf (*m.getHostParameter (c.id), c.stepInRealUnits); }

    /** On the host's message thread, the plug-in's held meanwhile: an
        off-step write of case `c` and the flush that opens a state call,
        before the plug-in has collected the write. Then the plug-in runs,
        and the call decodes until the plug-in has told the host the step,
        which then waits in the host's queue through the restore. */
    void writeOffStepThenRestore (const OffStepWrite& c, const juce::MemoryBlock& state, int pauseBeforeRestoreEndsMs = 0)
    {
        const auto step = stepOf (c);
        ASSERT_NE (step, m.getHostParameter (c.id)->getValue()) << "the write would change nothing";

        host.writeOnTheHostsMessageThread (c.id, step + (step < 0.5f ? 0.001f : -0.001f));
        host.flush();
        letThePluginRun();
        host.restoreDecodedState (
            state, [&] { return host.queued (c.id) == step; }, pauseBeforeRestoreEndsMs);
    }

    /** Every side agrees on the host value `value` of case `c`, and the
        store and the chunk hold `settings`. */
    void expectEverySideAt (const OffStepWrite& c, float value, const SavedSettings& settings)
    {
        EXPECT_EQ (host.hostValue (c.id), value);
        EXPECT_EQ (host.controllerValue (c.id), value);
        EXPECT_EQ (m.getHostParameter (c.id)->getValue(), value);
        EXPECT_TRUE (m.getSavedSettings() == settings);
        EXPECT_EQ (state_test::chunkOf (instance), state_test::chunkOf (settings));
        EXPECT_EQ (m.getGestureDepth (c.id), 0);
    }

    CalvexaPluginInstance instance;
    CalvexaParamsManager& m = instance.getCalvexaParamsManager();
    JuceHostModel host { instance };
    const SavedSettings initial = m.getSavedSettings();
    const juce::MemoryBlock initialChunk = state_test::chunkOf (instance);
    juce::WaitableEvent pluginMayRun { true };
};

/** A case and how many of the collector's ticks come between two steps. */
class HostQueueAtEachTick : public HostQueue,
                            public ::testing::WithParamInterface<std::tuple<OffStepWrite, int>>
{
};

std::string nameOf (const ::testing::TestParamInfo<std::tuple<OffStepWrite, int>>& info)
{
    return std::string (std::get<0> (info.param).name) + "_after" + std::to_string (std::get<1> (info.param)) + "Ticks";
}

const auto everyCaseAtTicks0To3 = ::testing::Combine (::testing::ValuesIn (offStepWrites), ::testing::Range (0, 4));

class HostQueueAfterARestore : public HostQueue,
                               public ::testing::WithParamInterface<OffStepWrite>
{
};
} // namespace

// The host's next flush hands the step back after the restore: it is
// answered, and the host, the client, the store and the chunk all end with
// the state's value.
TEST_P (HostQueueAfterARestore, aNoticeHandedBackDoesNotUndoTheRestore)
{
    const auto& c = GetParam();
    const auto restored = m.getHostParameter (c.id)->getValue();
    std::map<int, float> handedBack;

    onTheHostsMessageThread (PluginLoop::heldUntilLetRun, [&] {
        writeOffStepThenRestore (c, initialChunk);
        handedBack = host.flush();
    });

    ASSERT_EQ (handedBack.count (c.id), 1u) << "the host handed nothing back: the case shows nothing";
    ASSERT_NE (handedBack[c.id], restored);

    // The answer, which the host's next flush gives back unchanged.
    tick();
    onTheHostsMessageThread ([&] { host.flush(); });

    expectEverySideAt (c, restored, initial);
}

INSTANTIATE_TEST_SUITE_P (HostQueue, HostQueueAfterARestore, ::testing::ValuesIn (offStepWrites),
                          [] (const auto& testParam) { return std::string (testParam.param.name); });

// Nothing of a restore's guard reaches the next restore, whichever of the
// collector's ticks it comes after: the first restore's hand-back comes at
// the second's opening flush, its answer waits in the host's queue through
// the second restore, and handed back after it, undoes nothing either.
TEST_P (HostQueueAtEachTick, aSecondRestoreHoldsAgainstWhatTheHostHandsBackAfterIt)
{
    const auto& [c, ticksBetween] = GetParam();
    const auto second = state_test::distinctSettings (initial, 2);
    const auto firstValue = m.getHostParameter (c.id)->getValue();

    onTheHostsMessageThread (PluginLoop::heldUntilLetRun, [&] { writeOffStepThenRestore (c, initialChunk); });
    ticks (ticksBetween);
    host.gesturesHeard = 0;

    std::map<int, float> handedBack;
    onTheHostsMessageThread ([&] {
        host.setState (state_test::chunkOf (second), [&] { return host.queued (c.id) == firstValue; });
        handedBack = host.flush();
    });

    ASSERT_EQ (handedBack.count (c.id), 1u) << "the host handed nothing back: the case shows nothing";
    EXPECT_EQ (handedBack[c.id], firstValue);

    tick();
    onTheHostsMessageThread ([&] { host.flush(); });

    expectEverySideAt (c, m.getHostParameter (c.id)->getValue(), second);
    EXPECT_EQ (host.gesturesHeard.load(), 0);
}

// After a restore, the host's first write of a value it may hold queued (a
// click in the host's window, say, which reaches the plug-in on the same
// thread) is taken for the hand-back and answered with the value that
// stands, on whichever tick it comes; the answer replaces what the host
// held queued. The next write of that value is the host's own, and wins.
TEST_P (HostQueueAtEachTick, aWriteOfAGuardedValueIsAnsweredOnceThenTaken)
{
    const auto& [c, ticksBetween] = GetParam();
    const auto restored = m.getHostParameter (c.id)->getValue();

    onTheHostsMessageThread (PluginLoop::heldUntilLetRun, [&] { writeOffStepThenRestore (c, initialChunk); });
    ticks (ticksBetween);

    // Neither write needs the plug-in's message thread: it does not run
    // until the tick that answers.
    std::thread ([&] { host.writeOnTheHostsMessageThread (c.id, stepOf (c)); }).join();
    tick();
    onTheHostsMessageThread ([&] { host.flush(); });

    {
        SCOPED_TRACE ("handed back");
        expectEverySideAt (c, restored, initial);
    }

    std::thread ([&] { host.writeOnTheHostsMessageThread (c.id, stepOf (c)); }).join();
    tick();
    onTheHostsMessageThread ([&] { host.flush(); });

    EXPECT_EQ (host.hostValue (c.id), stepOf (c));
    EXPECT_EQ (host.controllerValue (c.id), stepOf (c));
    EXPECT_EQ (m.getHostParameter (c.id)->getValue(), stepOf (c));
    EXPECT_EQ (m.getParamValue (c.id), c.stepInRealUnits);
    EXPECT_EQ (state_test::chunkOf (instance), state_test::chunkOf (m.getSavedSettings()));
    EXPECT_EQ (m.getGestureDepth (c.id), 0);
}

INSTANTIATE_TEST_SUITE_P (HostQueue, HostQueueAtEachTick, everyCaseAtTicks0To3, nameOf);

namespace
{
class HostQueueAfterAPause : public HostQueue,
                             public ::testing::WithParamInterface<int>
{
};
} // namespace

// The host's thread may be held up between the plug-in's return and the end
// of the client's restore, which wraps it; the plug-in's message thread
// ticks on meanwhile. The hand-back that comes at the host's first flush
// afterwards is still caught, and its answer reaches the host.
TEST_P (HostQueueAfterAPause, theRestoreHoldsHoweverLongTheHostsThreadWasHeldUp)
{
    const auto& c = offStepWrites[1]; // "SNAPSHOT": a row would be recalled
    const auto restored = m.getHostParameter (c.id)->getValue();

    onTheHostsMessageThread (PluginLoop::heldUntilLetRun, [&] { writeOffStepThenRestore (c, initialChunk, GetParam()); });

    std::map<int, float> handedBack;
    std::thread ([&] { handedBack = host.flush(); }).join();
    ASSERT_EQ (handedBack.count (c.id), 1u) << "the host handed nothing back: the case shows nothing";
    ASSERT_NE (handedBack[c.id], restored);

    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return host.controllerValue (c.id) == restored; }, 5000))
        << "the hand-back was not answered";
    onTheHostsMessageThread ([&] { host.flush(); });

    expectEverySideAt (c, restored, initial);
}

INSTANTIATE_TEST_SUITE_P (HostQueue, HostQueueAfterAPause, ::testing::Values (0, 12, 25, 100),
                          [] (const auto& testParam) { return "held" + std::to_string (testParam.param) + "ms"; });

namespace
{
/** How a host write made once the state call has returned reaches the
    plug-in, and which "EQ MODE" it writes. */
struct WriteAfterTheCall
{
    enum Route
    {
        queuedFromAnotherThread,           ///< replaces the older notice in the host's queue
        straightFromTheHostsMessageThread, ///< reaches the plug-in before the older notice
        automatedThroughTheAudioThread     ///< with the block, and queued for the controller
    };

    const char* name;
    Route route;
    float mode;
};

void PrintTo (const WriteAfterTheCall& c, std::ostream* os)
{
    *os << c.name;
}

class HostWriteAfterARestore : public HostQueue,
                               public ::testing::WithParamInterface<WriteAfterTheCall>
{
};
} // namespace

// A host write made after the state call returned still wins over the state,
// and over the older notice the host hands back after it: also one of the
// notice's own value, when it does not come from the host's queue.
TEST_P (HostWriteAfterARestore, winsOverTheStateAndTheNoticeHandedBack)
{
    const auto& c = GetParam();
    const auto& offStep = offStepWrites[0]; // "EQ MODE": the notice says MS MODE
    auto& parameter = *m.getHostParameter (idEqMode);
    const auto written = state_test::stepOf (parameter, c.mode);

    onTheHostsMessageThread (PluginLoop::heldUntilLetRun, [&] {
        writeOffStepThenRestore (offStep, initialChunk);

        if (c.route == WriteAfterTheCall::straightFromTheHostsMessageThread)
            host.writeOnTheHostsMessageThread (idEqMode, written);
        else if (c.route == WriteAfterTheCall::queuedFromAnotherThread)
            std::thread ([&] { host.writeOffTheHostsMessageThread (idEqMode, written); }).join();
        else
            std::thread ([&] { host.automate (idEqMode, written); }).join();

        host.flush();
    });

    tick();
    onTheHostsMessageThread ([&] { host.flush(); });
    tick();

    auto expected = initial;
    expected.rows[0][idEqMode] = c.mode;

    EXPECT_EQ (host.hostValue (idEqMode), written);
    EXPECT_EQ (host.controllerValue (idEqMode), written);
    EXPECT_EQ (parameter.getValue(), written);
    EXPECT_EQ (m.getParamValue (idEqMode), c.mode);
    EXPECT_TRUE (m.getSavedSettings() == expected);
    EXPECT_EQ (state_test::chunkOf (instance), state_test::chunkOf (expected));
}

INSTANTIATE_TEST_SUITE_P (HostQueue, HostWriteAfterARestore,
                          ::testing::Values (WriteAfterTheCall { "queuedFromAnotherThread", WriteAfterTheCall::queuedFromAnotherThread, 2.0f },
                                             WriteAfterTheCall { "straightFromTheHostsMessageThread", WriteAfterTheCall::straightFromTheHostsMessageThread, 2.0f },
                                             WriteAfterTheCall { "automatedWithTheNoticesOwnValue", WriteAfterTheCall::automatedThroughTheAudioThread, 1.0f }),
                          [] (const auto& testParam) { return std::string (testParam.param.name); });
