/*
 * Tests the FFT engine through EngineRig, with the test's own thread acting as the audio thread.
 * Most tests follow the same order. They queue requests (size, overlap, analyser on) and call
 * prepare, which raises a pause. They then wait on the message loop for the apply that installs
 * the new plan. After that they either feed blocks and read the engine's getters, or capture one
 * published frame. A frame is captured by clearing frameRequest while most of the signal is fed
 * and setting it for the last hop; the test then waits for the flag to drop and reads newestSlot.
 * Published curves are chart y values and are compared with a double-precision DFT of the last
 * fftSize samples.
 */
#include <gtest/gtest.h>

#include "FftEngineRig.h"

#include <cmath>
#include <complex>

using fft_test::ConstantPlot;
using fft_test::EngineRig;
using fft_test::noise;
using fft_test::referenceChartY;
using Signal = std::vector<std::vector<std::vector<float>>>; // bus, channel, sample

namespace
{
// One parameterised frame case; the hop is fftSize / overlap, so { 128, 4 } gives a hop of 32.
struct FrameCase
{
    int fftSize;
    int overlap;
};

class FftEngineFrames : public ::testing::TestWithParam<FrameCase>
{
protected:
    using QvSlot = juce::QvFftProcessor::Slot;

    /** Prepares a mono bus and a stereo bus, feeds `signal`, then asks for one
        frame and waits until it is published. */
    const QvSlot* captureFrame (EngineRig& rig, const Signal& signal)
    {
        const auto n = GetParam().fftSize;
        const auto hop = n / GetParam().overlap;
        const auto total = (int) signal[0][0].size();

        // The request stays off until only the last hop is left. The published frame then ends on
        // the final sample, which is the window referenceChartY measures. For { 64, 2 } with total
        // 192, 160 samples are fed first and then the last 32.
        rig.engine.frameRequest = false;
        rig.feed (signal, 0, total - hop, 256);
        rig.engine.frameRequest = true;
        rig.feed (signal, total - hop, hop, 256);

        // The request flag dropping is the sign that a frame was published. On timeout the caller
        // gets nullptr, so its ASSERT_NE fails instead of dereferencing a stale slot.
        if (! qv_test::runMessageLoopUntil ([&] { return ! rig.engine.frameRequest.load(); }))
            return nullptr;

        return rig.engine.newestSlot.load();
    }
};
} // namespace

//==============================================================================
TEST_P (FftEngineFrames, theNewestFrameMatchesAPlainDftOfTheLastSamples)
{
    const auto n = GetParam().fftSize;
    EngineRig rig;
    rig.engine.requestFftSize (n);
    rig.engine.requestOverlap (GetParam().overlap);
    rig.engine.requestAnalyserOn (true);
    rig.prepare ({ 1, 2 });
    rig.attachBuilder();
    ASSERT_TRUE (rig.waitForApply());
    // feed only waits for the FFT thread if the thread is already running when feed starts.
    // Without this check the samples could pile up unread.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return rig.engine.isThreadRunning(); }));

    // Three windows of signal; only the last n samples count, through the offset inside
    // referenceChartY.
    const auto total = 3 * n;
    // Bus 1 has a loud left channel (0.5) and a quiet right one (0.01), so channel 0 and channel 1
    // of the stereo result differ for most bins.
    const Signal signal { { noise (total, 1) }, { noise (total, 2, 0.5f), noise (total, 3, 0.01f) } };
    const auto* slot = captureFrame (rig, signal);
    ASSERT_NE (slot, nullptr);

    const auto floorY = rig.floorY();
    // On the rig's chart 0 dB maps to y = 10 and -90 dB to y = 310. A smaller y is therefore
    // louder, and anything below the range is clamped to floorY.
    const auto mono = referenceChartY (signal[0][0], n, floorY);
    const auto left = referenceChartY (signal[1][0], n, floorY);
    const auto right = referenceChartY (signal[1][1], n, floorY);

    for (int k = 0; k < n / 2; ++k)
    {
        // The tolerance is 0.01 chart units, which is 0.003 dB on a 300-unit, 90 dB plot.
        ASSERT_NEAR ((*slot)[0].getSample (0, k), mono[(size_t) k], 0.01) << "bin " << k;

        // Channel 0 of a stereo bus holds the louder channel (smaller y).
        ASSERT_NEAR ((*slot)[1].getSample (0, k), std::min (left[(size_t) k], right[(size_t) k]), 0.01) << "bin " << k;
        // Channel 1 of the stereo bus always carries the right channel, whichever channel is
        // louder.
        ASSERT_NEAR ((*slot)[1].getSample (1, k), right[(size_t) k], 0.01) << "bin " << k;
    }
}

// The cases cover hops of 32, 32, 256 and 64 samples, so both small and large plans are checked
// against the reference.
INSTANTIATE_TEST_SUITE_P (Sizes, FftEngineFrames,
                          ::testing::Values (FrameCase { 64, 2 }, FrameCase { 128, 4 }, FrameCase { 512, 2 }, FrameCase { 1024, 16 }));

//==============================================================================
TEST (FftEngine, silenceLiesOnTheFloorAndACorrectionPlotShiftsTheSpectrum)
{
    constexpr int n = 256;
    EngineRig rig;
    rig.engine.requestFftSize (n);
    rig.engine.requestAnalyserOn (true);
    // Two mono buses: bus 0 gets noise and a correction plot, while bus 1 stays silent.
    rig.prepare ({ 1, 1 });
    rig.attachBuilder();
    ASSERT_TRUE (rig.waitForApply());

    std::atomic<int> destroyedOnMessageThread { 0 }, destroyedElsewhere { 0 };
    auto record = [&] (bool onMessageThread) { ++(onMessageThread ? destroyedOnMessageThread : destroyedElsewhere); };

    // ConstantPlot fills every value block with +6. The reference below adds the same 6 dB, so bus
    // 0's curve must sit 6 dB above the uncorrected DFT.
    auto plot = std::make_unique<ConstantPlot> (6.0f, record);
    plot->engine = &rig.engine;
    plot->plotIndex = 0;
    rig.engine.setSpectralPlot (0, std::move (plot));

    const Signal signal { { noise (4 * n, 7) }, { std::vector<float> (4 * n, 0.0f) } };
    // The hop is read only after the apply, because it comes from the default overlap rather than
    // from a request made here.
    const auto hop = rig.engine.getHop();
    rig.engine.frameRequest = false;
    rig.feed (signal, 0, 4 * n - hop, 128);
    rig.engine.frameRequest = true;
    rig.feed (signal, 4 * n - hop, hop, 128);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return ! rig.engine.frameRequest.load(); }));

    const auto& slot = *rig.engine.newestSlot.load();
    const auto expected = referenceChartY (signal[0][0], n, rig.floorY(), 6.0);

    for (int k = 0; k < n / 2; ++k)
    {
        ASSERT_NEAR (slot[0].getSample (0, k), expected[(size_t) k], 0.01) << "bin " << k;
        // All-zero input must land exactly on floorY, not just near it, because the decibel value
        // is -infinity and is clamped to the floor.
        ASSERT_EQ (slot[1].getSample (0, k), rig.floorY()) << "bin " << k;
    }

    // The replaced plot is destroyed on the message thread, where a real
    // correction model may unregister its listeners.
    rig.engine.setSpectralPlot (0, std::make_unique<juce::QvDummyFilterSpectralPlot>());
    rig.engine.frameRequest = true;
    // Feeding more audio and pumping the message loop gives the engine the chance to release the
    // replaced plot. The lambda counts which thread that happens on.
    rig.feed (signal, 0, 2 * n, 128);
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return destroyedOnMessageThread.load() == 1; }));
    EXPECT_EQ (destroyedElsewhere.load(), 0);
}

TEST (FftEngine, silenceGivesMinusInfinityDecibelsNotAFloor)
{
    const float magnitudes[] = { 0.0f, 1.0f, 0.1f };
    float dB[3];
    // Zero amplitude gives -infinity, 1 gives 0 dB and 0.1 gives -20 dB (20 log10).
    juce::QvSpectrumMath::amplitudeToDecibels (dB, magnitudes, 3);
    EXPECT_EQ (dB[0], -std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ (dB[1], 0.0f);
    EXPECT_FLOAT_EQ (dB[2], -20.0f);

    EXPECT_EQ (juce::QvSpectrumMath::fastLog2 (0.0f), -std::numeric_limits<float>::infinity());

    for (const auto x : { 1.0e-30f, 1.0e-7f, 0.3f, 1.0f, 1.41421f, 2.0f, 12345.678f, 3.0e30f })
        EXPECT_NEAR (juce::QvSpectrumMath::fastLog2 (x), std::log2 ((double) x), 2.0e-6 * std::max (1.0, std::abs (std::log2 ((double) x)))) << x;
}

//==============================================================================
TEST (FftEngine, withoutAPrepareRequestsChangeNothingAndTheThreadNeverStarts)
{
    EngineRig rig;
    rig.engine.requestFftSize (4096);
    rig.engine.requestAnalyserOn (true);
    rig.attachBuilder();
    // 250 ms gives any timer-driven apply a chance to run; with no prepare, nothing may change.
    qv_test::runMessageLoopFor (250);

    EXPECT_FALSE (rig.engine.isPauseRequested());
    EXPECT_EQ (rig.engine.getFftSize(), 0);
    EXPECT_EQ (rig.engine.getNumPlots(), 0);
    EXPECT_FALSE (rig.engine.isThreadRunning());
    // The request is still stored, so the next prepare can apply it.
    EXPECT_EQ (rig.engine.getRequestedFftSize(), 4096);
}

TEST (FftEngine, firstPrepareAppliesAtATimerTickWithDummyPlotsPerBus)
{
    EngineRig rig;
    rig.prepare ({ 2, 2 }, 512);
    EXPECT_TRUE (rig.engine.isPrepared());
    EXPECT_TRUE (rig.engine.isPauseRequested());
    // prepare only raises a pause request; the plan itself is installed later on the message
    // thread.
    EXPECT_EQ (rig.engine.getFftSize(), 0); // nothing is touched before the apply

    ASSERT_TRUE (rig.waitForApply());
    // These are the defaults when nothing was requested: size 2048, overlap 2, so a hop of 1024.
    EXPECT_EQ (rig.engine.getFftSize(), 2048);
    EXPECT_EQ (rig.engine.getOverlap(), 2);
    EXPECT_EQ (rig.engine.getHop(), 1024);
    EXPECT_EQ (rig.engine.getFifoCapacity(), 2048);
    EXPECT_EQ (rig.engine.getLayoutClass(), 1);
    ASSERT_EQ (rig.engine.getNumPlots(), 2);

    for (int bus = 0; bus < 2; ++bus)
    {
        auto* plot = dynamic_cast<juce::QvDummyFilterSpectralPlot*> (rig.engine.getPlot (bus));
        ASSERT_NE (plot, nullptr);
        EXPECT_EQ (plot->plotIndex, bus);
        EXPECT_EQ (plot->plotValueCount, 0);
        // Each dummy plot starts with two empty value blocks and a count of zero.
        EXPECT_EQ (plot->plotValues.size(), 2u);
    }

    rig.engine.requestFftSize (32768);
    rig.engine.requestOverlap (256);
    ASSERT_TRUE (rig.waitForApply());
    EXPECT_EQ (rig.engine.getHop(), 128);
    // 32768 / 256 gives a hop of 128. The ring capacity is 1024 and is not tied to the FFT size.
    EXPECT_EQ (rig.engine.getFifoCapacity(), 1024);
}

TEST (FftEngine, requestsAreRoundedToPowersOfTwoWithinTheEngineLimits)
{
    struct Case
    {
        int requested, size;
    };

    juce::QvFftProcessor engine;

    // Rounding happens in the log domain. The geometric midpoint between 2048 and 4096 is about
    // 2896, so 2800 rounds down and 3000 rounds up, even though 3000 is nearer to 2048 in plain
    // numbers. Sizes are clamped to the range 2 to 65536.
    for (const auto c : { Case { 2800, 2048 }, Case { 3000, 4096 }, Case { 0, 2 }, Case { -5, 2 }, Case { 1 << 20, 65536 } })
    {
        engine.requestFftSize (c.requested);
        EXPECT_EQ (engine.getRequestedFftSize(), c.size) << c.requested;
    }

    engine.requestOverlap (3);
    // Overlap rounds the same way: 3 is above the midpoint of about 2.83, so it becomes 4. An
    // overlap of 0 becomes 1.
    EXPECT_EQ (engine.getRequestedOverlap(), 4);
    engine.requestOverlap (0);
    EXPECT_EQ (engine.getRequestedOverlap(), 1);
}

TEST (FftEngine, anOverlapAboveTheSizeKeepsAHopOfOneSample)
{
    EngineRig rig;
    rig.engine.requestFftSize (16);
    rig.engine.requestOverlap (1024);
    rig.prepare ({ 1 }, 8);
    ASSERT_TRUE (rig.waitForApply());
    // 16 / 1024 would be below one sample, so the hop is held at 1.
    EXPECT_EQ (rig.engine.getHop(), 1);

    // Never less than the ring's span of time, 20 ms at 48 kHz.
    EXPECT_EQ (rig.engine.getFifoCapacity(), 960);
}

TEST (FftEngine, storedChartLevelsAreClampedBeforeTheyReachADivision)
{
    struct Case
    {
        float minDb, maxDb, expectedMin, expectedMax;
    };

    juce::QvFftProcessor engine;

    for (const auto c : { Case { 0.0f, 0.0f, -30.0f, 0.0f }, Case { -500.0f, 0.0f, -120.0f, 0.0f },
                          Case { -90.0f, -100.0f, -90.0f, -60.0f }, Case { NAN, NAN, -90.0f, 0.0f } })
    {
        // In every case height reads back as zero.
        engine.setChartGeometry ({ 0.0f, -5.0f, 20.0f, c.minDb, c.maxDb });
        const auto g = engine.getChartGeometry();
        // The span is kept at least 30 dB and minDb no lower than -120. Equal levels at 0 give
        // -30..0, and a max below the min gives -90..-60. NaN falls back to -90..0.
        EXPECT_EQ (g.minDb, c.expectedMin);
        EXPECT_EQ (g.maxDb, c.expectedMax);
        EXPECT_EQ (g.height, 0.0f);
    }
}

//==============================================================================
TEST (FftEnginePause, whilePausedTheAudioSideWritesNothingAndAcknowledges)
{
    EngineRig rig;
    rig.engine.requestAnalyserOn (true);
    rig.prepare ({ 1 }, 64);
    ASSERT_TRUE (rig.waitForApply());

    const Signal block { { noise (64, 1) } };
    // Raising a new request here pauses the engine before the block is fed.
    rig.engine.requestOverlap (4);
    rig.feed (block, 0, 64, 64);
    // While paused, the audio side queues nothing but sets its acknowledgement.
    EXPECT_EQ (rig.engine.getNumQueuedSamples(), 0);
    EXPECT_TRUE (rig.engine.isAudioAcknowledged());

    ASSERT_TRUE (rig.waitForApply());
    rig.feed (block, 0, 64, 64);
    EXPECT_EQ (rig.engine.getNumQueuedSamples(), 64);
    // After the apply the block is queued again and the acknowledgement is cleared for the next
    // pause.
    EXPECT_FALSE (rig.engine.isAudioAcknowledged());
}

TEST (FftEnginePause, anAttachedFramePumpHoldsTheApplyUntilItAcknowledges)
{
    // Each party acknowledges for itself: a switch-off request must wait for
    // the running frame pump too.
    for (const auto switchOff : { false, true })
    {
        EngineRig rig;
        rig.prepare ({ 1 }, 64);
        ASSERT_TRUE (rig.waitForApply());

        // An attached pump is a separate party that must also acknowledge before any apply, even
        // one that only switches the analyser off.
        rig.engine.setFramePumpAttached (true);
        EXPECT_FALSE (rig.engine.framePumpShouldIdle());

        if (switchOff)
            rig.engine.requestAnalyserOn (false);
        else
            rig.engine.requestFftSize (4096);

        qv_test::runMessageLoopFor (350);
        EXPECT_TRUE (rig.engine.isPauseRequested());
        // After 350 ms the pause is still held and the old plan stays in place.
        EXPECT_EQ (rig.engine.getFftSize(), 2048);

        // Once the pause is pending, the pump is told to idle, and the apply can then complete.
        EXPECT_TRUE (rig.engine.framePumpShouldIdle());
        EXPECT_TRUE (rig.waitForApply());
        // Switching off keeps the plan size; only the size request changes it.
        EXPECT_EQ (rig.engine.getFftSize(), switchOff ? 2048 : 4096);
        EXPECT_FALSE (rig.engine.framePumpShouldIdle());
    }
}

TEST (FftEnginePause, releasedEnginesOnlyCollectRequestsUntilTheNextPrepare)
{
    EngineRig rig;
    rig.prepare ({ 1 }, 64);
    ASSERT_TRUE (rig.waitForApply());

    rig.engine.releaseResources();
    rig.engine.requestFftSize (8192);
    // A released engine stores the request without raising a pause, so no apply happens until the
    // next prepare.
    EXPECT_FALSE (rig.engine.isPauseRequested());
    qv_test::runMessageLoopFor (250);
    EXPECT_EQ (rig.engine.getFftSize(), 2048);

    rig.prepare ({ 1 }, 64);
    ASSERT_TRUE (rig.waitForApply());
    EXPECT_EQ (rig.engine.getFftSize(), 8192);
}

//==============================================================================
TEST (FftEngineFeed, switchedOffTheRingReceivesSilenceAndAFullRingKeepsOneSampleFree)
{
    EngineRig rig;
    rig.prepare ({ 1, 1 }, 256);
    ASSERT_TRUE (rig.waitForApply());
    // The analyser is never switched on here, so the FFT thread does not drain the ring and it
    // fills.
    rig.engine.setBusEnabled (1, false);

    const auto capacity = rig.engine.getFifoCapacity();
    const Signal signal { { noise (capacity + 300, 1) }, { noise (capacity + 300, 2) } };
    rig.feed (signal, 0, capacity + 300, 256);
    // A full ring keeps one slot free, so feeding capacity + 300 samples leaves capacity - 1
    // queued.
    ASSERT_EQ (rig.engine.getNumQueuedSamples(), capacity - 1);

    std::vector<float> fed ((size_t) capacity);
    // Arguments are bus, channel, destination and maximum count; the return value is the number of
    // samples copied.
    ASSERT_EQ (rig.engine.copyQueuedSamples (0, 0, fed.data(), capacity), capacity - 1);
    // With the analyser off, bus 0 receives zeros in place of the fed noise.
    EXPECT_EQ (*std::max_element (fed.begin(), fed.begin() + capacity - 1), 0.0f);
    EXPECT_EQ (*std::min_element (fed.begin(), fed.begin() + capacity - 1), 0.0f);

    // Clearing is a request: with the thread stopped the next apply drops the queue.
    rig.engine.clearFftStorage();
    // A window-type request forces an apply, and that apply drops the queue.
    rig.engine.requestWindowType (5);
    ASSERT_TRUE (rig.waitForApply());
    EXPECT_EQ (rig.engine.getNumQueuedSamples(), 0);
}

TEST (FftEngineFeed, realSamplesReachTheRingOfEveryEnabledBus)
{
    EngineRig rig;
    rig.engine.requestAnalyserOn (true);
    rig.prepare ({ 2 }, 128);
    ASSERT_TRUE (rig.waitForApply());

    const Signal signal { { noise (100, 1), noise (100, 2) } };
    // 100 samples is below the default hop of 1024. The FFT thread takes none of them, so the ring
    // holds them exactly.
    rig.feed (signal, 0, 100, 128);

    for (int channel = 0; channel < 2; ++channel)
    {
        std::vector<float> fed (100);
        ASSERT_EQ (rig.engine.copyQueuedSamples (0, channel, fed.data(), 100), 100);
        EXPECT_EQ (fed, signal[0][(size_t) channel]);
    }
}

//==============================================================================
TEST (FftEngineSlots, clearingTheGuiStoragePutsBothSlotsOnTheFloor)
{
    EngineRig rig;
    rig.prepare ({ 2 }, 128);
    ASSERT_TRUE (rig.waitForApply());

    for (auto* slot : { &rig.engine.getSlotA(), &rig.engine.getSlotB() })
        (*slot)[0].clear();

    // Clearing needs a builder for the floor level; without one the zeroed slots stay as they are.
    rig.engine.clearGuiStorage(); // no builder: nothing
    EXPECT_EQ ((rig.engine.getSlotA())[0].getSample (1, 7), 0.0f);

    rig.attachBuilder();
    rig.engine.frameRequest = false;
    rig.engine.clearGuiStorage();

    for (auto* slot : { &rig.engine.getSlotA(), &rig.engine.getSlotB() })
    {
        EXPECT_EQ ((*slot)[0].getSample (1, 7), rig.floorY());
        // The minimum over channel 0 is the floor too, so every sample was overwritten and not
        // just bin 7.
        EXPECT_EQ ((*slot)[0].findMinMax (0, 0, (*slot)[0].getNumSamples()).getStart(), rig.floorY());
    }
}

TEST (FftEngineSlots, plotsForUnknownBusesAreNotKeptAndAReprepareKeepsPlotsOfTheSameLayout)
{
    EngineRig rig;
    rig.prepare ({ 1, 1 }, 128);
    ASSERT_TRUE (rig.waitForApply());

    bool destroyed = false;
    // Bus 5 does not exist with two buses, so the plot is destroyed straight away inside the call.
    rig.engine.setSpectralPlot (5, std::make_unique<ConstantPlot> (1.0f, [&] (bool) { destroyed = true; }));
    EXPECT_TRUE (destroyed);

    // A re-prepare with the same bus count keeps the plots and prepares them
    // again; another bus count starts over with dummies.
    auto* before = rig.engine.getPlot (1);
    rig.prepare ({ 1, 1 }, 256);
    ASSERT_TRUE (rig.waitForApply());
    // The same bus count with a new block size keeps the plot object itself.
    EXPECT_EQ (rig.engine.getPlot (1), before);

    rig.prepare ({ 2, 2, 1 }, 256);
    ASSERT_TRUE (rig.waitForApply());
    EXPECT_EQ (rig.engine.getNumPlots(), 3);
    // Three buses replace the plots with three fresh ones.
    EXPECT_EQ (rig.engine.getLayoutClass(), 2);
}

TEST (FftEngineSlots, plotRequestsRaisedWhileTheThreadIsStoppedOrPausedWaitAndAreTakenOnceItRuns)
{
    struct CountingPlot : ConstantPlot
    {
        using ConstantPlot::ConstantPlot;

        // Counts recalculation calls so the test can see that the engine ran the queued request.
        void recalculatePlotGraph (std::vector<juce::MemoryBlock>&, std::vector<juce::MemoryBlock>&) override { ++recalculations; }

        std::atomic<int> recalculations { 0 };
    };

    for (const auto paused : { false, true })
    {
        SCOPED_TRACE (paused ? "paused" : "stopped");
        constexpr int n = 256;
        EngineRig rig;
        rig.engine.requestFftSize (n);
        // In the stopped case the analyser stays off, so the thread never starts. In the paused
        // case the thread runs and is then held in a pause.
        rig.engine.requestAnalyserOn (paused);
        rig.prepare ({ 2 }, 128);
        rig.attachBuilder();
        ASSERT_TRUE (rig.waitForApply());
        ASSERT_EQ (rig.engine.isThreadRunning(), paused);

        if (paused)
        {
            // A frame pump that does not acknowledge holds the pause, and the
            // FFT thread idles in it.
            rig.engine.setFramePumpAttached (true);
            EXPECT_FALSE (rig.engine.framePumpShouldIdle());
            // The window request raises a pause, which the non-acknowledging pump keeps from
            // completing.
            rig.engine.requestWindowType (3);
            ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return rig.engine.isFftThreadPaused(); }, 20000));
        }

        auto* old = rig.engine.getPlot (0);
        auto plot = std::make_unique<CountingPlot> (3.0f);
        auto* handedOver = plot.get();
        plot->engine = &rig.engine;
        plot->plotIndex = 0;
        rig.engine.setSpectralPlot (0, std::move (plot));
        rig.engine.requestPlotRecalculation (0);

        // Two apply intervals give the message loop time to act. The plot handover and the
        // recalculation must still be queued, with the old plot in place.
        qv_test::runMessageLoopFor (2 * juce::QvFftProcessor::applyIntervalMs);
        EXPECT_TRUE (rig.engine.hasPendingPlotRequests());
        EXPECT_EQ (rig.engine.getPlot (0), old);

        if (paused)
            EXPECT_TRUE (rig.engine.framePumpShouldIdle());
        else
            rig.engine.requestAnalyserOn (true);

        ASSERT_TRUE (rig.waitForApply());
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return rig.engine.isThreadRunning() && ! rig.engine.hasPendingPlotRequests(); }, 20000));
        rig.engine.setFramePumpAttached (false);
        rig.engine.attachFftPathBuilder (nullptr);

        ASSERT_EQ (rig.engine.getPlot (0), handedOver);
        // ploterInit ran for the new plot and filled n = 256 values per block.
        EXPECT_EQ (handedOver->plotValueCount, n);
        ASSERT_NE (handedOver->getPlotValues (1), nullptr);
        // The last value of the second block holds the plot's constant level of 3 dB.
        EXPECT_EQ (handedOver->getPlotValues (1)[n - 1], 3.0f);
        EXPECT_GE (handedOver->recalculations.load(), 1);
    }
}
