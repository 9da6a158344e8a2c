/*
 * Loads the built VST3 bundle through JUCE's VST3 hosting and checks it as a host sees it: the
 * scan description, buses, latency, tail, program list, unchanged audio at several rates and block
 * sizes, host bypass, and state save and restore. Most tests use HostedPluginTest, which loads a
 * fresh instance per test; the scan and multi-instance tests load their own. Host parameter writes
 * reach the plug-in asynchronously, so each state test changes values, waits in
 * waitForSavedStateToSettle until the saved state has moved and stopped moving, and only then
 * snapshots it. After setStateInformation, the tests poll readValues until every normalised value
 * matches the snapshot, instead of reading once.
 */
#include <cmath>

#include "HostedPluginFixture.h"

// Defined before the include so the header brings in only the VST3 SDK interface declarations
// (IComponent, IUnitInfo) that readProgramList queries directly.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

namespace
{

using namespace qv_host_test;

// A deterministic test signal: a different tone per channel plus noise, so a
// swapped, summed or scaled channel shows.
void fillTestSignal (juce::AudioBuffer<float>& buffer, juce::Random& noise)
{
    // Channel c gets a sine stepping 0.01 * (c + 1) radians per sample at amplitude 0.5, plus
    // noise in [-0.1, 0.1). At sample 100 the tones are 0.5 * sin(1.0) ≈ 0.42 on channel 0 and 0.5
    // * sin(2.0) ≈ 0.45 on channel 1, so a swap or sum cannot go unseen.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, 0.5f * std::sin (0.01f * (float) (channel + 1) * (float) i) + 0.2f * (noise.nextFloat() - 0.5f));
}

// Processes `lengths` blocks and returns how many output samples differ from
// the input at all.
int countChangedSamples (juce::AudioPluginInstance& plugin, std::initializer_list<int> lengths, bool hostBypasses = false)
{
    // processBlock works in place on one buffer, so it needs room for the larger of the input and
    // output counts; only the output channels are compared below.
    const int numChannels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::MidiBuffer midi;
    // The fixed seed makes every call produce the same signal. The generator carries on across the
    // blocks of one call, so successive blocks differ.
    juce::Random noise (42);
    int changed = 0;

    for (const int length : lengths)
    {
        juce::AudioBuffer<float> block (numChannels, length);
        fillTestSignal (block, noise);
        // The copy is taken before processing because processing overwrites the block.
        juce::AudioBuffer<float> original;
        original.makeCopyOf (block);

        // processBlockBypassed is the path the hosting layer takes when the host, not the plug-in,
        // bypasses.
        if (hostBypasses)
            plugin.processBlockBypassed (block, midi);
        else
            plugin.processBlock (block, midi);

        // The comparison is exact, so a change of even one float step counts.
        for (int channel = 0; channel < plugin.getTotalNumOutputChannels(); ++channel)
            for (int i = 0; i < length; ++i)
                changed += block.getSample (channel, i) != original.getSample (channel, i) ? 1 : 0;
    }

    // Zero across all blocks means the output was bit-identical to the input.
    return changed;
}

// The returned blob serves both as a comparison key for settling and as the data handed back to
// setStateInformation.
juce::MemoryBlock saveState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

// Host writes reach the plug-in's own thread asynchronously: wait until the
// state it saves differs from `before` and has stopped changing.
bool waitForSavedStateToSettle (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& before)
{
    // Settled means the state differs from before and equals the sample taken about 100 ms
    // earlier. If the write already landed, the first poll settles; otherwise two equal samples in
    // a row are needed.
    auto previous = saveState (plugin);

    // Each poll pumps messages for 100 ms itself; the result is false if nothing settles within
    // 5000 ms.
    return qv_host::runMessageLoopUntil ([&] {
                                             runHostMessageLoopFor (100);
                                             const auto current = saveState (plugin);
                                             const bool settled = current != before && current == previous;
                                             previous = current;
                                             return settled; },
                                         5000);
}

// Normalised values in getParameters order, so an entry's position is the parameter's index.
std::vector<float> readValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;

    for (auto* parameter : plugin.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

bool valuesMatch (const std::vector<float>& a, const std::vector<float>& b)
{
    // The 1e-6 tolerance absorbs float round-trip error through the saved state; a different
    // parameter count never matches.
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs (a[i] - b[i]) > 1.0e-6f)
            return false;

    return true;
}

//==============================================================================
TEST (HostedPluginScan, DescribesTheBundleAsTheProduct)
{
    // Scanning reads descriptions without creating an instance; the bundle must declare exactly
    // one type.
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, pluginBundle().getFullPathName());

    ASSERT_EQ (found.size(), 1);
    const auto& description = *found.getFirst();
    EXPECT_EQ (description.name, "QV Calvexa");
    EXPECT_EQ (description.manufacturerName, "Quorvane");
    EXPECT_EQ (description.version, "1.3.1");
    // The category is a "|"-separated list, so "Fx" only has to be one of its tokens.
    EXPECT_TRUE (juce::StringArray::fromTokens (description.category, "|", "").contains ("Fx")) << description.category;
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST_F (HostedPluginTest, HasOneStereoInputAndOneStereoOutputAndNoMidi)
{
    // ASSERT rather than EXPECT, so getBus is never called for a missing bus.
    ASSERT_EQ (plugin().getBusCount (true), 1);
    ASSERT_EQ (plugin().getBusCount (false), 1);

    const auto* input = plugin().getBus (true, 0);
    const auto* output = plugin().getBus (false, 0);
    EXPECT_EQ (input->getName(), "Input");
    EXPECT_EQ (output->getName(), "Output");
    EXPECT_EQ (input->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (output->getCurrentLayout(), juce::AudioChannelSet::stereo());

    EXPECT_FALSE (plugin().acceptsMidi());
    EXPECT_FALSE (plugin().producesMidi());
}

// The program names a VST3 host reads from the plug-in's program list.
juce::StringArray readProgramList (juce::AudioPluginInstance& plugin)
{
    // The visitor only fires for a VST3 instance; otherwise component stays nullptr and the list
    // comes back empty.
    struct ComponentFinder final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    };

    ComponentFinder finder;
    plugin.getExtensions (finder);
    Steinberg::Vst::IUnitInfo* unitInfo = nullptr;

    // On success queryInterface adds a reference to unitInfo, which is released before returning.
    if (finder.component == nullptr || finder.component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &unitInfo) != Steinberg::kResultOk)
        return {};

    juce::StringArray names;

    // Every program of every list is read. A list whose info cannot be read and a name that cannot
    // be read are skipped, so the count covers readable names only.
    for (Steinberg::int32 list = 0; list < unitInfo->getProgramListCount(); ++list)
    {
        Steinberg::Vst::ProgramListInfo info {};

        if (unitInfo->getProgramListInfo (list, info) != Steinberg::kResultOk)
            continue;

        for (Steinberg::int32 program = 0; program < info.programCount; ++program)
        {
            // String128 is a UTF-16 buffer; zero-initialising it keeps the text terminated.
            Steinberg::Vst::String128 name {};

            if (unitInfo->getProgramName (info.id, program, name) == Steinberg::kResultOk)
                names.add (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))));
        }
    }

    // Balances the reference added by queryInterface.
    unitInfo->release();
    return names;
}

TEST_F (HostedPluginTest, ReportsNoLatencyNoTailAndOneNamedProgram)
{
    EXPECT_EQ (plugin().getName(), "QV Calvexa");
    EXPECT_EQ (plugin().getLatencySamples(), 0);
    EXPECT_EQ (plugin().getTailLengthSeconds(), 0.0);

    // One program, and it has a name: conformance validation rejects a
    // program list entry without one.
    const auto programs = readProgramList (plugin());
    // ASSERT so programs[0] is never read from an empty list.
    ASSERT_EQ (programs.size(), 1);
    EXPECT_TRUE (programs[0].isNotEmpty());
}

TEST_F (HostedPluginTest, PassesAudioThroughUnchangedAtEveryRateAndBlockSize)
{
    struct Setup
    {
        double sampleRate;
        int blockSize;
    };

    // Prepared again without a release in between, as hosts do when the
    // audio device changes.
    for (const auto setup : { Setup { 48000.0, 512 }, Setup { 44100.0, 64 }, Setup { 96000.0, 1024 } })
    {
        // Labels any failure below with the rate and block size that produced it.
        SCOPED_TRACE (juce::String (setup.sampleRate) + " Hz, " + juce::String (setup.blockSize) + " samples");
        plugin().prepareToPlay (setup.sampleRate, setup.blockSize);

        // Blocks shorter than prepared, down to one sample, as hosts send them: for 512 the
        // lengths are 512, 512, 170, 1 and 512; for 64 they are 64, 64, 21, 1 and 64.
        EXPECT_EQ (countChangedSamples (plugin(), { setup.blockSize, setup.blockSize, setup.blockSize / 3, 1, setup.blockSize }), 0);
    }

    plugin().releaseResources();
}

TEST_F (HostedPluginTest, PassesAudioThroughUnchangedWhileTheHostBypassesIt)
{
    plugin().prepareToPlay (defaultSampleRate, defaultBlockSize);
    // Bypassed blocks come first; the normal block after them checks that processing resumes
    // unchanged.
    EXPECT_EQ (countChangedSamples (plugin(), { defaultBlockSize, defaultBlockSize }, true), 0);
    EXPECT_EQ (countChangedSamples (plugin(), { defaultBlockSize }), 0);
    plugin().releaseResources();
}

TEST_F (HostedPluginTest, StateRestoresTheBypassSwitch)
{
    auto* bypass = plugin().getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    // Each write is followed by a wait for the saved state to move, so the snapshot taken after it
    // holds the write.
    const auto initial = saveState (plugin());
    bypass->setValue (1.0f);
    ASSERT_TRUE (waitForSavedStateToSettle (plugin(), initial));
    const auto bypassed = saveState (plugin());

    // Switched off again before restoring, so the restore has to change the value back to 1.
    bypass->setValue (0.0f);
    ASSERT_TRUE (waitForSavedStateToSettle (plugin(), bypassed));

    plugin().setStateInformation (bypassed.getData(), (int) bypassed.getSize());
    EXPECT_TRUE (qv_host::runMessageLoopUntil ([&] { return bypass->getValue() == 1.0f; },
                                               3000));
}

TEST_F (HostedPluginTest, StateRestoresParameterValues)
{
    struct Change
    {
        const char* name;
        float value;
        const char* text;
    };

    // Legal positions of each range, so that the plug-in keeps them as set.
    const Change changes[] = {
        { "EQ MODE", 0.5f, "MS MODE" },
        { "ENGAGE R", 0.0f, "OFF" },
        { "HPF L frequency", 10.0f / 38.0f, "40 Hz" },
        { "EQ1 L gain", 188.0f / 250.0f, "+6.3 dB" },
        { "PUL R hi cut frequency", 0.5f, "10 kHz" },
        { "Bypass", 1.0f, "On" },
    };

    // Baseline that the first settle wait must see the state move away from.
    const auto initial = saveState (plugin());

    for (const auto& change : changes)
        if (auto* parameter = parameterNamed (change.name))
            parameter->setValue (change.value);

    // Stops before waiting if parameterNamed reported a missing name.
    ASSERT_FALSE (HasFailure());
    ASSERT_TRUE (waitForSavedStateToSettle (plugin(), initial));
    const auto changedState = saveState (plugin());
    const auto changedValues = readValues (plugin());

    // Back to the defaults, then restore the saved state.
    for (auto* parameter : plugin().getParameters())
        parameter->setValue (parameter->getDefaultValue());

    // Waits until the reset to defaults shows in the saved state, so the restore below has values
    // to change.
    ASSERT_TRUE (waitForSavedStateToSettle (plugin(), changedState));
    plugin().setStateInformation (changedState.getData(), (int) changedState.getSize());

    // Every parameter is compared, not only the changed ones, so a restore that disturbs others
    // fails here.
    EXPECT_TRUE (qv_host::runMessageLoopUntil ([&] { return valuesMatch (readValues (plugin()), changedValues); },
                                               5000));

    for (const auto& change : changes)
    {
        if (auto* parameter = parameterNamed (change.name))
        {
            EXPECT_NEAR (parameter->getValue(), change.value, 1.0e-6f) << change.name;
            // The text check confirms each restored value maps to the expected display string.
            EXPECT_EQ (parameter->getCurrentValueAsText(), juce::String (change.text)) << change.name;
        }
    }
}

TEST_F (HostedPluginTest, DualMonoStateLoadsIntoAFreshInstance)
{
    // A session saved with the channels set apart, opened again.
    auto* mode = parameterNamed ("EQ MODE");
    auto* left = parameterNamed ("EQ1 L bandwidth");
    auto* right = parameterNamed ("EQ1 R bandwidth");
    // Stops before any of the three pointers is dereferenced if one was not found.
    ASSERT_FALSE (HasFailure());

    const auto initial = saveState (plugin());
    // Mode is set and settled first, so the two bandwidth edits are made with the channels already
    // apart.
    mode->setValue (1.0f);
    ASSERT_TRUE (waitForSavedStateToSettle (plugin(), initial));
    const auto dualMono = saveState (plugin());
    left->setValue (0.0f);
    right->setValue (1.0f);
    ASSERT_TRUE (waitForSavedStateToSettle (plugin(), dualMono));
    const auto saved = saveState (plugin());
    const auto savedValues = readValues (plugin());

    juce::String error;
    // A second instance from the bundle; the fixture's instance stays alive beside it.
    auto reopened = qv_host::loadVst3Bundle (pluginBundle(), defaultSampleRate, defaultBlockSize, error);
    ASSERT_NE (reopened.instance, nullptr) << error;
    reopened.instance->setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_TRUE (qv_host::runMessageLoopUntil ([&] { return valuesMatch (readValues (*reopened.instance), savedValues); },
                                               5000));
    // Indices 0, 21 and 22 are positions in the host's parameter list, so reordering the
    // parameters changes what this checks.
    EXPECT_EQ (reopened.instance->getParameters()[0]->getCurrentValueAsText(), juce::String ("DUAL MONO"));
    EXPECT_EQ (reopened.instance->getParameters()[21]->getCurrentValueAsText(), juce::String ("WIDE"));
    EXPECT_EQ (reopened.instance->getParameters()[22]->getCurrentValueAsText(), juce::String ("SHARP"));
}

TEST_F (HostedPluginTest, StereoStateRestoresOverDualMonoEdits)
{
    // The host reloads a project saved in "STEREO" while the instance is in
    // "DUAL MONO" with one channel edited: every value comes back as saved.
    auto* mode = parameterNamed ("EQ MODE");
    auto* left = parameterNamed ("EQ1 L bandwidth");
    ASSERT_FALSE (HasFailure());

    // Snapshot taken before any edit, so it holds the instance's starting values.
    const auto saved = saveState (plugin());
    const auto savedValues = readValues (plugin());

    mode->setValue (1.0f);
    ASSERT_TRUE (waitForSavedStateToSettle (plugin(), saved));
    const auto dualMono = saveState (plugin());
    left->setValue (0.0f);
    ASSERT_TRUE (waitForSavedStateToSettle (plugin(), dualMono));

    plugin().setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (qv_host::runMessageLoopUntil ([&] { return valuesMatch (readValues (plugin()), savedValues); },
                                               5000));

    for (const auto* name : { "EQ MODE", "EQ1 L bandwidth", "EQ1 R bandwidth" })
    {
        if (auto* parameter = parameterNamed (name))
        {
            // savedValues is in getParameters order, so the parameter's own index finds its saved
            // value.
            EXPECT_NEAR (parameter->getValue(), savedValues[(size_t) parameter->getParameterIndex()], 1.0e-6f) << name;
        }
    }
}

TEST (HostedPluginInstances, SeveralInstancesRunSideBySideAndCloseInAnyOrder)
{
    juce::String error;
    // One error string serves all loads; each ASSERT prints it if that load failed.
    auto first = qv_host::loadVst3Bundle (pluginBundle(), defaultSampleRate, defaultBlockSize, error);
    ASSERT_NE (first.instance, nullptr) << error;
    auto second = qv_host::loadVst3Bundle (pluginBundle(), defaultSampleRate, defaultBlockSize, error);
    ASSERT_NE (second.instance, nullptr) << error;

    for (auto* instance : { first.instance.get(), second.instance.get() })
        instance->prepareToPlay (defaultSampleRate, defaultBlockSize);

    EXPECT_EQ (countChangedSamples (*first.instance, { defaultBlockSize }), 0);
    EXPECT_EQ (countChangedSamples (*second.instance, { defaultBlockSize }), 0);

    // The first one inserted goes first; a new one afterwards starts cleanly.
    first.instance->releaseResources();
    // The first instance is destroyed while the second still runs, and the second must keep
    // passing audio unchanged.
    first.instance.reset();
    EXPECT_EQ (countChangedSamples (*second.instance, { defaultBlockSize }), 0);

    // The third is loaded before the second is gone, then prepared and run after it, checking that
    // a new instance starts cleanly.
    auto third = qv_host::loadVst3Bundle (pluginBundle(), defaultSampleRate, defaultBlockSize, error);
    ASSERT_NE (third.instance, nullptr) << error;
    second.instance->releaseResources();
    second.instance.reset();

    third.instance->prepareToPlay (defaultSampleRate, defaultBlockSize);
    EXPECT_EQ (countChangedSamples (*third.instance, { defaultBlockSize }), 0);
    third.instance->releaseResources();
}

} // namespace
