#include "qv_gui/drawing/FigmaShadow.h"

#include "qv_gui/drawing/QvStackBlur.h"

namespace juce
{

Rectangle<int> FigmaShadow::getShadowArea (const Graphics& g, const Path& path, bool moveByOffset) const
{
    const auto b = path.getBounds();
    const auto box = Rectangle<int>::leftTopRightBottom ((int) std::floor (b.getX()), (int) std::floor (b.getY()),
                                                         (int) std::ceil (b.getRight()), (int) std::ceil (b.getBottom()))
                         .expanded (radius + spread + 1)
                         .translated (moveByOffset ? offsetX : 0, moveByOffset ? offsetY : 0);

    const auto area = box.getIntersection (g.getClipBounds());

    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return {};

    return area;
}

void FigmaShadow::drawInnerShadowForPath (Graphics& g, const Path& path) const
{
    // An inner shadow shows only inside the unmoved shape, so its mask must cover
    // that shape: moved with the offset, the mask would miss the rows (or columns)
    // next to the edge the shadow falls from.
    const auto area = getShadowArea (g, path, false);

    if (area.isEmpty())
        return;

    Image mask (Image::SingleChannel, area.getWidth(), area.getHeight(), true);

    {
        Graphics mg (mask);
        mg.setColour (Colours::white);

        Path moved (path);
        moved.applyTransform (AffineTransform::translation ((float) (offsetX - area.getX()), (float) (offsetY - area.getY())));

        // Even-odd over a box around everything: the filled part is the outside of the shape.
        Path outside (moved);
        outside.addRectangle (mask.getBounds().toFloat().getUnion (moved.getBounds()).expanded (1.0f));
        outside.setUsingNonZeroWinding (false);
        mg.fillPath (outside);

        if (spread >= 2)
            mg.strokePath (moved, PathStrokeType ((float) (2 * spread)));
    }

    if (radius > 0)
        applyStackBlur (mask, (unsigned int) radius);

    Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (path);
    g.setColour (colour);
    g.drawImageAt (mask, area.getX(), area.getY(), true);
}

void FigmaShadow::drawOuterShadowForPath (Graphics& g, const Path& path, bool) const
{
    const auto area = getShadowArea (g, path, true);

    if (area.isEmpty())
        return;

    Image mask (Image::SingleChannel, area.getWidth(), area.getHeight(), true);

    {
        Graphics mg (mask);
        mg.setColour (Colours::white);

        Path moved (path);
        moved.applyTransform (AffineTransform::translation ((float) (offsetX - area.getX()), (float) (offsetY - area.getY())));

        if (! moved.isEmpty())
            mg.fillPath (moved);

        if (spread >= 1)
            mg.strokePath (moved, PathStrokeType ((float) (2 * spread)));
    }

    if (radius > 0)
        applyStackBlur (mask, (unsigned int) radius);

    g.setColour (colour);
    g.drawImageAt (mask, area.getX(), area.getY(), true);
}

} // namespace juce
