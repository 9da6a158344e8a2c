#include "gui/graph/CurvePaths.h"

#include <cmath>

namespace curve_paths
{
namespace
{
    using Point = juce::Point<float>;

    Point pointAt (const float* decibels, int i, const juce::AffineTransform& t) noexcept
    {
        auto x = static_cast<float> (i);
        auto y = decibels[i];
        t.transformPoint (x, y);
        return { x, y };
    }

    /** The unit normal to the left of the direction from a to b. */
    Point leftNormal (Point a, Point b) noexcept
    {
        const auto d = b - a;
        const auto length = std::hypot (d.x, d.y);

        if (length <= 0.0f || ! std::isfinite (length))
            return { 0.0f, -1.0f };

        return { -d.y / length, d.x / length };
    }

    /**
        Adds the outline points of one side of the stroke at the inner vertex p,
        between the segments whose left normals are n1 (arriving) and n2
        (leaving) in the direction of travel along the curve; side is +1 for the
        left side (walked forwards) and -1 for the right side (walked backwards).
    */
    void addJoint (juce::Path& dest, Point p, Point n1, Point n2, float side, float halfWidth, bool forwards)
    {
        const auto bisector = n1 + n2;
        const auto bisectorSquared = bisector.x * bisector.x + bisector.y * bisector.y;
        const auto miterLimit = 4.0f * halfWidth; // two stroke widths from the centre line

        // |miter| = 2 halfWidth / |n1 + n2|
        if (bisectorSquared > 1.0e-12f)
        {
            const auto miter = bisector * (2.0f * halfWidth / bisectorSquared);
            const auto miterLength = 2.0f * halfWidth / std::sqrt (bisectorSquared);

            if (miterLength <= miterLimit)
            {
                dest.lineTo (p + miter * side);
                return;
            }

            const auto turn = n1.x * n2.y - n1.y * n2.x; // > 0: the curve turns left
            const auto isOuterSide = side * turn < 0.0f;

            if (! isOuterSide)
            {
                dest.lineTo (p + miter * (side * miterLimit / miterLength));
                return;
            }
        }

        // A bevel on the outer side of a sharp bend.
        const auto first = forwards ? n1 : n2;
        const auto second = forwards ? n2 : n1;
        dest.lineTo (p + first * (side * halfWidth));
        dest.lineTo (p + second * (side * halfWidth));
    }
} // namespace

void buildAreaPath (juce::Path& dest, const float* decibels, int width, const juce::AffineTransform& dbToY)
{
    dest.clear();

    if (width <= 0)
        return;

    dest.startNewSubPath (pointAt (decibels, 0, dbToY));

    for (int i = 1; i < width; ++i)
        dest.lineTo (pointAt (decibels, i, dbToY));

    dest.lineTo (Point (static_cast<float> (width), 0.0f).transformedBy (dbToY));
    dest.lineTo (Point (0.0f, 0.0f).transformedBy (dbToY));
    dest.closeSubPath();
}

void buildAreaFromZeroPath (juce::Path& dest, const float* decibels, int width, const juce::AffineTransform& dbToY)
{
    dest.clear();

    if (width <= 0)
        return;

    dest.startNewSubPath (Point (0.0f, 0.0f).transformedBy (dbToY));

    for (int i = 0; i < width; ++i)
        dest.lineTo (pointAt (decibels, i, dbToY));

    dest.lineTo (Point (static_cast<float> (width), 0.0f).transformedBy (dbToY));
    dest.closeSubPath();
}

void buildStrokeOutline (juce::Path& dest, const float* decibels, int width,
                         const juce::AffineTransform& dbToY, float thickness)
{
    dest.clear();

    if (width < 2)
        return;

    const auto halfWidth = thickness * 0.5f;
    const auto last = width - 1;

    // Left side, walking forwards.
    auto previous = pointAt (decibels, 0, dbToY);
    auto current = pointAt (decibels, 1, dbToY);
    auto arriving = leftNormal (previous, current);
    dest.startNewSubPath (previous + arriving * halfWidth);

    for (int i = 1; i < last; ++i)
    {
        const auto next = pointAt (decibels, i + 1, dbToY);
        const auto leaving = leftNormal (current, next);
        addJoint (dest, current, arriving, leaving, 1.0f, halfWidth, true);
        previous = current;
        current = next;
        arriving = leaving;
    }

    // Butt end: across the last point, then back along the right side.
    dest.lineTo (current + arriving * halfWidth);
    dest.lineTo (current - arriving * halfWidth);

    auto leaving = arriving;

    for (int i = last - 1; i > 0; --i)
    {
        const auto point = pointAt (decibels, i, dbToY);
        const auto before = leftNormal (pointAt (decibels, i - 1, dbToY), point);
        addJoint (dest, point, before, leaving, -1.0f, halfWidth, false);
        leaving = before;
    }

    dest.lineTo (pointAt (decibels, 0, dbToY) - leaving * halfWidth);
    dest.closeSubPath();
}

void reserveCurvePathSpace (juce::Path& path, int width)
{
    // A path stores three floats per line: the outline of a curve has at most
    // three points per column (two on a bevel, one on the other side).
    if (width > 0)
        path.preallocateSpace (9 * width + 16);
}
} // namespace curve_paths
