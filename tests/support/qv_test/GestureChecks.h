#pragma once

#include "qv_core/params/QvParamsManager.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace qv_test
{

/** Sees what a host sees of the parameter gestures of one processor: every
    begin and end, per parameter index. Attach it for the life of a test. */
class HostGestureSpy : public juce::AudioProcessorListener
{
public:
    explicit HostGestureSpy (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostGestureSpy() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }

    /** Gestures begun on `index` so far. */
    int beginsOf (int index) const { return begins.count (index) != 0 ? begins.at (index) : 0; }
    int endsOf (int index) const { return ends.count (index) != 0 ? ends.at (index) : 0; }

    /** Every parameter whose begins and ends differ, as "index: begins/ends". */
    juce::StringArray unmatched() const
    {
        juce::StringArray found;
        std::map<int, int> all (begins);
        all.insert (ends.begin(), ends.end());

        for (const auto& [index, count] : all)
        {
            juce::ignoreUnused (count);

            if (beginsOf (index) != endsOf (index))
                found.add (juce::String (index) + ": " + juce::String (beginsOf (index)) + "/" + juce::String (endsOf (index)));
        }

        return found;
    }

private:
    juce::AudioProcessor& processor;
    std::map<int, int> begins, ends;
};

/** Expects every automatable parameter of the store to have no gesture open. */
inline void expectAllGestureDepthsZero (const juce::QvParamsManager& manager)
{
    for (int id = 0; id < manager.getNumAutomatableParams(); ++id)
        EXPECT_EQ (manager.getGestureDepth (id), 0) << "gesture left open on parameter " << id;
}

/** The check every interaction test ends with: no gesture open in the store,
    and the host saw as many ends as begins on every parameter. */
inline void expectGesturesSettled (const juce::QvParamsManager& manager, const HostGestureSpy& host)
{
    expectAllGestureDepthsZero (manager);
    EXPECT_EQ (host.unmatched(), juce::StringArray()) << "host saw unmatched gestures";
}

} // namespace qv_test
