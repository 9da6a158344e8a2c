// The gain lock of a linked band: the step look-up in the gain table and the
// limits it gives the two channels' gains.

#include "gui/chart/GainLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
struct StepCase
{
    float gainDb;
    int expectedStep;
};

class GainLockStep : public ::testing::TestWithParam<StepCase>
{
};

TEST_P (GainLockStep, FindsTheNearestTableStep)
{
    EXPECT_EQ (gain_lock::stepIndexOf (GetParam().gainDb), GetParam().expectedStep) << "gain " << GetParam().gainDb;
}

// The table runs -15.0 ... -10.0 in 0.2 dB steps (0 ... 25), then 0.1 dB steps
// to +10.0 (225), then 0.2 dB steps to +15.0 (250).
INSTANTIATE_TEST_SUITE_P (Table, GainLockStep,
                          ::testing::Values (StepCase { -12.0f, 15 }, StepCase { 3.0f, 155 }, StepCase { 0.0f, 125 },
                                             StepCase { -15.0f, 0 }, StepCase { 15.0f, 250 },
                                             StepCase { -20.0f, 0 },   // below the table: the first step
                                             StepCase { 20.0f, 250 },  // above the table: the last step
                                             StepCase { -14.9f, 1 },   // midway between -15.0 and -14.8: the higher wins
                                             StepCase { 14.9f, 250 },  // midway between 14.8 and 15.0: the higher wins
                                             StepCase { 0.25f, 127 },  // 2.5 tenths round to 2 (even)
                                             StepCase { 0.75f, 133 },  // 7.5 tenths round to 8 (even)
                                             StepCase { -0.25f, 123 }, // -2.5 tenths round to -2 (even)
                                             StepCase { 10.1f, 226 },  // 101 lies midway between 100 and 102: the higher wins
                                             StepCase { 10.12f, 226 },
                                             // Tenths formed in single precision: 0.05 dB gives exactly
                                             // 0.5 tenths (to 0, even), 0.15 dB exactly 1.5 (to 2, even).
                                             StepCase { 0.05f, 125 }, StepCase { 0.15f, 127 },
                                             StepCase { -0.05f, 125 }, StepCase { -0.15f, 123 },
                                             StepCase { 0.35f, 129 }, StepCase { 9.95f, 225 }));

TEST (GainLock, UnlockedGivesEachControlItsFullRange)
{
    const gain_lock::Control a { -12.0f, -15.0, 15.0 }, b { 3.0f, -12.0, 12.0 };
    const auto limits = gain_lock::limitsFor (a, b, false);
    EXPECT_EQ (limits.a, juce::Range<float> (-15.0f, 15.0f));
    EXPECT_EQ (limits.b, juce::Range<float> (-12.0f, 12.0f));

    // A range whose end lies below its start collapses to its start.
    const auto reversed = gain_lock::limitsFor ({ 0.0f, 5.0, -5.0 }, b, false);
    EXPECT_EQ (reversed.a, juce::Range<float> (5.0f, 5.0f));
}

struct LockCase
{
    const char* name;
    float gainA, gainB;
    juce::Range<float> expectedA, expectedB;
};

class GainLockLimits : public ::testing::TestWithParam<LockCase>
{
};

TEST_P (GainLockLimits, LetBothGainsMoveByTheSameNumberOfSteps)
{
    const auto& c = GetParam();
    const auto limits = gain_lock::limitsFor ({ c.gainA, -15.0, 15.0 }, { c.gainB, -15.0, 15.0 }, true);
    EXPECT_EQ (limits.a, c.expectedA) << c.name;
    EXPECT_EQ (limits.b, c.expectedB) << c.name;
}

INSTANTIATE_TEST_SUITE_P (
    Table, GainLockLimits,
    ::testing::Values (
        // Steps 15 and 155, k = 140: a may rise to step 110, b fall to step 140.
        LockCase { "left lower", -12.0f, 3.0f, { -15.0f, -1.5f }, { 1.5f, 15.0f } },
        LockCase { "right lower", 3.0f, -12.0f, { 1.5f, 15.0f }, { -15.0f, -1.5f } },
        // Equal gains, k = 0: both keep the whole table.
        LockCase { "equal", 4.0f, 4.0f, { -15.0f, 15.0f }, { -15.0f, 15.0f } },
        // The two ends of the table, k = 250: neither may move.
        LockCase { "extremes", -15.0f, 15.0f, { -15.0f, -15.0f }, { 15.0f, 15.0f } },
        // Beyond the table counts as its ends.
        LockCase { "beyond", -40.0f, 40.0f, { -15.0f, -15.0f }, { 15.0f, 15.0f } },
        // One step apart in the fine region.
        LockCase { "one step", 0.0f, 0.1f, { -15.0f, 14.8f }, { -14.8f, 15.0f } }),
    [] (const ::testing::TestParamInfo<LockCase>& caseInfo) {
        std::string name = caseInfo.param.name;
        std::replace (name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST (GainLock, EqualStepsMakeTheFirstControlTheLowerOne)
{
    // Both gains fall on step 125 (0.0 and 0.04 dB); a is the lower control,
    // so it keeps its own start and b its own end, though their ranges differ.
    const auto limits = gain_lock::limitsFor ({ 0.04f, -12.0, 12.0 }, { 0.0f, -10.0, 10.0 }, true);
    EXPECT_EQ (limits.a, juce::Range<float> (-12.0f, 15.0f));
    EXPECT_EQ (limits.b, juce::Range<float> (-15.0f, 10.0f));
}
} // namespace
