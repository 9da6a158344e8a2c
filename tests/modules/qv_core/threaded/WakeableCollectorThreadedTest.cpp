#include "qv_core/threads/QvWakeableCollector.h"
#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace
{
/** What the test learns about the collector it drops. */
struct DropRecord
{
    std::atomic<bool> dropBegan { false }, dropEnded { false };
    std::atomic<int> callsAfterDropBegan { 0 };
};

/** Counts the collections that begin after its drop began, and runs a hook
    inside its first collection. */
class RecordingCollector : public juce::QvWakeableCollector
{
public:
    RecordingCollector (DropRecord& r, std::function<void()> insideFirstCollection = {})
        : record (r)
        , hook (std::move (insideFirstCollection))
    {
        startCollecting();
    }

    ~RecordingCollector() override
    {
        stopCollecting();
        record.dropEnded = true;
    }

private:
    int collectPending() override
    {
        if (record.dropBegan)
            ++record.callsAfterDropBegan;

        // Nothing of this object is touched after the hook: it may drop it.
        if (auto insideCollection = std::exchange (hook, nullptr))
            insideCollection();

        return 1;
    }

    DropRecord& record;
    std::function<void()> hook;
};

bool waitUntil (const std::function<bool()>& condition, double timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return condition();

        std::this_thread::yield();
    }

    return true;
}

struct DropCase
{
    const char* name;
    bool insideItsOwnCollection; // else inside the collection of one that joined before it
    bool onMessageThread;        // else on another thread, while the message thread waits inside the collection
    bool dropEndsInsideCollection;
};

class WakeableCollectorDrop : public ::testing::TestWithParam<DropCase>
{
};
} // namespace

// A collector dropped while the message thread collects: a drop on another
// thread waits only for the collector's own collection, a drop on the message
// thread from inside a collection returns at once, and once a drop has begun
// the collector is never called again.
TEST_P (WakeableCollectorDrop, aDroppedCollectorIsNeverCalledAfterItsDropBeganAndNothingDeadlocks)
{
    const auto& c = GetParam();
    DropRecord victimRecord, bystanderRecord;
    std::unique_ptr<RecordingCollector> victim;
    std::thread dropper;
    std::atomic<bool> hostCollectionDone { false };
    bool dropEndedInside = false;

    auto dropVictim = [&] {
        victimRecord.dropBegan = true;

        if (c.onMessageThread)
        {
            victim.reset();
        }
        else
        {
            dropper = std::thread ([&] { victim.reset(); });

            // Where the drop must wait for this collection, it is given a
            // moment to show that it does; otherwise it must end meanwhile.
            waitUntil ([&] { return victimRecord.dropEnded.load(); }, c.dropEndsInsideCollection ? 10000 : 300);
        }

        dropEndedInside = victimRecord.dropEnded;
        hostCollectionDone = true;
    };

    // The bystander joins first, so its collection comes before the victim's.
    RecordingCollector bystander (bystanderRecord, c.insideItsOwnCollection ? std::function<void()>() : dropVictim);
    victim = std::make_unique<RecordingCollector> (victimRecord, c.insideItsOwnCollection ? dropVictim : std::function<void()>());
    ASSERT_TRUE (victim->isWokenByEventLoop());

    bystander.wake();
    victim->wake();

    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return hostCollectionDone && victimRecord.dropEnded; }, 10000));

    if (dropper.joinable())
        dropper.join();

    EXPECT_EQ (dropEndedInside, c.dropEndsInsideCollection);
    EXPECT_EQ (victimRecord.callsAfterDropBegan.load(), 0);
}

INSTANTIATE_TEST_SUITE_P (Drops, WakeableCollectorDrop,
                          ::testing::Values (DropCase { "onAnotherThreadWhileItCollects", true, false, false },
                                             DropCase { "onAnotherThreadWhileAnotherCollects", false, false, true },
                                             DropCase { "fromInsideItsOwnCollection", true, true, true },
                                             DropCase { "fromInsideAnotherCollection", false, true, true }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
