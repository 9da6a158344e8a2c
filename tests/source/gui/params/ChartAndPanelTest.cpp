// The band panel together with the chart panel, as the main view builds them:
// the passive frequency sliders write through the chart's passive part nodes,
// and chart drags of a passive handle move the matching slider.

#include "ParamsTestRig.h"

#include "gui/chart/ChartPanel.h"
#include "gui/params/ParamsPanelView.h"
#include "gui/theme/Cvx_GUI.h"

#include <qv_test/ImageChecks.h>

namespace
{
using namespace params_test;

struct ChartAndPanel : ParamsFixture
{
    ChartAndPanel()
    {
        chart.getGraphRoot().setChartFrequencyRange_Impl ({ 6.0f, 50000.0f }, true);
        chart.setBounds (120, 115, 1038, 379);
        panel.setBounds (0, 541, 1250, 165);
    }

    ParamSlider& slider (int channel, int paramIndex) { return *panel.getBox (channel, 5)->getSliderFor (paramIndex); }

    ChartPanel chart { manager }; // built first: its part nodes listen to "HANDLE XYQ DRAG"
    ParamsPanelView panel { manager };
};

TEST_F (ChartAndPanel, passiveFrequencySliderIsWrittenByThePassiveNode)
{
    setNa (naSelectedChannel, 1); // the chart's nodes of the selected channel listen
    auto& hiBoost = slider (1, idPulHiBoostFreqR);
    const juce::Point<float> centre (69.0f, 20.0f);

    hiBoost.mouseDown (mouseEvent (hiBoost, centre, leftButton, centre));
    hiBoost.mouseDrag (mouseEvent (hiBoost, centre.translated (0.0f, -14.0f), leftButton, centre));
    EXPECT_EQ (hiBoost.getLabel().getText(), "3.5 kHz");
    hiBoost.mouseUp (mouseEvent (hiBoost, centre.translated (0.0f, -14.0f), {}, centre));

    EXPECT_EQ (value (idPulHiBoostFreqR), 4000.0f);
    EXPECT_EQ (value (idPulHiBoostFreqL), 3000.0f);
    EXPECT_EQ (hiBoost.getLabel().getText(), "4 kHz");
}

TEST_F (ChartAndPanel, typedLoFrequencyIsWrittenByThePassiveNode)
{
    auto& lo = slider (0, idPulLoFreqL);
    auto& label = lo.getLabel();
    static_cast<juce::Component&> (label).mouseDoubleClick (mouseEvent (label, { 10.0f, 10.0f }, leftButton, { 10.0f, 10.0f }, 2));
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    label.getCurrentTextEditor()->setText ("55 Hz", false);
    label.hideEditor (false); // focus lost: the text is entered

    EXPECT_EQ (value (idPulLoFreqL), 60.0f);
    EXPECT_EQ (label.getText(), "60 Hz");
}
TEST_F (ChartAndPanel, hoveringABandOnTheChartLightsItsBox)
{
    set (idEqMode, 2.0f);
    setNa (naSelectedChannel, 1);
    auto& eq3 = *panel.getBox (1, 3);
    const auto centre = chartHandleOf (chart.findPartNode (filterEq3R))->getNodeBounds().getCentre();
    const auto at = [this] (juce::Point<float> p) {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &chart,
                                 &chart, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 0, false);
    };

    chart.mouseEnter (at (centre));
    chart.mouseMove (at (centre));
    EXPECT_EQ ((int) naValue (naMouseOverFilter), (int) filterEq3R);
    EXPECT_TRUE (eq3.isHighlighted());
    EXPECT_FALSE (panel.getBox (0, 3)->isHighlighted());

    // Bypassed, the box is lit at 0x26; the strip leaves out its own tint.
    juce::Image image (juce::Image::ARGB, eq3.getWidth(), eq3.getHeight(), true);
    {
        juce::Graphics g (image);
        eq3.paintEntireComponent (g, false);
    }
    const auto lit = Cvx_GUI::backgroundColour.overlaidWith (Cvx_GUI::filterEq3Colour.withAlpha ((juce::uint8) 0x26));
    EXPECT_TRUE (gui_toolkit_test::coloursNear (image.getPixelAt (2, 60), lit, 2));
    EXPECT_TRUE (gui_toolkit_test::coloursNear (image.getPixelAt (2, 20), lit, 2));

    chart.mouseExit (at ({ -50.0f, -50.0f }));
    EXPECT_FALSE (eq3.isHighlighted());
}

//==============================================================================
/** EQ1 locked in mid/side with the mid gain at -12.0 and the side gain at
    +3.0 dB, so the mid gain may rise to -1.5 dB; then the mid gain is set to
    0.0 dB from outside (the host, undo, a snapshot), which leaves the limits
    as they were. The mid gain has two controls, its handle on the chart and
    its slider in the band controls. */
struct LockedGainHeldOutside : ChartAndPanel
{
    static constexpr float heldDb = 0.0f;

    LockedGainHeldOutside()
    {
        set (idEqMode, 1.0f);
        set (idEq1BypassL, 0.0f);
        set (idEq1GainL, -12.0f);
        set (idEq1GainR, 3.0f);
        set (idEq1Lock, 1.0f);
        set (idEq1GainL, heldDb);
    }

    ParamSlider& gainSlider() { return *panel.getBox (0, 1)->getGainSlider(); }

    juce::MouseEvent onChart (juce::Point<float> p, juce::ModifierKeys mods = {}, juce::Point<float> down = {})
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &chart,
                                 &chart, juce::Time::getCurrentTime(), down, juce::Time::getCurrentTime(), 1, p != down);
    }

    /** Drags the mid gain's node down by the given pixels on the chart; the gain
        written after the first pixel goes to `firstPixel`. */
    void dragHandle (float pixelsDown, float& firstPixel)
    {
        const auto centre = chartHandleOf (chart.findPartNode (filterEq1L))->getNodeBounds().getCentre();
        chart.mouseEnter (onChart (centre));
        chart.mouseMove (onChart (centre));
        ASSERT_EQ ((int) naValue (naMouseOverFilter), (int) filterEq1L);
        chart.mouseDown (onChart (centre, leftButton, centre));
        chart.mouseDrag (onChart (centre.translated (0.0f, pixelsDown < 0.0f ? -1.0f : 1.0f), leftButton, centre));
        firstPixel = value (idEq1GainL);
        chart.mouseDrag (onChart (centre.translated (0.0f, pixelsDown), leftButton, centre));
        chart.mouseUp (onChart (centre.translated (0.0f, pixelsDown), {}, centre));
        chart.mouseExit (onChart ({ -50.0f, -50.0f }));
    }

    /** Drags the mid gain's slider down by the given pixels, as dragHandle does. */
    void dragSlider (float pixelsDown, float& firstPixel)
    {
        auto& s = gainSlider();
        const juce::Point<float> centre (69.0f, 20.0f);
        s.mouseDown (mouseEvent (s, centre, leftButton, centre));
        s.mouseDrag (mouseEvent (s, centre.translated (0.0f, pixelsDown < 0.0f ? -1.0f : 1.0f), leftButton, centre));
        firstPixel = value (idEq1GainL);
        s.mouseDrag (mouseEvent (s, centre.translated (0.0f, pixelsDown), leftButton, centre));
        s.mouseUp (mouseEvent (s, centre.translated (0.0f, pixelsDown), {}, centre));
    }
};

struct HeldGainDrag
{
    const char* name;
    float handlePixelsDown; ///< 379 px span the chart's 30 dB
    float sliderPixelsDown; ///< the slider moves 0.1 dB a pixel
    float endDb;
};

void PrintTo (const HeldGainDrag& c, std::ostream* os) { *os << c.name; }

class LockedGainDraggedFromOutside : public LockedGainHeldOutside,
                                     public ::testing::WithParamInterface<HeldGainDrag>
{
};

TEST_P (LockedGainDraggedFromOutside, handleAndSliderAgreeWithoutAJump)
{
    const auto& c = GetParam();
    ASSERT_EQ (gainSlider().getLockLimits(), juce::Range<float> (-15.0f, -1.5f));

    float handleFirst = 0.0f, sliderFirst = 0.0f;
    dragHandle (c.handlePixelsDown, handleFirst);
    const auto byHandle = value (idEq1GainL);

    set (idEq1GainL, heldDb);
    dragSlider (c.sliderPixelsDown, sliderFirst);
    const auto bySlider = value (idEq1GainL);

    // One pixel moves the gain by less than a fifth of a dB, never to the -1.5 dB limit.
    EXPECT_NEAR (handleFirst, heldDb, 0.2f);
    EXPECT_NEAR (sliderFirst, heldDb, 0.2f);
    EXPECT_FLOAT_EQ (byHandle, c.endDb);
    EXPECT_FLOAT_EQ (bySlider, c.endDb);
}

INSTANTIATE_TEST_SUITE_P (
    UpAndDown, LockedGainDraggedFromOutside,
    ::testing::Values (HeldGainDrag { "further_out_is_held", -38.0f, -25.0f, LockedGainHeldOutside::heldDb }, // 3 dB up
                       HeldGainDrag { "back_in_a_little", 13.0f, 10.0f, -1.0f },                              // about 1 dB down
                       HeldGainDrag { "back_in_past_the_range", 400.0f, 300.0f, -15.0f }));

} // namespace
