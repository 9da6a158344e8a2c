#include "qv_meters/analyser/QvRealFft.h"

#include <fftw3.h>

#include <mutex>

namespace juce
{

/** The library is linked statically and its symbols are kept private to the
    plug-in, so no other code in the host process shares its planner. */
std::mutex& QvRealFft::getPlannerLock() noexcept
{
    static std::mutex lock;
    return lock;
}

struct QvRealFft::Plan
{
    fftwf_plan handle = nullptr;
};

QvRealFft::QvRealFft (int order)
    : size (1 << jlimit (1, 16, order))
    , plan (std::make_unique<Plan>())
{
    input.resize ((size_t) size);
    spectrum.resize ((size_t) size + 2);

    {
        // Measuring overwrites both buffers; they are cleared afterwards.
        const std::lock_guard<std::mutex> lock (getPlannerLock());
        plan->handle = fftwf_plan_dft_r2c_1d (size, input.data(), reinterpret_cast<fftwf_complex*> (spectrum.data()), FFTW_MEASURE);
    }

    // Without a plan (FFTW could not make one) perform() leaves silence.
    std::fill (input.data(), input.data() + input.size(), 0.0f);
    std::fill (spectrum.data(), spectrum.data() + spectrum.size(), 0.0f);
}

QvRealFft::~QvRealFft()
{
    {
        const std::lock_guard<std::mutex> lock (getPlannerLock());

        if (plan->handle != nullptr)
            fftwf_destroy_plan (plan->handle);
    }
}

void QvRealFft::perform() noexcept
{
    if (plan->handle != nullptr)
        fftwf_execute (plan->handle);
}

} // namespace juce
