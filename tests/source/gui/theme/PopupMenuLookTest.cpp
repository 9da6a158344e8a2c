/*
 * Checks QVPopupMenu_LAF by rendering backgrounds, items and buttons and comparing pixels with
 * reference drawings or fixed colours. The background depends on the item count set on the look
 * before drawing. Items are drawn through the options-based item call, where special item ids
 * choose separators, empty rows and black lines. Ideal item sizes and the button colours for each
 * state are also checked against worked numbers.
 */
#include "gui/theme/Cvx_GUI.h"
#include "gui/theme/QVPopupMenu_LAF.h"

#include <qv_test/ImageChecks.h>

namespace
{
using namespace gui_toolkit_test;

// The two ends of the background gradient.
const juce::Colour gradientTop { 0xff181d24 };
const juce::Colour gradientBottom { 0xff0c0d10 };

// Gives the gradient colour at y when the gradient runs from top to bottom. For 2 items at 60
// pixels, y 30.5 gives (30.5 + 36) / 132, which is about 0.50.
juce::Colour gradientAt (float y, float top, float bottom)
{
    return gradientTop.interpolatedWith (gradientBottom, (y - top) / (bottom - top));
}

juce::Image drawBackground (QVPopupMenu_LAF& laf, int itemCount, int width, int height)
{
    // The item count is stored on the look, so it must be set before the background is drawn.
    laf.setMenuItemCount (itemCount);
    return render (width, height, [&] (juce::Graphics& g) { laf.drawPopupMenuBackground (g, width, height); });
}

TEST (PopupMenuLook, shortMenusShowASliceOfAFiveItemGradient)
{
    QVPopupMenu_LAF laf;

    struct Case
    {
        int items, height;
        float top, bottom;
    };

    // From 4 items at 92 pixels, (5 - 4) * 92 / 5 = 18.4 lies beyond each end. From five items up,
    // the gradient fits the menu exactly.
    const Case cases[] = {
        { 2, 60, -36.0f, 96.0f }, // (5 - 2) * 60 / 5 = 36 beyond each end
        { 4, 92, -18.4f, 110.4f },
        { 5, 115, 0.0f, 115.0f },
        { 9, 200, 0.0f, 200.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.items << " items");
        const auto image = drawBackground (laf, c.items, 100, c.height);

        for (const auto y : { 2, c.height / 4, c.height / 2, c.height - 3 })
            EXPECT_TRUE (pixelNear (image, 50, y, gradientAt ((float) y + 0.5f, c.top, c.bottom), 1));

        // The grey fill shows only as a half-pixel rim.
        const auto rim = image.getPixelAt (0, c.height / 2);
        // The rim is brighter than the pixel just inside it, which shows the grey fill under the
        // gradient.
        EXPECT_GT (rim.getRed(), image.getPixelAt (1, c.height / 2).getRed());
    }
}

// Draws with default menu options, over the whole image.
juce::Image drawItem (QVPopupMenu_LAF& laf, const juce::PopupMenu::Item& item, int width, int height, bool highlighted = false)
{
    return render (width, height, [&] (juce::Graphics& g) { laf.drawPopupMenuItemWithOptions (g, { 0, 0, width, height }, highlighted, item, juce::PopupMenu::Options()); });
}

// Gives the item a nonzero id by default.
juce::PopupMenu::Item makeItem (const juce::String& text, int id = 1)
{
    juce::PopupMenu::Item item (text);
    item.itemID = id;
    return item;
}

TEST (PopupMenuLook, itemTextStartsAfterMarginAndIconColumn)
{
    QVPopupMenu_LAF laf;
    const auto drawn = drawItem (laf, makeItem ("Snapshots").setTicked (true), 200, 30);

    // Margin min(200 / 20, 6) = 6, icon column roundToInt(30 / 1.3) = 23, 4 on the right.
    const auto expected = render (200, 30, [&] (juce::Graphics& g) {
        g.setColour (juce::Colour (0xffa0a0a0));
        g.fillPath (laf.getTickShape (30.0f));
        g.setFont (Cvx_GUI::qv_latoFont.withHeight (17.5f));
        // The text starts at x 29, which is the 6-pixel margin plus the 23-pixel icon column.
        g.drawFittedText ("Snapshots", 29, 0, 161, 30, juce::Justification::centredLeft, 1);
    });

    // Any pixel that differs from this hand-drawn tick and text fails the check.
    EXPECT_EQ (countDifferentPixels (drawn, expected), 0);
}

TEST (PopupMenuLook, itemTextColourFollowsTickAndEnablement)
{
    QVPopupMenu_LAF laf;

    const auto textColourOf = [&] (const juce::PopupMenu::Item& item) {
        // Text only, clear of the tick dot.
        return mostOpaquePixel (drawItem (laf, item, 200, 30).getClippedImage ({ 29, 0, 171, 30 }));
    };

    // Ticked text is opaque, plain text has alpha 0xbf, and disabled text has alpha 0x80.
    EXPECT_TRUE (coloursNear (textColourOf (makeItem ("Ticked").setTicked (true)), juce::Colour (0xffa0a0a0)));
    // Translucent colours come back from a premultiplied image a little darker.
    EXPECT_TRUE (coloursNear (textColourOf (makeItem ("Plain")), juce::Colour (0xbfa0a0a0), 3));
    EXPECT_TRUE (coloursNear (textColourOf (makeItem ("Disabled").setEnabled (false)), juce::Colour (0x80a0a0a0), 3));
}

TEST (PopupMenuLook, highlightedItemIsTintedAndTickIsADot)
{
    QVPopupMenu_LAF laf;

    const auto highlighted = drawItem (laf, makeItem ("Item"), 200, 30, true);
    // The highlight is a faint white tint across the row.
    EXPECT_TRUE (pixelNear (highlighted, 1, 1, juce::Colour (0x08ffffff), 1));
    EXPECT_TRUE (pixelNear (highlighted, 15, 15, juce::Colour (0x08ffffff), 1)); // no dot when not ticked

    const auto ticked = drawItem (laf, makeItem ("Item").setTicked (true), 200, 30);
    EXPECT_TRUE (pixelNear (ticked, 15, 15, juce::Colour (0xffa0a0a0), 2));
    // The dot is 8 by 8 pixels at (11, 11), which centres it on pixel 15 within the 29-pixel
    // column.
    EXPECT_EQ (inkBounds (ticked.getClippedImage ({ 0, 0, 29, 30 })), juce::Rectangle<int> (11, 11, 8, 8));
}

TEST (PopupMenuLook, separatorsDrawOneLineAtTheirOffset)
{
    QVPopupMenu_LAF laf;

    struct Case
    {
        int id, height, lineY;
    };

    // True separators (id 0) place the line at round (height / 2 - 0.625). The separator-line id,
    // drawn as a normal item, places it at round (height / 2 - 1).
    const Case cases[] = {
        { 0, 10, 4 },                                    // roundToInt (4.375)
        { 0, 12, 5 },                                    // roundToInt (5.375)
        { 0, 11, 5 },                                    // roundToInt (4.875)
        { QVPopupMenu_LAF::separatorLineItemId, 11, 4 }, // roundToInt (4.5), ties to even
        { QVPopupMenu_LAF::separatorLineItemId, 12, 5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "id " << c.id << " height " << c.height);
        juce::PopupMenu::Item item;
        item.itemID = c.id;
        item.isSeparator = c.id == 0;

        const auto image = drawItem (laf, item, 100, c.height);
        // The line is inset 18 pixels on each side: 18 + 64 + 18 = 100.
        EXPECT_EQ (inkBounds (image), juce::Rectangle<int> (18, c.lineY, 64, 1));
        EXPECT_TRUE (pixelNear (image, 50, c.lineY, juce::Colour (0x26a0a0a0)));
    }
}

TEST (PopupMenuLook, specialRowsDrawNothingOrABlackLine)
{
    QVPopupMenu_LAF laf;

    // The empty-row id draws nothing, whether or not it is highlighted.
    for (const auto highlighted : { false, true })
        EXPECT_TRUE (inkBounds (drawItem (laf, makeItem ("hidden", QVPopupMenu_LAF::emptyRowItemId), 100, 20, highlighted)).isEmpty());

    const auto line = drawItem (laf, makeItem ("", QVPopupMenu_LAF::blackLineItemId), 100, 20);
    const auto bounds = inkBounds (line);
    EXPECT_EQ (bounds.getX(), 0);
    EXPECT_EQ (bounds.getRight(), 100);
    EXPECT_LE (bounds.getHeight(), 2);
    EXPECT_NEAR (bounds.getCentreY(), 10, 1);
    // The line must have no red, so it is black and not grey.
    EXPECT_EQ (line.getPixelAt (50, bounds.getY()).getRed(), 0);
}

TEST (PopupMenuLook, idealItemSizes)
{
    QVPopupMenu_LAF laf;
    int width = 0, height = 0;

    // A separator's size when the standard height is zero.
    laf.getIdealPopupMenuItemSize ({}, true, 0, width, height);
    EXPECT_EQ (width, 50);
    EXPECT_EQ (height, 10);

    laf.getIdealPopupMenuItemSize ({}, true, 30, width, height);
    EXPECT_EQ (height, 3);

    const auto textWidth = (int) std::ceil (Cvx_GUI::qv_latoFont.withHeight (17.5f).getStringWidthFloat ("Load preset"));
    laf.getIdealPopupMenuItemSize ("Load preset", false, 0, width, height);
    // The height is round (1.3 * 17.5) = 23, and the width is the text's width plus 46.
    EXPECT_EQ (height, 23);
    EXPECT_EQ (width, textWidth + 46);

    // A standard height below 1.3 x 17.5 shrinks the font that measures the text.
    const auto smallTextWidth = (int) std::ceil (Cvx_GUI::qv_latoFont.withHeight (20.0f / 1.3f).getStringWidthFloat ("Load preset"));
    // With a standard height of 20, the row is 20 high, the font shrinks to 20 / 1.3, and the
    // padding drops to 40.
    laf.getIdealPopupMenuItemSize ("Load preset", false, 20, width, height);
    EXPECT_EQ (height, 20);
    EXPECT_EQ (width, smallTextWidth + 40);
}

struct MenuButtonCase
{
    bool toggledOn, highlighted, down;
    juce::uint32 background, text;
};

TEST (PopupMenuLook, textButtonColoursByState)
{
    // When down, the button shows the colours the opposite toggle state has when hovered: on and
    // down matches off and hovered. The idle states fade from 0x3d when on to 0x2e when off.
    const MenuButtonCase cases[] = {
        { true, false, true, 0x47414141, 0x80a0a0a0 },
        { false, false, true, 0x52414141, 0xffa0a0a0 },
        { true, true, true, 0x47414141, 0x80a0a0a0 }, // down is tested first
        { true, true, false, 0x52414141, 0xffa0a0a0 },
        { false, true, false, 0x47414141, 0x80a0a0a0 },
        { true, false, false, 0x3d414141, 0xbfa0a0a0 },
        { false, false, false, 0x2e414141, 0x40a0a0a0 },
    };

    QVPopupMenu_LAF laf;
    juce::TextButton button ("MENU");
    button.setSize (80, 24);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "on " << c.toggledOn << " highlighted " << c.highlighted << " down " << c.down);
        button.setToggleState (c.toggledOn, juce::dontSendNotification);

        const auto background = render (80, 24, [&] (juce::Graphics& g) { laf.drawButtonBackground (g, button, juce::Colours::orange, c.highlighted, c.down); });
        EXPECT_TRUE (pixelNear (background, 40, 12, juce::Colour (c.background), 4));
        // The corner pixel has less than half the centre's alpha, which shows the corners are
        // rounded.
        EXPECT_LT (background.getPixelAt (0, 0).getAlpha() * 2, background.getPixelAt (40, 12).getAlpha()); // rounded corner

        const auto text = render (80, 24, [&] (juce::Graphics& g) { laf.drawButtonText (g, button, c.highlighted, c.down); });
        EXPECT_TRUE (coloursNear (mostOpaquePixel (text), juce::Colour (c.text), 4));
    }

    // The button font is Lato at 17.5, and the popup menu has no border.
    EXPECT_EQ (laf.getTextButtonFont (button, 100).getHeight(), 17.5f);
    EXPECT_EQ (laf.getTextButtonFont (button, 100).getTypefacePtr(), Cvx_GUI::qv_latoFont.getTypefacePtr());
    EXPECT_EQ (laf.getPopupMenuBorderSize(), 0);
}
} // namespace
