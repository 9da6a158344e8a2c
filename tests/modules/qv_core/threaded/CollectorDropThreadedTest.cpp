#include "qv_core/threads/QvPollingCollector.h"
#include "qv_core/threads/QvWakeableCollector.h"
#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>
#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>
#include <type_traits>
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
    inside its first collection once armed. Woken when `Base` is the
    wakeable collector, ticked when it is the polling one. */
template <typename Base>
class RecordingCollector : public Base
{
public:
    static constexpr bool woken = std::is_same_v<Base, juce::QvWakeableCollector>;

    RecordingCollector (DropRecord& r, const std::atomic<bool>& armedFlag, std::function<void()> insideFirstCollection)
        : record (r)
        , armed (armedFlag)
        , hook (std::move (insideFirstCollection))
    {
        if constexpr (woken)
            this->startCollecting();
        else
            this->startPolling();
    }

    ~RecordingCollector() override
    {
        if constexpr (woken)
            this->stopCollecting();
        else
            this->stopPolling();

        record.dropEnded = true;
    }

    void wakeIfWoken()
    {
        if constexpr (woken)
            this->wake();
    }

private:
    int collectPending() override
    {
        if (record.dropBegan)
            ++record.callsAfterDropBegan;

        // Nothing of this object is touched after the hook: it may drop it.
        if (armed)
            if (auto insideCollection = std::exchange (hook, nullptr))
                insideCollection();

        return 1;
    }

    DropRecord& record;
    const std::atomic<bool>& armed;
    std::function<void()> hook;
};

using qv_test::waitUntil;

struct DropCase
{
    const char* name;
    bool insideItsOwnCollection; // else inside the collection of one that joined before it
    bool onMessageThread;        // else on another thread, while the message thread waits inside the collection
    bool dropEndsInsideCollection;
};

/** Two collectors of one kind, the bystander joined first; a collection
    drops the victim: the victim's own, or the bystander's (which comes
    before the victim's in the same pass). */
template <typename Base>
void dropWhileCollecting (const DropCase& c)
{
    using Collector = RecordingCollector<Base>;

    DropRecord victimRecord, bystanderRecord;
    std::unique_ptr<Collector> victim;
    std::thread dropper;
    std::atomic<bool> armed { false }, hostCollectionDone { false };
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

    Collector bystander (bystanderRecord, armed, c.insideItsOwnCollection ? std::function<void()>() : dropVictim);
    victim = std::make_unique<Collector> (victimRecord, armed, c.insideItsOwnCollection ? dropVictim : std::function<void()>());

    if constexpr (Collector::woken)
    {
        ASSERT_TRUE (victim->isWokenByEventLoop());
    }

    armed = true;
    bystander.wakeIfWoken();
    victim->wakeIfWoken();

    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return hostCollectionDone && victimRecord.dropEnded; }, 10000));

    if (dropper.joinable())
        dropper.join();

    EXPECT_EQ (dropEndedInside, c.dropEndsInsideCollection);
    EXPECT_EQ (victimRecord.callsAfterDropBegan.load(), 0);

    // Later passes leave it alone too.
    bystander.wakeIfWoken();
    qv_test::runMessageLoopFor (3 * juce::QvPollingCollector::intervalMs);
    EXPECT_EQ (victimRecord.callsAfterDropBegan.load(), 0);
}

enum class Kind
{
    woken,
    polled
};

std::ostream& operator<< (std::ostream& os, Kind kind) { return os << (kind == Kind::woken ? "woken" : "polled"); }
std::ostream& operator<< (std::ostream& os, const DropCase& c) { return os << c.name; }

class CollectorDrop : public ::testing::TestWithParam<std::tuple<Kind, DropCase>>
{
};
} // namespace

// A collector dropped while the message thread collects: a drop on another
// thread waits only for the collector's own collection, a drop on the message
// thread from inside a collection returns at once, and once a drop has begun
// the collector is never called again.
TEST_P (CollectorDrop, aDroppedCollectorIsNeverCalledAfterItsDropBeganAndNothingDeadlocks)
{
    const auto& [kind, dropCase] = GetParam();

    if (kind == Kind::woken)
        dropWhileCollecting<juce::QvWakeableCollector> (dropCase);
    else
        dropWhileCollecting<juce::QvPollingCollector> (dropCase);
}

INSTANTIATE_TEST_SUITE_P (Drops, CollectorDrop,
                          ::testing::Combine (::testing::Values (Kind::woken, Kind::polled),
                                              ::testing::Values (DropCase { "onAnotherThreadWhileItCollects", true, false, false },
                                                                 DropCase { "onAnotherThreadWhileAnotherCollects", false, false, true },
                                                                 DropCase { "fromInsideItsOwnCollection", true, true, true },
                                                                 DropCase { "fromInsideAnotherCollection", false, true, true })),
                          [] (const auto& testInfo) {
                              return std::string (std::get<0> (testInfo.param) == Kind::woken ? "woken_" : "polled_")
                                     + std::get<1> (testInfo.param).name;
                          });
