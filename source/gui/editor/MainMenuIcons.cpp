/*
 * Builds the filled outline of each menu-bar button icon in a 24 x 24 box, and the public switch
 * picks one of three private builders. Strokes are turned into fill areas with PathStrokeType, so
 * every icon can be drawn with a single fillPath. The cog's hole is a circle wound the other way,
 * so the result relies on non-zero winding.
 */
#include "gui/editor/MainMenuIcons.h"

namespace MainMenuIcons
{
namespace
{
    using juce::MathConstants;

    /** A circle traced against the usual direction: inside another shape it
        leaves a hole under the non-zero winding rule. */
    void addHole (juce::Path& p, float cx, float cy, float radius)
    {
        p.startNewSubPath (cx + radius, cy);
        // Starts at 3 o'clock, where the sub-path began, and sweeps one full turn anticlockwise,
        // from pi/2 down to -3pi/2.
        p.addCentredArc (cx, cy, radius, radius, 0.0f, MathConstants<float>::halfPi, -MathConstants<float>::halfPi * 3.0f);
        p.closeSubPath();
    }

    juce::Path headphones()
    {
        juce::Path band;
        // Draws a little more than a half circle over the top, to 1.05 times a quarter turn each
        // side, so its ends dip just below the cups' top at y 13.
        band.addCentredArc (12.0f, 13.0f, 8.5f, 8.5f, 0.0f, -MathConstants<float>::halfPi * 1.05f,
                            MathConstants<float>::halfPi * 1.05f, true);

        juce::Path icon;
        // Turns the band into a 2.2-wide filled outline, because the icon is filled and not
        // stroked.
        juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (icon, band);

        icon.addRoundedRectangle (2.5f, 13.0f, 5.5f, 8.5f, 1.8f);
        icon.addRoundedRectangle (16.0f, 13.0f, 5.5f, 8.5f, 1.8f);
        return icon;
    }

    juce::Path spectrum()
    {
        juce::Path icon;
        const float heights[] = { 7.0f, 12.0f, 17.0f, 13.0f, 9.0f, 5.0f };

        for (int i = 0; i < 6; ++i)
            icon.addRoundedRectangle (2.0f + (float) i * 3.5f, 21.5f - heights[i], 2.6f, heights[i], 0.8f);

        return icon;
    }

    juce::Path cog()
    {
        constexpr int teeth = 8;
        constexpr float cx = 12.0f, cy = 12.0f;

        juce::Path icon;
        icon.addEllipse (cx - 7.5f, cy - 7.5f, 15.0f, 15.0f);

        for (int i = 0; i < teeth; ++i)
        {
            juce::Path tooth;
            // The tooth spans y 1 to 7 and the disc's top is at 4.5, so each tooth overlaps the
            // body and merges with it when filled.
            tooth.addRoundedRectangle (cx - 2.0f, cy - 11.0f, 4.0f, 6.0f, 1.0f);
            tooth.applyTransform (juce::AffineTransform::rotation ((float) i * MathConstants<float>::twoPi / (float) teeth, cx, cy));
            icon.addPath (tooth);
        }

        addHole (icon, cx, cy, 3.2f);
        return icon;
    }
} // namespace

juce::Path getButtonShapePath (ButtonShape shape)
{
    switch (shape)
    {
    case ButtonShape::audition:
        return headphones();
    case ButtonShape::analyser:
        return spectrum();
    case ButtonShape::analyserSettings:
        return cog();
    }

    // Only reached for a value outside the enum, and gives an empty path.
    return {};
}
} // namespace MainMenuIcons
