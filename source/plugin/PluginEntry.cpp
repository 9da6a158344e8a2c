#include "plugin/PluginEntry.h"
#include "gui/editor/PluginEditor.h"
#include "plugin/DesktopPresetDialogs.h"

juce::AudioProcessorEditor* createCalvexaEditor (CalvexaPluginInstance& instance, CalvexaParamsManager& manager)
{
    return new CalvexaAudioProcessorEditor (instance, manager);
}

// The host's way in: one instance per plug-in slot, with its editor and the
// preset commands' dialogs.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* instance = new CalvexaPluginInstance (createCalvexaEditor);
    instance->getPresets().setDialogs (makeDesktopPresetDialogs());
    return instance;
}
