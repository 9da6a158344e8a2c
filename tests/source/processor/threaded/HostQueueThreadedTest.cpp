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

    /** The host's message thread: a state call. The host decodes the state
        until `decoded` holds (the plug-in's message thread runs meanwhile). */
    void setState (const juce::MemoryBlock& state, const std::function<bool()>& decoded)
    {
        flush();
        ASSERT_TRUE (qv_test::waitUntil (decoded, 5000)) << "the plug-in told the host nothing meanwhile";

        restoring = true;
        plugin.setStateInformation (state.getData(), (int) state.getSize());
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

    void parameterGestureChanged (int, bool) override {}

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

/** Runs `calls` on the host's message thread, a thread of its own, while
    the plug-in's message thread (this one) runs its loop. */
void onTheHostsMessageThread (const std::function<void()>& calls)
{
    std::atomic<bool> done { false };
    std::thread host ([&] {
        calls();
        done = true;
    });

    qv_test::runMessageLoopUntil ([&] { return done.load(); }, 30000);
    host.join();
}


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

    /** On the host's message thread: an off-step write of case `c`, then a
        state call whose decoding lasts until the plug-in has told the host
        the step, which then waits in the host's queue. */
    void writeOffStepThenRestore (const OffStepWrite& c, const juce::MemoryBlock& state)
    {
        auto& parameter = *m.getHostParameter (c.id);
        const auto step = state_test::stepOf (parameter, c.stepInRealUnits);
        ASSERT_NE (step, parameter.getValue()) << "the write would change nothing";

        host.writeOnTheHostsMessageThread (c.id, step + (step < 0.5f ? 0.001f : -0.001f));
        host.setState (state, [&] { return host.queued (c.id) == step; });
    }

    CalvexaPluginInstance instance;
    CalvexaParamsManager& m = instance.getCalvexaParamsManager();
    JuceHostModel host { instance };
    const SavedSettings initial = m.getSavedSettings();
    const juce::MemoryBlock initialChunk = state_test::chunkOf (instance);
};

class HostQueueAfterARestore : public HostQueue,
                               public ::testing::WithParamInterface<OffStepWrite>
{
};
} // namespace

// The host's next flush hands the step back after the restore: the host,
// the client, the store and the chunk all end with the state's value.
TEST_P (HostQueueAfterARestore, aNoticeHandedBackDoesNotUndoTheRestore)
{
    const auto& c = GetParam();
    auto& parameter = *m.getHostParameter (c.id);
    const auto restored = parameter.getValue();
    std::map<int, float> handedBack;

    onTheHostsMessageThread ([&] {
        writeOffStepThenRestore (c, initialChunk);
        handedBack = host.flush();
    });

    ASSERT_EQ (handedBack.count (c.id), 1u) << "the host handed nothing back: the case shows nothing";
    ASSERT_NE (handedBack[c.id], restored);

    // Whatever the plug-in tells the host from now on, the host hands back
    // on a later flush.
    qv_test::runMessageLoopFor (50);
    onTheHostsMessageThread ([&] { host.flush(); });
    qv_test::runMessageLoopFor (50);

    EXPECT_EQ (host.hostValue (c.id), restored);
    EXPECT_EQ (host.controllerValue (c.id), restored);
    EXPECT_EQ (parameter.getValue(), restored);
    EXPECT_TRUE (m.getSavedSettings() == initial);
    EXPECT_EQ (state_test::chunkOf (instance), initialChunk);
    EXPECT_EQ (m.getGestureDepth (c.id), 0);
}

INSTANTIATE_TEST_SUITE_P (HostQueue, HostQueueAfterARestore, ::testing::ValuesIn (offStepWrites),
                          [] (const auto& testParam) { return std::string (testParam.param.name); });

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

    onTheHostsMessageThread ([&] {
        writeOffStepThenRestore (offStep, initialChunk);

        if (c.route == WriteAfterTheCall::straightFromTheHostsMessageThread)
            host.writeOnTheHostsMessageThread (idEqMode, written);
        else if (c.route == WriteAfterTheCall::queuedFromAnotherThread)
            std::thread ([&] { host.writeOffTheHostsMessageThread (idEqMode, written); }).join();
        else
            std::thread ([&] { host.automate (idEqMode, written); }).join();

        host.flush();
    });

    qv_test::runMessageLoopFor (50);
    onTheHostsMessageThread ([&] { host.flush(); });
    qv_test::runMessageLoopFor (50);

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
