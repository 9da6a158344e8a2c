/*
 * Puts the product's parameter manager inside a plug-in instance with one stereo input and one
 * stereo output and no editor, so tests reach the manager through an instance as the plug-in does.
 */
#pragma once

#include "parameters/ParamData.h"
#include "parameters/ParamsManager.h"
#include "qv_core/plugin/QvPluginInstance.h"

namespace analyser_test
{
/** The product's parameter manager inside a plug-in instance, as in the plug-in. */
class TestInstance : public juce::QvPluginInstance
{
public:
    TestInstance()
        : QvPluginInstance (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo())
                                .withOutput ("Output", juce::AudioChannelSet::stereo()),
                            std::make_unique<CalvexaParamsManager>())
    {
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    // The cast relies on the constructor having handed a CalvexaParamsManager to the base.
    CalvexaParamsManager& manager() { return static_cast<CalvexaParamsManager&> (getParamsManager()); }
};
} // namespace analyser_test
