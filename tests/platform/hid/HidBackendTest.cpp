/*
 * Tests the HID backend factory: with the environment variable unset or set to "hidraw" it builds
 * a HidrawBackend, and with "simulated" a SimulatedHidBackend. Two simulated backends opened for
 * the same vendor and product id must each match the same single device with 64-byte input
 * reports. ScopedEnvironment restores the variable after each scope, and Events gathers the
 * matched and removed callbacks through the context pointer.
 */
#include <qv_test/HidTestSupport.h>
#include "hid/HidrawBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace hid_test;

namespace
{
struct Events
{
    std::vector<qvhid::DeviceRef> matched, removed;

    // The callbacks cast context back to Events, so the context given to open must be an Events
    // object.
    static void onMatched (void* context, qvhid::DeviceRef ref) { static_cast<Events*> (context)->matched.push_back (ref); }
    static void onRemoved (void* context, qvhid::DeviceRef ref) { static_cast<Events*> (context)->removed.push_back (ref); }
};

/** Sets an environment variable for one scope. */
struct ScopedEnvironment
{
    ScopedEnvironment (const char* nameToUse, const char* value)
        : name (nameToUse)
    {
        // The old value is copied into a std::string because setenv may overwrite the string
        // getenv returned.
        if (const auto* old = std::getenv (name))
            previous = old;

        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }

    ~ScopedEnvironment()
    {
        // The previous value is restored, or the variable unset if there was none, so the choice
        // does not carry into other tests.
        if (previous.has_value())
            setenv (name, previous->c_str(), 1);
        else
            unsetenv (name);
    }

    const char* name;
    std::optional<std::string> previous;
};
} // namespace

TEST (HidBackendFactory, theEnvironmentChoosesTheBackend)
{
    {
        ScopedEnvironment env (qvhid::backendEnvironmentVariable, nullptr);
        auto backend = qvhid::createBackendFromEnvironment();
        EXPECT_NE (dynamic_cast<qvhid::HidrawBackend*> (backend.get()), nullptr);
    }

    {
        ScopedEnvironment env (qvhid::backendEnvironmentVariable, "hidraw");
        auto backend = qvhid::createBackendFromEnvironment();
        EXPECT_NE (dynamic_cast<qvhid::HidrawBackend*> (backend.get()), nullptr);
    }

    {
        ScopedEnvironment env (qvhid::backendEnvironmentVariable, "simulated");
        auto backend = qvhid::createBackendFromEnvironment();
        EXPECT_NE (dynamic_cast<qvhid::SimulatedHidBackend*> (backend.get()), nullptr);
    }
}

TEST (HidBackendFactory, theSimulatedChoicePlugsOneStreamingUnitForTheFilter)
{
    const auto productId = nextProductId();
    ScopedEnvironment env (qvhid::backendEnvironmentVariable, "simulated");
    auto backend = qvhid::createBackendFromEnvironment();
    auto second = qvhid::createBackendFromEnvironment();
    Events events, secondEvents;

    ASSERT_TRUE (backend->open (testVendorId, productId, &Events::onMatched, &Events::onRemoved, &events));
    ASSERT_TRUE (second->open (testVendorId, productId, &Events::onMatched, &Events::onRemoved, &secondEvents));
    // Matched callbacks are checked only after each backend has run one 0.01 slice.
    backend->runLoopSlice (0.01);
    second->runLoopSlice (0.01);

    // Both see the same single unit.
    ASSERT_EQ (events.matched.size(), 1u);
    ASSERT_EQ (secondEvents.matched, events.matched);
    EXPECT_EQ (backend->getMaxInputReportSize (events.matched[0]), 64);

    // Both backends are destroyed before the shared bus singleton is unplugged.
    backend.reset();
    second.reset();
    qvhid::SimulatedHidBus::getInstance().unplugAll();
}
