#include "gui/theme/Cvx_LAF_Elements.h"

#include <qv_test/ImageChecks.h>

#include <cmath>

namespace
{
using namespace gui_toolkit_test;

juce::Point<float> firstPoint (const juce::Path& path)
{
    juce::Path::Iterator it (path);
    it.next();
    return { it.x1, it.y1 };
}

juce::Point<float> lastPoint (const juce::Path& path)
{
    juce::Path::Iterator it (path);
    juce::Point<float> last;

    while (it.next())
    {
        if (it.elementType == juce::Path::Iterator::lineTo || it.elementType == juce::Path::Iterator::startNewSubPath)
            last = { it.x1, it.y1 };
        else if (it.elementType == juce::Path::Iterator::quadraticTo)
            last = { it.x2, it.y2 };
        else if (it.elementType == juce::Path::Iterator::cubicTo)
            last = { it.x3, it.y3 };
    }

    return last;
}

bool samePath (const juce::Path& a, const juce::Path& b)
{
    return a.toString() == b.toString();
}

juce::Path icon (int type, bool outline)
{
    return CvxLafHelpers::getFilterIcon (static_cast<FilterIconType> (type), outline);
}

TEST (FilterIcon, highPassCurveIsScaledAndRoundedAtItsCorner)
{
    const auto curve = icon (highPassGentle, false);

    EXPECT_EQ (firstPoint (curve), juce::Point<float> (2.0f, 18.0f));
    EXPECT_EQ (lastPoint (curve), juce::Point<float> (34.0f, 5.0f));

    // Rounded: the corner point (16, 5) itself is cut off.
    EXPECT_FALSE (curve.getBounds().isEmpty());
    EXPECT_GT (curve.getLength(), 0.0f);
    juce::Point<float> nearestToCorner;
    curve.getNearestPoint ({ 16.0f, 5.0f }, nearestToCorner);
    EXPECT_GT (nearestToCorner.getDistanceFrom ({ 16.0f, 5.0f }), 0.3f);
}

TEST (FilterIcon, aliasTypesGiveIdenticalPaths)
{
    for (const auto outline : { false, true })
    {
        EXPECT_TRUE (samePath (icon (0, outline), icon (2, outline)));
        EXPECT_TRUE (samePath (icon (3, outline), icon (5, outline)));
        EXPECT_FALSE (samePath (icon (0, outline), icon (1, outline)));
        EXPECT_FALSE (samePath (icon (3, outline), icon (4, outline)));
    }
}

TEST (FilterIcon, transformedTypes)
{
    // High shelf: the low shelf turned about the origin, so all negative.
    const auto highShelfBounds = icon (highShelf, false).getBounds();
    const auto lowShelfBounds = icon (lowShelf, false).getBounds();
    EXPECT_NEAR (highShelfBounds.getX(), -40.0f, 0.01f);
    EXPECT_NEAR (highShelfBounds.getY(), -18.0f, 0.01f);
    EXPECT_NEAR (highShelfBounds.getRight(), -4.0f, 0.01f);
    EXPECT_NEAR (highShelfBounds.getBottom(), -4.0f, 0.01f);
    EXPECT_NEAR (highShelfBounds.getX(), -lowShelfBounds.getRight(), 0.01f);

    // Low pass: the high pass mirrored within its own bounds.
    const auto highPass = icon (highPassGentle, false);
    const auto lowPass = icon (FilterIconType::lowPass, false);
    EXPECT_NEAR (lowPass.getBounds().getX(), highPass.getBounds().getX(), 0.01f);
    EXPECT_NEAR (lowPass.getBounds().getRight(), highPass.getBounds().getRight(), 0.01f);
    const auto centreX = highPass.getBounds().getCentreX();
    EXPECT_NEAR (firstPoint (lowPass).x, 2.0f * centreX - 2.0f, 0.01f);
    EXPECT_NEAR (firstPoint (lowPass).y, 18.0f, 0.01f);

    // Passive section: stretched by 1.35 about its vertical centre.
    const auto passive = icon (passiveSection, false);
    EXPECT_NEAR (firstPoint (passive).x, 2.0f, 0.01f);
    EXPECT_NEAR (lastPoint (passive).x, 52.5f, 0.01f);
    EXPECT_NEAR (passive.getBounds().getHeight(), (12.2f - 4.0f) * 1.35f * 1.25f, 0.01f);
}

TEST (FilterIcon, outlineIsTheShapeOfTheStroke)
{
    for (int type = 0; type <= 10; ++type)
    {
        SCOPED_TRACE (type);
        const auto curve = icon (type, false);
        const auto outline = icon (type, true);

        ASSERT_FALSE (curve.isEmpty());
        ASSERT_FALSE (outline.isEmpty());

        // Drawn, the filled outline covers every pixel of a thin line along
        // the curve (shifted so that the high shelf lands inside the image).
        const auto shift = juce::AffineTransform::translation (50.0f, 30.0f);
        const auto thinLine = render (110, 60, [&] (juce::Graphics& g) {
            g.setColour (juce::Colours::white);
            g.strokePath (curve, juce::PathStrokeType (0.5f), shift);
        });
        const auto filled = render (110, 60, [&] (juce::Graphics& g) {
            g.setColour (juce::Colours::white);
            g.fillPath (outline, shift);
        });

        for (int y = 0; y < 60; ++y)
        {
            for (int x = 0; x < 110; ++x)
            {
                if (thinLine.getPixelAt (x, y).getAlpha() > 64)
                {
                    EXPECT_TRUE (hasInk (filled, x, y)) << x << ", " << y;
                }
            }
        }
    }

    // Drawn: pixels on the flat top of the high-pass icon are filled, a pixel
    // two units below it is not.
    const auto image = render (40, 24, [] (juce::Graphics& g) {
        g.setColour (juce::Colours::white);
        g.fillPath (icon (highPassGentle, true));
    });
    EXPECT_TRUE (pixelNear (image, 26, 4, juce::Colours::white, 40));
    EXPECT_FALSE (hasInk (image, 26, 8));
    EXPECT_FALSE (hasInk (image, 30, 15));
}

TEST (FilterIcon, filledShelvesHaveRoundTipsEitherWayRound)
{
    // The high shelf is the low shelf turned by 180 degrees, so drawn at four
    // times their size the two filled outlines cover the same pixels once
    // turned. A notch where the stroke turns back at the tip breaks this.
    const auto scale = juce::AffineTransform::scale (4.0f);
    const auto low = render (180, 90, [&] (juce::Graphics& g) {
        g.setColour (juce::Colours::white);
        g.fillPath (icon (lowShelf, true), scale.translated (-5.0f, 0.0f));
    });
    const auto high = render (180, 90, [&] (juce::Graphics& g) {
        g.setColour (juce::Colours::white);
        g.fillPath (icon (highShelf, true), scale.translated (185.0f, 90.0f));
    });

    int differing = 0;

    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 180; ++x)
            if (std::abs (low.getPixelAt (x, y).getAlpha() - high.getPixelAt (179 - x, 89 - y).getAlpha()) > 96)
                ++differing;

    EXPECT_EQ (differing, 0);

    // The tip itself is a filled round cap: solid on the centre line just
    // inside the end, clear just beyond it (tip at x 160 - 5 = 155 when low).
    EXPECT_TRUE (pixelNear (low, 152, 44, juce::Colours::white, 40));
    EXPECT_TRUE (pixelNear (high, 179 - 152, 89 - 44, juce::Colours::white, 40));
    EXPECT_FALSE (hasInk (high, 179 - 162, 89 - 44));
}

TEST (FilterIcon, typeAboveTenIsEmpty)
{
    for (const auto outline : { false, true })
    {
        EXPECT_TRUE (icon (11, outline).isEmpty());
        EXPECT_TRUE (icon (1000, outline).isEmpty());
        EXPECT_TRUE (icon (-1, outline).isEmpty());
    }
}

//==============================================================================
// Black to white: table entry i is grey i (256 entries for points 100 apart).
const juce::ColourGradient greyRamp (juce::Colours::black, 0.0f, 0.0f, juce::Colours::white, 100.0f, 0.0f, false);

juce::Image drawConical (float diameter, float areaSize, float offsetX, float offsetY, float ring,
                         const juce::ColourGradient& gradient = greyRamp)
{
    // Unusable diameters (NaN among them) are drawn into an image the size of the area.
    const auto side = (int) std::ceil (diameter > areaSize ? diameter : areaSize);
    return render (side, side, [&] (juce::Graphics& g) { CvxLafHelpers::fillConicalGradient (&g, gradient, diameter, areaSize, offsetX, offsetY, ring); });
}

juce::Colour grey (int level)
{
    return juce::Colour::greyLevel ((float) level / 255.0f);
}

TEST (ConicalGradient, startsAtNineOClockAndRunsClockwise)
{
    const auto image = drawConical (40.0f, 40.0f, 0.0f, 0.0f, 0.0f);

    EXPECT_TRUE (pixelNear (image, 30, 20, grey (128), 2)); // 3 o'clock: angle 0, middle entry
    EXPECT_TRUE (pixelNear (image, 20, 10, grey (64), 2));  // 12 o'clock: a quarter through
    EXPECT_TRUE (pixelNear (image, 20, 30, grey (191), 2)); // 6 o'clock: three quarters
    EXPECT_TRUE (pixelNear (image, 10, 20, grey (255), 2)); // 9 o'clock: angle pi, last entry
    EXPECT_TRUE (pixelNear (image, 10, 19, grey (4), 3));   // just above 9 o'clock: the start

    // A disc: the corners stay clear.
    EXPECT_FALSE (hasInk (image, 1, 1));
    EXPECT_FALSE (hasInk (image, 38, 38));
}

TEST (ConicalGradient, discIsCentredInTheAreaAndLeavesTheClipReduced)
{
    auto image = blankImage (60, 60);
    {
        juce::Graphics g (image);
        CvxLafHelpers::fillConicalGradient (&g, greyRamp, 40.0f, 60.0f, 0.0f, 0.0f, 0.0f);
        g.setColour (juce::Colours::red);
        g.fillAll(); // only inside the disc
    }

    EXPECT_TRUE (pixelNear (image, 30, 30, juce::Colours::red, 0));
    EXPECT_FALSE (hasInk (image, 5, 30));
    EXPECT_FALSE (hasInk (image, 55, 30));

    const auto unfilled = drawConical (40.0f, 60.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE (pixelNear (unfilled, 40, 30, grey (128), 2)); // the disc starts at (10, 10)
    EXPECT_FALSE (hasInk (unfilled, 8, 30));
}

TEST (ConicalGradient, offsetsShiftThePatternWithWrapAround)
{
    // Pixel (x, y) shows the colour computed for (x - offsetX, y - offsetY).
    const auto right = drawConical (40.0f, 40.0f, 10.0f, 0.0f, 0.0f);
    EXPECT_TRUE (pixelNear (right, 20, 10, grey (32), 2)); // from (10, 10): angle -3pi/4

    const auto left = drawConical (40.0f, 40.0f, -10.0f, 0.0f, 0.0f);
    EXPECT_TRUE (pixelNear (left, 20, 10, grey (96), 2)); // from (30, 10): angle -pi/4

    const auto down = drawConical (40.0f, 40.0f, 0.0f, 30.0f, 0.0f);
    EXPECT_TRUE (pixelNear (down, 10, 9, grey (4), 3)); // from (10, 19), wrapped from y = 49
}

TEST (ConicalGradient, ringOnlyAlongTheEdge)
{
    const auto ring = drawConical (40.0f, 40.0f, 0.0f, 0.0f, 3.0f);

    EXPECT_TRUE (hasInk (ring, 1, 20));
    EXPECT_TRUE (hasInk (ring, 38, 20));
    EXPECT_TRUE (hasInk (ring, 20, 1));
    EXPECT_FALSE (hasInk (ring, 5, 20));
    EXPECT_FALSE (hasInk (ring, 20, 20));
    EXPECT_TRUE (pixelNear (ring, 38, 20, grey (128), 2));

    // Zero, or at least half the diameter, paints the whole disc.
    for (const auto thickness : { 0.0f, 20.0f, 25.0f, -3.0f })
    {
        SCOPED_TRACE (thickness);
        const auto disc = drawConical (40.0f, 40.0f, 0.0f, 0.0f, thickness);
        EXPECT_TRUE (hasInk (disc, 20, 20));
        EXPECT_TRUE (hasInk (disc, 5, 20));
    }
}

TEST (ConicalGradient, unusableArgumentsPaintNothingOrStayInside)
{
    for (const auto diameter : { 0.0f, -10.0f, 0.4f, std::nanf ("") })
        EXPECT_TRUE (inkBounds (drawConical (diameter, 20.0f, 0.0f, 0.0f, 0.0f)).isEmpty()) << diameter;

    const auto inf = std::numeric_limits<float>::infinity();

    for (const auto offset : { 1.0e9f, -1.0e9f, 95.0f, -95.0f, inf, std::nanf ("") })
    {
        SCOPED_TRACE (offset);
        const auto image = drawConical (40.0f, 40.0f, offset, -offset, 0.0f);
        EXPECT_TRUE (hasInk (image, 20, 20));
        EXPECT_FALSE (hasInk (image, 1, 1));
    }
}
} // namespace
