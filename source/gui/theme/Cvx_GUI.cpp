#include "gui/theme/Cvx_GUI.h"

#include <FontBinaryData.h>

namespace Cvx_GUI::detail
{
juce::Font makeEmbeddedLatoFont (EmbeddedLato face)
{
    const char* data = nullptr;
    int size = 0;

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
} // namespace Cvx_GUI::detail
