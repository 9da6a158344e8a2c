#pragma once

#include <juce_graphics/juce_graphics.h>

namespace juce
{

/** Four linear edge fades (bottom, top, left, right) that blend a component's
    edges into solid colour. Each edge has a fade length, a solid band beyond the
    fade at the very edge, and a switch. The owner sets colours, sizes and flags,
    then calls updateGradients; each gradient's first and second colour stops are
    its two colours (a missing stop counts as transparent black). */
struct QvGradientMask
{
    ColourGradient bottomGradient, topGradient, leftGradient, rightGradient;
    int bottomFade = 0, topFade = 0, leftFade = 0, rightFade = 0;
    int bottomBand = 0, topBand = 0, leftBand = 0, rightBand = 0;
    int width = 0, height = 0;
    bool bottomEnabled = false, topEnabled = false, leftEnabled = false, rightEnabled = false;

    /** Rebuilds the four gradients from the size, fades, bands and current colours.
        The colour at the component's edge is the second stop for the bottom and
        right edges and the first stop for the top and left edges. */
    void updateGradients();

    /** Paints the enabled edges in the order left, top, right, bottom. */
    void paint (Graphics& g) const;
};

} // namespace juce
