#pragma once

#include <juce_graphics/juce_graphics.h>

/** The theme colour of a filter identifier of either channel (one colour for
    the whole passive section), transparent black for anything else. */
juce::Colour filterColourFor (int filterId) noexcept;
