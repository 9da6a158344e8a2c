#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "HostedPluginFixture.h"

// The plug-in's component as the VST3 interface declares it, for calls that
// go to it directly rather than through JUCE's hosting.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wextra"
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#pragma GCC diagnostic pop

// A restore or a reopened project must leave the host reading exactly the
// values that were saved, whatever host writes were still on their way and
// whichever thread made the state calls.

namespace
{

using namespace qv_host_test;

std::vector<float> hostValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;

    for (auto* parameter : plugin.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

/** Names the parameters whose host value differs; empty when all agree. */
juce::String differences (juce::AudioPluginInstance& plugin, const std::vector<float>& expected)
{
    juce::StringArray names;
    const auto& parameters = plugin.getParameters();

    for (int i = 0; i < parameters.size() && i < (int) expected.size(); ++i)
        if (parameters[i]->getValue() != expected[(size_t) i])
            names.add (parameters[i]->getName (64) + " " + juce::String (parameters[i]->getValue()) + " != " + juce::String (expected[(size_t) i]));

    return names.joinIntoString (", ");
}

/** Runs a state call on a thread of its own while this (the host's message)
    thread keeps its message loop running, as JUCE's hosting needs. */
void onOtherThread (const std::function<void()>& call)
{
    std::atomic<bool> done { false };
    std::thread caller ([&] { call(); done = true; });
    qv_host::runMessageLoopUntil ([&] { return done.load(); }, 30000);
    caller.join();
}

juce::MemoryBlock saveState (juce::AudioPluginInstance& plugin, bool fromOtherThread)
{
    juce::MemoryBlock state;

    if (fromOtherThread)
        onOtherThread ([&] { plugin.getStateInformation (state); });
    else
        plugin.getStateInformation (state);

    return state;
}

void restoreState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state, bool fromOtherThread)
{
    if (fromOtherThread)
        onOtherThread ([&] { plugin.setStateInformation (state.getData(), (int) state.getSize()); });
    else
        plugin.setStateInformation (state.getData(), (int) state.getSize());
}

/** Writes a random value to every parameter through the host interface, off
    the legal steps as often as not, without running the message loop. */
void scrambleEveryParameter (juce::AudioPluginInstance& plugin, juce::Random& random)
{
    for (auto* parameter : plugin.getParameters())
        parameter->setValue (parameter == plugin.getBypassParameter() ? (float) random.nextInt (2) : random.nextFloat());
}

/** Writes a random legal step (the start or the default for the float kind) to every parameter whose change the plug-in
    answers with no edits of its own (not "SNAPSHOT", "EQ MODE" or the auto-Q
    switches, which recall rows, copy channels or recompute bandwidths).
    JUCE's hosting hands a plug-in's edits back to it later from a queue of
    its own, so edits the plug-in makes while a restore is on its way would
    come back after it as host writes: a property of that host, not of what
    the plug-in does with the writes it has. */
void writeEveryPlainParameter (juce::AudioPluginInstance& plugin, juce::Random& random)
{
    for (auto* parameter : plugin.getParameters())
    {
        const auto name = parameter->getName (64);

        if (parameter == plugin.getBypassParameter() || name == "SNAPSHOT" || name == "EQ MODE" || name.endsWith ("autoQ"))
            continue;

        // The start and the default are legal steps of every float range.
        if (parameter->isDiscrete())
            parameter->setValue ((float) random.nextInt (parameter->getNumSteps()) / (float) (parameter->getNumSteps() - 1));
        else
            parameter->setValue (random.nextBool() ? 0.0f : parameter->getDefaultValue());
    }
}

/** The host values a state gives: what a fresh instance shows once it has
    restored it. */
std::vector<float> valuesOfState (const juce::MemoryBlock& state)
{
    juce::String error;
    auto fresh = qv_host::loadVst3Bundle (pluginBundle(), defaultSampleRate, defaultBlockSize, error);

    if (fresh.instance == nullptr)
    {
        ADD_FAILURE() << error;
        return {};
    }

    fresh.instance->setStateInformation (state.getData(), (int) state.getSize());
    runHostMessageLoopFor (200);
    return hostValues (*fresh.instance);
}

/** Waits until the host's values have stopped changing. */
void letHostValuesSettle (juce::AudioPluginInstance& plugin)
{
    // Settled once the values stood still for two windows in a row: on a
    // loaded machine the plug-in's message thread can miss one.
    auto previous = hostValues (plugin);
    int stillWindows = 0;
    qv_host::runMessageLoopUntil ([&] {
                                      runHostMessageLoopFor (100);
                                      const auto current = hostValues (plugin);
                                      stillWindows = current == previous ? stillWindows + 1 : 0;
                                      previous = current;
                                      return stillWindows >= 2; },
                                  5000);
}

/** The plug-in's own state (its tree, then its wrapper's private block)
    with the tree changed. */
juce::MemoryBlock withTreeChanged (const juce::MemoryBlock& componentState, const std::function<void (juce::ValueTree&)>& change)
{
    juce::MemoryInputStream in (componentState, false);
    auto tree = juce::ValueTree::readFromStream (in);
    const auto treeEnd = (size_t) in.getPosition();

    change (tree);

    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    out.write (static_cast<const char*> (componentState.getData()) + treeEnd, componentState.getSize() - treeEnd);
    return out.getMemoryBlock();
}

/** The plug-in's own state with its snapshot switched, as a host write of
    "SNAPSHOT" switches it: the index in every row, and the channel mode kept
    in the row of the snapshot it switches to. */
juce::MemoryBlock withSnapshotSwitchedTo (const juce::MemoryBlock& componentState, int snapshot)
{
    constexpr int snapshotColumn = 85;

    return withTreeChanged (componentState, [&] (juce::ValueTree& tree) {
        const auto current = (int) tree.getChild (0).getChild (snapshotColumn).getProperty ("VALUE");
        const auto mode = (double) juce::roundToInt ((double) tree.getChild (current).getChild (0).getProperty ("VALUE"));

        for (int s = 0; s < 32; ++s)
            tree.getChild (s).getChild (snapshotColumn).setProperty ("VALUE", (double) snapshot, nullptr);

        tree.getChild (snapshot).getChild (0).setProperty ("VALUE", mode, nullptr);
    });
}

/** JUCE's host keeps the component's state as base 64 inside its XML. */
juce::XmlElement* componentElementOf (juce::XmlElement* hostXml)
{
    auto* component = hostXml != nullptr ? hostXml->getChildByName ("IComponent") : nullptr;

    if (component == nullptr)
        ADD_FAILURE() << "the host state has no component state";

    return component;
}

/** The plug-in's own state inside the host's. */
juce::MemoryBlock componentPartOf (const juce::MemoryBlock& hostState)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    juce::MemoryBlock componentState;

    if (auto* component = componentElementOf (xml.get()))
        componentState.fromBase64Encoding (component->getAllSubText());

    return componentState;
}

/** The host's state with the plug-in's own tree changed. */
juce::MemoryBlock withPluginTree (const juce::MemoryBlock& hostState, const std::function<void (juce::ValueTree&)>& change)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = componentElementOf (xml.get());

    if (component == nullptr)
        return hostState;

    const auto changed = withTreeChanged (componentPartOf (hostState), change);
    component->deleteAllTextElements();
    component->addTextElement (changed.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

/** Sets the saved internal value of that name in a plug-in's tree. */
void setSavedInternalValue (juce::ValueTree& tree, const juce::String& name, const juce::var& value)
{
    for (auto entry : tree.getChildWithName ("SETTINGS"))
    {
        if (entry.getProperty ("NAME").toString() == name)
        {
            entry.setProperty ("VALUE", value, nullptr);
            return;
        }
    }

    ADD_FAILURE() << "the plug-in's state saves no \"" << name << "\"";
}

/** The state the plug-in shows now, with its internal values unlike their
    initial ones and the preset it names set to `presetName`. */
juce::MemoryBlock stateWithInternalValuesOfItsOwn (juce::AudioPluginInstance& plugin, const juce::String& presetName)
{
    juce::MemoryBlock current;
    plugin.getStateInformation (current);

    return withPluginTree (current, [&] (juce::ValueTree& tree) {
        setSavedInternalValue (tree, "SELECTED PRESET", "/presets/" + presetName + ".qvrp");
        setSavedInternalValue (tree, "GRAPH SCALE", 1);
        setSavedInternalValue (tree, "HINTS VISIBLE", true);
        setSavedInternalValue (tree, "CHANNEL FOCUS", 0.5);
        setSavedInternalValue (tree, "ANALYSER SPEED", 0.25);
        setSavedInternalValue (tree, "LINKED ENGAGE", true);
    });
}

/** Holds up whatever thread tells the host of the first gesture on a
    parameter, inside that call, until it is let go: as a host does that
    takes a lock in the call which another of its threads holds. Notes when
    that gesture has ended. */
struct GestureHold : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}

    void parameterGestureChanged (int, bool starting) override
    {
        if (starting && armed.exchange (false))
        {
            holding.signal();
            letGo.wait (20000);
        }
        else if (! starting && ! armed)
        {
            ended = true;
        }
    }

    std::atomic<bool> armed { true };
    std::atomic<bool> ended { false };
    juce::WaitableEvent holding { true };
    juce::WaitableEvent letGo { true };
};

/** A stream over a memory block, as a host hands one to a plug-in's state
    calls. It offers no other interface, so the plug-in reads it piece by
    piece. */
class StateStream : public Steinberg::IBStream
{
public:
    StateStream() = default;
    explicit StateStream (const juce::MemoryBlock& contents)
        : data (contents) {}

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
    {
        const auto n = (Steinberg::int32) juce::jmin ((size_t) juce::jmax (0, numBytes), data.getSize() - position);
        data.copyTo (buffer, (int) position, (size_t) n);
        position += (size_t) n;

        if (numBytesRead != nullptr)
            *numBytesRead = n;

        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override
    {
        data.insert (buffer, (size_t) juce::jmax (0, numBytes), position);
        position += (size_t) juce::jmax (0, numBytes);

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        const auto base = mode == kIBSeekCur ? (Steinberg::int64) position : (mode == kIBSeekEnd ? (Steinberg::int64) data.getSize() : 0);
        position = (size_t) juce::jlimit ((Steinberg::int64) 0, (Steinberg::int64) data.getSize(), base + pos);

        if (result != nullptr)
            *result = (Steinberg::int64) position;

        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override
    {
        if (pos != nullptr)
            *pos = (Steinberg::int64) position;

        return Steinberg::kResultTrue;
    }

    juce::MemoryBlock data;
    size_t position = 0;
};

/** The plug-in's component, for state calls made on it directly, as a host
    does that calls the VST3 interface itself. */
Steinberg::Vst::IComponent& componentOf (juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = static_cast<Steinberg::Vst::IComponent*> (client.getIComponentPtr()); }
        Steinberg::Vst::IComponent* component = nullptr;
    };

    Visitor visitor;
    plugin.getExtensions (visitor);
    jassert (visitor.component != nullptr);
    return *visitor.component;
}

juce::MemoryBlock getComponentState (juce::AudioPluginInstance& plugin)
{
    StateStream stream;
    EXPECT_EQ (componentOf (plugin).getState (&stream), Steinberg::kResultTrue);
    return stream.data;
}

void setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
{
    StateStream stream (state);
    EXPECT_EQ (componentOf (plugin).setState (&stream), Steinberg::kResultTrue);
}

double millisecondsFor (const std::function<void()>& call)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    call();
    return juce::Time::getMillisecondCounterHiRes() - start;
}

class HostStateConvergence : public HostedPluginTest,
                             public ::testing::WithParamInterface<bool>
{
};

TEST_P (HostStateConvergence, ARestoreUndoesEveryHostWriteStillOnItsWay)
{
    const auto fromOtherThread = GetParam();
    juce::Random random (1234);

    for (int round = 0; round < 3; ++round)
    {
        // A saved project with settings of its own, not the defaults.
        scrambleEveryParameter (plugin(), random);
        letHostValuesSettle (plugin());
        const auto saved = saveState (plugin(), fromOtherThread);
        const auto savedValues = valuesOfState (saved);

        // The host writes again and restores at once: these writes are still
        // waiting for the plug-in's message thread, or just applied.
        writeEveryPlainParameter (plugin(), random);
        restoreState (plugin(), saved, fromOtherThread);

        EXPECT_EQ (differences (plugin(), savedValues), juce::String()) << "right after the restore, round " << round;

        runHostMessageLoopFor (300);
        EXPECT_EQ (differences (plugin(), savedValues), juce::String()) << "after the message loop ran, round " << round;

        // And the state the plug-in saves now is the one restored.
        EXPECT_EQ (saveState (plugin(), fromOtherThread), saved) << "round " << round;
    }
}

TEST_P (HostStateConvergence, OffStepHostWritesReopenAsTheHostShowedThem)
{
    const auto fromOtherThread = GetParam();

    // One of every kind, each between two legal steps.
    const std::pair<const char*, float> writes[] = {
        { "EQ MODE", 0.3f },           // a choice
        { "ENGAGE R", 0.4f },          // a switch
        { "OUT LEVEL R", 0.8f },       // a value table
        { "HPF L resonance", 0.333f }, // a plain stepped range
        { "EQ3 L frequency", 0.5013f },
        { "EQ1 R bandwidth", 0.981f },
        { "PUL L hi cut frequency", 0.6f },
    };

    for (const auto& [name, value] : writes)
        if (auto* parameter = parameterNamed (name))
            parameter->setValue (value);

    ASSERT_FALSE (HasFailure());

    // Each write is answered with its legal step once the plug-in's message
    // thread has collected it.
    const auto allAnswered = [&] {
        return std::all_of (std::begin (writes), std::end (writes), [&] (const auto& write) { return parameterNamed (write.first)->getValue() != write.second; });
    };
    qv_host::runMessageLoopUntil ([&] {
                                      runHostMessageLoopFor (20);
                                      return allAnswered(); },
                                  10000);
    letHostValuesSettle (plugin());

    for (const auto& [name, value] : writes)
        EXPECT_NE (parameterNamed (name)->getValue(), value) << name << ": the host still shows its off-step write";

    const auto shown = hostValues (plugin());
    const auto saved = saveState (plugin(), fromOtherThread);

    juce::String error;
    auto reopened = qv_host::loadVst3Bundle (pluginBundle(), defaultSampleRate, defaultBlockSize, error);
    ASSERT_NE (reopened.instance, nullptr) << error;
    restoreState (*reopened.instance, saved, fromOtherThread);

    EXPECT_EQ (differences (*reopened.instance, shown), juce::String());
    runHostMessageLoopFor (300);
    EXPECT_EQ (differences (*reopened.instance, shown), juce::String());
    EXPECT_EQ (differences (plugin(), shown), juce::String());
}

TEST_P (HostStateConvergence, ASetFollowedByAGetGivesBackWhatWasSetInternalValuesIncluded)
{
    const auto fromOtherThread = GetParam();
    juce::Random random (99);
    scrambleEveryParameter (plugin(), random);
    letHostValuesSettle (plugin());

    const auto before = saveState (plugin(), fromOtherThread);
    const auto state = stateWithInternalValuesOfItsOwn (plugin(), "Bright vocal");
    ASSERT_NE (state, before);

    restoreState (plugin(), state, fromOtherThread);
    EXPECT_EQ (saveState (plugin(), fromOtherThread), state) << "right after the restore";

    runHostMessageLoopFor (300);
    EXPECT_EQ (saveState (plugin(), fromOtherThread), state) << "after the message loop ran";
}

INSTANTIATE_TEST_SUITE_P (StateCalls, HostStateConvergence, ::testing::Values (false, true),
                          [] (const auto& testParam) { return testParam.param ? "FromAnotherThread" : "FromTheMessageThread"; });

// JUCE's hosting queues the edits that reach it off its message thread (all
// of the plug-in's, whose own message thread is another one here) and hands
// the newest of each parameter back to the plug-in at its next flush. The
// host writes a random value to every parameter from a thread of its own
// and restores a state on its message thread: while it decodes the state,
// the plug-in tells it the legal steps of those writes, and the restore
// leaves those notices queued. Handed back afterwards, they must not undo
// the restore, in the host, in the store or in the next chunk.
TEST_F (HostedPluginTest, ARestoreIsNotUndoneByThePluginsOwnNoticesTheHostHandsBackAfterIt)
{
    juce::Random random (2026);
    scrambleEveryParameter (plugin(), random);
    letHostValuesSettle (plugin());
    const auto saved = saveState (plugin(), false);
    const auto savedValues = valuesOfState (saved);

    for (int round = 0; round < 12; ++round)
    {
        std::thread hostThread ([&] { scrambleEveryParameter (plugin(), random); });
        hostThread.join();
        restoreState (plugin(), saved, false);
        EXPECT_EQ (differences (plugin(), savedValues), juce::String()) << "right after the restore, round " << round;

        // The host's 60 Hz flush hands back whatever it queued meanwhile.
        runHostMessageLoopFor (50);
        EXPECT_EQ (differences (plugin(), savedValues), juce::String()) << "after the host's flush, round " << round;
        EXPECT_EQ (componentPartOf (saveState (plugin(), false)), componentPartOf (saved)) << "round " << round;

        runHostMessageLoopFor (50);
        EXPECT_EQ (differences (plugin(), savedValues), juce::String()) << "after the chunk was written, round " << round;
    }
}

} // namespace

namespace
{
using namespace qv_host_test;

TEST_F (HostedPluginTest, StateCallsWhileThePluginsMessageThreadIsHeldUpReturnAtOnceWithTheCurrentState)
{
    // Two states to restore and the one the plug-in shows, each with values
    // of its own.
    juce::Random random (4321);
    scrambleEveryParameter (plugin(), random);
    letHostValuesSettle (plugin());
    const auto older = componentPartOf (stateWithInternalValuesOfItsOwn (plugin(), "older"));
    scrambleEveryParameter (plugin(), random);
    letHostValuesSettle (plugin());
    const auto newerHostState = stateWithInternalValuesOfItsOwn (plugin(), "newer");
    const auto newer = componentPartOf (newerHostState);
    const auto newerValues = valuesOfState (newerHostState);
    scrambleEveryParameter (plugin(), random);
    letHostValuesSettle (plugin());
    const auto current = getComponentState (plugin());

    // A snapshot switch makes the plug-in's message thread tell the host of a
    // gesture, and the host holds it up in that call. JUCE's hosting would
    // then wait for it itself (it holds the parameter's lock meanwhile), so
    // the state calls go to the plug-in's component directly.
    auto* snapshot = parameterNamed ("SNAPSHOT");
    ASSERT_NE (snapshot, nullptr);
    GestureHold hold;
    snapshot->addListener (&hold);
    const auto switchedTo = snapshot->getValue() < 0.5f ? 31 : 0;
    snapshot->setValue (switchedTo == 31 ? 1.0f : 0.0f);
    ASSERT_TRUE (qv_host::runMessageLoopUntil ([&] { return hold.holding.wait (0); }, 5000));

    juce::MemoryBlock atFirst, afterOlder, afterNewer;
    const auto msGet = millisecondsFor ([&] { atFirst = getComponentState (plugin()); });
    const auto msSetOlder = millisecondsFor ([&] { setComponentState (plugin(), older); });
    afterOlder = getComponentState (plugin());
    const auto msSetNewer = millisecondsFor ([&] { setComponentState (plugin(), newer); });
    afterNewer = getComponentState (plugin());

    hold.letGo.signal();

    // The current state holds the host's switch, which the plug-in's message
    // thread was applying when it was held up.
    EXPECT_EQ (atFirst, withSnapshotSwitchedTo (current, switchedTo));
    EXPECT_EQ (afterOlder, older);
    EXPECT_EQ (afterNewer, newer);

    // None stalls the host: a moment's wait for the message thread at the
    // first set, none after it. (The bounds leave room for a slow build;
    // a call that waited for the message thread to be let go would take the
    // whole hold.)
    EXPECT_LT (msGet, 1000.0);
    EXPECT_LT (msSetOlder, 2000.0);
    EXPECT_LT (msSetNewer, 1000.0);

    // Once the message thread is free the newer state is applied, and the
    // older one never lands after it.
    letHostValuesSettle (plugin());
    EXPECT_EQ (differences (plugin(), newerValues), juce::String());
    EXPECT_EQ (getComponentState (plugin()), newer);
    snapshot->removeListener (&hold);
}

/** Counts the gestures the host hears on any parameter, from any thread. */
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    explicit GestureCount (juce::AudioPluginInstance& p)
        : plugin (p)
    {
        for (auto* parameter : plugin.getParameters())
            parameter->addListener (this);
    }

    ~GestureCount() override
    {
        for (auto* parameter : plugin.getParameters())
            parameter->removeListener (this);
    }

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool) override { ++gestures; }

    juce::AudioPluginInstance& plugin;
    std::atomic<int> gestures { 0 };
};

TEST_F (HostedPluginTest, AStateSetRightAfterAWaitRanOutIsAppliedInTheCallOnceThePluginsMessageThreadIsIdle)
{
    juce::Random random (777);
    scrambleEveryParameter (plugin(), random);
    letHostValuesSettle (plugin());
    const auto firstHostState = stateWithInternalValuesOfItsOwn (plugin(), "first");
    const auto firstValues = valuesOfState (firstHostState);
    scrambleEveryParameter (plugin(), random);
    letHostValuesSettle (plugin());
    const auto secondHostState = stateWithInternalValuesOfItsOwn (plugin(), "second");
    const auto secondValues = valuesOfState (secondHostState);
    scrambleEveryParameter (plugin(), random);
    letHostValuesSettle (plugin());

    // The host holds the plug-in's message thread up in a call, and sets a
    // state meanwhile: the set gives up waiting and returns.
    auto* snapshot = parameterNamed ("SNAPSHOT");
    ASSERT_NE (snapshot, nullptr);
    GestureHold hold;
    snapshot->addListener (&hold);
    snapshot->setValue (snapshot->getValue() < 0.5f ? 1.0f : 0.0f);
    ASSERT_TRUE (qv_host::runMessageLoopUntil ([&] { return hold.holding.wait (0); }, 5000));
    setComponentState (plugin(), componentPartOf (firstHostState));
    hold.letGo.signal();

    // Let go, the plug-in's message thread applies that state, whose recall
    // ends the switch's gesture, and goes idle. (The host was not told the
    // wrapper's own bypass switch, which the state also holds: it set the
    // state on the component alone.)
    auto firstValuesButBypass = firstValues;
    firstValuesButBypass[(size_t) plugin().getBypassParameter()->getParameterIndex()] = plugin().getBypassParameter()->getValue();
    EXPECT_TRUE (qv_host::runMessageLoopUntil ([&] { return hold.ended && differences (plugin(), firstValuesButBypass).isEmpty(); }, 5000))
        << differences (plugin(), firstValuesButBypass);
    letHostValuesSettle (plugin());
    EXPECT_EQ (differences (plugin(), firstValuesButBypass), juce::String());
    snapshot->removeListener (&hold);

    // A moment later the host sets another state: the set waits for the
    // idle message thread, so the host reads its values right after the
    // call, and hears no gesture from it then or later.
    GestureCount count (plugin());
    restoreState (plugin(), secondHostState, false);
    EXPECT_EQ (differences (plugin(), secondValues), juce::String()) << "right after the set";

    runHostMessageLoopFor (300);
    EXPECT_EQ (count.gestures.load(), 0);
    EXPECT_EQ (differences (plugin(), secondValues), juce::String());
    EXPECT_EQ (componentPartOf (saveState (plugin(), false)), componentPartOf (secondHostState));
}

} // namespace

namespace
{
using namespace qv_host_test;

class HostWriteThenGet : public HostedPluginTest,
                         public ::testing::WithParamInterface<bool>
{
};

// A host that writes a parameter and saves at once stores what it wrote,
// whichever of its threads saves.
TEST_P (HostWriteThenGet, TheChunkHoldsTheWrite)
{
    const auto fromOtherThread = GetParam();
    const std::pair<const char*, float> writes[] = {
        { "EQ2 L gain", 0.7f },
        { "HPF R frequency", 0.25f },
        { "SNAPSHOT", 5.0f / 31.0f }, // switches the snapshot
    };

    for (const auto& [name, value] : writes)
    {
        SCOPED_TRACE (name);
        auto* parameter = parameterNamed (name);
        ASSERT_NE (parameter, nullptr);
        const auto before = componentPartOf (saveState (plugin(), fromOtherThread));

        parameter->setValue (value);
        const auto atOnce = componentPartOf (saveState (plugin(), fromOtherThread));

        letHostValuesSettle (plugin());
        const auto landed = componentPartOf (saveState (plugin(), fromOtherThread));
        EXPECT_NE (landed, before) << "the write changed nothing saved: the case shows nothing";
        EXPECT_EQ (atOnce, landed);
    }
}

INSTANTIATE_TEST_SUITE_P (StateCalls, HostWriteThenGet, ::testing::Values (false, true),
                          [] (const auto& testParam) { return testParam.param ? "FromAnotherThread" : "FromTheMessageThread"; });

// A state set into a fresh instance comes back from the next get to the
// byte, with or without a remembered unit. Older builds saved a unit chosen
// in the device selector as a 64-bit integer: such a state is read, and comes
// back in the form every other state holds.
TEST_F (HostedPluginTest, AStateSetComesBackFromTheNextGetToTheByteWithOrWithoutARememberedUnit)
{
    struct Case
    {
        const char* what;
        juce::var serialSet;
        juce::var serialSaved;
    };

    const Case cases[] = {
        { "no unit remembered", 0, 0 },
        { "a remembered unit", 4321, 4321 },
        { "a remembered unit as older builds saved it", (juce::int64) 4321, 4321 },
    };

    juce::Random random (5);
    scrambleEveryParameter (plugin(), random);
    letHostValuesSettle (plugin());
    const auto current = stateWithInternalValuesOfItsOwn (plugin(), "with a unit");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto set = withPluginTree (current, [&] (juce::ValueTree& tree) { setSavedInternalValue (tree, "CONNECTED DEV SN", c.serialSet); });
        const auto saved = withPluginTree (current, [&] (juce::ValueTree& tree) { setSavedInternalValue (tree, "CONNECTED DEV SN", c.serialSaved); });

        juce::String error;
        auto fresh = qv_host::loadVst3Bundle (pluginBundle(), defaultSampleRate, defaultBlockSize, error);
        ASSERT_NE (fresh.instance, nullptr) << error;
        restoreState (*fresh.instance, set, false);

        EXPECT_EQ (componentPartOf (saveState (*fresh.instance, false)), componentPartOf (saved));
        runHostMessageLoopFor (200);
        EXPECT_EQ (componentPartOf (saveState (*fresh.instance, false)), componentPartOf (saved));
    }
}

} // namespace
