#pragma once

#include <juce_graphics/juce_graphics.h>

/** The icons of the menu bar's own buttons, drawn as outlines in a 24 x 24
    box; the buttons scale them to their content height. */
namespace MainMenuIcons
{
enum class ButtonShape
{
    audition,        ///< headphones
    analyser,        ///< spectrum bars under a curve
    analyserSettings ///< a cog wheel
};

juce::Path getButtonShapePath (ButtonShape shape);
} // namespace MainMenuIcons
