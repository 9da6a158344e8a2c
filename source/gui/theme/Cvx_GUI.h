#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's theme: named colours and the four embedded Lato fonts.

    Every constant is an inline variable, so the whole program shares one copy
    of each, built during static initialisation (before any plug-in instance or
    editor exists) and never changed afterwards. Within this header each
    constant is initialised in declaration order, so a derived constant always
    sees the constant it is derived from.

    The fonts carry their own typefaces, made from font files compiled into the
    binary; none is looked up among the fonts installed on the machine. Take a
    copy and give it the height you need, e.g.
    `Cvx_GUI::qv_latoFont.withHeight (17.5f)`.

    Read on the message thread only.
*/
namespace Cvx_GUI
{
    //==============================================================================
    inline const juce::Colour analBackgroundColour { 0xff0f0a0f };
    inline const juce::Colour analRulerFontColour { 0xff757575 };
    inline const juce::Colour menuBarFontColour { 0xffb2b5be };
    inline const juce::Colour chartLabelColour { 0xffe8e8e8 };
    inline const juce::Colour labelColour { 0xffa0a0a0 };
    inline const juce::Colour headerBackgroundColour { 0xff292a30 };
    inline const juce::Colour backgroundColour { 0xff181419 };

    /** 0xff404040 darkened to 80 % brightness: 0xff333333. */
    inline const juce::Colour elementColour = juce::Colour (0xff404040).withMultipliedBrightness (0.8f);

    /** 0xff404040 darkened to 40 % brightness: 0xff1a1a1a. */
    inline const juce::Colour selectedElementColour = juce::Colour (0xff404040).withMultipliedBrightness (0.4f);

    /** labelColour at half opacity, so the two stay the same grey. */
    inline const juce::Colour monitoRullerColour = labelColour.withAlpha ((juce::uint8) 0x80);

    inline const juce::Colour mouseOverColour { 0x20ffffff };

    /** labelColour, fully opaque. */
    inline const juce::Colour logoColour = labelColour.withAlpha ((juce::uint8) 0xff);

    inline const juce::Colour realDiodeLightColour { 0xffe01515 };
    inline const juce::Colour flatDiodeLightColour { 0xffd91f1f };
    inline const juce::Colour chartMainNodeColour { 0xffbddaff };

    //==============================================================================
    // One colour per filter, used by the chart, the graph and the band controls.
    inline const juce::Colour filterHpfColour { 0xffff0005 };
    inline const juce::Colour filterLpfColour { 0xff4ebeff };
    inline const juce::Colour filterEq1Colour { 0xffd56f0b };
    inline const juce::Colour filterEq2Colour { 0xffdee00c };
    inline const juce::Colour filterEq3Colour { 0xff51ff47 };
    inline const juce::Colour filterEq4Colour { 0xff24f6b1 };

    /** The passive section: lo boost, lo cut, hi boost and hi cut. */
    inline const juce::Colour filterPasColour { 0xffaa65f5 };

    //==============================================================================
    // Text colours shared by the look-and-feel and the header's widgets.
    inline const juce::Colour selectedLabelColour { 0xffa0a0a0 };
    inline const juce::Colour headerTextColour = labelColour;

    //==============================================================================
    namespace detail
    {
        enum class EmbeddedLato
        {
            regular,
            bold,
            italic,
            boldItalic
        };

        /** A font at the framework's default height whose typeface is made
            from the embedded Lato file of the given face. */
        juce::Font makeEmbeddedLatoFont (EmbeddedLato face);
    } // namespace detail

    inline const juce::Font qv_latoFont = detail::makeEmbeddedLatoFont (detail::EmbeddedLato::regular);
    inline const juce::Font qv_latoBoltFont = detail::makeEmbeddedLatoFont (detail::EmbeddedLato::bold);
    inline const juce::Font qv_latoItalicFont = detail::makeEmbeddedLatoFont (detail::EmbeddedLato::italic);
    inline const juce::Font qv_latoItalicBoldFont = detail::makeEmbeddedLatoFont (detail::EmbeddedLato::boldItalic);
} // namespace Cvx_GUI
