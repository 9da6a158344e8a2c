#include "LinkTestSupport.h"

#include <qv_test/HidTestAccess.h>

#include <algorithm>
#include <cstring>

// A value changed on the unit races a preset load, a host state restore and
// an edit in the editor. Whatever the order in which the unit's frame, the
// collector's tick, the plug-in's answer and the action meet, the unit and
// the plug-in end up holding the same value for every parameter, the unit's
// own values (bank, meter modes, focus, chart scale, linked engage, selected
// channel) as well as the settings.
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

    /** Changes bits of the main frame as the unit's own buttons do. The bytes
        its buttons change are the ones it takes from a main answer, so the
        change is made through that path. */
    void pressMainFrameButton (int byte, std::uint8_t mask, std::uint8_t value)
    {
        auto frame = toFrame (getMainFrame());
        frame[(size_t) byte] = (char) (((std::uint8_t) frame[(size_t) byte] & ~mask) | (value & mask));
        receiveAnswer (frame);
    }

    /** Changes bits of the active bank's settings frame (a knob or a switch). */
    void changeSettings (int byte, std::uint8_t mask, std::uint8_t value)
    {
        const auto old = getSettingsFrame (getActiveBank())[(size_t) byte];
        turnKnob (byte, (std::uint8_t) ((old & ~mask) | (value & mask)));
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

constexpr Action allActions[] { Action::presetLoad, Action::stateRestore, Action::editorEdit };

// The steps that race: the unit's frame carrying the changed value reaches
// the bridge; the collector applies what the HID thread flagged; a full
// exchange of frames and answers; the action on the message thread.
enum class Step
{
    unitFrame,
    collectorTick,
    exchange,
    action
};

/** A value the unit changes on its own: where it sits and what the unit
    writes there. Internal values start off (0) in the plug-in and on the
    unit; the unit switches them on, the editor clicks them off again. */
struct UnitChange
{
    const char* name;
    int id;          // automatable id, or the internal value's id
    bool isInternal; // a non-automatable hardware value
    bool inMainFrame;
    int byte;
    std::uint8_t mask, value;
};

std::ostream& operator<< (std::ostream& os, const UnitChange& c) { return os << c.name; }

constexpr int eq1GainLByte = 11;
constexpr std::uint8_t eq1GainPlus75 = 200; // +7.5 dB

const UnitChange unitChanges[] {
    { "EQ1 L gain knob", pd::idEq1GainL, false, false, eq1GainLByte, 0xFF, eq1GainPlus75 },
    { "bank", pd::naHardwareAB, true, true, 51, 0x01, 0x01 },
    { "meter type", pd::naLevelMeterType, true, true, 56, 0xFF, 1 },
    { "peak-hold time", pd::naLevelMeterPhTime, true, true, 57, 0xFF, 1 },
    { "channel focus", pd::naChannelFocus, true, true, 61, 0xFF, 1 },
    { "graph scale", pd::naGraphScale, true, true, 63, 0x02, 0x02 },
    { "linked engage", pd::naLinkedEngage, true, true, 63, 0x04, 0x04 },
    { "selected channel", pd::naSelectedChannel, true, false, 1, 0x04, 0x04 },
};

/** The unit's own values that the plug-in mirrors, all checked for agreement. */
constexpr int internalHardwareValues[] { pd::naHardwareAB, pd::naLevelMeterType, pd::naLevelMeterPhTime,
                                         pd::naChannelFocus, pd::naGraphScale, pd::naLinkedEngage,
                                         pd::naSelectedChannel };

class ValueConvergence : public LinkFixture,
                         public ::testing::WithParamInterface<UnitChange>
{
protected:
    void SetUp() override
    {
        instance = &addInstance();
        bridge = instance->getUnitLink().getBridge();
        ASSERT_NE (bridge, nullptr);

        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("qv-convergence-" + juce::String (juce::Time::getCurrentTime().toMilliseconds()) + "-" + juce::String (juce::Random::getSystemRandom().nextInt()));
        folder.createDirectory();

        // What the preset and the restored state hold: -6 dB on the knob's
        // parameter, other values moved too; the internal values off.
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

        for (auto id : internalHardwareValues)
            ASSERT_EQ ((double) manager.getNonAutomatableParamValue (id), 0.0) << pd::naParamName[id];

        // Bank B holds other settings than bank A, so that a bank switch
        // changes what the plug-in must show.
        unit.switchBank (1);
        unit.turnKnob (14, 150); // EQ2 L gain +2.5 dB
        unit.switchBank (0);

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

    /** The unit's three frames in the order it streams them: main, bank A,
        bank B (whichever bank is active). */
    void exchange()
    {
        deliverMainFrame();
        deliver (toFrame (unit.getSettingsFrame (0)));
        deliver (toFrame (unit.getSettingsFrame (1)));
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
            qv_test::runMessageLoopFor (1);

            for (int id = 0; id < HidSettingsCodec::numCarriedInSettings; ++id)
                juce::HidAutomatableParameter::TestAccess::fireTimer (*bridge->getParameter (id), juce::HidAutomatableParameter::echoTimer);

            for (int i = 0; i < (int) HidMainFrameCodec::mainValueIds.size(); ++i)
                juce::HidNonAutomatableParameter::TestAccess::fireTimer (*bridge->getMainValue (i));

            juce::HidNonAutomatableParameter::TestAccess::fireTimer (*bridge->getSelectedChannelObject());
        }

        qv_test::drainMessageQueue();
    }

    /** Both sides back at the start: the knob at 0 dB, every internal value
        off, and nothing in flight. */
    void returnToStart()
    {
        auto& manager = instance->getCalvexaParamsManager();
        manager.endPresetLoad();
        setValue (*instance, pd::idEq1GainL, 0.0f);

        for (auto id : internalHardwareValues)
            manager.setNonAutomatableParamValue (nullptr, id, 0.0);

        settle();
    }

    void act (Action action)
    {
        switch (action)
        {
        case Action::presetLoad:
            instance->getCalvexaParamsManager().beginPresetLoad();
            ASSERT_TRUE (instance->getPresets().loadPresetFromFile (preset));
            break;

        case Action::stateRestore:
            instance->setStateInformation (savedState.getData(), (int) savedState.getSize());
            break;

        case Action::editorEdit:
            edit (GetParam());
            break;
        }
    }

    /** The editor sets the value: the knob's parameter to +3 dB, an internal
        value to off, which it shows until the unit's change is applied. */
    void edit (const UnitChange& change)
    {
        if (change.isInternal)
            instance->getCalvexaParamsManager().setNonAutomatableParamValue (nullptr, change.id, 0);
        else
            setValue (*instance, change.id, 3.0f);
    }

    /** The unit changes the value and sends the frame that carries it. */
    void unitChangesValue (const UnitChange& change)
    {
        if (change.inMainFrame)
        {
            unit.pressMainFrameButton (change.byte, change.mask, change.value);
            deliverMainFrame();
        }
        else
        {
            unit.changeSettings (change.byte, change.mask, change.value);
            deliverSettingsFrame();
        }
    }

    void run (const std::vector<Step>& steps, Action action)
    {
        for (auto step : steps)
        {
            switch (step)
            {
            case Step::unitFrame: unitChangesValue (GetParam()); break;
            case Step::collectorTick: collectorTick(); break;
            case Step::exchange: exchange(); break;
            case Step::action: act (action); break;
            }
        }
    }

    /** The frame value the plug-in holds for a value, in the unit's terms. */
    int pluginFrameValue (int id, bool isInternal)
    {
        auto& manager = instance->getCalvexaParamsManager();

        if (isInternal)
            return CalvexaHidBridge::getNonAutomatableLambdaHidVarToInt (id) (manager.getNonAutomatableParamValue (id));

        return HidSettingsCodec::getLambdaHidFloatToInt (id) (manager.getParamValue (id));
    }

    /** The frame value the unit holds for a value. */
    int unitFrameValue (int id, bool isInternal)
    {
        const auto settings = toFrame (unit.getSettingsFrame (unit.getActiveBank()));

        if (! isInternal)
            return HidSettingsCodec::readSettingsFrameValue (id, settings.data());

        if (id == pd::naSelectedChannel)
            return HidMainFrameCodec::readFrameValue (id, settings.data());

        return HidMainFrameCodec::readFrameValue (id, toFrame (unit.getMainFrame()).data());
    }

    /** The values on which the unit (its main frame and its active bank's
        settings frame) and the plug-in's store disagree. */
    juce::String disagreements()
    {
        juce::StringArray names;

        auto check = [&] (int id, bool isInternal, const char* name) {
            const auto onUnit = unitFrameValue (id, isInternal);
            const auto inPlugin = pluginFrameValue (id, isInternal);

            if (onUnit != inPlugin)
                names.add (juce::String (name) + " (unit " + juce::String (onUnit) + ", plug-in " + juce::String (inPlugin) + ")");
        };

        for (int id = 0; id < HidSettingsCodec::numCarriedInSettings; ++id)
            check (id, false, pd::paramName[id]);

        for (auto id : internalHardwareValues)
            check (id, true, pd::naParamName[id]);

        return names.joinIntoString (", ");
    }

    /** What the plug-in holds right after the action, in frame terms: the
        preset's and the state's -6 dB or the editor's +3 dB on the knob; an
        internal value stays off (the state saved it off, a preset leaves it
        alone, the editor clicks it off). */
    int frameValueLeftBy (Action action)
    {
        const auto& change = GetParam();

        if (change.isInternal)
            return 0;

        return HidSettingsCodec::getLambdaHidFloatToInt (change.id) (action == Action::editorEdit ? 3.0f : -6.0f);
    }

    SteppedUnit unit;
    CalvexaPluginInstance* instance = nullptr;
    CalvexaHidBridge* bridge = nullptr;
    juce::File folder, preset;
    juce::MemoryBlock savedState;
};

std::string testNameOf (const ::testing::TestParamInfo<UnitChange>& param)
{
    return juce::String (param.param.name).replaceCharacters (" -", "__").toStdString();
}

std::string describe (const std::vector<Step>& steps)
{
    std::string s;

    for (auto step : steps)
        s += step == Step::unitFrame ? "unit " : step == Step::collectorTick ? "tick "
                                             : step == Step::exchange        ? "exchange "
                                                                             : "ACTION ";

    return s;
}
} // namespace

TEST_P (ValueConvergence, aUnitChangeRacingALoadARestoreOrAnEditEndsWithUnitAndPluginAgreeing)
{
    std::vector<Step> steps { Step::unitFrame, Step::collectorTick, Step::exchange, Step::action };
    std::sort (steps.begin(), steps.end());
    int runs = 0;

    do
    {
        for (auto action : allActions)
        {
            // Each run starts from agreement with everything off.
            returnToStart();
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

TEST_P (ValueConvergence, aUnitValueStillWaitingWhenTheActionComesIsDroppedOnBothSides)
{
    const auto& change = GetParam();

    for (auto action : allActions)
    {
        returnToStart();

        // The unit's value is flagged on the HID thread; before the collector
        // runs, the action sets a newer value, which is on its way to the unit.
        unitChangesValue (change);
        act (action);
        collectorTick();

        EXPECT_EQ (pluginFrameValue (change.id, change.isInternal), frameValueLeftBy (action))
            << nameOf (action) << ": the older unit value was dropped";

        settle();
        EXPECT_EQ (disagreements(), juce::String()) << nameOf (action);
        EXPECT_EQ (unitFrameValue (change.id, change.isInternal), frameValueLeftBy (action)) << nameOf (action);
    }
}

INSTANTIATE_TEST_SUITE_P (UnitValues, ValueConvergence, ::testing::ValuesIn (unitChanges), testNameOf);
