// A new analyser size while FFTW's planner is slow: the message thread goes
// on, the analyser keeps its previous size meanwhile, and the new plan is
// swapped in under the pause with correct frames. Meant to be run under
// ThreadSanitizer too.

#include <gtest/gtest.h>

#include "FftEngineRig.h"

#include <chrono>
#include <thread>

using fft_test::EngineRig;
using fft_test::noise;
using fft_test::referenceChartY;

namespace
{
/** Holds the planner's lock on a thread of its own until finished (at most
    10 s): a planner that measures for as long as the test wants. */
struct SlowPlanner
{
    SlowPlanner()
        : thread ([this] {
            std::unique_lock<std::mutex> planning (juce::QvRealFft::getPlannerLock());
            held = true;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (10);

            while (! release.load() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));

            planning.unlock();
            released = true;
        })
    {
        while (! held.load())
            std::this_thread::yield();
    }

    ~SlowPlanner() { finish(); }

    void finish()
    {
        release = true;

        if (thread.joinable())
            thread.join();
    }

    std::atomic<bool> held { false }, release { false }, released { false };
    std::thread thread;
};

/** Feeds `signal` into the single mono bus, asking for a frame only at the
    last hop, and checks the published frame against a plain DFT. */
void expectFrameOfLastSamples (EngineRig& rig, const std::vector<float>& signal)
{
    const auto n = rig.engine.getFftSize();
    const auto hop = rig.engine.getHop();
    const auto total = (int) signal.size();

    rig.engine.frameRequest = false;
    rig.feed ({ { signal } }, 0, total - hop, 256);
    rig.engine.frameRequest = true;
    rig.feed ({ { signal } }, total - hop, hop, 256);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return ! rig.engine.frameRequest.load(); }));

    const auto& slot = *rig.engine.newestSlot.load();
    const auto expected = referenceChartY (signal, n, rig.floorY());

    for (int k = 0; k < n / 2; ++k)
        ASSERT_NEAR (slot[0].getSample (0, k), expected[(size_t) k], 0.01) << "size " << n << " bin " << k;
}

void startMonoAnalyser (EngineRig& rig, int fftSize)
{
    rig.engine.requestFftSize (fftSize);
    rig.engine.requestOverlap (2);
    rig.engine.requestAnalyserOn (true);
    rig.prepare ({ 1 });
    rig.attachBuilder();
    ASSERT_TRUE (rig.waitForApply());
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return rig.engine.isThreadRunning(); }));
}
} // namespace

TEST (FftPlanningThreaded, theApplyNeverWaitsForThePlannerAndTheNewPlanIsSwappedInLater)
{
    EngineRig rig;
    startMonoAnalyser (rig, 512);

    {
        SlowPlanner slowPlanner;
        rig.engine.requestFftSize (2048);

        // The apply runs and releases the pause while the plan cannot be made.
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return ! rig.engine.isPauseRequested(); }));
        EXPECT_FALSE (slowPlanner.released.load());
        EXPECT_TRUE (rig.engine.isWaitingForPlan());
        EXPECT_EQ (rig.engine.getFftSize(), 512);
        EXPECT_TRUE (rig.engine.isThreadRunning());

        // Meanwhile the analyser goes on at the size it had.
        expectFrameOfLastSamples (rig, noise (3 * 512, 8));
        EXPECT_FALSE (slowPlanner.released.load());
    }

    ASSERT_TRUE (rig.waitForApply());
    EXPECT_EQ (rig.engine.getFftSize(), 2048);
    EXPECT_EQ (rig.engine.getHop(), 1024);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return rig.engine.isThreadRunning(); }));
    expectFrameOfLastSamples (rig, noise (3 * 2048, 9));
}

TEST (FftPlanningThreaded, aFirstPlanStartsTheAnalyserOnlyOnceItIsMade)
{
    EngineRig rig;
    SlowPlanner slowPlanner;
    rig.engine.requestFftSize (1024);
    rig.engine.requestAnalyserOn (true);
    rig.prepare ({ 1 });
    rig.attachBuilder();

    // Nothing to run yet: no transform, no ring, no thread, nothing fed.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return ! rig.engine.isPauseRequested(); }));
    EXPECT_EQ (rig.engine.getFftSize(), 0);
    EXPECT_EQ (rig.engine.getFifoCapacity(), 0);
    EXPECT_FALSE (rig.engine.isThreadRunning());
    EXPECT_FALSE (rig.engine.beginFeed (64));

    slowPlanner.finish();
    ASSERT_TRUE (rig.waitForApply());
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return rig.engine.isThreadRunning(); }));
    expectFrameOfLastSamples (rig, noise (3 * 1024, 10));
}

// The plan for a new size is made, but before the engine takes it the size
// it runs at is asked for again: the plan nobody wants any more is let go,
// and the engine waits for no plan.
TEST (FftPlanningThreaded, aPlanMadeForASizeAskedForNoMoreIsLetGo)
{
    EngineRig rig;
    startMonoAnalyser (rig, 512);

    {
        SlowPlanner slowPlanner;
        rig.engine.requestFftSize (2048);
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return ! rig.engine.isPauseRequested(); }));
        ASSERT_TRUE (rig.engine.isWaitingForPlan());

        // Made: the planning thread asks for an apply, which this (the
        // message) thread does not run yet.
        slowPlanner.finish();
        ASSERT_TRUE (qv_test::waitUntil ([&] { return rig.engine.isPauseRequested(); }, 10000));
    }

    rig.engine.requestFftSize (512);
    EXPECT_TRUE (rig.waitForApply (3000)) << "the engine still waits for a plan: " << rig.engine.isWaitingForPlan();
    EXPECT_EQ (rig.engine.getFftSize(), 512);

    // A later request for that size is planned afresh and swapped in.
    rig.engine.requestFftSize (2048);
    ASSERT_TRUE (rig.waitForApply());
    EXPECT_EQ (rig.engine.getFftSize(), 2048);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return rig.engine.isThreadRunning(); }));
    expectFrameOfLastSamples (rig, noise (3 * 2048, 11));
}

// Under the sanitizers: closing meets a planning thread that is about to
// plan or blocked in the planner, and must neither race nor leak.
TEST (FftPlanningThreaded, anEngineClosedWhilePlanningShutsItsPlannerDownCleanly)
{
    auto rig = std::make_unique<EngineRig>();
    startMonoAnalyser (*rig, 256);

    SlowPlanner slowPlanner;
    rig->engine.requestFftSize (8192);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return ! rig->engine.isPauseRequested(); }));
    ASSERT_TRUE (rig->engine.isWaitingForPlan());

    std::thread releaser ([&] {
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        slowPlanner.release = true;
    });

    rig.reset();
    releaser.join();
    slowPlanner.finish();
    EXPECT_TRUE (slowPlanner.released.load());
}
