/*
 * Turns text into glyph outlines added to a path, through a one-line fitted glyph layout.
 */
#include "qv_gui/drawing/QvPathHelpers.h"

namespace juce
{
namespace qv_path_helpers
{
    void addTextToPath (Path& path, const Font& font, const String& text,
                        float x, float y, float width, float height,
                        Justification justification, int, float, bool clearFirst)
    {
        GlyphArrangement glyphs;
        glyphs.addFittedText (font, text, x, y, width, height, justification, 1, 0.0f);

        if (clearFirst)
            path.clear();

        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        {
            Path outline;
            // Each glyph's path is already at its laid-out position, so the outlines are added
            // without a transform.
            glyphs.getGlyph (i).createPath (outline);
            path.addPath (outline);
        }
    }
} // namespace qv_path_helpers
} // namespace juce
