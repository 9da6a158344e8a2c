/*
 * Checks the meter panel beside the chart: two segmented bar meters, a hold diode drawn over each,
 * a dB ruler on the outer side and a peak/RMS scale switch. Each level is checked twice, through
 * the count of unlit segments a meter reports and through the pixels it paints into an image,
 * where segment i is sampled at y i × 6 + 2. Switching the scale must move meters, diodes, ruler
 * labels and mode text together, also when it comes before the panel's first layout.
 */
#include "gui/chart/IOMeterPanel.h"
#include "gui/theme/Cvx_GUI.h"

#include <gtest/gtest.h>

namespace
{

juce::Image renderComponent (juce::Component& c)
{
    // Painting into a cleared ARGB image of the component's size leaves alpha 0 wherever the
    // component draws nothing, which the diode tests rely on.
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

/** Reads the painted state of every segment of a bar meter: the pixel at each
    segment's centre is either the dark unlit colour or a lit one. */
int countUnlitSegmentsInPicture (IOMeter& meter)
{
    const auto image = renderComponent (meter);
    int unlit = 0;

    for (int i = 0; i < meter.getSegmentCount(); ++i)
    {
        // Segments are 6 px apart, so y i × 6 + 2 lies inside segment i at the meter's centre; a
        // pixel still in the background colour means that segment was never drawn.
        const auto pixel = image.getPixelAt (meter.getWidth() / 2, i * 6 + 2);
        EXPECT_NE (pixel, Cvx_GUI::backgroundColour) << "segment " << i << " was not painted";
        // Only the exact unlit colour counts, so a lit segment of any gradient colour is never
        // counted.
        unlit += pixel == juce::Colour (IOMeter::unlitSegmentColour) ? 1 : 0;
    }

    return unlit;
}

/** A panel laid out as beside the chart (78 × 432). */
struct PanelFixture
{
    explicit PanelFixture (bool isOutput = false)
        : panel (isOutput) { panel.setBounds (0, 0, 78, 432); }
    IOMeterPanel panel;
};

//==============================================================================
struct LevelCase
{
    int mode; // 0 peak, 1 RMS
    float db;
    // dB below the top of the scale, limited to its range: in peak mode 0 dB gives -3, 5 dB gives
    // 0 and -30 dB gives -18.
    float expectedLevel;
    // Segments above the level, rounded: 3 × 56 / 18 = 9.33 gives 9.
    int expectedUnlit;
};

class MeterLevels : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P (MeterLevels, dbValueLightsTheSegmentsUpToItsLevel)
{
    const auto c = GetParam();
    PanelFixture f;
    f.panel.setPeakRms (c.mode);

    for (int channel : { 0, 1 })
    {
        auto& meter = f.panel.getMeter (channel);
        ASSERT_EQ (meter.getSegmentCount(), 56);

        const auto level = f.panel.levelFromDb (c.db);
        EXPECT_FLOAT_EQ (level, c.expectedLevel);

        // The count the meter reports and the picture it paints must both match the expected
        // value.
        meter.setLevel (level);
        EXPECT_EQ (meter.getNumUnlitSegments(), c.expectedUnlit);
        EXPECT_EQ (countUnlitSegmentsInPicture (meter), c.expectedUnlit);
    }
}

// For example, peak -6 dB is 9 dB below the +3 dB top: 9 × 56 / 18 = 28 unlit, half the bar; RMS
// -13.5 dB gives 13.5 × 56 / 27 = 28 as well.
INSTANTIATE_TEST_SUITE_P (PeakAndRms, MeterLevels,
                          ::testing::Values (
                              // peak scale: +3 dB at the top, 18 dB range, 56 / 18 segments per dB
                              LevelCase { 0, 3.0f, 0.0f, 0 },
                              LevelCase { 0, 5.0f, 0.0f, 0 },      // above the top: full scale
                              LevelCase { 0, 0.0f, -3.0f, 9 },     // round (9.33)
                              LevelCase { 0, -15.0f, -18.0f, 56 }, // bottom of the scale: nothing lit
                              LevelCase { 0, -30.0f, -18.0f, 56 },
                              LevelCase { 0, -100.0f, -18.0f, 56 }, // the meters' start value
                              LevelCase { 0, -6.0f, -9.0f, 28 },
                              // RMS scale: 0 dB at the top, 27 dB range, 56 / 27 segments per dB
                              LevelCase { 1, 0.0f, 0.0f, 0 },
                              LevelCase { 1, -13.5f, -13.5f, 28 }, // exactly half
                              LevelCase { 1, -27.0f, -27.0f, 56 },
                              LevelCase { 1, 2.0f, 0.0f, 0 },
                              LevelCase { 1, -3.0f, -3.0f, 6 })); // round (6.22)

TEST (MeterSegments, levelsOutsideTheScaleWrittenDirectlyStayWithinTheSegments)
{
    PanelFixture f;
    auto& meter = f.panel.getMeter (0);

    // The level goes in without the panel's limiting, yet the count still stays within 0 to 56.
    meter.setLevel (-100.0f);
    EXPECT_EQ (meter.getNumUnlitSegments(), 56);
    meter.setLevel (4.0f);
    EXPECT_EQ (meter.getNumUnlitSegments(), 0);
}

TEST (MeterSegments, litSegmentsTakeTheGradientColourOfTheirOwnHeight)
{
    PanelFixture f;
    auto& meter = f.panel.getMeter (1);
    meter.setLevel (0.0f);
    const auto image = renderComponent (meter);
    // x 11 is the centre of the 22 px wide meter.
    const auto segmentColour = [&] (int i) { return image.getPixelAt (11, i * 6 + 2); };

    EXPECT_GT (segmentColour (0).getRed(), 0xc0) << "red at the top";
    EXPECT_LT (segmentColour (0).getGreen(), 0x20);
    EXPECT_GT (segmentColour (8).getGreen(), 0xa0) << "amber near the top";
    EXPECT_GT (segmentColour (8).getRed(), 0xe0);
    EXPECT_EQ (segmentColour (40), juce::Colour (0xff007000)) << "green from 60 % down";
    EXPECT_EQ (segmentColour (55), juce::Colour (0xff007000));
}

//==============================================================================
TEST (HoldDiode, sitsOnTheSegmentOfItsLevelAndPaintsNothingElse)
{
    PanelFixture f;
    auto& diode = f.panel.getHoldDiode (0);

    diode.setLevel (0.0f); // full scale: covers the top segment
    auto image = renderComponent (diode);
    EXPECT_EQ (image.getPixelAt (11, 2), juce::Colours::white);
    // y 8 lies in segment 1, just below the diode, and stays transparent.
    EXPECT_EQ (image.getPixelAt (11, 8).getAlpha(), 0) << "no background: the bar shows through";

    diode.setLevel (-3.0f); // 9 segments above it
    image = renderComponent (diode);
    EXPECT_EQ (image.getPixelAt (11, 9 * 6 + 2), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (11, 2).getAlpha(), 0);

    // -18 dB is 56 segments down, so the diode starts at y 56 × 6 = 336 and only its top 2 px fall
    // inside the 338 px component.
    diode.setLevel (-18.0f); // below the last segment, mostly outside the component
    EXPECT_EQ (diode.getNumUnlitSegments(), 56);
    image = renderComponent (diode);
    EXPECT_EQ (image.getPixelAt (11, 337), juce::Colours::white) << "its top shows at y 336";
    EXPECT_EQ (image.getPixelAt (11, 335).getAlpha(), 0);
}

TEST (HoldDiode, segmentShapesRoundOnlyTheirOuterEnds)
{
    struct Case
    {
        IOMeterPeak::ChannelType type;
        bool leftRounded, rightRounded;
    };

    for (const auto c : { Case { IOMeterPeak::roundedLeft, true, false },
                          Case { IOMeterPeak::roundedRight, false, true },
                          Case { IOMeterPeak::roundedBothEnds, true, true } })
    {
        IOMeterPeak diode (c.type);
        diode.setBounds (0, 0, 22, 338);
        // The shape is one 22 × 5 segment whatever the type; a corner point that falls outside it
        // marks that end as rounded.
        const auto& shape = diode.getDiodePath();

        EXPECT_EQ (shape.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 22.0f, 5.0f)) << "type " << (int) c.type;
        EXPECT_EQ (! shape.contains (0.2f, 0.2f), c.leftRounded) << "type " << (int) c.type;
        EXPECT_EQ (! shape.contains (21.8f, 4.8f), c.rightRounded) << "type " << (int) c.type;
        EXPECT_TRUE (shape.contains (11.0f, 2.5f));
    }
}

//==============================================================================
TEST (MeterPanel, layoutPutsTheScaleOnTheOuterSide)
{
    PanelFixture input (false), output (true);

    // Input: the ruler at x 2, then two 22 px meters 3 px apart; the output panel mirrors this
    // with the meters first and the ruler at x 50.
    EXPECT_EQ (input.panel.getRuler().getBounds(), juce::Rectangle<int> (2, 13, 26, 356));
    EXPECT_EQ (input.panel.getMeter (0).getBounds(), juce::Rectangle<int> (28, 22, 22, 338));
    EXPECT_EQ (input.panel.getMeter (1).getBounds(), juce::Rectangle<int> (53, 22, 22, 338));
    EXPECT_EQ (input.panel.getHoldDiode (1).getBounds(), input.panel.getMeter (1).getBounds());
    EXPECT_EQ (input.panel.getSideText(), "INPUT");

    EXPECT_EQ (output.panel.getRuler().getBounds(), juce::Rectangle<int> (50, 13, 26, 356));
    EXPECT_EQ (output.panel.getMeter (0).getBounds(), juce::Rectangle<int> (2, 22, 22, 338));
    EXPECT_EQ (output.panel.getMeter (1).getBounds(), juce::Rectangle<int> (27, 22, 22, 338));
    EXPECT_EQ (output.panel.getSideText(), "OUTPUT");

    // Each hold diode lies above its bar.
    auto& p = input.panel;
    // A higher child index paints later, so each diode is drawn over its bar.
    EXPECT_GT (p.getIndexOfChildComponent (&p.getHoldDiode (0)), p.getIndexOfChildComponent (&p.getMeter (0)));
    EXPECT_GT (p.getIndexOfChildComponent (&p.getHoldDiode (1)), p.getIndexOfChildComponent (&p.getMeter (1)));
}

TEST (MeterPanel, scaleSwitchMovesMetersRulerAndLabelTogether)
{
    PanelFixture f;
    auto& ruler = f.panel.getRuler();

    EXPECT_EQ (f.panel.getModeText(), "PEAK");
    // Labels are 3 dB apart on both scales: 7 from +3 to -15 for peak, 10 from 0 to -27 for RMS.
    EXPECT_EQ (ruler.getLabelTexts(), juce::StringArray ({ "+3", "0", "-3", "-6", "-9", "-12", "-15" }));
    EXPECT_EQ (ruler.getLabelSpacing(), 56);
    ASSERT_EQ (ruler.getLabelPaths().size(), 7u);

    f.panel.setPeakRms (1);
    EXPECT_EQ (f.panel.getModeText(), "RMS");
    EXPECT_FLOAT_EQ (f.panel.getTopDb(), 0.0f);
    EXPECT_FLOAT_EQ (f.panel.getRangeDb(), 27.0f);
    EXPECT_EQ (ruler.getLabelTexts(),
               juce::StringArray ({ "0", "-3", "-6", "-9", "-12", "-15", "-18", "-21", "-24", "-27" }));
    EXPECT_EQ (ruler.getLabelSpacing(), 37);
    ASSERT_EQ (ruler.getLabelPaths().size(), 10u) << "the labels were rebuilt although the ruler kept its size";

    for (int channel : { 0, 1 })
    {
        EXPECT_FLOAT_EQ (f.panel.getMeter (channel).getSegmentsPerDb(), 56.0f / 27.0f);
        EXPECT_FLOAT_EQ (f.panel.getHoldDiode (channel).getSegmentsPerDb(), 56.0f / 27.0f);
    }

    // The -27 label sits at the bottom of the meters, where a -27 dB level lights nothing.
    const auto lastLabel = ruler.getLabelPaths().back().getBounds().getCentreY() + (float) ruler.getY();
    // The label's centre is moved into panel coordinates by the ruler's y, then compared with the
    // meter bottom at y 360.
    EXPECT_NEAR (lastLabel, (float) f.panel.getMeter (0).getBottom(), 10.0f);

    f.panel.setPeakRms (0);
    EXPECT_EQ (f.panel.getModeText(), "PEAK");
    EXPECT_EQ (ruler.getLabelTexts().size(), 7);
    EXPECT_FLOAT_EQ (f.panel.getMeter (0).getSegmentsPerDb(), 56.0f / 18.0f);
}

TEST (MeterPanel, switchingToTheCurrentScaleChangesNothing)
{
    PanelFixture f;
    f.panel.setPeakRms (1);
    const auto labelsBefore = f.panel.getRuler().getLabelPaths().front().getBounds();

    f.panel.setPeakRms (1);
    f.panel.setPeakRms (2); // any non-zero mode is the RMS scale, but a different mode value
    EXPECT_EQ (f.panel.getMeterMode(), 2);
    EXPECT_FLOAT_EQ (f.panel.getRangeDb(), 27.0f);
    // Repeating mode 1 and switching to 2 keep the RMS range and the label positions; only the
    // stored mode value becomes 2.
    EXPECT_EQ (f.panel.getRuler().getLabelPaths().front().getBounds(), labelsBefore);
}

TEST (MeterPanel, rulerLabelsCarryAPlusSignOnlyAboveZero)
{
    IOMeterRuller ruler (6, -6, 3);
    // From arguments 6, -6 and 3 the ruler makes five labels, 3 dB apart from +6 down to -6.
    EXPECT_EQ (ruler.getLabelTexts(), juce::StringArray ({ "+6", "+3", "0", "-3", "-6" }));
}

TEST (MeterPanel, aPanelSwitchedBeforeItsFirstLayoutComesUpOnTheNewScale)
{
    IOMeterPanel panel (true);
    // The switch comes before setBounds, so the first layout must already use the RMS scale.
    panel.setPeakRms (1);
    panel.setBounds (0, 0, 78, 432);

    EXPECT_EQ (panel.getModeText(), "RMS");
    EXPECT_EQ (panel.getRuler().getLabelPaths().size(), 10u);
    EXPECT_FLOAT_EQ (panel.getMeter (0).getSegmentsPerDb(), 56.0f / 27.0f);
    panel.getMeter (0).setLevel (-13.5f);
    // -13.5 dB is half the RMS range of 27 dB, so 28 of the 56 segments stay unlit.
    EXPECT_EQ (panel.getMeter (0).getNumUnlitSegments(), 28);
}

} // namespace
