#include "qv_hid/parameters/HidAutomatableParameter.h"
#include "qv_hid/parameters/HidNonAutomatableParameter.h"
#include <qv_test/ParamStoreFixture.h>

#include <qv_test/HidTestAccess.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// Every value the unit reports, automatable or not, follows one pick-up rule:
// a plug-in edit or a load drops a unit value still waiting for the message
// thread, and a unit value never overwrites a newer plug-in value that is
// pending or awaiting its echo. Each case runs on both kinds of object.

using namespace hid_test;

namespace
{
constexpr int frameByte = 10;

/** One hardware value object of either kind on a bare store; values are
    given in frame terms (the plug-in value is the frame value × 10 for the
    automatable kind, the frame value itself for the other). */
struct HardwareValue
{
    virtual ~HardwareValue() = default;

    virtual void unitReports (int frameValue) = 0;
    virtual void pluginSets (int frameValue) = 0;
    virtual bool collect() = 0;
    virtual bool discard() = 0;
    virtual void echoTimerFires() = 0;
    virtual int pluginValue() = 0;

    /** The bridge asks for the value while building an answer. */
    std::optional<int> answer()
    {
        std::array<char, 64> frame {};

        if (! shouldUpdate (frame.data()))
            return std::nullopt;

        return (std::uint8_t) frame[frameByte];
    }

    virtual bool shouldUpdate (char* frame) = 0;
};

void writeFrameValue (char* frame, int frameValue)
{
    frame[frameByte] = (char) frameValue;
}

struct AutomatableValue : HardwareValue
{
    static constexpr int id = 1;

    AutomatableValue() { listening = store.manager.addParamListener (&object, id, juce::QvParamsManager::noInitialValue); }

    void unitReports (int frameValue) override { object.checkAndSendHidChanges (frameValue); }
    void pluginSets (int frameValue) override { store.manager.setParamValue (nullptr, id, (float) frameValue * 10.0f); }
    bool collect() override { return object.collectPendingFromUnit(); }
    bool discard() override { return object.discardPendingFromUnit(); }
    void echoTimerFires() override { juce::HidAutomatableParameter::TestAccess::fireTimer (object, juce::HidAutomatableParameter::echoTimer); }
    int pluginValue() override { return juce::roundToInt (store.manager.getParamValue (id) / 10.0f); }
    bool shouldUpdate (char* frame) override { return object.shouldUpdate (frame); }

    TestStore store;
    juce::HidAutomatableParameter object {
        store.manager, id,
        [] (int x) { return (float) x * 10.0f; },
        [] (float v) { return juce::roundToInt (v / 10.0f); },
        &writeFrameValue
    };
    juce::QvParamsManager::Registration listening;
};

struct NonAutomatableValue : HardwareValue
{
    static constexpr int id = ParamData::naChannelFocus;

    NonAutomatableValue() { listening = store.manager.addNonAutomatableParamListener (&object, id, juce::QvParamsManager::noInitialValue); }

    void unitReports (int frameValue) override { object.checkAndSendHidChanges (frameValue); }
    void pluginSets (int frameValue) override { store.manager.setNonAutomatableParamValue (nullptr, id, frameValue); }
    bool collect() override { return object.collectPendingFromUnit(); }
    bool discard() override { return object.discardPendingFromUnit(); }
    void echoTimerFires() override { juce::HidNonAutomatableParameter::TestAccess::fireTimer (object); }
    int pluginValue() override { return (int) store.manager.getNonAutomatableParamValue (id); }
    bool shouldUpdate (char* frame) override { return object.shouldUpdate (frame); }

    TestStore store;
    juce::HidNonAutomatableParameter object {
        store.manager, id,
        [] (int x) { return juce::var ((double) x); },
        [] (juce::var v) { return (int) (double) v; },
        &writeFrameValue
    };
    juce::QvParamsManager::Registration listening;
};

enum class Op
{
    unitReports5, // the unit reports 5 (HID thread)
    pluginSets7,  // an edit, a restore or a preset sets 7
    pluginSets3,  // ... or 3, the value both sides start from
    collect,      // the collector applies what waits
    answer,       // the bridge builds an answer (the unit takes what it carries)
    echoTimer,    // the resend timer ticks
    discard       // a restore or a load drops what the unit reported
};

struct PickUpCase
{
    const char* name;
    std::vector<Op> ops;
    int pluginValueAfter;
    std::optional<int> nextAnswer; // what the next answer carries
};

std::ostream& operator<< (std::ostream& os, const PickUpCase& c) { return os << c.name; }

// Every case starts from 3 on both sides, nothing on its way.
const PickUpCase pickUpCases[] {
    { "unitValueAlone", { Op::unitReports5, Op::collect }, 5, std::nullopt },
    { "editAfterUnitValue", { Op::unitReports5, Op::pluginSets7, Op::collect }, 7, 7 },
    { "unitValueWhileEditPending", { Op::pluginSets7, Op::unitReports5, Op::collect }, 7, 7 },
    { "answerBetweenUnitValueAndCollector", { Op::pluginSets7, Op::unitReports5, Op::answer, Op::collect }, 7, std::nullopt },
    { "unitValueWhileEchoAwaited", { Op::pluginSets7, Op::answer, Op::unitReports5, Op::collect, Op::echoTimer }, 7, 7 },
    // The plug-in writes the value the unit held; the unit moves on before it
    // echoes: the write is not taken for confirmed, it goes out again.
    { "unitMovesWhileItsOwnValueIsRewritten", { Op::pluginSets7, Op::pluginSets3, Op::answer, Op::unitReports5, Op::echoTimer, Op::collect }, 3, 3 },
    { "discardedUnitValue", { Op::unitReports5, Op::discard, Op::collect }, 3, 3 },
    { "discardWithNothingWaiting", { Op::discard, Op::collect }, 3, std::nullopt },
};

class HidPickUpRule : public ::testing::TestWithParam<std::tuple<bool, PickUpCase>>
{
protected:
    static std::unique_ptr<HardwareValue> makeValue (bool automatable)
    {
        if (automatable)
            return std::make_unique<AutomatableValue>();

        return std::make_unique<NonAutomatableValue>();
    }

    /** 3 on both sides, confirmed. */
    static void agreeOnThree (HardwareValue& v)
    {
        v.pluginSets (3);
        ASSERT_EQ (v.answer(), 3);
        v.unitReports (3);
        v.echoTimerFires();
        ASSERT_EQ (v.answer(), std::nullopt);
        ASSERT_FALSE (v.collect());
    }
};

std::string caseName (const ::testing::TestParamInfo<std::tuple<bool, PickUpCase>>& param)
{
    return std::string (std::get<0> (param.param) ? "automatable_" : "nonAutomatable_") + std::get<1> (param.param).name;
}
} // namespace

TEST_P (HidPickUpRule, aNewerPluginValueAlwaysWinsOverAUnitValueNotAppliedYet)
{
    const auto& [automatable, c] = GetParam();
    auto value = makeValue (automatable);
    agreeOnThree (*value);

    for (auto op : c.ops)
    {
        switch (op)
        {
        case Op::unitReports5: value->unitReports (5); break;
        case Op::pluginSets7: value->pluginSets (7); break;
        case Op::pluginSets3: value->pluginSets (3); break;
        case Op::collect: value->collect(); break;
        case Op::answer: value->answer(); break;
        case Op::echoTimer: value->echoTimerFires(); break;
        case Op::discard: value->discard(); break;
        }
    }

    EXPECT_EQ (value->pluginValue(), c.pluginValueAfter);
    EXPECT_EQ (value->answer(), c.nextAnswer);
}

INSTANTIATE_TEST_SUITE_P (BothKinds, HidPickUpRule,
                          ::testing::Combine (::testing::Bool(), ::testing::ValuesIn (pickUpCases)),
                          caseName);

TEST (HidNonAutomatableParameter, aReadOnlyValueSetInThePluginNeverHoldsBackTheUnitsValues)
{
    TestStore store;
    juce::HidNonAutomatableParameter meter (
        store.manager, ParamData::naInLvlPeakL, [] (int x) { return juce::var ((double) x); },
        [] (juce::var) { return -1; }, nullptr);
    const auto listening = store.manager.addNonAutomatableParamListener (&meter, ParamData::naInLvlPeakL, juce::QvParamsManager::noInitialValue);

    EXPECT_FALSE (meter.isWritable());
    store.manager.setNonAutomatableParamValue (nullptr, ParamData::naInLvlPeakL, -120.0);
    EXPECT_FALSE (meter.getSync().isPending());

    meter.checkAndSendHidChanges (12);
    EXPECT_FALSE (meter.discardPendingFromUnit()) << "a load leaves the unit's meters alone";
    EXPECT_TRUE (meter.collectPendingFromUnit());
    EXPECT_EQ (store.manager.getNonAutomatableParamValue (ParamData::naInLvlPeakL), juce::var (12.0));
}
