#pragma once

#include "parameters/ParamsManager.h"
#include "qv_core/plugin/QvPluginInstance.h"

/** A processor that owns the product's parameter manager, so that its host
    parameters are attached as in the plug-in (gestures on them reach a
    processor). */
struct ManagerHost : public juce::QvPluginInstance
{
    ManagerHost()
        : QvPluginInstance (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo()).withOutput ("Output", juce::AudioChannelSet::stereo()),
                            std::make_unique<CalvexaParamsManager>())
    {
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    CalvexaParamsManager& manager() { return static_cast<CalvexaParamsManager&> (getParamsManager()); }
};
