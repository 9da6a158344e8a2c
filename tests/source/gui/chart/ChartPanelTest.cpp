// The chart panel at its design size, driven by synthetic mouse events: hover
// search, press, drag and release routing, the first-drag engage, wheel
// gestures, the value-editor guard, the pointer-state values and the gain lock.

#include "ChartHandleTestAccess.h"
#include "gui/chart/ChartPanel.h"
#include "ChartStandIns.h"
#include "ReadOutTestAccess.h"
#include "gui/chart/ChartTextBox.h"
#include "gui/chart/DigitalFilterHandles.h"

#include <qv_test/GestureChecks.h>
#include <qv_test/ManualFrameClock.h>
#include <qv_test/MessageLoop.h>
#include <qv_test/TestPluginInstance.h>

#include <gtest/gtest.h>

namespace
{
using namespace ParamData;

/** A stand-in handle with a read-out of an engage button above the frequency box. */
struct ReadOutHandle : StandInHandle
{
    // Builds a 94 x 48 read-out by hand: an engage button on rows 0 to 15 and the frequency value
    // box on rows 16 to 47. It is installed as two rows.
    ReadOutHandle (ChartPanel& panel, FilterHandleId id, int channelIndex)
        : StandInHandle (panel, id, channelIndex, juce::Colours::orange)
    {
        auto& manager = panel.getParamsManager();
        auto textBox = std::make_unique<ChartTextBox> (manager, channelIndex, *this, ChartTextBox::ParamIds { getBypassParamId() });
        textBox->addValueBox (std::make_unique<HandleValueTextBox> (manager, getFreqParamId(), *textBox, getFreqParamId(),
                                                                    getGainParamId(), getCurvParamId(), id),
                              juce::Justification::centred);
        textBox->showEngageButton (juce::Colours::orange);
        textBox->setSize (94, 48);
        ReadOutAccess::engageButton (*textBox).setBounds (0, 0, 94, 16);
        textBox->getValueBoxes().getFirst()->setBounds (0, 16, 94, 32);
        setReadOut (std::move (textBox), 2);
    }

    HandleValueTextBox& box() const { return *getReadOut()->getValueBoxes().getFirst(); }

    // Counts each forward of the modifier keys, then passes it on to the base class.
    void forwardModifierKeys (const juce::ModifierKeys& modifiers) override
    {
        ++modifierChanges;
        StandInHandle::forwardModifierKeys (modifiers);
    }

    /** Shows the read-out with its engage button across (x, y) and the box below it. */
    void showReadOutAt (int x, int y)
    {
        getReadOut()->setTopLeftPosition (x, y);
        getReadOut()->setVisible (true);
    }

    int modifierChanges = 0;
};

/** The product's part nodes, with read-outs on the EQ2 handles. */
std::unique_ptr<CVX_GraphPartNode> makeTestPartNode (ChartPanel& panel, int channel, FilterHandleId id)
{
    // Every part node is a StandInPartNode, and only the two EQ2 nodes get a ReadOutHandle.
    auto node = std::make_unique<StandInPartNode> (panel, channel, id, juce::Colours::orange);

    if (id == filterEq2L || id == filterEq2R)
        node->setHandle (std::make_unique<ReadOutHandle> (panel, id, channel));

    return node;
}

struct Panel : ::testing::Test
{
    Panel()
    {
        // The host spy is attached before the panel exists, so it sees every host gesture the
        // panel opens.
        instance.addListener (&hostSpy);
        panel = std::make_unique<ChartPanel> (manager, makeTestPartNode, clock);
        // Sets the frequency range and the 1038 x 379 design size that the pixel cases below
        // assume.
        panel->getGraphRoot().setChartFrequencyRange_Impl ({ 6.0f, 50000.0f }, true);
        panel->setVisible (true);
        panel->setBounds (0, 0, 1038, 379);
    }

    ~Panel() override
    {
        // Queued messages are delivered while the panel still exists. The host spy is detached
        // only after the panel is gone.
        qv_test::drainMessageQueue();
        panel.reset();
        instance.removeListener (&hostSpy);
    }

    // Dereferences without checking for null, so the id must name a built node that has a handle.
    ChartHandle& handle (int id) { return *chartHandleOf (panel->findPartNode (id)); }

    /** Puts a handle's node centre at (x, y). */
    void place (int id, float x, float y) { HandleAccess::setNodeCentre (handle (id), { x, y }); }

    /** Moves every handle of channel 0 off the chart: measured from the clamped
        centre they sit at the top left corner, out of reach of the pointers used. */
    void clearChart()
    {
        for (auto id : ChartPanel::partOrder)
            place (id, -1000.0f, -1000.0f);
    }

    juce::MouseEvent event (juce::Point<float> pos, juce::ModifierKeys mods = {}, juce::Point<float> down = {},
                            int clicks = 1, juce::int64 timeMs = 0)
    {
        // A timeMs of 0 means now. A fixed time lets the wheel cases send the same time stamp
        // twice.
        const auto time = timeMs != 0 ? juce::Time (timeMs) : juce::Time::getCurrentTime();
        // The last argument marks the event as dragged whenever the position differs from the down
        // position.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, panel.get(), panel.get(),
                                 time, down, time, clicks, pos != down);
    }

    void move (float x, float y) { panel->mouseMove (event ({ x, y })); }

    void press (float x, float y)
    {
        // The down position is remembered so that drag and release report the same one.
        downAt = { x, y };
        panel->mouseDown (event (downAt, juce::ModifierKeys::leftButtonModifier, downAt));
    }

    void drag (float x, float y) { panel->mouseDrag (event ({ x, y }, juce::ModifierKeys::leftButtonModifier, downAt)); }
    void release (float x, float y) { panel->mouseUp (event ({ x, y }, {}, downAt)); }

    void wheel (float x, float y, juce::int64 timeMs, float deltaY = 0.1f)
    {
        // The detail fields are deltaX 0, the given deltaY, and not reversed, smooth or inertial.
        juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
        panel->mouseWheelMove (event ({ x, y }, {}, {}, 1, timeMs), details);
    }

    int na (int id) const { return static_cast<int> (manager.getNonAutomatableParamValue (id)); }
    void set (int id, float value) { manager.setParamValue (nullptr, id, value); }

    /** Delivers what the channel linker queued, then checks every gesture closed. */
    void expectGesturesClosed()
    {
        // Queued deliveries run first, so gestures closed through the message queue count before
        // the check.
        qv_test::drainMessageQueue();
        EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
        hostSpy.expectMatched();
    }

    // The order of declaration matters: the instance comes before the manager reference, and the
    // spies and the clock come before the panel that uses them.
    qv_test::TestPluginInstance instance;
    CalvexaParamsManager& manager = instance.manager();
    qv_test::HostGestureSpy hostSpy;
    qv_test::GestureSpy spy { manager };
    qv_test::ManualFrameClock clock;
    std::unique_ptr<ChartPanel> panel;
    juce::Point<float> downAt;
};

//==============================================================================
TEST_F (Panel, BuildsTenHandlesPerChannelWithTheChartSize)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        for (auto firstId : ChartPanel::partOrder)
        {
            // Channel 1 ids are the channel 0 ids shifted left by secondChannelShift; for channel
            // 0 the shift is 0.
            const auto id = static_cast<int> (firstId) << (secondChannelShift * channel);
            auto* node = panel->findPartNode (id);
            ASSERT_NE (node, nullptr) << id;
            auto* nodeHandle = chartHandleOf (node);
            ASSERT_NE (nodeHandle, nullptr) << id;
            EXPECT_EQ (nodeHandle->getChannel(), channel);
            EXPECT_EQ (nodeHandle->getPanelWheelGesture(), &panel->getWheelEvent()) << "shares the panel's wheel-gesture detector";
        }
    }

    EXPECT_EQ (handle (filterEq1L).getChartWidth(), 1038);
    EXPECT_EQ (handle (filterEq1L).getChartHeight(), 379);
    EXPECT_EQ (handle (filterEq2L).getReadOut()->getParentComponent(), &panel->getGraphRoot());
    EXPECT_FALSE (handle (filterEq2L).getReadOut()->isVisible());
    EXPECT_EQ (panel->getGraphRoot().getBounds(), panel->getLocalBounds());
    // The panel holds two audition overlays.
    EXPECT_EQ (panel->getAuditionNodes().size(), 2u);

    // The overlays lie below the curves and take no clicks.
    EXPECT_LT (panel->getIndexOfChildComponent (panel->getAuditionNodes()[1].get()),
               panel->getIndexOfChildComponent (&panel->getGraphRoot()));
    bool self = true, children = true;
    // getInterceptsMouseClicks writes both flags. Both must come back false, so the overlays never
    // take the pointer.
    panel->getAuditionNodes()[0]->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
}

struct HoverCase
{
    const char* name;
    std::vector<std::pair<int, juce::Point<float>>> centres;
    juce::Point<float> pointer;
    int expected;
};

class PanelHover : public Panel,
                   public ::testing::WithParamInterface<HoverCase>
{
};

TEST_P (PanelHover, PicksTheNearestHandleWithinItsRadius)
{
    // Clearing the chart first leaves only the listed handles within reach of the pointer.
    clearChart();

    for (const auto& [id, centre] : GetParam().centres)
        place (id, centre.x, centre.y);

    move (GetParam().pointer.x, GetParam().pointer.y);
    EXPECT_EQ (na (naMouseOverFilter), GetParam().expected) << GetParam().name;
    EXPECT_EQ (panel->getHoveredFilterId(), GetParam().expected);
    EXPECT_EQ (panel->getHoveredHandle(), GetParam().expected == filterNone ? nullptr : &handle (GetParam().expected));
    expectGesturesClosed();
}

// The radius is 200 and the test is strict: 199.9 away hovers, exactly 200 does not. Both tie
// cases are 50 from each centre. In the clamped cases, EQ4 is measured from x 1038, which is 138
// away, against EQ1 at 150.
INSTANTIATE_TEST_SUITE_P (
    Cases, PanelHover,
    ::testing::Values (
        HoverCase { "nearest", { { filterEq1L, { 300, 200 } }, { filterEq3L, { 340, 200 } } }, { 330, 200 }, filterEq3L },
        HoverCase { "just inside the radius", { { filterEq1L, { 300, 100 } } }, { 300, 299.9f }, filterEq1L },
        HoverCase { "exactly 200 away", { { filterEq1L, { 300, 100 } } }, { 300, 300 }, filterNone },
        HoverCase { "tie goes to the lower id", { { filterLpfL, { 400, 200 } }, { filterHpfL, { 500, 200 } } }, { 450, 200 }, filterHpfL },
        HoverCase { "tie between bands", { { filterEq2L, { 400, 200 } }, { filterEq1L, { 400, 300 } } }, { 400, 250 }, filterEq1L },
        // A centre beyond the right edge is measured from the edge: 1038 - 900 = 138.
        HoverCase { "clamped centre", { { filterEq4L, { 1300, 200 } } }, { 900, 200 }, filterEq4L },
        HoverCase { "clamped centre is the nearer", { { filterEq4L, { 1300, 200 } }, { filterEq1L, { 750, 200 } } }, { 900, 200 }, filterEq4L },
        // Lo boost and lo cut share one centre: above it hovers lo boost, below lo cut.
        HoverCase { "lo pair above", { { filterLoBoostL, { 500, 200 } }, { filterLoCutL, { 500, 200 } } }, { 500, 195 }, filterLoBoostL },
        HoverCase { "lo pair below", { { filterLoBoostL, { 500, 200 } }, { filterLoCutL, { 500, 200 } } }, { 500, 205 }, filterLoCutL }),
    [] (const ::testing::TestParamInfo<HoverCase>& caseInfo) {
        std::string name = caseInfo.param.name;
        std::replace (name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F (Panel, AVisibleReadOutIsHitBeforeANearerHandle)
{
    // EQ1's centre lies inside EQ2's read-out bounds, about sqrt (2) = 1.4 px from the pointer.
    clearChart();
    place (filterEq2L, 200, 300);
    place (filterEq1L, 520, 120);
    auto* readOut = handle (filterEq2L).getReadOut();
    readOut->setBounds (480, 100, 94, 48);
    readOut->setVisible (true);

    move (521, 121); // 1.4 px from EQ1's centre, inside EQ2's read-out
    // The visible read-out wins over the nearer node.
    EXPECT_EQ (na (naMouseOverFilter), filterEq2L);

    // The first move off the read-out only notices that the pointer left it.
    readOut->setVisible (false);
    move (520, 121);
    move (520, 121);
    EXPECT_EQ (na (naMouseOverFilter), filterEq1L);
    expectGesturesClosed();
}

TEST_F (Panel, PressPublishesThePressedFilter)
{
    clearChart();
    place (filterEq3L, 500, 200);

    move (100, 300);
    // A press away from every handle publishes filterNone.
    press (100, 300);
    EXPECT_EQ (na (naMouseDragFilter), filterNone);
    release (100, 300);

    move (505, 200);
    press (505, 200);
    EXPECT_EQ (na (naMouseDragFilter), filterEq3L);
    EXPECT_TRUE (handle (filterEq3L).isPointerDown());
    release (505, 200);
    // The release clears the handle's pointer-down flag.
    EXPECT_FALSE (handle (filterEq3L).isPointerDown());
    expectGesturesClosed();
}

TEST_F (Panel, EnterAndExitPublishThePointerState)
{
    clearChart();
    place (filterEq1L, 500, 200);

    // The pointer enters 10 px below EQ1's centre. It is published as over the chart and over EQ1,
    // and the cursor is published as an [x, y] array.
    panel->mouseEnter (event ({ 500, 210 }));
    EXPECT_TRUE (static_cast<bool> (manager.getNonAutomatableParamValue (naMouseOverChart)));
    EXPECT_EQ (na (naMouseOverFilter), filterEq1L);
    const auto* cursor = manager.getNonAutomatableParamValue (naChartCursorXyCoord).getArray();
    ASSERT_NE (cursor, nullptr);
    ASSERT_EQ (cursor->size(), 2);
    EXPECT_DOUBLE_EQ (static_cast<double> ((*cursor)[0]), 500.0);
    EXPECT_DOUBLE_EQ (static_cast<double> ((*cursor)[1]), 210.0);

    // The exit lies beyond the chart's width and clears the chart flag and the hover.
    panel->mouseExit (event ({ 1100, 210 }));
    EXPECT_FALSE (static_cast<bool> (manager.getNonAutomatableParamValue (naMouseOverChart)));
    EXPECT_EQ (na (naMouseOverFilter), filterNone);
    EXPECT_EQ (panel->getHoveredHandle(), nullptr);
    expectGesturesClosed();
}
//==============================================================================
TEST_F (Panel, FirstDragOfABypassedBandEngagesItOnce)
{
    clearChart();
    set (idEq3BypassL, 1.0f);
    place (filterEq3L, 500, 200);
    move (500, 200);

    // Runs two identical drags. The second must find the band already engaged and write no bypass.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        press (500, 200);
        drag (520, 190);
        drag (540, 180);
        release (540, 180);
        // The node has moved during the drag, so the pointer returns to its new centre before the
        // next press.
        move (handle (filterEq3L).getNodeBounds().getCentreX(), handle (filterEq3L).getNodeBounds().getCentreY());
    }

    EXPECT_EQ (manager.getParamValue (idEq3BypassL), 0.0f);
    EXPECT_FALSE (handle (filterEq3L).isBypassed());
    EXPECT_EQ (spy.getBegins (idEq3BypassL), 1);
    EXPECT_EQ (hostSpy.begins (idEq3BypassL), 1);
    EXPECT_GT (spy.getBegins (idEq3FreqL), 1); // both drags moved the band
    expectGesturesClosed();
}

TEST_F (Panel, ADragStartedOnTheReadOutsEngageButtonDoesNotEngage)
{
    clearChart();
    set (idEq2BypassL, 1.0f);
    place (filterEq2L, 500, 250);
    auto& h = static_cast<ReadOutHandle&> (handle (filterEq2L));
    h.showReadOutAt (453, 180); // engage button over y 180-195, box over 196-227

    move (500, 185);
    ASSERT_EQ (na (naMouseOverFilter), filterEq2L);
    // The pointer target is the engage button, so the drag that follows belongs to the button and
    // leaves the bypass at 1 with no gesture.
    ASSERT_EQ (HandleAccess::pointerTarget (h), &ReadOutAccess::engageButton (*h.getReadOut()));
    press (500, 185);
    drag (520, 185);
    release (520, 185);
    EXPECT_EQ (manager.getParamValue (idEq2BypassL), 1.0f);
    EXPECT_EQ (spy.getBegins (idEq2BypassL), 0);

    // From the node the same band is engaged.
    h.getReadOut()->setVisible (false);
    move (500, 250);
    move (500, 250);
    ASSERT_EQ (HandleAccess::pointerTarget (h), nullptr);
    press (500, 250);
    drag (510, 240);
    release (510, 240);
    EXPECT_EQ (manager.getParamValue (idEq2BypassL), 0.0f);
    expectGesturesClosed();
}

TEST_F (Panel, AWheelGestureBlocksClicksAndAMoveToAnotherPixelEndsItOnce)
{
    clearChart();
    place (filterHiBoostL, 600, 200);
    move (600, 200);
    const auto bandwidthBefore = manager.getParamValue (idPulHiBoostBandwidthL);

    // Wheel at a fixed time of 1000 ms changes the hi boost's bandwidth and opens one gesture on
    // it.
    wheel (600, 200, 1000);
    EXPECT_TRUE (panel->isWheelGestureActive());
    EXPECT_NE (manager.getParamValue (idPulHiBoostBandwidthL), bandwidthBefore);
    EXPECT_EQ (manager.getGestureDepth (idPulHiBoostBandwidthL), 1);
    EXPECT_FALSE (HandleAccess::isInWheelStep (handle (filterHiBoostL))); // the panel clears it after the call

    const auto pressedBefore = na (naMouseDragFilter);
    // While the wheel gesture is active, a press publishes no filter and does not put the handle's
    // pointer down.
    press (600, 200);
    EXPECT_EQ (na (naMouseDragFilter), pressedBefore);
    EXPECT_FALSE (handle (filterHiBoostL).isPointerDown());
    release (600, 200);

    move (600, 200); // the same pixel: the gesture goes on
    EXPECT_TRUE (panel->isWheelGestureActive());

    // A move by one pixel ends the panel's wheel gesture and closes the bandwidth gesture.
    move (601, 200);
    EXPECT_FALSE (panel->isWheelGestureActive());
    EXPECT_EQ (manager.getGestureDepth (idPulHiBoostBandwidthL), 0);

    // The handle's own detector ends later; the gestures are not closed again.
    handle (filterHiBoostL).getWheelGesture()->endGestureNow();
    EXPECT_EQ (spy.getBegins (idPulHiBoostBandwidthL), 1);
    // Exactly one begin and one end, even after the handle's own detector has ended.
    EXPECT_EQ (spy.getEnds (idPulHiBoostBandwidthL), 1);
    expectGesturesClosed();
}

TEST_F (Panel, AWheelEventWithARepeatedTimeStampMovesOnce)
{
    clearChart();
    place (filterEq1L, 400, 200);
    move (400, 200);
    const auto start = manager.getParamValue (idEq1BandwidthL);

    wheel (400, 200, 5000);
    const auto once = manager.getParamValue (idEq1BandwidthL);
    // A repeated time stamp of 5000 moves nothing, while 5001 moves the bandwidth again.
    wheel (400, 200, 5000);
    EXPECT_NE (once, start);
    EXPECT_EQ (manager.getParamValue (idEq1BandwidthL), once);

    wheel (400, 200, 5001);
    EXPECT_NE (manager.getParamValue (idEq1BandwidthL), once);
    // EQ1's wheel leaves the panel's detector inactive.
    EXPECT_FALSE (panel->isWheelGestureActive()); // only the hi boost drives the panel's detector

    // Ending the handle's own detector closes EQ1's single bandwidth gesture.
    handle (filterEq1L).getWheelGesture()->endGestureNow();
    EXPECT_EQ (spy.getBegins (idEq1BandwidthL), 1);
    expectGesturesClosed();
}

TEST_F (Panel, AnOpenValueEditorBlocksAllButTheCursor)
{
    clearChart();
    place (filterEq2L, 300, 250);
    place (filterEq3L, 700, 200);
    auto& h = static_cast<ReadOutHandle&> (handle (filterEq2L));
    h.showReadOutAt (253, 180);
    move (300, 250);
    ASSERT_EQ (na (naMouseOverFilter), filterEq2L);

    // With the value editor open, the hover stays on EQ2. Press, drag and wheel over EQ3 change
    // nothing, and no EQ2 frequency gesture starts.
    h.box().showEditor();
    ASSERT_TRUE (h.isValueEditorOpen());
    const auto pressedBefore = na (naMouseDragFilter);
    const auto bandwidthBefore = manager.getParamValue (idEq3BandwidthL);

    move (700, 200);
    EXPECT_EQ (na (naMouseOverFilter), filterEq2L);
    press (700, 200);
    EXPECT_EQ (na (naMouseDragFilter), pressedBefore);
    drag (710, 200);
    wheel (710, 200, 7000);
    release (710, 200);
    EXPECT_EQ (manager.getParamValue (idEq3BandwidthL), bandwidthBefore);
    EXPECT_EQ (spy.getBegins (idEq2FreqL), 0);

    const auto* cursor = manager.getNonAutomatableParamValue (naChartCursorXyCoord).getArray();
    ASSERT_NE (cursor, nullptr);
    // Only the cursor position keeps updating, to the drag's x of 710.
    EXPECT_DOUBLE_EQ (static_cast<double> ((*cursor)[0]), 710.0); // drags still publish the cursor

    // Once the editor is hidden, the next move hovers EQ3 again.
    h.box().hideEditor (true);
    move (700, 200);
    EXPECT_EQ (na (naMouseOverFilter), filterEq3L);
    expectGesturesClosed();
}

TEST_F (Panel, ModifierKeysGoToTheHoveredHandlesReadOutOnly)
{
    clearChart();
    place (filterEq2L, 300, 250);
    auto& h = static_cast<ReadOutHandle&> (handle (filterEq2L));

    // With nothing hovered, the keys reach no handle. After the hover they reach EQ2 exactly once.
    panel->modifierKeysChanged (juce::ModifierKeys::shiftModifier); // nothing hovered yet
    move (300, 250);
    panel->modifierKeysChanged (juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (h.modifierChanges, 1);
    expectGesturesClosed();
}

TEST_F (Panel, DoubleClickTogglesTheBypassUnlessOverTheEngageButton)
{
    clearChart();
    set (idEq2BypassL, 0.0f);
    place (filterEq2L, 300, 250);
    auto& h = static_cast<ReadOutHandle&> (handle (filterEq2L));
    move (300, 250);

    // A double-click on the node toggles the bypass from 0 to 1.
    panel->mouseDoubleClick (event ({ 300, 250 }, {}, { 300, 250 }, 2));
    EXPECT_EQ (manager.getParamValue (idEq2BypassL), 1.0f);
    EXPECT_TRUE (h.isBypassed());

    // The read-out at (253, 100) puts its engage button across y 100 to 115, so a pointer at y 105
    // is over the button.
    h.showReadOutAt (253, 100);
    move (300, 105);
    ASSERT_TRUE (h.isPointerOnReadOutButton());
    panel->mouseDoubleClick (event ({ 300, 105 }, {}, { 300, 105 }, 2));
    EXPECT_EQ (manager.getParamValue (idEq2BypassL), 1.0f);
    // The double-click over the button toggles nothing, so the single begin is still the node's.
    EXPECT_EQ (spy.getBegins (idEq2BypassL), 1);
    expectGesturesClosed();
}

TEST_F (Panel, DraggingArmsTheAuditionAfter200MsAndReleaseStopsIt)
{
    clearChart();
    // Stereo mode, the band engaged and auditioning on, so the drag arms the 200 ms audition
    // delay.
    set (idEqMode, 0.0f);
    set (idEq3BypassL, 0.0f);
    manager.setNonAutomatableParamValue (nullptr, naAuditingOption, true);
    place (filterEq3L, 500, 200);
    move (500, 200);
    press (500, 200);
    drag (510, 200);

    // Right after the drag nothing has been auditioned yet. The message loop is then run for up to
    // 2000 ms until the delay writes the id.
    EXPECT_EQ (na (naFilterAuditionLeft), 0);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([this] { return na (naFilterAuditionLeft) == auditionEq3; },
                                               2000));
    EXPECT_EQ (na (naFilterAuditionRight), auditionEq3); // STEREO: both channels

    // The release stops the audition and clears both slots.
    release (510, 200);
    EXPECT_EQ (na (naFilterAuditionLeft), 0);
    EXPECT_EQ (na (naFilterAuditionRight), 0);
    expectGesturesClosed();
}

TEST_F (Panel, GainLockActsOutsideStereoOnly)
{
    auto& left = dynamic_cast<StandInHandle&> (handle (filterEq1L));
    auto& right = dynamic_cast<StandInHandle&> (handle (filterEq1R));
    set (idEqMode, 0.0f);
    set (idEq1GainL, -12.0f);
    set (idEq1GainR, 3.0f);
    set (idEq1Lock, 1.0f);
    // In stereo mode the lock leaves both channels the full -15 to 15 dB range.
    EXPECT_EQ (left.allowedGainRange, juce::Range<float> (-15.0f, 15.0f));
    EXPECT_EQ (right.allowedGainRange, juce::Range<float> (-15.0f, 15.0f));

    // Steps 15 and 155 are 140 apart.
    set (idEqMode, 1.0f);
    // Outside stereo, with left at -12 and right at 3, the left gain is held at or below -1.5 dB
    // and the right at or above 1.5 dB.
    EXPECT_EQ (left.allowedGainRange, juce::Range<float> (-15.0f, -1.5f));
    EXPECT_EQ (right.allowedGainRange, juce::Range<float> (1.5f, 15.0f));

    // Other bands stay free; unlocking restores the full range.
    EXPECT_EQ (dynamic_cast<StandInHandle&> (handle (filterEq2L)).allowedGainRange, juce::Range<float> (-15.0f, 15.0f));
    set (idEq1Lock, 0.0f);
    EXPECT_EQ (left.allowedGainRange, juce::Range<float> (-15.0f, 15.0f));
    EXPECT_EQ (right.allowedGainRange, juce::Range<float> (-15.0f, 15.0f));
    expectGesturesClosed();
}

TEST_F (Panel, ALockedGainDragStopsAtTheLimit)
{
    clearChart();
    set (idEqMode, 1.0f);
    set (idEq1BypassL, 0.0f);
    set (idEq1GainL, -12.0f);
    set (idEq1GainR, 3.0f);
    set (idEq1Lock, 1.0f);
    place (filterEq1L, 400, 300);

    move (400, 300);
    press (400, 300);
    // The drag aims far above the -1.5 dB limit, and the gain stops at the limit.
    drag (400, 0); // far above the -1.5 dB limit
    release (400, 0);
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq1GainL), -1.5f);
    expectGesturesClosed();
}
TEST (PanelWithProductNodes, GainLockUsesTheGainsOfBothChannels)
{
    // The right channel's nodes do not listen while the left is shown, so its
    // handle's own gain is stale: the lock must take the gains from the store.
    qv_test::TestPluginInstance instance;
    auto& manager = instance.manager();
    qv_test::GestureSpy spy (manager);
    qv_test::ManualFrameClock clock;
    // An empty part-node factory is passed here. The handles are then cast to
    // ParametricFilterHandle by reference, which throws std::bad_cast if a node holds another
    // kind.
    ChartPanel panel (manager, {}, clock);
    panel.setBounds (0, 0, 1038, 379);

    manager.setParamValue (nullptr, idEqMode, 1.0f);
    manager.setParamValue (nullptr, idEq1GainL, -12.0f);
    manager.setParamValue (nullptr, idEq1GainR, 3.0f);
    manager.setParamValue (nullptr, idEq1Lock, 1.0f);

    auto& left = dynamic_cast<ParametricFilterHandle&> (*panel.findPartNode (filterEq1L)->getHandle());
    auto& right = dynamic_cast<ParametricFilterHandle&> (*panel.findPartNode (filterEq1R)->getHandle());
    // The limits are computed from the gains held in the store, since both channels' handles give
    // the same split as in the StandInHandle case.
    EXPECT_EQ (left.getGainLockLimits(), juce::Range<float> (-15.0f, -1.5f));
    EXPECT_EQ (right.getGainLockLimits(), juce::Range<float> (1.5f, 15.0f));

    manager.setParamValue (nullptr, idEqMode, 0.0f);
    // Returning to stereo mode frees the left channel's full range.
    EXPECT_EQ (left.getGainLockLimits(), juce::Range<float> (-15.0f, 15.0f));
    // Queued deliveries run before the final gesture check.
    qv_test::drainMessageQueue();
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}
} // namespace
