#pragma once

#include <juce_graphics/juce_graphics.h>

namespace juce
{
namespace qv_path_helpers
{
    /** Appends the glyph outlines of the text, laid out on one line in the box
        (x, y, width, height) with the justification, to the path: a text too long
        for the box is squeezed horizontally, never wrapped. maxLines and
        minimumHorizontalScale are not used (one line, the framework's default
        minimum scale). With clearFirst the path is cleared before. */
    void addTextToPath (Path& path, const Font& font, const String& text,
                        float x, float y, float width, float height,
                        Justification justification, int maxLines,
                        float minimumHorizontalScale, bool clearFirst);
} // namespace qv_path_helpers
} // namespace juce
