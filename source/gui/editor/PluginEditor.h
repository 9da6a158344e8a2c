#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class CalvexaPluginInstance;
class CalvexaParamsManager;

/**
    The plug-in window. It registers itself with its instance's list of open
    editors and removes itself when destroyed.
*/
class CalvexaAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    CalvexaAudioProcessorEditor (CalvexaPluginInstance& instance, CalvexaParamsManager& manager);
    ~CalvexaAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

private:
    CalvexaPluginInstance& instance;
    CalvexaParamsManager& manager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalvexaAudioProcessorEditor)
};
