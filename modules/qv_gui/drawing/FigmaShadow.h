#pragma once

#include <juce_graphics/juce_graphics.h>

namespace juce
{

/** A shadow as design tools describe it: colour (alpha included), offset, blur
    radius and spread. Drawn through a blurred one-channel mask that covers only
    the part of the shadow inside the current clip. Message thread, in paint code.
*/
struct FigmaShadow
{
    Colour colour;
    int offsetX = 0;
    int offsetY = 0;
    int radius = 0; ///< blur radius; 0 draws a sharp shadow
    int spread = 0; ///< growth of the shape before blurring, in pixels

    /** Draws the shadow inside the path's filled area: the outside of the moved
        shape, grown by the spread (from 2 pixels up) and blurred, clipped to the path. */
    void drawInnerShadowForPath (Graphics& g, const Path& path) const;

    /** Draws a drop shadow of the path, unclipped; the caller paints the shape over
        it. The shape grows by the spread from 1 pixel up. The flag is not used. */
    void drawOuterShadowForPath (Graphics& g, const Path& path, bool unused = false) const;

private:
    /** The path's box grown by radius + spread + 1, moved by the offset when asked,
        limited to the clip; empty when that leaves 2 pixels or less either way. */
    Rectangle<int> getShadowArea (const Graphics& g, const Path& path, bool moveByOffset) const;
};

} // namespace juce
