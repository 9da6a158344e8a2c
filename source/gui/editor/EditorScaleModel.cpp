/*
 * Computes the editor's sizes from the scale and from which parts are visible. It gives a base
 * height at scale 1, and from it the resize-corner limits and a window size. It also gives bounds
 * for the scaled content and for the unscaled hint bar and corner. decide() combines baseHeight,
 * cornerLimits and windowSize into one pass and returns only what changed.
 */
#include "gui/editor/EditorScaleModel.h"

#include <cmath>

int EditorScaleModel::baseHeight (bool snapshotsVisible, bool hintsVisible)
{
    const auto designHeight = menuBarHeight + mainViewHeight + (snapshotsVisible ? snapshotStripHeight : 0);
    // Rounded up after dividing: 737 / 1.25 = 589.6 gives 590, and with the strip 849 / 1.25 =
    // 679.2 gives 680; the hint bar's 40 is added afterwards, unscaled.
    const auto scaledDesign = (int) std::ceil ((double) designHeight / (double) designScale);
    return scaledDesign + (hintsVisible ? hintBarHeight : 0);
}

bool EditorScaleModel::CornerLimits::operator== (const CornerLimits& other) const
{
    return aspectRatio == other.aspectRatio && baseWidth == other.baseWidth && baseHeight == other.baseHeight
           && minWidth == other.minWidth && minHeight == other.minHeight && maxWidth == other.maxWidth
           && maxHeight == other.maxHeight;
}

EditorScaleModel::CornerLimits EditorScaleModel::cornerLimits (int base)
{
    // For 590: ratio 1000 / 590, base 1000 × 590, limits 500 × 295 and 2000 × 1180.
    const auto a = (float) base;
    return { (float) baseWidth / a,
             baseWidth, juce::roundToInt (a),
             baseWidth / 2, juce::roundToInt (0.5f * a),
             baseWidth * 2, juce::roundToInt (2.0f * a) };
}

std::optional<juce::Point<int>> EditorScaleModel::windowSize (int base, float scale)
{
    // Written as a negated range test, so NaN, which fails both comparisons, is rejected too.
    if (! (scale >= minScale && scale <= maxScale))
        return std::nullopt;

    // Formed in single precision: 590 × 1.15f is exactly 678.5, which rounds to 678.
    const float height = (float) base * scale;
    const float width = (float) baseWidth * scale;
    return juce::Point<int> (juce::roundToInt (width), juce::roundToInt (height));
}

EditorScaleModel::SizingDecision EditorScaleModel::decide (bool snapshotsVisible, bool hintsVisible, float scale,
                                                           int lastBaseHeight, int currentWindowHeight)
{
    SizingDecision decision { baseHeight (snapshotsVisible, hintsVisible), {}, {} };

    // The limits depend only on the base height, so a change of scale alone keeps them.
    if (decision.baseHeight != lastBaseHeight)
        decision.newCornerLimits = cornerLimits (decision.baseHeight);

    if (const auto size = windowSize (decision.baseHeight, scale))
        if (size->y != currentWindowHeight)
            decision.newWindowSize = size;

    return decision;
}

juce::AffineTransform EditorScaleModel::contentTransform (float scale)
{
    // Scale 1 gives 0.8, which draws the 1250-wide design at 1000 pixels.
    return juce::AffineTransform::scale (scale / designScale);
}

juce::Rectangle<int> EditorScaleModel::mainViewDesignBounds (bool snapshotsVisible)
{
    return { 0, menuBarHeight + (snapshotsVisible ? snapshotStripHeight : 0), designWidth, mainViewHeight };
}

juce::Rectangle<int> EditorScaleModel::hintBarBounds (juce::Rectangle<int> window, float scale)
{
    // At scale 1.5 the bar is 60 pixels high, kept at the window's bottom edge.
    const auto h = juce::roundToInt ((float) hintBarHeight * scale);
    return { 0, window.getHeight() - h, window.getWidth(), h };
}

juce::Rectangle<int> EditorScaleModel::cornerBounds (juce::Rectangle<int> window, float scale)
{
    // At scale 1.5 the corner is 21 pixels square.
    const auto c = juce::roundToInt ((float) cornerSize * scale);
    return { window.getWidth() - c, window.getHeight() - c, c, c };
}
