#pragma once

#include "processor/CVX_Ramp.h"
#include "qv_core/params/QvParamsManager.h"

#include <atomic>

/**
    The mid/side encode and decode around the audition filters.

    The matrix is active while "EQ MODE" is "MS MODE", "AUDITING OPTION" is on
    and a band of either channel is auditioned; then the block is turned into
    mid and side before the filters and back afterwards. Every change of
    activity cross-fades linearly over 100 ms between the plain and the
    mid/side signals.

    The listener callbacks run on the message thread and only publish the
    activity in an atomic; the audio thread turns it into ramp targets at the
    start of the next block, so the ramps themselves belong to the audio
    thread alone.
*/
template <typename SampleType>
class CVX_MsMatrix : public juce::QvParamsManager::AutomatableParamListener,
                     public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    /** Registers with the manager: "EQ MODE", both "FILTER AUDITION" values and
        "AUDITING OPTION" (the last with immediate delivery). Message thread. */
    explicit CVX_MsMatrix (juce::QvParamsManager& paramsManager);

    using juce::QvParamsManager::AutomatableParamListener::paramValueChanged;

    /** "EQ MODE" changes. Called on the message thread. */
    void paramValueChanged (int id, float value) override;

    /** "FILTER AUDITION (LEFT)", "(RIGHT)" and "AUDITING OPTION" changes.
        Called on the message thread. */
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** Gives the ramps 100 ms and settles them at the current activity; sizes
        the work buffers. Never called while the audio callback runs. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Audio thread: (l, r) -> mid/side cross-faded with the plain signal. Needs
        two channels. */
    void encode (juce::AudioBuffer<SampleType>& block) noexcept;

    /** Audio thread: mid/side back to left/right, cross-faded likewise. */
    void decode (juce::AudioBuffer<SampleType>& block) noexcept;

    /** Audio thread: true while encode and decode would leave the block as it
        is (inactive and not fading); they may then be skipped. */
    bool isTransparent() noexcept
    {
        takeRequestedActivity();

        return ! encodeMidSideWeight.isCounting() && ! decodeMidSideWeight.isCounting()
               && encodeMidSideWeight.getCurrentValue() == 0.0 && encodeThroughWeight.getCurrentValue() == 1.0
               && decodeMidSideWeight.getCurrentValue() == 0.0 && decodeThroughWeight.getCurrentValue() == 1.0;
    }

    /** The activity last published by the listeners (0 or 1). */
    int getRequestedActivity() const noexcept { return requestedActivity.load(); }

private:
    using Ramp = CVX_Ramp<SampleType>;

    void publishActivity (float eqMode);
    void takeRequestedActivity() noexcept
    {
        const auto activity = requestedActivity.load (std::memory_order_relaxed);

        if (activity != appliedActivity)
        {
            appliedActivity = activity;
            setTargets (activity);
        }
    }
    void setTargets (int activity) noexcept;

    juce::QvParamsManager* manager;
    Ramp encodeMidSideWeight { Ramp::Kind::linear, 1.0, 1.0 };
    Ramp encodeThroughWeight { Ramp::Kind::linear, 0.0, 0.0 };
    Ramp decodeMidSideWeight { Ramp::Kind::linear, 1.0, 1.0 };
    Ramp decodeThroughWeight { Ramp::Kind::linear, 0.0, 0.0 };

    std::atomic<int> requestedActivity { 1 };
    int appliedActivity = 1; // audio thread

    // Removed when the matrix goes, on the message thread.
    juce::QvParamsManager::Registrations registrations;

    JUCE_DECLARE_NON_COPYABLE (CVX_MsMatrix)
};
