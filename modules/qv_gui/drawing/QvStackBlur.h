#pragma once

#include <juce_graphics/juce_graphics.h>

namespace juce
{

/** StackBlur's divisor tables: for a radius r, the weights of the stack add up
    to (r + 1)², and (sum × stackblur_mul[r]) >> stackblur_shr[r] divides by
    that without a division per pixel. */
extern const uint16 stackblur_mul[255];
extern const uint8 stackblur_shr[255];

/** Blurs the first channel of a one-channel image in place with StackBlur: a
    horizontal pass over every row, then a vertical pass over every column; past
    the image's edges the edge pixel repeats. The radius is clamped to 2..254.
    Message thread or any thread that owns the image. */
void applyStackBlur (Image& image, unsigned int radius);

} // namespace juce
