#include "gui/theme/Cvx_LAF_Elements.h"

#include <cmath>
#include <initializer_list>

namespace
{
using Points = std::initializer_list<juce::Point<float>>;

juce::Path roundedOpenPath (Points points, float cornerRadius)
{
    juce::Path path;
    auto it = points.begin();
    path.startNewSubPath (*it);

    for (++it; it != points.end(); ++it)
        path.lineTo (*it);

    return path.createPathWithRoundedCorners (cornerRadius);
}

juce::Path highPassGentlePath()
{
    return roundedOpenPath ({ { 1.6f, 14.4f }, { 12.8f, 4.0f }, { 27.2f, 4.0f } }, 4.0f);
}

// The boost and the cut branch, each drawn from the common tip at the right.
// Two sub-paths rather than one line that turns back on itself at the tip: a
// stroke along an exact reversal is numerically fragile and can leave a notch
// in the filled outline, depending on the direction the path runs.
juce::Path lowShelfPath()
{
    auto path = roundedOpenPath ({ { 32.0f, 8.8f }, { 20.0f, 8.8f }, { 12.8f, 3.2f }, { 3.2f, 3.2f } }, 3.2f);
    path.addPath (roundedOpenPath ({ { 32.0f, 8.8f }, { 20.0f, 8.8f }, { 12.8f, 14.4f }, { 3.2f, 14.4f } }, 3.2f));
    return path;
}

juce::Path unscaledIcon (FilterIconType type)
{
    switch (type)
    {
    case highPassGentle:
    case highPassGentleAlt:
        return highPassGentlePath();

    case highPassSteep:
        return roundedOpenPath ({ { 6.4f, 14.4f }, { 12.8f, 4.0f }, { 27.2f, 4.0f } }, 4.0f);

    case highPassSteepResonant:
    case highPassSteepResonantAlt:
        return roundedOpenPath ({ { 5.6f, 14.4f }, { 12.0f, 4.0f }, { 14.4f, 0.8f }, { 17.6f, 4.0f }, { 27.2f, 4.0f } }, 4.0f);

    case highPassGentleResonant:
        return roundedOpenPath ({ { 1.6f, 14.4f }, { 11.2f, 4.0f }, { 14.4f, 0.8f }, { 17.6f, 4.0f }, { 27.2f, 4.0f } }, 4.0f);

    case bell:
        // The boost and the cut drawn as one line that returns along itself.
        return roundedOpenPath ({ { 3.2f, 8.8f }, { 9.6f, 8.8f }, { 16.8f, 1.6f }, { 24.0f, 8.8f }, { 32.0f, 8.8f }, { 24.0f, 8.8f }, { 16.8f, 16.0f }, { 9.6f, 8.8f }, { 3.2f, 8.8f } },
                                3.2f);

    case lowShelf:
        return lowShelfPath();

    case highShelf:
    {
        // The low shelf turned by 180 degrees about the origin.
        auto path = lowShelfPath();
        path.applyTransform (juce::AffineTransform::scale (-1.0f, -1.0f));
        return path;
    }

    case lowPass:
    {
        auto path = highPassGentlePath();
        const auto centreX = path.getBounds().getCentreX();
        path.applyTransform (juce::AffineTransform (-1.0f, 0.0f, 2.0f * centreX, 0.0f, 1.0f, 0.0f));
        return path;
    }

    case passiveSection:
    {
        auto path = roundedOpenPath ({ { 1.6f, 4.0f }, { 8.6f, 4.8f }, { 16.5f, 9.8f }, { 28.8f, 5.0f }, { 34.1f, 9.5f }, { 42.0f, 12.2f } },
                                     4.0f);
        const auto centreY = path.getBounds().getCentreY();
        path.applyTransform (juce::AffineTransform (1.0f, 0.0f, 0.0f, 0.0f, 1.35f, -0.35f * centreY));
        return path;
    }
    }

    return {};
}

// Brings a shifted pixel coordinate back into 0..size-1 (wrap-around).
int wrapCoordinate (int value, int size)
{
    value %= size;
    return value < 0 ? value + size : value;
}

// Offsets shift the pattern with wrap-around, so only their remainder modulo
// the image size matters; reducing them first keeps the integer conversion
// in range whatever the caller passes.
float reducedOffset (float offset, int size)
{
    return std::isfinite (offset) ? std::fmod (offset, (float) size) : 0.0f;
}

juce::Image makeConicalGradientImage (const juce::ColourGradient& gradient, float diameter, int size,
                                      float offsetX, float offsetY)
{
    juce::HeapBlock<juce::PixelARGB> table;
    const auto numEntries = gradient.createLookupTable (juce::AffineTransform(), table);

    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    const auto centre = diameter * 0.5f;
    const auto shiftX = reducedOffset (offsetX, size);
    const auto shiftY = reducedOffset (offsetY, size);
    constexpr auto pi = juce::MathConstants<float>::pi;

    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            // Entry 0 at 9 o'clock (angle -pi), running clockwise on screen.
            const auto angle = std::atan2 ((float) y - centre, (float) x - centre);
            const auto index = juce::jlimit (0, numEntries - 1,
                                             juce::roundToInt ((angle + pi) * (1.0f / (2.0f * pi)) * (float) (numEntries - 1)));

            const auto px = wrapCoordinate ((int) ((float) x + shiftX), size);
            const auto py = wrapCoordinate ((int) ((float) y + shiftY), size);
            reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (px, py))->set (table[index]);
        }
    }

    return image;
}
} // namespace

namespace CvxLafHelpers
{
juce::Path getFilterIcon (FilterIconType type, bool outline)
{
    auto icon = unscaledIcon (type);
    icon.applyTransform (juce::AffineTransform::scale (1.25f));

    if (! outline)
        return icon;

    juce::Path strokeShape;
    juce::PathStrokeType (2.125f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (strokeShape, icon);
    return strokeShape;
}

void fillConicalGradient (juce::Graphics* g, const juce::ColourGradient& gradient,
                          const float& diameter, const float& areaSize,
                          const float& offsetX, const float& offsetY,
                          const float& ringThickness)
{
    const auto size = std::isfinite (diameter) ? juce::roundToInt (diameter) : 0;

    if (g == nullptr || size <= 0 || gradient.getNumColours() < 2)
        return;

    const auto gradientImage = makeConicalGradientImage (gradient, diameter, size, offsetX, offsetY);
    const auto origin = juce::roundToInt ((areaSize - diameter) * 0.5f);

    if (ringThickness > 0.0f && ringThickness < diameter * 0.5f)
    {
        juce::Image mask (juce::Image::ARGB, size, size, true);
        {
            juce::Graphics maskGraphics (mask);
            maskGraphics.setColour (juce::Colours::red);
            maskGraphics.drawEllipse (ringThickness * 0.5f, ringThickness * 0.5f,
                                      (float) size - ringThickness, (float) size - ringThickness, ringThickness);
        }

        juce::Image ring (juce::Image::ARGB, size, size, true);
        {
            juce::Graphics ringGraphics (ring);
            ringGraphics.reduceClipRegion (mask, juce::AffineTransform());
            ringGraphics.drawImageAt (gradientImage, 0, 0);
        }

        g->drawImageAt (ring, origin, origin);
        return;
    }

    juce::Path disc;
    disc.addEllipse ((float) origin, (float) origin, (float) size, (float) size);
    g->reduceClipRegion (disc);
    g->drawImageAt (gradientImage, origin, origin);
}
} // namespace CvxLafHelpers
