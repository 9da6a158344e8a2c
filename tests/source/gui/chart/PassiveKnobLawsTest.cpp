// The laws from pointer position to the passive section's knob positions.
// Expected values come from a standard-library Python model of the same
// arithmetic (data/passive_knob_laws.py: single-precision steps emulated with
// struct), run apart from the code; they agree with the unit's calibration
// points.

#include "gui/chart/PassiveKnobLaws.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using namespace passive_knob_laws;

struct LawCase
{
    const char* law;
    float level, bandwidth, expected;
};

std::ostream& operator<< (std::ostream& os, const LawCase& c)
{
    return os << c.law << " at " << c.level << " dB (bandwidth " << c.bandwidth << ")";
}

float knobFor (const LawCase& c)
{
    const std::string law (c.law);

    if (law == "lo boost")
        return loBoostKnobForLevel (c.level);
    if (law == "lo cut")
        return loCutKnobForLevel (c.level);
    if (law == "hi cut")
        return hiCutKnobForLevel (c.level);
    return hiBoostKnobForLevel (c.level, c.bandwidth);
}

class KnobLaw : public ::testing::TestWithParam<LawCase>
{
};

TEST_P (KnobLaw, givesTheKnobPositionForALevel)
{
    EXPECT_NEAR (knobFor (GetParam()), GetParam().expected, 2.0e-4f);
}

INSTANTIATE_TEST_SUITE_P (
    CalibrationPoints, KnobLaw,
    ::testing::Values (
        // Lo boost: slightly below 0 at 0 dB, and past 10 at the top (snapped only at drag end);
        // the upper piece starts just above 10.495 dB.
        LawCase { "lo boost", 0.0f, 0.0f, -0.0065971f }, LawCase { "lo boost", 5.0f, 0.0f, 2.0470362f },
        LawCase { "lo boost", 10.0f, 0.0f, 7.0039229f }, LawCase { "lo boost", 10.495f, 0.0f, 7.8791738f },
        LawCase { "lo boost", 10.5f, 0.0f, 7.8657222f }, LawCase { "lo boost", 15.0f, 0.0f, 10.6112499f },
        // Lo cut: -10.822 dB still takes the lower piece, just below it the upper one.
        LawCase { "lo cut", 0.0f, 0.0f, 0.0153589f }, LawCase { "lo cut", -5.0f, 0.0f, 2.4166501f },
        LawCase { "lo cut", -10.0f, 0.0f, 6.8796387f }, LawCase { "lo cut", -10.822f, 0.0f, 7.9139414f },
        LawCase { "lo cut", -10.823f, 0.0f, 7.9141431f }, LawCase { "lo cut", -20.0f, 0.0f, 10.7598000f },
        // Hi cut: a straight line above -0.1 dB, the logarithm from -0.1 dB down.
        LawCase { "hi cut", 0.0f, 0.0f, 0.0f }, LawCase { "hi cut", -0.05f, 0.0f, 0.3190000f },
        LawCase { "hi cut", -0.0999f, 0.0f, 0.6373620f }, LawCase { "hi cut", -0.1f, 0.0f, 0.6101058f },
        LawCase { "hi cut", -7.5f, 0.0f, 7.2855673f }, LawCase { "hi cut", -15.0f, 0.0f, 9.9593601f },
        // Hi boost: the same height means a different knob position at another bandwidth,
        // and from a bandwidth of 5 on, 10 dB already uses up the pot's 255 steps.
        LawCase { "hi boost", 0.0f, 0.0f, 0.0073337f }, LawCase { "hi boost", 0.0f, 10.0f, 0.0831759f },
        LawCase { "hi boost", 5.0f, 5.0f, 7.0884037f }, LawCase { "hi boost", 10.0f, 0.0f, 7.5882645f },
        LawCase { "hi boost", 10.0f, 2.5f, 8.9582214f }, LawCase { "hi boost", 10.0f, 5.0f, 10.0f },
        LawCase { "hi boost", 10.0f, 10.0f, 10.0f }, LawCase { "hi boost", 15.0f, 1.0f, 9.7213421f },
        LawCase { "hi boost", 20.0f, 0.0f, 9.9718437f }));

TEST (HiBoostKnobLaw, levelsTheNetworkCannotReachGiveZero)
{
    // Far below 0 dB the pot would need a negative resistance.
    EXPECT_EQ (hiBoostKnobForLevel (-30.0f, 0.0f), 0.0f);
    EXPECT_EQ (hiBoostKnobForLevel (-30.0f, 10.0f), 0.0f);
}

//==============================================================================
struct AxisCase
{
    float position;
    float expected;
};

TEST (PassivePointerAxes, frequencyFollowsTheLogAxisAndStopsAtTheLimits)
{
    const juce::Range<float> chart (10.0f, 10000.0f); // three decades over 300 pixels
    const juce::Range<double> loFrequencies (20.0, 100.0);

    for (auto c : { AxisCase { 100.0f, 100.0f }, AxisCase { 80.0f, 63.0957f }, AxisCase { 60.0f, 39.8107f },
                    AxisCase { 0.0f, 20.0f }, AxisCase { -50.0f, 20.0f }, AxisCase { 299.0f, 100.0f } })
        EXPECT_NEAR (frequencyForX (c.position, chart, 300, loFrequencies), c.expected, 1.0e-3f) << "x " << c.position;
}

TEST (PassivePointerAxes, levelFollowsTheLinearAxisAndStopsAtTheHandlesLimits)
{
    const juce::Range<float> chart (-15.0f, 15.0f); // 30 dB over 300 pixels
    const juce::Range<double> hiCutLevels (-15.0, 0.0);

    for (auto c : { AxisCase { 150.0f, 0.0f }, AxisCase { 225.0f, -7.5f }, AxisCase { 300.0f, -15.0f },
                    AxisCase { 100.0f, 0.0f }, AxisCase { 400.0f, -15.0f } })
        EXPECT_NEAR (levelForY (c.position, chart, 300, hiCutLevels), c.expected, 1.0e-5f) << "y " << c.position;
}
} // namespace
