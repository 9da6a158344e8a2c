/*
 * Exhibits the drawing helpers in case tables, one captioned cell per case. It covers FigmaShadow
 * inner and outer shadows on a rounded box, stack blur at several radii, QvGradientMaskComponent
 * edge fades, and text laid out as a path. Shadow and blur cases use 120 x 80 cells and
 * gradient-mask cases 160 x 100. Every loop pairs a caption with the parameters it names.
 */
#include "Gallery.h"

#include "qv_gui/drawing/FigmaShadow.h"
#include "qv_gui/drawing/QvGradientMaskComponent.h"
#include "qv_gui/drawing/QvPathHelpers.h"
#include "qv_gui/drawing/QvStackBlur.h"

namespace
{
const juce::Colour shapeColour { 0xff4a4d55 };

// An 80 x 48 box at (20, 16) with 8 px corners, which leaves a 20 px margin at the sides and 16 px
// at the top and bottom of a 120 x 80 cell.
juce::Path roundedBox()
{
    juce::Path p;
    p.addRoundedRectangle (20.0f, 16.0f, 80.0f, 48.0f, 8.0f);
    return p;
}
} // namespace

QV_GALLERY_EXHIBIT (shadows)
{
    struct Case
    {
        const char* caption;
        juce::FigmaShadow shadow;
    };

    // The shadow's four numbers follow the captions: offset x, offset y, radius and spread.
    const Case inner[] = {
        { "inner (0, 2), sharp: 2-pixel band", { juce::Colours::black, 0, 2, 0, 0 } },
        { "inner (0, 2), radius 5", { juce::Colours::black, 0, 2, 5, 0 } },
        { "inner (0, 2), radius 5, spread 1 (= spread 0)", { juce::Colours::black, 0, 2, 5, 1 } },
        { "inner (0, 2), radius 5, spread 4", { juce::Colours::black, 0, 2, 5, 4 } },
        { "inner (4, 6), radius 8, red", { juce::Colour (0xccff2020), 4, 6, 8, 0 } },
    };

    for (const auto& c : inner)
        sheet.add (c.caption, 120, 80, [&] (juce::Graphics& g) {
            g.setColour (shapeColour);
            g.fillPath (roundedBox());
            // The inner shadow is drawn after the fill so that it lies over the shape.
            c.shadow.drawInnerShadowForPath (g, roundedBox());
        });

    sheet.newRow();

    // The shadow's four numbers follow the captions: offset x, offset y, radius and spread.
    const Case outer[] = {
        { "outer (0, 0), sharp", { juce::Colours::black, 0, 0, 0, 0 } },
        { "outer (0, 0), sharp, spread 1", { juce::Colours::black, 0, 0, 0, 1 } },
        { "outer (4, 4), radius 6", { juce::Colours::black, 4, 4, 6, 0 } },
        { "outer (0, 3), radius 10, spread 3", { juce::Colour (0xff000000), 0, 3, 10, 3 } },
        { "outer (0, 0), radius 12, blue glow", { juce::Colour (0xff0092ff), 0, 0, 12, 2 } },
    };

    for (const auto& c : outer)
        sheet.add (
            c.caption, 120, 80, [&] (juce::Graphics& g) {
                // The outer shadow is drawn before the fill so that the shape covers its inside.
                c.shadow.drawOuterShadowForPath (g, roundedBox());
                g.setColour (shapeColour);
                g.fillPath (roundedBox());
            },
            juce::Colour (0xff8a8d95));
}

QV_GALLERY_EXHIBIT (stack_blur)
{
    // Radius 0 shows the mask before blurring; the other radii range from small up to past the cap
    // that the caption names.
    for (const unsigned radius : { 0u, 2u, 5u, 12u, 40u, 300u })
    {
        // A cleared single-channel image, so only alpha is drawn into it and blurred.
        juce::Image mask (juce::Image::SingleChannel, 120, 80, true);
        {
            // The Graphics lives in its own scope, so drawing ends before the image is blurred.
            juce::Graphics g (mask);
            g.setColour (juce::Colours::white);
            g.fillRect (30, 20, 60, 40);
            g.drawLine (0.0f, 79.0f, 120.0f, 0.0f, 2.0f);
        }

        if (radius > 0)
            juce::applyStackBlur (mask, radius);

        // For example, 300 gives "radius 300 (blurs as 254)", and 12 gives "radius 12".
        const auto caption = radius == 0 ? juce::String ("mask") : "radius " + juce::String (radius) + (radius > 254 ? " (blurs as 254)" : "");
        sheet.add (caption, 120, 80, [&] (juce::Graphics& g) {
            g.setColour (juce::Colours::white);
            // With fillAlphaChannelWithCurrentBrush set to true, the single-channel mask is
            // painted in the white brush using its alpha.
            g.drawImageAt (mask, 0, 0, true);
        });
    }
}

QV_GALLERY_EXHIBIT (gradient_mask)
{
    struct Case
    {
        const char* caption;
        bool left, top, right, bottom;
        int band;
    };

    const Case cases[] = {
        { "all edges off: nothing", false, false, false, false, 0 },
        { "left and right, fade 30", true, false, true, false, 0 },
        { "top and bottom, fade 30, band 8", false, true, false, true, 8 },
        { "all four, band 4", true, true, true, true, 4 },
    };

    for (const auto& c : cases)
    {
        juce::QvGradientMaskComponent mask;
        auto& m = mask.getMask();
        const juce::Colour edge (0xff181419);
        // Each gradient spans a unit distance: the left and top edges go from opaque to clear, and
        // the right and bottom edges are reversed.
        m.leftGradient = juce::ColourGradient (edge, 0, 0, edge.withAlpha (0.0f), 1, 0, false);
        m.topGradient = juce::ColourGradient (edge, 0, 0, edge.withAlpha (0.0f), 0, 1, false);
        m.rightGradient = juce::ColourGradient (edge.withAlpha (0.0f), 0, 0, edge, 1, 0, false);
        m.bottomGradient = juce::ColourGradient (edge.withAlpha (0.0f), 0, 0, edge, 0, 1, false);
        // All edges get a 30 px fade; only the band width and the enabled flags change per case.
        m.leftFade = m.topFade = m.rightFade = m.bottomFade = 30;
        m.leftBand = m.topBand = m.rightBand = m.bottomBand = c.band;
        m.leftEnabled = c.left;
        m.topEnabled = c.top;
        m.rightEnabled = c.right;
        m.bottomEnabled = c.bottom;
        // The component size must match the 160 x 100 cell.
        mask.setSize (160, 100);

        sheet.add (c.caption, 160, 100, [&] (juce::Graphics& g) {
            // a bright grid under the mask shows where it fades
            g.setColour (juce::Colour (0xffdee00c));
            for (int x = 0; x < 160; x += 10)
                g.drawVerticalLine (x, 0.0f, 100.0f);
            for (int y = 0; y < 100; y += 10)
                g.drawHorizontalLine (y, 0.0f, 160.0f);
            // The mask is painted directly over the grid, with no parent component involved.
            mask.paint (g);
        });
    }
}

QV_GALLERY_EXHIBIT (text_to_path)
{
    const juce::Font font (18.0f, juce::Font::bold);

    struct Case
    {
        const char* caption;
        const char* text;
        juce::Justification justification;
        int maxLines;
    };

    const Case cases[] = {
        { "centred", "12.5 kHz", juce::Justification::centred, 1 },
        { "left", "-6.0 dB", juce::Justification::centredLeft, 1 },
        { "too long, 3 lines allowed: one line", "a label much longer than its box", juce::Justification::centred, 3 },
    };

    for (const auto& c : cases)
        sheet.add (c.caption, 140, 40, [&] (juce::Graphics& g) {
            juce::Path p;
            juce::qv_path_helpers::addTextToPath (p, font, c.text, 5.0f, 5.0f, 130.0f, 30.0f, c.justification, c.maxLines, 1.0f, true);
            g.setColour (juce::Colour (0xff3a3a40));
            g.drawRect (5, 5, 130, 30);
            g.setColour (juce::Colour (0xffe8e8e8));
            g.fillPath (p);
        });
}
