/*
 * Checks two looks: QuorvaneLookAndFeel, for its flat button fills, button text font and size,
 * font substitution when it is the default look, and its theme colour ids, and
 * juce::QvLookAndFeel, for its choice of Lato face by style flags, its menu colour set, and the
 * typefaces it forgets on destruction. Each check renders through the look or reads its values and
 * compares them with fixed ARGB constants or reference images.
 */
#include "gui/theme/Cvx_GUI.h"
#include "gui/theme/QuorvaneLookAndFeel.h"
#include "qv_gui/laf/QvLookAndFeel.h"

#include <qv_test/ImageChecks.h>

namespace
{
using namespace gui_toolkit_test;

//==============================================================================
struct ButtonBackgroundCase
{
    // The three flags that select one of the button states.
    bool toggledOn, highlighted, down;
    juce::uint32 expected;
};

TEST (QuorvaneLookAndFeel, buttonBackgroundIsOneFlatColourPerState)
{
    // Hovering beats both toggle and down. Toggled or down alone gives the dark fill, and neither
    // gives 0xff333333.
    const ButtonBackgroundCase cases[] = {
        { false, false, false, 0xff333333 },
        { true, false, false, 0xff1a1a1a },
        { false, false, true, 0xff1a1a1a },
        { true, false, true, 0xff1a1a1a },
        { false, true, false, 0x20ffffff }, // hovered wins, on or off
        { true, true, false, 0x20ffffff },
        { false, true, true, 0x20ffffff },
    };

    QuorvaneLookAndFeel laf;
    juce::TextButton button ("x");
    button.setSize (40, 20);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "on " << c.toggledOn << " highlighted " << c.highlighted << " down " << c.down);
        button.setToggleState (c.toggledOn, juce::dontSendNotification);

        // Orange is passed as the background colour, but none of the expected colours use it, so
        // the state alone decides the fill.
        const auto image = render (40, 20, [&] (juce::Graphics& g) { laf.drawButtonBackground (g, button, juce::Colours::orange, c.highlighted, c.down); });

        // No rounding and no outline: the corners are filled like the middle.
        for (const auto& [x, y] : { std::pair { 0, 0 }, { 39, 19 }, { 20, 10 } })
            EXPECT_TRUE (pixelNear (image, x, y, juce::Colour (c.expected)));
    }
}

TEST (QuorvaneLookAndFeel, buttonTextIsLatoBoldAtSevenTenthsOfTheHeight)
{
    QuorvaneLookAndFeel laf;
    ScopedDefaultLookAndFeel asDefault (laf);

    juce::TextButton button ("Bypass");
    // Attached so that the button's colour and font lookups go through this look.
    button.setLookAndFeel (&laf);
    button.setSize (120, 30);

    const auto drawButton = [&] (bool highlighted) {
        return render (120, 30, [&] (juce::Graphics& g) { laf.drawButtonText (g, button, highlighted, false); });
    };

    // Draws the reference text straight with Lato bold at a chosen height, in the expected grey.
    const auto reference = [&] (float height) {
        return render (120, 30, [&] (juce::Graphics& g) {
            g.setColour (juce::Colour (0xffa0a0a0));
            g.setFont (Cvx_GUI::qv_latoBoltFont.withHeight (height));
            g.drawFittedText ("Bypass", 0, 0, 120, 30, juce::Justification::centred, 1);
        });
    };

    const auto drawn = drawButton (false);
    // 21 is 0.7 of the 30-pixel button. An exact match at 21, together with a mismatch at 20 on
    // the next check, pins the height exactly.
    EXPECT_EQ (countDifferentPixels (drawn, reference (21.0f)), 0);
    EXPECT_GT (countDifferentPixels (drawn, reference (20.0f)), 0);
    EXPECT_TRUE (coloursNear (mostOpaquePixel (drawn), juce::Colour (0xffa0a0a0)));
    // Highlighting does not change the text.
    EXPECT_EQ (countDifferentPixels (drawButton (true), drawn), 0);

    // Detaches the button so it holds no pointer to the look when the locals are destroyed.
    button.setLookAndFeel (nullptr);
}

TEST (QuorvaneLookAndFeel, asDefaultDrawsEveryNamedFontInLatoBold)
{
    QuorvaneLookAndFeel laf;
    ScopedDefaultLookAndFeel asDefault (laf);

    // Renders a label snapshot, so the text goes through the label's normal drawing path.
    const auto drawLabel = [] (const juce::Font& font) {
        juce::Label label ({}, "Output level 0.5 dB");
        label.setFont (font);
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setSize (220, 30);
        return label.createComponentSnapshot (label.getLocalBounds());
    };

    const auto latoBold = drawLabel (Cvx_GUI::qv_latoBoltFont.withHeight (20.0f));

    // Two named families and an unnamed bold italic font must all draw pixel for pixel as Lato
    // bold at the same height.
    for (const auto& font : { juce::Font ("Serif", 20.0f, juce::Font::italic),
                              juce::Font ("Some Family", 20.0f, juce::Font::plain),
                              juce::Font (20.0f, juce::Font::bold | juce::Font::italic) })
    {
        SCOPED_TRACE (font.toString());
        EXPECT_EQ (countDifferentPixels (drawLabel (font), latoBold), 0);
    }
}

TEST (QuorvaneLookAndFeel, setsTheThemeGreysAndAlertButtonHeight)
{
    QuorvaneLookAndFeel laf;

    // Theme colour ids with their expected ARGB values.
    const std::pair<int, juce::uint32> colours[] = {
        { juce::TextButton::buttonColourId, 0xff404040 },
        { juce::TextButton::buttonOnColourId, 0xff404040 },
        { juce::TextButton::textColourOffId, 0xffa0a0a0 },
        { juce::TextButton::textColourOnId, 0xffa0a0a0 },
        { juce::AlertWindow::backgroundColourId, 0xff404040 },
        { juce::AlertWindow::outlineColourId, 0xff000000 },
        { juce::AlertWindow::textColourId, 0xffa0a0a0 },
    };

    for (const auto& [id, argb] : colours)
        EXPECT_EQ (laf.findColour (id).getARGB(), argb) << "colour id 0x" << juce::String::toHexString (id);

    EXPECT_EQ (laf.getAlertWindowButtonHeight(), 22);
}

//==============================================================================
struct StyleCase
{
    int styleFlags;
    const char* expectedStyle;
};

TEST (QvLookAndFeel, choosesTheLatoFaceByStyleFlagsAlone)
{
    // Only plain, bold, italic and bold italic choose their own face. Any combination that
    // includes the underline flag falls back to Regular.
    const StyleCase cases[] = {
        { juce::Font::plain, "Regular" },
        { juce::Font::bold, "Bold" },
        { juce::Font::italic, "Italic" },
        { juce::Font::bold | juce::Font::italic, "Bold Italic" },
        { juce::Font::underlined, "Regular" },
        { juce::Font::bold | juce::Font::underlined, "Regular" },
        { juce::Font::italic | juce::Font::underlined, "Regular" },
        { juce::Font::bold | juce::Font::italic | juce::Font::underlined, "Regular" },
    };

    juce::QvLookAndFeel laf;

    for (const auto& c : cases)
    {
        // Each flag set is tried with several family names, to show the family is ignored.
        for (const auto* family : { "Serif", "Lato", "Anything" })
        {
            const auto typeface = laf.getTypefaceForFont (juce::Font (family, 12.0f, c.styleFlags));
            // A fatal check, so a null typeface stops the test before it is dereferenced.
            ASSERT_NE (typeface, nullptr);
            EXPECT_EQ (typeface->getName(), "Lato") << family;
            EXPECT_EQ (typeface->getStyle(), c.expectedStyle) << family << " flags " << c.styleFlags;
        }
    }
}

TEST (QvLookAndFeel, carriesTheMenuBarColours)
{
    juce::QvLookAndFeel laf;
    const auto& m = laf.menuColours;

    // Expected values for each field of the menu colour set.
    const std::pair<juce::Colour, juce::uint32> table[] = {
        { m.barTopColour, 0xff252629 },
        { m.barBottomColour, 0xff252629 },
        { m.spareColour, 0x00000000 },
        { m.overColour, 0xffd63232 },
        { m.normalColour, 0xffb3b6bd },
        { m.dimmedColour, 0xff51565f },
        { m.usbBlinkColour, 0xff0092ff },
    };

    for (const auto& [colour, argb] : table)
        EXPECT_EQ (colour.getARGB(), argb);

    // The popup menu and text button colour ids are set as well.
    EXPECT_EQ (laf.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xff36383du);
    EXPECT_EQ (laf.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xff252629u);
    EXPECT_EQ (laf.findColour (juce::TextButton::buttonColourId).getARGB(), 0xff252629u);
}

TEST (QvLookAndFeel, destructionForgetsTheTypefacesItHandedOut)
{
    // A fresh font each time: copies share the typeface a font has looked up.
    const auto lookUpBoldFace = [] { return juce::Font ("Some Family", 14.0f, juce::Font::bold).getTypefacePtr(); };

    auto laf = std::make_unique<juce::QvLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (laf.get());
    // Clearing the cache makes the next lookup go through the new default look.
    juce::Typeface::clearTypefaceCache();
    ASSERT_EQ (lookUpBoldFace()->getName(), "Lato");

    // No longer the default, but the framework's cache still remembers it.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    ASSERT_EQ (lookUpBoldFace()->getName(), "Lato");

    laf.reset();
    // Once the look is destroyed, a fresh lookup no longer yields Lato, so destruction has cleared
    // the typefaces this look handed out.
    EXPECT_NE (lookUpBoldFace()->getName(), "Lato");
}
} // namespace
