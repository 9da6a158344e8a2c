/*
 * Exhibits two drawing helpers. The first draws every filter icon type from 0 to 10, once stroked
 * and once filled. The second draws the conical gradient fill as discs and rings, some with an
 * offset centre. Icons are scaled into a fixed inner rectangle of each tile, and the gradient
 * cases come from a table that one loop turns into tiles.
 */
#include "Gallery.h"

#include "gui/theme/Cvx_GUI.h"
#include "gui/theme/Cvx_LAF_Elements.h"

QV_GALLERY_EXHIBIT (filter_icons)
{
    // Indexed by icon type, so the loop bound of 10 below must match these 11 entries.
    const char* const names[] = { "0 HP gentle", "1 HP steep", "2 = 0", "3 HP steep res.", "4 HP gentle res.", "5 = 3",
                                  "6 bell", "7 low shelf", "8 high shelf", "9 low pass", "10 passive" };

    // The outline flag picks the filled path when true and the stroked one when false, as the
    // captions say.
    for (const auto outline : { false, true })
    {
        sheet.newRow();

        for (int type = 0; type <= 10; ++type)
        {
            const auto path = CvxLafHelpers::getFilterIcon (static_cast<FilterIconType> (type), outline);

            sheet.add (juce::String (names[type]) + (outline ? " (filled)" : " (stroked)"), 64, 40, [&] (juce::Graphics& g) {
                // Icons are fitted into their bounds by the widgets that draw them.
                const auto fit = path.getTransformToScaleToFit (juce::Rectangle<float> (6.0f, 6.0f, 52.0f, 28.0f), true);
                g.setColour (Cvx_GUI::filterEq1Colour);

                if (outline)
                    g.fillPath (path, fit);
                else
                    g.strokePath (path, juce::PathStrokeType (1.5f), fit);
            });
        }
    }
}

QV_GALLERY_EXHIBIT (conical_gradient)
{
    // Both ends are red with stops at each quarter, so the colours run once round and come back to
    // red.
    juce::ColourGradient rainbow (juce::Colours::red, 0.0f, 0.0f, juce::Colours::red, 60.0f, 0.0f, false);
    rainbow.addColour (0.25, juce::Colours::yellow);
    rainbow.addColour (0.5, juce::Colours::green);
    rainbow.addColour (0.75, juce::Colours::blue);

    const juce::ColourGradient greyRamp (juce::Colours::black, 0.0f, 0.0f, juce::Colours::white, 100.0f, 0.0f, false);

    struct Case
    {
        const char* caption;
        const juce::ColourGradient* gradient;
        float diameter, offsetX, offsetY, ring;
    };

    // Every case uses a 60 px diameter in an 80 px tile; a ring value of 0 draws a full disc, as
    // the captions show.
    const Case cases[] = {
        { "disc: black at 9 o'clock, clockwise", &greyRamp, 60.0f, 0.0f, 0.0f, 0.0f },
        { "disc, 4 colours", &rainbow, 60.0f, 0.0f, 0.0f, 0.0f },
        { "ring of 6", &rainbow, 60.0f, 0.0f, 0.0f, 6.0f },
        { "offset (15, 0)", &greyRamp, 60.0f, 15.0f, 0.0f, 0.0f },
        { "offset (-10, 20), ring of 10", &greyRamp, 60.0f, -10.0f, 20.0f, 10.0f },
    };

    for (const auto& c : cases)
    {
        sheet.add (
            c.caption, 80, 80, [&] (juce::Graphics& g) { CvxLafHelpers::fillConicalGradient (&g, *c.gradient, c.diameter, 80.0f, c.offsetX, c.offsetY, c.ring); },
            Cvx_GUI::headerBackgroundColour);
    }
}
