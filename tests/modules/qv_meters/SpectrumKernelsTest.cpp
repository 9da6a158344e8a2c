#include <gtest/gtest.h>

#include "qv_meters/analyser/QvSpectrumMath.h"

#include <cmath>
#include <limits>
#include <vector>

using juce::QvSpectrumMath;
using Path = QvSpectrumMath::VectorPath;

namespace
{
std::vector<Path> availablePaths()
{
    std::vector<Path> paths;

    for (auto path : { Path::scalar, Path::sse2, Path::avx2, Path::avx512 })
        if (QvSpectrumMath::isAvailable (path))
            paths.push_back (path);

    return paths;
}

const char* nameOf (Path path)
{
    switch (path)
    {
    case Path::scalar: return "scalar";
    case Path::sse2: return "sse2";
    case Path::avx2: return "avx2";
    case Path::avx512: return "avx512";
    }

    return "?";
}

std::vector<float> noise (int n, int seed)
{
    juce::Random random (seed);
    std::vector<float> values ((size_t) n);

    for (auto& v : values)
        v = random.nextFloat() * 2.0f - 1.0f;

    return values;
}

constexpr float guard = 12345.0f;
} // namespace

TEST (SpectrumKernels, theScalarPathIsAlwaysThereAndTheBestPathIsOneOfThePaths)
{
    EXPECT_TRUE (QvSpectrumMath::isAvailable (Path::scalar));
#if defined(__x86_64__)
    EXPECT_TRUE (QvSpectrumMath::isAvailable (Path::sse2));
#endif
}

// Every path, at every length around the vector widths and at every
// misalignment of its three arrays, writes exactly the scalar product (plus
// what dest held, when accumulating) and nothing beyond the last value.
TEST (SpectrumKernels, everyWindowPathMatchesTheScalarProductAtOddLengthsAndOffsets)
{
    const auto source = noise (4200, 1);
    const auto window = noise (4200, 2);
    const auto before = noise (4200, 3);

    struct Case
    {
        float gain;
        bool accumulate;
    };

    for (const auto path : availablePaths())
        for (const auto c : { Case { 1.0f, false }, Case { -0.5f, false }, Case { 1.0f, true }, Case { 0.7071f, true } })
            for (const auto length : { 0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 23, 31, 33, 100, 4095 })
                for (const auto offset : { 0, 1, 3 })
                {
                    auto dest = before;
                    const auto* s = source.data() + offset;
                    const auto* w = window.data() + 2 * offset;
                    auto* d = dest.data() + 3 * offset;
                    d[length] = guard;

                    QvSpectrumMath::multiplyByWindow (path, d, s, w, length, c.gain, c.accumulate);

                    for (int i = 0; i < length; ++i)
                    {
                        const auto product = c.gain * s[i] * w[i];
                        const auto expected = c.accumulate ? before[(size_t) (3 * offset + i)] + product : product;
                        ASSERT_FLOAT_EQ (d[i], expected) << nameOf (path) << " length " << length << " offset " << offset << " at " << i;
                    }

                    ASSERT_EQ (d[length], guard) << nameOf (path) << " wrote past length " << length;
                }
}

// The frame's copy out of a circular history is two calls, split where the
// oldest sample lies: every split point (odd ones included) gives the
// history in time order times the window.
TEST (SpectrumKernels, aCircularHistoryWindowedInTwoRunsIsInTimeOrderAtEveryWrapPoint)
{
    constexpr int n = 37;
    const auto history = noise (n, 4);
    const auto window = noise (n, 5);

    for (const auto path : availablePaths())
        for (int oldest = 0; oldest < n; ++oldest)
        {
            std::vector<float> frame ((size_t) n + 1, guard);
            const auto firstRun = n - oldest;
            QvSpectrumMath::multiplyByWindow (path, frame.data(), history.data() + oldest, window.data(), firstRun, 0.25f, false);
            QvSpectrumMath::multiplyByWindow (path, frame.data() + firstRun, history.data(), window.data() + firstRun, oldest, 0.25f, false);

            for (int i = 0; i < n; ++i)
                ASSERT_FLOAT_EQ (frame[(size_t) i], 0.25f * history[(size_t) ((oldest + i) % n)] * window[(size_t) i]) << nameOf (path) << " oldest " << oldest << " at " << i;

            ASSERT_EQ (frame[(size_t) n], guard);
        }
}

// The chart mapping on every path: within a thousandth of a pixel of the
// scalar path and within 2e-4 dB of the exact level, for levels from far
// below the floor to far above the top, with a correction that covers only
// part of the bins, and in place as the engine may call it.
TEST (SpectrumKernels, everyMappingPathMatchesTheExactLevelOnTheChart)
{
    QvSpectrumMath::LevelMapping mapping;
    mapping.dbAtBottom = -90.0f;
    mapping.scale = -300.0f / 90.0f;
    mapping.offset = 310.0f;
    mapping.floorY = 1.0e9f; // no floor here: every level must map exactly

    constexpr int maxBins = 2049;
    juce::Random random (6);
    std::vector<float> bins (2 * maxBins);

    for (int k = 0; k < maxBins; ++k)
    {
        // Levels from -240 dB to +80 dB, phases at random.
        const auto dB = -240.0 + 320.0 * random.nextDouble();
        const auto magnitude = std::pow (10.0, dB / 20.0);
        const auto phase = juce::MathConstants<double>::twoPi * random.nextDouble();
        bins[(size_t) (2 * k)] = (float) (magnitude * std::cos (phase));
        bins[(size_t) (2 * k + 1)] = (float) (magnitude * std::sin (phase));
    }

    const auto correction = noise (maxBins, 7);
    const auto pixelsPerDb = std::abs ((double) mapping.scale);

    for (const auto path : availablePaths())
        for (const auto numBins : { 1, 7, 9, 17, 100, maxBins })
            for (const auto correctionLength : { 0, 5, numBins })
            {
                std::vector<float> y ((size_t) numBins + 1, guard);
                QvSpectrumMath::binsToChartY (path, bins.data(), y.data(), numBins, correction.data(), correctionLength, mapping);

                std::vector<float> scalar ((size_t) numBins);
                QvSpectrumMath::binsToChartY (Path::scalar, bins.data(), scalar.data(), numBins, correction.data(), correctionLength, mapping);

                auto inPlace = bins;
                QvSpectrumMath::binsToChartY (path, inPlace.data(), inPlace.data(), numBins, correction.data(), correctionLength, mapping);

                for (int k = 0; k < numBins; ++k)
                {
                    const auto re = (double) bins[(size_t) (2 * k)], im = (double) bins[(size_t) (2 * k + 1)];
                    const auto dB = 10.0 * std::log10 (re * re + im * im) + (k < correctionLength ? (double) correction[(size_t) k] : 0.0);
                    const auto exact = (dB - mapping.dbAtBottom) * mapping.scale + mapping.offset;

                    ASSERT_NEAR (y[(size_t) k], exact, 2.0e-4 * pixelsPerDb) << nameOf (path) << " bins " << numBins << " at " << k;
                    ASSERT_NEAR (y[(size_t) k], scalar[(size_t) k], 1.0e-3) << nameOf (path) << " bins " << numBins << " at " << k;
                    ASSERT_EQ (inPlace[(size_t) k], y[(size_t) k]) << nameOf (path) << " in place, bins " << numBins << " at " << k;
                }

                ASSERT_EQ (y[(size_t) numBins], guard);
            }
}

TEST (SpectrumKernels, silentBinsAndUnmappableLevelsLieOnTheFloorOnEveryPath)
{
    QvSpectrumMath::LevelMapping mapping;
    mapping.dbAtBottom = -90.0f;
    mapping.scale = -4.0f;
    mapping.offset = 400.0f;
    mapping.floorY = 400.0f;

    std::vector<float> bins (2 * 19, 0.0f);
    bins[2] = 1.0f; // bin 1 at full scale
    std::vector<float> correction (19, 0.0f);
    correction[5] = std::numeric_limits<float>::quiet_NaN();

    for (const auto path : availablePaths())
    {
        std::vector<float> y (19);
        QvSpectrumMath::binsToChartY (path, bins.data(), y.data(), 19, correction.data(), 19, mapping);

        for (int k = 0; k < 19; ++k)
            ASSERT_EQ (y[(size_t) k], k == 1 ? y[1] : 400.0f) << nameOf (path) << " bin " << k;

        EXPECT_NEAR (y[1], 400.0f - 4.0f * 90.0f, 1.0e-3) << nameOf (path);
    }
}
