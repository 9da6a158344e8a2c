#pragma once

#include <gtest/gtest.h>

#include "qv_core/params/QvParamsManager.h"

#include <map>
#include <vector>

/*
    Checks that an interaction left no gesture open, from both sides: the
    store's own gesture counts, and what a host attached to the plug-in
    instance was told. Call both at the end of every test that drives a widget.
    Without a plug-in instance, GestureSpy watches the store's announcements
    instead of a host:

        qv_test::GestureSpy spy (manager); // before the interaction
        ... synthetic mouse and key events ...
        EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
*/
namespace qv_test
{

/** Every automatable parameter of the store has its gesture count back at 0. */
inline void expectAllGestureDepthsZero (const juce::QvParamsManager& manager)
{
    for (int id = 0; id < manager.getNumAutomatableParams(); ++id)
        EXPECT_EQ (manager.getGestureDepth (id), 0) << "gesture depth of parameter " << id;
}

/** Counts the outermost gesture begins and ends the store announces, per
    automatable index: what the host-facing wrappers pass on to the host. It
    needs no plug-in instance, so model-level editor tests can use it; keep it
    alive for the whole interaction. Message thread only. */
class GestureSpy : public juce::QvParamsManager::AutomatableParamListener
{
public:
    explicit GestureSpy (juce::QvParamsManager& m)
        : beginCounts ((size_t) m.getNumAutomatableParams(), 0)
        , endCounts ((size_t) m.getNumAutomatableParams(), 0)
    {
        for (int id = 0; id < m.getNumAutomatableParams(); ++id)
            registrations.add (m.addParamListener (this, id, juce::QvParamsManager::noInitialValue));
    }

    // Every source's gestures count (the spy itself makes none).
    void paramGestureChanged (AutomatableParamListener*, int id, bool starting) override
    {
        if (juce::isPositiveAndBelow (id, (int) beginCounts.size()))
            ++(starting ? beginCounts : endCounts)[(size_t) id];
    }

    int getBegins (int id) const { return beginCounts.at ((size_t) id); }
    int getEnds (int id) const { return endCounts.at ((size_t) id); }

private:
    std::vector<int> beginCounts, endCounts;
    juce::QvParamsManager::Registrations registrations;
};

/** The same check as expectAllGestureDepthsZero as one assertion, for
    EXPECT_TRUE: every open gesture count is 0; the message names the indexes. */
inline ::testing::AssertionResult allGestureDepthsZero (const juce::QvParamsManager& manager)
{
    juce::String problems;

    for (int id = 0; id < manager.getNumAutomatableParams(); ++id)
        if (const auto depth = manager.getGestureDepth (id); depth != 0)
            problems << " [" << id << ": depth " << depth << "]";

    if (problems.isEmpty())
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "gestures left open:" << problems.toStdString();
}

/** Every open gesture count is 0 and the store announced as many outermost
    ends as begins for each index; the message names the indexes. */
inline ::testing::AssertionResult allGesturesClosed (const juce::QvParamsManager& manager, const GestureSpy& spy)
{
    juce::String problems;

    for (int id = 0; id < manager.getNumAutomatableParams(); ++id)
    {
        if (const auto depth = manager.getGestureDepth (id); depth != 0)
            problems << " [" << id << ": depth " << depth << "]";

        if (spy.getBegins (id) != spy.getEnds (id))
            problems << " [" << id << ": " << spy.getBegins (id) << " begins, " << spy.getEnds (id) << " ends]";
    }

    if (problems.isEmpty())
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "gestures left unbalanced:" << problems.toStdString();
}

/**
    A host's view of the gestures: attach it to the audio processor that owns
    the store's host parameters. It records, per host index, how many gestures
    began and ended, and whether any end came without an open begin or any
    begin came while one was already open (a host expects neither).
*/
class HostGestureSpy : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        auto& g = gestures[index];

        if (g.open)
            ++g.nestedBegins;

        g.open = true;
        ++g.begins;
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        auto& g = gestures[index];

        if (! g.open)
            ++g.unmatchedEnds;

        g.open = false;
        ++g.ends;
    }

    int begins (int index) const { return lookUp (index).begins; }
    int ends (int index) const { return lookUp (index).ends; }

    /** Total begins over every index. */
    int totalBegins() const
    {
        int total = 0;

        for (const auto& [index, g] : gestures)
            total += g.begins;

        return total;
    }

    /** Every begin was followed by exactly one end, and no gesture is open. */
    void expectMatched() const
    {
        for (const auto& [index, g] : gestures)
        {
            EXPECT_EQ (g.begins, g.ends) << "host gestures of parameter " << index;
            EXPECT_FALSE (g.open) << "host gesture of parameter " << index << " left open";
            EXPECT_EQ (g.nestedBegins, 0) << "host gesture of parameter " << index << " begun twice";
            EXPECT_EQ (g.unmatchedEnds, 0) << "host gesture of parameter " << index << " ended without a begin";
        }
    }

    void clear() { gestures.clear(); }

private:
    struct Gestures
    {
        int begins = 0, ends = 0, nestedBegins = 0, unmatchedEnds = 0;
        bool open = false;
    };

    Gestures lookUp (int index) const
    {
        const auto found = gestures.find (index);
        return found != gestures.end() ? found->second : Gestures {};
    }

    std::map<int, Gestures> gestures;
};

} // namespace qv_test
