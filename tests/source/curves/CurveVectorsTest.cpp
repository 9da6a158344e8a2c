// Every model against reference levels computed independently from the circuit
// laws (data/make_curve_vectors.py), at probe frequencies across the audio band.

#include "CurveTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// Selects which model class makeModel builds for a case.
enum class CurveModel
{
    highPass,
    lowPass,
    bell,
    loShelf,
    hiShelf,
    passive
};

constexpr int numProbes = 11;

struct CurveCase
{
    const char* name;
    CurveModel model;
    // Inputs by model. High-pass uses 0 as frequency, 1 as resonant when non-zero, 2 as resonance
    // and 3 as slope mode. Low-pass uses 0; the bell passes 0 to 2 to setParametricEqValues; the
    // shelves pass 0 and 1. Passive uses all eight through setPassive. Other entries are ignored.
    float settings[8];
    // Expected level in dB at each entry of probeFrequenciesHz, in the same order.
    double expectedDb[numProbes];
};

struct GridSample
{
    int index;
    // Angular frequency the grid must give the column at index.
    float omega;
};

struct GridCase
{
    const char* name;
    int width;
    float minHz;
    float maxHz;
    // Frequency range in Hz that setFrequencyGrid is expected to store in the data.
    int32_t rangeStart;
    int32_t rangeEnd;
    GridSample samples[4];
};

#include "data/CurveVectors.inc"

// The included table must list exactly one frequency per expectedDb entry, or the loops below
// would index past one of the two arrays.
static_assert (std::size (probeFrequenciesHz) == numProbes);

std::unique_ptr<FilterStructCpp> makeModel (const CurveCase& c)
{
    const auto* s = c.settings;

    switch (c.model)
    {
    case CurveModel::highPass:
    {
        auto hpf = std::make_unique<HpfStructCPP>();
        hpf->setFrequency (s[0]);
        hpf->setEngageResonant (s[1] != 0.0f);
        hpf->setResonance (s[2]);
        hpf->setSlopeMode (static_cast<int> (s[3]));
        return hpf;
    }
    case CurveModel::lowPass:
    {
        auto lpf = std::make_unique<LpfStructCPP>();
        lpf->setFrequency (s[0]);
        return lpf;
    }
    case CurveModel::bell:
    {
        auto bell = std::make_unique<ParametricEqStructCPP>();
        setParametricEqValues (bell.get(), s[0], s[1], s[2]);
        return bell;
    }
    case CurveModel::loShelf:
    {
        auto shelf = std::make_unique<LoShelfStructCPP>();
        setLoShelfValues (shelf.get(), s[0], s[1]);
        return shelf;
    }
    case CurveModel::hiShelf:
    {
        auto shelf = std::make_unique<HiShelfStructCPP>();
        setHiShelfValues (shelf.get(), s[0], s[1]);
        return shelf;
    }
    case CurveModel::passive:
    {
        auto passive = std::make_unique<PultecStructCPP>();
        curve_test::setPassive (*passive, c.settings);
        return passive;
    }
    }

    return {};
}

// Converts the probe table to angular frequencies with the chart's 2π·hz.
std::vector<float> probeOmegas()
{
    std::vector<float> omegas;

    for (auto hz : probeFrequenciesHz)
        omegas.push_back (curve_test::omegaOf (hz));

    return omegas;
}

// Single-precision evaluation against double-precision references.
double toleranceDb (double expected) { return 2.0e-4 + 2.0e-6 * std::abs (expected); }

//==========================================================================
class CurveVectors : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P (CurveVectors, LevelsMatchTheCircuitLaws)
{
    const auto& c = GetParam();
    const auto model = makeModel (c);
    // Starting from a flat buffer of 1.0, the levels are the model's own response.
    const auto levels = curve_test::levelsInDb (*model, probeOmegas());

    for (int i = 0; i < numProbes; ++i)
        EXPECT_NEAR (levels[(size_t) i], c.expectedDb[i], toleranceDb (c.expectedDb[i]))
            << "at " << probeFrequenciesHz[i] << " Hz";
}

TEST_P (CurveVectors, MultipliesIntoWhatTheBufferHolds)
{
    // A buffer already holding another curve (+6.02 dB) gains this model's level on top.
    const auto& c = GetParam();
    const auto model = makeModel (c);
    auto omegas = probeOmegas();
    std::vector<float> magnitudes (omegas.size(), 2.0f);
    FilterGraphData data { 0, 0, numProbes, magnitudes.data(), omegas.data() };

    // The model multiplies into the buffer, so in dB its level adds to the 6.02 dB already there.
    // The tolerance follows the model's expected level alone.
    model->applyToGraph (&data);
    convertMagnitudesToDecibels (data);

    for (int i = 0; i < numProbes; ++i)
        EXPECT_NEAR (magnitudes[(size_t) i], c.expectedDb[i] + 20.0 * std::log10 (2.0), toleranceDb (c.expectedDb[i]));
}

TEST_P (CurveVectors, EmptyOrNegativeCountLeavesTheBufferAlone)
{
    const auto model = makeModel (GetParam());
    auto omegas = probeOmegas();

    // Both a zero and a negative count must leave every element at its 0.5 fill.
    for (int32_t count : { 0, -1 })
    {
        std::vector<float> magnitudes (omegas.size(), 0.5f);
        FilterGraphData data { 0, 0, count, magnitudes.data(), omegas.data() };
        model->applyToGraph (&data);

        for (auto m : magnitudes)
            EXPECT_EQ (m, 0.5f);
    }
}

// Each case's name becomes its test name, so names in the table must be unique and valid as gtest
// parameter names.
INSTANTIATE_TEST_SUITE_P (AllModels, CurveVectors, ::testing::ValuesIn (curveCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==========================================================================
class FrequencyGrid : public ::testing::TestWithParam<GridCase>
{
};

TEST_P (FrequencyGrid, SamplesTheLeftEdgeOfEachPixelColumn)
{
    const auto& c = GetParam();
    std::vector<float> magnitudes ((size_t) c.width, 0.25f), omegas ((size_t) c.width);
    FilterGraphData data;

    // Fills the omegas and the data's fields for c.width columns from minHz to maxHz. The
    // magnitude buffer is only pointed to, not written.
    setFrequencyGrid (data, magnitudes.data(), omegas.data(), c.width, c.minHz, c.maxHz);

    EXPECT_EQ (data.rangeStart, c.rangeStart);
    EXPECT_EQ (data.rangeEnd, c.rangeEnd);
    EXPECT_EQ (data.count, c.width);
    EXPECT_EQ (data.magnitude, magnitudes.data());
    EXPECT_EQ (data.omega, omegas.data());
    EXPECT_EQ (magnitudes.front(), 0.25f) << "the grid leaves the magnitudes alone";

    for (const auto& sample : c.samples)
        EXPECT_NEAR (omegas[(size_t) sample.index], sample.omega, 2.0e-6 * sample.omega) << "pixel " << sample.index;

    // Samples must rise strictly from column to column.
    for (size_t i = 1; i < omegas.size(); ++i)
        ASSERT_LT (omegas[i - 1], omegas[i]);

    // rangeEnd is in Hz, so it goes through omegaOf before the comparison. Each column samples its
    // left edge, so even the last column stays below the end.
    EXPECT_LT (omegas.back(), curve_test::omegaOf ((float) c.rangeEnd)) << "the last sample lies below the range end";
}

INSTANTIATE_TEST_SUITE_P (ChartWidths, FrequencyGrid, ::testing::ValuesIn (gridCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (FrequencyGridEdges, ZeroWidthWritesNothing)
{
    float magnitude = 1.0f, omega = -1.0f;
    FilterGraphData data;

    // With zero width, count becomes 0, and the -1 still in omega shows that nothing was written.
    setFrequencyGrid (data, &magnitude, &omega, 0, 6.0f, 50000.0f);

    EXPECT_EQ (data.count, 0);
    EXPECT_EQ (omega, -1.0f);
}
} // namespace
