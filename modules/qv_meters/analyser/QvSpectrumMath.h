#pragma once

#include <juce_core/juce_core.h>

namespace juce
{

/**
    Element-wise maths of the analyser: level conversion in dB and the mapping
    of a transformed frame onto chart coordinates.
*/
struct QvSpectrumMath
{
    /** dest[i] = 20 log10 (src[i] / 1.0). A magnitude of 0 gives minus
        infinity, as the platform's amplitude-to-decibel routine does (not a
        clamped floor). dest may equal src. */
    static void amplitudeToDecibels (float* dest, const float* src, int numValues) noexcept;

    /** log2 of a positive value, accurate to about 1e-7, with minus infinity
        for 0. */
    static float fastLog2 (float x) noexcept;

    /** How a level in dB becomes a chart y coordinate:
        y = min ((dB - dbAtBottom) * scale + offset, floorY). */
    struct LevelMapping
    {
        float dbAtBottom = -90.0f;
        float scale = 0.0f;
        float offset = 0.0f;
        float floorY = 0.0f;
    };

    /** Converts the first `numBins` complex bins of a real forward transform
        (interleaved re, im, as FFTW's real-to-complex transform leaves them)
        into chart y values:
        dB = 20 log10 |X| + correction (the correction covers the first
        `correctionLength` bins; it may be null). Works in place: `dest` may be
        the transform buffer itself, whose first numBins floats then hold the
        result. A silent bin, or one whose mapping is not a number, lies on
        the floor. The level is exact to within 2e-4 dB (a chart's accuracy,
        bought with fewer operations per bin than a general logarithm). */
    static void binsToChartY (const float* interleavedBins, float* dest, int numBins,
                              const float* correctionDb, int correctionLength,
                              const LevelMapping& mapping) noexcept;

    /** dest[i] = gain * source[i] * window[i] for i below numValues, or with
        `accumulate` that product added to dest[i]. The frame's copy out of
        the history runs through this once per run of samples, so it is
        vectorised as far as the CPU allows; every path gives the same bits.
        dest must not overlap source or window. */
    static void multiplyByWindow (float* dest, const float* source, const float* window, int numValues,
                                  float gain, bool accumulate) noexcept;

    /** The instruction sets the per-frame kernels are built for. The best
        one the CPU has is chosen once, at the first call. */
    enum class VectorPath
    {
        scalar,
        sse2,
        avx2,  // with FMA
        avx512 // AVX-512F, on CPUs that also have the AVX2 path
    };

    /** Whether this build and this CPU can run a path. */
    static bool isAvailable (VectorPath path) noexcept;

    /** The kernels above on one given path (an unavailable one falls back to
        scalar code), so that every path can be checked against the others. */
    static void multiplyByWindow (VectorPath path, float* dest, const float* source, const float* window,
                                  int numValues, float gain, bool accumulate) noexcept;
    static void binsToChartY (VectorPath path, const float* interleavedBins, float* dest, int numBins,
                              const float* correctionDb, int correctionLength,
                              const LevelMapping& mapping) noexcept;
};

} // namespace juce
