/*
 * Finds where a logarithmic frequency column meets a flattened curve, returning the first crossing
 * found.
 */
#include "gui/graph/PassiveCurvePoint.h"

#include <cmath>

namespace passive_curve_point
{
juce::Point<float> pointOnCurveForFreq (float frequency, const juce::Path& curve, int width, int height,
                                        juce::Range<float> range)
{
    // Example: width 1000 over 20..20000 Hz, with 200 Hz, gives 1000 * log10(10) / log10(1000) =
    // 333.33, rounded to column 333.
    const auto column = static_cast<float> (juce::roundToInt (static_cast<float> (width) * std::log10 (frequency / range.getStart()) / std::log10 (range.getEnd() / range.getStart())));
    const juce::Line<float> vertical (column, -200.0f, column, static_cast<float> (height) + 200.0f);

    juce::Point<float> crossing;
    juce::PathFlatteningIterator segments (curve, {}, juce::Path::defaultToleranceForMeasurement);

    while (segments.next())
    {
        const juce::Line<float> segment (segments.x1, segments.y1, segments.x2, segments.y2);

        if (vertical.intersects (segment, crossing))
            return crossing;
    }

    return crossing;
}
} // namespace passive_curve_point
