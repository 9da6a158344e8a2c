// The handle base: alpha states and fades, painting of the round node from the
// shared image cache, the audition writes and the gestures a handle opens.

#include "ChartHandleTestAccess.h"
#include "gui/chart/ChartTextBox.h"
#include "gui/theme/Cvx_GUI.h"

#include <qv_test/GestureChecks.h>
#include <qv_test/GuiTestAccess.h>
#include <qv_test/ManualFrameClock.h>
#include <qv_test/TestPluginInstance.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

namespace
{
using namespace ParamData;
using Access = ChartHandle::TestAccess;

/** A round handle placed at its frequency and gain on a log / linear chart. */
struct RoundHandle : DigitalFilterHandle
{
    // Ids at or above filterHpfR are given channel 1 and all lower ids channel 0.
    RoundHandle (CalvexaParamsManager& m, int id, juce::Colour c = Cvx_GUI::filterEq2Colour)
        : DigitalFilterHandle (m, nullptr, static_cast<FilterHandleId> (id), id >= filterHpfR ? 1 : 0, c)
    {
        defaultResizeImpl (0.0f);
    }

    using ChartHandle::toggleOnDoubleClick;

    // These setters only store the value and never call updateHandlePosition. That is why
    // setHandleFreq and setHandleGain leave placements unchanged until a range or size arrives.
    void setHandleFreq (const float& v) override { storeFreq (v); }
    void setHandleGain (const float& v) override { storeGain (v); }
    void setHandleCurv (const float& v) override { storeCurv (v); }
    // Stores all three values first and then places once, so a recall adds exactly one placement.
    void recallPositionForAllParams (const float& f, const float& g, const float& c) override
    {
        storeFreq (f);
        storeGain (g);
        storeCurv (c);
        updateHandlePosition();
    }
    // Pointer motion moves no values on this handle, so a drag here only opens and closes
    // gestures.
    void performDragging (const juce::Point<float>&, const juce::MouseEvent&) override {}

    // Maps the stored frequency and gain onto chart pixels and centres the node there.
    void updateHandlePosition() override
    {
        // Every placement is counted, so a test can tell a value that was only stored from one
        // that was placed.
        ++placements;
        // x is the logarithmic position within the frequency range. For example, 316.22777 Hz on
        // 10 to 10000 Hz at width 100 gives 100 * log10 (31.62) / log10 (1000) = 100 * 1.5 / 3 =
        // 50.
        const auto x = (float) getChartWidth() * std::log10 (getHandleFreq() / getChartFreqRange().getStart()) / std::log10 (getChartFreqRange().getEnd() / getChartFreqRange().getStart());
        // y counts down from the top of the gain range. For example, gain 0 on -15 to 15 dB at
        // height 379 gives (15 - 0) / 30 * 379 = 189.5.
        const auto y = (getChartGainRange().getEnd() - getHandleGain()) / getChartGainRange().getLength() * (float) getChartHeight();
        centreNodeOn ({ x, y });
    }

    int placements = 0;
};

struct Handle : ::testing::Test
{
    // Writes a pointer-state value with a null source, the same way the chart publishes it.
    void setNa (int id, const juce::var& v) { manager.setNonAutomatableParamValue (nullptr, id, v); }

    /** Registers the handle for the pointer values, as its part node makes it do. */
    juce::QvParamsManager::Registrations listen (ChartHandle& h)
    {
        juce::QvParamsManager::Registrations registrations;

        // sendInitialValue hands each current value to the handle at registration. So the handle's
        // alpha state already matches the store when the test first reads it.
        for (auto id : { naMouseOverEditor, naMouseOverFilter, naMouseDragFilter })
            registrations.add (manager.addNonAutomatableParamListener (&h, id, juce::QvParamsManager::sendInitialValue));

        return registrations;
    }

    // The instance is declared before the manager reference, so it exists by the time the
    // reference into it is taken.
    qv_test::TestPluginInstance instance; // host parameters attached, as in the plug-in
    CalvexaParamsManager& manager = instance.manager();
};

struct StateCase
{
    // The four flags in alphaStateFor's argument order, followed by the state it must return.
    bool overEditor, engaged, hovered, dragged;
    int state;
};

class HandleAlphaStates : public ::testing::TestWithParam<StateCase>
{
};

TEST_P (HandleAlphaStates, FollowTheFlagTable)
{
    const auto c = GetParam();
    EXPECT_EQ (ChartHandle::alphaStateFor (c.overEditor, c.engaged, c.hovered, c.dragged), c.state);
}

// A filter that is not engaged and not over the editor gives state 0 even when hovered and
// dragged. An engaged, dragged filter gives state 2 both inside and outside the editor.
INSTANTIATE_TEST_SUITE_P (
    Table, HandleAlphaStates,
    ::testing::Values (StateCase { false, false, true, true, 0 }, StateCase { true, true, false, false, 1 },
                       StateCase { true, true, true, true, 2 }, StateCase { false, true, false, true, 2 },
                       StateCase { true, true, true, false, 3 }, StateCase { true, false, false, false, 4 },
                       StateCase { true, false, true, true, 5 }, StateCase { true, false, true, false, 6 },
                       StateCase { false, true, true, false, 7 }));

TEST_F (Handle, EnteringTheEditorFadesTheNodeInOver250Ms)
{
    RoundHandle bypassed (manager, filterEq2L), engaged (manager, filterEq3L);
    // onAnimationEnd on the next line jumps the engaged handle's fades to their state-7 targets,
    // so its later fade starts from there.
    engaged.setEngaged (true); // state 7 while the pointer is outside
    engaged.onAnimationEnd();
    const auto bypassedListening = listen (bypassed);
    const auto engagedListening = listen (engaged);
    // Before the pointer enters the editor, the bypassed handle is in state 0 and its node image
    // is fully transparent.
    EXPECT_EQ (Access::alphaState (bypassed), 0);
    EXPECT_FLOAT_EQ (Access::alphas (bypassed).image, 0.0f);

    setNa (naMouseOverEditor, true);
    EXPECT_EQ (Access::alphaState (bypassed), 4);
    EXPECT_EQ (Access::alphaState (engaged), 1);

    // Half of the 250 ms fade leaves the image at 0.2. After the full 250 ms it reaches 0.4, so it
    // runs linearly from 0 to its state-4 target.
    bypassed.performAnimation (125.0);
    EXPECT_NEAR (Access::alphas (bypassed).image, 0.2f, 1.0e-6f);
    EXPECT_NEAR (Access::alphas (bypassed).outline, 0.5f, 1.0e-6f);

    setNa (naMouseOverEditor, true); // the same value again: the fade goes on unchanged
    bypassed.performAnimation (125.0);
    EXPECT_FLOAT_EQ (Access::alphas (bypassed).image, 0.4f);
    // The engaged handle reaches 0.6 in one 250 ms step, which is its state-1 image alpha.
    engaged.performAnimation (250.0);
    EXPECT_FLOAT_EQ (Access::alphas (engaged).image, 0.6f);

    // Dragging a bypassed filter shows its rings at 0.6; dragged wins over hovered.
    setNa (naMouseOverFilter, (int) filterEq2L);
    setNa (naMouseDragFilter, (int) filterEq2L);
    EXPECT_EQ (Access::alphaState (bypassed), 5);
    // A step far longer than any fade settles every alpha at its target.
    bypassed.performAnimation (1.0e6);
    EXPECT_FLOAT_EQ (Access::alphas (bypassed).ring, 0.6f);
}

TEST_F (Handle, BypassParameterSetsTheFlag)
{
    RoundHandle h (manager, filterEq2R);
    manager.setParamValue (nullptr, idEq2BypassR, 0.0f);
    EXPECT_FALSE (h.isBypassed());
    manager.setParamValue (nullptr, idEq2BypassR, 1.0f);
    EXPECT_TRUE (h.isBypassed());
    // This is a left-channel bypass id, so the right handle ignores it and the flag keeps the
    // value its own parameter gave.
    h.paramValueChanged (idEq2BypassL, 0.0f); // another filter's bypass
    EXPECT_TRUE (h.isBypassed());
}

TEST_F (Handle, PlacesItselfOnlyWithBothRangesAndASize)
{
    RoundHandle h (manager, filterEq2L);
    h.setHandleFreq (1000.0f); // stored, not placed
    h.setHandleGain (0.0f);
    h.setChartSize (1038, 379);
    // The read-out area keeps 45 px on the left and 10 px on each other side: 45 + 983 = 1028 =
    // 1038 - 10, and 10 + 359 = 369 = 379 - 10.
    EXPECT_EQ (h.getReadOutArea(), juce::Rectangle<int> (45, 10, 983, 359));
    const auto placed = h.placements;

    h.setChartGainRange ({ 3.0f, 3.0f });
    EXPECT_EQ (h.placements, placed) << "an empty range is stored but not used";
    h.setChartGainRange ({ -15.0f, 15.0f });
    h.setChartFreqRange ({ 6.0f, 50000.0f });
    // The two non-empty ranges add two placements between them.
    EXPECT_EQ (h.placements, placed + 2);
    // Gain 0 is midway in -15 to 15, which puts the centre at 379 / 2 = 189.5.
    EXPECT_NEAR (h.getNodeBounds().getCentreY(), 189.5f, 1.0e-4f);
}

TEST_F (Handle, AuditionWritesFollowTheOptionAndTheChannelMode)
{
    RoundHandle left (manager, filterEq2L), right (manager, filterEq2R);
    const auto audition = [this] (int id) { return (int) manager.getNonAutomatableParamValue (id); };

    // naAuditingOption has not been set in this fixture, so starting the audition writes nothing.
    left.startFilterAudition (auditionEq2);
    EXPECT_EQ (audition (naFilterAuditionLeft), 0) << "auditioning is off";

    setNa (naAuditingOption, true);
    // With idEqMode at 1, the right handle writes only its own slot and the left slot stays 0.
    manager.setParamValue (nullptr, idEqMode, 1.0f); // mid/side: own channel only
    right.startFilterAudition (auditionEq2);
    EXPECT_EQ (audition (naFilterAuditionLeft), 0);
    EXPECT_EQ (audition (naFilterAuditionRight), (int) auditionEq2);

    right.stopFilterAudition();
    // In stereo mode a start from either channel writes the same id into both slots.
    manager.setParamValue (nullptr, idEqMode, 0.0f); // stereo: both
    left.startFilterAudition (auditionEq3);
    EXPECT_EQ (audition (naFilterAuditionLeft), (int) auditionEq3);
    EXPECT_EQ (audition (naFilterAuditionRight), (int) auditionEq3);

    // Stopping in stereo mode clears both slots.
    left.stopFilterAudition();
    EXPECT_EQ (audition (naFilterAuditionLeft), 0);
    EXPECT_EQ (audition (naFilterAuditionRight), 0);
}

TEST_F (Handle, ClosesExactlyTheGesturesItOpenedOnce)
{
    // GestureSpy counts the manager's gestures and HostGestureSpy the host's. The host spy is
    // removed before expectMatched, so its counts are final when read.
    qv_test::GestureSpy spy (manager);
    qv_test::HostGestureSpy host;
    instance.addListener (&host);
    {
        RoundHandle h (manager, filterEq2L);
        // The -1 opens nothing. The three host begins expected at the end are these two plus the
        // bandwidth gesture opened later.
        h.beginOwnGestures ({ idEq2FreqL, idEq2GainL, -1 });
        EXPECT_EQ (manager.getGestureDepth (idEq2FreqL), 1);
        h.endOwnGestures();
        h.endOwnGestures(); // a drag end that runs twice
        EXPECT_FALSE (h.hasOpenGestures());

        h.beginOwnGestures ({ idEq2BandwidthL }); // destroyed mid-drag: closed by the destructor
    }
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
    // The second endOwnGestures neither re-closes nor reopens anything, so the frequency gesture
    // began only once.
    EXPECT_EQ (spy.getBegins (idEq2FreqL), 1);
    instance.removeListener (&host);
    host.expectMatched();
    EXPECT_EQ (host.totalBegins(), 3);
}

TEST_F (Handle, RoundNodesShareOneCachedPicturePerFilterKind)
{
    RoundHandle left (manager, filterEq2L), right (manager, filterEq2R), lpf (manager, filterLpfL, Cvx_GUI::filterLpfColour);
    ASSERT_TRUE (left.getNodePicture().isValid());
    // Handles of the same filter kind on both channels share one image, while the LPF, with its
    // own kind and colour, gets another.
    EXPECT_EQ (left.getNodePicture(), right.getNodePicture());
    EXPECT_NE (left.getNodePicture(), lpf.getNodePicture());
    EXPECT_EQ (left.getNodePicture().getWidth(), 25) << "twice the 12.5-pixel node";
    EXPECT_EQ (left.getReadOutGap(), 12.5f);
    EXPECT_EQ (DigitalFilterHandle::imageCacheKeyFor (filterHpfR), 27);
    EXPECT_EQ (DigitalFilterHandle::imageCacheKeyFor (filterLoBoostL), 0);
}

TEST_F (Handle, PaintsTheNodeAndTheRingsWhileDragged)
{
    RoundHandle h (manager, filterEq2L);
    // A 100 x 100 chart with 10 to 10000 Hz and -15 to 15 dB puts the recalled position at pixel
    // (50, 50), as traced in updateHandlePosition.
    h.setChartSize (100, 100);
    h.setChartGainRange ({ -15.0f, 15.0f });
    h.setChartFreqRange ({ 10.0f, 10000.0f });
    h.recallPositionForAllParams (316.22777f, 0.0f, 1.0f); // the chart's centre

    // Each render paints onto a fresh black image, so any pixel the handle leaves untouched reads
    // back exactly black.
    const auto render = [&h] {
        juce::Image image (juce::Image::ARGB, 100, 100, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        h.paintHandle (g);
        return image;
    };

    // setLook writes the flags directly, bypassing the pointer values, and onAnimationEnd ends the
    // fades. One render therefore shows the final look.
    Access::setLook (h, true, true, false, false); // over the editor, engaged
    h.onAnimationEnd();
    auto engaged = render();
    const auto centre = engaged.getPixelAt (50, 50);
    EXPECT_GT (centre.getRed(), 60) << "the band's colour at 0.6";
    // The pixel 6 px above the centre still has equal red and green, so no coloured ring is drawn
    // there.
    EXPECT_EQ (engaged.getPixelAt (50, 44).getGreen(), engaged.getPixelAt (50, 44).getRed()) << "no ring yet";
    EXPECT_EQ (engaged.getPixelAt (60, 50), juce::Colours::black) << "outside the node";

    Access::setLook (h, true, true, false, true); // and pressed
    h.onAnimationEnd();
    auto dragged = render();
    // Once pressed, that same pixel 6 px above the centre turns bright.
    EXPECT_GT (dragged.getPixelAt (50, 44).getBrightness(), 0.8f) << "the white outer ring";
}
//==============================================================================
/** A round handle with a plain read-out of the given number of rows. */
struct ReadOutRoundHandle : RoundHandle
{
    ReadOutRoundHandle (CalvexaParamsManager& m, int id, int rows)
        : RoundHandle (m, id)
    {
        // The read-out is built on the handle's own channel, and the row count passed with it sets
        // its height.
        setReadOut (std::make_unique<ChartTextBox> (m, getChannel(), *this), rows);
    }

    // Counts how often the base class runs each drag callback. The callbacks open and close one
    // frequency gesture.
    void onDragStartCallback() override
    {
        ++starts;
        beginOwnGestures ({ idEq2FreqL });
    }

    void onDragEndCallback() override
    {
        ++ends;
        endOwnGestures();
    }

    // Gives startDragGesture an audition id, so a drag arms the audition delay.
    ParamData::AuditionFilterId auditionId() const override { return auditionEq2; }

    int starts = 0, ends = 0;
};

TEST_F (Handle, ReadOutSizeFollowsItsRows)
{
    // The width stays 94 while the height follows the row count.
    for (const auto& [rows, height] : { std::pair { 1, 32 }, std::pair { 2, 48 }, std::pair { 3, 72 } })
    {
        ReadOutRoundHandle h (manager, filterEq2L, rows);
        // setChartSize does not move the read-out, so its top left must still be (7, 9)
        // afterwards.
        h.getReadOut()->setTopLeftPosition (7, 9);
        h.setChartSize (1038, 379);
        EXPECT_EQ (h.getReadOut()->getBounds(), juce::Rectangle<int> (7, 9, 94, height)) << rows << " rows";
        EXPECT_EQ (h.getReadOutArea(), juce::Rectangle<int> (45, 10, 983, 359));
    }
}

struct PlacementCase
{
    const char* name;
    juce::Point<float> centre;
    bool below;
    juce::Point<int> expected;
};

class ReadOutPlacement : public Handle,
                         public ::testing::WithParamInterface<PlacementCase>
{
};

TEST_P (ReadOutPlacement, StaysBesideTheNodeInsideTheArea)
{
    ReadOutRoundHandle h (manager, filterEq2L, 2); // 94 x 48, node 12.5 px: gap 12.5
    h.setChartSize (1038, 379);                    // area x 45 ... 1028, y 10 ... 369
    // Only the node's bounds move, and placeReadOut works from that centre.
    Access::setNodeCentre (h, GetParam().centre);
    h.placeReadOut (GetParam().below);
    EXPECT_EQ (h.getReadOut()->getPosition(), GetParam().expected) << GetParam().name;
}

// The read-out is 94 x 48, and x = centre - 47 clamped to 45 ... 934 (1028 - 94). Above: 200 -
// 12.5 - 48 = 139.5 -> 140; below: 200 + 12.5 = 212.5 -> 212. At y 60 the top would be -0.5, above
// the area's top of 10, so it goes below at 72.5 -> 72. At y 330 the bottom would be 390.5, past
// 369, so it goes above at 269.5 -> 270.
INSTANTIATE_TEST_SUITE_P (
    Cases, ReadOutPlacement,
    ::testing::Values (PlacementCase { "above", { 500, 200 }, false, { 453, 140 } },
                       PlacementCase { "below", { 500, 200 }, true, { 453, 212 } },
                       PlacementCase { "no room above: below", { 500, 60 }, false, { 453, 72 } },
                       PlacementCase { "no room below: above", { 500, 330 }, true, { 453, 270 } },
                       PlacementCase { "left edge", { 30, 200 }, false, { 45, 140 } },
                       PlacementCase { "right edge", { 1030, 200 }, false, { 934, 140 } },
                       // Half a pixel rounds to the even neighbour: 500.5 - 47 = 453.5 -> 454.
                       PlacementCase { "half pixel", { 500.5f, 200 }, false, { 454, 140 } }),
    [] (const ::testing::TestParamInfo<PlacementCase>& caseInfo) {
        // Google Test accepts only letters, digits and underscores in parameter names, so every
        // other character becomes '_'.
        std::string name = caseInfo.param.name;

        for (auto& c : name)
            if (! std::isalnum (static_cast<unsigned char> (c)))
                c = '_';

        return name;
    });

TEST_F (Handle, ReadOutFadesInWhilePressedAndOverTheChart)
{
    qv_test::ManualFrameClock clock;
    // Swaps in the manual clock so fades move only when clock.step runs. The previous default is
    // restored after the block, once the handle is gone.
    auto* previous = juce::QvFrameClock::setDefault (&clock);
    {
        ReadOutRoundHandle h (manager, filterEq2R, 1);
        juce::Component chart;
        chart.setVisible (true);
        // The read-out is placed in a visible parent, as it would be on the chart.
        chart.addChildComponent (*h.getReadOut());
        juce::QvParamsManager::Registrations listening;

        for (auto id : { naMouseDragFilter, naMouseOverChart })
            listening.add (manager.addNonAutomatableParamListener (&h, id, juce::QvParamsManager::sendInitialValue));

        setNa (naMouseOverChart, true);
        setNa (naMouseDragFilter, (int) (filterEq2R | filterEq3R)); // a bit test, not an equality
        EXPECT_TRUE (h.getReadOut()->isVisible());

        // Twenty steps of 20 ms make 400 ms, which brings the read-out to full alpha.
        for (int i = 0; i < 20; ++i)
            clock.step (20);
        EXPECT_FLOAT_EQ (h.getReadOut()->getAlpha(), 1.0f);

        // Leaving the chart fades it out, though the pressed value still names the filter.
        setNa (naMouseOverChart, false);
        EXPECT_TRUE (h.isReadOutFading());
        for (int i = 0; i < 20; ++i)
            clock.step (20);
        EXPECT_FLOAT_EQ (h.getReadOut()->getAlpha(), 0.0f);
    }
    juce::QvFrameClock::setDefault (previous);
}

TEST_F (Handle, ADragStartsAndEndsOnceWhoeverEndsIt)
{
    qv_test::GestureSpy spy (manager);
    ReadOutRoundHandle h (manager, filterEq2L, 1);
    // With auditioning on, the first drag start arms the audition delay checked below.
    manager.setNonAutomatableParamValue (nullptr, naAuditingOption, true);

    h.startDragGesture();
    // A start while a drag is already open adds nothing: starts stays 1 and the 200 ms delay keeps
    // running.
    h.startDragGesture(); // a wheel gesture starting during a press
    EXPECT_EQ (h.starts, 1);
    EXPECT_TRUE (Access::isAuditionDelayRunning (h));
    EXPECT_EQ (Access::getAuditionDelayMs (h), 200);

    h.endDragGesture();
    // Only the first end runs the callback and stops the delay timer.
    h.endDragGesture(); // the panel's wheel end after the handle's own
    EXPECT_EQ (h.ends, 1);
    EXPECT_FALSE (Access::isAuditionDelayRunning (h));
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (Handle, PublishesTheDragArrayWithItsFilterFirst)
{
    RoundHandle h (manager, filterEq3R);
    // The published array holds the filter id as an int first, then the three values in the order
    // given. So the gain of -3.5 is at index 2.
    h.publishHandleDrag ({ 1000.0, -3.5, 1.2 });
    const auto* drag = manager.getNonAutomatableParamValue (naHandleXyqDrag).getArray();
    ASSERT_NE (drag, nullptr);
    ASSERT_EQ (drag->size(), 4);
    EXPECT_TRUE ((*drag)[0].isInt());
    EXPECT_EQ (static_cast<int> ((*drag)[0]), filterEq3R);
    EXPECT_DOUBLE_EQ (static_cast<double> ((*drag)[2]), -3.5);
    // Publishing alone starts no drag, so no audition delay is armed.
    EXPECT_FALSE (Access::isAuditionDelayRunning (h)); // no drag runs: nothing to audition
}

TEST_F (Handle, WheelGestureOpensOneDragAndRepeatedTimeStampsAreDropped)
{
    qv_test::GestureSpy spy (manager);
    ReadOutRoundHandle h (manager, filterEq2L, 1);
    h.makeWheelGesture();
    const auto at = [] (juce::int64 ms) {
        const juce::Time t (ms);
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        // Builds an event that carries only a time: the event time and the mouse-down time are
        // both t, and the click count is 1.
        return juce::MouseEvent (source, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, nullptr, nullptr, t, {}, t, 1, false);
    };

    EXPECT_TRUE (h.acceptWheelEvent (at (100)));
    // An event with the same time stamp as the last accepted one is dropped.
    EXPECT_FALSE (h.acceptWheelEvent (at (100)));
    EXPECT_TRUE (h.acceptWheelEvent (at (101)));
    // Two accepted wheel events still open only one drag.
    EXPECT_EQ (h.starts, 1);
    EXPECT_EQ (juce::QvMouseWheelWaitableEvent::TestAccess::getTimerInterval (*h.getWheelGesture()), 700);

    // With the button held, the press owns the drag: the wheel's end leaves it open.
    h.pointerPressed (at (150), {});
    h.getWheelGesture()->endGestureNow();
    EXPECT_EQ (h.ends, 0);
    h.pointerReleased (at (160));
    // After the release, the press's own end closes the drag, so every gesture is closed by the
    // final check.
    h.endDragGesture();

    h.readOutPointerChanged ({ false, false, true, false }); // over a value box
    // With the pointer reported over a value box on the read-out, the handle refuses wheel events.
    EXPECT_FALSE (h.acceptWheelEvent (at (200)));
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (Handle, DoubleClickTogglesTheBypassInOneGesture)
{
    qv_test::GestureSpy spy (manager);
    RoundHandle h (manager, filterEq2L);
    // Enables toggling of the handle's bypass parameter on double-click; the bypass starts at 1.
    h.toggleOnDoubleClick (h.getBypassParamId());
    manager.setParamValue (nullptr, idEq2BypassL, 1.0f);

    // A click count of 2 makes this a double-click event.
    const auto e = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                     0.0f, nullptr, nullptr, juce::Time(), {}, juce::Time(), 2, false);
    h.doubleClicked (e);
    EXPECT_EQ (manager.getParamValue (idEq2BypassL), 0.0f);
    EXPECT_FALSE (h.isBypassed());
    h.doubleClicked (e);
    EXPECT_EQ (manager.getParamValue (idEq2BypassL), 1.0f);
    // Each toggle runs in its own gesture, so two double-clicks give two begins.
    EXPECT_EQ (spy.getBegins (idEq2BypassL), 2);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}
} // namespace
