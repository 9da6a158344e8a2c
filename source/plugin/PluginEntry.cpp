#include "plugin/PluginEntry.h"
#include "gui/editor/PluginEditor.h"

juce::AudioProcessorEditor* createCalvexaEditor (CalvexaPluginInstance& instance, CalvexaParamsManager& manager)
{
    return new CalvexaAudioProcessorEditor (instance, manager);
}

// The host's way in: one instance per plug-in slot.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CalvexaPluginInstance (createCalvexaEditor);
}
