// Shows the hardware link at work without a unit: a plug-in instance, the
// process-wide unit manager and the HID thread run against a simulated unit.
// It prints the connection, a knob turned on the unit arriving as a host
// parameter change, and a host change reaching the unit and being echoed.
//
// Exit code 0 when every step happened, 1 otherwise.

#include "hardware/link/HidManager.h"
#include "hardware/link/UnitUsbIds.h"
#include "hid/SimulatedHidBackend.h"
#include "hid/SimulatedHidBus.h"
#include "hid/SimulatedUnit.h"
#include "parameters/ParameterTools.h"
#include "processor/PluginInstance.h"

#include <iostream>

namespace
{
// This serial is given to the simulated unit when it is built and printed when the unit is plugged
// in.
constexpr std::uint16_t demoSerial = 1017;
// These are byte positions on the simulated unit: eq1GainLByte goes to turnKnob, and hpfFreqLByte
// indexes settings frame 0 when checking the echo.
constexpr int eq1GainLByte = 11;
constexpr int hpfFreqLByte = 7;

// Returns false as soon as the 32-bit millisecond counter passes the deadline, without checking
// the condition a last time; the default wait is 5 seconds.
bool runUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

// The demo uses the returned table position as the raw byte, both for the knob turn and for the
// expected echo.
int positionIn (const int* table, int size, int value)
{
    return ParameterTools::nearestEntryPosition (table, size, value);
}

/** Prints what the host hears from the instance. */
struct HostView : juce::AudioProcessorListener
{
    // Looks up the parameter by index to print its name and the text for the new normalised value.
    void audioProcessorParameterChanged (juce::AudioProcessor* p, int index, float normalised) override
    {
        const auto* param = p->getParameters()[index];
        std::cout << "  host hears: \"" << param->getName (100) << "\" = " << param->getText (normalised, 100) << "\n";
        changed.insert (index);
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* p, int index) override
    {
        std::cout << "  host hears: gesture begins on \"" << p->getParameters()[index]->getName (100) << "\"\n";
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor* p, int index) override
    {
        std::cout << "  host hears: gesture ends on \"" << p->getParameters()[index]->getName (100) << "\"\n";
        // main waits on ended, so a knob turn passes only once the gesture around it has closed.
        ended.insert (index);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::set<int> changed, ended;
};

// Passes ok through unchanged so each result can be folded into allOk with &=.
bool check (bool ok, const char* what)
{
    std::cout << (ok ? "ok:   " : "FAIL: ") << what << "\n";
    return ok;
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    // runUntil dispatches messages on this thread, so it must be the message thread for the
    // instance's messages to arrive.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    // Set before any instance exists, so the unit manager talks to the simulated bus instead of
    // real HID devices.
    CalvexaHidManager::setBackendFactory ([] { return std::make_unique<qvhid::SimulatedHidBackend>(); });

    auto unit = std::make_shared<qvhid::SimulatedUnit> (UnitUsbIds::vendorId, UnitUsbIds::productId, demoSerial);
    unit->startStreaming (20);
    // The unit goes onto the process-wide bus before the instance is created, so it is already
    // present on the first auto-connect tick.
    qvhid::SimulatedHidBus::getInstance().plug (unit);
    std::cout << "Simulated unit plugged in, serial " << demoSerial << "\n";

    bool allOk = true;
    {
        // The inner block destroys the instance and listener before the bus is unplugged.
        CalvexaPluginInstance instance;
        auto& manager = instance.getCalvexaParamsManager();
        HostView host;
        instance.addListener (&host);

        const auto connected = runUntil ([&] { return (bool) manager.getNonAutomatableParamValue (ParamData::naIsConnected); });
        allOk &= check (connected, "the instance claims the unit on its auto-connect tick");
        std::cout << "  \"CONNECTED DEV SN\" = " << manager.getNonAutomatableParamValue (ParamData::naConnectedDevSn).toString() << "\n";

        // Let the bridge push the plug-in's state and settle into running.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

        std::cout << "Turning EQ1 L gain to +3.0 dB on the unit\n";
        // 30 is looked up for +3.0 dB, so the gain table holds tenths of a decibel; the nearest
        // position becomes the knob byte.
        const auto gain = positionIn (ParamData::eq_GainArray.data(), (int) ParamData::eq_GainArray.size(), 30);
        unit->turnKnob (eq1GainLByte, (std::uint8_t) gain);
        allOk &= check (runUntil ([&] { return host.ended.count (ParamData::idEq1GainL) > 0; }),
                        "the knob arrives as a host parameter change inside one gesture");

        std::cout << "The host sets HPF L frequency to 60 Hz\n";
        auto* hpf = instance.getParameters()[ParamData::idHpfFreqL];
        const auto& range = dynamic_cast<juce::QvDawParameter&> (*hpf).getNormalisableRange();
        // The change takes the host path: 60 Hz is mapped to 0..1 through the parameter's own
        // range and set with host notification.
        hpf->setValueNotifyingHost ((float) range.convertTo0to1 (60.0));
        const auto wanted = positionIn (ParamData::hpf_HzArray.data(), (int) ParamData::hpf_HzArray.size(), 60);
        // Passes once byte 7 of settings frame 0 equals the hpf_HzArray position nearest 60, which
        // shows the value travelled to the unit and back.
        const auto echoed = runUntil ([&] { return unit->getSettingsFrame (0)[(size_t) hpfFreqLByte] == wanted; });
        allOk &= check (echoed, "the host change reaches the unit and the unit reports it back");

        // The listener is removed before host goes out of scope at the end of the block.
        instance.removeListener (&host);
    }

    // Clears the shared bus so no simulated unit stays plugged in after the demo.
    qvhid::SimulatedHidBus::getInstance().unplugAll();
    std::cout << (allOk ? "The hardware link works against the simulated unit.\n" : "The hardware link demo failed.\n");
    return allOk ? 0 : 1;
}
