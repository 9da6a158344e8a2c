#include "LinkTestSupport.h"

#include <algorithm>
#include <cstring>

// A knob turned on the unit races a preset load, a host state restore and an
// edit in the editor. Whatever the order in which the unit's frame, the
// collector's tick, the plug-in's answer and the action meet, the unit and
// the plug-in end up holding the same value for every parameter.
//
// The exchange is stepped by hand on this thread (it stands for the HID
// thread when it feeds frames), so every interleaving is taken exactly.

using namespace link_test;
namespace pd = ParamData;

namespace
{
/** The simulated unit, stepped by the test: its frames are read directly and
    the bridge's answers are handed to it as the HID layer would. */
struct SteppedUnit : qvhid::SimulatedUnit
{
    SteppedUnit()
        : SimulatedUnit (UnitUsbIds::vendorId, UnitUsbIds::productId, demoSerialNumber) {}

    void receiveAnswer (const link_test::Frame& answer)
    {
        outputReportReceived (0, reinterpret_cast<const std::uint8_t*> (answer.data()), 64);
    }
};

enum class Action
{
    presetLoad,
    stateRestore,
    editorEdit
};

const char* nameOf (Action action)
{
    switch (action)
    {
    case Action::presetLoad: return "preset load";
    case Action::stateRestore: return "state restore";
    case Action::editorEdit: return "editor edit";
    }

    return "";
}

// The steps that race: the unit's settings frame carrying the turned knob
// reaches the bridge; the collector applies what the HID thread flagged; a
// full exchange of frames and answers; the action on the message thread.
enum class Step
{
    knobFrame,
    collectorTick,
    exchange,
    action
};

constexpr int knobByte = 11;            // "EQ1 L gain" in a settings frame
constexpr std::uint8_t knobValue = 200; // +7.5 dB

class ValueConvergence : public LinkFixture
{
protected:
    void SetUp() override
    {
        instance = &addInstance();
        bridge = instance->getBridge();
        ASSERT_NE (bridge, nullptr);

        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("qv-convergence-" + juce::String (juce::Time::getCurrentTime().toMilliseconds()) + "-" + juce::String (juce::Random::getSystemRandom().nextInt()));
        folder.createDirectory();

        // What the preset and the restored state hold: -6 dB on the knob's
        // parameter, other values moved too.
        auto& manager = instance->getCalvexaParamsManager();
        const auto before = saveState();
        setValue (*instance, pd::idEq1GainL, -6.0f);
        setValue (*instance, pd::idEq2FreqR, 1000.0f);
        setValue (*instance, pd::idOutLevelL, 2.5f);
        savedState = saveState();
        preset = folder.getChildFile ("Race.qvrp");
        preset.replaceWithData (savedState.getData(), savedState.getSize());
        instance->setStateInformation (before.getData(), (int) before.getSize());
        qv_test::drainMessageQueue();
        ASSERT_EQ (manager.getParamValue (pd::idEq1GainL), 0.0f);

        connect();
    }

    void TearDown() override
    {
        folder.deleteRecursively();
        LinkFixture::TearDown();
    }

    juce::MemoryBlock saveState()
    {
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        return state;
    }

    /** One frame from the unit to the bridge, the answer back to the unit. */
    void deliver (const Frame& frame)
    {
        if (auto answer = feedBridge (*bridge, frame))
            unit.receiveAnswer (*answer);
    }

    void deliverMainFrame() { deliver (toFrame (unit.getMainFrame())); }
    void deliverSettingsFrame() { deliver (toFrame (unit.getSettingsFrame (unit.getActiveBank()))); }

    void exchange()
    {
        deliverMainFrame();
        deliverSettingsFrame();
    }

    void collectorTick()
    {
        bridge->collectPendingFromUnit();
    }

    void connect()
    {
        bridge->hidConnectionCallback (true);
        qv_test::drainMessageQueue();

        for (int i = 0; i < 2; ++i)
            exchange();

        ASSERT_EQ (bridge->getState(), CalvexaHidBridge::running);
        settle();
    }

    /** Lets everything in flight finish: frames both ways, the collector,
        queued messages (the recall, link messages) and the resend timers,
        ticked by hand instead of waiting a second for each. */
    void settle()
    {
        for (int round = 0; round < 6; ++round)
        {
            exchange();
            collectorTick();
            qv_test::drainMessageQueue();

            for (int id = 0; id < HidSettingsCodec::numCarriedInSettings; ++id)
                bridge->getParameter (id)->timerCallback (juce::HidAutomatableParameter::echoTimer);
        }
    }

    void act (Action action)
    {
        switch (action)
        {
        case Action::presetLoad:
            instance->getCalvexaParamsManager().presetLoading = true;
            instance->loadPresetFromFile (preset);
            ASSERT_TRUE (instance->presetLoadSucceeded);
            break;

        case Action::stateRestore:
            instance->setStateInformation (savedState.getData(), (int) savedState.getSize());
            break;

        case Action::editorEdit:
            setValue (*instance, pd::idEq1GainL, 3.0f);
            break;
        }
    }

    void run (const std::vector<Step>& steps, Action action)
    {
        for (auto step : steps)
        {
            switch (step)
            {
            case Step::knobFrame:
                unit.turnKnob (knobByte, knobValue);
                deliverSettingsFrame();
                break;

            case Step::collectorTick: collectorTick(); break;
            case Step::exchange: exchange(); break;
            case Step::action: act (action); break;
            }
        }
    }

    /** The parameters on which the unit's last settings frame and the
        plug-in's store disagree. */
    juce::String disagreements()
    {
        const auto frame = toFrame (unit.getSettingsFrame (unit.getActiveBank()));
        auto& manager = instance->getCalvexaParamsManager();
        juce::StringArray names;

        for (int id = 0; id < HidSettingsCodec::numCarriedInSettings; ++id)
        {
            const auto onUnit = HidSettingsCodec::readSettingsFrameValue (id, frame.data());
            const auto inPlugin = HidSettingsCodec::getLambdaHidFloatToInt (id) (manager.getParamValue (id));

            if (onUnit != inPlugin)
                names.add (juce::String (pd::paramName[id]) + " (unit " + juce::String (onUnit) + ", plug-in " + juce::String (inPlugin) + ")");
        }

        return names.joinIntoString (", ");
    }

    SteppedUnit unit;
    CalvexaPluginInstance* instance = nullptr;
    CalvexaHidBridge* bridge = nullptr;
    juce::File folder, preset;
    juce::MemoryBlock savedState;
};

std::string describe (const std::vector<Step>& steps)
{
    std::string s;

    for (auto step : steps)
        s += step == Step::knobFrame ? "knob " : step == Step::collectorTick ? "tick "
                                             : step == Step::exchange        ? "exchange "
                                                                             : "ACTION ";

    return s;
}
} // namespace

TEST_F (ValueConvergence, aKnobRacingALoadARestoreOrAnEditEndsWithUnitAndPluginAgreeing)
{
    std::vector<Step> steps { Step::knobFrame, Step::collectorTick, Step::exchange, Step::action };
    std::sort (steps.begin(), steps.end());
    int runs = 0;

    do
    {
        for (auto action : { Action::presetLoad, Action::stateRestore, Action::editorEdit })
        {
            // Each run starts from agreement at the defaults.
            instance->getCalvexaParamsManager().presetLoading = false;
            setValue (*instance, pd::idEq1GainL, 0.0f);
            settle();
            ASSERT_EQ (disagreements(), juce::String()) << "before " << describe (steps);

            run (steps, action);
            settle();

            EXPECT_EQ (disagreements(), juce::String()) << nameOf (action) << " in the order " << describe (steps);
            EXPECT_EQ (bridge->getState(), CalvexaHidBridge::running);
            ++runs;
        }
    } while (std::next_permutation (steps.begin(), steps.end()));

    EXPECT_EQ (runs, 72);
}

TEST_F (ValueConvergence, aUnitValueDoesNotOverwriteAPluginValueStillOnItsWay)
{
    auto& manager = instance->getCalvexaParamsManager();

    // The knob's value is flagged on the HID thread; before the collector
    // runs, the editor sets a newer value, which is pending for the unit.
    unit.turnKnob (knobByte, knobValue);
    deliverSettingsFrame();
    setValue (*instance, pd::idEq1GainL, 3.0f);
    collectorTick();

    EXPECT_EQ (manager.getParamValue (pd::idEq1GainL), 3.0f) << "the older unit value was dropped";

    settle();
    EXPECT_EQ (disagreements(), juce::String());
    EXPECT_EQ (manager.getParamValue (pd::idEq1GainL), 3.0f);
}
