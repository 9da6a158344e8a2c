/*
 * Sets three widget colours and loads five typefaces from embedded font data when constructed. It
 * answers every font request with one of the four Lato faces, chosen by style flags alone. On
 * destruction it drops its references before clearing the framework's typeface cache.
 */
#include "qv_gui/laf/QvLookAndFeel.h"

#include <FontBinaryData.h>

namespace juce
{

namespace
{
    Typeface::Ptr makeEmbeddedTypeface (const char* data, int size)
    {
        return Typeface::createSystemTypefaceFor (data, (size_t) size);
    }
} // namespace

QvLookAndFeel::QvLookAndFeel()
{
    setColour (PopupMenu::backgroundColourId, Colour (0xff36383d));
    // The highlight and button colours match the menu bar's default colours in MainMenuColours.
    setColour (PopupMenu::highlightedBackgroundColourId, Colour (0xff252629));
    setColour (TextButton::buttonColourId, Colour (0xff252629));

    classicConsoleTypeface = makeEmbeddedTypeface (FontBinaryData::DejaVuSansMono_ttf, FontBinaryData::DejaVuSansMono_ttfSize);
    latoRegularTypeface = makeEmbeddedTypeface (FontBinaryData::LatoRegular_ttf, FontBinaryData::LatoRegular_ttfSize);
    latoBoldTypeface = makeEmbeddedTypeface (FontBinaryData::LatoBold_ttf, FontBinaryData::LatoBold_ttfSize);
    latoItalicTypeface = makeEmbeddedTypeface (FontBinaryData::LatoItalic_ttf, FontBinaryData::LatoItalic_ttfSize);
    latoBoldItalicTypeface = makeEmbeddedTypeface (FontBinaryData::LatoBoldItalic_ttf, FontBinaryData::LatoBoldItalic_ttfSize);
}

QvLookAndFeel::~QvLookAndFeel()
{
    classicConsoleTypeface = nullptr;
    latoRegularTypeface = nullptr;
    latoBoldTypeface = nullptr;
    latoItalicTypeface = nullptr;
    latoBoldItalicTypeface = nullptr;

    // Runs after the references are dropped, so nothing here keeps these faces alive once the
    // cache is cleared.
    Typeface::clearTypefaceCache();
}

Typeface::Ptr QvLookAndFeel::getTypefaceForFont (const Font& font)
{
    switch (font.getStyleFlags())
    {
    case Font::bold:
        return latoBoldTypeface;
    case Font::italic:
        return latoItalicTypeface;
    case Font::bold | Font::italic:
        return latoBoldItalicTypeface;
    default:
        return latoRegularTypeface;
    }
}

} // namespace juce
