/*
 * Keeps one icon path already placed in button coordinates. setContentHeight scales the path
 * itself into a centred box, and resized only moves it, so painting fills it where it already
 * lies. A fit that leaves an empty box keeps the icon as it was.
 */
#include "qv_gui/menubar/MenuBarShapeButton.h"

namespace juce
{

void MenuBarShapeButton::setShape (const Path& newShape)
{
    // The old height is read before the swap, so the new icon is refitted to it; a first icon
    // keeps its raw coordinates until setContentHeight or resized places it.
    const auto hadShape = ! shape.isEmpty();
    const auto previousHeight = shape.getBounds().getHeight();

    shape = newShape;

    if (hadShape)
        setContentHeight (previousHeight);
}

void MenuBarShapeButton::setContentHeight (float height)
{
    if (shape.isEmpty())
        return;

    // For example, a 30 by 30 button and height 21 give margin 4.5 and a 21 by 21 box at (4.5,
    // 4.5).
    const auto margin = ((float) getHeight() - height) / 2.0f;
    const Rectangle<float> box (margin, margin, (float) getWidth() - 2.0f * margin, height);

    if (box.getWidth() > 0.0f && box.getHeight() > 0.0f)
        shape.applyTransform (shape.getTransformToScaleToFit (box, true));

    repaint();
}

int MenuBarShapeButton::getContentWidthForHeight (float height)
{
    if (shape.isEmpty())
        return 0;

    const auto bounds = shape.getBounds();
    // This keeps the aspect ratio and truncates: an icon 20 wide and 10 high at height 18 gives
    // 36.
    return bounds.getHeight() > 0.0f ? (int) (bounds.getWidth() * height / bounds.getHeight()) : 0;
}

void MenuBarShapeButton::resized()
{
    if (! shape.isEmpty())
    {
        const auto offset = getLocalBounds().toFloat().getCentre() - shape.getBounds().getCentre();
        shape.applyTransform (AffineTransform::translation (offset));
    }

    repaint();
}

void MenuBarShapeButton::paintButton (Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    if (g.getClipBounds().isEmpty() || shape.isEmpty())
        return;

    auto box = shape.getBounds();

    // Each side shrinks by pressShrink of the size, capped at half so the box cannot invert: a
    // 20-wide icon loses 0.8 per side at 0.04.
    if (shouldDrawButtonAsDown)
        box = box.reduced (jmin (pressShrink * box.getWidth(), box.getWidth() / 2.0f),
                           jmin (pressShrink * box.getHeight(), box.getHeight() / 2.0f));

    g.setColour (getContentColour());
    g.fillPath (shape, shape.getTransformToScaleToFit (box, true));
}

} // namespace juce
