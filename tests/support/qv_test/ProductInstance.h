#pragma once

#include "parameters/ParamsManager.h"
#include "qv_core/plugin/QvPluginInstance.h"

namespace qv_test
{

/** The product's parameter manager inside a plug-in instance with stereo
    buses, as in the plug-in, so that its host parameters are attached (and
    gestures on them reach a processor). No editor, no audio path. */
class ProductInstance : public juce::QvPluginInstance
{
public:
    ProductInstance()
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
