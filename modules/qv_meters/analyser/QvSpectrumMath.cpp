#include "qv_meters/analyser/QvSpectrumMath.h"

#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#define QV_SPECTRUM_SSE2 1
#include <immintrin.h>
#else
#define QV_SPECTRUM_SSE2 0
#endif

// AVX2 + FMA and AVX-512 variants of the per-frame kernels, chosen at run time
// on CPUs that have them; everything else takes the SSE2 (or scalar) path.
#if QV_SPECTRUM_SSE2 && defined(__GNUC__) && defined(__x86_64__)
#define QV_SPECTRUM_AVX2 1
#define QV_SPECTRUM_AVX512 1
#else
#define QV_SPECTRUM_AVX2 0
#define QV_SPECTRUM_AVX512 0
#endif

namespace juce
{

namespace
{
    // log2 (m) for m in [sqrt 0.5, sqrt 2) as f * p (f), f = m - 1: a least-squares
    // polynomial whose error stays below 2.5e-6 (under 1e-5 dB).
    constexpr float c1 = 1.4427157746710182f;
    constexpr float c2 = -0.7211225392441036f;
    constexpr float c3 = 0.47932435877053053f;
    constexpr float c4 = -0.36770398240594304f;
    constexpr float c5 = 0.32208549613243653f;
    constexpr float c6 = -0.20529829538986916f;

    // Subtracting the bits of sqrt 0.5 splits a float into an exponent and a
    // mantissa in [sqrt 0.5, sqrt 2).
    constexpr int32_t sqrtHalfBits = 0x3f3504f3;
    constexpr int32_t mantissaMask = 0x007fffff;

    // 10 log10 (power) = 10 log10 (2) * log2 (power)
    constexpr float decibelsPerPowerOctave = 3.0102999566398120f;
    constexpr float minusInfinity = -std::numeric_limits<float>::infinity();

    float log2OfPositive (float x) noexcept
    {
        int32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        const auto offsetBits = bits - sqrtHalfBits;
        const auto exponent = (float) (offsetBits >> 23);
        const int32_t mantissaBits = (offsetBits & mantissaMask) + sqrtHalfBits;
        float m;
        std::memcpy (&m, &mantissaBits, sizeof (m));

        const auto f = m - 1.0f;
        return exponent + f * (c1 + f * (c2 + f * (c3 + f * (c4 + f * (c5 + f * c6)))));
    }

    /** The chart mapping of a bin's power, y = a log2 (power) + b + correction
    scale, in a form that needs few vector operations per bin (the mapping
    of every bin of a frame is the largest cost of a frame beside the
    transform itself).

    A float's bits, read as an integer i, are (E + 127) 2^23 + t for
    power = 2^E (1 + t 2^-23), so log2 (power) = i 2^-23 - 127 + g (t), with
    g (t) = log2 (1 + f) - f at f = t 2^-23. The first part is one integer
    conversion and one multiply-add; g is a polynomial in the mantissa field
    t (another conversion, exact below 2^24). The polynomial's error (1.5e-5),
    the conversion's rounding of i (below 8e-6) and single-precision sums of
    the integer part (about 127 a) keep the level within 2e-4 dB: far below
    a pixel on any chart, but not a general-purpose logarithm.
    A silent bin's power of 0 reads as about -382 dB, far below any floor. */
    struct Mapping
    {
        // log2 (1 + f) = f (q0 + q1 f + q2 f^2 + q3 f^3 + q4 f^4) on [0, 1), least squares.
        static constexpr double q[] = { 1.4419655659, -0.7096623342, 0.4175943146, -0.1962678863, 0.0463846405 };
        static constexpr double mantissaScale = 1.0 / 8388608.0; // 2^-23

        explicit Mapping (const QvSpectrumMath::LevelMapping& m) noexcept
            : scale (m.scale)
            , floorY (m.floorY)
        {
            const auto a = (double) decibelsPerPowerOctave * (double) m.scale;
            const auto b = (double) m.offset - (double) m.dbAtBottom * (double) m.scale;
            bitsScale = (float) (a * mantissaScale);
            bitsOffset = (float) (b - 127.0 * a);

            // a g (t) = t (p0 + p1 t + ... + p4 t^4), with q0 - 1 taking out the f
            // that the integer part already holds.
            auto power = mantissaScale;

            for (int j = 0; j < 5; ++j, power *= mantissaScale)
                p[j] = (float) (a * (q[j] - (j == 0 ? 1.0 : 0.0)) * power);
        }

        float map (float power, float correction) const noexcept
        {
            int32_t bits;
            std::memcpy (&bits, &power, sizeof (bits));
            const auto t = (float) (bits & mantissaMask);
            const auto polynomial = (((p[4] * t + p[3]) * t + p[2]) * t + p[1]) * t + p[0];
            const auto offset = (float) bits * bitsScale + bitsOffset + correction * scale;
            const auto y = t * polynomial + offset;
            return y < floorY ? y : floorY; // a NaN lands on the floor
        }

        float bitsScale = 0.0f, bitsOffset = 0.0f, scale, floorY;
        float p[5] {};
    };

    void mapScalar (const float* bins, float* dest, int from, int to, const float* correction, const Mapping& m) noexcept
    {
        // Output k is written after bins 2k and 2k + 1 are read: safe in place.
        for (int k = from; k < to; ++k)
        {
            const auto power = bins[2 * k] * bins[2 * k] + bins[2 * k + 1] * bins[2 * k + 1];
            dest[k] = m.map (power, correction != nullptr ? correction[k] : 0.0f);
        }
    }

#if QV_SPECTRUM_SSE2
    /** Bins k ... k + 3 (reads 8 floats, writes 4 at dest + k). */
    inline void mapFourSse (const float* bins, float* dest, const float* correction, const Mapping& m) noexcept
    {
        const auto first = _mm_loadu_ps (bins);      // re0 im0 re1 im1
        const auto second = _mm_loadu_ps (bins + 4); // re2 im2 re3 im3
        const auto re = _mm_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 2, 0));
        const auto im = _mm_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 3, 1));
        const auto bits = _mm_castps_si128 (_mm_add_ps (_mm_mul_ps (re, re), _mm_mul_ps (im, im)));

        const auto t = _mm_cvtepi32_ps (_mm_and_si128 (bits, _mm_set1_epi32 (mantissaMask)));
        auto polynomial = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (m.p[4]), t), _mm_set1_ps (m.p[3]));
        polynomial = _mm_add_ps (_mm_mul_ps (polynomial, t), _mm_set1_ps (m.p[2]));
        polynomial = _mm_add_ps (_mm_mul_ps (polynomial, t), _mm_set1_ps (m.p[1]));
        polynomial = _mm_add_ps (_mm_mul_ps (polynomial, t), _mm_set1_ps (m.p[0]));

        auto offset = _mm_add_ps (_mm_mul_ps (_mm_cvtepi32_ps (bits), _mm_set1_ps (m.bitsScale)), _mm_set1_ps (m.bitsOffset));

        if (correction != nullptr)
            offset = _mm_add_ps (offset, _mm_mul_ps (_mm_loadu_ps (correction), _mm_set1_ps (m.scale)));

        // minps takes its second operand when either is NaN: NaN lands on the floor.
        _mm_storeu_ps (dest, _mm_min_ps (_mm_add_ps (_mm_mul_ps (t, polynomial), offset), _mm_set1_ps (m.floorY)));
    }

    int mapSse (const float* bins, float* dest, int from, int to, const float* correction, const Mapping& m) noexcept
    {
        // In place, each group reads all its inputs before it writes, and never
        // writes an index a later group still has to read.
        int k = from;

        for (; k + 4 <= to; k += 4)
            mapFourSse (bins + 2 * k, dest + k, correction != nullptr ? correction + k : nullptr, m);

        return k;
    }
#endif

#if QV_SPECTRUM_AVX2
    __attribute__ ((target ("avx2,fma"))) int mapAvx2 (const float* bins, float* dest, int from, int to, const float* correction, const Mapping& m) noexcept
    {
        const auto bitsScale = _mm256_set1_ps (m.bitsScale);
        const auto bitsOffset = _mm256_set1_ps (m.bitsOffset);
        const auto p0 = _mm256_set1_ps (m.p[0]), p1 = _mm256_set1_ps (m.p[1]), p2 = _mm256_set1_ps (m.p[2]);
        const auto p3 = _mm256_set1_ps (m.p[3]), p4 = _mm256_set1_ps (m.p[4]);
        const auto scale = _mm256_set1_ps (m.scale);
        const auto floorY = _mm256_set1_ps (m.floorY);
        const auto mask = _mm256_set1_epi32 (mantissaMask);
        int k = from;

        // Eight bins per step; in place as in the SSE2 path (k + 8 <= 2k once k >= 8,
        // and the first group reads everything before it writes).
        for (; k + 8 <= to; k += 8)
        {
            const auto* group = bins + 2 * k;
            const auto first = _mm256_loadu_ps (group);      // re0 im0 re1 im1 | re2 im2 re3 im3
            const auto second = _mm256_loadu_ps (group + 8); // re4 im4 re5 im5 | re6 im6 re7 im7
            const auto re = _mm256_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 2, 0));
            const auto im = _mm256_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 3, 1));
            const auto lanePower = _mm256_fmadd_ps (re, re, _mm256_mul_ps (im, im)); // bins 0 1 4 5 | 2 3 6 7
            const auto bits = _mm256_castpd_si256 (_mm256_permute4x64_pd (_mm256_castps_pd (lanePower), _MM_SHUFFLE (3, 1, 2, 0)));

            const auto t = _mm256_cvtepi32_ps (_mm256_and_si256 (bits, mask));
            auto polynomial = _mm256_fmadd_ps (p4, t, p3);
            polynomial = _mm256_fmadd_ps (polynomial, t, p2);
            polynomial = _mm256_fmadd_ps (polynomial, t, p1);
            polynomial = _mm256_fmadd_ps (polynomial, t, p0);

            auto offset = _mm256_fmadd_ps (_mm256_cvtepi32_ps (bits), bitsScale, bitsOffset);

            if (correction != nullptr)
                offset = _mm256_fmadd_ps (_mm256_loadu_ps (correction + k), scale, offset);

            _mm256_storeu_ps (dest + k, _mm256_min_ps (_mm256_fmadd_ps (t, polynomial, offset), floorY));
        }

        return k;
    }

#if QV_SPECTRUM_AVX512
    __attribute__ ((target ("avx512f"))) int mapAvx512 (const float* bins, float* dest, int from, int to, const float* correction, const Mapping& m) noexcept
    {
        const auto bitsScale = _mm512_set1_ps (m.bitsScale);
        const auto bitsOffset = _mm512_set1_ps (m.bitsOffset);
        const auto p0 = _mm512_set1_ps (m.p[0]), p1 = _mm512_set1_ps (m.p[1]), p2 = _mm512_set1_ps (m.p[2]);
        const auto p3 = _mm512_set1_ps (m.p[3]), p4 = _mm512_set1_ps (m.p[4]);
        const auto scale = _mm512_set1_ps (m.scale);
        const auto floorY = _mm512_set1_ps (m.floorY);
        const auto mask = _mm512_set1_epi32 (mantissaMask);
        const auto realParts = _mm512_setr_epi32 (0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
        const auto imaginaryParts = _mm512_setr_epi32 (1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
        int k = from;

        // Sixteen bins per step, already in order after the two permutes; in
        // place as in the other paths (k + 16 <= 2k once k >= 16, and the first
        // group reads everything before it writes).
        for (; k + 16 <= to; k += 16)
        {
            const auto* group = bins + 2 * k;
            const auto first = _mm512_loadu_ps (group);
            const auto second = _mm512_loadu_ps (group + 16);
            const auto re = _mm512_permutex2var_ps (first, realParts, second);
            const auto im = _mm512_permutex2var_ps (first, imaginaryParts, second);
            const auto bits = _mm512_castps_si512 (_mm512_fmadd_ps (re, re, _mm512_mul_ps (im, im)));

            const auto t = _mm512_cvtepi32_ps (_mm512_and_si512 (bits, mask));
            auto polynomial = _mm512_fmadd_ps (p4, t, p3);
            polynomial = _mm512_fmadd_ps (polynomial, t, p2);
            polynomial = _mm512_fmadd_ps (polynomial, t, p1);
            polynomial = _mm512_fmadd_ps (polynomial, t, p0);

            auto offset = _mm512_fmadd_ps (_mm512_cvtepi32_ps (bits), bitsScale, bitsOffset);

            if (correction != nullptr)
                offset = _mm512_fmadd_ps (_mm512_loadu_ps (correction + k), scale, offset);

            // As minps: the second operand when either is NaN, so NaN lands on the floor.
            _mm512_storeu_ps (dest + k, _mm512_min_ps (_mm512_fmadd_ps (t, polynomial, offset), floorY));
        }

        return k;
    }

    bool cpuHasAvx512() noexcept
    {
        static const auto has = [] {
            __builtin_cpu_init();
            return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
        }();

        return has;
    }
#endif

    bool cpuHasAvx2AndFma() noexcept
    {
        static const auto hasBoth = [] {
            __builtin_cpu_init();
            return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
        }();

        return hasBoth;
    }
#endif

    //==============================================================================
    // The window pass: dest = gain * source * window (+ dest). Every path rounds
    // exactly as the scalar loop does (a product, then a sum; no fused multiply-add),
    // so the paths agree bit for bit.

    int windowScalar (float* dest, const float* source, const float* window, int from, int to, float gain, bool accumulate) noexcept
    {
        for (int i = from; i < to; ++i)
        {
            const auto product = gain * source[i] * window[i];
            dest[i] = accumulate ? dest[i] + product : product;
        }

        return to;
    }

#if QV_SPECTRUM_SSE2
    int windowSse (float* dest, const float* source, const float* window, int from, int to, float gain, bool accumulate) noexcept
    {
        const auto g = _mm_set1_ps (gain);
        int i = from;

        for (; i + 4 <= to; i += 4)
        {
            auto product = _mm_mul_ps (_mm_mul_ps (g, _mm_loadu_ps (source + i)), _mm_loadu_ps (window + i));

            if (accumulate)
                product = _mm_add_ps (_mm_loadu_ps (dest + i), product);

            _mm_storeu_ps (dest + i, product);
        }

        return i;
    }
#endif

#if QV_SPECTRUM_AVX2
    __attribute__ ((target ("avx2,fma"))) int windowAvx2 (float* dest, const float* source, const float* window, int from, int to, float gain, bool accumulate) noexcept
    {
        int i = from;

        if (gain == 1.0f && ! accumulate)
        {
            // The frame's usual case: one multiply per sample, two vectors a step.
            for (; i + 16 <= to; i += 16)
            {
                const auto a = _mm256_mul_ps (_mm256_loadu_ps (source + i), _mm256_loadu_ps (window + i));
                const auto b = _mm256_mul_ps (_mm256_loadu_ps (source + i + 8), _mm256_loadu_ps (window + i + 8));
                _mm256_storeu_ps (dest + i, a);
                _mm256_storeu_ps (dest + i + 8, b);
            }
        }

        const auto g = _mm256_set1_ps (gain);

        for (; i + 8 <= to; i += 8)
        {
            auto product = _mm256_mul_ps (_mm256_mul_ps (g, _mm256_loadu_ps (source + i)), _mm256_loadu_ps (window + i));

            if (accumulate)
                product = _mm256_add_ps (_mm256_loadu_ps (dest + i), product);

            _mm256_storeu_ps (dest + i, product);
        }

        return i;
    }
#endif

#if QV_SPECTRUM_AVX512
    __attribute__ ((target ("avx512f"))) int windowAvx512 (float* dest, const float* source, const float* window, int from, int to, float gain, bool accumulate) noexcept
    {
        int i = from;

        if (gain == 1.0f && ! accumulate)
        {
            for (; i + 16 <= to; i += 16)
                _mm512_storeu_ps (dest + i, _mm512_mul_ps (_mm512_loadu_ps (source + i), _mm512_loadu_ps (window + i)));

            return i;
        }

        const auto g = _mm512_set1_ps (gain);

        for (; i + 16 <= to; i += 16)
        {
            auto product = _mm512_mul_ps (_mm512_mul_ps (g, _mm512_loadu_ps (source + i)), _mm512_loadu_ps (window + i));

            if (accumulate)
                product = _mm512_add_ps (_mm512_loadu_ps (dest + i), product);

            _mm512_storeu_ps (dest + i, product);
        }

        return i;
    }
#endif

    using Path = QvSpectrumMath::VectorPath;

    bool cpuCanRun (Path path) noexcept
    {
        switch (path)
        {
        case Path::scalar: return true;
        case Path::sse2: return QV_SPECTRUM_SSE2 != 0;
        case Path::avx2:
#if QV_SPECTRUM_AVX2
            return cpuHasAvx2AndFma();
#else
            return false;
#endif
        case Path::avx512:
#if QV_SPECTRUM_AVX512
            return cpuHasAvx512();
#else
            return false;
#endif
        }

        return false;
    }

    Path bestPath() noexcept
    {
        static const auto best = [] {
            for (auto path : { Path::avx512, Path::avx2, Path::sse2 })
                if (cpuCanRun (path))
                    return path;

            return Path::scalar;
        }();

        return best;
    }

    /** Maps bins [from, to) on the given path, the rest of a vector in scalar code. */
    void mapRange (Path path, const float* bins, float* dest, int from, int to, const float* correction, const Mapping& m) noexcept
    {
        auto k = from;

#if QV_SPECTRUM_AVX512
        if (path == Path::avx512)
            k = mapAvx512 (bins, dest, k, to, correction, m);
#endif

#if QV_SPECTRUM_AVX2
        if (path == Path::avx2 || path == Path::avx512)
            k = mapAvx2 (bins, dest, k, to, correction, m);
#endif

#if QV_SPECTRUM_SSE2
        if (path != Path::scalar)
            k = mapSse (bins, dest, k, to, correction, m);
#endif

        mapScalar (bins, dest, k, to, correction, m);
    }

    void windowRange (Path path, float* dest, const float* source, const float* window, int numValues, float gain, bool accumulate) noexcept
    {
        auto i = 0;

#if QV_SPECTRUM_AVX512
        if (path == Path::avx512)
            i = windowAvx512 (dest, source, window, i, numValues, gain, accumulate);
#endif

#if QV_SPECTRUM_AVX2
        if (path == Path::avx2 || path == Path::avx512)
            i = windowAvx2 (dest, source, window, i, numValues, gain, accumulate);
#endif

#if QV_SPECTRUM_SSE2
        if (path != Path::scalar)
            i = windowSse (dest, source, window, i, numValues, gain, accumulate);
#endif

        windowScalar (dest, source, window, i, numValues, gain, accumulate);
    }

    Path runnable (Path path) noexcept
    {
        return cpuCanRun (path) ? path : Path::scalar;
    }
} // namespace

float QvSpectrumMath::fastLog2 (float x) noexcept
{
    if (! (x > 0.0f))
        return x == 0.0f ? minusInfinity : std::numeric_limits<float>::quiet_NaN();

    return log2OfPositive (x);
}

void QvSpectrumMath::amplitudeToDecibels (float* dest, const float* src, int numValues) noexcept
{
    for (int i = 0; i < numValues; ++i)
        dest[i] = src[i] == 0.0f ? minusInfinity : 20.0f * std::log10 (src[i]);
}

void QvSpectrumMath::binsToChartY (const float* bins, float* dest, int numBins,
                                   const float* correctionDb, int correctionLength,
                                   const LevelMapping& mapping) noexcept
{
    binsToChartY (bestPath(), bins, dest, numBins, correctionDb, correctionLength, mapping);
}

void QvSpectrumMath::binsToChartY (VectorPath path, const float* bins, float* dest, int numBins,
                                   const float* correctionDb, int correctionLength,
                                   const LevelMapping& mapping) noexcept
{
    const Mapping m (mapping);
    const auto corrected = correctionDb != nullptr ? jlimit (0, numBins, correctionLength) : 0;
    path = runnable (path);

    mapRange (path, bins, dest, 0, corrected, correctionDb, m);
    mapRange (path, bins, dest, corrected, numBins, nullptr, m);
}

void QvSpectrumMath::multiplyByWindow (float* dest, const float* source, const float* window, int numValues,
                                       float gain, bool accumulate) noexcept
{
    windowRange (bestPath(), dest, source, window, numValues, gain, accumulate);
}

void QvSpectrumMath::multiplyByWindow (VectorPath path, float* dest, const float* source, const float* window,
                                       int numValues, float gain, bool accumulate) noexcept
{
    windowRange (runnable (path), dest, source, window, numValues, gain, accumulate);
}

bool QvSpectrumMath::isAvailable (VectorPath path) noexcept
{
    return cpuCanRun (path);
}

} // namespace juce
