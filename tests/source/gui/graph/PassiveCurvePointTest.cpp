// Where a passive handle sits on its curve.

#include "gui/graph/PassiveCurvePoint.h"
#include "gui/graph/CurvePaths.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
constexpr int width = 100, height = 80;
const juce::Range<float> decades (10.0f, 1000.0f); // two decades: 100 Hz is column 50

/** The curve as a part node builds it: the area between the dB samples and 0 dB, in dB. */
juce::Path curveOf (const std::function<float (int)>& decibelsAt)
{
    std::vector<float> samples (width);

    for (int i = 0; i < width; ++i)
        samples[(size_t) i] = decibelsAt (i);

    juce::Path p;
    curve_paths::buildAreaPath (p, samples.data(), width, {});
    return p;
}

struct PointCase
{
    const char* what;
    std::function<float (int)> curve;
    float frequency;
    juce::Point<float> expected;
};

TEST (PassiveCurvePoint, liesOnTheCurveInTheColumnOfTheFrequency)
{
    const PointCase cases[] = {
        { "flat boost", [] (int) { return 6.0f; }, 100.0f, { 50.0f, 6.0f } },
        { "rising curve", [] (int i) { return 0.1f * (float) i; }, 100.0f, { 50.0f, 5.0f } },
        { "cut, low column", [] (int i) { return -0.2f * (float) i; }, 31.6228f, { 25.0f, -5.0f } },
        { "between columns rounds to the nearer", [] (int) { return -3.0f; }, 101.0f, { 50.0f, -3.0f } },
        // A silent column (drawn at -10000 dB) lies beyond the search segment: the
        // handle lands where the column meets the area's 0 dB edge.
        { "silent column", [] (int i) { return i == 50 ? -10000.0f : -1.0f; }, 100.0f, { 50.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        const auto p = passive_curve_point::pointOnCurveForFreq (c.frequency, curveOf (c.curve), width, height, decades);
        EXPECT_NEAR (p.x, c.expected.x, 1.0e-3f) << c.what;
        EXPECT_NEAR (p.y, c.expected.y, 1.0e-3f) << c.what;
    }
}

TEST (PassiveCurvePoint, anEmptyCurveGivesTheOrigin)
{
    EXPECT_EQ (passive_curve_point::pointOnCurveForFreq (100.0f, {}, width, height, decades), juce::Point<float>());
}
} // namespace
