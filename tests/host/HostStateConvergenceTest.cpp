#include <atomic>
#include <cmath>
#include <thread>

#include "HostedPluginFixture.h"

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
    auto previous = hostValues (plugin);
    qv_host::runMessageLoopUntil ([&] {
                                      runHostMessageLoopFor (100);
                                      const auto current = hostValues (plugin);
                                      const auto settled = current == previous;
                                      previous = current;
                                      return settled; },
                                  5000);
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

INSTANTIATE_TEST_SUITE_P (StateCalls, HostStateConvergence, ::testing::Values (false, true),
                          [] (const auto& testParam) { return testParam.param ? "FromAnotherThread" : "FromTheMessageThread"; });

} // namespace
