/*
 * Checks the Cvx_GUI theme constants. Each colour's packed ARGB value is compared against a
 * literal table. Each exported font is checked by its Lato family name, its style, and by
 * rendering a sample text with it and with a typeface built straight from the matching file in
 * FontBinaryData, requiring zero differing pixels. A last test checks that giving a font a height
 * keeps the same typeface object.
 */
#include "gui/theme/Cvx_GUI.h"

#include <qv_test/ImageChecks.h>

#include <FontBinaryData.h>

namespace
{
using namespace gui_toolkit_test;

// Compared as packed ARGB integers, so the alpha byte counts too; on failure the colour is printed
// with its alpha.
TEST (Theme, coloursHoldTheirValues)
{
    const std::pair<juce::Colour, juce::uint32> table[] = {
        { Cvx_GUI::analBackgroundColour, 0xff0f0a0f },
        { Cvx_GUI::analRulerFontColour, 0xff757575 },
        { Cvx_GUI::menuBarFontColour, 0xffb2b5be },
        { Cvx_GUI::chartLabelColour, 0xffe8e8e8 },
        { Cvx_GUI::labelColour, 0xffa0a0a0 },
        { Cvx_GUI::headerBackgroundColour, 0xff292a30 },
        { Cvx_GUI::backgroundColour, 0xff181419 },
        { Cvx_GUI::elementColour, 0xff333333 },         // derived: 0x40 * 0.8 = 51.2
        { Cvx_GUI::selectedElementColour, 0xff1a1a1a }, // derived: 0x40 * 0.4 = 25.6
        { Cvx_GUI::monitoRullerColour, 0x80a0a0a0 },
        { Cvx_GUI::mouseOverColour, 0x20ffffff },
        { Cvx_GUI::logoColour, 0xffa0a0a0 },
        { Cvx_GUI::realDiodeLightColour, 0xffe01515 },
        { Cvx_GUI::flatDiodeLightColour, 0xffd91f1f },
        { Cvx_GUI::chartMainNodeColour, 0xffbddaff },
        { Cvx_GUI::filterHpfColour, 0xffff0005 },
        { Cvx_GUI::filterLpfColour, 0xff4ebeff },
        { Cvx_GUI::filterEq1Colour, 0xffd56f0b },
        { Cvx_GUI::filterEq2Colour, 0xffdee00c },
        { Cvx_GUI::filterEq3Colour, 0xff51ff47 },
        { Cvx_GUI::filterEq4Colour, 0xff24f6b1 },
        { Cvx_GUI::filterPasColour, 0xffaa65f5 },
        { Cvx_GUI::selectedLabelColour, 0xffa0a0a0 },
        { Cvx_GUI::headerTextColour, 0xffa0a0a0 },
    };

    for (const auto& [colour, argb] : table)
        EXPECT_EQ (colour.getARGB(), argb) << colour.toDisplayString (true);
}

// Links one theme font to its expected style name and to the raw bytes and byte count of the
// embedded file it should come from.
struct FontCase
{
    const Cvx_GUI::EmbeddedFont* font;
    const char* style;
    const char* embeddedFile;
    int embeddedSize;
};

TEST (Theme, fontsAreTheEmbeddedLatoFaces)
{
    // The style strings must match the typeface's own style names exactly, including "Bold
    // Italic".
    const FontCase cases[] = {
        { &Cvx_GUI::qv_latoFont, "Regular", FontBinaryData::LatoRegular_ttf, FontBinaryData::LatoRegular_ttfSize },
        { &Cvx_GUI::qv_latoBoltFont, "Bold", FontBinaryData::LatoBold_ttf, FontBinaryData::LatoBold_ttfSize },
        { &Cvx_GUI::qv_latoItalicFont, "Italic", FontBinaryData::LatoItalic_ttf, FontBinaryData::LatoItalic_ttfSize },
        { &Cvx_GUI::qv_latoItalicBoldFont, "Bold Italic", FontBinaryData::LatoBoldItalic_ttf, FontBinaryData::LatoBoldItalic_ttfSize },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        // ASSERT_NE returns from the whole test, so a font with no typeface also skips the checks
        // of the fonts after it.
        const auto typeface = c.font->getTypefacePtr();
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), "Lato");
        EXPECT_EQ (typeface->getStyle(), c.style);

        // Drawn like a typeface made straight from the embedded file, so the
        // glyphs come from the binary and not from an installed font.
        const auto fromFile = juce::Font (juce::Typeface::createSystemTypefaceFor (c.embeddedFile, (size_t) c.embeddedSize));
        // Both fonts draw the same white string at height 20 from the same baseline on equal 120 ×
        // 30 images, so only the glyph source can make a pixel differ.
        const auto drawWith = [] (const juce::Font& font) {
            return render (120, 30, [&] (juce::Graphics& g) {
                g.setColour (juce::Colours::white);
                g.setFont (font.withHeight (20.0f));
                g.drawSingleLineText ("Hag 0.5 kHz", 2, 22);
            });
        };

        // Zero differing pixels is needed: even one anti-aliased pixel of difference fails.
        EXPECT_EQ (countDifferentPixels (drawWith (*c.font), drawWith (fromFile)), 0);
    }
}

TEST (Theme, aFontGivenAHeightKeepsItsLatoFace)
{
    // withHeight returns a resized copy; the pointer comparison below checks that the copy shares
    // the very same typeface object, not just an equal one.
    const auto bold14 = Cvx_GUI::qv_latoBoltFont.withHeight (14.0f);

    EXPECT_EQ (bold14.getHeight(), 14.0f);
    EXPECT_EQ (bold14.getTypefacePtr(), Cvx_GUI::qv_latoBoltFont.getTypefacePtr());

    // setHeight on a copy must behave like withHeight and keep the shared typeface.
    juce::Font regular = Cvx_GUI::qv_latoFont;
    regular.setHeight (17.5f);
    EXPECT_EQ (regular.getTypefacePtr(), Cvx_GUI::qv_latoFont.getTypefacePtr());

    // The regular and bold faces really differ.
    EXPECT_NE (Cvx_GUI::qv_latoFont.withHeight (14.0f).getStringWidthFloat ("OUTPUT LEVEL"),
               bold14.getStringWidthFloat ("OUTPUT LEVEL"));
}
} // namespace
