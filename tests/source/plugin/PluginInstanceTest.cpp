/*
 * Tests the plug-in instance as hosts and editors meet it: its names, buses, parameters and editor
 * creation, its ready flag across prepare and release, and a command resent to the first editor.
 * It also checks bit-exact passthrough in stereo and mono, listener counts across repeated
 * prepares, and a band auditioned through processBlock with the analyser fed. TestAccess reads the
 * instance's parkedCommand, isReady reads the manager's ready flag, and CommandCounter counts
 * deliveries of one named command.
 */
#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>
#include "gui/editor/PluginEditor.h"
#include "plugin/PluginEntry.h"
#include "processor/PluginInstance.h"
#include "qv_core/commands/QvCommand.h"

#include <cmath>

struct CalvexaPluginInstance::TestAccess
{
    // True while a command is held back for an editor that does not exist yet.
    static bool hasParkedCommand (const CalvexaPluginInstance& instance) { return instance.parkedCommand != nullptr; }
};

namespace
{
using Access = CalvexaPluginInstance::TestAccess;

bool isReady (CalvexaPluginInstance& instance)
{
    // The ready flag is kept as a non-automatable parameter value and read here as a bool.
    return (bool) instance.getCalvexaParamsManager().getNonAutomatableParamValue (ParamData::naProcessorReadyToPlay);
}

struct CommandCounter : juce::CommandListener
{
    juce::Identifier wanted;
    int taken = 0;

    // Claims only commands whose name is wanted, returning true and counting them. Every other
    // command returns false so it passes on to other listeners.
    bool commandListenerCallback (juce::QvCommand* command) override
    {
        if (command->getName() != wanted)
            return false;

        ++taken;
        return true;
    }
};
} // namespace

TEST (PluginInstance, whatTheHostSees)
{
    CalvexaPluginInstance instance;

    EXPECT_EQ (instance.getName(), "QV Calvexa");
    EXPECT_EQ (instance.getAlternateDisplayNames(), juce::StringArray ({ "QV Calvexing EQ", "QV Calvex EQ", "QV CVX" }));
    EXPECT_EQ (instance.getBusCount (true), 1);
    EXPECT_EQ (instance.getBusCount (false), 1);
    EXPECT_EQ (instance.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance.getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance.getTotalNumOutputChannels(), 2);
    EXPECT_FALSE (instance.acceptsMidi());
    EXPECT_EQ (instance.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (instance.getNumPrograms(), 1);
    EXPECT_EQ (instance.getProgramName (0), "QV Calvexa");
    EXPECT_EQ (instance.getLatencySamples(), 0);

    const auto& params = instance.getParameters();
    // The host list must hold exactly the automatable parameters, each at its own index and under
    // its ParamData name.
    ASSERT_EQ (params.size(), ParamData::numAutomatableParams);

    for (int i = 0; i < params.size(); ++i)
    {
        EXPECT_EQ (params[i]->getName (100), juce::String (ParamData::paramName[i]));
        EXPECT_EQ (params[i]->getParameterIndex(), i);
    }
}

// An instance made through createPluginFilter has an editor, while one made with the default
// constructor reports none and returns null.
TEST (PluginInstance, theHostsInstancesHaveTheEditorAndABareInstanceHasNone)
{
    std::unique_ptr<juce::AudioProcessor> hosted (createPluginFilter());
    ASSERT_TRUE (hosted->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (hosted->createEditor());
    EXPECT_NE (dynamic_cast<CalvexaAudioProcessorEditor*> (editor.get()), nullptr);
    editor.reset();

    CalvexaPluginInstance bare;
    EXPECT_FALSE (bare.hasEditor());
    EXPECT_EQ (bare.createEditor(), nullptr);
    EXPECT_EQ (bare.getNumOpenEditors(), 0);
}

TEST (PluginInstance, readinessFollowsPrepareAndReleaseOnTheMessageThread)
{
    CalvexaPluginInstance instance;
    EXPECT_FALSE (isReady (instance));

    instance.prepareToPlay (48000.0, 512);
    // The flag is awaited through the message loop instead of being checked at once, since it
    // changes on the message thread after prepare and release.
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return isReady (instance); }));

    instance.releaseResources();
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return ! isReady (instance); }));
}

TEST (PluginInstance, parkedDeviceSelectorIsResentOnceToTheFirstEditor)
{
    // Built with createCalvexaEditor so that createEditor can make real editors. The command is
    // sent while none is open, which is what parks it.
    CalvexaPluginInstance instance { createCalvexaEditor };
    instance.sendCommand (std::make_unique<juce::QvCommand> (Ids::qvCalvexa::showDeviceSelector));
    qv_test::drainMessageQueue();
    ASSERT_TRUE (Access::hasParkedCommand (instance));

    CommandCounter menu;
    menu.wanted = Ids::qvCalvexa::showDeviceSelector;

    std::unique_ptr<juce::AudioProcessorEditor> first (instance.createEditor());
    // Creating the first editor takes the parked command at once, so a second editor has nothing
    // left to receive.
    EXPECT_FALSE (Access::hasParkedCommand (instance));
    EXPECT_EQ (instance.getNumOpenEditors(), 1);

    std::unique_ptr<juce::AudioProcessorEditor> second (instance.createEditor());

    // The newest listener is offered a command first: the counter stands in
    // for the editors' menu bars, which would otherwise open the selector.
    instance.addCommandListener (&menu);
    qv_test::drainMessageQueue();
    // The counter is added after both editors and before the queue is drained. A count of exactly
    // 1 shows the command was resent once, not once per editor.
    EXPECT_EQ (menu.taken, 1);

    instance.removeCommandListener (&menu);
    second.reset();
    first.reset();
    EXPECT_EQ (instance.getNumOpenEditors(), 0);
}

TEST (PluginInstance, passesAudioThroughUnchanged)
{
    CalvexaPluginInstance instance;
    instance.prepareToPlay (44100.0, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    // A fixed seed keeps the input the same on every run, with samples in -1..1.
    juce::Random random (1);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

    juce::AudioBuffer<float> original (buffer);
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), original.getSample (ch, i));

    instance.releaseResources();
}

TEST (PluginInstance, repeatedPreparesRegisterNothingTwice)
{
    CalvexaPluginInstance instance;
    auto& m = instance.getCalvexaParamsManager();

    std::vector<int> before;
    // Records each parameter's listener count before any prepare.
    for (int id = 0; id < ParamData::numAutomatableParams; ++id)
        before.push_back (m.getAutomatableParameter (id)->listeners.size());

    instance.prepareToPlay (44100.0, 512);
    // A second prepare with a different rate and block size must not add listeners on top of the
    // first.
    instance.prepareToPlay (96000.0, 64);

    for (int id = 0; id < ParamData::numAutomatableParams; ++id)
        EXPECT_EQ (m.getAutomatableParameter (id)->listeners.size(), before[(size_t) id]) << ParamData::paramName[id];

    instance.releaseResources();
}

TEST (PluginInstance, monoLayoutRunsWithoutTheMidSideSteps)
{
    CalvexaPluginInstance instance;
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (instance.setBusesLayout (mono));

    instance.prepareToPlay (48000.0, 256);
    // With mono buses the instance must report no stereo layout and still pass audio through
    // unchanged.
    EXPECT_FALSE (instance.hasStereoLayout());

    juce::AudioBuffer<float> buffer (1, 256);
    for (int i = 0; i < 256; ++i)
        buffer.setSample (0, i, std::sin ((float) i * 0.1f));

    const juce::AudioBuffer<float> original (buffer);
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);

    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (buffer.getSample (0, i), original.getSample (0, i));

    instance.releaseResources();
}

TEST (PluginInstance, auditionsABandThroughItsProcessBlockAndFeedsTheAnalyserBothSides)
{
    // The instance wires its parameter manager to its audio path: a band
    // auditioned through the manager changes what processBlock returns.
    CalvexaPluginInstance instance;
    auto& manager = instance.getCalvexaParamsManager();
    constexpr double sampleRate = 48000.0;
    constexpr int block = 512;
    instance.prepareToPlay (sampleRate, block);

    auto& engine = instance.getAudioPath().getFftEngine();
    engine.requestAnalyserOn (true);
    // Audition is switched on and EQ2 is chosen for the left side, so only the left channel should
    // be filtered.
    manager.setNonAutomatableParamValue (nullptr, ParamData::naAuditingOption, true);
    manager.setNonAutomatableParamValue (nullptr, ParamData::naFilterAuditionLeft, ParamData::auditionEq2);

    // A 30 Hz tone, far below EQ2's band: gone on the left, untouched on the right.
    auto tone = [] (int start, int channel, int i) {
        // The channel is ignored, so both channels receive the same tone and the right output can
        // stand as the left input.
        juce::ignoreUnused (channel);
        return 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 30.0 * (start + i) / sampleRate);
    };

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, block);
    double leftIn = 0.0, leftOut = 0.0; // the right channel carries the input
    constexpr int numBlocks = 100;
    // Only the second half of the blocks is measured, which gives the audition filter 50 blocks of
    // 512 samples to settle.
    constexpr int settled = numBlocks / 2;

    for (int index = 0; index < numBlocks; ++index)
    {
        const auto start = index * block;

        // The analyser's first apply only now: its ring then holds blocks
        // from after the audition has settled.
        if (index == settled)
        {
            // Waits up to 20000 for the analyser to have a ring and not be paused, so that what it
            // queues comes from the settled blocks.
            ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return engine.getFifoCapacity() > 0 && ! engine.isPauseRequested(); }, 20000));
        }

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < block; ++i)
                buffer.setSample (channel, i, tone (start, channel, i));

        instance.processBlock (buffer, midi);

        for (int i = 0; i < block; ++i)
            ASSERT_EQ (buffer.getSample (1, i), tone (start, 1, i));

        // Sums per-block mean squares, treating the untouched right channel as the left input, to
        // compare energy in and out.
        if (index >= settled)
        {
            leftIn += std::pow (buffer.getRMSLevel (1, 0, block), 2.0);
            leftOut += std::pow (buffer.getRMSLevel (0, 0, block), 2.0);
        }
    }

    // Below -40 dB means the left output energy is under one ten-thousandth of the input energy.
    EXPECT_LT (10.0 * std::log10 (leftOut / leftIn), -40.0);

    // The analyser got the left channel both as it came in and as it left.
    const auto queued = engine.getNumQueuedSamples();
    // More than one block must be queued so that both fed channels can be compared.
    ASSERT_GT (queued, block);
    std::vector<float> fedInput ((size_t) queued), fedOutput ((size_t) queued);
    engine.copyQueuedSamples (0, 0, fedInput.data(), queued);
    engine.copyQueuedSamples (1, 0, fedOutput.data(), queued);
    // Takes the highest sample, which for this sine is about its peak.
    const auto level = [] (const std::vector<float>& s) { return juce::FloatVectorOperations::findMinAndMax (s.data(), (int) s.size()).getEnd(); };
    EXPECT_NEAR (level (fedInput), 0.5f, 0.01f);
    // Queued channel 0 holds the input, near its 0.5 peak, and channel 1 holds the output, whose
    // peak must stay under 0.01.
    EXPECT_LT (level (fedOutput), 0.5f * 0.02f);

    instance.releaseResources();
}
