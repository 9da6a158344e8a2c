#pragma once

#include "processor/CVX_Ramp.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <functional>

/**
    The audition filters: per channel (at most two) a high-pass and a low-pass
    section, each off, 12 dB/octave (one state-variable filter) or 24 dB/octave
    (two in series), and a mute gain.

    The audition controller writes requests on the message thread; the audio
    thread picks them up at the start of a block and glides to them without
    clicks: cutoffs glide, slope changes cross-fade between the dry, one-filter
    and two-filter paths, and the mute fades, each over 20 ms.

    Hand-over: every request item is an atomic value with an atomic changed
    flag, plus one changed flag per channel. The writer exchanges the value,
    then sets the item's flag, then the channel's flag; the audio thread takes
    each flag with an atomic exchange. Ramps, filters and processing functions
    belong to the audio thread (and to preparation, which the host never runs
    alongside the audio callback).
*/
template <typename SampleType>
class CVX_DspEq
{
public:
    static constexpr int maxChannels = 2;

    /** Slope modes of a section. */
    enum SlopeMode
    {
        slopeOff = 0,
        slope12dB = 1,
        slope24dB = 2
    };

    using ProcessingFunction = std::function<void (juce::AudioBuffer<SampleType>&, int)>;

    CVX_DspEq();

    //==============================================================================
    // Requests: written by the audition controller on the message thread.

    void requestHighPassFrequency (int channel, double frequencyHz) noexcept;
    void requestHighPassSlope (int channel, int mode) noexcept;
    void requestLowPassFrequency (int channel, double frequencyHz) noexcept;
    void requestLowPassSlope (int channel, int mode) noexcept;
    void requestMute (int channel, bool shouldMute) noexcept;

    /** Tells the audio thread to look at the channel's item flags; set after
        the items of one change have been written. */
    void markChannelChanged (int channel) noexcept;

    double getRequestedHighPassFrequency (int channel) const noexcept { return highPass[(size_t) channel].requestedFrequency.load(); }
    int getRequestedHighPassSlope (int channel) const noexcept { return highPass[(size_t) channel].requestedMode.load(); }
    double getRequestedLowPassFrequency (int channel) const noexcept { return lowPass[(size_t) channel].requestedFrequency.load(); }
    int getRequestedLowPassSlope (int channel) const noexcept { return lowPass[(size_t) channel].requestedMode.load(); }
    bool isMuteRequested (int channel) const noexcept { return mute[(size_t) channel].load(); }

    //==============================================================================
    /** Sizes and settles everything for playback: channel count = min(output
        channels, 2), 20 ms ramps settled at their targets, filters prepared for
        one channel with the requested cutoffs, steady functions installed.
        Allocates; never called while the audio callback runs. */
    void prepare (double sampleRate, int maximumBlockSize, int numOutputChannels);

    /** min(output channels, 2) after preparation, -1 before. */
    int getNumChannels() const noexcept { return numChannels; }

    //==============================================================================
    // Audio thread.

    /** Applies the channel's pending requests, if its changed flag is set. */
    void applyPendingRequests (int channel) noexcept
    {
        // A plain load first: the exchange, a locked instruction, only when needed.
        if (channelChanged[(size_t) channel].load (std::memory_order_relaxed))
            takePendingRequests (channel);
    }

    /** Multiplies the channel by the next block of mute gains. */
    void applyMute (juce::AudioBuffer<SampleType>& block, int channel) noexcept;

    /** Runs the high-pass, then the low-pass processing function of the channel. */
    void processFilters (juce::AudioBuffer<SampleType>& block, int channel);

    /** True while the channel leaves its samples exactly as they are: mute at
        unity and not fading, both sections steady and off. */
    bool isChannelTransparent (int channel) const noexcept
    {
        const auto c = (size_t) channel;
        const auto& gain = muteRamp[c];

        return ! gain.isCounting() && gain.getCurrentValue() == 1.0
               && isSectionTransparent (highPass[c]) && isSectionTransparent (lowPass[c]);
    }

    //==============================================================================
    /** Installs the steady function of the requested high-pass (low-pass) slope
        and ends that side's transition; an unknown mode keeps the function. */
    void updateFilterHpfFunc (int channel) noexcept;
    void updateFilterLpfFunc (int channel) noexcept;

    /** Read-outs for tests and diagnostics (audio thread's view). */
    double getMuteGain (int channel) const noexcept { return muteRamp[(size_t) channel].getCurrentValue(); }
    double getHighPassCutoff (int channel) const noexcept { return highPass[(size_t) channel].frequencyRamp.getCurrentValue(); }
    double getLowPassCutoff (int channel) const noexcept { return lowPass[(size_t) channel].frequencyRamp.getCurrentValue(); }
    bool isHighPassInTransition (int channel) const noexcept { return highPass[(size_t) channel].transitionPending; }
    bool isLowPassInTransition (int channel) const noexcept { return lowPass[(size_t) channel].transitionPending; }

private:
    using Filter = juce::dsp::StateVariableTPTFilter<double>;
    using Ramp = CVX_Ramp<double>;

    /** One filter section (high-pass or low-pass) of one channel. */
    struct Section
    {
        Section (juce::dsp::StateVariableTPTFilterType type, double initialFrequency);

        const juce::dsp::StateVariableTPTFilterType filterType;
        std::atomic<double> requestedFrequency;
        std::atomic<int> requestedMode { slopeOff };
        std::atomic<bool> frequencyChanged { false };
        std::atomic<bool> slopeChanged { false };

        /** Hands a request to the audio thread: the value, then its flag. */
        void requestFrequency (double frequencyHz) noexcept
        {
            requestedFrequency.exchange (frequencyHz);
            frequencyChanged.store (true);
        }

        void requestSlope (int mode) noexcept
        {
            requestedMode.exchange (mode);
            slopeChanged.store (true);
        }

        Ramp frequencyRamp { Ramp::Kind::multiplicative, 1.0, 0.0 };
        Ramp weight12Ramp { Ramp::Kind::multiplicative, 1.0, 0.0 };
        Ramp weight24Ramp { Ramp::Kind::multiplicative, 1.0, 0.0 };
        Filter filterA, filterB;
        ProcessingFunction process;
        bool transitionPending = false;
        bool runningTransition = false; // the transition function is installed
        int installedMode = slopeOff;   // mode of the installed steady function
    };

    static bool isSectionTransparent (const Section& section) noexcept
    {
        return ! section.runningTransition && section.installedMode == slopeOff;
    }

    void takePendingRequests (int channel) noexcept;
    void prepareSection (Section& section, double sampleRate, int maximumBlockSize);
    void applyFrequencyRequest (Section& section) noexcept;
    void applySlopeRequest (Section& section) noexcept;
    void installSteadyFunction (Section& section) noexcept;
    void installTransitionFunction (Section& section) noexcept;
    static void runTransition (Section& section, juce::AudioBuffer<SampleType>& block, int channel) noexcept;
    static void runSteady (Section& section, juce::AudioBuffer<SampleType>& block, int channel, int mode) noexcept;
    double clampFrequency (double frequencyHz) const noexcept;

    int numChannels = -1;
    double currentSampleRate = 44100.0;

    std::array<std::atomic<bool>, maxChannels> channelChanged {};
    std::array<std::atomic<bool>, maxChannels> mute {};
    std::array<std::atomic<bool>, maxChannels> muteChanged {};
    std::array<CVX_Ramp<SampleType>, maxChannels> muteRamp;
    std::array<Section, maxChannels> highPass;
    std::array<Section, maxChannels> lowPass;

    JUCE_DECLARE_NON_COPYABLE (CVX_DspEq)
};
