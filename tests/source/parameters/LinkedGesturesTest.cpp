// Gestures that the linkers and auto-Q setters pass on to another parameter
// must end there exactly once, whatever happens between the begin and the
// end: the channel mode or an auto-Q switch changes, or a state load switches
// the linkers off until its recall. And an instance that goes while gestures
// are open ends each of them before its host parameters go.

#include "ManagerFixture.h"

#include <qv_test/GestureChecks.h>
#include <qv_test/HidTestAccess.h>

using namespace manager_test;
using namespace ParamData;

namespace
{

enum class Source
{
    hostParameter,
    editorWidget,
    noSource,
    unit
};

/** What passes a gesture on, and where to. */
enum class Link
{
    stereoPair, // "EQ1 L gain" to "EQ1 R gain" while the mode is STEREO
    engagePair, // "ENGAGE L" to "ENGAGE R" in MS MODE while "LINKED ENGAGE" is on
    autoQ       // "EQ2 L gain" to "EQ2 L bandwidth" while the band's auto-Q is on
};

enum class Step
{
    link,      // the link is switched on
    unlink,    // ... and off
    stateLoad, // a state load: linkers off, values applied, recall queued
    begin,     // the source begins its gesture and writes a value
    end,       // the source ends it (the unit: its quiet timer fires)
    turn       // the message loop delivers what is queued
};

struct Scenario
{
    const char* name;
    std::vector<Step> steps;
};

// clang-format off
const Scenario scenarios[] = {
    { "linkedThenUnlinked",                   { Step::link, Step::turn, Step::begin, Step::turn, Step::unlink, Step::end, Step::turn } },
    { "unlinkedBeforeTheMirroredBeginArrives", { Step::link, Step::turn, Step::begin, Step::unlink, Step::end, Step::turn } },
    { "unlinkedThenLinked",                   { Step::unlink, Step::turn, Step::begin, Step::turn, Step::link, Step::end, Step::turn } },
    { "stateLoadAfterTheMirroredBeginArrived", { Step::link, Step::turn, Step::begin, Step::turn, Step::stateLoad, Step::end, Step::turn } },
    { "stateLoadBeforeTheMirroredBeginArrives", { Step::link, Step::turn, Step::begin, Step::stateLoad, Step::end, Step::turn } },
    { "begunWhileAStateLoadIsApplied",        { Step::link, Step::turn, Step::stateLoad, Step::begin, Step::turn, Step::end, Step::turn } },
    { "mirroredEndArrivesWhileAStateLoadIsApplied", { Step::link, Step::turn, Step::begin, Step::turn, Step::end, Step::stateLoad, Step::turn } },
};
// clang-format on

class LinkedGestures : public ManagerFixture,
                       public ::testing::WithParamInterface<std::tuple<Source, Link, size_t>>
{
protected:
    LinkedGestures()
    {
        instance.addListener (&hostGestures);
    }

    ~LinkedGestures() override
    {
        instance.removeListener (&hostGestures);
    }

    Source source() const { return std::get<0> (GetParam()); }
    Link link() const { return std::get<1> (GetParam()); }
    const Scenario& scenario() const { return scenarios[std::get<2> (GetParam())]; }

    int gestureId() const
    {
        switch (link())
        {
        case Link::stereoPair: return idEq1GainL;
        case Link::engagePair: return idEngageL;
        case Link::autoQ: return idEq2GainL;
        }

        return -1;
    }

    int targetId() const
    {
        switch (link())
        {
        case Link::stereoPair: return idEq1GainR;
        case Link::engagePair: return idEngageR;
        case Link::autoQ: return idEq2BandwidthL;
        }

        return -1;
    }

    /** A legal value of the gesture's parameter, different from its default. */
    float gestureValue() const { return link() == Link::engagePair ? 0.0f : 3.0f; }

    void switchLink (bool on)
    {
        switch (link())
        {
        case Link::stereoPair:
            write (&editor, idEqMode, on ? stereo : dualMono);
            break;

        case Link::engagePair:
            write (&editor, idEqMode, msMode);
            manager.setNonAutomatableParamValue (nullptr, naLinkedEngage, on);
            break;

        case Link::autoQ:
            write (&editor, idEqMode, dualMono);
            write (&editor, idEq2AutoQL, on ? 1.0f : 0.0f);
            break;
        }
    }

    /** What a host state load does up to its recall, which comes one turn later. */
    void loadState()
    {
        CalvexaParamsManager::TestAccess::setRestoring (manager, true);
        CalvexaParamsManager::TestAccess::setLinkersEnabled (manager, false);

        for (int id = 0; id < idSnapshot; ++id)
            write (nullptr, id, row (0)[(size_t) id]);

        CalvexaParamsManager::TestAccess::setStateJustLoaded (manager);
        write (nullptr, idSnapshot, 0.0f);
    }

    Listener* writer()
    {
        switch (source())
        {
        case Source::hostParameter: return &hostParameter (gestureId());
        case Source::editorWidget: return &editor;
        case Source::noSource:
        case Source::unit: break;
        }

        return nullptr;
    }

    void beginGesture()
    {
        if (source() == Source::unit)
        {
            knob.checkAndSendHidChanges ((int) gestureValue());
            knob.collectPendingFromUnit();
            return;
        }

        manager.beginParamGesture (writer(), gestureId());
        write (writer(), gestureId(), gestureValue());
    }

    void endGesture()
    {
        if (source() == Source::unit)
            juce::HidAutomatableParameter::TestAccess::fireTimer (knob, juce::HidAutomatableParameter::gestureTimer);
        else
            manager.endParamGesture (writer(), gestureId());
    }

    void run (Step step)
    {
        switch (step)
        {
        case Step::link: switchLink (true); break;
        case Step::unlink: switchLink (false); break;
        case Step::stateLoad: loadState(); break;
        case Step::begin: beginGesture(); break;
        case Step::end: endGesture(); break;
        case Step::turn: turn(); break;
        }
    }

    qv_test::HostGestureSpy hostGestures;

    /** The unit's knob of the gesture's parameter (frame values are the
        values); its quiet timer is fired by the test. */
    juce::HidAutomatableParameter knob { manager, gestureId(), [] (int frameValue) { return (float) frameValue; }, [] (float v) { return juce::roundToInt (v); }, {}, [] { return juce::int64 { 0 }; } };
};

TEST_P (LinkedGestures, everyGestureEndsOnceWhereverItWasPassedOn)
{
    for (auto step : scenario().steps)
        run (step);

    EXPECT_TRUE (qv_test::allGestureDepthsZero (manager));
    hostGestures.expectMatched();

    // Nothing left behind swallows the next gesture on the target.
    const auto targetBegins = hostGestures.begins (targetId());
    drag (&editor, targetId(), { legalValue (targetId(), 0.9) });
    turn();

    EXPECT_EQ (hostGestures.begins (targetId()), targetBegins + 1);
    EXPECT_TRUE (qv_test::allGestureDepthsZero (manager));
    hostGestures.expectMatched();
}

std::string caseName (const ::testing::TestParamInfo<std::tuple<Source, Link, size_t>>& info)
{
    static const char* sources[] = { "host", "editor", "noSource", "unit" };
    static const char* links[] = { "stereo", "engage", "autoQ" };
    const auto [s, l, scenario] = info.param;
    return std::string (sources[(int) s]) + "_" + links[(int) l] + "_" + scenarios[scenario].name;
}

INSTANTIATE_TEST_SUITE_P (SwitchesAndLoads, LinkedGestures,
                          ::testing::Combine (::testing::Values (Source::hostParameter, Source::editorWidget, Source::noSource, Source::unit),
                                              ::testing::Values (Link::stereoPair, Link::engagePair, Link::autoQ),
                                              ::testing::Range (size_t { 0 }, std::size (scenarios))),
                          caseName);

//==============================================================================
TEST_F (ManagerFixture, gesturesBegunOnBothChannelsAtOnceEndOnBoth)
{
    qv_test::HostGestureSpy hostGestures;
    instance.addListener (&hostGestures);
    juce::HidAutomatableParameter knob { manager, idEq3FreqR, [] (int frameValue) { return (float) frameValue; }, [] (float v) { return juce::roundToInt (v); }, {}, [] { return juce::int64 { 0 }; } };

    // The unit's knob on the right channel begins before or after the editor's
    // gesture on the left channel has been passed on to it.
    for (const bool knobFirst : { true, false })
    {
        SCOPED_TRACE (knobFirst ? "knob first" : "editor first");
        const auto turnKnob = [&knob, hz = knobFirst ? 1000 : 2000] {
            knob.checkAndSendHidChanges (hz);
            knob.collectPendingFromUnit();
        };

        if (knobFirst)
            turnKnob();

        manager.beginParamGesture (&editor, idEq3FreqL);

        if (! knobFirst)
            turnKnob();

        turn();
        manager.endParamGesture (&editor, idEq3FreqL);
        juce::HidAutomatableParameter::TestAccess::fireTimer (knob, juce::HidAutomatableParameter::gestureTimer);
        turn();

        EXPECT_TRUE (qv_test::allGestureDepthsZero (manager));
        hostGestures.expectMatched();
        EXPECT_GT (hostGestures.begins (idEq3FreqL), 0);
    }

    instance.removeListener (&hostGestures);
}

//==============================================================================
TEST (InstanceTeardown, everyGestureStillOpenEndsBeforeTheHostParametersGo)
{
    auto instance = std::make_unique<TestInstance>();
    auto& manager = instance->manager();
    qv_test::HostGestureSpy hostGestures;
    instance->addListener (&hostGestures);
    EditorWidget editor;
    auto knob = std::make_unique<juce::HidAutomatableParameter> (
        manager, idHpfFreqL, [] (int frameValue) { return (float) frameValue; },
        [] (float v) { return juce::roundToInt (v); }, std::function<void (char*, int)> {},
        [] { return juce::int64 { 0 }; });

    // STEREO, with auto-Q on for EQ2 on both channels.
    manager.setParamValue (&editor, idEq2AutoQL, 1.0f);
    qv_test::drainMessageQueue();
    hostGestures.clear();

    // Left open: an editor drag (passed on to the twin and, through both
    // channels' auto-Q, to the bandwidths), a write with no source, and a
    // knob on the unit whose quiet time has not run out.
    manager.beginParamGesture (&editor, idEq2GainL);
    manager.setParamValue (&editor, idEq2GainL, 6.0f);
    manager.beginParamGesture (nullptr, idEq3FreqL);
    knob->checkAndSendHidChanges (120);
    knob->collectPendingFromUnit();
    qv_test::drainMessageQueue();

    // Passed on, but not arrived yet.
    manager.beginParamGesture (&editor, idOutLevelL);

    for (int id : { idEq2GainR, idEq2BandwidthL, idEq2BandwidthR, idEq3FreqR, idHpfFreqR })
        ASSERT_EQ (manager.getGestureDepth (id), 1) << paramName[id];

    // The hardware link goes first, as in the plug-in, then the instance.
    knob.reset();
    instance.reset();

    hostGestures.expectMatched();
    EXPECT_EQ (hostGestures.totalBegins(), 9);
}

} // namespace
