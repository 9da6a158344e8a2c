// The FFT thread, an audio feeder and the message thread's frame pump and
// setting changes all running at once; meant to be run under ThreadSanitizer.

#include <gtest/gtest.h>

#include "FftEngineRig.h"

#include <thread>

using fft_test::ConstantPlot;
using fft_test::EngineRig;

namespace
{
/** Plays the host's audio thread: pushes a block per millisecond or so until
    told to stop. */
struct AudioFeeder
{
    // The two stereo buffers are filled with noise in [-0.5, 0.5) from a fixed seed before the
    // thread is created, so the thread only ever reads finished buffers.
    AudioFeeder (juce::QvFftProcessor& e, int blockSize)
        : engine (e)
        , copies { juce::AudioBuffer<float> (2, blockSize), juce::AudioBuffer<float> (2, blockSize) }
    {
        juce::Random random (3);

        for (auto& copy : copies)
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    copy.setSample (channel, i, random.nextFloat() - 0.5f);

        // Starting the thread last means stop, blocks and copies are already initialised when it
        // runs.
        thread = std::thread ([this] {
            while (! stop.load())
            {
                // Every pass pushes the same two buffers; the 700 µs sleep gives roughly one block
                // per millisecond.
                engine.pushAudioBlock (copies, copies[0].getNumSamples());
                ++blocks;
                std::this_thread::sleep_for (std::chrono::microseconds (700));
            }
        });
    }

    // Setting stop lets the loop finish at most one more block, and join blocks until it has, so
    // destroying a feeder guarantees no pushAudioBlock is still in flight.
    ~AudioFeeder()
    {
        stop = true;
        thread.join();
    }

    juce::QvFftProcessor& engine;
    std::vector<juce::AudioBuffer<float>> copies;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};

/** What the analyser view's pump does at every display refresh. */
struct FramePump
{
    explicit FramePump (juce::QvFftProcessor& e)
        : engine (e) {}

    void refresh()
    {
        // While the engine says to idle, refresh neither claims a slot nor reads guiSlot.
        if (engine.framePumpShouldIdle())
            return;

        // A new slot is claimed only when no request is outstanding; guiSlot is set before
        // frameRequest is raised, and frames counts these claims.
        if (! engine.frameRequest.load())
        {
            engine.guiSlot = engine.newestSlot.load();
            engine.frameRequest = true;
            ++frames;
        }

        // Read the whole slot the pump owns, as the chart builder would.
        for (const auto& bus : *engine.guiSlot)
            for (int channel = 0; channel < bus.getNumChannels(); ++channel)
                checksum += bus.findMinMax (channel, 0, bus.getNumSamples()).getStart();
    }

    juce::QvFftProcessor& engine;
    int frames = 0;
    // Each channel's minimum is summed, so every sample of the slot is read, which is what
    // ThreadSanitizer watches; only finiteness is checked.
    float checksum = 0.0f;
};
} // namespace

TEST (FftEngineThreaded, settingsChangeSafelyWhileAudioAndTheFftThreadRun)
{
    EngineRig rig;
    rig.engine.requestAnalyserOn (true);
    rig.prepare ({ 2, 2 }, 256);
    rig.attachBuilder();
    ASSERT_TRUE (rig.waitForApply());

    FramePump pump (rig.engine);
    rig.engine.setFramePumpAttached (true);
    std::vector<std::unique_ptr<AudioFeeder>> feeders;
    feeders.push_back (std::make_unique<AudioFeeder> (rig.engine, 256));

    juce::Random random (11);
    const int sizes[] = { 512, 1024, 2048, 8192, 32768 };
    const int overlaps[] = { 2, 4, 16, 256 };
    // Counts plots whose destroy callback reports running off the message thread; the test ends
    // requiring zero.
    std::atomic<int> plotsDestroyedElsewhere { 0 };

    const auto end = juce::Time::getMillisecondCounter() + 2500;
    int step = 0;

    while (juce::Time::getMillisecondCounter() < end)
    {
        pump.refresh();

        // Twelve steps with cases 10 and 11 empty, so a third of the passes only refresh and pump
        // messages.
        switch (step++ % 12)
        {
        case 0: rig.engine.requestFftSize (sizes[random.nextInt (5)]); break;
        case 1: rig.engine.requestOverlap (overlaps[random.nextInt (4)]); break;
        case 2: rig.builder->setEngagedBus (random.nextInt (2), random.nextBool()); break;
        case 3: rig.engine.clearFftStorage(); break;
        case 4: rig.engine.clearGuiStorage(); break;
        case 5:
        {
            auto plot = std::make_unique<ConstantPlot> ((float) random.nextInt (12), [&] (bool onMessageThread) { if (! onMessageThread) ++plotsDestroyedElsewhere; });
            plot->engine = &rig.engine;
            plot->plotIndex = random.nextInt (2);
            // The bus is read before the call because argument evaluation order is unspecified:
            // the unique_ptr parameter could be built, emptying plot, before plotIndex is read.
            const auto bus = plot->plotIndex;
            rig.engine.setSpectralPlot (bus, std::move (plot));
            break;
        }
        case 6:
            // The bottom of the chart moves to a random level from -30 to -119 dB.
            rig.builder->minDb = -30.0f - (float) random.nextInt (90);
            rig.builder->updateBounds();
            break;
        case 7: rig.engine.requestAnalyserOn (random.nextInt (4) != 0); break;
        case 8:
            if (random.nextInt (6) == 0)
            {
                // A host re-prepare from a thread of its own, the audio stopped.
                feeders.clear();
                std::thread preparing ([&] { rig.prepare ({ 2, 2 }, 128 << random.nextInt (3)); });
                preparing.join();
                feeders.push_back (std::make_unique<AudioFeeder> (rig.engine, 128));
            }
            break;
        case 9:
            if (random.nextInt (8) == 0)
            {
                // Detaching the pump around the builder swap keeps refresh from running against a
                // detached builder.
                rig.engine.setFramePumpAttached (false);
                rig.engine.attachFftPathBuilder (nullptr);
                rig.engine.attachFftPathBuilder (rig.builder.get());
                rig.engine.setFramePumpAttached (true);
            }
            break;
        default: break;
        }

        // Four milliseconds of message loop let queued applies and callbacks run between steps.
        qv_test::runMessageLoopFor (4);
    }

    // Let the last settings land and check the engine still delivers frames.
    rig.engine.requestAnalyserOn (true);
    rig.engine.requestFftSize (1024);
    rig.engine.requestOverlap (2);

    // Up to 20 s for the pause to clear and no plan to be pending, then at least four new frames
    // (frames > before + 3).
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { pump.refresh(); return ! rig.engine.isPauseRequested() && ! rig.engine.isWaitingForPlan(); }, 20000));
    const auto framesBefore = pump.frames;
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { pump.refresh(); return pump.frames > framesBefore + 3; }, 20000));
    EXPECT_EQ (rig.engine.getFftSize(), 1024);
    EXPECT_TRUE (std::isfinite (pump.checksum));

    // Audio stops first, then the pump and builder go, and the queue is drained so any destruction
    // posted to the message thread has run before the count is checked.
    feeders.clear();
    rig.engine.setFramePumpAttached (false);
    rig.builder.reset();
    qv_test::drainMessageQueue();
    EXPECT_EQ (plotsDestroyedElsewhere.load(), 0);
}
