#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Where a passive handle sits: on its own curve, at its control's frequency.

    The passive section's handles do not stand at a frequency and a gain of
    their own (their knobs are not levels), so each is drawn on the curve its
    node has just computed, in the pixel column of its frequency.
*/
namespace passive_curve_point
{
/**
    The point of `curveInDecibels` (x in pixel columns 0 .. width - 1, y in dB,
    not yet mapped to rows) in the column of `frequency` on a logarithmic axis
    of `width` pixels over `frequencyRange`.

    The column's vertical segment from -200 to height + 200 (compared with the
    curve's dB values as they are) is intersected with the flattened curve,
    segment by segment; the first intersection lying on both is returned. When
    none does (a frequency outside the range, a curve beyond the segment), the
    result is the crossing of the column's line with the last segment tried,
    or (0, 0) for an empty curve.
*/
juce::Point<float> pointOnCurveForFreq (float frequency, const juce::Path& curveInDecibels, int width, int height,
                                        juce::Range<float> frequencyRange);
} // namespace passive_curve_point
