/*
 * Shared helpers for the link tests. They turn simulated-unit frames into bridge frames, feed a
 * bridge one frame as the HID thread would, and record the commands and host-side parameter events
 * of an instance. A fixture owns plug-in instances and plugs simulated units on the process-wide
 * simulated bus. The tests plug units, add instances, wait until the units are probed and then
 * connect. TearDown detaches the shared host recorder, destroys the instances, unplugs every unit
 * and drains the message queue, after which no unit manager may remain.
 */
#pragma once

#include "hardware/link/HidBridge.h"
#include "hardware/link/HidManager.h"
#include "hardware/link/UnitUsbIds.h"
#include "hid/SimulatedHidBackend.h"
#include "hid/SimulatedHidBus.h"
#include "hid/SimulatedUnit.h"
#include "processor/PluginInstance.h"
#include "qv_core/commands/QvCommand.h"

#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace link_test
{

using Frame = std::array<char, 64>;

inline Frame toFrame (const qvhid::SimulatedUnit::Frame& unitFrame)
{
    // Zero-initialised, so if the unit frame is shorter than 64 bytes the rest stays zero. The
    // copy writes the unit's bytes into the char array through a uint8_t view.
    Frame f {};
    std::copy (unitFrame.begin(), unitFrame.end(), reinterpret_cast<std::uint8_t*> (f.data()));
    return f;
}

/** Feeds one frame to a bridge as the HID thread does; returns its answer,
    or nothing when it sends none. */
inline std::optional<Frame> feedBridge (CalvexaHidBridge& bridge, const Frame& frame)
{
    // The callback is given a mutable buffer, so it works on a copy and the caller's frame stays
    // as passed.
    auto copy = frame;
    Frame out {};
    char* output = out.data();
    // Starts at -1, so a length still negative after the call is read as no answer.
    int length = -1;
    bridge.hidDeviceReceiveCallback (copy.data(), 64, output, length);

    if (length < 0)
        return std::nullopt;

    // An answer must fill a whole 64-byte frame. A shorter length fails the test, but the frame is
    // still returned.
    EXPECT_EQ (length, 64);
    return out;
}

/** Records the commands an instance sends, taking them all. */
struct CommandRecorder : juce::CommandListener
{
    bool commandListenerCallback (juce::QvCommand* command) override
    {
        // Keeps only the name, so count tallies repeats of the same command by name.
        names.add (command->getName().toString());
        return true;
    }

    int count (const juce::String& name) const
    {
        int n = 0;

        for (auto& s : names)
            n += s == name ? 1 : 0;

        return n;
    }

    juce::StringArray names;
};

/** Host-side view of one instance: gestures and value changes per index. */
struct HostRecorder : juce::AudioProcessorListener
{
    // Each event is a kind letter with the host index: 's' for a value set, 'b' for a gesture
    // begin, 'e' for a gesture end.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.push_back ({ 's', index }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ 'b', index }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ 'e', index }); }

    // Joins the kind letters for one index in arrival order. For example, a gesture carrying one
    // value change reads "bse".
    std::string kindsFor (int index) const
    {
        std::string s;

        for (auto& e : events)
            if (e.second == index)
                s += e.first;

        return s;
    }

    std::vector<std::pair<char, int>> events;
};

/** Plug-in instances, their unit manager and simulated units on the process's
    simulated bus, all through the real HID thread. */
class LinkFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Detached first, so destroying the instances reports nothing more into host.
        for (auto& instance : instances)
            instance->removeListener (&host);

        instances.clear();
        // Units are unplugged only after the instances are gone. Draining then runs the teardown's
        // queued work, after which the manager is expected to be gone.
        qvhid::SimulatedHidBus::getInstance().unplugAll();
        qv_test::drainMessageQueue();
        EXPECT_EQ (CalvexaHidManager::getExisting(), nullptr);
    }

    /** An instance whose auto-connect timer is stopped: tests tick it by hand. */
    CalvexaPluginInstance& addInstance()
    {
        instances.push_back (std::make_unique<CalvexaPluginInstance>());
        auto& instance = *instances.back();
        instance.getUnitLink().stopAutoConnectTimer();
        instance.addListener (&host);
        return instance;
    }

    // The bank is switched before plugging, so the unit's first frames already carry it. Streaming
    // units send one frame every framePeriodMs.
    std::shared_ptr<qvhid::SimulatedUnit> plugUnit (std::uint16_t serial, int bank = 0, bool streaming = true)
    {
        auto unit = std::make_shared<qvhid::SimulatedUnit> (UnitUsbIds::vendorId, UnitUsbIds::productId, serial);
        unit->switchBank (bank);

        if (streaming)
            unit->startStreaming (framePeriodMs);

        qvhid::SimulatedHidBus::getInstance().plug (unit);
        return unit;
    }

    static CalvexaHidManager& deviceManager()
    {
        // The jassert checks only in debug builds, so callers must know a manager exists.
        auto* manager = CalvexaHidManager::getExisting();
        jassert (manager != nullptr);
        return *manager;
    }

    static juce::Array<CalvexaHidManager::ConnectionStatus> connectionList()
    {
        // With no manager this yields an empty list rather than failing, so polling can begin
        // before anything is plugged.
        if (auto* manager = CalvexaHidManager::getExisting())
            return *manager->getConnectionList();

        return {};
    }

    /** The first row of the list that satisfies `matches`, or an empty row. */
    template <typename Predicate>
    static CalvexaHidManager::ConnectionStatus rowWhere (Predicate&& matches)
    {
        for (auto& row : connectionList())
            if (matches (row))
                return row;

        return {};
    }

    /** Waits until `count` units are listed, all with known serial numbers
        and free (probed and closed again). */
    static bool waitForProbedUnits (int count, int timeoutMs = 3000)
    {
        // Re-checked on each pass of the message loop. The count must match exactly, so an extra
        // listed unit also keeps it waiting until the timeout.
        return qv_test::runMessageLoopUntil ([count] {
                                                 auto list = connectionList();

                                                 if (list.size() != count)
                                                     return false;

                                                 for (auto& row : list)
                                                     if (! row.serialNumber.has_value() || row.status != CalvexaHidManager::ConnectionStatus::free)
                                                         return false;

                                                 return true; },
                                             timeoutMs);
    }

    static bool isConnected (CalvexaPluginInstance& instance)
    {
        return instance.getCalvexaParamsManager().getNonAutomatableParamValue (ParamData::naIsConnected) == juce::var (true);
    }

    static bool waitForState (CalvexaPluginInstance& instance, int state, int timeoutMs = 3000)
    {
        // The bridge may not exist yet, hence the null check before reading its state.
        return qv_test::runMessageLoopUntil ([&] { return instance.getUnitLink().getBridge() != nullptr && instance.getUnitLink().getBridge()->getState() == state; },
                                             timeoutMs);
    }

    /** Ticks the instance once and waits until its bridge runs. */
    bool connect (CalvexaPluginInstance& instance)
    {
        // Stands in for the stopped auto-connect timer's tick. The bridge must then reach running
        // and the connected flag must be set, each within the 3000 ms default.
        instance.getUnitLink().tryToConnectNow();
        return waitForState (instance, CalvexaHidBridge::running) && qv_test::runMessageLoopUntil ([&] { return isConnected (instance); });
    }

    static void setValue (CalvexaPluginInstance& instance, int id, float value)
    {
        // Wraps the change in a gesture, so the host sees begin, value and end as for a user edit.
        auto& m = instance.getCalvexaParamsManager();
        m.beginParamGesture (nullptr, id);
        m.setParamValue (nullptr, id, value);
        m.endParamGesture (nullptr, id);
    }

    static float valueOf (CalvexaPluginInstance& instance, int id)
    {
        return instance.getCalvexaParamsManager().getParamValue (id);
    }

    // Every streaming unit sends one frame each 5 ms.
    static constexpr int framePeriodMs = 5;

    // A fixture member shared by every instance made through addInstance, so it outlives them.
    HostRecorder host;
    std::vector<std::unique_ptr<CalvexaPluginInstance>> instances;
};

} // namespace link_test
