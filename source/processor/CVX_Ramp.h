#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

/**
    A value that moves to a new target over a fixed number of samples, one
    step per sample, with a one-channel work buffer that a whole block of
    values can be written into.

    Multiplicative ramps glide geometrically (cutoff frequencies, filter-path
    weights, the mute gain): they never reach 0 but stop at 1e-6. Linear ramps
    move in equal steps (the mid/side cross-fades).

    A ramp is used by one thread at a time: the audio thread while playing,
    the preparing thread while the host prepares.
*/
template <typename WorkSampleType>
class CVX_Ramp
{
public:
    enum class Kind
    {
        multiplicative,
        linear
    };

    CVX_Ramp (Kind kindToUse, double initialCurrent, double initialTarget) noexcept
        : kind (kindToUse)
        , current (initialCurrent)
        , target (initialTarget)
    {
    }

    /** Number of samples a glide takes; at least one. */
    void setSteps (int numSteps) noexcept { steps = juce::jmax (1, numSteps); }
    int getSteps() const noexcept { return steps; }

    /** Starts a glide to `newTarget`. A value within 1e-6 of the current one is
        taken at once; a value equal to the running target changes nothing. */
    void setTarget (double newTarget) noexcept
    {
        if (std::abs (newTarget - current) < snapDistance)
        {
            current = target = newTarget;
            countdown = 0;
            return;
        }

        if (newTarget == target)
            return;

        if (kind == Kind::multiplicative)
        {
            current = juce::jmax (current, floorValue);
            target = juce::jmax (newTarget, floorValue);
            step = std::pow (target / current, 1.0 / steps);
        }
        else
        {
            target = newTarget;
            step = (newTarget - current) / steps;
        }

        countdown = steps;
    }

    /** Advances one sample and returns the value for it; the last step of a
        glide lands exactly on the target. */
    double getNextValue() noexcept
    {
        if (countdown == 0)
            return current;

        if (--countdown == 0)
            current = target;
        else if (kind == Kind::multiplicative)
            current *= step;
        else
            current += step;

        return current;
    }

    /** Jumps to the target and ends any glide. */
    void settle() noexcept
    {
        current = target;
        countdown = 0;
    }

    bool isCounting() const noexcept { return countdown > 0; }
    double getCurrentValue() const noexcept { return current; }
    double getTargetValue() const noexcept { return target; }

    /** Sizes the work buffer to one channel of `blockSize` samples, cleared.
        Allocates: call only while preparing. */
    void prepareWorkBuffer (int blockSize)
    {
        workBuffer.setSize (1, juce::jmax (1, blockSize), false, true, false);
        workBuffer.clear();
    }

    int getWorkBufferSize() const noexcept { return workBuffer.getNumSamples(); }

    /** Writes the next `numSamples` values (at most the work buffer's size)
        into the work buffer and returns it. */
    const WorkSampleType* fillWorkBuffer (int numSamples) noexcept
    {
        jassert (numSamples <= workBuffer.getNumSamples());
        auto* values = workBuffer.getWritePointer (0);

        if (countdown == 0)
        {
            juce::FloatVectorOperations::fill (values, static_cast<WorkSampleType> (current), numSamples);
            return values;
        }

        for (int i = 0; i < numSamples; ++i)
            values[i] = static_cast<WorkSampleType> (getNextValue());

        return values;
    }

private:
    static constexpr double snapDistance = 1.0e-6;
    static constexpr double floorValue = 1.0e-6;

    // The scalars come first: the per-block checks then read one cache line
    // of the ramp, not the line behind its work buffer's channel table.
    const Kind kind;
    int steps = 100;
    int countdown = 0;
    double current;
    double target;
    double step = 1.0;
    juce::AudioBuffer<WorkSampleType> workBuffer;
};
