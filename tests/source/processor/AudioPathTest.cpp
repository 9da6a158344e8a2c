/*
 * Checks the audio path built on a parameter manager: bit-exact pass-through, what reaches the FFT
 * analyser engine, the audition filters, the dual-mono mute fade, the mid/side audition matrix,
 * ending an audition, host blocks longer than the prepared size, mono blocks, and blocks sent
 * before prepare or with extra outputs. Rig owns a ManagerHost, takes its manager and builds the
 * path on it. Tests change parameters through the manager, then run signals through the path in
 * host-sized blocks. Output is compared sample for sample, or by RMS level over its second half so
 * filter settling is left out. The signal tests run at two sample rates and three block sizes.
 */
#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>

#include "ProcessorRig.h"
#include "processor/CalvexaAudioPath.h"

#include <cmath>

using namespace ParamData;

namespace
{
using Signal = std::vector<std::vector<float>>; // channels of samples

// Values written to idEqMode to pick the channel mode.
constexpr int stereoMode = 0;
constexpr int msMode = 1;
constexpr int dualMonoMode = 2;
// Linear gain of the muted channel: 20 * log10 (0.0001) = -80 dB.
constexpr float mutedGain = (float) 0.0001;

/** A parameter manager and the audio path on it, prepared, with "AUDITING
    OPTION" on. */
struct Rig
{
    // Listeners are registered before the auditing switch is set, so the path hears that change;
    // prepare comes last, with the sizes the tests later process in.
    Rig (double rate, int block, int numIn = 2, int numOut = 2)
        : sampleRate (rate)
        , blockSize (block)
        , numInputs (numIn)
    {
        path.registerParamListeners();
        manager.setNonAutomatableParamValue (nullptr, naAuditingOption, true);
        path.prepare (rate, block, numIn, numOut);
    }

    void audition (int channel, int filterId)
    {
        // Channel 0 writes the left audition parameter and any other value writes the right one.
        manager.setNonAutomatableParamValue (nullptr, channel == 0 ? naFilterAuditionLeft : naFilterAuditionRight, filterId);
    }

    void set (int id, float value) { manager.setParamValue (nullptr, id, value); }

    /** Runs the signal through the path in host blocks of `hostBlock` samples
        (the prepared size by default) and returns the output. */
    Signal process (const Signal& input, int hostBlock = 0)
    {
        // A hostBlock of zero or less means the prepared block size.
        return processInBlocks (input, { hostBlock > 0 ? hostBlock : blockSize });
    }

    /** Runs the signal through in host blocks whose sizes cycle through `sizes`. */
    Signal processInBlocks (const Signal& input, const std::vector<int>& sizes)
    {
        // The output starts as a copy of the input and is processed in place, block by block,
        // through pointers into its channels.
        auto output = input;
        const auto numSamples = (int) input[0].size();
        size_t next = 0;

        for (int start = 0; start < numSamples;)
        {
            // Sizes are used in turn, wrapping round, and the last block is cut to the samples
            // left. For example, 1000 samples with sizes {300} give 300, 300, 300, 100.
            const auto n = juce::jmin (sizes[next++ % sizes.size()], numSamples - start);
            std::vector<float*> channels;

            for (auto& channel : output)
                channels.push_back (channel.data() + start);

            // This AudioBuffer refers to the output vectors' memory rather than owning a copy, so
            // the path writes straight into `output`.
            juce::AudioBuffer<float> block (channels.data(), (int) channels.size(), n);
            path.process (block, numInputs);
            start += n;
        }

        return output;
    }

    // Members are built in declaration order, so host exists before manager is taken from it, and
    // path is built last on that manager.
    double sampleRate;
    int blockSize;
    int numInputs;
    ManagerHost host;
    CalvexaParamsManager& manager { host.manager() };
    CalvexaAudioPath path { manager };
};

// Samples a sine starting at phase zero; the default amplitude of 0.5 keeps peaks well inside full
// scale.
std::vector<float> sine (double frequency, double sampleRate, int numSamples, float amplitude = 0.5f)
{
    std::vector<float> s ((size_t) numSamples);

    for (int i = 0; i < numSamples; ++i)
        s[(size_t) i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate);

    return s;
}

// A fixed seed gives the same noise on every run. nextFloat is in [0, 1), so samples lie in [-0.5,
// 0.5).
std::vector<float> noise (int numSamples, int seed)
{
    juce::Random random (seed);
    std::vector<float> s ((size_t) numSamples);

    for (auto& v : s)
        v = random.nextFloat() - 0.5f;

    return s;
}

std::vector<float> scaled (std::vector<float> s, float gain)
{
    for (auto& v : s)
        v *= gain;

    return s;
}

// Root mean square of the samples from index `from` to the end.
double rms (const std::vector<float>& s, size_t from)
{
    double sum = 0.0;

    for (auto i = from; i < s.size(); ++i)
        sum += (double) s[i] * s[i];

    return std::sqrt (sum / (double) (s.size() - from));
}

/** Level of `out` against `in` over the second half, in dB. */
double gainDb (const std::vector<float>& out, const std::vector<float>& in)
{
    // Taking only the second half skips the filters' settling. Output at half the input's RMS
    // gives about -6.02 dB.
    return 20.0 * std::log10 (rms (out, out.size() / 2) / rms (in, in.size() / 2));
}

struct Config
{
    double sampleRate;
    int blockSize;
};

std::string configName (const ::testing::TestParamInfo<Config>& info)
{
    // Names each instance from its rate and block, for example 44100 and 64 give "44100Hz_64".
    return std::to_string ((int) info.param.sampleRate) + "Hz_" + std::to_string (info.param.blockSize);
}

class AudioPathSignal : public ::testing::TestWithParam<Config>
{
protected:
    double rate() const { return GetParam().sampleRate; }
    int block() const { return GetParam().blockSize; }
    // Converts seconds to a sample count, truncated: 0.5 s at 44100 Hz gives 22050.
    int seconds (double s) const { return (int) (s * rate()); }
};
} // namespace

//==============================================================================
TEST_P (AudioPathSignal, passesThroughBitExactAndFeedsTheAnalyserTheSameBlockTwice)
{
    Rig rig (rate(), block());
    auto& engine = rig.path.getFftEngine();
    engine.requestAnalyserOn (true);
    // Waits, with a limit of 20000, until the engine has a FIFO and no pause is requested; samples
    // sent before that are not queued.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return engine.getFifoCapacity() > 0 && ! engine.isPauseRequested(); }, 20000));

    const Signal input { noise (block(), 1), noise (block(), 2) };
    const auto output = rig.process (input);
    // With no audition running, the block leaves the path unchanged, sample for sample.
    EXPECT_EQ (output, input);

    // Exactly one block was queued: the one just processed.
    ASSERT_EQ (engine.getNumQueuedSamples(), block());

    // Both buses get the same samples because the output equals the input here.
    for (int bus = 0; bus < 2; ++bus)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            std::vector<float> fed ((size_t) block());
            engine.copyQueuedSamples (bus, channel, fed.data(), block());
            EXPECT_EQ (fed, input[(size_t) channel]) << "bus " << bus << " channel " << channel;
        }
    }
}

TEST_P (AudioPathSignal, bellAuditionOfEq2KeepsItsBandAndLeavesTheOtherChannelAlone)
{
    Rig rig (rate(), block());
    // Stereo mode is the default here, so only channel 0 is filtered.
    rig.audition (0, auditionEq2); // 537 Hz, bandwidth 1.6: about 186 ... 1553 Hz

    struct Probe
    {
        double frequency;
        bool inBand;
    };

    // One tone inside the bell's band and one on either side of it. The in-band tone must stay
    // within 1 dB; the others must drop by more than 40 dB.
    for (const auto probe : { Probe { 30.0, false }, Probe { 537.0, true }, Probe { 12000.0, false } })
    {
        SCOPED_TRACE (probe.frequency);
        const auto tone = sine (probe.frequency, rate(), seconds (0.5));
        const auto output = rig.process ({ tone, tone });

        if (probe.inBand)
            EXPECT_NEAR (gainDb (output[0], tone), 0.0, 1.0);
        else
            EXPECT_LT (gainDb (output[0], tone), -40.0);

        // The channel not auditioned passes unchanged, sample for sample.
        EXPECT_EQ (output[1], tone);
    }
}

TEST_P (AudioPathSignal, dualMonoAuditionFadesTheOtherChannelToMinus80DbAndBack)
{
    Rig rig (rate(), block());
    rig.set (idEqMode, dualMonoMode);
    rig.audition (0, auditionEq2);

    // Fade length in samples: 20 ms is 960 samples at 48 kHz.
    const auto fade = seconds (0.02);
    const auto tone = sine (997.0, rate(), seconds (0.1));
    const auto muted = rig.process ({ tone, tone });

    // Part-way through the fade the channel lies between unity and the mute gain.
    const auto quarter = std::vector<float> (muted[1].begin() + fade / 4, muted[1].begin() + fade / 4 + 40);
    const auto quarterIn = std::vector<float> (tone.begin() + fade / 4, tone.begin() + fade / 4 + 40);
    const auto ratio = rms (quarter, 0) / rms (quarterIn, 0);
    EXPECT_LT (ratio, 0.9);
    EXPECT_GT (ratio, 2.0 * mutedGain);

    // After the fade the muted channel is exactly the input times the mute gain.
    for (auto i = (size_t) fade; i < tone.size(); ++i)
        ASSERT_EQ (muted[1][i], tone[i] * mutedGain) << i;

    rig.audition (0, auditionNone);
    const auto restored = rig.process ({ tone, tone });

    // After the audition ends and the fade back is over, the channel is unity again.
    for (auto i = (size_t) fade; i < tone.size(); ++i)
        ASSERT_EQ (restored[1][i], tone[i]) << i;
}

TEST_P (AudioPathSignal, msModeAuditionPutsTwiceTheFilteredMidOrSideOnTheFirstChannel)
{
    struct Case
    {
        int channel;     // the auditioned channel: 0 hears the mid, 1 the side
        float rightSign; // +1: the tone is all mid, -1: all side
    };

    // Left equal to right makes the tone pure mid; right equal to minus left makes it pure side.
    for (const auto c : { Case { 0, 1.0f }, Case { 1, -1.0f } })
    {
        SCOPED_TRACE (c.channel);
        Rig rig (rate(), block());
        rig.set (idEqMode, msMode);
        rig.audition (c.channel, auditionEq2);

        const auto tone = sine (537.0, rate(), seconds (0.5));
        const auto output = rig.process ({ tone, scaled (tone, c.rightSign) });

        // The output is twice the filtered mid or side, so a 537 Hz tone inside the bell comes out
        // about 20 * log10 (2) = 6.02 dB above the input.
        EXPECT_NEAR (gainDb (output[0], tone), 20.0 * std::log10 (2.0), 1.0);

        // From 0.11 s onward, past the 100 ms cross-fade, the second channel is exactly silent.
        for (auto i = (size_t) seconds (0.11); i < tone.size(); ++i)
            ASSERT_EQ (output[1][i], 0.0f) << i;

        // Ending the audition fades the matrix out over 100 ms; then the block
        // passes unchanged.
        rig.audition (c.channel, auditionNone);
        // Half a second of throwaway signal covers the 100 ms fade-out.
        rig.process ({ tone, tone });
        const Signal plain { tone, scaled (tone, c.rightSign) };
        EXPECT_EQ (rig.process (plain), plain);
    }
}

TEST_P (AudioPathSignal, eachAuditionKeepsTheSideOfItsEdgeTheBandWorksOn)
{
    struct Case
    {
        int filterId;
        double passHz, stopHz;
    };

    // Defaults: HPF 10 Hz is raised to 100 Hz, LPF set to 5 kHz; EQ1 132 Hz,
    // EQ4 7026 Hz, passive lo 20 Hz, hi boost 3 kHz, hi cut 20 kHz.
    const Case cases[] = {
        { auditionHpf, 30.0, 2000.0 },            // low-pass at the HPF frequency
        { auditionLpf, 15000.0, 300.0 },          // high-pass at the LPF frequency
        { auditionEq1LowShelf, 40.0, 3000.0 },    // low-pass at EQ1
        { auditionEq4HighShelf, 18000.0, 400.0 }, // high-pass at EQ4
        { auditionLoBoost, 20.0, 2000.0 },        // low-pass 50 Hz above the passive lo frequency
        { auditionHiBoost, 3238.0, 100.0 },       // window around the hi-boost frequency
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.filterId);
        // A fresh rig for each case, so no earlier audition or glide carries over.
        Rig rig (rate(), block());
        rig.set (idHpfFreqL, 100.0f);
        rig.set (idLpfFreqL, 5000.0f);
        rig.audition (0, c.filterId);

        const auto pass = sine (c.passHz, rate(), seconds (0.5));
        // The pass tone stays within 2 dB and the stop tone must fall by more than 30 dB.
        EXPECT_NEAR (gainDb (rig.process ({ pass, pass })[0], pass), 0.0, 2.0);

        const auto stop = sine (c.stopHz, rate(), seconds (0.5));
        EXPECT_LT (gainDb (rig.process ({ stop, stop })[0], stop), -30.0);
    }
}

TEST_P (AudioPathSignal, switchingAuditingOffEndsTheAuditionAndTheBlockPassesUnchangedAgain)
{
    Rig rig (rate(), block());
    rig.set (idEqMode, dualMonoMode);
    rig.audition (1, auditionEq3);
    const auto tone = sine (100.0, rate(), seconds (0.1));
    rig.process ({ tone, tone });

    // Turning auditing off ends the running audition without writing the audition parameter.
    rig.manager.setNonAutomatableParamValue (nullptr, naAuditingOption, false);
    rig.process ({ tone, tone }); // the glides back
    const auto output = rig.process ({ tone, tone });

    EXPECT_EQ (output[0], tone);
    EXPECT_EQ (output[1], tone);
}

TEST_P (AudioPathSignal, anAuditionStartedAfterBlocksPassedUnchangedChangesTheBlockAgain)
{
    // Once nothing is auditioned the path skips the audition work; a new
    // audition must bring it back, each time.
    Rig rig (rate(), block());
    rig.set (idEqMode, dualMonoMode);
    const auto tone = sine (100.0, rate(), seconds (0.1));

    // Two rounds check that the path can go from passing blocks unchanged back to auditioning more
    // than once.
    for (int round = 0; round < 2; ++round)
    {
        rig.audition (1, auditionNone);
        rig.process ({ tone, tone }); // the glides back
        const auto passed = rig.process ({ tone, tone });
        ASSERT_EQ (passed[0], tone) << "round " << round;
        ASSERT_EQ (passed[1], tone) << "round " << round;

        rig.audition (1, auditionEq3);
        rig.process ({ tone, tone });
        const auto auditioned = rig.process ({ tone, tone });
        // In dual mono, auditioning channel 1 mutes channel 0 towards -80 dB, so after the fade
        // channel 0 is below -60 dB.
        EXPECT_LT (gainDb (auditioned[0], tone), -60.0) << "round " << round;
        EXPECT_NE (auditioned[1], tone) << "round " << round;
    }
}

TEST_P (AudioPathSignal, hostBlocksLongerThanPreparedAreProcessedInPreparedPieces)
{
    const auto tone = sine (700.0, rate(), seconds (0.3));
    // Not a multiple of the prepared size: with a block of 64 the host sends 209 samples.
    const auto hostBlock = 3 * block() + 17;

    Rig oversized (rate(), block());
    EXPECT_EQ (oversized.process ({ tone, tone }, hostBlock), (Signal { tone, tone }));

    // The same signal sent in the prepared-size pieces the oversized blocks
    // are cut into gives the same output, sample for sample.
    Rig pieces (rate(), block());
    // The second rig first gets the same signal, so both paths have the same history before the
    // audition starts.
    pieces.process ({ tone, tone });
    oversized.audition (0, auditionEq2);
    pieces.audition (0, auditionEq2);
    // The sizes cycle, so each 3 * block + 17 samples are cut exactly where the oversized host
    // block ends; both outputs must match sample for sample.
    EXPECT_EQ (oversized.process ({ tone, tone }, hostBlock),
               pieces.processInBlocks ({ tone, tone }, { block(), block(), block(), 17 }));
}

TEST_P (AudioPathSignal, monoBlocksAreAuditionedOnTheirOneChannel)
{
    // One input and one output channel.
    Rig rig (rate(), block(), 1, 1);
    rig.set (idEqMode, msMode);
    rig.audition (0, auditionEq2);
    // Both channels are given an audition in mid/side mode, yet there is only one channel to hear
    // it on.
    rig.audition (1, auditionEq3);

    const auto low = sine (30.0, rate(), seconds (0.5));
    EXPECT_LT (gainDb (rig.process ({ low })[0], low), -40.0);
    EXPECT_FALSE (rig.path.hasStereoLayout());
}

// Six configurations: each of 44.1 and 48 kHz with blocks of 64, 512 and 1024.
INSTANTIATE_TEST_SUITE_P (Rates, AudioPathSignal,
                          ::testing::Values (Config { 44100.0, 64 }, Config { 44100.0, 512 }, Config { 44100.0, 1024 },
                                             Config { 48000.0, 64 }, Config { 48000.0, 512 }, Config { 48000.0, 1024 }),
                          configName);

//==============================================================================
TEST (AudioPath, aBlockBeforeThePrepareOrWithExtraOutputsIsSafe)
{
    ManagerHost host;
    CalvexaAudioPath path (host.manager());
    path.registerParamListeners();

    // Four channels but only two carry input; the 1.0 on channel 3 stands for stale data in an
    // output that has no input.
    juce::AudioBuffer<float> block (4, 100);
    block.clear();
    block.setSample (3, 5, 1.0f);
    path.process (block, 2); // not prepared: passes, but outputs without input are silent
    EXPECT_EQ (block.getMagnitude (3, 0, 100), 0.0f);

    // The prepared block of 32 is shorter than the 100-sample buffer, so the path must cut it into
    // pieces.
    path.prepare (48000.0, 32, 2, 4);
    block.setSample (0, 7, 0.5f);
    block.setSample (3, 7, 0.5f);
    path.process (block, 2);
    EXPECT_EQ (block.getSample (0, 7), 0.5f);
    // The extra output is cleared again after prepare, while input channel 0 keeps its sample.
    EXPECT_EQ (block.getMagnitude (3, 0, 100), 0.0f);
}

TEST (AudioPath, theAnalyserLayoutFollowsTheRouteAtPrepare)
{
    ManagerHost host;
    auto& manager = host.manager();
    // The route is set before the path is built and prepared, so prepare sees it.
    manager.setNonAutomatableParamValue (nullptr, naAnalyserIoRouteId, 1);
    CalvexaAudioPath path (manager);
    path.registerParamListeners();
    path.prepare (44100.0, 256, 2, 2);

    auto& engine = path.getFftEngine();
    // The layout is published through the message loop, so the test pumps it until the layout
    // appears.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return engine.getLayout() != nullptr; }));
    // With route 1, only bus 1 is enabled.
    EXPECT_FALSE (engine.isBusEnabled (0));
    EXPECT_TRUE (engine.isBusEnabled (1));
    // The layout carries the block size and rate given to prepare.
    EXPECT_EQ (engine.getLayout()->maxBlockSize, 256);
    EXPECT_EQ (engine.getLayout()->sampleRate, 44100);
}

TEST (AudioPath, duringAnAuditionTheAnalyserGetsTheBlockAsItCameInAndAsItLeaves)
{
    struct Case
    {
        int eqMode;
        int channel;
    };

    // A bell on the left channel, and one on the mid with the side copied
    // over it: in both the block leaves different from how it came in.
    for (const auto c : { Case { stereoMode, 0 }, Case { msMode, 1 } })
    {
        SCOPED_TRACE (c.eqMode);
        constexpr int block = 256;
        Rig rig (48000.0, block);
        auto& engine = rig.path.getFftEngine();
        engine.requestAnalyserOn (true);
        rig.set (idEqMode, (float) c.eqMode);
        rig.audition (c.channel, auditionEq2);

        // Past the glides and cross-fades; the engine is still waiting for
        // its first apply, so none of this reaches the ring.
        rig.process ({ noise (24000, 1), noise (24000, 2) });
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return engine.getFifoCapacity() > 0 && ! engine.isPauseRequested(); }, 20000));
        ASSERT_EQ (engine.getNumQueuedSamples(), 0);

        const Signal input { noise (block, 3), noise (block, 4) };
        const auto output = rig.process (input);
        ASSERT_EQ (engine.getNumQueuedSamples(), block);

        for (int channel = 0; channel < 2; ++channel)
        {
            SCOPED_TRACE (channel);
            std::vector<float> fedInput ((size_t) block), fedOutput ((size_t) block);
            // Bus 0 carries the block as it came in and bus 1 the block as it left.
            engine.copyQueuedSamples (0, channel, fedInput.data(), block);
            engine.copyQueuedSamples (1, channel, fedOutput.data(), block);

            EXPECT_EQ (fedInput, input[(size_t) channel]);
            EXPECT_EQ (fedOutput, output[(size_t) channel]);
        }

        // The two buses really differ, because the audition changed the block.
        EXPECT_NE (output[0], input[0]);
    }
}
