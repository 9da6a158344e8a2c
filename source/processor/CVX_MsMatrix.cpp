/*
 * Implements the mid/side matrix. The listener callbacks on the message thread recompute one 0/1
 * activity from the current EQ MODE, auditing and audition values and publish it. The audio thread
 * picks it up at the start of a block and retargets four linear ramps. Encode and decode each mix
 * the mid/side form with the plain signal by a weight pair summing to one, so a change of activity
 * cross-fades rather than switches. Decode takes no new activity itself: encode or isTransparent
 * applies it earlier in the block.
 */
#include "processor/CVX_MsMatrix.h"

#include "parameters/ParamData.h"

namespace
{
constexpr double crossFadeSeconds = 0.1;
constexpr int msMode = 1;
} // namespace

template <typename SampleType>
CVX_MsMatrix<SampleType>::CVX_MsMatrix (juce::QvParamsManager& paramsManager)
    : manager (&paramsManager)
{
    using juce::QvParamsManager;
    registrations.add (manager->addParamListener (this, ParamData::idEqMode, QvParamsManager::noInitialValue));
    registrations.add (manager->addNonAutomatableParamListener (this, ParamData::naFilterAuditionLeft, QvParamsManager::noInitialValue));
    registrations.add (manager->addNonAutomatableParamListener (this, ParamData::naFilterAuditionRight, QvParamsManager::noInitialValue));
    // Only this registration asks for an immediate call, because publishActivity reads all three
    // values and EQ MODE itself, so one call sets the initial activity.
    registrations.add (manager->addNonAutomatableParamListener (this, ParamData::naAuditingOption, QvParamsManager::sendInitialValue));
}

//==============================================================================
template <typename SampleType>
void CVX_MsMatrix<SampleType>::paramValueChanged (int id, float value)
{
    if (id == ParamData::idEqMode)
        publishActivity (value);
}

template <typename SampleType>
void CVX_MsMatrix<SampleType>::nonAutomatableParamValueChanged (int id, juce::var)
{
    // The delivered value is ignored, and EQ MODE is read back from the manager because this
    // callback does not carry it.
    if (id == ParamData::naFilterAuditionLeft || id == ParamData::naFilterAuditionRight || id == ParamData::naAuditingOption)
        publishActivity (manager->getParamValue (ParamData::idEqMode));
}

template <typename SampleType>
void CVX_MsMatrix<SampleType>::publishActivity (float eqMode)
{
    const auto auditing = (bool) manager->getNonAutomatableParamValue (ParamData::naAuditingOption);
    const auto left = (int) manager->getNonAutomatableParamValue (ParamData::naFilterAuditionLeft);
    const auto right = (int) manager->getNonAutomatableParamValue (ParamData::naFilterAuditionRight);
    // Example: EQ MODE 1.2 rounds to 1, auditing is on, left is 0 and right is 3, so the matrix is
    // active; a nonzero audition on either channel is enough.
    const auto active = juce::roundToInt (eqMode) == msMode && auditing && (left != 0 || right != 0);

    requestedActivity.store (active ? 1 : 0);
}

//==============================================================================
template <typename SampleType>
void CVX_MsMatrix<SampleType>::prepare (double sampleRate, int maximumBlockSize)
{
    appliedActivity = requestedActivity.load();
    setTargets (appliedActivity);

    for (auto* ramp : { &encodeMidSideWeight, &encodeThroughWeight, &decodeMidSideWeight, &decodeThroughWeight })
    {
        ramp->prepareWorkBuffer (maximumBlockSize);
        // At 48 kHz this gives 4800 steps. Settling then starts playback at the weights for the
        // current activity, with no fade.
        ramp->setSteps ((int) (crossFadeSeconds * sampleRate));
        ramp->settle();
    }
}

template <typename SampleType>
void CVX_MsMatrix<SampleType>::setTargets (int activity) noexcept
{
    // Each mid/side weight and its through weight end on targets summing to one, so halfway
    // through a fade each contributes half.
    encodeMidSideWeight.setTarget (activity);
    encodeThroughWeight.setTarget (1 - activity);
    decodeMidSideWeight.setTarget (activity);
    decodeThroughWeight.setTarget (1 - activity);
}

//==============================================================================
template <typename SampleType>
void CVX_MsMatrix<SampleType>::encode (juce::AudioBuffer<SampleType>& block) noexcept
{
    takeRequestedActivity();

    auto* left = block.getWritePointer (0);
    auto* right = block.getWritePointer (1);
    const auto numSamples = block.getNumSamples();
    const auto half = static_cast<SampleType> (0.5);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto a = static_cast<SampleType> (encodeMidSideWeight.getNextValue());
        const auto b = static_cast<SampleType> (encodeThroughWeight.getNextValue());
        const auto l = left[i];
        const auto r = right[i];

        // At full activity (a = 1, b = 0), l = 1 and r = 0.5 give mid 0.75 and side 0.25.
        left[i] = half * (l + r) * a + l * b;
        right[i] = half * (l - r) * a + r * b;
    }
}

template <typename SampleType>
void CVX_MsMatrix<SampleType>::decode (juce::AudioBuffer<SampleType>& block) noexcept
{
    auto* left = block.getWritePointer (0);
    auto* right = block.getWritePointer (1);
    const auto numSamples = block.getNumSamples();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto a = static_cast<SampleType> (decodeMidSideWeight.getNextValue());
        const auto b = static_cast<SampleType> (decodeThroughWeight.getNextValue());
        const auto m = left[i];
        const auto s = right[i];

        // This inverts the encode at full activity: mid 0.75 and side 0.25 give back 1 and 0.5. At
        // activity 0 the samples pass through unchanged.
        left[i] = b * m + (m + s) * a;
        right[i] = b * s + (m - s) * a;
    }
}

// The only instantiation, needed because the member definitions live in this file.
template class CVX_MsMatrix<float>;
