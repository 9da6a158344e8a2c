/*
 * Shows the frequency-response chart at several parameter settings. A Chart owns a parameter
 * manager, a clock stepped by hand, and a stage holding the curve tree and the audition overlay.
 * The exhibit sets parameters, lets the clock run, and then paints the stage over a dB grid into a
 * tile. Each block uses a fresh Chart, so each row starts from flat settings.
 */
#include "Gallery.h"

#include "../support/qv_test/ManualFrameClock.h"
#include "gui/graph/AuditionGraphNode.h"
#include "gui/graph/GraphRootComponent.h"
#include "gui/theme/Cvx_GUI.h"

using namespace ParamData;

namespace
{
constexpr int chartWidth = 1038, chartHeight = 379;

/** The chart's curve tree for both channels (no part nodes yet) and its audition overlay. */
struct Chart
{
    Chart()
    {
        // Every left-channel filter starts bypassed, so a new chart shows a flat curve and each
        // exhibit unbypasses only the filters it shows.
        for (auto id : { idHpfBypassL, idLpfBypassL, idEq1BypassL, idEq2BypassL, idEq3BypassL, idEq4BypassL, idPulBypassL })
            manager.setParamValue (nullptr, id, 1.0f);

        auto channelSwitch = std::make_unique<ChannelSwitchGraphNode> (manager);
        channelSwitch->addNode (std::make_unique<ChannelGraphNode> (manager, 0));
        channelSwitch->addNode (std::make_unique<ChannelGraphNode> (manager, 1));
        root.addNode (std::move (channelSwitch));

        stage.setSize (chartWidth, chartHeight);
        stage.setVisible (true);
        stage.addChildComponent (audition);
        stage.addChildComponent (root);
        root.setVisible (true);

        for (auto id : { naMouseOverEditor, naMouseOverFilter, naMouseDragFilter, naGraphScale })
            rootRegistrations.add (manager.addNonAutomatableParamListener (&root, id, juce::QvParamsManager::sendInitialValue));

        for (auto id : { idEngageL, idEngageR })
            rootRegistrations.add (manager.addParamListener (&root, id, juce::QvParamsManager::sendInitialValue));

        root.setChartFrequencyRange_Impl ({ 6.0f, 50000.0f }, true);
        audition.setChartFrequencyRange_Impl ({ 6.0f, 50000.0f }, false);
        root.setBounds (stage.getLocalBounds());
        audition.setBounds (stage.getLocalBounds());
    }

    void set (int id, float value) { manager.setParamValue (nullptr, id, value); }
    void setNa (int id, const juce::var& value) { manager.setNonAutomatableParamValue (nullptr, id, value); }

    // Advances the manual clock by 20 frames, so anything driven by it has moved on before the
    // stage is painted.
    void settle() { clock.stepFrames (20, 16); }

    void show (gallery::Sheet& sheet, const juce::String& caption)
    {
        settle();
        // The tile is 1038x379 before scaling and 2076x758 in the image. The lambda captures this
        // and runs inside add, while the chart is still alive.
        sheet.add (caption, chartWidth, chartHeight, [this] (juce::Graphics& g) {
                           g.fillAll (Cvx_GUI::backgroundColour);
                           g.setColour (Cvx_GUI::labelColour.withAlpha (0.25f));

                           // Row r sits at round(r*379/10), so row 5 lands at 190; the 11 lines
                           // run from the top edge to the bottom edge.
                           for (int row = 0; row <= 10; ++row) // a 3 dB grid at +-15 dB
                               g.drawHorizontalLine (juce::roundToInt (row * chartHeight / 10.0f), 0.0f, (float) chartWidth);

                           stage.paintEntireComponent (g, false); });
    }

    // Member order matters: clock and manager are built before audition and root, which take them
    // in their initialisers, and rootRegistrations is destroyed first, before root and manager.
    qv_test::ManualFrameClock clock;
    CalvexaParamsManager manager;
    juce::Component stage;
    AuditionGraphNode audition { manager, 0, clock };
    GraphRootComponent root { clock };
    juce::QvParamsManager::Registrations rootRegistrations;
};
} // namespace

// The channel curve with a few settings, at +-15 dB, and the audition overlay over a bell.
QV_GALLERY_EXHIBIT (graph_root)
{
    {
        Chart chart;
        chart.show (sheet, "flat, engaged (pointer over no filter)");
        chart.set (idEngageL, 0.0f);
        chart.show (sheet, "flat, channel disengaged");
    }

    sheet.newRow();

    {
        Chart chart;
        chart.set (idEq2FreqL, 990.0f);
        chart.set (idEq2GainL, 9.0f);
        chart.set (idEq2BypassL, 0.0f);
        chart.show (sheet, "EQ2 bell +9 dB at 990 Hz");

        // Only the display scale changes here; the bell settings stay from the previous tile.
        chart.setNa (naGraphScale, 1);
        chart.show (sheet, "the same at +-6 dB");
    }

    sheet.newRow();

    {
        Chart chart;
        chart.set (idHpfFreqL, 120.0f);
        chart.set (idHpfSlopeL, 1.0f);
        chart.set (idHpfBypassL, 0.0f);
        chart.set (idLpfFreqL, 9000.0f);
        chart.set (idLpfBypassL, 0.0f);
        chart.setNa (naMouseOverFilter, (int) filterHpfL);
        chart.show (sheet, "HPF 120 Hz 24 dB/oct and LPF 9 kHz (pointer on a filter)");

        chart.set (idEq3FreqL, 990.0f);
        chart.set (idEq3GainL, -6.0f);
        chart.set (idEq3BandwidthL, 1.6f);
        chart.set (idEq3BypassL, 0.0f);
        // The audition tile keeps the HPF and LPF from the previous tile and adds EQ3.
        chart.setNa (naAuditingOption, true);
        chart.setNa (naFilterAuditionLeft, (int) auditionEq3);
        chart.show (sheet, "plus EQ3 -6 dB, auditioned");
    }
}
