/*
 * Carries requests from the message thread into click-free audio-thread filtering for up to two
 * channels. The request methods store atomic values and flags. At a block's start,
 * takePendingRequests turns flagged items into ramp targets and swaps a section's processing
 * function for the per-sample transition function. processFilters runs each section's function,
 * and once runTransition finds every ramp arrived it installs the steady function for the
 * requested slope at the block boundary. prepare must run before any audio processing: it settles
 * the ramps, prepares the filters at the requested cutoffs and installs the steady functions.
 */
#include "processor/CVX_DspEq.h"

namespace
{
// Cutoffs are clamped to between 5 Hz and 0.49 times the sample rate. At 44.1 kHz the top is 21609
// Hz, so the 22000 Hz default low-pass is pulled down to 21609 Hz; at 48 kHz the top is 23520 Hz
// and it stays.
constexpr double minimumFrequency = 5.0;
constexpr double maximumFrequencyRatio = 0.49;
// Converted to whole samples in prepare: 882 steps at 44.1 kHz, 960 at 48 kHz.
constexpr double glideSeconds = 0.02;
constexpr double mutedGain = 0.0001;
// A resonance of 1/√2 gives each state-variable filter a Butterworth response, and two in series
// give the 24 dB/octave slope.
constexpr double butterworthResonance = 0.7071067811865475;
constexpr double defaultHighPassFrequency = 10.0;
constexpr double defaultLowPassFrequency = 22000.0;
} // namespace

template <typename SampleType>
CVX_DspEq<SampleType>::Section::Section (juce::dsp::StateVariableTPTFilterType type, double initialFrequency)
    : filterType (type)
    , requestedFrequency (initialFrequency)
{
}

// Both channels start unmuted, with high-passes at 10 Hz, low-passes at 22 kHz and every section
// off; process holds no function until prepare installs the steady ones.
template <typename SampleType>
CVX_DspEq<SampleType>::CVX_DspEq()
    : muteRamp { { { CVX_Ramp<SampleType>::Kind::multiplicative, 1.0, 0.0 },
                   { CVX_Ramp<SampleType>::Kind::multiplicative, 1.0, 0.0 } } }
    , highPass { { { juce::dsp::StateVariableTPTFilterType::highpass, defaultHighPassFrequency },
                   { juce::dsp::StateVariableTPTFilterType::highpass, defaultHighPassFrequency } } }
    , lowPass { { { juce::dsp::StateVariableTPTFilterType::lowpass, defaultLowPassFrequency },
                  { juce::dsp::StateVariableTPTFilterType::lowpass, defaultLowPassFrequency } } }
{
}

//==============================================================================
template <typename SampleType>
void CVX_DspEq<SampleType>::requestHighPassFrequency (int channel, double frequencyHz) noexcept
{
    // Precondition: channel is 0 or 1, since the index is not checked. The value is stored, but
    // the audio thread ignores it until markChannelChanged.
    highPass[(size_t) channel].requestFrequency (frequencyHz);
}

template <typename SampleType>
void CVX_DspEq<SampleType>::requestHighPassSlope (int channel, int mode) noexcept
{
    highPass[(size_t) channel].requestSlope (mode);
}

template <typename SampleType>
void CVX_DspEq<SampleType>::requestLowPassFrequency (int channel, double frequencyHz) noexcept
{
    lowPass[(size_t) channel].requestFrequency (frequencyHz);
}

template <typename SampleType>
void CVX_DspEq<SampleType>::requestLowPassSlope (int channel, int mode) noexcept
{
    lowPass[(size_t) channel].requestSlope (mode);
}

template <typename SampleType>
void CVX_DspEq<SampleType>::requestMute (int channel, bool shouldMute) noexcept
{
    // Value before flag, as in the sections; muteChanged is only read once the channel flag has
    // been set by markChannelChanged.
    mute[(size_t) channel].exchange (shouldMute);
    muteChanged[(size_t) channel].store (true);
}

template <typename SampleType>
void CVX_DspEq<SampleType>::markChannelChanged (int channel) noexcept
{
    // Must follow the item writes. If it came first, the audio thread could clear it before the
    // item flags were set, and those items would wait unapplied until the next mark.
    channelChanged[(size_t) channel].store (true);
}

//==============================================================================
template <typename SampleType>
void CVX_DspEq<SampleType>::prepare (double sampleRate, int maximumBlockSize, int numOutputChannels)
{
    // A zero or negative rate falls back to 44.1 kHz so that glide lengths and cutoff limits stay
    // finite.
    currentSampleRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    // For example, six outputs give 2, and zero or negative counts give 0; the loop below still
    // prepares both channels either way.
    numChannels = juce::jmin (juce::jmax (0, numOutputChannels), maxChannels);
    const auto blockSize = juce::jmax (1, maximumBlockSize);
    const auto glideSteps = (int) (glideSeconds * currentSampleRate);

    for (size_t channel = 0; channel < (size_t) maxChannels; ++channel)
    {
        // A re-prepare in the middle of a dual-mono audition keeps the other
        // channel muted: the ramp settles at the requested state rather than
        // at unity, since no new mute request will come to restore it.
        auto& gain = muteRamp[channel];
        gain.setSteps (glideSteps);
        gain.setTarget (mute[channel].load() ? mutedGain : 1.0);
        // The ramp jumps to its target with no fade, so playback begins at the final gain.
        gain.settle();
        gain.prepareWorkBuffer (blockSize);

        // Ramp lengths are set here because prepareSection settles these ramps right afterwards.
        for (auto* section : { &highPass[channel], &lowPass[channel] })
        {
            section->frequencyRamp.setSteps (glideSteps);
            section->weight12Ramp.setSteps (glideSteps);
            section->weight24Ramp.setSteps (glideSteps);
            prepareSection (*section, currentSampleRate, blockSize);
        }

        // Steady functions for the requested slopes replace any transition left running.
        updateFilterHpfFunc ((int) channel);
        updateFilterLpfFunc ((int) channel);
    }
}

template <typename SampleType>
void CVX_DspEq<SampleType>::prepareSection (Section& section, double sampleRate, int maximumBlockSize)
{
    // Any glide in progress ends at once, and the filters' prepare below clears their state, so
    // playback resumes from the requested settings rather than mid-transition.
    section.weight12Ramp.settle();
    section.weight24Ramp.settle();
    section.frequencyRamp.settle();

    // A cutoff left over from a higher sample rate would glide from above
    // Nyquist at the next request, where the filter is unstable.
    const auto settledCutoff = section.frequencyRamp.getCurrentValue();

    // For example, a low-pass parked at 30000 Hz under 96 kHz (limit 47040 Hz) and re-prepared at
    // 44.1 kHz is brought down to 21609 Hz.
    if (settledCutoff > maximumFrequencyRatio * sampleRate)
    {
        section.frequencyRamp.setTarget (maximumFrequencyRatio * sampleRate);
        section.frequencyRamp.settle();
    }

    for (auto* ramp : { &section.frequencyRamp, &section.weight12Ramp, &section.weight24Ramp })
        ramp->prepareWorkBuffer (maximumBlockSize);

    // The filters take the requested cutoff clamped against the new rate, not the ramp's value.
    const auto cutoff = clampFrequency (section.requestedFrequency.load());
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) maximumBlockSize, 1 };

    // Both filters are prepared whatever the slope, because the transition path always runs both
    // and the 24 dB steady path needs filterB.
    for (auto* filter : { &section.filterA, &section.filterB })
    {
        filter->setType (section.filterType);
        filter->prepare (spec);
        filter->setCutoffFrequency (cutoff);
        filter->setResonance (butterworthResonance);
    }

    section.transitionPending = false;
}

template <typename SampleType>
double CVX_DspEq<SampleType>::clampFrequency (double frequencyHz) const noexcept
{
    // Uses the rate from the last prepare, or 44.1 kHz before any prepare.
    return juce::jlimit (minimumFrequency, maximumFrequencyRatio * currentSampleRate, frequencyHz);
}

//==============================================================================
template <typename SampleType>
void CVX_DspEq<SampleType>::takePendingRequests (int channel) noexcept
{
    const auto c = (size_t) channel;

    // The channel flag is cleared before the items are read. A request landing meanwhile sets it
    // again and is taken next block rather than lost.
    if (! channelChanged[c].exchange (false))
        return;

    // Each item flag is exchanged, so several requests since the last block are applied once,
    // using only the latest value.
    if (highPass[c].frequencyChanged.exchange (false))
        applyFrequencyRequest (highPass[c]);

    if (lowPass[c].frequencyChanged.exchange (false))
        applyFrequencyRequest (lowPass[c]);

    if (highPass[c].slopeChanged.exchange (false))
        applySlopeRequest (highPass[c]);

    if (lowPass[c].slopeChanged.exchange (false))
        applySlopeRequest (lowPass[c]);

    // Only the ramp's target changes; applyMute fades to it over the glide length.
    if (muteChanged[c].exchange (false))
        muteRamp[c].setTarget (mute[c].load() ? mutedGain : 1.0);
}

template <typename SampleType>
void CVX_DspEq<SampleType>::applyFrequencyRequest (Section& section) noexcept
{
    // Even a section that is off runs the transition function. With both weights at 0 it outputs
    // the dry signal while its filters follow the gliding cutoff.
    section.frequencyRamp.setTarget (clampFrequency (section.requestedFrequency.load()));
    section.transitionPending = true;
    installTransitionFunction (section);
}

template <typename SampleType>
void CVX_DspEq<SampleType>::applySlopeRequest (Section& section) noexcept
{
    const auto mode = section.requestedMode.load();
    // For example, going from 12 to 24 dB, weight12 glides from 1 to 0 and weight24 from 0 to 1.
    // Halfway, each sample is half the one-filter path plus half the two-filter path, with no dry
    // part. Going to off, both weights fall to 0 and the dry weight 1 − w12 − w24 rises to 1.
    section.weight12Ramp.setTarget (mode == slope12dB ? 1.0 : 0.0);
    section.weight24Ramp.setTarget (mode == slope24dB ? 1.0 : 0.0);
    section.transitionPending = true;
    installTransitionFunction (section);
}

template <typename SampleType>
void CVX_DspEq<SampleType>::applyMute (juce::AudioBuffer<SampleType>& block, int channel) noexcept
{
    auto& gain = muteRamp[(size_t) channel];
    const auto numSamples = block.getNumSamples();

    // Unity gain that is not fading leaves every sample as it is.
    if (! gain.isCounting() && gain.getCurrentValue() == 1.0)
        return;

    // Precondition: numSamples stays within the maximumBlockSize given to prepare, which sized the
    // work buffer.
    const auto* gains = gain.fillWorkBuffer (numSamples);
    juce::FloatVectorOperations::multiply (block.getWritePointer (channel), gains, numSamples);
}

template <typename SampleType>
void CVX_DspEq<SampleType>::processFilters (juce::AudioBuffer<SampleType>& block, int channel)
{
    for (auto* section : { &highPass[(size_t) channel], &lowPass[(size_t) channel] })
    {
        // Precondition: prepare has run, since until then process holds no function.
        section->process (block, channel);

        // A transition that has arrived hands over to the steady function at
        // the block boundary (never from inside the running function).
        if (section->runningTransition && ! section->transitionPending)
            installSteadyFunction (*section);
    }
}

//==============================================================================
template <typename SampleType>
void CVX_DspEq<SampleType>::updateFilterHpfFunc (int channel) noexcept
{
    installSteadyFunction (highPass[(size_t) channel]);
}

template <typename SampleType>
void CVX_DspEq<SampleType>::updateFilterLpfFunc (int channel) noexcept
{
    installSteadyFunction (lowPass[(size_t) channel]);
}

template <typename SampleType>
void CVX_DspEq<SampleType>::installSteadyFunction (Section& section) noexcept
{
    const auto mode = section.requestedMode.load();
    section.transitionPending = false;

    // Each function captures one pointer, which std::function keeps in its
    // own storage: installing one on the audio thread allocates nothing.
    switch (mode)
    {
    case slope24dB:
        section.process = [s = &section] (juce::AudioBuffer<SampleType>& block, int channel) { runSteady (*s, block, channel, slope24dB); };
        break;
    case slope12dB:
        section.process = [s = &section] (juce::AudioBuffer<SampleType>& block, int channel) { runSteady (*s, block, channel, slope12dB); };
        break;
    case slopeOff:
        // Off leaves the samples untouched, and the filters keep the state the transition left
        // them in.
        section.process = [] (juce::AudioBuffer<SampleType>&, int) {};
        break;
    default:
        return;
    }

    // installedMode changes only for a known mode. isSectionTransparent reads it, so an off
    // section counts as transparent only once its empty function is in place.
    section.installedMode = mode;
    section.runningTransition = false;
}

template <typename SampleType>
void CVX_DspEq<SampleType>::installTransitionFunction (Section& section) noexcept
{
    // Replaces whatever was running, steady or transition; a second request during a glide simply
    // reinstalls the same function.
    section.process = [s = &section] (juce::AudioBuffer<SampleType>& block, int channel) { runTransition (*s, block, channel); };
    section.runningTransition = true;
}

template <typename SampleType>
void CVX_DspEq<SampleType>::runSteady (Section& section, juce::AudioBuffer<SampleType>& block, int channel, int mode) noexcept
{
    // A one-channel view over this channel's pointer, matching the one-channel spec the filters
    // were prepared with.
    auto* channels = block.getArrayOfWritePointers() + channel;
    juce::dsp::AudioBlock<SampleType> oneChannel (channels, 1, (size_t) block.getNumSamples());
    juce::dsp::ProcessContextReplacing<SampleType> context (oneChannel);

    // filterA alone is the 12 dB path; running filterB on the same context in series makes the 24
    // dB path.
    section.filterA.process (context);

    if (mode == slope24dB)
        section.filterB.process (context);

    // Both filters flush near-zero state every block, filterB too while it is unused.
    section.filterA.snapToZero();
    section.filterB.snapToZero();
}

template <typename SampleType>
void CVX_DspEq<SampleType>::runTransition (Section& section, juce::AudioBuffer<SampleType>& block, int channel) noexcept
{
    auto* samples = block.getWritePointer (channel);
    const auto numSamples = block.getNumSamples();

    for (int i = 0; i < numSamples; ++i)
    {
        // Checked before taking the sample's values, so the block still runs to its end on settled
        // values; processFilters installs the steady function only after it.
        if (! section.weight24Ramp.isCounting() && ! section.weight12Ramp.isCounting() && ! section.frequencyRamp.isCounting())
            section.transitionPending = false;

        // The cutoff is set on every sample so the glide is smooth; the steady path keeps the
        // cutoff set last.
        const auto cutoff = section.frequencyRamp.getNextValue();
        const auto weight12 = section.weight12Ramp.getNextValue();
        const auto weight24 = section.weight24Ramp.getNextValue();

        section.filterA.setCutoffFrequency (cutoff);
        section.filterB.setCutoffFrequency (cutoff);

        const double dry = samples[i];
        // filterA's output always feeds filterB, so filterB's state follows the cascade even while
        // weight24 is 0, and a cross-fade to 24 dB starts from a running filter.
        const double onePole = (double) (float) section.filterA.processSample (0, dry);
        const double twoPole = section.filterB.processSample (0, onePole);

        // Weights 1 and 0 give the 12 dB path, 0 and 1 the 24 dB path, and 0 and 0 the dry input.
        samples[i] = (SampleType) (weight24 * twoPole + weight12 * onePole + (1.0 - weight12 - weight24) * dry);
    }

    section.filterA.snapToZero();
    section.filterB.snapToZero();
}

// Only the float version is built here; other sample types would find no definitions.
template class CVX_DspEq<float>;
