#include "LinkTestSupport.h"

// Counts heap allocations made on the HID thread, by interposing glibc's
// malloc family. Sanitizer builds bring their own allocator, so the count is
// only taken in plain builds.
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
#define QV_COUNT_ALLOCATIONS 1

extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);

namespace
{
thread_local bool countAllocationsOnThisThread = false;
std::atomic<long> countedAllocations{0};
} // namespace

extern "C" void* malloc (size_t size)
{
    if (countAllocationsOnThisThread)
        countedAllocations.fetch_add (1, std::memory_order_relaxed);

    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
    if (countAllocationsOnThisThread)
        countedAllocations.fetch_add (1, std::memory_order_relaxed);

    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* block, size_t size)
{
    if (countAllocationsOnThisThread)
        countedAllocations.fetch_add (1, std::memory_order_relaxed);

    return __libc_realloc (block, size);
}
#endif

using namespace link_test;

namespace
{
/** Listens after the bridge and switches counting on for the HID thread. */
struct CountingSwitch : juce::HidDevice::Listener
{
    void hidDeviceReceiveCallback (char*, int, char*&, int&) override
    {
#ifdef QV_COUNT_ALLOCATIONS
        countAllocationsOnThisThread = true;
#endif
        ++reports;
    }

    std::atomic<int> reports{0};
};
} // namespace

class BridgeAllocationThreaded : public LinkFixture
{
};

TEST_F (BridgeAllocationThreaded, theRunningExchangeAllocatesNothingOnTheHidThread)
{
#ifndef QV_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are not counted in sanitizer builds";
#else
    auto unit = plugUnit (1017);
    auto& instance = addInstance();
    ASSERT_TRUE (waitForProbedUnits (1));
    ASSERT_TRUE (connect (instance));

    CountingSwitch counting;
    auto device = deviceManager().getDevices()[0];
    device->addListener (&counting);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&]
                                               { return counting.reports.load() > 10; }));
    qv_test::runMessageLoopFor (300); // pushes echoed, gestures closed

    // Frames with nothing changed, and the answers that carry a host change.
    // (A value turned on the unit is handed over by posting to the message
    // queue, whose storage the framework may grow; that is not counted here.)
    const auto reportsBefore = counting.reports.load();
    auto before = countedAllocations.load();
    qv_test::runMessageLoopFor (100);
    EXPECT_EQ (countedAllocations.load() - before, 0) << "steady exchange";

    before = countedAllocations.load();
    setValue (instance, ParamData::idEq2GainL, 3.0f);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&]
                                               { return unit->getSettingsFrame (0)[14] == 155; }));
    qv_test::runMessageLoopFor (50);
    EXPECT_EQ (countedAllocations.load() - before, 0) << "host change answered and echoed";
    EXPECT_GT (counting.reports.load() - reportsBefore, 20);
    device->removeListener (&counting);
#endif
}
