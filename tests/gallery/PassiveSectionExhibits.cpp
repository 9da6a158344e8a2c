/*
 * Draws the passive section of the frequency chart: four part nodes per channel (lo boost, lo cut,
 * hi boost and hi cut) with their handles, plus enlarged handles. PassiveChart bypasses the other
 * left-channel bands and sets the passive values. It builds a channel switch holding two channel
 * nodes under a GraphRootComponent, then registers the root for hover, drag, scale and engage
 * values. A ManualFrameClock drives the root, and show steps it before each cell, so time-based
 * state advances without a real timer. Each block of passive_section makes a fresh chart, so one
 * row's settings never reach the next.
 */
#include "Gallery.h"

#include "../source/gui/chart/ChartHandleTestAccess.h"
#include "../support/qv_test/ManualFrameClock.h"
#include "gui/chart/ChartPartFactory.h"
#include "gui/chart/PassiveChartTextBoxes.h"
#include "gui/chart/PassiveFilterHandles.h"
#include "gui/graph/GraphRootComponent.h"
#include "gui/graph/PassivePartGraphNodes.h"
#include "gui/theme/Cvx_GUI.h"

using namespace ParamData;

namespace
{
// Shared by the root's bounds and every chart cell.
constexpr int chartWidth = 1038, chartHeight = 379;

/** The curve tree of both channels with the passive section's part nodes and handles. */
struct PassiveChart
{
    PassiveChart()
    {
        // Only the left channel's other bands are bypassed, so only the passive curves are drawn
        // there.
        for (auto id : { idHpfBypassL, idLpfBypassL, idEq1BypassL, idEq2BypassL, idEq3BypassL, idEq4BypassL })
            set (id, 1.0f);

        // These values match the numbers in the comment above passive_section.
        set (idPulBypassL, 0.0f);
        set (idPulLoBoostL, 6.0f);
        set (idPulLoCutL, 4.0f);
        set (idPulLoFreqL, 60.0f);
        set (idPulHiBoostL, 7.0f);
        set (idPulHiBoostFreqL, 8000.0f);
        set (idPulHiBoostBandwidthL, 3.0f);
        set (idPulHiCutL, 5.1f);
        set (idPulHiCutFreqL, 10000.0f);

        auto channelSwitch = std::make_unique<ChannelSwitchGraphNode> (manager);
        const auto handles = makeChartHandleMaker (manager, nullptr);

        // Builds channels 0 and 1, each with the same four passive part nodes sharing one handle
        // maker.
        for (int channel = 0; channel < 2; ++channel)
        {
            auto node = std::make_unique<ChannelGraphNode> (manager, channel);
            node->addNode (std::make_unique<LoBoostPartGraphNode> (manager, channel, handles));
            node->addNode (std::make_unique<LoCutPartGraphNode> (manager, channel, handles));
            node->addNode (std::make_unique<HiBoostPartGraphNode> (manager, channel, handles));
            node->addNode (std::make_unique<HiCutPartGraphNode> (manager, channel, handles));
            channelSwitch->addNode (std::move (node));
        }

        // The root takes ownership of the whole node tree.
        root.addNode (std::move (channelSwitch));
        root.setSize (chartWidth, chartHeight);
        root.setVisible (true);

        // With sendInitialValue, the root receives the current values as soon as it registers.
        for (auto id : { naMouseOverEditor, naMouseOverFilter, naMouseDragFilter, naGraphScale })
            rootRegistrations.add (manager.addNonAutomatableParamListener (&root, id, juce::QvParamsManager::sendInitialValue));

        for (auto id : { idEngageL, idEngageR })
            rootRegistrations.add (manager.addParamListener (&root, id, juce::QvParamsManager::sendInitialValue));

        // The chart spans 6 Hz to 50 kHz.
        root.setChartFrequencyRange_Impl ({ 6.0f, 50000.0f }, true);
        root.setBounds (0, 0, chartWidth, chartHeight);
    }

    /** Shows the read-outs of the first channel's passive handles on the chart. */
    void showReadOuts()
    {
        // Relies on the construction order: root child 0 is the channel switch, and its child 0 is
        // channel 0.
        auto* channel = dynamic_cast<ChannelGraphNode*> (root.getChildNode (0)->getChildNode (0));

        for (const auto& [id, node] : channel->getPartNodes())
        {
            // Each read-out is moved into the root at full alpha, then the handle is repositioned
            // so the read-out is placed with it.
            auto* readOut = chartHandleOf (node)->getReadOut();
            root.addAndMakeVisible (*readOut);
            readOut->setVisible (true);
            readOut->setAlpha (1.0f);
            node->getHandle()->updateHandlePosition();
        }
    }

    PassiveFilterHandle& handle (int id)
    {
        auto* channel = dynamic_cast<ChannelGraphNode*> (root.getChildNode (0)->getChildNode (0));
        // Assumes each passive part node's handle is a PassiveFilterHandle, as built by the handle
        // maker.
        return *static_cast<PassiveFilterHandle*> (channel->getPartNodes().at (id)->getHandle());
    }

    void set (int id, float value) { manager.setParamValue (nullptr, id, value); }
    void setNa (int id, const juce::var& value) { manager.setNonAutomatableParamValue (nullptr, id, value); }

    void show (gallery::Sheet& sheet, const juce::String& caption)
    {
        // Advances the manual clock before adding the cell, so each cell shows the chart after
        // these frames.
        clock.stepFrames (20, 16);
        sheet.add (caption, chartWidth, chartHeight, [this] (juce::Graphics& g) {
                       g.fillAll (Cvx_GUI::backgroundColour);
                       g.setColour (Cvx_GUI::labelColour.withAlpha (0.25f));

                       // Eleven lines at y = row * 379 / 10; for example, row 5 gives 189.5, which
                       // rounds to 190.
                       for (int row = 0; row <= 10; ++row) // a 3 dB grid at +-15 dB
                           g.drawHorizontalLine (juce::roundToInt ((float) row * chartHeight / 10.0f), 0.0f, (float) chartWidth);

                       // The root is painted last, over the grid.
                       root.paintEntireComponent (g, false); });
    }

    // Declared before root because root is constructed with a reference to it.
    qv_test::ManualFrameClock clock;
    // Declared before root, so the manager outlives the nodes built over it.
    CalvexaParamsManager manager;
    GraphRootComponent root { clock };
    // Declared after root, so the registrations are destroyed before the root they point at.
    juce::QvParamsManager::Registrations rootRegistrations;
};
} // namespace

// The four passive handles on their curves: lo boost 6 and lo cut 4 at 60 Hz,
// hi boost 7 at 8 kHz (bandwidth 3), hi cut 5.1 at 10 kHz.
QV_GALLERY_EXHIBIT (passive_section)
{
    {
        PassiveChart chart;
        // The editor-hover flag stays set for this chart's second cell, where hi boost is hovered
        // as well.
        chart.setNa (naMouseOverEditor, true);
        chart.show (sheet, "pointer over the editor");
        chart.setNa (naMouseOverFilter, (int) filterHiBoostL);
        chart.show (sheet, "hi boost hovered");
    }

    sheet.newRow();

    {
        PassiveChart chart;
        chart.setNa (naMouseOverEditor, true);
        // Dragging is a non-automatable filter id, the same form as hover.
        chart.setNa (naMouseDragFilter, (int) filterLoCutL);
        chart.show (sheet, "lo cut dragged (rings)");
        // Bypass is switched on the same chart, so the drag value still holds in this cell.
        chart.set (idPulBypassL, 1.0f);
        chart.show (sheet, "passive section bypassed");
    }

    sheet.newRow();

    {
        PassiveChart chart;
        chart.setNa (naMouseOverEditor, true);
        chart.showReadOuts();
        chart.show (sheet, "read-outs: boosts above, cuts below");

        // The caption calls a bandwidth of 0 SHARP; this and the bypass change are made before the
        // read-out is driven.
        chart.set (idPulHiBoostBandwidthL, 0.0f);
        chart.set (idPulBypassL, 1.0f);
        auto& lo = chart.handle (filterLoBoostL);
        // Marks a drag in progress and sets the frequency text directly, with no drag on the
        // chart.
        lo.getPassiveReadOut()->setNodeDragInProgress (true);
        lo.getPassiveReadOut()->setFrequencyTextBox (45.2f);
        chart.show (sheet, "bypassed; bandwidth SHARP; lo frequency moving between steps");
    }
}

// The four diamonds close up (drawn four times larger): engaged with the pointer
// over the editor, hovered, dragged (rings) and bypassed.
QV_GALLERY_EXHIBIT (passive_handles)
{
    CalvexaParamsManager manager;
    const juce::Point<float> point (20.0f, 20.0f);
    const juce::Colour colour = Cvx_GUI::filterPasColour;

    // These handles stand alone on channel 0, outside any graph.
    PassiveLoBoostFilterHandle loBoost (manager, nullptr, filterLoBoostL, 0, colour);
    PassiveLoCutFilterHandle loCut (manager, nullptr, filterLoCutL, 0, colour);
    PassiveHiBoostFilterHandle hiBoost (manager, nullptr, filterHiBoostL, 0, colour);
    PassiveHiCutFilterHandle hiCut (manager, nullptr, filterHiCutL, 0, colour);

    // All four handles sit at (20, 20); scaled by 4, that becomes (80, 80) plus the column offset.
    for (auto* h : std::initializer_list<PassiveFilterHandle*> { &loBoost, &loCut, &hiBoost, &hiCut })
        h->setNodePoint (point);

    struct State
    {
        const char* caption;
        bool engaged, hovered, dragged;
    };

    for (auto state : { State { "engaged", true, false, false }, State { "hovered", true, true, false },
                        State { "dragged", true, false, true }, State { "bypassed", false, false, false } })
    {
        for (auto* h : std::initializer_list<PassiveFilterHandle*> { &loBoost, &loCut, &hiBoost, &hiCut })
        {
            // Sets the look directly, then ends the animation so the target look is drawn at once.
            ChartHandle::TestAccess::setLook (*h, true, state.engaged, state.hovered, state.dragged);
            h->onAnimationEnd();
            h->updateHandlePosition();
        }

        sheet.add (
            juce::String (state.caption) + ": lo boost, lo cut, hi boost, hi cut", 640, 160, [&] (juce::Graphics& g) {
                       float left = 0.0f;

                       for (auto* h : std::initializer_list<PassiveFilterHandle*>{&loBoost, &loCut, &hiBoost, &hiCut})
                       {
                           juce::Graphics::ScopedSaveState saved (g);
                           // The scale applies first, then the shift; left takes the values 0,
                           // 160, 320 and 480, one 160 px column per handle in the 640 px cell.
                           g.addTransform (juce::AffineTransform::scale (4.0f).translated (left, 0.0f));
                           h->paintHandle (g);
                           left += 160.0f;
                       } },
            Cvx_GUI::backgroundColour);
        sheet.newRow();
    }
}
