/*
 * Checks the chart's background grid: gain labels chosen by the graph scale, horizontal gain
 * lines, frequency lines from 10 Hz to 40 kHz with thicknesses set by leading digit, frequency
 * labels under the plot, and a geometry that does not depend on the component's size. GridFixture
 * places the background at 78, 0, 1095 x 418 and paints it into a cleared ARGB image. inked then
 * treats any pixel with non-zero alpha as drawn, so every pixel test reads only coverage, except
 * the scale comparison, which compares whole colours.
 */
#include "gui/chart/ChartBackground.h"
#include "gui/theme/Cvx_GUI.h"

#include <gtest/gtest.h>

namespace
{

/** The background at its place in the chart area, built for a scale. */
struct GridFixture
{
    // The scale is applied before the bounds are set. Scale 0 gives labels from 15 to -10 in steps
    // of 5, and scale 1 gives labels from 6 to -4 in steps of 2.
    explicit GridFixture (int graphScale = 0)
    {
        background.setGraphScale (graphScale);
        background.setBounds (78, 0, 1095, 418);
    }

    juce::Image render()
    {
        // The image starts fully transparent, so any non-zero alpha comes from the paint.
        juce::Image image (juce::Image::ARGB, background.getWidth(), background.getHeight(), true);
        juce::Graphics g (image);
        background.paintEntireComponent (g, false);
        return image;
    }

    ChartBackground background;
};

bool inked (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha() > 0;
}

//==============================================================================
TEST (ChartBackground, gainLabelsFollowTheGraphScaleWithZeroOnTheMiddleLine)
{
    GridFixture wide (0), narrow (1);

    // Six gain labels from top to bottom come first, followed by the eleven frequency labels.
    EXPECT_EQ (wide.background.getLabelTexts().joinIntoString (" "),
               "15 10 5 0 -5 -10 10 20 50 100 200 500 1k 2k 5k 10k 20k");
    EXPECT_EQ (narrow.background.getLabelTexts().joinIntoString (" "),
               "6 4 2 0 -2 -4 10 20 50 100 200 500 1k 2k 5k 10k 20k");

    // Only the gain label column differs between the two scales; the lines stay.
    const auto a = wide.render(), b = narrow.render();
    // x < 40 covers the gain label column, whose box ends at 38.75. Only pixels there may differ
    // between the two scales.
    int changedOutsideLabels = 0, changedInLabels = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                (x < 40 ? changedInLabels : changedOutsideLabels) += 1;

    EXPECT_GT (changedInLabels, 0);
    EXPECT_EQ (changedOutsideLabels, 0);
}

TEST (ChartBackground, gainLabelsAreRightAlignedAndCentredOnTheirGainLevels)
{
    GridFixture f;
    const auto image = f.render();

    // Label k is centred on y = 15 + 63.125 k and ends at the 38.75 box edge.
    for (int k = 0; k < 6; ++k)
    {
        // For example, k = 5 gives 15 + 5 × 63.125 = 330.625. Ink is searched within 12 px of that
        // centre and left of x 40.
        const auto centreY = ChartBackground::plotTop + ChartBackground::gainStep * (float) k;
        juce::Rectangle<int> ink;

        for (int y = (int) centreY - 12; y <= (int) centreY + 12; ++y)
            for (int x = 0; x < 40; ++x)
                if (inked (image, x, y))
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

        ASSERT_FALSE (ink.isEmpty()) << "label " << k;
        EXPECT_NEAR (ink.getCentreY(), centreY, 2.0f) << "label " << k;
        EXPECT_NEAR (ink.getRight(), 38.75f, 2.0f) << "label " << k;
    }
}

TEST (ChartBackground, horizontalLinesOnlyBetweenTheTopAndBottomEdges)
{
    GridFixture f;
    const auto image = f.render();
    // 1066 lies right of the 40 kHz line at 1053.5, so only horizontal lines can put ink there.
    const int xBetweenVerticalLines = 1066; // between the 40 kHz line and the plot's right edge

    // y 15 is the top edge, and 393 is the bottom edge at 15 + 6 × 63.125 = 393.75 truncated;
    // neither edge gets a line.
    EXPECT_FALSE (inked (image, xBetweenVerticalLines, 15)) << "no line at the top";
    EXPECT_FALSE (inked (image, xBetweenVerticalLines, 393)) << "no line at the bottom";

    // The five inner lines fall at y 78, 141, 204, 267 and 330, after truncation.
    for (int k = 1; k <= 4 + 1; ++k)
        EXPECT_TRUE (inked (image, xBetweenVerticalLines, (int) (15.0f + 63.125f * (float) k)))
            << "gain line " << k;

    // x 1085 on the first gain line (y 78) must be empty, so the lines stop before it.
    EXPECT_FALSE (inked (image, 1085, 78)) << "lines end at the plot's right edge";
}

TEST (ChartBackground, frequencyLinesRunFromTenHertzToFortyKilohertz)
{
    GridFixture f;
    const auto& lines = f.background.getVerticalLines();

    // 10 Hz, then 20..90, 100..900, 1k..9k, 10k..40k
    ASSERT_EQ (lines.size(), 1u + 8u + 9u + 9u + 4u);

    struct Case
    {
        double hz;
        float x, thickness;
    };

    // The thickness depends on the leading digit: each decade line (100, 1000) is 0.3853731, 20 Hz
    // is the thinnest, and the 10 Hz line is thinner than the other decade lines.
    for (const auto c : { Case { 10.0, 100.5f, 0.13258491f }, // thinner than the other decades
                          Case { 20.0, 180.5f, 0.1347097f },  // digit 2: the thinnest
                          Case { 90.0, 353.5f, 0.3241090f },  // digit 9
                          Case { 100.0, 365.5f, 0.3853731f }, // a decade
                          Case { 1000.0, 629.5f, 0.3853731f },
                          Case { 40000.0, 1053.5f, 0.1623223f } }) // the last line
    {
        const auto found = std::find_if (lines.begin(), lines.end(), [&] (auto& l) { return l.frequencyHz == c.hz; });
        ASSERT_NE (found, lines.end()) << c.hz << " Hz";
        EXPECT_FLOAT_EQ (found->x, c.x) << c.hz << " Hz";
        EXPECT_NEAR (found->thickness, c.thickness, 1e-5f) << c.hz << " Hz";
    }

    for (const auto& line : lines)
    {
        // Every line lies left of plotRight, and each x ends in .5.
        EXPECT_LT (line.x, ChartBackground::plotRight) << "no line at 50 kHz";
        EXPECT_EQ (line.x - std::floor (line.x), 0.5f) << line.frequencyHz << " Hz lies on a half pixel";
    }

    const auto image = f.render();
    // The 10 Hz line at x 100.5 and the 40 kHz line at 1053.5 must leave ink in the painted image,
    // while x 1080 must not.
    EXPECT_TRUE (inked (image, 100, 200)) << "the 10 Hz line is painted";
    EXPECT_TRUE (inked (image, 1053, 200)) << "the 40 kHz line is painted";
    EXPECT_FALSE (inked (image, 1080, 200)) << "no 50 kHz line";
}

TEST (ChartBackground, frequencyLabelsSitUnderTheirLines)
{
    GridFixture f;
    const auto image = f.render();

    // "1k" centred under the 1 kHz line (x 629.5; label boxes use the untruncated 630.43).
    juce::Rectangle<int> ink;

    // The search covers the strip below the plot, from y 394 to 418, near the 1 kHz line.
    for (int y = 394; y < 418; ++y)
        for (int x = 600; x < 660; ++x)
            if (inked (image, x, y))
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

    ASSERT_FALSE (ink.isEmpty());
    EXPECT_NEAR (ink.getCentreX(), 630.4f, 2.0f);
    EXPECT_LT (ink.getY(), 400) << "aligned to the top of the box under the plot";

    // Nothing under the plot right of the 20k label.
    for (int y = 394; y < 418; ++y)
        for (int x = 1040; x < 1095; ++x)
            ASSERT_FALSE (inked (image, x, y)) << "ink at " << x << ", " << y;
}

TEST (ChartBackground, geometryIsFixedAndAnEmptyClipPaintsNothing)
{
    ChartBackground background;
    // A new background has an empty grid path until its first layout.
    EXPECT_TRUE (background.getGridPath().isEmpty()) << "built by the first layout";

    // The zero-sized bounds plus an explicit resized still build the grid. A later resize to 300 x
    // 100 must leave the path's bounds unchanged.
    background.setBounds (0, 0, 0, 0);
    background.resized();
    const auto built = background.getGridPath().getBounds();
    EXPECT_FALSE (built.isEmpty()) << "a zero-sized component still builds the grid";

    background.setBounds (0, 0, 300, 100);
    EXPECT_EQ (background.getGridPath().getBounds(), built) << "the geometry does not depend on the size";

    juce::Image image (juce::Image::ARGB, 300, 100, true);
    juce::Graphics g (image);
    // With the clip reduced to an empty rectangle, paint must leave every pixel transparent.
    g.reduceClipRegion (juce::Rectangle<int>());
    background.paint (g);

    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

} // namespace
