/*
 * Blurs a one-channel image in place with StackBlur. applyStackBlur clamps the radius and opens
 * the bitmap for writing, then hands blurRuns every row and then every column. Each run is
 * described by a start pointer plus a stride between runs and a stride between bytes. blurRuns
 * slides a circular stack of 2r + 1 samples and keeps three running sums, so each output costs the
 * same few additions at any radius.
 */
#include "qv_gui/drawing/QvStackBlur.h"

#include <vector>

namespace juce
{

// Entry r is ceil (2^s / (r + 1)²), with s the smallest shift that makes it
// greater than 256 (also stored): the published StackBlur tables.
const uint16 stackblur_mul[255] = {
    512, 512, 456, 512, 328, 456, 335, 512, 405, 328, 271, 456, 388, 335, 292, 512,
    454, 405, 364, 328, 298, 271, 496, 456, 420, 388, 360, 335, 312, 292, 273, 512,
    482, 454, 428, 405, 383, 364, 345, 328, 312, 298, 284, 271, 259, 496, 475, 456,
    437, 420, 404, 388, 374, 360, 347, 335, 323, 312, 302, 292, 282, 273, 265, 512,
    497, 482, 468, 454, 441, 428, 417, 405, 394, 383, 373, 364, 354, 345, 337, 328,
    320, 312, 305, 298, 291, 284, 278, 271, 265, 259, 507, 496, 485, 475, 465, 456,
    446, 437, 428, 420, 412, 404, 396, 388, 381, 374, 367, 360, 354, 347, 341, 335,
    329, 323, 318, 312, 307, 302, 297, 292, 287, 282, 278, 273, 269, 265, 261, 512,
    505, 497, 489, 482, 475, 468, 461, 454, 447, 441, 435, 428, 422, 417, 411, 405,
    399, 394, 389, 383, 378, 373, 368, 364, 359, 354, 350, 345, 341, 337, 332, 328,
    324, 320, 316, 312, 309, 305, 301, 298, 294, 291, 287, 284, 281, 278, 274, 271,
    268, 265, 262, 259, 257, 507, 501, 496, 491, 485, 480, 475, 470, 465, 460, 456,
    451, 446, 442, 437, 433, 428, 424, 420, 416, 412, 408, 404, 400, 396, 392, 388,
    385, 381, 377, 374, 370, 367, 363, 360, 357, 354, 350, 347, 344, 341, 338, 335,
    332, 329, 326, 323, 320, 318, 315, 312, 310, 307, 304, 302, 299, 297, 294, 292,
    289, 287, 285, 282, 280, 278, 275, 273, 271, 269, 267, 265, 263, 261, 259
};

const uint8 stackblur_shr[255] = {
    9, 11, 12, 13, 13, 14, 14, 15, 15, 15, 15, 16, 16, 16, 16, 17,
    17, 17, 17, 17, 17, 17, 18, 18, 18, 18, 18, 18, 18, 18, 18, 19,
    19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 20, 20, 20,
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 21,
    21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21,
    21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 22, 22, 22, 22, 22, 22,
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22,
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 23,
    23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
    23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
    23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
    23, 23, 23, 23, 23, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24
};

namespace
{
    constexpr unsigned int minRadius = 2;
    constexpr unsigned int maxRadius = 254;

    /** Blurs `count` runs of `length` bytes. Run k starts at base + k × runStep and
        its bytes are `step` apart. */
    void blurRuns (uint8* base, int count, int runStep, int length, int step, int radius, std::vector<uint8>& stack)
    {
        // Weights rise from 1 at the stack's ends to r + 1 at its centre; for radius 2 the stack
        // holds 5 samples weighted 1, 2, 3, 2, 1, which add up to 9 = (2 + 1)².
        const int div = radius * 2 + 1;
        const int last = length - 1;
        // Held in 64 bits so that the weighted sum, up to 255 × (r + 1)², times the multiplier
        // cannot wrap before the shift.
        const uint64 mul = stackblur_mul[radius];
        const int shr = stackblur_shr[radius];

        for (int k = 0; k < count; ++k)
        {
            uint8* const run = base + (size_t) k * (size_t) runStep;
            // sum is the weighted total; sumOut adds the samples from the oldest through the
            // centre, and sumIn adds those after the centre.
            uint32 sum = 0, sumIn = 0, sumOut = 0;

            // The left half of the stack (and its centre) repeats the first pixel.
            for (int i = 0; i <= radius; ++i)
            {
                stack[(size_t) i] = run[0];
                sum += run[0] * (uint32) (i + 1);
                sumOut += run[0];
            }

            const uint8* src = run;

            for (int i = 1; i <= radius; ++i)
            {
                // A run shorter than the radius stops advancing at its last byte, so that byte
                // fills the rest of the right half.
                if (i <= last)
                    src += step;

                stack[(size_t) (i + radius)] = *src;
                sum += *src * (uint32) (radius + 1 - i);
                sumIn += *src;
            }

            int sp = radius;
            int xp = jmin (radius, last);
            src = run + (size_t) xp * (size_t) step;
            uint8* dst = run;

            for (int x = 0; x < length; ++x)
            {
                *dst = (uint8) ((sum * mul) >> shr);
                dst += step;
                sum -= sumOut;

                // sp + r + 1 modulo div is the slot of the oldest sample, which leaves the window
                // now and is overwritten by the incoming one.
                int stackStart = sp + div - radius;

                if (stackStart >= div)
                    stackStart -= div;

                auto& oldest = stack[(size_t) stackStart];
                sumOut -= oldest;

                // Past the run's end the last byte is read again, which repeats the edge pixel on
                // the right.
                if (xp < last)
                {
                    src += step;
                    ++xp;
                }

                oldest = *src;
                sumIn += *src;
                // Removing sumOut and then adding sumIn shifts every weight by one step: samples
                // left of the centre lose one, and those right of it gain one.
                sum += sumIn;

                if (++sp >= div)
                    sp = 0;

                sumOut += stack[(size_t) sp];
                sumIn -= stack[(size_t) sp];
            }
        }
    }
} // namespace

void applyStackBlur (Image& image, unsigned int radius)
{
    if (! image.isValid())
        return;

    // A radius of 0 or 1 still blurs at 2, so a caller wanting no blur must skip the call; the
    // upper limit of 254 keeps the index inside the 255-entry tables.
    const auto r = (int) jlimit (minRadius, maxRadius, radius);
    Image::BitmapData data (image, Image::BitmapData::readWrite);
    std::vector<uint8> stack ((size_t) (2 * r + 1));

    blurRuns (data.data, data.height, data.lineStride, data.width, data.pixelStride, r, stack);
    // The second pass swaps the strides, so its runs are columns over rows already blurred
    // horizontally.
    blurRuns (data.data, data.width, data.pixelStride, data.height, data.lineStride, r, stack);
}

} // namespace juce
