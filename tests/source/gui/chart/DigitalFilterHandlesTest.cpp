// The HPF, LPF and band handles on a 1038 x 379 chart with their real part
// nodes: drag mapping and limits, the writes each filter makes while dragged,
// wheel steps, the double-click bypass and the audition, each interaction
// ending with every gesture closed.

#include "DigitalHandleRig.h"
#include "ChartHandleTestAccess.h"

#include <cmath>

namespace
{
using namespace digital_handle_test;

using DigitalHandles = Rig;

TEST_F (DigitalHandles, BandDragMapsPositionToFrequencyAndGainAndSnapsOnlyAtRelease)
{
    set (idEq2BypassL, 0.0f);
    auto& node = bandNode (parametricEq2, 0);
    auto& handle = *roundHandleOf (node);
    // Records the value arrays published during the drag; last() gives the most recent one.
    DragRecorder published (manager);

    // The press starts on the node at 537 Hz and 0 dB.
    const juce::Point<float> start (xOf (537.0f), yOf (0.0f));
    const juce::Point<float> to (500.0f, 100.0f);
    press (handle, start);
    move (handle, to);

    // The position as the chart maps it, unsnapped.
    const auto expectedHz = std::pow (10.0f, std::log10 (6.0f) + (std::log10 (50000.0f) - std::log10 (6.0f)) * 500.0f / chartWidth);
    // Gain is linear from +15 dB at the top to -15 dB at the bottom: 15 - 30 * 100 / 379 = 7.084
    // dB.
    const auto expectedDb = 15.0f - 30.0f * (100.0f / chartHeight);
    auto values = published.last();
    // A band publishes four values: filter id, frequency, gain and bandwidth, here still at 1.6.
    ASSERT_EQ (values.size(), 4u);
    EXPECT_EQ (values[0], (double) filterEq2L);
    EXPECT_NEAR (values[1], expectedHz, 0.01);
    EXPECT_NEAR (values[2], expectedDb, 1.0e-4);
    EXPECT_NEAR (values[3], 1.6, 1.0e-6);
    // All three band parameters hold an open gesture for the whole drag.
    EXPECT_EQ (manager.getGestureDepth (idEq2FreqL), 1);
    EXPECT_EQ (manager.getGestureDepth (idEq2GainL), 1);
    EXPECT_EQ (manager.getGestureDepth (idEq2BandwidthL), 1);

    const auto dragged = values;
    // Release snaps the frequency to a legal value of its range and rounds the gain to 0.1 dB
    // (7.084 becomes 7.1), and both reach the store.
    release (handle, to);
    values = published.last();
    EXPECT_NEAR (values[1], CalvexaParamsManager::getRangeForParam (idEq2FreqL, false).snapToLegalValue ((float) dragged[1]), 1.0e-3);
    EXPECT_NEAR (values[2], std::round (expectedDb * 10.0f) / 10.0f, 1.0e-5);
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq2GainL), (float) values[2]);
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq2FreqL), (float) values[1]);
    // No gesture opened by the drag may be left open.
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalHandles, DraggingFarOutsideStopsAtTheParameterLimits)
{
    auto& band = bandNode (parametricEq3, 0);
    auto& hpf = hpfNode (0);
    auto& lpf = lpfNode (0);

    DragRecorder published (manager);

    // Each case drags a handle far past an edge and gives the frequency and, for the band, the
    // gain it must stop at.
    struct Case
    {
        RoundFilterHandle* handle;
        juce::Point<float> to;
        double hz, db;
    };

    // The EQ3 band stops at 460 Hz and 10584 Hz and at +15 and -15 dB, the HPF at 10 and 240 Hz,
    // the LPF at 2000 and 38000 Hz, all well inside the chart's 6 Hz to 50 kHz span.
    for (auto c : { Case { roundHandleOf (band), { -500.0f, -500.0f }, 460.0, 15.0 }, Case { roundHandleOf (band), { 3000.0f, 3000.0f }, 10584.0, -15.0 },
                    Case { roundHandleOf (hpf), { -100.0f, 0.0f }, 10.0, 0.0 }, Case { roundHandleOf (hpf), { 3000.0f, 0.0f }, 240.0, 0.0 },
                    Case { roundHandleOf (lpf), { -100.0f, 0.0f }, 2000.0, 0.0 }, Case { roundHandleOf (lpf), { 3000.0f, 0.0f }, 38000.0, 0.0 } })
    {
        // Each drag starts on the node, so only the far move decides the value.
        press (*c.handle, c.handle->getNodePoint());
        move (*c.handle, c.to);
        const auto values = published.last();
        EXPECT_NEAR (values[1], c.hz, 1.0e-3);

        // Only a four-value array, the band's, carries a gain to check.
        if (values.size() == 4)
        {
            EXPECT_NEAR (values[2], c.db, 1.0e-5);
        }

        // Each drag is released before the next case presses the same or another handle.
        release (*c.handle, c.to);
    }

    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalHandles, ADragOverAValueBoxKeepsTheOtherAxis)
{
    auto& node = bandNode (parametricEq1, 0);
    auto& handle = *roundHandleOf (node);
    DragRecorder published (manager);

    // With gain locked only the frequency follows the pointer, so the gain stays 0 dB although y =
    // 20 maps to 15 - 30 * 20 / 379, about 13.4 dB.
    handle.readOutPointerChanged ({ false, true, false, false }); // pointer over the frequency box
    drag (handle, handle.getNodePoint(), { { 300.0f, 20.0f } });
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq1GainL), 0.0f);
    EXPECT_NE (manager.getParamValue (idEq1FreqL), 132.0f);
    // The locked axis is still sent, at its held value, in the four-value array.
    EXPECT_EQ (published.arrays.back().getArray()->size(), 4); // both values still published

    // With frequency locked, a move to x = 900 changes only the gain, to about 6 dB.
    handle.readOutPointerChanged ({ true, false, false, false }); // pointer over the gain box
    const auto freq = manager.getParamValue (idEq1FreqL);
    drag (handle, handle.getNodePoint(), { { 900.0f, yOf (6.0f) } });
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq1FreqL), freq);
    EXPECT_NEAR (manager.getParamValue (idEq1GainL), 6.0f, 0.05f);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalHandles, HpfWritesOnlyWhenTheDragReachesANewTableStep)
{
    auto& node = hpfNode (0);
    auto& handle = *roundHandleOf (node);
    // Records each store write to the HPF frequency with its value and source.
    WriteRecorder writes (manager, { idHpfFreqL });

    press (handle, handle.getNodePoint());
    move (handle, { xOf (10.4f), 0.0f }); // still the 10 Hz step
    EXPECT_EQ (writes.count (idHpfFreqL), 0);
    move (handle, { xOf (80.0f), 0.0f });
    move (handle, { xOf (80.5f), 0.0f }); // same step again
    // Only the first move into the 80 Hz step writes; further moves within that step write
    // nothing.
    ASSERT_EQ (writes.count (idHpfFreqL), 1);
    // The part node, not the handle, is the source of the write.
    EXPECT_EQ (writes.writes[0].source, &node);
    EXPECT_FLOAT_EQ (writes.writes[0].value, 80.0f);
    release (handle, { xOf (80.5f), 0.0f });
    EXPECT_FLOAT_EQ (manager.getParamValue (idHpfFreqL), 80.0f);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalHandles, LpfWritesTheRawFrequencyOncePerKilohertzStep)
{
    auto& node = lpfNode (0);
    auto& handle = *roundHandleOf (node);
    WriteRecorder writes (manager, { idLpfFreqL });

    press (handle, handle.getNodePoint());
    move (handle, { xOf (37900.0f), 0.0f }); // still 38 kHz
    EXPECT_EQ (writes.count (idLpfFreqL), 0);
    // 5300 Hz falls in the 5 kHz step and causes the single write; 5200 Hz repeats that step.
    move (handle, { xOf (5300.0f), 0.0f });
    move (handle, { xOf (5200.0f), 0.0f }); // 5 kHz again
    ASSERT_EQ (writes.count (idLpfFreqL), 1);
    EXPECT_EQ (writes.writes[0].source, &node);
    // The node keeps the unrounded position, about 5300 Hz, while after release the store holds
    // 5000 Hz.
    EXPECT_NEAR (node.getFrequency(), 5300.0f, 0.5f); // the node keeps the raw value
    release (handle, { xOf (5200.0f), 0.0f });
    EXPECT_FLOAT_EQ (manager.getParamValue (idLpfFreqL), 5000.0f);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalHandles, BandWritesGainBandwidthAndFrequencyOnEveryMove)
{
    auto& node = bandNode (parametricEq2, 0);
    auto& handle = *roundHandleOf (node);
    WriteRecorder writes (manager, { idEq2FreqL, idEq2GainL, idEq2BandwidthL });

    press (handle, handle.getNodePoint());
    HandleAccess::storeCurv (handle, 1.0f); // so that the store does not drop the bandwidth as unchanged
    move (handle, { 400.0f, 120.0f });
    // One move writes all three band values in the order gain, bandwidth, frequency, each with the
    // node as source.
    ASSERT_EQ (writes.writes.size(), 3u);
    EXPECT_EQ (writes.writes[0].id, idEq2GainL);
    EXPECT_EQ (writes.writes[1].id, idEq2BandwidthL);
    EXPECT_EQ (writes.writes[2].id, idEq2FreqL);

    for (auto& w : writes.writes)
        EXPECT_EQ (w.source, &node);

    release (handle, { 400.0f, 120.0f });
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalHandles, WheelStepsResonanceAfterSwitchingResonantModeOnFirst)
{
    // The defaults: 24 dB/oct and resonant mode off. The slope must not read as resonant.
    ASSERT_FLOAT_EQ (manager.getParamValue (idHpfSlopeL), 1.0f);
    ASSERT_FLOAT_EQ (manager.getParamValue (idHpfResonantEnableL), 0.0f);
    auto& node = hpfNode (0);
    // The HPF's round handle is an HpfFilterHandle, which exposes isResonant.
    auto& handle = *static_cast<HpfFilterHandle*> (roundHandleOf (node));
    EXPECT_FALSE (handle.isResonant());

    WriteRecorder writes (manager, { idHpfResonantEnableL, idHpfResonanceL });
    // The first wheel step on a non-resonant HPF writes resonant enable 1 before the stepped
    // resonance.
    wheel (handle, 0.05f);
    ASSERT_EQ (writes.writes.size(), 2u);
    EXPECT_EQ (writes.writes[0].id, idHpfResonantEnableL);
    EXPECT_FLOAT_EQ (writes.writes[0].value, 1.0f);
    EXPECT_EQ (writes.writes[1].id, idHpfResonanceL);
    EXPECT_FLOAT_EQ (writes.writes[1].value, 1.0f);           // 0.75, snapped to the next whole percent
    EXPECT_EQ (manager.getGestureDepth (idHpfResonanceL), 1); // the wheel gesture is open

    // Later steps leave the enable alone and keep raising the resonance.
    wheel (handle, 0.5f);
    EXPECT_EQ (writes.count (idHpfResonantEnableL), 1); // only once
    EXPECT_GT (manager.getParamValue (idHpfResonanceL), 1.0f);

    // The wheel gesture stays open until endWheelGesture closes it.
    endWheelGesture (handle);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalHandles, SlopeChangesDoNotMarkTheHpfResonant)
{
    auto& node = hpfNode (0);
    auto& handle = *static_cast<HpfFilterHandle*> (roundHandleOf (node));

    // Changing the slope never changes isResonant in either direction; only the resonant-enable
    // parameter does.
    set (idHpfSlopeL, 0.0f);
    set (idHpfSlopeL, 1.0f);
    EXPECT_FALSE (handle.isResonant());
    set (idHpfResonantEnableL, 1.0f);
    EXPECT_TRUE (handle.isResonant());
    set (idHpfSlopeL, 0.0f);
    EXPECT_TRUE (handle.isResonant());
    set (idHpfResonantEnableL, 0.0f);
    EXPECT_FALSE (handle.isResonant());
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalHandles, WheelEventsThatMustNotStep)
{
    auto& node = bandNode (parametricEq2, 0);
    auto& handle = *roundHandleOf (node);
    WriteRecorder writes (manager, { idEq2BandwidthL });

    // Wheel events stamped 5000: the first steps the bandwidth above 1.6, a second with the same
    // time stamp is dropped.
    wheel (handle, 0.5f, 0.0f, false, 5000);
    const auto afterFirst = manager.getParamValue (idEq2BandwidthL);
    EXPECT_GT (afterFirst, 1.6f);
    wheel (handle, 0.5f, 0.0f, false, 5000); // same time stamp
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq2BandwidthL), afterFirst);

    wheel (handle, 0.0f, 0.0f, false, 5001); // zero delta: only the time is taken
    EXPECT_EQ (HandleAccess::lastWheelTime (handle), 5001);
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq2BandwidthL), afterFirst);

    // While the pointer is over the read-out the handle ignores the wheel.
    handle.readOutPointerChanged ({ false, false, true, false }); // pointer over a value box
    wheel (handle, 0.5f);
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq2BandwidthL), afterFirst);
    handle.readOutPointerChanged ({});

    endWheelGesture (handle);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalHandles, HorizontalAndReversedWheelsStepLikeVerticalOnes)
{
    struct Case
    {
        float deltaY, deltaX;
        bool reversed;
        bool up;
    };

    // Vertical up and horizontal right both step up; a mixed 0.1 / -0.3 event steps down, and a
    // reversed wheel inverts the direction.
    for (auto c : { Case { 0.3f, 0.0f, false, true }, Case { 0.0f, 0.3f, false, true }, Case { 0.1f, -0.3f, false, false }, Case { 0.3f, 0.0f, true, false } })
    {
        // Each case resets the bandwidth to 1.6 so that its direction is judged alone.
        set (idEq2BandwidthL, 1.6f);
        auto& node = bandNode (parametricEq2, 0);
        wheel (*roundHandleOf (node), c.deltaY, c.deltaX, c.reversed);
        const auto q = manager.getParamValue (idEq2BandwidthL);
        EXPECT_EQ (q > 1.6f, c.up) << c.deltaY << " " << c.deltaX << " " << c.reversed;
        EXPECT_NE (q, 1.6f);
        // Ends the wheel run before the next case starts a new one.
        endWheelGesture (*roundHandleOf (node));
    }

    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalHandles, BandWheelSwitchesAutoQOffFirstAndStaysWithinItsRange)
{
    // With auto-Q on, the first wheel step must switch it off before stepping the bandwidth.
    set (idEq3AutoQL, 1.0f);
    auto& node = bandNode (parametricEq3, 0);
    auto& handle = *static_cast<ParametricFilterHandle*> (roundHandleOf (node));
    WriteRecorder writes (manager, { idEq3AutoQL });

    wheel (handle, 1.0f);
    ASSERT_EQ (writes.count (idEq3AutoQL), 1);
    EXPECT_FLOAT_EQ (writes.writes[0].value, 0.0f);

    // A full step is 0.3 of a decade, so thirty steps up pass the top and are held at 10, sixty
    // steps down are held at 0.1, and auto-Q is written only on the first step.
    for (int i = 0; i < 30; ++i)
        wheel (handle, 1.0f);

    EXPECT_FLOAT_EQ (handle.getHandleCurv(), 10.0f);

    for (int i = 0; i < 60; ++i)
        wheel (handle, -1.0f);

    EXPECT_FLOAT_EQ (handle.getHandleCurv(), 0.1f);
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq3BandwidthL), 0.1f);
    EXPECT_EQ (writes.count (idEq3AutoQL), 1);

    // Tiny steps still move by at least 0.01.
    EXPECT_NEAR (digital_handle_ids::nextWheelBandwidth (1.0f, 0.0001f), 1.01f, 1.0e-6f);
    // A full step multiplies the bandwidth by 10^0.3, about 1.995.
    EXPECT_NEAR (digital_handle_ids::nextWheelBandwidth (1.0f, 1.0f), std::pow (10.0f, 0.3f), 1.0e-5f);

    endWheelGesture (handle);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalHandles, AShelfIgnoresTheWheel)
{
    // With the EQ4 shelf on, the wheel writes neither bandwidth nor auto-Q and opens no wheel
    // gesture.
    set (idEq4ShelfEnableL, 1.0f);
    auto& node = bandNode (parametricEq4, 0);
    WriteRecorder writes (manager, { idEq4BandwidthL, idEq4AutoQL });
    wheel (*roundHandleOf (node), 1.0f);
    EXPECT_TRUE (writes.writes.empty());
    EXPECT_FALSE (roundHandleOf (node)->getWheelGesture()->isGestureRunning());
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalHandles, WheelEndWhileTheButtonIsHeldLeavesTheGesturesToTheDrag)
{
    auto& hpf = hpfNode (0);
    auto& band = bandNode (parametricEq1, 0);

    for (auto* handle : { roundHandleOf (hpf), roundHandleOf (band) })
    {
        // Wheel during a held drag: ending the wheel run must not close the gestures the drag
        // still holds, and the release then leaves every depth at zero.
        press (*handle, handle->getNodePoint());
        wheel (*handle, 0.4f);
        endWheelGesture (*handle);
        move (*handle, handle->getNodePoint() + juce::Point<float> (20.0f, 0.0f));
        release (*handle, handle->getNodePoint());
        EXPECT_TRUE (qv_test::allGestureDepthsZero (manager));
    }

    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalHandles, DoubleClickOutsideTheBoxesTogglesTheBypassInOneGesture)
{
    auto& node = lpfNode (0);
    auto& handle = *roundHandleOf (node);
    // The LPF starts bypassed at 1.0.
    ASSERT_FLOAT_EQ (manager.getParamValue (idLpfBypassL), 1.0f);

    // A double-click at the node, away from the read-out boxes, flips the bypass; each flip is one
    // gesture, so two flips give two begins.
    handle.doubleClicked (event (handle.getNodePoint(), 2));
    EXPECT_FLOAT_EQ (manager.getParamValue (idLpfBypassL), 0.0f);
    handle.doubleClicked (event (handle.getNodePoint(), 2));
    EXPECT_FLOAT_EQ (manager.getParamValue (idLpfBypassL), 1.0f);
    EXPECT_EQ (spy.getBegins (idLpfBypassL), 2);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalHandles, AuditionFollowsTheOptionAndTheShelf)
{
    // The EQ1 node at index 1 is used with selected channel 1 and the R shelf parameter.
    auto& eq1 = bandNode (parametricEq1, 1);
    setNa (naSelectedChannel, 1);
    auto& handle = *roundHandleOf (eq1);
    DragRecorder recorded (manager);

    // Option off: nothing at the start, but the end still clears both sides.
    setNa (naAuditingOption, false);
    // With the option off a press starts no audition delay, yet the release still writes 0 to both
    // audition sides.
    press (handle, handle.getNodePoint());
    EXPECT_FALSE (ChartHandle::TestAccess::isAuditionDelayRunning (handle));
    release (handle, handle.getNodePoint());
    EXPECT_EQ (recorded.auditions, (std::vector<std::pair<int, int>> { { naFilterAuditionLeft, 0 }, { naFilterAuditionRight, 0 } }));

    struct Case
    {
        float shelf, mode;
        std::vector<std::pair<int, int>> written;
    };

    setNa (naAuditingOption, true);

    // Shelf off and mode 0 write the bell audition to the right and then the left side; shelf on
    // and mode 2 write only the right side's low-shelf audition.
    for (const auto& c : { Case { 0.0f, 0.0f, { { naFilterAuditionRight, auditionEq1Bell }, { naFilterAuditionLeft, auditionEq1Bell } } },
                           Case { 1.0f, 2.0f, { { naFilterAuditionRight, auditionEq1LowShelf } } } })
    {
        set (idEq1ShelfEnableR, c.shelf);
        set (idEqMode, c.mode);
        recorded.auditions.clear();
        // Each press arms the delay, and firing it writes the audition values compared below.
        press (handle, handle.getNodePoint());
        EXPECT_TRUE (ChartHandle::TestAccess::isAuditionDelayRunning (handle));
        ChartHandle::TestAccess::fireAuditionDelay (handle); // 200 ms later
        EXPECT_EQ (recorded.auditions, c.written);
        release (handle, handle.getNodePoint());
    }

    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalHandles, OnlyABandDragArmsTheAuditionAgainAfterItFired)
{
    setNa (naAuditingOption, true);

    struct Case
    {
        const char* name;
        ChartHandle* handle;
        bool byWheel;
        bool armedAgain;
    };

    // Once the 200 ms delay has fired (and stopped), a band's next drag move arms
    // it again; the pass filters' drags and every wheel run arm it only at their start.
    for (auto c : { Case { "band drag", roundHandleOf (bandNode (parametricEq2)), false, true },
                    Case { "HPF drag", roundHandleOf (hpfNode()), false, false },
                    Case { "LPF drag", roundHandleOf (lpfNode()), false, false },
                    Case { "band wheel run", roundHandleOf (bandNode (parametricEq3)), true, false },
                    Case { "HPF wheel run", roundHandleOf (hpfNode()), true, false } })
    {
        auto& h = *c.handle;
        const auto at = h.getNodeBounds().getCentre();

        if (c.byWheel)
            wheel (h, 0.5f);
        else
            press (h, at);

        // Every run arms the delay at its start, and firing it stops it.
        EXPECT_TRUE (ChartHandle::TestAccess::isAuditionDelayRunning (h)) << c.name;
        ChartHandle::TestAccess::fireAuditionDelay (h);
        EXPECT_FALSE (ChartHandle::TestAccess::isAuditionDelayRunning (h)) << c.name;

        // Three further drag moves or wheel steps; only the band drag arms the delay again.
        for (int step = 1; step <= 3; ++step)
        {
            if (c.byWheel)
                wheel (h, 0.5f);
            else
                move (h, at + juce::Point<float> (5.0f * (float) step, 0.0f));
        }

        EXPECT_EQ (ChartHandle::TestAccess::isAuditionDelayRunning (h), c.armedAgain) << c.name;

        if (c.byWheel)
            endWheelGesture (h);
        else
            release (h, at);

        // Releasing the drag or ending the wheel run leaves the delay stopped in every case.
        EXPECT_FALSE (ChartHandle::TestAccess::isAuditionDelayRunning (h)) << c.name;
    }

    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalHandles, ThePanelDragsABandHandleWithRealMouseEvents)
{
    set (idEq2BypassL, 0.0f);
    auto& node = bandNode (parametricEq2);
    auto& p = chartPanel();
    const auto from = roundHandleOf (node)->getNodeBounds().getCentre();
    const auto to = from + juce::Point<float> (60.0f, -40.0f);

    // Builds a mouse event on the panel with the given position, modifiers and press position, one
    // click, flagged as dragged whenever it has left the press point.
    auto at = [&p] (juce::Point<float> pos, juce::ModifierKeys mods, juce::Point<float> down) {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &p, &p, now, down, now, 1, pos != down);
    };

    // The whole move, down, drag, up sequence goes to the panel rather than the handle, so the
    // panel must route it to the band handle.
    p.mouseMove (at (from, {}, from));
    p.mouseDown (at (from, toolkit2_test::leftButton, from));
    p.mouseDrag (at (to, toolkit2_test::leftButton, from));
    p.mouseUp (at (to, {}, from));

    // Gain follows the same linear mapping as above, snapped to the parameter's legal values; the
    // pointer ends 40 px above the node.
    const auto expectedGain = CalvexaParamsManager::getRangeForParam (idEq2GainL, false).snapToLegalValue (15.0 - 30.0 * to.y / chartHeight);
    EXPECT_NEAR (manager.getParamValue (idEq2GainL), expectedGain, 1.0e-4);
    // Moving 60 px right raises the frequency above the 537 Hz start.
    EXPECT_GT (manager.getParamValue (idEq2FreqL), 537.0f);
    // After mouseUp the handle no longer counts as dragged.
    EXPECT_FALSE (HandleAccess::isNodeBeingDragged (*roundHandleOf (node)));
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}
} // namespace
