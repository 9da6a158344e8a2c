// The settings apply against an audio thread whose side of the pause
// handshake is only a compiler barrier, when the apply's side of the fence
// fails after it was set up: the apply must never take the audio thread for
// idle without proof.

#include <gtest/gtest.h>

#include "FftEngineRig.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using fft_test::EngineRig;

namespace
{
constexpr int blockSize = 64;

/** The process's own barrier, made to fail on demand, counting its calls. */
struct SwitchableBarrier
{
    juce::QvAsymmetricFence makeFence()
    {
        return juce::QvAsymmetricFence ([this] {
            ++calls;
            return ! fails.load() && juce::QvAsymmetricFence().heavy();
        });
    }

    std::atomic<bool> fails { false };
    std::atomic<int> calls { 0 };
};

/** Plays the host's audio thread one step at a time: each call runs a step
    on that thread and returns when it is done, so a test can hold the thread
    inside a block. */
class SteppedAudioThread
{
public:
    explicit SteppedAudioThread (juce::QvFftProcessor& e)
        : engine (e)
        , block (1, blockSize)
    {
        block.clear();
        thread = std::thread ([this] { serve(); });
    }

    ~SteppedAudioThread()
    {
        perform (nullptr);
        thread.join();
    }

    /** Returns whether the engine granted the block (false while paused). */
    bool enterBlock()
    {
        bool granted = false;
        perform ([&] { granted = engine.beginFeed (blockSize); });
        return granted;
    }

    void leaveBlock()
    {
        perform ([this] {
            engine.feedBus (0, block);
            engine.endFeed();
        });
    }

    void wholeBlock()
    {
        perform ([this] { engine.pushAudioBlock ({ block }, blockSize); });
    }

private:
    /** Runs `step` on the audio thread and waits for it; an empty step ends it. */
    void perform (std::function<void()> step)
    {
        std::unique_lock<std::mutex> hold (lock);
        pending = std::move (step);
        hasPending = true;
        changed.notify_all();
        changed.wait (hold, [this] { return ! hasPending; });
    }

    void serve()
    {
        for (;;)
        {
            std::unique_lock<std::mutex> hold (lock);
            changed.wait (hold, [this] { return hasPending; });
            const auto step = std::move (pending);

            if (step != nullptr)
                step();

            hasPending = false;
            changed.notify_all();

            if (step == nullptr)
                return;
        }
    }

    juce::QvFftProcessor& engine;
    juce::AudioBuffer<float> block;
    std::mutex lock;
    std::condition_variable changed;
    std::function<void()> pending;
    bool hasPending = false;
    std::thread thread;
};

struct PauseCase
{
    const char* name;
    bool barrierFails;
    bool audioInsideBlock;
    /** What lets the apply go ahead afterwards. */
    std::function<void (SwitchableBarrier&, SteppedAudioThread&)> unblock;
};
} // namespace

TEST (FftPauseFence, theApplyWaitsUntilTheAudioThreadIsProvedIdle)
{
    const PauseCase cases[] {
        { "barrier fails, audio inside a block: its next block acknowledges the pause", true, true,
          [] (SwitchableBarrier&, SteppedAudioThread& audio) {
              audio.leaveBlock();
              audio.wholeBlock();
          } },
        // Between blocks, as far as the loads show: a failed barrier cannot tell
        // that from a block whose start is not visible to the apply yet.
        { "barrier fails, audio between blocks: the barrier works again", true, false,
          [] (SwitchableBarrier& barrier, SteppedAudioThread&) { barrier.fails = false; } },
        { "barrier works, audio inside a block: it leaves the block", false, true,
          [] (SwitchableBarrier&, SteppedAudioThread& audio) { audio.leaveBlock(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SwitchableBarrier barrier;
        EngineRig rig (barrier.makeFence());
        rig.prepare ({ 1 }, blockSize);
        ASSERT_TRUE (rig.waitForApply());

        SteppedAudioThread audio (rig.engine);

        if (c.audioInsideBlock)
        {
            ASSERT_TRUE (audio.enterBlock());
        }

        barrier.fails = c.barrierFails;
        const auto callsBefore = barrier.calls.load();
        rig.engine.requestOverlap (4);

        // Three apply ticks consult the fence (counted, not timed, so that a
        // loaded machine cannot make the wait too short); none may replace
        // the ring under the block.
        EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return barrier.calls.load() >= callsBefore + 3; }, 10000));
        EXPECT_TRUE (rig.engine.isPauseRequested());
        EXPECT_EQ (rig.engine.getOverlap(), 2);

        c.unblock (barrier, audio);
        EXPECT_TRUE (rig.waitForApply());
        EXPECT_EQ (rig.engine.getOverlap(), 4);

        // The audio thread feeds again after the release.
        audio.wholeBlock();
        EXPECT_EQ (rig.engine.getNumQueuedSamples(), blockSize);
    }
}

TEST (FftPauseFence, withTheBarrierFailingForGoodSettingsStillApplyWhileAudioRuns)
{
    // A system-call filter installed after load never lets the barrier work
    // again: the audio thread's acknowledgements alone carry every apply,
    // while it and the FFT thread run.
    SwitchableBarrier barrier;
    EngineRig rig (barrier.makeFence());
    rig.engine.requestAnalyserOn (true);
    rig.prepare ({ 2, 2 }, 256);
    rig.attachBuilder();
    ASSERT_TRUE (rig.waitForApply());
    barrier.fails = true;

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        std::vector<juce::AudioBuffer<float>> copies (2, juce::AudioBuffer<float> (2, 256));
        juce::Random random (5);

        for (auto& copy : copies)
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 256; ++i)
                    copy.setSample (channel, i, random.nextFloat() - 0.5f);

        while (! stop.load())
        {
            rig.engine.pushAudioBlock (copies, 256);
            ++blocks;
            std::this_thread::sleep_for (std::chrono::microseconds (700));
        }
    });

    const int overlaps[] = { 4, 2, 8, 16, 2 };
    const int sizes[] = { 1024, 2048, 4096, 2048, 1024 };

    for (size_t i = 0; i < std::size (overlaps); ++i)
    {
        rig.engine.requestOverlap (overlaps[i]);
        rig.engine.requestFftSize (sizes[i]);
        EXPECT_TRUE (rig.waitForApply());
        EXPECT_EQ (rig.engine.getOverlap(), overlaps[i]);
        EXPECT_EQ (rig.engine.getFftSize(), sizes[i]);
    }

    EXPECT_TRUE (rig.engine.isThreadRunning());
    EXPECT_GT (blocks.load(), 0);
    stop = true;
    audio.join();
}
