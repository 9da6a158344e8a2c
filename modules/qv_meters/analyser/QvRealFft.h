#pragma once

#include "qv_meters/analyser/QvAlignedFloats.h"

#include <juce_core/juce_core.h>

#include <mutex>

namespace juce
{

/**
    A single-precision real-to-complex forward transform of one power-of-two
    size, on FFTW.

    The plan is measured (FFTW_MEASURE) and works out of place between two
    cache-line-aligned buffers that this object owns: the caller writes
    the frame into getInput() and reads the N/2 + 1 complex bins, interleaved
    real and imaginary parts, from getSpectrum() after perform().

    FFTW's planner is not thread-safe, so construction and destruction (which
    plan and destroy plans) take a lock that only planners hold, and must not
    happen on the audio thread; measuring a size for the first time in a
    process takes a noticeable fraction of a second, so the analyser plans on
    a thread of its own (QvFftPlanner). perform() only executes the plan: no
    lock, no allocation, and safe on any one thread at a time, also while
    another thread plans.
*/
class QvRealFft
{
public:
    /** Plans a transform of 2^order points (order 1 ... 16). */
    explicit QvRealFft (int order);
    ~QvRealFft();

    int getSize() const noexcept { return size; }

    /** The N input samples the next perform() transforms. */
    float* getInput() noexcept { return input.data(); }

    /** The N/2 + 1 bins of the last perform(), as interleaved re, im. */
    const float* getSpectrum() const noexcept { return spectrum.data(); }
    float* getSpectrum() noexcept { return spectrum.data(); }

    /** Transforms getInput() into getSpectrum(). */
    void perform() noexcept;

    /** The lock every creation and destruction of an FFTW plan in this
        library holds, for as long as it plans. */
    static std::mutex& getPlannerLock() noexcept;

private:
    struct Plan;

    int size;
    QvAlignedFloats input, spectrum;
    std::unique_ptr<Plan> plan;

    JUCE_DECLARE_NON_COPYABLE (QvRealFft)
};

} // namespace juce
