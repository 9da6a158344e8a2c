#pragma once

#include <juce_graphics/juce_graphics.h>

/** The curve icons of the filter types. Types 2 and 5 draw the same icons as
    0 and 3. Any other value stands for no icon. */
enum FilterIconType : int
{
    highPassGentle = 0,
    highPassSteep = 1,
    highPassGentleAlt = 2,
    highPassSteepResonant = 3,
    highPassGentleResonant = 4,
    highPassSteepResonantAlt = 5,
    bell = 6,
    lowShelf = 7,
    highShelf = 8,
    lowPass = 9,
    passiveSection = 10
};

/** Drawing helpers of the product's theme. Message thread only; no state. */
namespace CvxLafHelpers
{
/** The icon of a filter type, in icon units scaled by 1.25.

        With outline false the path is the bare open curve, to be stroked by the
        caller; with outline true it is the shape of a 2.125-thick stroke along
        the curve (curved joints, rounded ends), to be filled. The high-shelf
        icon lies at negative coordinates: callers fit icons into their bounds.
        A type outside 0-10 gives an empty path.
    */
juce::Path getFilterIcon (FilterIconType type, bool outline);

/** Paints an angular (conical) gradient into a disc, or a ring, of the
        given diameter centred in a square of side areaSize whose top-left
        corner is g's origin.

        The gradient's colours go round the centre clockwise, starting at 9
        o'clock; the positions of its two points only set how many colour
        steps there are. offsetX and offsetY shift the pattern inside the disc
        with wrap-around. With 0 < ringThickness < diameter / 2 only a ring of
        that thickness along the disc's edge is painted; otherwise the whole
        disc is painted and g's clip region is left reduced to the disc.

        It computes one atan2 per pixel: call it when resized and keep the
        result in an image.
    */
void fillConicalGradient (juce::Graphics* g, const juce::ColourGradient& gradient,
                          const float& diameter, const float& areaSize,
                          const float& offsetX, const float& offsetY,
                          const float& ringThickness);
} // namespace CvxLafHelpers
