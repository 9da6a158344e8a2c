#pragma once

#include "qv_core/params/QvParamsManager.h"

#include <gtest/gtest.h>

#include <vector>

/*
    The check every editor interaction test ends with: after the sequence,
    every parameter's gesture count in the store is back to 0, and what a host
    would see had matched begins and ends.

        qv_test::GestureSpy spy (manager);        // before the interaction
        qv_test::HostGestureSpy hostSpy (plugin); // when a plug-in instance exists
        ... synthetic mouse and key events ...
        EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
        EXPECT_TRUE (hostSpy.isBalanced());
*/
namespace qv_test
{

/** Counts the outermost gesture begins and ends the store announces, per
    automatable index: what the host-facing wrappers pass on to the host. Keep
    it alive for the whole interaction. Message thread only. */
class GestureSpy : public juce::QvParamsManager::AutomatableParamListener
{
public:
    explicit GestureSpy (juce::QvParamsManager& m)
        : manager (m)
        , begins ((size_t)m.getNumAutomatableParams(), 0)
        , ends ((size_t)m.getNumAutomatableParams(), 0)
    {
        for (int id = 0; id < manager.getNumAutomatableParams(); ++id)
            manager.addParamListener (this, id, juce::QvParamsManager::noInitialValue);
    }

    ~GestureSpy() override
    {
        for (int id = 0; id < manager.getNumAutomatableParams(); ++id)
            manager.removeParamListener (this, id);
    }

    // Every source's gestures count, the spy's own included (it makes none).
    void paramGestureChanged (AutomatableParamListener*, int id, bool starting) override
    {
        if (juce::isPositiveAndBelow (id, (int)begins.size()))
            ++(starting ? begins : ends)[(size_t)id];
    }

    int getBegins (int id) const { return begins.at ((size_t)id); }
    int getEnds (int id) const { return ends.at ((size_t)id); }

    int getTotalBegins() const
    {
        int n = 0;
        for (auto b : begins)
            n += b;
        return n;
    }

private:
    juce::QvParamsManager& manager;
    std::vector<int> begins, ends;
};

/** Counts the gesture begins and ends a host sees from a plug-in instance, per
    parameter index, and checks they pair up in order (an end never comes
    before its begin). Message thread only, like the store. */
class HostGestureSpy : private juce::AudioProcessorListener
{
public:
    explicit HostGestureSpy (juce::AudioProcessor& p)
        : processor (p)
        , depths ((size_t)p.getParameters().size(), 0)
    {
        processor.addListener (this);
    }

    ~HostGestureSpy() override { processor.removeListener (this); }

    /** True when every begin was ended exactly once and no end came first. */
    bool isBalanced() const
    {
        if (endWithoutBegin)
            return false;

        for (auto d : depths)
            if (d != 0)
                return false;

        return true;
    }

    int getNumBegins() const { return numBegins; }

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (juce::isPositiveAndBelow (index, (int)depths.size()))
            ++depths[(size_t)index];

        ++numBegins;
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        if (juce::isPositiveAndBelow (index, (int)depths.size()) && --depths[(size_t)index] < 0)
            endWithoutBegin = true;
    }

    juce::AudioProcessor& processor;
    std::vector<int> depths;
    int numBegins = 0;
    bool endWithoutBegin = false;
};

/** Every automatable index's open gesture count is 0, and the spy saw as many
    outermost ends as begins for each; the failure message names the indexes. */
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

/** The same without a spy: only the store's open gesture counts. */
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

} // namespace qv_test
