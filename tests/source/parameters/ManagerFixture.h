#pragma once

#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>
#include <qv_test/TestPluginInstance.h>

#include "parameters/Ids.h"
#include "parameters/ParamsManager.h"
#include "qv_core/commands/QvCommand.h"
#include "qv_core/plugin/QvPluginInstance.h"
#include "qv_hid/parameters/HidAutomatableParameter.h"

/*
    Drives the product's parameter manager the way its three kinds of writer
    do: the editor (a plain listener, or no source at all), the host (the
    manager's own host parameters) and the unit (a hardware parameter object),
    and records what the store's listeners and the host see, in order.
*/
/** What the store keeps to itself, for tests that show how its parts act
    on their own. */
struct CalvexaParamsManager::TestAccess
{
    /** The window of a load between its application and its recall. */
    static void setRestoring (CalvexaParamsManager& m, bool restoring) { m.restoringState = restoring; }
    static bool isStateJustLoaded (const CalvexaParamsManager& m) { return m.stateJustLoaded; }
    static void setStateJustLoaded (CalvexaParamsManager& m) { m.stateJustLoaded = true; }
    /** Switched off as the store does it before it applies stored rows:
        the link messages on their way are dropped too. */
    static void setLinkersEnabled (CalvexaParamsManager& m, bool enabled)
    {
        if (! enabled)
            m.dropLinkMessagesOnTheirWay();

        m.setLinkersEnabled (enabled);
    }
};

namespace manager_test
{

using Listener = juce::QvParamsManager::AutomatableParamListener;

constexpr float stereo = 0.0f, msMode = 1.0f, dualMono = 2.0f;

/** The plug-in as a host sees it: the toolkit base owning the product's manager. */
using TestInstance = qv_test::TestPluginInstance;

/** A widget of the editor: a source that is nobody else's type. */
struct EditorWidget : Listener
{
};

/** A knob turned on the unit. */
struct UnitKnob : juce::HidAutomatableParameter
{
    /** Only its type matters: it is registered for no parameter. */
    explicit UnitKnob (juce::QvParamsManager& m)
        : HidAutomatableParameter (m, -1, {}, {}, {})
    {
    }
};

enum class Kind
{
    value,
    begin,
    end
};

struct Event
{
    Kind kind;
    int id;
    float value;
    const Listener* source;
};

/** Sees every change and gesture of every automatable index, with its source,
    on the message thread, appended behind the manager's own listeners. */
class StoreRecorder : public Listener
{
public:
    explicit StoreRecorder (juce::QvParamsManager& manager)
    {
        for (int id = 0; id < ParamData::numAutomatableParams; ++id)
            registrations.add (manager.addParamListener (this, id, juce::QvParamsManager::noInitialValue));
    }

    void paramValueChanged (Listener* source, int id, float value) override { events.push_back ({ Kind::value, id, value, source }); }
    void paramGestureChanged (Listener* source, int id, bool starting) override { events.push_back ({ starting ? Kind::begin : Kind::end, id, 0.0f, source }); }

    std::vector<Event> forId (int id) const
    {
        std::vector<Event> found;

        for (const auto& e : events)
            if (e.id == id)
                found.push_back (e);

        return found;
    }

    /** Position of the first matching event at or after `from`, -1 when none. */
    int find (Kind kind, int id, size_t from = 0) const
    {
        for (auto i = from; i < events.size(); ++i)
            if (events[i].kind == kind && events[i].id == id)
                return (int) i;

        return -1;
    }

    void clear() { events.clear(); }

    std::vector<Event> events;

private:
    juce::QvParamsManager::Registrations registrations;
};

/** What the host is told: normalised values and gesture begins and ends, by host index. */
class HostRecorder : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { events.push_back ({ Kind::value, index, value, nullptr }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ Kind::begin, index, 0.0f, nullptr }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ Kind::end, index, 0.0f, nullptr }); }

    std::vector<Kind> kindsFor (int index) const
    {
        std::vector<Kind> kinds;

        for (const auto& e : events)
            if (e.id == index)
                kinds.push_back (e.kind);

        return kinds;
    }

    int count (Kind kind, int index) const
    {
        return (int) std::count_if (events.begin(), events.end(), [=] (const Event& e) { return e.kind == kind && e.id == index; });
    }

    void clear() { events.clear(); }

    std::vector<Event> events;
};

/** Records the non-automatable values announced with no source. */
class InternalValueRecorder : public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    InternalValueRecorder (juce::QvParamsManager& manager, std::initializer_list<int> ids)
    {
        for (auto id : ids)
            registrations.add (manager.addNonAutomatableParamListener (this, id, juce::QvParamsManager::noInitialValue));
    }

    void nonAutomatableParamValueChanged (int id, juce::var value) override { events.emplace_back (id, value); }

    std::vector<std::pair<int, juce::var>> events;

private:
    juce::QvParamsManager::Registrations registrations;
};

//==============================================================================
/** A legal value of an index at a proportion of its range. */
inline float legalValue (int id, double proportion)
{
    const auto range = CalvexaParamsManager::getRangeForParam (id, false);
    return (float) range.snapToLegalValue (range.convertFrom0to1 (proportion));
}

/** Gives every channel pair different left and right values, written with no
    source (call it in a mode that does not mirror). */
inline void makeChannelsDiffer (CalvexaParamsManager& manager)
{
    for (size_t i = 0; i < CalvexaParamsManager::leftIds.size(); ++i)
    {
        const auto left = CalvexaParamsManager::leftIds[i];
        const auto right = CalvexaParamsManager::rightIds[i];
        manager.setParamValue (nullptr, left, legalValue (left, 0.25));
        manager.setParamValue (nullptr, right, legalValue (right, 0.75));
        ASSERT_NE (manager.getParamValue (left), manager.getParamValue (right)) << ParamData::paramName[left];
    }
}

//==============================================================================
class ManagerFixture : public ::testing::Test
{
protected:
    ManagerFixture()
    {
        instance.addListener (&host);
        // The merge window runs on this test's own clock, stepped by later().
        manager.getUndoManager().setClock ([this] { return nowMs; });
    }

    ~ManagerFixture() override
    {
        instance.removeListener (&host);
    }

    /** Lets the message loop deliver everything queued: the linkers' and
        auto-Q setters' writes, the snapshot recall. */
    static void turn() { qv_test::drainMessageQueue(); }

    void later (int ms) { nowMs += ms; }

    void write (Listener* source, int id, float value) { manager.setParamValue (source, id, value); }

    /** A drag: one gesture around one or more values. */
    void drag (Listener* source, int id, std::initializer_list<float> values)
    {
        manager.beginParamGesture (source, id);

        for (auto v : values)
            manager.setParamValue (source, id, v);

        manager.endParamGesture (source, id);
    }

    /** An edit the undo history sees as a step of its own. */
    void separateEdit (int id, float value)
    {
        later (1000);
        drag (&editor, id, { value });
        turn();
    }

    juce::QvDawParameter& hostParameter (int id) { return *manager.getHostParameter (id); }

    /** Host automation: the host's thread writes the normalised value, the
        message thread hands it to the store. */
    void hostAutomation (int id, float realValue)
    {
        auto& p = hostParameter (id);
        p.setValue ((float) p.getNormalisableRange().convertTo0to1 ((double) realValue));
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return ! p.hasPendingHostWrite(); }));
    }

    bool command (const juce::Identifier& name)
    {
        juce::QvCommand c (name);
        return manager.commandListenerCallback (&c);
    }

    void setSelectedChannel (int channel) { manager.setNonAutomatableParamValue (nullptr, ParamData::naSelectedChannel, channel); }

    void setMode (float mode)
    {
        write (&editor, ParamData::idEqMode, mode);
        turn();
    }

    float value (int id) const { return manager.getParamValue (id); }
    juce::var internalValue (int id) const { return manager.getNonAutomatableParamValue (id); }
    const SnapshotRow& row (int snapshot) const { return manager.getPreset().getSnapshotRows()[(size_t) snapshot]; }

    TestInstance instance;
    CalvexaParamsManager& manager = instance.manager();
    StoreRecorder store { manager };
    HostRecorder host;
    EditorWidget editor;
    UnitKnob unit { manager };
    juce::int64 nowMs = 0;
};

} // namespace manager_test
