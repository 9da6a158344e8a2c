// The passive section's handles driven as the chart panel drives them:
// drags through the knob laws into the store, gestures opened and closed once,
// the lo pair's shared frequency, the hi boost's wheel and double-clicks.
// Every interaction test ends with all gesture depths back at 0.

#include "ChartHandleTestAccess.h"
#include "PassiveSectionRig.h"

#include "gui/theme/Cvx_GUI.h"

namespace
{
using namespace passive_test;

using PassiveHandles = PassiveSectionRig;

//==============================================================================
TEST_F (PassiveHandles, aDragTurnsTheHeightIntoTheKnobPositionOfEachControlsLaw)
{
    // One row per handle. `published` is the knob position expected in the array published while
    // the pointer is still held, and `stored` is the value the store keeps after release. The two
    // differ, and the stored value need not be the nearest tenth: the hi cut's 7.2855673 is stored
    // as 7.4.
    struct Case
    {
        const char* what;
        PassivePartGraphNode* node;
        int freqId, knobId;
        float hz, decibels, published, stored;
    };

    // The hi boost's law depends on its bandwidth, so the hi boost row's expected values hold only
    // with the bandwidth at 0.
    set (idPulHiBoostBandwidthL, 0.0f);

    // Published unsnapped while held; the store keeps the legal step.
    const Case cases[] = {
        { "lo boost", loBoost, idPulLoFreqL, idPulLoBoostL, 100.0f, 10.0f, 7.0039229f, 7.0f },
        { "lo cut", loCut, idPulLoFreqL, idPulLoCutL, 30.0f, -10.0f, 6.8796387f, 6.9f },
        { "hi cut", hiCut, idPulHiCutFreqL, idPulHiCutL, 5000.0f, -7.5f, 7.2855673f, 7.4f },
        { "hi boost", hiBoost, idPulHiBoostFreqL, idPulHiBoostL, 16000.0f, 10.0f, 7.5882645f, 7.6f },
    };

    // Every case drags a different handle. `expectBalanced` at the end of each pass checks that no
    // gesture is left open before the next handle is dragged.
    for (const auto& c : cases)
    {
        // The callback runs while the pointer is still down. Index 0 of the published array is the
        // filter id, 1 the frequency in hertz and 2 the unsnapped knob position. For the lo boost
        // at 10 dB, 7.0039229 is published and 7.0 is stored.
        dragTo (c.node, { xOf (c.hz), yOf (c.decibels) }, [&] {
                    const auto held = published();
                    EXPECT_EQ ((int) held[0], (int) c.node->getFilterId()) << c.what;
                    EXPECT_NEAR ((double) held[1], c.hz, c.hz * 1.0e-4) << c.what;
                    EXPECT_NEAR ((double) held[2], c.published, 2.0e-4) << c.what; });

        // After release, the frequency lands exactly on the target and the knob on its snapped
        // step.
        EXPECT_FLOAT_EQ (manager.getParamValue (c.freqId), c.hz) << c.what;
        EXPECT_FLOAT_EQ (manager.getParamValue (c.knobId), c.stored) << c.what;
        EXPECT_NEAR ((double) published()[2], c.stored, 1.0e-6) << c.what << ": the last array carries snapped values";
        // Begins and ends are counted per knob id, and no two cases share one. So equal counts
        // with at least one begin show that this drag opened its knob gesture and closed it again.
        EXPECT_EQ (hostSpy.begins (c.knobId), hostSpy.ends (c.knobId)) << c.what;
        EXPECT_GE (hostSpy.begins (c.knobId), 1) << c.what;
        expectBalanced();
    }
}

// The same point (8000 Hz, 10 dB) stores 7.6, 9.0 and 10.0 at bandwidths 0, 2.5 and 5. From 5 on,
// 10 dB already sits at the knob's end.
TEST_F (PassiveHandles, theHiBoostsHeightMeansMoreBoostAtWiderBandwidths)
{
    struct Case
    {
        float bandwidth, stored;
    };

    for (auto c : { Case { 0.0f, 7.6f }, Case { 2.5f, 9.0f }, Case { 5.0f, 10.0f } })
    {
        set (idPulHiBoostBandwidthL, c.bandwidth);
        dragTo (hiBoost, { xOf (8000.0f), yOf (10.0f) });
        EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiBoostL), c.stored) << "bandwidth " << c.bandwidth;
        // A drag writes only frequency and knob; the bandwidth set before the drag must come back
        // unchanged.
        EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiBoostBandwidthL), c.bandwidth) << "a drag keeps the bandwidth";
    }

    expectBalanced();
}

TEST_F (PassiveHandles, draggingFarOutsideTheChartStopsAtTheRangeEnds)
{
    // (-500, -500) lies left of and above the chart. The frequency stops at the lo boost's lower
    // limit of 20 Hz and the level at 15 dB. That level is published as 10.6112499, beyond the
    // knob's 10, and stored as 10.
    dragTo (loBoost, { -500.0f, -500.0f }, [this] {
                EXPECT_NEAR ((double) published()[1], 20.0, 1.0e-4);
                EXPECT_NEAR ((double) published()[2], 10.6112499, 2.0e-4) << "the 15 dB limit, published past 10"; });
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulLoFreqL), 20.0f);
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulLoBoostL), 10.0f);

    // Far to the right and below: the hi cut's frequency stops at 20000 Hz and its cut at the
    // bottom, which is the knob's full 10.
    dragTo (hiCut, { 5000.0f, 5000.0f });
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiCutFreqL), 20000.0f);
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiCutL), 10.0f);
    expectBalanced();
}

TEST_F (PassiveHandles, draggingOneLoHandleMovesTheOtherSidewaysOnly)
{
    // The lo boost and lo cut share `idPulLoFreqL`, so moving either one's frequency moves the
    // other sideways.
    set (idPulLoFreqL, 30.0f);
    set (idPulLoCutL, 4.0f);
    // The cut's row is remembered because its handle sits on its own curve, and that curve's
    // height changes when the shared frequency changes.
    const auto cutRowBefore = loCut->getHandlePoint().y;

    dragTo (loBoost, { xOf (100.0f), yOf (8.0f) }, [this] { EXPECT_FLOAT_EQ (handleOf (loCut).getHandleFreq(), 100.0f) << "follows while held"; });

    // The cut's own level, in the handle and in the store, is untouched by the other handle's
    // drag.
    EXPECT_FLOAT_EQ (handleOf (loCut).getHandleGain(), 4.0f);
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulLoCutL), 4.0f);
    // Node bounds are placed on whole pixels, so the centre is compared with the rounded x of 100
    // Hz.
    EXPECT_NEAR (handleOf (loCut).getNodeBounds().getCentreX(), (float) juce::roundToInt (xOf (100.0f)), 1.0e-3f);
    EXPECT_NE (loCut->getHandlePoint().y, cutRowBefore) << "the cut's curve is drawn at the new frequency";
    expectBalanced();
}

TEST_F (PassiveHandles, aLockedAxisKeepsItsValue)
{
    // Start from 10 kHz and knob 2.2, so a change on either axis shows.
    set (idPulHiCutFreqL, 10000.0f);
    set (idPulHiCutL, 2.2f);

    auto& h = handleOf (hiCut);
    // With the pointer over the frequency box, the drag changes only the frequency; the knob keeps
    // 2.2 although the pointer went to -14 dB.
    h.readOutPointerChanged ({ false, true, false, false }); // the pointer is over the frequency box
    dragTo (hiCut, { xOf (20000.0f), yOf (-14.0f) });
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiCutFreqL), 20000.0f);
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiCutL), 2.2f);

    // With the pointer over the knob box, only the knob moves: -14 dB becomes 9.6 on the hi cut,
    // and the frequency stays at 20000 Hz.
    h.readOutPointerChanged ({ true, false, false, false }); // the pointer is over the knob box
    dragTo (hiCut, { xOf (5000.0f), yOf (-14.0f) });
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiCutFreqL), 20000.0f);
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiCutL), 9.6f);
    expectBalanced();
}

TEST_F (PassiveHandles, doubleClickingAnyHandleTogglesTheWholeSection)
{
    // Each of the four handles toggles one shared bypass parameter, twice.
    for (auto* node : std::initializer_list<PassivePartGraphNode*> { loBoost, loCut, hiBoost, hiCut })
    {
        // A click count of 2 makes this a double-click event.
        const auto e = toolkit2_test::mouseEvent (chart, node->getHandlePoint(), toolkit2_test::leftButton, node->getHandlePoint(), 2);
        handleOf (node).doubleClicked (e);
        EXPECT_FLOAT_EQ (manager.getParamValue (idPulBypassL), 1.0f);
        // `hiCut` is checked even when another handle was clicked, to show that the bypass reaches
        // every passive curve.
        EXPECT_FALSE (hiCut->isFilterEnabled()) << "every passive curve shows the bypass";
        handleOf (node).doubleClicked (e);
        EXPECT_FLOAT_EQ (manager.getParamValue (idPulBypassL), 0.0f);
    }

    // 4 handles × 2 toggles = 8 begins, one gesture per toggle.
    EXPECT_EQ (hostSpy.begins (idPulBypassL), 8);
    expectBalanced();
}

TEST_F (PassiveHandles, theAuditionStartsAfterTheDelayAndStopsAtTheDragsEnd)
{
    manager.setNonAutomatableParamValue (nullptr, naAuditingOption, true);
    // With auditioning on, holding the hi boost sets the left audition value to `auditionHiBoost`
    // only after a delay, so the check waits on the message loop. After release, both channels
    // must be back at 0.
    dragTo (hiBoost, { xOf (8000.0f), yOf (5.0f) }, [this] { EXPECT_TRUE (qv_test::runMessageLoopUntil ([this] { return (int) manager.getNonAutomatableParamValue (naFilterAuditionLeft) == auditionHiBoost; })); });

    EXPECT_EQ ((int) manager.getNonAutomatableParamValue (naFilterAuditionLeft), 0);
    EXPECT_EQ ((int) manager.getNonAutomatableParamValue (naFilterAuditionRight), 0);
    expectBalanced();
}

//==============================================================================
struct HiBoostWheel : PassiveHandles
{
    // Wheel events go straight to the hi boost's handle with time stamps that move forward, and
    // the fixture counts the starts of the panel's own wheel detector.
    void SetUp() override
    {
        PassiveHandles::SetUp();
        panelWheel.onWheelStart = [this] { ++panelStarts; };
    }

    void TearDown() override
    {
        // A wheel run still open at a test's end is cancelled before the rig is torn down.
        panelWheel.cancelGesture();
        PassiveHandles::TearDown();
    }

    /** One wheel event as the chart panel passes it. */
    void wheel (float deltaY, float deltaX = 0.0f, bool reversed = false)
    {
        auto& h = handleOf (hiBoost);
        // Each event is stamped 20 ms after the one before. One test rewinds `time` to send a
        // repeated stamp, which the handle ignores.
        time += 20;
        const auto e = toolkit2_test::mouseEvent (chart, hiBoost->getHandlePoint()).withNewPosition (hiBoost->getHandlePoint());
        // The event is rebuilt only so it can carry `time` as its event time.
        const juce::MouseEvent timed (e.source, e.position, e.mods, e.pressure, e.orientation, e.rotation, e.tiltX, e.tiltY,
                                      e.eventComponent, e.originalComponent, juce::Time (time), e.mouseDownPosition,
                                      e.mouseDownTime, e.getNumberOfClicks(), false);
        // The fields in order are deltaX, deltaY, isReversed, isSmooth and isInertial.
        juce::MouseWheelDetails details { deltaX, deltaY, reversed, false, false };
        h.wheelTurned (timed, details, hiBoost->getHandlePoint());
    }

    bool wheelGestureRunning() { return handleOf (hiBoost).getWheelGesture()->isGestureRunning(); }

    juce::int64 time = 1000000;
    int panelStarts = 0;
};

TEST_F (HiBoostWheel, stepsTheBandwidthWithinItsEndsAndEndsOneGestureOnce)
{
    // 5 is a middle value, so the first steps can be seen going up before the runs reach both
    // ends.
    set (idPulHiBoostBandwidthL, 5.0f);

    wheel (0.5f);
    const auto first = manager.getParamValue (idPulHiBoostBandwidthL);
    EXPECT_GT (first, 5.0f);
    // With `reversed` set, a negative delta steps up, just as 0.5 did.
    wheel (-0.5f, 0.0f, true); // reversed: up again
    EXPECT_GT (manager.getParamValue (idPulHiBoostBandwidthL), first);

    // 30 horizontal steps run the bandwidth into its upper end, where it stops at 10.
    for (int i = 0; i < 30; ++i)
        wheel (0.0f, 1.0f); // horizontal wheels step too

    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiBoostBandwidthL), 10.0f);

    // 60 steps down stop at 0.1, not 0, although 0 is a legal stored value elsewhere.
    for (int i = 0; i < 60; ++i)
        wheel (-1.0f);

    // Index 3 of the published array carries the bandwidth.
    EXPECT_NEAR ((double) published()[3], 0.1, 1.0e-6) << "never below 0.1";
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiBoostBandwidthL), 0.1f);
    EXPECT_GE (panelStarts, 1) << "the chart panel's detector hears the hi boost's wheel";

    // All 92 events, 20 ms apart, fall into one gesture.
    EXPECT_EQ (hostSpy.begins (idPulHiBoostBandwidthL), 1) << "one gesture for the whole run";
    // The wheel gesture ends by itself once the events stop. The test waits up to 3000 ms, then 50
    // ms more so the end reaches the host spy.
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([this] { return ! wheelGestureRunning(); },
                                               3000));
    qv_test::runMessageLoopFor (50);
    EXPECT_EQ (hostSpy.ends (idPulHiBoostBandwidthL), 1);
    // The wheel run also opens exactly one gesture on the hi boost knob, though the knob's value
    // is not stepped.
    EXPECT_EQ (hostSpy.begins (idPulHiBoostL), 1);
    expectBalanced();
}

TEST_F (HiBoostWheel, aStepOfAtLeastOneHundredthAndNothingForRepeatsOrZero)
{
    set (idPulHiBoostBandwidthL, 3.0f);
    auto& h = handleOf (hiBoost);

    // Even a delta of 0.001 moves by the minimum step: 3 becomes 3.01.
    wheel (0.001f);
    EXPECT_NEAR (h.getHandleCurv(), 3.01f, 1.0e-5f);

    const auto before = h.getHandleCurv();
    // `time` goes back to 1000000, so the next call stamps 1000020 again, the same as the event
    // before, and that event is ignored.
    time -= 20; // the same time stamp again
    wheel (1.0f);
    // This event is stamped 1000040 and moves nothing; `lastWheelTime` still records 1000040, as
    // the next check shows.
    wheel (0.0f); // new time, no movement
    EXPECT_FLOAT_EQ (h.getHandleCurv(), before);
    EXPECT_EQ (HandleAccess::lastWheelTime (h), time);

    EXPECT_TRUE (qv_test::runMessageLoopUntil ([this] { return ! wheelGestureRunning(); },
                                               3000));
    expectBalanced();
}

TEST_F (HiBoostWheel, overTheReadOutNothingHappensNotEvenForThePanel)
{
    set (idPulHiBoostBandwidthL, 3.0f);
    // The third flag marks the pointer over a value box. The wheel then reaches neither the
    // bandwidth nor the panel's detector, and no gesture opens.
    handleOf (hiBoost).readOutPointerChanged ({ false, false, true, false }); // over a value box
    wheel (1.0f);

    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiBoostBandwidthL), 3.0f);
    EXPECT_EQ (panelStarts, 0);
    EXPECT_FALSE (wheelGestureRunning());
    expectBalanced();
}

TEST_F (HiBoostWheel, aPressHeldWhenTheWheelStopsClosesTheGesturesOnceAtRelease)
{
    wheel (1.0f);
    auto& h = handleOf (hiBoost);
    const auto e = toolkit2_test::mouseEvent (chart, hiBoost->getHandlePoint(), toolkit2_test::leftButton);
    // The press comes while the wheel gesture is still running.
    h.pointerPressed (e, hiBoost->getHandlePoint());

    EXPECT_TRUE (qv_test::runMessageLoopUntil ([this] { return ! wheelGestureRunning(); },
                                               3000));
    // The wheel gesture's timer has ended, but the held press keeps the bandwidth's store depth at
    // 2. Only the release closes them, with a single host end.
    EXPECT_EQ (manager.getGestureDepth (idPulHiBoostBandwidthL), 2) << "the held press keeps the gestures open";

    h.pointerReleased (e);
    EXPECT_EQ (hostSpy.ends (idPulHiBoostBandwidthL), 1);
    expectBalanced();
}

//==============================================================================
TEST (PassiveHandlePictures, diamondsShareOnePicturePerControlAndTheLoCutsIsSmallerWithADarkBorder)
{
    qv_test::TestPluginInstance instance;
    auto& manager = instance.manager();

    // The left and right hi cut handles share one picture taken from `juce::ImageCache`, not one
    // drawn for each handle.
    PassiveHiCutFilterHandle left (manager, nullptr, filterHiCutL, 0, Cvx_GUI::filterPasColour);
    PassiveHiCutFilterHandle right (manager, nullptr, filterHiCutR, 1, Cvx_GUI::filterPasColour);
    PassiveLoCutFilterHandle loCut (manager, nullptr, filterLoCutL, 0, Cvx_GUI::filterPasColour);

    EXPECT_TRUE (left.getNodePicture().isValid());
    EXPECT_EQ (left.getNodePicture(), right.getNodePicture());
    EXPECT_EQ (left.getNodePicture(), juce::ImageCache::getFromHashCode (36));
    // The lo cut's node is smaller, 12.6875 wide against 17.5, and its picture is 25 pixels wide.
    EXPECT_FLOAT_EQ (left.getNodeBounds().getWidth(), 17.5f);
    EXPECT_FLOAT_EQ (loCut.getNodeBounds().getWidth(), 12.6875f);
    EXPECT_EQ (loCut.getNodePicture().getWidth(), 25);

    // The diamond's centre is in the handle's colour; just outside its side corner
    // the lo cut's picture has its dark border where the hi cut's is empty.
    const auto centre = left.getNodePicture().getPixelAt (17, 17);
    // (17, 17) lies inside the hi cut's diamond and (2, 17) just outside its side corner. (1, 12)
    // lies on the lo cut's horizontal midline near its left edge, where its dark border is drawn.
    EXPECT_GT (centre.getAlpha(), 200);
    EXPECT_GT (centre.getBlue(), centre.getGreen());
    EXPECT_EQ (left.getNodePicture().getPixelAt (2, 17).getAlpha(), 0);
    const auto border = loCut.getNodePicture().getPixelAt (1, 12);
    EXPECT_GT (border.getAlpha(), 200);
    EXPECT_LT (border.getBrightness(), 0.2f);
}
} // namespace

namespace
{
TEST (PassiveReadOutPlace, boostsAboveCutsBelowEachMovingAsideWhenThereIsNoRoom)
{
    qv_test::TestPluginInstance instance;
    auto& manager = instance.manager();

    PassiveLoBoostFilterHandle loBoost (manager, nullptr, filterLoBoostL, 0, Cvx_GUI::filterPasColour);
    PassiveLoCutFilterHandle loCut (manager, nullptr, filterLoCutL, 0, Cvx_GUI::filterPasColour);
    PassiveHiBoostFilterHandle hiBoost (manager, nullptr, filterHiBoostL, 0, Cvx_GUI::filterPasColour);
    PassiveHiCutFilterHandle hiCut (manager, nullptr, filterHiCutL, 0, Cvx_GUI::filterPasColour);

    // Each case gives a handle, its node point and the read-out's size; `expected` is the
    // read-out's top-left corner.
    struct Case
    {
        const char* what;
        PassiveFilterHandle& handle;
        juce::Point<float> at;
        juce::Point<int> size, expected;
    };

    // A 1038 x 379 chart: the read-outs stay within (45, 10, 983, 359).
    const Case cases[] = {
        { "hi boost above", hiBoost, { 500.0f, 200.0f }, { 94, 72 }, { 453, 113 } },
        { "hi boost at the top goes below", hiBoost, { 500.0f, 50.0f }, { 94, 72 }, { 453, 65 } },
        { "hi boost under the chart stays inside", hiBoost, { 500.0f, 400.0f }, { 94, 72 }, { 453, 297 } },
        { "hi cut below", hiCut, { 500.0f, 200.0f }, { 94, 48 }, { 453, 215 } },
        { "hi cut at the bottom goes above", hiCut, { 500.0f, 330.0f }, { 94, 48 }, { 453, 267 } },
        { "lo boost at the left edge", loBoost, { 0.0f, 200.0f }, { 94, 48 }, { 45, 137 } },
        { "lo cut below, 10 pixels from the right", loCut, { 1030.0f, 200.0f }, { 94, 48 }, { 924, 213 } },
        { "lo cut at the bottom goes above", loCut, { 500.0f, 320.0f }, { 94, 48 }, { 453, 259 } },
    };

    for (const auto& c : cases)
    {
        // The chart size is set before the point, since placement is clamped against the chart.
        c.handle.setChartSize (1038, 379);
        c.handle.setNodePoint (c.at);
        // The rectangle (45, 10, 983, 359) is x, y, width, height, so it ends at 1028 and 369. For
        // the hi boost above at (500, 200): x = 500 − 47 = 453 and y = 200 − 15 − 72 = 113. At y
        // 50 that would be −37, above 10, so it goes below to 50 + 15 = 65. At y 400 it is held at
        // 369 − 72 = 297.
        EXPECT_EQ (c.handle.readOutPositionFor (c.size), c.expected) << c.what;
    }
}
} // namespace
