#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv_host
{

/** A plug-in loaded from a bundle, with the description the host made of it. */
struct LoadedPlugin
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

/** Loads the first audio plug-in class of a VST3 bundle through JUCE's VST3
    hosting, as a host does when it scans the bundle and inserts the plug-in.
    Message thread. On failure the instance is empty and `error` says why. */
LoadedPlugin loadVst3Bundle (const juce::File& bundle, double sampleRate, int blockSize, juce::String& error);

/** Runs the message loop on the calling (message) thread until `condition`
    holds or `timeoutMs` has passed; returns the condition's last value.
    The hosted plug-in's notifications reach the host through this loop. */
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs);

} // namespace qv_host
