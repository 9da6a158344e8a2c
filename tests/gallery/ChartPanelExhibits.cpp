/*
 * Renders the chart panel in three states for the gallery: at rest with the pointer over the
 * editor, with the pointer near the EQ3 node, and while that node is dragged. Parameters are set
 * on the manager before the panel is built, so the panel starts from them. A manually stepped
 * frame clock drives the panel's animations. Synthetic mouse events are fed straight into the
 * panel's handlers in the order enter, down, drag, up, exit, and each tile settles the animations
 * before it paints.
 */
#include "Gallery.h"

#include "../support/qv_test/ManualFrameClock.h"
#include "gui/chart/ChartPanel.h"
#include "gui/theme/Cvx_GUI.h"

using namespace ParamData;

namespace
{
/** A synthetic pointer event on the panel. */
juce::MouseEvent pointerAt (ChartPanel& panel, juce::Point<float> position, juce::ModifierKeys modifiers = {})
{
    // One instant serves as both event time and mouse-down time, with a click count of 1, so the
    // event reads as a fresh single press; the panel is event and originating component, so
    // positions are in panel coordinates.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers, 1.0f, 0.0f, 0.0f,
                             0.0f, 0.0f, &panel, &panel, now, position, now, 1, false);
}

/** The centre of a filter's node on the chart. */
juce::Point<float> nodeCentre (ChartPanel& panel, int filterId)
{
    // The result is in panel coordinates, the same space pointerAt expects.
    return chartHandleOf (panel.findPartNode (filterId))->getNodeBounds().getCentre();
}
} // namespace

QV_GALLERY_EXHIBIT (chart_panel)
{
    CalvexaParamsManager manager;
    qv_test::ManualFrameClock clock;
    const auto set = [&] (int id, float value) { manager.setParamValue (nullptr, id, value); };

    set (idEngageL, 1.0f);
    set (idHpfBypassL, 0.0f);
    set (idHpfFreqL, 40.0f);
    set (idLpfBypassL, 0.0f);
    set (idLpfFreqL, 12000.0f);
    set (idEq1BypassL, 0.0f);
    set (idEq1FreqL, 100.0f);
    set (idEq1GainL, 4.0f);
    // EQ2 and the passive stage are bypassed, so they draw at the lower strength named in the
    // first caption.
    set (idEq2BypassL, 1.0f);
    set (idEq2FreqL, 400.0f);
    set (idEq2GainL, -3.0f);
    set (idEq3BypassL, 0.0f);
    set (idEq3FreqL, 2500.0f);
    set (idEq3GainL, -6.0f);
    set (idEq4BypassL, 0.0f);
    set (idEq4FreqL, 9000.0f);
    set (idEq4GainL, 5.0f);
    set (idPulBypassL, 1.0f);

    ChartPanel panel (manager, {}, clock);
    panel.getGraphRoot().setChartFrequencyRange_Impl ({ 6.0f, 50000.0f }, true);
    panel.setVisible (true);
    panel.setBounds (0, 0, 1038, 379);
    manager.setNonAutomatableParamValue (nullptr, naMouseOverEditor, true);

    // Twenty steps of 20 on the manual clock, then onAnimationEnd forces any fade still running to
    // its end, so each picture does not depend on timing.
    const auto settle = [&] {
        for (int i = 0; i < 20; ++i)
            clock.step (20);

        panel.getGraphRoot().onAnimationEnd();
    };

    // Each state is settled, painted with its children on the analyser background, and given its
    // own row.
    const auto tile = [&] (const juce::String& caption) {
        settle();
        sheet.add (
            caption, panel.getWidth(), panel.getHeight(),
            [&] (juce::Graphics& g) { panel.paintEntireComponent (g, false); },
            Cvx_GUI::analBackgroundColour);
        sheet.newRow();
    };

    tile ("pointer over the editor: engaged nodes at 0.6, bypassed (EQ2, passive) at 0.4");

    const auto eq3 = nodeCentre (panel, filterEq3L);
    // The offset (30, 20) lies about sqrt(900 + 400) ≈ 36 px from the node centre, the distance in
    // the caption.
    panel.mouseEnter (pointerAt (panel, eq3 + juce::Point<float> (30.0f, 20.0f)));
    tile ("EQ3 hovered from 36 px away: node at full strength, the channel area hidden");

    panel.mouseDown (pointerAt (panel, eq3, juce::ModifierKeys::leftButtonModifier));
    panel.mouseDrag (pointerAt (panel, eq3 + juce::Point<float> (-60.0f, 40.0f), juce::ModifierKeys::leftButtonModifier));
    // The tile is taken before mouseUp, so the drag is still in progress when it is painted.
    tile ("EQ3 dragged left and down: rings on");
    panel.mouseUp (pointerAt (panel, eq3 + juce::Point<float> (-60.0f, 40.0f)));

    // A point outside the panel's bounds clears the hover before the panel is destroyed.
    panel.mouseExit (pointerAt (panel, { -50.0f, -50.0f }));
}
