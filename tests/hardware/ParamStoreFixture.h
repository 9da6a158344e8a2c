#pragma once

#include "parameters/ParamData.h"
#include "qv_core/params/QvParamsManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace hid_test
{

/** A bare parameter store with a few automatable parameters (plain host
    parameters, 0..1000) and the catalogue's 57 non-automatable values. */
struct TestStore
{
    explicit TestStore (int numAutomatable = 4)
    {
        for (int i = 0; i < numAutomatable; ++i)
            manager.addHostParameter (std::make_unique<juce::AudioParameterFloat> (
                juce::ParameterID { "p" + juce::String (i), 1 }, "p", 0.0f, 1000.0f, 0.0f));

        for (int i = 0; i < ParamData::numNonAutomatableParams; ++i)
            manager.addNonAutomatableParam (ParamData::getNonAutomatableInitValue (i));
    }

    juce::QvParamsManager manager;
};

/** Records every value and gesture notification of the ids it listens to,
    with the source. */
struct AutomatableRecorder : juce::QvParamsManager::AutomatableParamListener
{
    struct Event
    {
        char kind; // 'b' begin, 'e' end, 's' set
        const void* source;
        float value;
    };

    void paramValueChanged (AutomatableParamListener* source, int, float value) override
    {
        events.push_back ({ 's', source, value });
    }

    void paramGestureChanged (AutomatableParamListener* source, int, bool starting) override
    {
        events.push_back ({ starting ? 'b' : 'e', source, 0.0f });
    }

    std::string kinds() const
    {
        std::string s;

        for (auto& e : events)
            s += e.kind;

        return s;
    }

    std::vector<Event> events;
};

} // namespace hid_test
