#pragma once

#include "processor/PluginInstance.h"

/** The editor the plug-in gives every instance it creates: the instance's
    EditorFactory. */
juce::AudioProcessorEditor* createCalvexaEditor (CalvexaPluginInstance& instance, CalvexaParamsManager& manager);

/** What the host calls for every plug-in slot: an instance with that editor
    and the desktop's preset dialogs. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
