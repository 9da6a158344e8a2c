#include <gtest/gtest.h>
#include "qv_core/params/QvDawParameter.h"
#include "qv_core/plugin/QvPluginInstance.h"
#include <atomic>
#include <thread>

namespace
{
struct TestInstance : juce::QvPluginInstance
{
    explicit TestInstance (std::unique_ptr<juce::QvParamsManager> s)
        : QvPluginInstance (BusesProperties(), std::move (s)) {}

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
};

/** Spins until `flag` holds `value`, giving the CPU up only after a while
    (on a machine with one free CPU the other side needs it): the host's
    write must come at the moment the round starts. */
void waitFor (const std::atomic<int>& flag, int value)
{
    for (int spins = 0; flag.load() != value; ++spins)
        if (spins > 4000)
            std::this_thread::yield();
}

/** A pause of `steps` short steps, to move the announcement across the
    moment the host writes, round by round. */
void pause (int steps)
{
    volatile int sink = 0;

    for (int i = 0; i < steps * 8; ++i)
        sink = sink + i;
}
} // namespace

// Round after round, a host thread writes at the very moment the message
// thread has the store announce another value to the host (an edit). The
// host's write is made before the message thread collects it, so it wins
// every time, before, during or after the announcement: value and write
// count change in one step, and an announcement never replaces a write the
// store has not taken.
TEST (HostWriteThreaded, aHostWriteThatMeetsTheStoresAnnouncementIsNeverOverwritten)
{
    auto s = std::make_unique<juce::QvParamsManager>();
    auto* store = s.get();
    auto* level = new juce::QvDawParameter (*s, 0, "OUT LEVEL L", juce::NormalisableRange<double> (-10.0, 10.0, 0.5), 0.0f, {});
    s->addHostParameter (level);
    TestInstance instance (std::move (s));

    constexpr int rounds = 3000;
    auto hostValue = [] (int round) { return round % 2 == 0 ? 0.75f : 0.25f; }; // +5 and -5 dB
    auto editValue = [] (int round) { return round % 2 == 0 ? -1.0f : 1.0f; };

    std::atomic<int> started { -1 }, written { -1 };
    std::thread hostThread ([&] {
        for (int round = 0; round < rounds; ++round)
        {
            waitFor (started, round);
            level->setValue (hostValue (round));
            written = round;
        }
    });

    int lost = 0;

    for (int round = 0; round < rounds; ++round)
    {
        started = round;
        pause (round % 64);
        store->setParamValue (nullptr, 0, editValue (round));
        waitFor (written, round);

        level->forwardPendingHostWrite();
        const auto expected = (float) level->getNormalisableRange().convertFrom0to1 (hostValue (round));

        if (store->getParamValue (0) != expected || level->getValue() != hostValue (round))
            ++lost;
    }

    hostThread.join();
    EXPECT_EQ (lost, 0) << "host writes lost to the store's announcements, of " << rounds;
}
