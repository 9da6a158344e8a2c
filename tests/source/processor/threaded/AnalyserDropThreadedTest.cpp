// Plug-in instances that a host prepares, plays for a moment, releases and
// drops on its own threads, while the message thread applies the analyser
// engines' settings: meant to be run under ThreadSanitizer.

#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>

#include "processor/PluginInstance.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** One block of noise through the instance. */
void playBlock (CalvexaPluginInstance& instance, juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    juce::MidiBuffer midi;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (channel, i, random.nextFloat() - 0.5f);

    instance.processBlock (buffer, midi);
}

/** Host thread: about `milliseconds` of audio through the instance, a block
    at a time at about the pace of real time; with `untilApplied`, also for
    as long as the analyser's first apply has not released its pause (at
    most ten seconds). Returns whether it had. */
bool play (CalvexaPluginInstance& instance, int milliseconds, bool untilApplied)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (3);
    const auto& engine = instance.getAudioPath().getFftEngine();
    const auto blocks = (int) (milliseconds * sampleRate / 1000.0 / blockSize);
    bool applied = false;

    for (int block = 0; block < blocks || (untilApplied && ! applied && block < 2000); ++block)
    {
        playBlock (instance, buffer, random);
        applied = applied || ! engine.isPauseRequested();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    return applied;
}
} // namespace

// Each host thread builds an instance, switches its analyser on, prepares
// it (which raises a pause and starts the engine's apply timer), plays about
// 100 ms of audio, releases it and drops it, fifteen times over. The message
// thread applies the engines' settings meanwhile, so drops meet applies
// under way and applies due: each drop waits for one under way, and none
// runs after it. The verdict is the sanitizers'; the last instance of each
// thread plays until its first apply has run, so that the applies are known
// to run on these instances at all.
TEST (AnalyserDropThreaded, preparedInstancesDroppedOnHostThreadsWhileTheirAnalyserAppliesItsSettings)
{
    constexpr int numHostThreads = 3, instancesPerThread = 15;
    std::atomic<int> finished { 0 }, lastOnesApplied { 0 };
    std::vector<std::thread> hosts;

    for (int t = 0; t < numHostThreads; ++t)
    {
        hosts.emplace_back ([&] {
            for (int i = 0; i < instancesPerThread; ++i)
            {
                const auto last = i == instancesPerThread - 1;
                auto instance = std::make_unique<CalvexaPluginInstance>();
                instance->getUnitLink().stopAutoConnectTimer();
                instance->getAudioPath().getFftEngine().requestAnalyserOn (true);
                instance->prepareToPlay (sampleRate, blockSize);

                if (play (*instance, 100 + 10 * (i % 4), last) && last)
                    ++lastOnesApplied;

                instance->releaseResources();
                instance.reset();
            }

            ++finished;
        });
    }

    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return finished == numHostThreads; }, 240000));

    for (auto& t : hosts)
        t.join();

    EXPECT_EQ (lastOnesApplied.load(), numHostThreads);
}
