/*
 * Names the commands that a plug-in instance queues on its command manager. Each name is a
 * juce::Identifier that is built once, when the program starts, and then shared by every place
 * that uses it.
 */
#pragma once

#include <juce_core/juce_core.h>

/** Names of the commands queued on the plug-in instance's command manager. */
namespace Ids::qvCalvexa
{
inline const juce::Identifier copy { "copy" };
inline const juce::Identifier paste { "paste" };
inline const juce::Identifier pasteToAll { "pasteToAll" };
inline const juce::Identifier undo { "undo" };
inline const juce::Identifier redo { "redo" };
inline const juce::Identifier resetPreset { "resetPreset" };
inline const juce::Identifier showDeviceSelector { "showDeviceSelector" };
inline const juce::Identifier revertHardwareSettings { "revertHardwareSettings" };
/* These last five names are words with spaces, unlike the camel-case names above. A
   juce::Identifier compares by its exact text, so these must be spelled the same wherever a
   command is queued or handled. */
inline const juce::Identifier overrideCurrentPreset { "Override current preset" };
inline const juce::Identifier saveHiddenPreset { "Save hidden preset" };
inline const juce::Identifier savePresetToDefaultDirectory { "Save preset to default directory" };
inline const juce::Identifier savePresetAsDefault { "Save preset as default" };
inline const juce::Identifier loadHiddenPreset { "Load hidden preset" };
}
