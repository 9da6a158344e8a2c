#pragma once

#include "parameters/ParamsManager.h"
#include "qv_core/plugin/QvPluginInstance.h"

namespace qv_test
{

/** The plug-in as a host sees its parameters: the toolkit's instance base
    owning the product's parameter manager, with stereo buses and no editor,
    audio path or hardware link. Attach an AudioProcessorListener to see what
    a host is told. */
class TestPluginInstance : public juce::QvPluginInstance
{
public:
    TestPluginInstance()
        : QvPluginInstance (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo())
                                .withOutput ("Output", juce::AudioChannelSet::stereo()),
                            std::make_unique<CalvexaParamsManager>())
    {
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    CalvexaParamsManager& manager() { return static_cast<CalvexaParamsManager&> (getParamsManager()); }
};

} // namespace qv_test
