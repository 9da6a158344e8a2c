/*
 * Builds each of the four embedded Lato fonts from font data compiled into the binary and hands
 * out one shared font per face.
 */
#include "gui/theme/Cvx_GUI.h"

#include <FontBinaryData.h>

namespace Cvx_GUI
{
namespace
{
    juce::Font makeEmbeddedLatoFont (detail::EmbeddedLato face)
    {
        using detail::EmbeddedLato;

        const char* data = nullptr;
        int size = 0;

        // Picks the data pointer and byte count of the compiled-in font file for the requested
        // face.
        switch (face)
        {
        case EmbeddedLato::regular:
            data = FontBinaryData::LatoRegular_ttf;
            size = FontBinaryData::LatoRegular_ttfSize;
            break;
        case EmbeddedLato::bold:
            data = FontBinaryData::LatoBold_ttf;
            size = FontBinaryData::LatoBold_ttfSize;
            break;
        case EmbeddedLato::italic:
            data = FontBinaryData::LatoItalic_ttf;
            size = FontBinaryData::LatoItalic_ttfSize;
            break;
        case EmbeddedLato::boldItalic:
            data = FontBinaryData::LatoBoldItalic_ttf;
            size = FontBinaryData::LatoBoldItalic_ttfSize;
            break;
        }

        return juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size));
    }
} // namespace

const juce::Font& EmbeddedFont::get() const
{
    // Function-local statics: all four fonts are built together on the first call of get, whatever
    // face asks, and each returned reference stays valid for the rest of the program.
    static const juce::Font regular = makeEmbeddedLatoFont (detail::EmbeddedLato::regular);
    static const juce::Font bold = makeEmbeddedLatoFont (detail::EmbeddedLato::bold);
    static const juce::Font italic = makeEmbeddedLatoFont (detail::EmbeddedLato::italic);
    static const juce::Font boldItalic = makeEmbeddedLatoFont (detail::EmbeddedLato::boldItalic);

    switch (face)
    {
    case detail::EmbeddedLato::bold: return bold;
    case detail::EmbeddedLato::italic: return italic;
    case detail::EmbeddedLato::boldItalic: return boldItalic;
    // Regular breaks out to the final return, which also serves any value outside the enum.
    case detail::EmbeddedLato::regular: break;
    }

    return regular;
}
} // namespace Cvx_GUI
