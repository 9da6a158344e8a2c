/*
 * Draws the small pop-up menus and their text buttons from colours and one Lato font fixed in this
 * file. Button background and text both take their state's palette from coloursForButtonState and
 * use its On or Off half depending on the toggle state. drawPopupMenuItemWithOptions handles the
 * three special item identifiers itself and passes every other item to drawPopupMenuItem. That
 * method paints fill, text colour, icon or tick, sub-menu arrow, text and shortcut in that order.
 * The background gradient reads menuItemCount, so the count must be set before the menu paints.
 */
#include "gui/theme/QVPopupMenu_LAF.h"

#include "gui/theme/Cvx_GUI.h"

namespace
{
constexpr float fontHeight = 17.5f;

struct ButtonStateColours
{
    // The down palette is the highlighted palette with its On and Off values swapped.
    juce::uint32 backgroundOn, backgroundOff, textOn, textOff;
};

// Down is tested before highlighted.
ButtonStateColours coloursForButtonState (bool isHighlighted, bool isDown)
{
    if (isDown)
        return { 0x47414141, 0x52414141, 0x80a0a0a0, 0xffa0a0a0 };

    if (isHighlighted)
        return { 0x52414141, 0x47414141, 0xffa0a0a0, 0x80a0a0a0 };

    return { 0x3d414141, 0x2e414141, 0xbfa0a0a0, 0x40a0a0a0 };
}

// One grey at different alphas; drawPopupMenuItem picks which of these applies.
const juce::Colour itemTextColour { 0xffa0a0a0 };
const juce::Colour untickedItemTextColour { 0xbfa0a0a0 };
const juce::Colour inactiveItemTextColour { 0x80a0a0a0 };
const juce::Colour dimmedIconItemTextColour { 0x59a0a0a0 };
const juce::Colour highlightedItemColour { 0x08ffffff };
const juce::Colour separatorColour { 0x26a0a0a0 };
} // namespace

// Built once; getPopupMenuFont and getTextButtonFont hand out copies of it.
QVPopupMenu_LAF::QVPopupMenu_LAF()
    : font (Cvx_GUI::qv_latoFont.withHeight (fontHeight))
{
}

QVPopupMenu_LAF::~QVPopupMenu_LAF() = default;

juce::Path QVPopupMenu_LAF::getTickShape (float height)
{
    constexpr float dotSize = 6.25f;

    juce::Path dot;
    // Placed within a square of the given height. For height 24 the dot spans 8.875 ... 15.125 on
    // both axes, and it is filled without a transform.
    dot.addEllipse (height * 0.5f - dotSize * 0.5f, height * 0.5f - dotSize * 0.5f, dotSize, dotSize);
    return dot;
}

void QVPopupMenu_LAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto stateColours = coloursForButtonState (shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    g.setColour (juce::Colour (button.getToggleState() ? stateColours.backgroundOn : stateColours.backgroundOff));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), 3.0f);
}

juce::Font QVPopupMenu_LAF::getTextButtonFont (juce::TextButton&, int)
{
    return font;
}

void QVPopupMenu_LAF::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto stateColours = coloursForButtonState (shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    g.setColour (juce::Colour (button.getToggleState() ? stateColours.textOn : stateColours.textOff));
    // Set directly rather than through getTextButtonFont; the text fits within the bounds inset by
    // 2 pixels.
    g.setFont (Cvx_GUI::qv_latoFont.withHeight (fontHeight));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds().reduced (2),
                      juce::Justification::centred, 1);
}

void QVPopupMenu_LAF::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    constexpr int itemsOfFullGradient = 5;

    // The gradient below is inset by half a pixel, so this opaque grey shows along the rim.
    g.fillAll (juce::Colour (0xff444444));

    // A short menu shows the middle slice of a five-item menu's gradient.
    float top = 0.0f;
    float bottom = (float) height;

    // With 2 items and a height of 60, the extension is 3 * 60 / 5 = 36, so the gradient runs from
    // -36 to 96. A count of 0 extends it by a full height on each side, and 5 or more items use
    // the window's height as it is.
    if (menuItemCount < itemsOfFullGradient)
    {
        const auto extension = (float) ((itemsOfFullGradient - menuItemCount) * height) / (float) itemsOfFullGradient;
        top = -extension;
        bottom = (float) height + extension;
    }

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff181d24), 0.0f, top,
                                             juce::Colour (0xff0c0d10), 0.0f, bottom, false));
    g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f));
}

void QVPopupMenu_LAF::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                                          const juce::PopupMenu::Options&)
{
    // The options are ignored, so both paths paint the same background.
    drawPopupMenuBackground (g, width, height);
}

void QVPopupMenu_LAF::drawSeparator (juce::Graphics& g, juce::Rectangle<int> area, int offsetFromTop)
{
    // offsetFromTop is measured from the row's top after the 18-pixel side insets.
    auto line = area.reduced (18, 0);
    line.removeFromTop (offsetFromTop);

    g.setColour (separatorColour);
    g.fillRect (line.removeFromTop (1));
}

void QVPopupMenu_LAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                         bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                         bool hasSubMenu, const juce::String& text,
                                         const juce::String& shortcutKeyText,
                                         const juce::Drawable* icon, const juce::Colour*)
{
    const auto itemWidth = area.getWidth();
    const auto itemHeight = area.getHeight();

    if (isSeparator)
    {
        // For a 20-pixel row: 10 - 0.625 = 9.375, which rounds to 9.
        drawSeparator (g, area, juce::roundToInt ((float) itemHeight * 0.5f - 0.625f));
        return;
    }

    // Inactive items keep the dimmest grey. A highlighted active item gets the full grey over a
    // faint white fill. Any other active item gets the full grey if ticked, else the bf grey.
    auto textColour = inactiveItemTextColour;

    if (isActive && isHighlighted)
    {
        g.setColour (highlightedItemColour);
        g.fillRect (area);
        textColour = itemTextColour;
    }
    else if (isActive)
    {
        textColour = isTicked ? itemTextColour : untickedItemTextColour;
    }

    g.setColour (textColour);

    auto r = area.reduced (juce::jmin (itemWidth / 20, 6), 0);

    auto itemFont = getPopupMenuFont();
    // The cap comes from the whole item height: a 20-pixel row gives 15.4, so the font shrinks.
    // Rows 23 or more high keep 17.5.
    const auto maxFontHeight = (float) itemHeight / 1.3f;

    if (itemFont.getHeight() > maxFontHeight)
        itemFont.setHeight (maxFontHeight);

    g.setFont (itemFont);

    // Its width equals the font cap and is reserved even when there is no icon or tick.
    r.removeFromLeft (juce::roundToInt (maxFontHeight)); // the icon column

    if (icon != nullptr)
    {
        const auto iconArea = juce::Rectangle<float> (6.0f, (float) (itemHeight - icon->getHeight()) * 0.5f,
                                                      (float) icon->getWidth(), (float) icon->getHeight());
        // Without highlight or tick, the icon is drawn at 0.35 opacity and the text switches to
        // the dimmed grey, overriding the colour chosen above.
        const auto fullOpacity = isHighlighted || isTicked;
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred, fullOpacity ? 1.0f : 0.35f);

        if (! fullOpacity)
            g.setColour (dimmedIconItemTextColour);

        // With a 16-pixel cap, the text moves a further 4 + 8 = 12 pixels right.
        r.removeFromLeft (4);
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        // Reached only without an icon, so a ticked icon item shows its icon at full opacity and
        // no dot.
        const auto tick = getTickShape ((float) itemHeight);

        if (! g.isClipEmpty() && ! tick.isEmpty())
            g.fillPath (tick);
    }

    if (hasSubMenu)
    {
        // Sized from the unshrunk font's ascent and centred on the row's vertical middle; its
        // width is cut from the right of r.
        const auto arrowH = getPopupMenuFont().getAscent() * 0.5f;
        const auto x = (float) r.removeFromRight ((int) arrowH).getX();
        const auto halfH = (float) (area.getY() + itemHeight / 2);

        juce::Path arrow;
        arrow.startNewSubPath (x, halfH - arrowH * 0.5f);
        arrow.lineTo (x + arrowH * 0.6f, halfH);
        arrow.lineTo (x, halfH + arrowH * 0.5f);

        g.strokePath (arrow, juce::PathStrokeType (1.25f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    r.removeFromRight (4);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    // Drawn right-aligned in the same rectangle as the left-aligned item text, at 0.75 of its
    // height and 0.95 of its width.
    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont (itemFont.withHeight (itemFont.getHeight() * 0.75f).withHorizontalScale (0.95f));
        g.drawText (shortcutKeyText, r.toFloat(), juce::Justification::centredRight, true);
    }
}

void QVPopupMenu_LAF::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                    bool isHighlighted, const juce::PopupMenu::Item& item,
                                                    const juce::PopupMenu::Options&)
{
    switch (item.itemID)
    {
    case separatorLineItemId:
        // For a 20-pixel row: 10 - 1 = 9.
        drawSeparator (g, area, juce::roundToInt ((float) area.getHeight() * 0.5f - 1.0f));
        return;

    case emptyRowItemId:
        return;

    case blackLineItemId:
    {
        // Halved in integers: a 15-pixel row puts the line at 7.
        const auto y = (float) (area.getHeight() / 2);
        g.setColour (juce::Colours::black);
        g.drawLine (0.0f, y, (float) area.getWidth(), y, 0.625f);
        return;
    }

    default:
        break;
    }

    // A non-zero identifier with an empty sub-menu shows no arrow; identifier 0 shows one even
    // when the sub-menu is empty.
    const auto hasSubMenu = item.subMenu != nullptr && (item.itemID == 0 || item.subMenu->getNumItems() > 0);
    // A default-constructed colour counts as no colour.
    const auto* colour = item.colour != juce::Colour() ? &item.colour : nullptr;

    drawPopupMenuItem (g, area, item.isSeparator, item.isEnabled, isHighlighted, item.isTicked, hasSubMenu,
                       item.text, item.shortcutKeyDescription, item.image.get(), colour);
}

void QVPopupMenu_LAF::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                  const juce::String& sectionName)
{
    // Uses the context's current font at a new height, not the Lato member.
    g.setFont (g.getCurrentFont().withHeight (18.75f));
    g.setColour (juce::Colour (0xffa0a0a0));
    g.drawFittedText (sectionName, area.getX() + 15, area.getY(), area.getWidth() - 20,
                      (int) ((float) area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
}

juce::Font QVPopupMenu_LAF::getPopupMenuFont()
{
    return font;
}

void QVPopupMenu_LAF::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                 int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    // A standard height of 25 gives 2 by integer division; without a standard height the result is
    // 10.
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : 10;
        return;
    }

    auto itemFont = getPopupMenuFont();

    // With a standard height of 20, the cap is 15.4, so the font shrinks and the height stays 20.
    // With a standard height of 0, the font keeps 17.5 and the height is roundToInt (22.75) = 23.
    if (standardMenuItemHeight > 0 && itemFont.getHeight() > (float) standardMenuItemHeight / 1.3f)
        itemFont.setHeight ((float) standardMenuItemHeight / 1.3f);

    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight
                                             : juce::roundToInt (itemFont.getHeight() * 1.3f);
    // Two row heights of margin on top of the text's width.
    idealWidth = (int) std::ceil (itemFont.getStringWidthFloat (text)) + idealHeight * 2;
}

void QVPopupMenu_LAF::preparePopupMenuWindow (juce::Component&)
{
}

int QVPopupMenu_LAF::getPopupMenuBorderSize()
{
    return 0;
}
