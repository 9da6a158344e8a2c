// The passive section's handles in the chart panel, driven by synthetic mouse
// events as a user drives them: a drag writes the knob and frequency inside
// balanced gestures, a double-click toggles the whole section, and a run of
// hi-boost wheel steps ends its gestures once.

#include "ChartHandleTestAccess.h"
#include "gui/chart/ChartPanel.h"
#include "gui/chart/ChartPartFactory.h"
#include "gui/chart/PassiveChartTextBoxes.h"
#include "gui/chart/PassiveKnobLaws.h"
#include "gui/graph/PassivePartGraphNodes.h"

#include <qv_test/GestureChecks.h>
#include <qv_test/ManualFrameClock.h>
#include <qv_test/MessageLoop.h>
#include <qv_test/TestPluginInstance.h>

#include <gtest/gtest.h>

namespace
{
using namespace ParamData;

// The panel's size. The tests below turn frequencies and levels into pixels with these numbers.
constexpr int width = 1038, height = 379;

struct PassiveOnPanel : ::testing::Test
{
    // A plugin instance with the host spy listening, and values that later tests compare against.
    // The panel is built with the product's part nodes and a manual frame clock.
    PassiveOnPanel()
    {
        instance.addListener (&hostSpy);
        // Engaged and not bypassed, so the passive curves are enabled. The hi boost starts at 3 at
        // 8000 Hz with bandwidth 0, and the lo pair at 60 Hz with a cut of 4.
        set (idEngageL, 1.0f);
        set (idPulBypassL, 0.0f);
        set (idPulHiBoostL, 3.0f);
        set (idPulHiBoostFreqL, 8000.0f);
        set (idPulHiBoostBandwidthL, 0.0f);
        set (idPulLoCutL, 4.0f);
        set (idPulLoFreqL, 60.0f);
        panel = std::make_unique<ChartPanel> (manager, ChartPanel::PartNodeFactory {}, clock); // the product's part nodes
        // The frequency axis runs from 6 Hz to 50 kHz, which the x of 100 Hz computed below relies
        // on.
        panel->getGraphRoot().setChartFrequencyRange_Impl ({ 6.0f, 50000.0f }, true);
        panel->setVisible (true);
        panel->setBounds (0, 0, width, height);
    }

    ~PassiveOnPanel() override
    {
        // A running panel wheel gesture is cancelled before the panel goes, and the spy is removed
        // only after the panel is gone.
        panel->getWheelEvent().cancelGesture();
        panel.reset();
        instance.removeListener (&hostSpy);
    }

    juce::MouseEvent event (juce::Point<float> pos, juce::ModifierKeys mods = {}, juce::Point<float> down = {},
                            int clicks = 1, juce::int64 timeMs = 0)
    {
        // A `timeMs` of 0 means now. Wheel runs pass explicit stamps so the gap between events is
        // fixed.
        const auto time = timeMs != 0 ? juce::Time (timeMs) : juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, panel.get(), panel.get(),
                                 time, down, time, clicks, pos != down);
    }

    juce::Point<float> centreOf (int id) { return panel->findHandle (id)->getNodeBounds().getCentre(); }

    void dragHandle (int id, juce::Point<float> by)
    {
        // The move comes first so the panel picks the hovered handle, which is asserted. Then
        // press at the centre, drag halfway and the whole way, and release at the end.
        const auto from = centreOf (id);
        panel->mouseMove (event (from));
        ASSERT_EQ (panel->getHoveredFilterId(), id);
        panel->mouseDown (event (from, juce::ModifierKeys::leftButtonModifier, from));
        panel->mouseDrag (event (from + by * 0.5f, juce::ModifierKeys::leftButtonModifier, from));
        panel->mouseDrag (event (from + by, juce::ModifierKeys::leftButtonModifier, from));
        panel->mouseUp (event (from + by, {}, from));
    }

    void expectGesturesClosed()
    {
        // The copies to the other channel arrive through the message queue, so the queue is
        // drained before every store and host gesture is checked for balance.
        qv_test::drainMessageQueue(); // the stereo linker's copies to the other channel
        EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
        hostSpy.expectMatched();
    }

    void set (int id, float value) { manager.setParamValue (nullptr, id, value); }

    qv_test::TestPluginInstance instance;
    CalvexaParamsManager& manager = instance.manager();
    qv_test::HostGestureSpy hostSpy;
    qv_test::GestureSpy spy { manager };
    qv_test::ManualFrameClock clock;
    std::unique_ptr<ChartPanel> panel;
};

TEST_F (PassiveOnPanel, theProductsPassiveNodesAndHandlesAreOnTheChart)
{
    // Two right-channel nodes are included. Each handle's panel wheel gesture must be the panel's
    // own wheel event, so both channels feed one detector.
    for (auto id : { filterLoBoostL, filterLoCutL, filterHiBoostL, filterHiCutL, filterLoBoostR, filterHiCutR })
    {
        auto* node = dynamic_cast<PassivePartGraphNode*> (panel->findPartNode (id));
        ASSERT_NE (node, nullptr) << id;
        auto* nodeHandle = chartHandleOf (node);
        ASSERT_NE (nodeHandle, nullptr) << id;
        EXPECT_EQ (nodeHandle->getPanelWheelGesture(), &panel->getWheelEvent());
    }
}

TEST_F (PassiveOnPanel, draggingTheHiBoostUpWritesMoreBoostInsideOneGesture)
{
    // On a ±15 dB axis over 379 rows, 10 dB is row 379 × 5 / 30 ≈ 63.2. At bandwidth 0 and 8000 Hz
    // that height stores 7.6.
    const auto rowOfTenDecibels = (float) height * (15.0f - 10.0f) / 30.0f;
    dragHandle (filterHiBoostL, { 0.0f, rowOfTenDecibels - centreOf (filterHiBoostL).y });

    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiBoostL), 7.6f);
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiBoostFreqL), 8000.0f);
    EXPECT_EQ (hostSpy.begins (idPulHiBoostL), 1);
    expectGesturesClosed();
}

TEST_F (PassiveOnPanel, draggingTheLoCutSidewaysMovesTheLoBoostAlong)
{
    // On the log axis: 1038 × log10(100/6) / log10(50000/6) ≈ 1038 × 1.2218 / 3.9208 ≈ 323.5
    // pixels.
    const auto to = width * std::log10 (100.0f / 6.0f) / std::log10 (50000.0f / 6.0f);
    dragHandle (filterLoCutL, { (float) to - centreOf (filterLoCutL).x, 0.0f });

    EXPECT_FLOAT_EQ (manager.getParamValue (idPulLoFreqL), 100.0f);
    // The lo boost shares the frequency, so its centre follows to the rounded x of 100 Hz.
    EXPECT_NEAR (centreOf (filterLoBoostL).x, (float) juce::roundToInt (to), 1.0e-3f);
    expectGesturesClosed();
}

TEST_F (PassiveOnPanel, doubleClickingAPassiveHandleTogglesTheWholeSection)
{
    const auto at = centreOf (filterHiCutL);
    panel->mouseMove (event (at));
    // A double-click on one handle sets the section's bypass, and every left passive node shows
    // it.
    panel->mouseDoubleClick (event (at, {}, at, 2));
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulBypassL), 1.0f);

    for (auto id : { filterLoBoostL, filterLoCutL, filterHiBoostL, filterHiCutL })
        EXPECT_FALSE (panel->findPartNode (id)->isFilterEnabled()) << id;

    panel->mouseDoubleClick (event (at, {}, at, 2));
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulBypassL), 0.0f);
    expectGesturesClosed();
}

TEST_F (PassiveOnPanel, aRunOfHiBoostWheelStepsEndsItsGesturesOnce)
{
    const auto at = centreOf (filterHiBoostL);
    panel->mouseMove (event (at));

    // Five wheel events 30 ms apart from time 5000, each 0.2 up, must form one bandwidth gesture.
    for (int i = 0; i < 5; ++i)
        panel->mouseWheelMove (event (at, {}, {}, 1, 5000 + 30 * i), { 0.0f, 0.2f, false, false, false });

    EXPECT_GT (manager.getParamValue (idPulHiBoostBandwidthL), 0.0f);
    EXPECT_EQ (hostSpy.begins (idPulHiBoostBandwidthL), 1);

    auto* own = panel->findHandle (filterHiBoostL)->getWheelGesture();
    // Both the handle's own wheel gesture and the panel's must end before the host's end count is
    // checked.
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return ! own->isGestureRunning() && ! panel->getWheelEvent().isGestureRunning(); },
                                               3000));
    qv_test::runMessageLoopFor (50);
    EXPECT_EQ (hostSpy.ends (idPulHiBoostBandwidthL), 1);
    expectGesturesClosed();
}
} // namespace

namespace
{
TEST_F (PassiveOnPanel, aDragOnTheHiBoostsBandwidthBoxChangesOnlyTheBandwidthInBalancedGestures)
{
    // Start from 5 so a rise shows, while knob and frequency stay at the fixture's 3 and 8000 Hz.
    set (idPulHiBoostBandwidthL, 5.0f);
    auto& handle = *panel->findHandle (filterHiBoostL);
    auto* readOut = handle.getReadOut();
    ASSERT_NE (readOut, nullptr);
    ASSERT_EQ (readOut->getParentComponent(), &panel->getGraphRoot());

    // Shown as while the handle was last pressed, then the pointer is put on the bandwidth box.
    readOut->setVisible (true);
    readOut->setAlpha (1.0f);
    // The read-out is shown and opaque as after a press, and placed at the handle before its boxes
    // are measured.
    handle.updateHandlePosition();
    // Value box 2 is the bandwidth box. Its bounds are relative to the read-out, so adding the
    // read-out's position puts it in the graph root's coordinates.
    const auto& box = *static_cast<PassiveChartTextBox*> (readOut)->getValueBoxes()[2];
    const auto onBox = (box.getBounds() + readOut->getPosition()).getCentre().toFloat();
    panel->mouseMove (event (centreOf (filterHiBoostL)));
    // The pointer first goes over the handle and then onto the box, so the handle records the box
    // as its pointer target.
    panel->mouseMove (event (onBox));
    ASSERT_EQ (HandleAccess::pointerTarget (handle), &box);

    panel->mouseDown (event (onBox, juce::ModifierKeys::leftButtonModifier, onBox));
    // Dragging 40 pixels up on the box raises only the bandwidth, in one host gesture.
    panel->mouseDrag (event (onBox - juce::Point<float> (0.0f, 40.0f), juce::ModifierKeys::leftButtonModifier, onBox));
    panel->mouseUp (event (onBox - juce::Point<float> (0.0f, 40.0f), {}, onBox));

    EXPECT_GT (manager.getParamValue (idPulHiBoostBandwidthL), 5.0f);
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiBoostL), 3.0f);
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiBoostFreqL), 8000.0f);
    EXPECT_EQ (hostSpy.begins (idPulHiBoostBandwidthL), 1);
    expectGesturesClosed();
}
} // namespace

namespace
{
TEST_F (PassiveOnPanel, doubleClickingAValueBoxOpensItsEditorInsteadOfTogglingTheSection)
{
    auto& handle = *panel->findHandle (filterHiCutL);
    auto* readOut = static_cast<PassiveChartTextBox*> (handle.getReadOut());
    readOut->setVisible (true);
    readOut->setAlpha (1.0f);
    handle.updateHandlePosition();
    // Box 1 of the hi cut's read-out is the one the double-click lands on.
    auto& box = *readOut->getValueBoxes()[1];
    const auto onBox = (box.getBounds() + readOut->getPosition()).getCentre().toFloat();

    panel->mouseMove (event (centreOf (filterHiCutL)));
    panel->mouseMove (event (onBox));
    panel->mouseDoubleClick (event (onBox, {}, onBox, 2));

    // The double-click on the box opens its editor, and the bypass stays 0.
    EXPECT_TRUE (box.isBeingEdited());
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulBypassL), 0.0f);
    box.hideEditor (true);
    expectGesturesClosed();
}
} // namespace
