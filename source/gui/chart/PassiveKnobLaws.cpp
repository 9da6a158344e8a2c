#include "gui/chart/PassiveKnobLaws.h"

#include <cmath>

namespace passive_knob_laws
{
namespace
{
    /** The single-precision 0.1 widened to double, as the unit's calibration scales by it. */
    constexpr double tenthAsFloat = static_cast<double> (0.1f);

    /** Coefficients of one piece of a knob law, c[k] multiplying x^k. */
    struct Quintic
    {
        double c0, c1, c2, c3, c4, c5;
    };

    /** The powers are single-precision products, the sum is double, in the
        calibration's own order (highest terms first, the constant last). */
    double evaluate (const Quintic& q, float x1, float x2, float x3, float x4, float x5) noexcept
    {
        return (q.c1 * x1 + (q.c2 * x2 + (q.c3 * x3 + (q.c5 * x5 + q.c4 * x4)))) + q.c0;
    }

    float limitTo (float value, juce::Range<double> limits) noexcept
    {
        const auto v = static_cast<double> (value);

        if (v < limits.getStart())
            return static_cast<float> (limits.getStart());

        return static_cast<float> (juce::jmin (v, limits.getEnd()));
    }

    constexpr Quintic loBoostLow { -0.0659709, 2.77105, 0.197506, 0.018768, -0.00231583, 0.000270344 };
    constexpr Quintic loBoostHigh { -4967.06, 2041.49, -330.733, 26.7611, -1.08019, 0.0174244 };
    constexpr Quintic loCutLow { 0.153589, 3.39323, 0.276758, -0.00760372, 0.00198664, -0.0000522798 };
    constexpr Quintic loCutHigh { 1121.87, -385.29, 55.5949, -3.94324, 0.138451, -0.00192271 };
} // namespace

float frequencyForX (float x, juce::Range<float> range, int width, juce::Range<double> limits) noexcept
{
    const auto lowLog = std::log10 (range.getStart());
    const auto highLog = std::log10 (range.getEnd());
    const auto f = std::pow (10.0f, lowLog + (highLog - lowLog) * x / static_cast<float> (width));
    return limitTo (f, limits);
}

float levelForY (float y, juce::Range<float> range, int height, juce::Range<double> limits) noexcept
{
    const auto top = range.getEnd();
    const auto bottom = range.getStart();
    const auto level = top - (top - bottom) * (y / static_cast<float> (height));
    return limitTo (level, limits);
}

float loBoostKnobForLevel (float b) noexcept
{
    const auto b2 = b * b;
    const auto b3 = b2 * b;
    const auto b4 = b2 * b2;
    const auto b5 = b4 * b;
    const auto v = evaluate (b <= 10.495f ? loBoostLow : loBoostHigh, b, b2, b3, b4, b5);
    return static_cast<float> (v * tenthAsFloat);
}

float loCutKnobForLevel (float b) noexcept
{
    const auto c = -b;
    const auto c2 = b * b;
    const auto c3 = c2 * c;
    const auto c4 = c2 * c2;
    const auto c5 = c4 * c;

    // The two pieces were calibrated with different scalings of their result.
    if (b >= -10.822f)
        return static_cast<float> (evaluate (loCutLow, c, c2, c3, c4, c5) * 0.1);

    return static_cast<float> (evaluate (loCutHigh, c, c2, c3, c4, c5) * tenthAsFloat);
}

float hiCutKnobForLevel (float b) noexcept
{
    // Near 0 dB the logarithmic law does not reach 0; a straight line takes over.
    if (b > -0.1f)
        return static_cast<float> (6.38 * static_cast<double> (-b));

    const auto argument = static_cast<float> ((2.24253 - static_cast<double> (b)) * 0.48628100752830505);
    return 10.7845f * std::log10 (argument);
}

float hiBoostKnobForLevel (float b, float bandwidthKnob) noexcept
{
    // The bandwidth pot's resistance in the network, and the network's gain target.
    const auto rq = ((bandwidthKnob * 167.0f) / 10.0f) * 78.0f + 1.0f;
    const auto a = std::pow (10.0f, (b - 41.958f) / 20.0f);
    const auto s = rq + 100.0f;
    const auto x = static_cast<float> (175.0 / static_cast<double> (a) - 1925.0 - 20002.0);

    // The boost pot's resistance R solves R^2 + X R + S X = 0; its step count is (R - 1) / 78.
    const auto discriminant = (x - 4.0f * s) * x;

    if (discriminant < 0.0f)
        return 0.0f;

    const auto steps = ((x - std::sqrt (discriminant)) * -0.5f - 1.0f) / 78.0f;

    if (steps < 0.0f)
        return 0.0f;

    return juce::jmin (255.0f, steps) * 10.0f / 255.0f;
}
} // namespace passive_knob_laws
