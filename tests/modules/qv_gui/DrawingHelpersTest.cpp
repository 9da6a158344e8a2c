/*
 * Tests the drawing helpers by comparing exact pixels at chosen coordinates. The stack blur on
 * single-channel masks is checked against a direct tent filter and its divisor tables. FigmaShadow
 * is checked drawing inner and outer shadows for paths with offset, spread, blur and clipping.
 * QvGradientMaskComponent is checked painting solid bands and fades along its edges, and
 * addTextToPath is checked for line squeezing and appending. Shared helpers make seeded random
 * masks, flatten images to row-major bytes, render into a fresh ARGB image through a draw callback
 * and read alpha.
 */
#include "qv_gui/drawing/FigmaShadow.h"
#include "qv_gui/drawing/QvGradientMaskComponent.h"
#include "qv_gui/drawing/QvPathHelpers.h"
#include "qv_gui/drawing/QvStackBlur.h"

#include <gtest/gtest.h>
#include <cmath>
#include <random>

using namespace juce;

namespace
{

// Fills a cleared single-channel image with the low byte of each mt19937 draw, row by row, so the
// same seed always gives the same mask.
Image randomMask (int w, int h, unsigned seed)
{
    Image img (Image::SingleChannel, w, h, true);
    std::mt19937 rng (seed);
    Image::BitmapData d (img, Image::BitmapData::writeOnly);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *d.getPixelPointer (x, y) = (uint8) (rng() & 0xff);

    return img;
}

// Flattens row by row, x fastest, reading only width × height pixels, so two images can be
// compared as plain vectors whatever their line stride.
std::vector<uint8> bytesOf (const Image& img)
{
    std::vector<uint8> out;
    Image::BitmapData d (img, Image::BitmapData::readOnly);

    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
            out.push_back (*d.getPixelPointer (x, y));

    return out;
}

/** The blur written out directly: each pass is a tent of weights r + 1 − |i|
    over clamped neighbours, divided by (r + 1)² with the same table shift. */
std::vector<uint8> referenceBlur (std::vector<uint8> px, int w, int h, int r)
{
    // One pass over `count` lines of `length` pixels; `at` maps (line, position) to a byte, so the
    // same code serves rows and columns. Results go to a scratch line and are copied back after
    // the whole line is done, so every sample reads unblurred input. Clamping the position repeats
    // the edge pixel, and for r = 2 the weights are 1, 2, 3, 2, 1, summing to 9 = (r + 1)².
    auto pass = [&] (auto at, int count, int length) {
        std::vector<uint8> line ((size_t) length);

        for (int k = 0; k < count; ++k)
        {
            for (int i = 0; i < length; ++i)
            {
                uint64 sum = 0;

                for (int j = -r; j <= r; ++j)
                    sum += (uint64) at (k, jlimit (0, length - 1, i + j)) * (uint64) (r + 1 - std::abs (j));

                // Multiplying by the table entry and shifting stands in for dividing by (r + 1)²,
                // and it uses the same tables as applyStackBlur, so the truncation matches bit for
                // bit.
                line[(size_t) i] = (uint8) ((sum * stackblur_mul[r]) >> stackblur_shr[r]);
            }

            for (int i = 0; i < length; ++i)
                at (k, i) = line[(size_t) i];
        }
    };

    // Rows first, then columns; each pass truncates to a byte, so doing the passes in the other
    // order could round differently from the blur under test.
    pass ([&] (int row, int x) -> uint8& { return px[(size_t) (row * w + x)]; }, h, w);
    pass ([&] (int col, int y) -> uint8& { return px[(size_t) (y * w + col)]; }, w, h);
    return px;
}

uint8 alphaAt (const Image& img, int x, int y) { return img.getPixelAt (x, y).getAlpha(); }

//==============================================================================
TEST (StackBlur, tablesDivideByTheSquaredStackSize)
{
    // Checks that each multiplier is ceil(2^shr / (r + 1)²) and lies in (256, 512]. For r = 1 the
    // divisor is 4, and only shr = 11 gives ceil(2048 / 4) = 512 in that range, since shr = 10
    // gives 256.
    for (int r = 0; r < 255; ++r)
    {
        const auto div = (double) ((r + 1) * (r + 1));
        const auto exact = std::ldexp (1.0, stackblur_shr[r]) / div;
        EXPECT_EQ (stackblur_mul[r], (uint16) std::ceil (exact)) << r;
        EXPECT_GT (stackblur_mul[r], 256) << r;
        EXPECT_LE (stackblur_mul[r], 512) << r;
    }
}

// `requested` is passed to applyStackBlur and `used` is the radius the reference applies; they
// differ where the blur raises or clamps the radius.
struct BlurCase
{
    int width, height;
    unsigned requested;
    int used;
};

class StackBlurAgainstReference : public ::testing::TestWithParam<BlurCase>
{
};

// The seed depends on the requested radius so each case gets its own mask. The reference is taken
// from the bytes before applyStackBlur changes `img` in place, and the match must be exact.
TEST_P (StackBlurAgainstReference, matchesDirectTentFilter)
{
    const auto c = GetParam();
    auto img = randomMask (c.width, c.height, 7u + c.requested);
    const auto expected = referenceBlur (bytesOf (img), c.width, c.height, c.used);

    applyStackBlur (img, c.requested);
    EXPECT_EQ (bytesOf (img), expected);
}

// Covers radii below 2 being raised to 2, a one-pixel-wide image where every horizontal sample
// clamps to the same pixel, a radius wider than the image, 254 as the largest table entry, and 300
// clamped down to 254.
INSTANTIATE_TEST_SUITE_P (Radii, StackBlurAgainstReference,
                          ::testing::Values (BlurCase { 40, 30, 0, 2 }, // 0, 1 and 2 all blur with 2
                                             BlurCase { 40, 30, 1, 2 },
                                             BlurCase { 40, 30, 2, 2 },
                                             BlurCase { 33, 17, 5, 5 },
                                             BlurCase { 1, 9, 3, 3 },    // one column: rows repeat the edge
                                             BlurCase { 12, 7, 20, 20 }, // radius wider than the image
                                             BlurCase { 30, 20, 254, 254 },
                                             BlurCase { 30, 20, 300, 254 })); // clamped

// Each output is 200 × (r + 1)² × mul >> shr, and because mul is a ceiling this is at least 200
// before truncation, so it may land on 201; the tolerance of 1 allows that.
TEST (StackBlur, uniformImageStaysUniform)
{
    Image img (Image::SingleChannel, 25, 25, true);
    img.clear (img.getBounds(), Colours::white.withAlpha ((uint8) 200));
    applyStackBlur (img, 9);

    for (auto b : bytesOf (img))
        ASSERT_NEAR (b, 200, 1);
}

//==============================================================================
Image render (int w, int h, const std::function<void (Graphics&)>& draw)
{
    // Created cleared, so any pixel the draw leaves alone reads alpha 0.
    Image img (Image::ARGB, w, h, true);
    Graphics g (img);
    draw (g);
    return img;
}

Path box (float x, float y, float w, float h)
{
    Path p;
    p.addRectangle (x, y, w, h);
    return p;
}

// Going by these tests, the shadow arguments are colour, x offset, y offset, blur radius and
// spread. With a y offset of 2, no blur and no spread, rows 10 and 11 of the 10..40 box are solid
// and row 12 is clear. The bottom edge, row 9 outside the box and the sides (x offset 0) stay
// clear.
TEST (FigmaShadow, sharpInnerShadowIsABandAlongTheTopEdge)
{
    const FigmaShadow shadow { Colours::black, 0, 2, 0, 0 };
    const auto img = render (80, 60, [&] (Graphics& g) { shadow.drawInnerShadowForPath (g, box (10, 10, 50, 30)); });

    for (int x = 10; x < 60; x += 7)
    {
        EXPECT_EQ (alphaAt (img, x, 10), 255) << x;
        EXPECT_EQ (alphaAt (img, x, 11), 255) << x;
        EXPECT_EQ (alphaAt (img, x, 12), 0) << x;
        EXPECT_EQ (alphaAt (img, x, 38), 0) << x;
        EXPECT_EQ (alphaAt (img, x, 9), 0) << "nothing outside the shape";
    }

    EXPECT_EQ (alphaAt (img, 10, 25), 0) << "no band on the sides for a vertical offset";
}

// Rows 10 and 15 lie within the 8-row band and are solid, while row 25 is well past it.
TEST (FigmaShadow, innerShadowOffsetBeyondItsMarginStillReachesTheEdge)
{
    // radius + spread + 1 = 3, offset 8: the whole band of 8 rows is shaded
    const FigmaShadow shadow { Colours::black, 0, 8, 2, 0 };
    const auto img = render (80, 60, [&] (Graphics& g) { shadow.drawInnerShadowForPath (g, box (10, 10, 50, 30)); });

    EXPECT_EQ (alphaAt (img, 30, 10), 255);
    EXPECT_EQ (alphaAt (img, 30, 15), 255);
    EXPECT_EQ (alphaAt (img, 30, 25), 0);
}

// Spread 0 and 1 must give identical images everywhere, while spread 2 must change at least one
// pixel. This shows an inner shadow's spread takes effect only from 2.
TEST (FigmaShadow, innerShadowIgnoresSpreadOfOne)
{
    const auto draw = [] (int spread) {
        const FigmaShadow shadow { Colours::black, 0, 2, 3, spread };
        return render (80, 60, [&] (Graphics& g) { shadow.drawInnerShadowForPath (g, box (10, 10, 50, 30)); });
    };

    const auto a = draw (0), b = draw (1), c = draw (2);
    int differences = 0;

    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
        {
            EXPECT_EQ (alphaAt (a, x, y), alphaAt (b, x, y));
            differences += alphaAt (a, x, y) != alphaAt (c, x, y) ? 1 : 0;
        }

    EXPECT_GT (differences, 0) << "a spread of 2 does grow it";
}

// In contrast to the inner shadow, an outer spread of 1 adds exactly one pixel. Column 9 and row
// 40 become solid, while column 8 and row 41 stay clear.
TEST (FigmaShadow, outerShadowSpreadOfOneGrowsByOnePixel)
{
    const auto draw = [] (int spread) {
        const FigmaShadow shadow { Colours::black, 0, 0, 0, spread };
        return render (80, 60, [&] (Graphics& g) { shadow.drawOuterShadowForPath (g, box (10, 10, 50, 30)); });
    };

    const auto plain = draw (0), grown = draw (1);

    EXPECT_EQ (alphaAt (plain, 9, 20), 0);
    EXPECT_EQ (alphaAt (plain, 10, 20), 255);
    EXPECT_EQ (alphaAt (grown, 9, 20), 255);
    EXPECT_EQ (alphaAt (grown, 8, 20), 0);
    EXPECT_EQ (alphaAt (grown, 30, 40), 255);
    EXPECT_EQ (alphaAt (grown, 30, 41), 0);
}

// An offset of (4, 4) moves the 20..50 box to rows 24..54. Row 39 is deep inside and is solid
// blue, and row 70 lies 16 rows past the edge, beyond the radius of 6, so it is clear. The moved
// edge at row 54 is partly covered, and coverage falls from row 51 to row 57.
TEST (FigmaShadow, blurredOuterShadowFadesAcrossTheEdgeInTheShadowColour)
{
    const FigmaShadow shadow { Colour (0xff0000ff), 4, 4, 6, 0 };
    const auto img = render (100, 80, [&] (Graphics& g) { shadow.drawOuterShadowForPath (g, box (20, 20, 40, 30)); });

    EXPECT_EQ (alphaAt (img, 44, 39), 255) << "deep inside the moved shape";
    EXPECT_EQ (alphaAt (img, 44, 70), 0) << "beyond radius + spread";
    const auto edge = alphaAt (img, 44, 54); // the moved bottom edge
    EXPECT_GT (edge, 60);
    EXPECT_LT (edge, 200);
    EXPECT_GT (alphaAt (img, 44, 51), alphaAt (img, 44, 57)) << "falls off outwards";
    EXPECT_EQ (img.getPixelAt (44, 39).getBlue(), 255);
    EXPECT_EQ (img.getPixelAt (44, 39).getRed(), 0);
}

// The first case clips to a square far from a shape with blur 4. In the second, the shape covers
// the 2-row clip, yet nothing at all may be drawn, so an area that small is skipped rather than
// shaded.
TEST (FigmaShadow, drawsNothingOutsideTheClipOrInATinyArea)
{
    const FigmaShadow shadow { Colours::black, 0, 0, 4, 0 };

    const auto clipped = render (80, 60, [&] (Graphics& g) {
        g.reduceClipRegion (0, 0, 20, 20);
        shadow.drawOuterShadowForPath (g, box (50, 30, 20, 20));
    });
    const auto sliver = render (80, 60, [&] (Graphics& g) {
        g.reduceClipRegion (0, 0, 80, 2); // the area would be 2 pixels high
        shadow.drawOuterShadowForPath (g, box (0, 0, 40, 40));
    });

    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
        {
            ASSERT_EQ (alphaAt (clipped, x, y), 0);
            ASSERT_EQ (alphaAt (sliver, x, y), 0);
        }
}

// Within the clip, the clipped render must equal the unclipped one pixel for pixel, so the smaller
// mask is still placed at the same position.
TEST (FigmaShadow, maskCoversOnlyTheClippedPartButStaysInPlace)
{
    const FigmaShadow shadow { Colours::black, 0, 2, 0, 0 };
    const auto full = render (80, 60, [&] (Graphics& g) { shadow.drawInnerShadowForPath (g, box (10, 10, 50, 30)); });
    const auto part = render (80, 60, [&] (Graphics& g) {
        g.reduceClipRegion (30, 0, 50, 60);
        shadow.drawInnerShadowForPath (g, box (10, 10, 50, 30));
    });

    for (int y = 0; y < 60; ++y)
        for (int x = 30; x < 80; ++x)
            ASSERT_EQ (alphaAt (part, x, y), alphaAt (full, x, y)) << x << "," << y;
}

//==============================================================================
class GradientMaskTest : public ::testing::Test
{
protected:
    // All four edges get gradients, with the first stop at the left or top edge and the second at
    // the right or bottom edge. The endpoints (0, 0) to (1, 0) or (0, 1) are replaced by the mask,
    // as missingStopsBecomeTransparentBlack shows, and no edge is enabled here.
    GradientMaskTest()
    {
        auto& m = comp.getMask();
        m.leftGradient = ColourGradient (Colours::red, 0, 0, Colours::transparentBlack, 1, 0, false);
        m.rightGradient = ColourGradient (Colours::transparentBlack, 0, 0, Colours::blue, 1, 0, false);
        m.topGradient = ColourGradient (Colours::lime, 0, 0, Colours::transparentBlack, 0, 1, false);
        m.bottomGradient = ColourGradient (Colours::transparentBlack, 0, 0, Colours::white, 0, 1, false);
        m.leftFade = m.rightFade = m.topFade = m.bottomFade = 20;
        m.leftBand = m.rightBand = m.topBand = m.bottomBand = 10;
        comp.setBounds (0, 0, 200, 100);
    }

    Image paint()
    {
        return render (200, 100, [&] (Graphics& g) { comp.paint (g); });
    }

    QvGradientMaskComponent comp;
};

// No edge is enabled, so every sampled pixel is transparent.
TEST_F (GradientMaskTest, allEdgesOffPaintsNothing)
{
    const auto img = paint();

    for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 200; x += 3)
            ASSERT_EQ (alphaAt (img, x, y), 0);
}

// The band covers columns 0..9 in solid red, and the fade runs from 10 to 30. Column 20 is half
// way and so near alpha 128, column 29 is almost clear, and column 31 is past the fade.
TEST_F (GradientMaskTest, leftEdgeHasSolidBandThenFade)
{
    comp.getMask().leftEnabled = true;
    const auto img = paint();

    EXPECT_EQ (img.getPixelAt (0, 50), Colours::red);
    EXPECT_EQ (img.getPixelAt (9, 50), Colours::red);
    EXPECT_NEAR (alphaAt (img, 20, 50), 128, 10) << "half way through the fade";
    EXPECT_LT (alphaAt (img, 29, 50), 20);
    EXPECT_EQ (alphaAt (img, 31, 50), 0);
}

// The right fade spans 200 − 10 − 20 = 170 to 190, so column 180 is half way and column 168 is
// before it. The bottom fade spans rows 70..90, so row 60 is clear, and the outermost column and
// row take the second stop's colour.
TEST_F (GradientMaskTest, rightAndBottomEdgesTakeTheSecondStopAtTheEdge)
{
    comp.getMask().rightEnabled = true;
    comp.getMask().bottomEnabled = true;
    const auto img = paint();

    EXPECT_EQ (img.getPixelAt (199, 50), Colours::blue);
    EXPECT_EQ (img.getPixelAt (100, 99), Colours::white);
    EXPECT_NEAR (alphaAt (img, 180, 50), 128, 10);
    EXPECT_EQ (alphaAt (img, 168, 50), 0);
    EXPECT_EQ (alphaAt (img, 100, 60), 0);
}

// With no band, the fade spans rows 0..20 and is sampled at pixel centres. Row 0 reads about 255 ×
// (1 − 0.5/20) ≈ 249, and row 10 reads about 255 × (1 − 10.5/20) ≈ 121.
TEST_F (GradientMaskTest, topEdgeWithoutBand)
{
    auto& m = comp.getMask();
    m.topEnabled = true;
    m.topBand = 0;
    // Called so the new band width is applied to the gradients before painting.
    comp.resized();
    const auto img = paint();

    EXPECT_EQ (img.getPixelAt (100, 0).withAlpha ((uint8) 255), Colours::lime);
    EXPECT_GT (alphaAt (img, 100, 0), 245) << "sampled half a pixel into the fade";
    EXPECT_NEAR (alphaAt (img, 100, 10), 128, 10);
    EXPECT_EQ (alphaAt (img, 100, 21), 0);
}

// A gradient with only its first stop gets transparent black as the second stop. An empty one gets
// transparent black as the first stop. Both are placed from band to band + fade: 10..30 on the
// left and 170..190 on the right.
TEST_F (GradientMaskTest, missingStopsBecomeTransparentBlack)
{
    auto& m = comp.getMask();
    m.leftGradient = ColourGradient();
    m.leftGradient.addColour (0.0, Colours::red);
    m.updateGradients();

    ASSERT_EQ (m.leftGradient.getNumColours(), 2);
    EXPECT_EQ (m.leftGradient.getColour (0), Colours::red);
    EXPECT_EQ (m.leftGradient.getColour (1), Colours::transparentBlack);
    EXPECT_EQ (m.leftGradient.point1, Point<float> (10.0f, 0.0f));
    EXPECT_EQ (m.leftGradient.point2, Point<float> (30.0f, 0.0f));

    m.rightGradient = ColourGradient();
    m.updateGradients();
    EXPECT_EQ (m.rightGradient.getColour (0), Colours::transparentBlack);
    EXPECT_EQ (m.rightGradient.point1, Point<float> (170.0f, 0.0f));
    EXPECT_EQ (m.rightGradient.point2, Point<float> (190.0f, 0.0f));
}

//==============================================================================
TEST (AddTextToPath, longTextIsSqueezedOntoOneLineWhateverMaxLinesSays)
{
    // The same text with a maxLines of 1 or 3 must give the same bounds. That height is under 1.2
    // line heights, and the right edge stays within the 120-wide box plus one pixel.
    const Font font (20.0f);
    const String text ("a text much longer than the narrow box it is given");

    Path one, three;
    qv_path_helpers::addTextToPath (one, font, text, 0, 0, 120, 200, Justification::centred, 1, 1.0f, true);
    qv_path_helpers::addTextToPath (three, font, text, 0, 0, 120, 200, Justification::centred, 3, 1.0f, true);

    EXPECT_FALSE (one.isEmpty());
    EXPECT_EQ (one.getBounds(), three.getBounds());
    EXPECT_LT (one.getBounds().getHeight(), font.getHeight() * 1.2f) << "one line";
    EXPECT_LE (one.getBounds().getRight(), 121.0f);
}

TEST (AddTextToPath, appendsUnlessClearFirst)
{
    const Font font (16.0f);
    Path p;
    // A rectangle far outside the text box shows whether a later call appended to the path or
    // cleared it first.
    p.addRectangle (500.0f, 500.0f, 10.0f, 10.0f);

    qv_path_helpers::addTextToPath (p, font, "Hz", 0, 0, 50, 20, Justification::centredLeft, 1, 0.0f, false);
    EXPECT_EQ (p.getBounds().getBottom(), 510.0f);

    // With clearFirst the rectangle is gone, so the bounds come from the text alone inside the 50
    // × 20 box.
    qv_path_helpers::addTextToPath (p, font, "Hz", 0, 0, 50, 20, Justification::centredLeft, 1, 0.0f, true);
    EXPECT_LT (p.getBounds().getBottom(), 20.0f);
    EXPECT_GE (p.getBounds().getX(), 0.0f);
}

} // namespace
