/*
 * Checks the bar-style popup menu look by drawing each element into an image and comparing pixels,
 * ink bounds and colours against the look's own public colour constants. Each test builds a fresh
 * look, draws with one of its drawing methods, and checks positions that follow from the item
 * rectangle's size. The helpers wrap item drawing so each case only varies the state flags and
 * text.
 */
#include "gui/theme/PopupMenu_LAF.h"

#include <qv_test/ImageChecks.h>

namespace
{
using namespace gui_toolkit_test;
using Look = juce::PopupMenu_LAF;

// Draws one item over the whole image, with no shortcut text and null icon and text-colour
// pointers; ticked, submenu and text default to off, off and "Item".
juce::Image drawItem (Look& laf, int width, int height, bool separator, bool active, bool highlighted,
                      bool ticked = false, bool subMenu = false, const juce::String& text = "Item")
{
    // The lambda captures by reference, and render runs it at once, so the look and the size
    // arguments outlive the drawing.
    return render (width, height, [&] (juce::Graphics& g) { laf.drawPopupMenuItem (g, { 0, 0, width, height }, separator, active, highlighted, ticked, subMenu,
                                                                                   text, {}, nullptr, nullptr); });
}

// createCopy gives the crop its own pixels, so later reads do not depend on the source image.
juce::Image crop (const juce::Image& image, juce::Rectangle<int> area)
{
    return image.getClippedImage (area).createCopy();
}
} // namespace

TEST (BarPopupMenuLook, backgroundIsAGradientWithAThinOutline)
{
    Look laf;
    const auto image = render (120, 100, [&] (juce::Graphics& g) { laf.drawPopupMenuBackground (g, 120, 100); });
    const juce::Colour top (Look::backgroundTop), bottom (Look::backgroundBottom);

    // Pixel centres sit half a row down, so row 1 of a 100-row gradient lies 1.5 / 100 of the way
    // from top to bottom; rows 50 and 98 follow the same rule.
    EXPECT_TRUE (pixelNear (image, 60, 1, top.interpolatedWith (bottom, 1.5f / 100.0f), 1));
    EXPECT_TRUE (pixelNear (image, 60, 50, top.interpolatedWith (bottom, 50.5f / 100.0f), 1));
    EXPECT_TRUE (pixelNear (image, 60, 98, top.interpolatedWith (bottom, 98.5f / 100.0f), 1));

    // The outline darkens the outermost ring only.
    const auto edge = image.getPixelAt (0, 50);
    // The edge pixel should equal the pixel two columns inside, on the same row, with the outline
    // colour laid over it.
    EXPECT_TRUE (coloursNear (edge, image.getPixelAt (2, 50).overlaidWith (juce::Colour (Look::outline)), 1));
    // The top edge is compared with row 2, which lies further down the gradient, so it gets a
    // wider tolerance than the side edge.
    EXPECT_TRUE (coloursNear (image.getPixelAt (60, 0), image.getPixelAt (60, 2).overlaidWith (juce::Colour (Look::outline)), 2));
}

TEST (BarPopupMenuLook, theHighlightBarIsGradedAndOnlyForActiveItems)
{
    Look laf;
    // With empty text, only the highlight bar can leave ink.
    const auto lit = drawItem (laf, 200, 41, false, true, true, false, false, "");

    // r = the item less 1 px: rows 1 to 39, gradient over its 39 rows.
    EXPECT_FALSE (hasInk (lit, 100, 0));
    // Rows 1, 20 and 39 are the first, middle and last rows of the 39-row bar.
    EXPECT_TRUE (pixelNear (lit, 100, 1, juce::Colour (Look::highlightTop), 2));
    EXPECT_TRUE (pixelNear (lit, 100, 20, juce::Colour (Look::highlightMiddle), 2));
    EXPECT_TRUE (pixelNear (lit, 100, 39, juce::Colour (Look::highlightBottom), 2));
    EXPECT_FALSE (hasInk (lit, 100, 40));

    // Highlighted but inactive, with empty text: any ink would come from a highlight that must not
    // be drawn.
    const auto inactive = drawItem (laf, 200, 41, false, false, true, false, false, "");
    EXPECT_TRUE (inkBounds (inactive).isEmpty()) << "a disabled item is never highlighted";
}

TEST (BarPopupMenuLook, textColoursByState)
{
    Look laf;

    struct Case
    {
        bool active, highlighted;
        juce::uint32 colour;
    };

    // The third case shows that highlighting does not lift an inactive item to the active colour.
    for (const auto& c : { Case { true, false, Look::activeText }, Case { false, false, Look::inactiveText },
                           Case { false, true, Look::inactiveText } })
    {
        const auto image = drawItem (laf, 300, 24, false, c.active, c.highlighted, false, false, "Plugin version: 1.3.1");
        // The most opaque pixel is the core of a glyph, which carries the pure text colour.
        EXPECT_TRUE (coloursNear (mostOpaquePixel (image), juce::Colour (c.colour), 2)) << c.active << c.highlighted;
    }
}

TEST (BarPopupMenuLook, separatorIsOneRowInsetFivePixels)
{
    Look laf;
    // A separator drawn active and not highlighted, so only the line can show.
    const auto image = drawItem (laf, 100, 10, true, true, false);

    // round (0.5 * 10 - 0.5) = 4 (halves to even) rows down.
    EXPECT_EQ (inkBounds (image), juce::Rectangle<int> (5, 4, 90, 1));
    EXPECT_TRUE (pixelNear (image, 50, 4, juce::Colour (Look::separator), 3)); // stored premultiplied
}

TEST (BarPopupMenuLook, tickAndChevronSitInTheirColumns)
{
    Look laf;
    const auto plain = drawItem (laf, 200, 24, false, true, false, false, false, "");
    const auto ticked = drawItem (laf, 200, 24, false, true, false, true, false, "");
    const auto sub = drawItem (laf, 200, 24, false, true, false, false, true, "");

    EXPECT_TRUE (inkBounds (plain).isEmpty());

    // Tick column: x from 1 + min (5, 200 / 20) = 6, round (22 / 1.3) = 17 wide, a fifth off each side.
    const auto tick = inkBounds (ticked);
    // A fifth of the 17-pixel column is 3.4, so the tick ink starts no earlier than x 9.
    EXPECT_GE (tick.getX(), 6 + 3);
    // The right edge of the ink stays within 6 + 17 - 3, plus 1 for antialiasing.
    EXPECT_LE (tick.getRight(), 6 + 17 - 3 + 1);
    EXPECT_NEAR (tick.getCentreY(), 12, 2);

    const auto chevron = inkBounds (sub);
    // The right edge allows 1 pixel of border and a 5-pixel margin, plus 2 pixels of slack.
    EXPECT_GT (chevron.getX(), 180);
    EXPECT_LE (chevron.getRight(), 200 - 1 - 5 + 2);
    EXPECT_NEAR (chevron.getCentreY(), 12, 2);
}

TEST (BarPopupMenuLook, textIsCappedToTheRowAndLeftAlignedAfterTheTickColumn)
{
    Look laf;
    EXPECT_EQ (laf.getPopupMenuFont().getHeight(), 17.0f);

    // A 20-pixel row caps the font at 18 / 1.3 = 13.85 px; a 40-pixel row leaves it at 17.
    const auto small = inkBounds (drawItem (laf, 300, 20, false, true, false, false, false, "HHHH"));
    const auto large = inkBounds (drawItem (laf, 300, 40, false, true, false, false, false, "HHHH"));
    // The same text scales with the font, so the width ratio should be about 13.85 / 17, which is
    // about 0.81.
    EXPECT_NEAR ((float) small.getWidth() / (float) large.getWidth(), (18.0f / 1.3f) / 17.0f, 0.05f);
    // At the small size the text starts at 1 + 5 + round (13.85) = 20 or later.
    EXPECT_GE (small.getX(), 1 + 5 + juce::roundToInt (18.0f / 1.3f));
}

TEST (BarPopupMenuLook, sectionHeaderSitsInTheUpperEightyPercentAtTheLeft)
{
    Look laf;
    const auto image = render (200, 30, [&] (juce::Graphics& g) { laf.drawPopupMenuSectionHeader (g, { 0, 0, 200, 30 }, "LEVEL METER"); });
    const auto ink = inkBounds (image);

    // The header starts between x 12 and x 14.
    EXPECT_GE (ink.getX(), 12);
    EXPECT_LE (ink.getX(), 14);
    // 24 is 80% of the 30-pixel row, so the header's ink ends inside that band.
    EXPECT_LE (ink.getBottom(), 24);
    EXPECT_GE (ink.getBottom(), 20) << "bottom-aligned in its 24-pixel box";
    // Cropping to the ink keeps the sample on the header text.
    EXPECT_TRUE (coloursNear (mostOpaquePixel (crop (image, ink)), juce::Colour (Look::sectionHeaderText), 2));
}
