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

} // namespace
