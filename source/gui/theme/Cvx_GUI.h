#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's theme: named colours and the four embedded Lato fonts.

    Every constant is an inline variable, so the whole program shares one copy
    of each. The colours are built during static initialisation (before any
    plug-in instance or editor exists), each after the colour it is derived
    from, and never change afterwards.

    The fonts carry their own typefaces, made from font files compiled into the
    binary; none is looked up among the fonts installed on the machine. They
    are made on first use. Take a copy and give it the height you need, e.g.
    `Cvx_GUI::qv_latoFont.withHeight (17.5f)` or
    `juce::Font font = Cvx_GUI::qv_latoBoltFont;`.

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

/** Near black: the chart is darkened outside the band being auditioned. */
inline const juce::Colour auditionFilterColour { 0xff020202 };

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
} // namespace detail

/** One of the embedded Lato fonts, at the framework's default height.

        It stands wherever a `const juce::Font&` is expected and offers the
        usual ways of deriving a font (`withHeight`, `boldened`, ...). The font
        and its typeface are made on first use: the framework's font machinery
        cannot run during static initialisation.
    */
class EmbeddedFont
{
public:
    constexpr explicit EmbeddedFont (detail::EmbeddedLato faceToUse) noexcept
        : face (faceToUse) {}

    /** The font itself; made on the first call, then always the same. */
    const juce::Font& get() const;
    operator const juce::Font&() const { return get(); }

    juce::Font withHeight (float height) const { return get().withHeight (height); }
    juce::Font withPointHeight (float height) const { return get().withPointHeight (height); }
    juce::Font withStyle (int styleFlags) const { return get().withStyle (styleFlags); }
    juce::Font withHorizontalScale (float scale) const { return get().withHorizontalScale (scale); }
    juce::Font withExtraKerningFactor (float factor) const { return get().withExtraKerningFactor (factor); }
    juce::Font boldened() const { return get().boldened(); }
    juce::Font italicised() const { return get().italicised(); }

    float getHeight() const { return get().getHeight(); }
    float getAscent() const { return get().getAscent(); }
    float getDescent() const { return get().getDescent(); }
    int getStyleFlags() const { return get().getStyleFlags(); }
    int getStringWidth (const juce::String& text) const { return get().getStringWidth (text); }
    float getStringWidthFloat (const juce::String& text) const { return get().getStringWidthFloat (text); }
    juce::Typeface::Ptr getTypefacePtr() const { return get().getTypefacePtr(); }
    juce::String getTypefaceName() const { return get().getTypefaceName(); }
    juce::String getTypefaceStyle() const { return get().getTypefaceStyle(); }

private:
    detail::EmbeddedLato face;
};

inline constexpr EmbeddedFont qv_latoFont { detail::EmbeddedLato::regular };
inline constexpr EmbeddedFont qv_latoBoltFont { detail::EmbeddedLato::bold };
inline constexpr EmbeddedFont qv_latoItalicFont { detail::EmbeddedLato::italic };
inline constexpr EmbeddedFont qv_latoItalicBoldFont { detail::EmbeddedLato::boldItalic };
} // namespace Cvx_GUI
