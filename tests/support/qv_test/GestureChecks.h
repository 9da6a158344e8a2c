#pragma once

#include <gtest/gtest.h>

#include "qv_core/params/QvParamsManager.h"

#include <map>

/*
    Checks that an interaction left no gesture open, from both sides: the
    store's own gesture counts, and what a host attached to the plug-in
    instance was told. Call both at the end of every test that drives a widget.
*/
namespace qv_test
{

/** Every automatable parameter of the store has its gesture count back at 0. */
inline void expectAllGestureDepthsZero (const juce::QvParamsManager& manager)
{
    for (int id = 0; id < manager.getNumAutomatableParams(); ++id)
        EXPECT_EQ (manager.getGestureDepth (id), 0) << "gesture depth of parameter " << id;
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
        return found != gestures.end() ? found->second : Gestures{};
    }

    std::map<int, Gestures> gestures;
};

} // namespace qv_test
