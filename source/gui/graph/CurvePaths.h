#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Builds the chart's curve paths from one level in dB per pixel column
    (sample i at x = i), mapping every point through a dB-to-pixel transform.

    Both functions clear the destination and refill it in place, so a path
    whose storage was reserved (reserveCurvePathSpace) is never reallocated.
*/
namespace curve_paths
{
/** The area between the curve and the 0 dB line: from (0, sample 0) along the
    curve, then to (width, 0 dB) and (0, 0 dB), closed. */
void buildAreaPath (juce::Path& dest, const float* decibels, int width, const juce::AffineTransform& dbToY);

/** The area under the curve drawn up from the 0 dB line: from (0, 0 dB) to
    (0, sample 0), along the curve, then to (width, 0 dB), closed. */
void buildAreaFromZeroPath (juce::Path& dest, const float* decibels, int width, const juce::AffineTransform& dbToY);

/** The outline of the curve (transformed first) stroked with the given
    thickness, mitered joints (bevelled where a miter would reach further than
    two thicknesses) and butt ends, as one closed shape to fill with the
    non-zero winding rule. Nothing for fewer than two samples. */
void buildStrokeOutline (juce::Path& dest, const float* decibels, int width,
                         const juce::AffineTransform& dbToY, float thickness);

/** Reserves room for the paths above over `width` columns. */
void reserveCurvePathSpace (juce::Path& path, int width);
} // namespace curve_paths
