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

// An AVX2 + FMA variant of the per-frame kernel, chosen at run time on CPUs
// that have them; everything else takes the SSE2 (or scalar) path.
#if QV_SPECTRUM_SSE2 && defined(__GNUC__) && defined(__x86_64__)
#define QV_SPECTRUM_AVX2 1
#else
#define QV_SPECTRUM_AVX2 0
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

    /** The mapping folded into y = log2 (power) * a + b + correction * scale. A
    silent bin's power of 0 reads as about -382 dB, far below any floor. */
    struct Mapping
    {
        explicit Mapping (const QvSpectrumMath::LevelMapping& m) noexcept
            : a (decibelsPerPowerOctave * m.scale)
            , b (m.offset - m.dbAtBottom * m.scale)
            , scale (m.scale)
            , floorY (m.floorY)
        {
        }

        float map (float power, float correction) const noexcept
        {
            const auto y = log2OfPositive (power) * a + b + correction * scale;
            return y < floorY ? y : floorY; // a NaN lands on the floor
        }

        float a, b, scale, floorY;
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
    inline __m128 log2Sse (__m128 x) noexcept
    {
        const auto offsetBits = _mm_sub_epi32 (_mm_castps_si128 (x), _mm_set1_epi32 (sqrtHalfBits));
        const auto exponent = _mm_cvtepi32_ps (_mm_srai_epi32 (offsetBits, 23));
        const auto m = _mm_castsi128_ps (_mm_add_epi32 (_mm_and_si128 (offsetBits, _mm_set1_epi32 (mantissaMask)), _mm_set1_epi32 (sqrtHalfBits)));
        const auto f = _mm_sub_ps (m, _mm_set1_ps (1.0f));
        auto p = _mm_add_ps (_mm_set1_ps (c5), _mm_mul_ps (f, _mm_set1_ps (c6)));
        p = _mm_add_ps (_mm_set1_ps (c4), _mm_mul_ps (f, p));
        p = _mm_add_ps (_mm_set1_ps (c3), _mm_mul_ps (f, p));
        p = _mm_add_ps (_mm_set1_ps (c2), _mm_mul_ps (f, p));
        p = _mm_add_ps (_mm_set1_ps (c1), _mm_mul_ps (f, p));
        return _mm_add_ps (exponent, _mm_mul_ps (f, p));
    }

    /** Bins k ... k + 3 (reads 8 floats, writes 4 at dest + k). */
    inline void mapFourSse (const float* bins, float* dest, const float* correction, const Mapping& m) noexcept
    {
        const auto first = _mm_loadu_ps (bins);      // re0 im0 re1 im1
        const auto second = _mm_loadu_ps (bins + 4); // re2 im2 re3 im3
        const auto re = _mm_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 2, 0));
        const auto im = _mm_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 3, 1));
        const auto power = _mm_add_ps (_mm_mul_ps (re, re), _mm_mul_ps (im, im));

        auto y = _mm_add_ps (_mm_mul_ps (log2Sse (power), _mm_set1_ps (m.a)), _mm_set1_ps (m.b));

        if (correction != nullptr)
            y = _mm_add_ps (y, _mm_mul_ps (_mm_loadu_ps (correction), _mm_set1_ps (m.scale)));

        // minps takes its second operand when either is NaN: NaN lands on the floor.
        _mm_storeu_ps (dest, _mm_min_ps (y, _mm_set1_ps (m.floorY)));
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
    __attribute__ ((target ("avx2,fma"))) inline __m256 log2Avx (__m256 x) noexcept
    {
        const auto offsetBits = _mm256_sub_epi32 (_mm256_castps_si256 (x), _mm256_set1_epi32 (sqrtHalfBits));
        const auto exponent = _mm256_cvtepi32_ps (_mm256_srai_epi32 (offsetBits, 23));
        const auto m = _mm256_castsi256_ps (_mm256_add_epi32 (_mm256_and_si256 (offsetBits, _mm256_set1_epi32 (mantissaMask)), _mm256_set1_epi32 (sqrtHalfBits)));
        const auto f = _mm256_sub_ps (m, _mm256_set1_ps (1.0f));
        auto p = _mm256_fmadd_ps (f, _mm256_set1_ps (c6), _mm256_set1_ps (c5));
        p = _mm256_fmadd_ps (f, p, _mm256_set1_ps (c4));
        p = _mm256_fmadd_ps (f, p, _mm256_set1_ps (c3));
        p = _mm256_fmadd_ps (f, p, _mm256_set1_ps (c2));
        p = _mm256_fmadd_ps (f, p, _mm256_set1_ps (c1));
        return _mm256_fmadd_ps (f, p, exponent);
    }

    __attribute__ ((target ("avx2,fma"))) int mapAvx2 (const float* bins, float* dest, int from, int to, const float* correction, const Mapping& m) noexcept
    {
        const auto a = _mm256_set1_ps (m.a);
        const auto b = _mm256_set1_ps (m.b);
        const auto scale = _mm256_set1_ps (m.scale);
        const auto floorY = _mm256_set1_ps (m.floorY);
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
            const auto power = _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (lanePower), _MM_SHUFFLE (3, 1, 2, 0)));

            auto y = _mm256_fmadd_ps (log2Avx (power), a, b);

            if (correction != nullptr)
                y = _mm256_fmadd_ps (_mm256_loadu_ps (correction + k), scale, y);

            _mm256_storeu_ps (dest + k, _mm256_min_ps (y, floorY));
        }

        return k;
    }

    bool cpuHasAvx2AndFma() noexcept
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    }
#endif

    /** Maps bins [from, to), vectorised as far as the CPU allows. */
    void mapRange (const float* bins, float* dest, int from, int to, const float* correction, const Mapping& m) noexcept
    {
        auto k = from;

#if QV_SPECTRUM_AVX2
        static const auto useAvx2 = cpuHasAvx2AndFma();

        if (useAvx2)
            k = mapAvx2 (bins, dest, k, to, correction, m);
#endif

#if QV_SPECTRUM_SSE2
        k = mapSse (bins, dest, k, to, correction, m);
#endif

        mapScalar (bins, dest, k, to, correction, m);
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
    const Mapping m (mapping);
    const auto corrected = correctionDb != nullptr ? jlimit (0, numBins, correctionLength) : 0;

    mapRange (bins, dest, 0, corrected, correctionDb, m);
    mapRange (bins, dest, corrected, numBins, nullptr, m);
}

} // namespace juce
