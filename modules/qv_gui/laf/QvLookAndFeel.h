#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "qv_gui/laf/MainMenuColours.h"

namespace juce
{

/** The toolkit's look-and-feel of the main menu bar.

    It carries the bar's colours and draws every font in one of the embedded
    Lato faces, chosen by the font's style flags alone. Products derive from it
    to draw their own pop-up menus.

    Message thread only.
*/
class QvLookAndFeel : public LookAndFeel_V4
{
public:
    QvLookAndFeel();

    /** Releases the typefaces and clears the framework's typeface and glyph
        caches, so no cached glyph of them outlives this object. */
    ~QvLookAndFeel() override;

    /** Lato Bold for a font that is exactly bold, Lato Italic for exactly
        italic, Lato Bold Italic for exactly bold and italic, and Lato Regular
        for everything else (plain, or any style that includes underline).
        The font's name is not looked at. */
    Typeface::Ptr getTypefaceForFont (const Font& font) override;

    /** The menu bar's colours; read by the menu bar and the product's menu. */
    MainMenuColours menuColours;

private:
    Typeface::Ptr classicConsoleTypeface; // monospace face, loaded but never drawn
    Typeface::Ptr latoRegularTypeface;
    Typeface::Ptr latoBoldTypeface;
    Typeface::Ptr latoItalicTypeface;
    Typeface::Ptr latoBoldItalicTypeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvLookAndFeel)
};

} // namespace juce
