/*
 * Paints pop-up menu backgrounds, items and section headers with the colour constants declared in
 * the class. Every font is rebuilt through getTypefaceForFont, so this look's typeface is the one
 * drawn. drawPopupMenuItem lays out a row by cutting slices off one rectangle: the highlight
 * first, then a side inset, the tick column from the left and the chevron width from the right,
 * and the text in whatever remains.
 */
#include "gui/theme/PopupMenu_LAF.h"

namespace juce
{

namespace
{
    constexpr float menuFontHeight = 17.0f;
    constexpr float sectionHeaderFontHeight = 15.0f;
} // namespace

PopupMenu_LAF::PopupMenu_LAF() = default;
PopupMenu_LAF::~PopupMenu_LAF() = default;

Font PopupMenu_LAF::withOwnTypeface (const Font& font)
{
    // Only the height of the given font is carried over; its other settings, such as style flags,
    // are not.
    return Font (getTypefaceForFont (font)).withHeight (font.getHeight());
}

Font PopupMenu_LAF::getPopupMenuFont()
{
    return withOwnTypeface (Font (menuFontHeight));
}

void PopupMenu_LAF::drawPopupMenuBackground (Graphics& g, int width, int height)
{
    g.setGradientFill (ColourGradient (Colour (backgroundTop), 0.0f, 0.0f,
                                       Colour (backgroundBottom), 0.0f, (float) height, false));
    g.fillRect (0, 0, width, height);

    g.setColour (Colour (outline));
    g.drawRect (0, 0, width, height, 1);
}

void PopupMenu_LAF::drawPopupMenuItem (Graphics& g, const Rectangle<int>& area, bool isSeparator, bool isActive,
                                       bool isHighlighted, bool isTicked, bool hasSubMenu, const String& text,
                                       const String&, const Drawable*, const Colour*)
{
    if (isSeparator)
    {
        auto r = area.withTrimmedLeft (5).withTrimmedRight (5);
        // Centres the line in the trimmed row. A row 11 high gives an offset of roundToInt (5.0) =
        // 5, so the 1-pixel line sits on row 5 of 0 ... 10.
        r.removeFromTop (roundToInt (0.5f * (float) r.getHeight() - 0.5f));

        g.setColour (Colour (separator));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto r = area.reduced (1);

    if (isHighlighted && isActive)
    {
        ColourGradient bar (Colour (highlightTop), 0.0f, 0.0f, Colour (highlightBottom), 0.0f, (float) r.getHeight(), false);
        bar.addColour (0.5, Colour (highlightMiddle));
        g.setGradientFill (bar);
        g.fillRect (r);
    }

    g.setColour (Colour (isActive ? activeText : inactiveText));

    // A 200-pixel row loses 5 pixels on each side, and an 80-pixel row loses 4.
    r.reduce (jmin (5, area.getWidth() / 20), 0);

    auto font = getPopupMenuFont();
    // A 24-pixel row leaves r 22 high, so the cap is 16.9 and the 17-pixel font shrinks to fit.
    // Rows 25 or more high keep 17.
    const auto maxFontHeight = (float) r.getHeight() / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    // The column is reserved even for unticked items, so all item texts line up.
    const auto tickArea = r.removeFromLeft (roundToInt (maxFontHeight)).toFloat();

    if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (tickArea.reduced (tickArea.getWidth() / 5.0f, 0.0f), true));
    }

    if (hasSubMenu)
    {
        // Sized from the unshrunk menu font, so the chevron does not shrink with small rows.
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto x = (float) r.removeFromRight ((int) arrowH).getX();
        const auto cy = (float) r.getCentreY();

        Path chevron;
        chevron.startNewSubPath (x, cy - arrowH * 0.5f);
        chevron.lineTo (x + arrowH * 0.6f, cy);
        chevron.lineTo (x, cy + arrowH * 0.5f);
        g.strokePath (chevron, PathStrokeType (2.0f));
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, Justification::centredLeft, 1);
}

void PopupMenu_LAF::drawPopupMenuSectionHeader (Graphics& g, const Rectangle<int>& area, const String& sectionName)
{
    g.setFont (withOwnTypeface (Font (sectionHeaderFontHeight)));
    g.setColour (Colour (sectionHeaderText));
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                      (int) (0.8f * (float) area.getHeight()), Justification::bottomLeft, 1);
}

} // namespace juce
