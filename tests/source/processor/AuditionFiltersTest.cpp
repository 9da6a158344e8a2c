/*
 * Tests for the glide ramp and the per-channel mute and audition filters. The ramp tests drive
 * CVX_Ramp directly, checking each value it returns and the value it ends on. The EQ tests follow
 * a fixed order: prepare, post requests, mark the channel changed, then push constant blocks
 * through runConstant. runConstant handles each block in three steps: pending requests, then mute,
 * then filters. The tests check the samples collected at the glide's midpoint and end, and the
 * cutoff, transition and transparency getters.
 */
#include <gtest/gtest.h>

#include "processor/CVX_DspEq.h"
#include "processor/CVX_Ramp.h"

namespace
{
using Ramp = CVX_Ramp<float>;
using Eq = CVX_DspEq<float>;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
// Output index glideSamples - 1 (959) is the last sample of a glide that starts at the first
// processed sample.
constexpr int glideSamples = 960; // 20 ms at 48 kHz

// Every sample of every channel is filled, so the buffer's unset initial content never reaches the
// output.
juce::AudioBuffer<float> constantBlock (int numChannels, int numSamples, float value)
{
    juce::AudioBuffer<float> block (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::fill (block.getWritePointer (channel), value, numSamples);

    return block;
}

/** Runs `numSamples` samples of a constant through channel 0's mute and
    filters and returns every output sample. */
std::vector<float> runConstant (Eq& eq, float value, int numSamples)
{
    std::vector<float> out;

    // Splits the run into blocks of at most blockSize. For example, glideSamples + 100 = 1060
    // gives four blocks of 256 and a last block of 36.
    for (int done = 0; done < numSamples; done += blockSize)
    {
        auto block = constantBlock (1, juce::jmin (blockSize, numSamples - done), value);
        // Runs in the same order for every block: requests first, so that mute and filters of that
        // block see them.
        eq.applyPendingRequests (0);
        eq.applyMute (block, 0);
        eq.processFilters (block, 0);
        out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + block.getNumSamples());
    }

    return out;
}
} // namespace

//==============================================================================
TEST (Ramp, multiplicativeGlideLandsExactlyOnTheTargetAfterItsSteps)
{
    Ramp ramp (Ramp::Kind::multiplicative, 1.0, 1.0);
    // Ten steps: the first nine values must fall strictly, and the tenth must equal the target
    // exactly.
    ramp.setSteps (10);
    ramp.setTarget (0.0001);

    double previous = 1.0;

    for (int i = 0; i < 9; ++i)
    {
        const auto value = ramp.getNextValue();
        EXPECT_LT (value, previous);
        previous = value;
    }

    // Checked with exact equality, so the last step must land on the target itself, not just close
    // to it.
    EXPECT_EQ (ramp.getNextValue(), 0.0001);
    EXPECT_FALSE (ramp.isCounting());
}

TEST (Ramp, multiplicativeRampTowardsZeroStopsAtOneMillionth)
{
    Ramp ramp (Ramp::Kind::multiplicative, 1.0, 1.0);
    ramp.setSteps (4);
    // A multiplicative glide cannot reach zero, so a target of 0 ends on the floor of 1e-6 after
    // its four steps.
    ramp.setTarget (0.0);

    for (int i = 0; i < 4; ++i)
        ramp.getNextValue();

    EXPECT_EQ (ramp.getCurrentValue(), 1.0e-6);
}

TEST (Ramp, targetsNearTheCurrentValueSnapAndTheRunningTargetIsKept)
{
    // Linear glide from 0 to 1 over 100 steps moves 0.01 per step. After one step, midway is 0.01
    // and the next value is 0.02.
    Ramp ramp (Ramp::Kind::linear, 0.0, 0.0);
    ramp.setSteps (100);
    ramp.setTarget (1.0);
    ramp.getNextValue();
    const auto midway = ramp.getCurrentValue();

    ramp.setTarget (1.0); // the same target again: the glide goes on unchanged
    EXPECT_EQ (ramp.getNextValue(), midway + 0.01);

    ramp.setTarget (ramp.getCurrentValue() + 1.0e-7); // within 1e-6: jumps there
    EXPECT_FALSE (ramp.isCounting());
    EXPECT_EQ (ramp.getTargetValue(), ramp.getCurrentValue());
}

//==============================================================================
TEST (AuditionFilters, muteFadesToExactlyMinus80DbAndBackToExactlyUnity)
{
    Eq eq;
    eq.prepare (sampleRate, blockSize, 2);

    // The mute glides the gain from unity down to 0.0001 over one glide.
    eq.requestMute (0, true);
    eq.markChannelChanged (0);
    const auto faded = runConstant (eq, 1.0f, glideSamples + 100);

    // Half-way through the glide (sample 480) the level is already below 0.5 but still above the
    // floor.
    EXPECT_LT (faded[glideSamples / 2], 0.5f);
    EXPECT_GT (faded[glideSamples / 2], 0.0001f);
    EXPECT_EQ (faded[glideSamples - 1], (float) 0.0001);
    EXPECT_EQ (faded.back(), (float) 0.0001);

    eq.requestMute (0, false);
    eq.markChannelChanged (0);
    // A 0.25 input makes unity gain visible: the output must be exactly 0.25 again once the glide
    // back has finished.
    const auto restored = runConstant (eq, 0.25f, glideSamples + 100);
    EXPECT_EQ (restored[glideSamples - 1], 0.25f);
    EXPECT_EQ (restored.back(), 0.25f);
    EXPECT_TRUE (eq.isChannelTransparent (0));
}

TEST (AuditionFilters, firstAuditionGlidesInFromZeroWeightAndSettlesOnTheRequestedCutoff)
{
    Eq eq;
    eq.prepare (sampleRate, blockSize, 1);
    EXPECT_TRUE (eq.isChannelTransparent (0));

    // A 1000 Hz high-pass at 24 dB/octave is requested on a channel that had no filter.
    eq.requestHighPassFrequency (0, 1000.0);
    eq.requestHighPassSlope (0, Eq::slope24dB);
    eq.markChannelChanged (0);

    // DC passes at first (dry path at full weight), then the high-pass takes over.
    const auto out = runConstant (eq, 1.0f, 10 * glideSamples);
    // The first sample still passes DC at full level. After 9600 samples the high-pass blocks it
    // to within 1e-4.
    EXPECT_NEAR (out.front(), 1.0f, 1.0e-3f);
    EXPECT_NEAR (out.back(), 0.0f, 1.0e-4f);

    EXPECT_FALSE (eq.isHighPassInTransition (0));
    EXPECT_DOUBLE_EQ (eq.getHighPassCutoff (0), 1000.0);
    EXPECT_FALSE (eq.isChannelTransparent (0));
}

TEST (AuditionFilters, requestedCutoffsAreClampedToFiveHertzAndJustBelowNyquist)
{
    Eq eq;
    eq.prepare (sampleRate, blockSize, 1);

    // 30000 Hz is above the limit of 0.49 × 48000 = 23520 Hz, and 1 Hz is below the 5 Hz floor.
    eq.requestLowPassFrequency (0, 30000.0);
    eq.requestLowPassSlope (0, Eq::slope12dB);
    eq.requestHighPassFrequency (0, 1.0);
    eq.requestHighPassSlope (0, Eq::slope12dB);
    eq.markChannelChanged (0);
    runConstant (eq, 0.0f, 2 * glideSamples);

    EXPECT_DOUBLE_EQ (eq.getLowPassCutoff (0), 0.49 * sampleRate);
    EXPECT_DOUBLE_EQ (eq.getHighPassCutoff (0), 5.0);
}

TEST (AuditionFilters, slopeChangeCrossFadesThroughAMostlyDrySignalAndEndsOnTheOnePolePath)
{
    Eq eq;
    eq.prepare (sampleRate, blockSize, 1);
    eq.requestHighPassFrequency (0, 2000.0);
    eq.requestHighPassSlope (0, Eq::slope24dB);
    eq.markChannelChanged (0);
    // 19200 samples, which is twenty glides, so the 24 dB path has fully settled before the slope
    // is changed.
    runConstant (eq, 1.0f, 20 * glideSamples); // settled: DC is blocked

    eq.requestHighPassSlope (0, Eq::slope12dB);
    eq.markChannelChanged (0);
    const auto out = runConstant (eq, 1.0f, 3 * glideSamples);

    // Both filtered paths weigh about 1e-3 half-way, so DC comes through.
    EXPECT_GT (out[glideSamples / 2], 0.9f);
    // Once the change has settled, the 12 dB path blocks DC again.
    EXPECT_NEAR (out.back(), 0.0f, 1.0e-3f);
    EXPECT_FALSE (eq.isHighPassInTransition (0));
}

TEST (AuditionFilters, rePreparingDuringADualMonoAuditionKeepsTheMutedChannelMuted)
{
    Eq eq;
    eq.prepare (sampleRate, blockSize, 2);
    eq.requestMute (1, true);
    eq.markChannelChanged (1);

    // A new rate and block size are set while the mute request on channel 1 is still pending.
    eq.prepare (44100.0, 512, 2);

    auto block = constantBlock (2, 64, 1.0f);
    eq.applyPendingRequests (1);
    eq.applyMute (block, 1);
    // The very first sample after re-preparing is already at the floor, so the pending mute takes
    // effect without gliding down.
    EXPECT_EQ (block.getSample (1, 0), (float) 0.0001);
}

TEST (AuditionFilters, aCutoffLeftAboveNyquistByALowerSampleRateIsPulledBackAtPrepare)
{
    Eq eq;
    eq.prepare (96000.0, blockSize, 1);
    eq.requestLowPassFrequency (0, 40000.0);
    eq.requestLowPassSlope (0, Eq::slope12dB);
    eq.markChannelChanged (0);
    // 7680 samples, which is four 20 ms glides at 96 kHz. 40000 Hz is below that rate's limit of
    // 47040 Hz, so it is kept as requested.
    runConstant (eq, 0.0f, 4 * 1920);

    eq.prepare (44100.0, blockSize, 1);
    // At 44100 Hz the limit is 0.49 × 44100 = 21609 Hz.
    EXPECT_LE (eq.getLowPassCutoff (0), 0.49 * 44100.0);
}
