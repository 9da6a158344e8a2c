#include "qv_meters/analyser/QvSpectrumMath.h"

#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
 #define QV_SPECTRUM_SSE2 1
 #include <emmintrin.h>
#else
 #define QV_SPECTRUM_SSE2 0
#endif

namespace juce
{

namespace
{
// log2 (m) = 2 / ln 2 * atanh (t) with t = (m - 1) / (m + 1), m in [sqrt 0.5, sqrt 2),
// so |t| <= 0.1716 and four terms of the odd series leave an error below 1e-7.
constexpr float c1 = 2.8853900817779268f;
constexpr float c3 = 0.9617966939259756f;
constexpr float c5 = 0.5770780163555854f;
constexpr float c7 = 0.41219858311113243f;
constexpr int32_t sqrtHalfBits = 0x3f3504f3;
constexpr int32_t mantissaMask = 0x007fffff;

// 10 log10 (power) = 10 log10 (2) * log2 (power)
constexpr float decibelsPerPowerOctave = 3.0102999566398120f;
constexpr float minusInfinity = -std::numeric_limits<float>::infinity();

float scalarLog2 (float x) noexcept
{
    if (! (x > 0.0f))
        return x == 0.0f ? minusInfinity : std::numeric_limits<float>::quiet_NaN();

    int32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    const auto offsetBits = bits - sqrtHalfBits;
    const auto exponent = (float) (offsetBits >> 23);
    const int32_t mantissaBits = (offsetBits & mantissaMask) + sqrtHalfBits;
    float m;
    std::memcpy (&m, &mantissaBits, sizeof (m));

    const auto t = (m - 1.0f) / (m + 1.0f);
    const auto t2 = t * t;
    return exponent + t * (c1 + t2 * (c3 + t2 * (c5 + t2 * c7)));
}

inline float mapOne (float power, float correction, float a, float b, float scale, float floorY) noexcept
{
    const auto y = scalarLog2 (power) * a + b + correction * scale;
    return y < floorY ? y : floorY; // a NaN lands on the floor
}

#if QV_SPECTRUM_SSE2
inline __m128 log2Sse (__m128 x) noexcept
{
    const auto bits = _mm_castps_si128 (x);
    const auto offsetBits = _mm_sub_epi32 (bits, _mm_set1_epi32 (sqrtHalfBits));
    const auto exponent = _mm_cvtepi32_ps (_mm_srai_epi32 (offsetBits, 23));
    const auto mantissaBits = _mm_add_epi32 (_mm_and_si128 (offsetBits, _mm_set1_epi32 (mantissaMask)), _mm_set1_epi32 (sqrtHalfBits));
    const auto m = _mm_castsi128_ps (mantissaBits);
    const auto one = _mm_set1_ps (1.0f);
    const auto t = _mm_div_ps (_mm_sub_ps (m, one), _mm_add_ps (m, one));
    const auto t2 = _mm_mul_ps (t, t);
    auto p = _mm_add_ps (_mm_set1_ps (c5), _mm_mul_ps (t2, _mm_set1_ps (c7)));
    p = _mm_add_ps (_mm_set1_ps (c3), _mm_mul_ps (t2, p));
    p = _mm_add_ps (_mm_set1_ps (c1), _mm_mul_ps (t2, p));
    const auto result = _mm_add_ps (exponent, _mm_mul_ps (t, p));

    // Zero (and anything not above it) is minus infinity.
    const auto positive = _mm_cmpgt_ps (x, _mm_setzero_ps());
    return _mm_or_ps (_mm_and_ps (positive, result), _mm_andnot_ps (positive, _mm_set1_ps (minusInfinity)));
}

inline __m128 powerOfFourBins (const float* bins) noexcept
{
    const auto first = _mm_loadu_ps (bins);      // re0 im0 re1 im1
    const auto second = _mm_loadu_ps (bins + 4); // re2 im2 re3 im3
    const auto re = _mm_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 2, 0));
    const auto im = _mm_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 3, 1));
    return _mm_add_ps (_mm_mul_ps (re, re), _mm_mul_ps (im, im));
}

inline __m128 mapFour (__m128 power, __m128 correction, __m128 a, __m128 b, __m128 scale, __m128 floorY) noexcept
{
    const auto y = _mm_add_ps (_mm_add_ps (_mm_mul_ps (log2Sse (power), a), b), _mm_mul_ps (correction, scale));
    const auto below = _mm_cmplt_ps (y, floorY); // false for NaN
    return _mm_or_ps (_mm_and_ps (below, y), _mm_andnot_ps (below, floorY));
}
#endif
} // namespace

float QvSpectrumMath::fastLog2 (float x) noexcept
{
    return scalarLog2 (x);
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
    // y = (10 log10 p + correction - dbAtBottom) * scale + offset
    const auto a = decibelsPerPowerOctave * mapping.scale;
    const auto b = mapping.offset - mapping.dbAtBottom * mapping.scale;
    const auto corrected = correctionDb != nullptr ? jlimit (0, numBins, correctionLength) : 0;

    // Every output index k is written only after bins 2k and 2k + 1 have been
    // read, and each group of four reads all its inputs before it writes, so
    // the conversion may run in place over the transform buffer.
    int k = 0;

   #if QV_SPECTRUM_SSE2
    const auto va = _mm_set1_ps (a);
    const auto vb = _mm_set1_ps (b);
    const auto vscale = _mm_set1_ps (mapping.scale);
    const auto vfloor = _mm_set1_ps (mapping.floorY);

    for (; k + 4 <= corrected; k += 4)
        _mm_storeu_ps (dest + k, mapFour (powerOfFourBins (bins + 2 * k), _mm_loadu_ps (correctionDb + k), va, vb, vscale, vfloor));
   #endif

    for (; k < corrected; ++k)
    {
        const auto power = bins[2 * k] * bins[2 * k] + bins[2 * k + 1] * bins[2 * k + 1];
        dest[k] = mapOne (power, correctionDb[k], a, b, mapping.scale, mapping.floorY);
    }

   #if QV_SPECTRUM_SSE2
    for (; k + 4 <= numBins; k += 4)
        _mm_storeu_ps (dest + k, mapFour (powerOfFourBins (bins + 2 * k), _mm_setzero_ps(), va, vb, vscale, vfloor));
   #endif

    for (; k < numBins; ++k)
    {
        const auto power = bins[2 * k] * bins[2 * k] + bins[2 * k + 1] * bins[2 * k + 1];
        dest[k] = mapOne (power, 0.0f, a, b, mapping.scale, mapping.floorY);
    }
}

} // namespace juce
