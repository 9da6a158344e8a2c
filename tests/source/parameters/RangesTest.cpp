/*
 * Tests the parameter value tables and the juce::NormalisableRange objects that
 * CalvexaParamsManager builds from them. Small helpers fetch the stepped or interpolating range
 * for an index and list every index with a non-empty table. A brute-force search serves as the
 * reference that ParameterTools::nearestEntryPosition is checked against. Parameterised suites
 * feed RangeCase rows through convertFrom0to1, convertTo0to1 and snapToLegalValue. Whole-table
 * tests then check the range ends, round trips, monotonic interpolation and NaN or infinite input.
 * The last tests compare ParameterTools::snapToLegalValue with the stepped range.
 */
#include <gtest/gtest.h>

#include "parameters/ParamData.h"
#include "parameters/ParameterTools.h"
#include "parameters/ParamsManager.h"

#include <cmath>
#include <limits>

using namespace ParamData;
using ParameterTools::DiscreteTable;

namespace
{
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The second argument of getRangeForParam selects the form: false gives the stepped range, true
// the interpolating one.
juce::NormalisableRange<double> stepped (int index) { return CalvexaParamsManager::getRangeForParam (index, false); }
juce::NormalisableRange<double> interpolating (int index) { return CalvexaParamsManager::getRangeForParam (index, true); }

/** Every automatable index that has a value table. */
std::vector<int> tableIndexes()
{
    std::vector<int> result;
    // Scans only 0 up to numAutomatableParams; indexes outside that span are covered by the
    // bad-input tests instead.
    for (int i = 0; i < numAutomatableParams; ++i)
        if (! ParameterTools::getTableForParam (i).isEmpty())
            result.push_back (i);
    return result;
}

/** Slow reference for the nearest entry: the smallest distance wins, the
    higher entry on a tie, the first position among equal entries; a target
    above every entry takes the last position.
*/
int referenceNearest (const DiscreteTable& t, int target)
{
    // This early return keeps a repeated top entry at its last copy: for {1, 5, 5} and target 9
    // the loop below would stop at position 1, because an equal entry never replaces an earlier
    // one, while the expected answer is 2.
    if (target > t.entries[t.size - 1])
        return t.size - 1;

    int best = 0;
    for (int i = 1; i < t.size; ++i)
    {
        // Widening to long long keeps the subtraction from overflowing when the target is near the
        // int limits.
        const auto d = std::abs ((long long) t.entries[i] - target);
        const auto bestD = std::abs ((long long) t.entries[best] - target);
        // A tie is broken only by a strictly higher entry, so among equal entries the first
        // position found is kept.
        if (d < bestD || (d == bestD && t.entries[i] > t.entries[best]))
            best = i;
    }
    return best;
}
} // namespace

//==============================================================================
TEST (Rounding, halvesGoToEvenAndNonFiniteValuesAreSafe)
{
    // Each pair is an input and the int it must round to: halves go to the even neighbour (2.5
    // gives 2, -1.5 gives -2), NaN gives 0, and values beyond the int range saturate at its
    // limits.
    const std::pair<double, int> cases[] = {
        { 0.5, 0 },
        { 1.5, 2 },
        { 2.5, 2 },
        { 13.5, 14 },
        { -0.5, 0 },
        { -1.5, -2 },
        { -2.5, -2 },
        { 0.49, 0 },
        { 0.51, 1 },
        { -11.000000000000002, -11 },
        { notANumber, 0 },
        { infinity, std::numeric_limits<int>::max() },
        { -infinity, std::numeric_limits<int>::min() },
        { 1.0e300, std::numeric_limits<int>::max() },
        { -1.0e300, std::numeric_limits<int>::min() },
    };

    for (const auto& [value, expected] : cases)
        EXPECT_EQ (ParameterTools::roundToIntSafe (value), expected) << "value " << value;
}

TEST (NearestEntry, tiesGoToTheHigherEntryAndRepeatsToTheFirst)
{
    // With entries {20, 30, 60, 100}, target 25 is 5 from both 20 and 30 and takes position 1; 45
    // is 15 from both 30 and 60 and takes position 2; 44 is nearer 30 and stays at 1.
    const int lo[] = { 20, 30, 60, 100 };
    const std::pair<int, int> loCases[] = {
        { 0, 0 },
        { 20, 0 },
        { 24, 0 },
        { 25, 1 },
        { 45, 2 },
        { 44, 1 },
        { 80, 3 },
        { 79, 2 },
        { 101, 3 },
        { std::numeric_limits<int>::min(), 0 },
        { std::numeric_limits<int>::max(), 3 },
    };
    for (const auto& [target, expected] : loCases)
        EXPECT_EQ (ParameterTools::nearestEntryPosition (lo, 4, target), expected) << "target " << target;

    const int repeated[] = { 1, 5, 5 };
    // Target 5 matches positions 1 and 2 and the first is taken; target 3 lies 2 from both 1 and 5
    // and goes to the higher entry, again at its first position.
    EXPECT_EQ (ParameterTools::nearestEntryPosition (repeated, 3, 5), 1);
    EXPECT_EQ (ParameterTools::nearestEntryPosition (repeated, 3, 3), 1);
    EXPECT_EQ (ParameterTools::nearestEntryPosition (repeated, 3, 9), 2);

    // An empty table must not be read at all and yields position 0.
    EXPECT_EQ (ParameterTools::nearestEntryPosition (nullptr, 0, 5), 0);
}

TEST (NearestEntry, agreesWithASlowReferenceOverEveryTable)
{
    for (int index : tableIndexes())
    {
        const auto t = ParameterTools::getTableForParam (index);

        // The scan starts three below the first entry and ends three above the last, so both outer
        // cases and every gap between entries are tried.
        for (int target = t.entries[0] - 3; target <= t.entries[t.size - 1] + 3; ++target)
            ASSERT_EQ (ParameterTools::nearestEntryPosition (t.entries, t.size, target), referenceNearest (t, target))
                << "index " << index << " target " << target;
    }
}

//==============================================================================
struct RangeCase
{
    // The parameter index passed to getRangeForParam.
    int index;
    // Selects the interpolating form when true, the stepped form when false.
    bool interpolate;
    // A proportion for RangeFrom0to1, a plain value for RangeTo0to1 and RangeSnap.
    double input;
    double expected;
};

// Lets gtest print a failing case as its index, form and input.
static std::ostream& operator<< (std::ostream& os, const RangeCase& c)
{
    return os << "index " << c.index << (c.interpolate ? " interpolating " : " stepped ") << c.input;
}

class RangeFrom0to1 : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P (RangeFrom0to1, givesTheValue)
{
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ (CalvexaParamsManager::getRangeForParam (c.index, c.interpolate).convertFrom0to1 (c.input), c.expected);
}

INSTANTIATE_TEST_SUITE_P (
    Ranges,
    RangeFrom0to1,
    ::testing::Values (
        // Three entries: the ends own half as much as the middle; 0.5 and 1.5 round to even.
        RangeCase { 63, false, 0.0, 5000 },
        RangeCase { 63, false, 0.25, 5000 },
        RangeCase { 63, false, 0.26, 10000 },
        RangeCase { 63, false, 0.74, 10000 },
        RangeCase { 63, false, 0.75, 20000 },
        RangeCase { 63, false, 1.0, 20000 },
        RangeCase { 19, false, 0.5, 0.0 },
        RangeCase { 19, false, 1.0, 15.0 },
        RangeCase { 19, false, 0.0, -15.0 },
        RangeCase { 41, false, 1.0, 23064 },
        RangeCase { 13, false, 1.0, 38000 },
        RangeCase { 3, false, 48.0 / 158.0, -1.0 },
        RangeCase { 21, true, 0.5, 1.600000023841858 },
        RangeCase { 41, true, 1.0, 23064 },
        RangeCase { 7, true, 0.5 / 38.0, 11.0 },
        RangeCase { 53, true, 0.5, 45.0 },
        RangeCase { 0, false, 0.5, 1.0 },
        RangeCase { 9, true, 0.25, 25.0 },
        RangeCase { 85, false, 0.3, 0.3 }));

class RangeTo0to1 : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P (RangeTo0to1, givesTheProportion)
{
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ (CalvexaParamsManager::getRangeForParam (c.index, c.interpolate).convertTo0to1 (c.input), c.expected);
}

INSTANTIATE_TEST_SUITE_P (
    Ranges,
    RangeTo0to1,
    ::testing::Values (
        RangeCase { 53, false, 30.0, 1.0 / 3.0 },
        RangeCase { 3, false, -1.1, 48.0 / 158.0 },
        RangeCase { 19, false, 0.0, 0.5 },
        RangeCase { 41, false, 23064.0, 254.0 / 255.0 },
        RangeCase { 41, true, 23064.0, (double) (254.0f / 255.0f) }, // single precision
        RangeCase { 41, false, 99999.0, 254.0 / 255.0 },
        RangeCase { 21, true, 1.6, 0.5 },
        RangeCase { 21, true, (double) 1.6f, 0.5 },
        RangeCase { 7, true, 11.0, (double) (0.5f / 38.0f) },
        RangeCase { 7, false, -5.0, 0.0 },
        RangeCase { 0, false, 2.0, 1.0 },
        RangeCase { 9, false, 50.0, 0.5 }));

class RangeSnap : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P (RangeSnap, givesTheLegalValue)
{
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ (CalvexaParamsManager::getRangeForParam (c.index, c.interpolate).snapToLegalValue (c.input), c.expected);
}

INSTANTIATE_TEST_SUITE_P (
    Ranges,
    RangeSnap,
    ::testing::Values (
        // Halfway values go to the higher entry.
        RangeCase { 53, false, 25.0, 30.0 },
        RangeCase { 53, false, 45.0, 60.0 },
        RangeCase { 53, false, 80.0, 100.0 },
        RangeCase { 7, false, 11.0, 12.0 },
        RangeCase { 7, false, 13.4, 12.0 },
        RangeCase { 7, false, 13.5, 15.0 }, // 13.5 rounds to 14 first, which is nearer 15
        RangeCase { 7, false, 250.0, 240.0 },
        RangeCase { 7, false, 0.0, 10.0 },
        RangeCase { 3, false, -1.1, -1.0 },
        RangeCase { 21, false, 2.7, 2.8 },
        RangeCase { 41, false, 23000.0, 23064.0 },
        RangeCase { 13, false, 22000.0, 23000.0 },
        RangeCase { 13, false, 21900.0, 23000.0 }, // 21.9 kHz rounds to 22 first: a tie
        RangeCase { 13, false, 21400.0, 21000.0 },
        RangeCase { 61, false, 0.5, 0.7 },
        RangeCase { 7, true, 13.4, 13.4 },
        RangeCase { 7, true, 300.0, 240.0 },
        RangeCase { 0, false, 1.4, 1.0 },
        RangeCase { 0, false, 7.0, 2.0 },
        RangeCase { 9, true, 33.3, 33.0 },
        RangeCase { 5, false, 0.7, 0.7 },
        RangeCase { 5, false, 2.0, 1.0 }));

//==============================================================================
TEST (Ranges, discreteRowsSpanTheirTables)
{
    // A row lists a table index and the first and last entries its range must report.
    struct Row
    {
        int index;
        double start, end;
    };

    const Row rows[] = {
        { 3, -10.0, 10.0 },
        { 4, -10.0, 10.0 },
        { 7, 10, 240 },
        { 13, 2000, 38000 },
        { 17, 22, 475 },
        { 26, 90, 2000 },
        { 33, 460, 10584 },
        { 42, 960, 23064 },
        { 19, -15.0, 15.0 },
        { 44, -15.0, 15.0 },
        { 21, 0.1, 10.0 },
        { 46, 0.1, 10.0 },
        { 49, 0.0, 10.0 },
        { 56, 0.0, 10.0 },
        { 53, 20, 100 },
        { 57, 0.0, 10.0 },
        { 60, 3000, 28000 },
        { 62, 0.0, 10.0 },
        { 64, 5000, 20000 },
    };

    // Both forms must report the same ends, with no interval and a skew of 1: the framework's own
    // stepping and skewing stay unused, and the table's mapping does all the work.
    for (const auto& row : rows)
    {
        for (bool interpolate : { false, true })
        {
            const auto range = CalvexaParamsManager::getRangeForParam (row.index, interpolate);
            EXPECT_DOUBLE_EQ (range.start, row.start) << "index " << row.index;
            EXPECT_DOUBLE_EQ (range.end, row.end) << "index " << row.index;
            EXPECT_EQ (range.interval, 0.0);
            EXPECT_EQ (range.skew, 1.0);
        }
    }
}

TEST (Ranges, plainRowsAndIndexesWithoutATable)
{
    // A row lists an index without a table, its range end and its interval; the start is always 0.
    struct Row
    {
        int index;
        double end, interval;
    };

    // Besides valid indexes, the list includes -1, 1000 and INT_MIN, which must fall back to a
    // plain 0 to 1 range instead of failing.
    const Row rows[] = {
        { 0, 2, 1 },
        { 9, 100, 1 },
        { 10, 100, 1 },
        { 1, 1, 0 },
        { 48, 1, 0 },
        { 65, 1, 0 },
        { 84, 1, 0 },
        { 85, 1, 0 },
        { 86, 1, 0 },
        { -1, 1, 0 },
        { 1000, 1, 0 },
        { std::numeric_limits<int>::min(), 1, 0 },
    };

    for (const auto& row : rows)
    {
        for (bool interpolate : { false, true })
        {
            const auto range = CalvexaParamsManager::getRangeForParam (row.index, interpolate);
            EXPECT_EQ (range.start, 0.0) << "index " << row.index;
            EXPECT_EQ (range.end, row.end) << "index " << row.index;
            EXPECT_EQ (range.interval, row.interval) << "index " << row.index;
            EXPECT_EQ (range.skew, 1.0) << "index " << row.index;
            // A skew of 1 makes the plain range linear, so proportion 0.5 gives half the end.
            EXPECT_DOUBLE_EQ (range.convertFrom0to1 (0.5), row.end * 0.5) << "index " << row.index;
        }
    }
}

TEST (Ranges, everyEntryRoundTripsThroughBothForms)
{
    for (int index : tableIndexes())
    {
        const auto t = ParameterTools::getTableForParam (index);
        const auto step = stepped (index);
        const auto smooth = interpolating (index);

        for (int i = 0; i < t.size; ++i)
        {
            const auto value = t.valueAt (i);
            // Position i of n entries sits at proportion i/(n-1): in a three-entry table, position
            // 1 is at 0.5.
            const auto proportion = (double) i / (t.size - 1);
            // lower_bound finds the first copy of a repeated entry, because convertTo0to1 reports
            // that position for every copy.
            const auto firstOfEqual = (int) (std::lower_bound (t.entries, t.entries + t.size, t.entries[i]) - t.entries);

            // The stepped form must reproduce each entry exactly, with ASSERT_EQ and not a
            // tolerance, and snapping must leave it unchanged.
            ASSERT_EQ (step.convertFrom0to1 (proportion), value) << "index " << index << " position " << i;
            ASSERT_EQ (step.snapToLegalValue (value), value) << "index " << index << " position " << i;
            ASSERT_DOUBLE_EQ (step.convertTo0to1 (value), (double) firstOfEqual / (t.size - 1)) << "index " << index << " position " << i;

            // The interpolating form is compared with the entry rounded to float, with a tolerance
            // relative to the value's size.
            ASSERT_NEAR (smooth.convertFrom0to1 (proportion), (double) (float) value, 1.0e-9 * (1.0 + std::abs (value))) << "index " << index << " position " << i;
            ASSERT_NEAR (smooth.convertTo0to1 (value), (double) firstOfEqual / (t.size - 1), 1.0e-6) << "index " << index << " position " << i;
        }
    }
}

TEST (Ranges, interpolatingFormIsMonotonicBetweenEntries)
{
    for (int index : tableIndexes())
    {
        const auto smooth = interpolating (index);
        auto previous = smooth.convertFrom0to1 (0.0);

        // 1001 evenly spaced proportions from 0 to 1; each result may equal its predecessor but
        // never fall below it.
        for (int k = 1; k <= 1000; ++k)
        {
            const auto value = smooth.convertFrom0to1 (k / 1000.0);
            ASSERT_GE (value, previous) << "index " << index << " k " << k;
            previous = value;
        }
    }
}

//==============================================================================
TEST (RangesBadInput, nonFiniteValuesStayInsideATableRange)
{
    // The loop runs one index below and one above the valid span, to cover invalid indexes as
    // well.
    for (int index = -1; index <= numAutomatableParams; ++index)
    {
        for (bool interpolate : { false, true })
        {
            const auto range = CalvexaParamsManager::getRangeForParam (index, interpolate);
            const auto table = ParameterTools::getTableForParam (index);

            // Plain ranges follow the framework's own rules; only the table
            // functions are ours to keep safe.
            if (table.isEmpty())
                continue;

            for (double bad : { notANumber, infinity, -infinity })
            {
                // Even a NaN value must give a proportion inside 0 to 1, and the check is written
                // so that a NaN result fails it.
                const auto proportion = range.convertTo0to1 (bad);
                EXPECT_TRUE (proportion >= 0.0 && proportion <= 1.0) << "index " << index << " value " << bad;

                // The range's own functions see the raw value; the framework only clamps proportions.
                for (double result : { range.snapToLegalValue (bad),
                                       interpolate ? table.interpolatedFrom0to1 (bad) : table.steppedFrom0to1 (bad) })
                {
                    EXPECT_TRUE (result >= range.start && result <= range.end) << "index " << index << " value " << bad;
                }
            }

            // The expected fallbacks are fixed: NaN and minus infinity go to the start, plus
            // infinity to the end.
            EXPECT_EQ (range.snapToLegalValue (notANumber), range.start) << "index " << index;
            EXPECT_EQ (range.snapToLegalValue (-infinity), range.start) << "index " << index;
            EXPECT_EQ (range.snapToLegalValue (infinity), range.end) << "index " << index;
            EXPECT_EQ (range.convertTo0to1 (infinity), range.convertTo0to1 (range.end)) << "index " << index;
        }
    }
}

TEST (RangesBadInput, nanProportionGivesTheFirstEntry)
{
    const auto t = ParameterTools::getTableForParam (idEq2FreqL);
    // A NaN proportion gives the first entry in both forms, and a NaN value gives proportion 0.
    EXPECT_EQ (t.steppedFrom0to1 (notANumber), 90.0);
    EXPECT_EQ (t.interpolatedFrom0to1 (notANumber), 90.0);
    EXPECT_EQ (t.steppedFrom0to1 (infinity), 2000.0);
    EXPECT_EQ (t.interpolatedFrom0to1 (infinity), 2000.0);
    EXPECT_EQ (t.steppedFrom0to1 (-infinity), 90.0);
    EXPECT_EQ (t.steppedTo0to1 (notANumber), 0.0);
    EXPECT_EQ (t.interpolatedTo0to1 (notANumber), 0.0);
}

//==============================================================================
TEST (LegalValues, snapAndLegalityPerIndex)
{
    // Each case gives an index, an input, the value ParameterTools::snapToLegalValue must return,
    // and whether isLegalValue accepts the input unchanged.
    struct Case
    {
        int index;
        double value, snapped;
        bool legal;
    };

    const Case cases[] = {
        { 7, 12.0, 12.0, true },
        { 7, 13.0, 12.0, false },
        { 3, -1.1, -1.0, false },
        { 3, -1.0, -1.0, true },
        { 21, 1.6, 1.6, true },
        { 41, 23064.0, 23064.0, true },
        { 0, 1.0, 1.0, true },
        { 0, 1.5, 2.0, false },
        { 9, 33.3, 33.0, false },
        { 85, 0.5, 1.0, false },
        { 85, 40.0, 31.0, false },
        { 5, 0.5, 1.0, false },
        { 5, 3.0, 1.0, false },
        { 5, notANumber, 0.0, false },
        { 9, notANumber, 0.0, false },
        { 17, notANumber, 22.0, false },
        { 17, infinity, 475.0, false },
        { 17, -infinity, 22.0, false },
        { 0, infinity, 2.0, false },
        { -1, notANumber, 0.0, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ (ParameterTools::snapToLegalValue (c.index, c.value), c.snapped) << "index " << c.index << " value " << c.value;
        EXPECT_EQ (ParameterTools::isLegalValue (c.index, c.value), c.legal) << "index " << c.index << " value " << c.value;
    }
}

TEST (LegalValues, helperAgreesWithTheSteppedRange)
{
    for (int index = 0; index < numAutomatableParams; ++index)
    {
        // Switches and "SNAPSHOT" are hosted as choices, whose whole positions
        // are their legal values; the helper snaps to those.
        if (index == ParamData::idSnapshot || ParamData::paramKindArray[index] == ParamData::kindSwitch)
            continue;

        const auto range = stepped (index);

        // The values run from 10% below the range start to 10% above its end, in 1% steps, so both
        // the clamping and every interior region are compared.
        for (int k = -10; k <= 110; ++k)
        {
            const auto value = range.start + (range.end - range.start) * k / 100.0;
            ASSERT_DOUBLE_EQ (ParameterTools::snapToLegalValue (index, value), range.snapToLegalValue (value))
                << "index " << index << " value " << value;
        }
    }
}
