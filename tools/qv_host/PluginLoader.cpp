/*
 * Loads a VST3 plug-in and pumps the message loop of the calling thread until a condition holds.
 * loadVst3Bundle scans the bundle, keeps the first description found, instantiates it and reports
 * any failure through the error string. runMessageLoopUntil dispatches messages in 5 ms slices.
 */
#include "PluginLoader.h"

namespace qv_host
{

LoadedPlugin loadVst3Bundle (const juce::File& bundle, double sampleRate, int blockSize, juce::String& error)
{
    JUCE_ASSERT_MESSAGE_THREAD

    LoadedPlugin loaded;

    if (! bundle.exists())
    {
        error = "no plug-in bundle at " + bundle.getFullPathName();
        return loaded;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());

    if (found.isEmpty())
    {
        error = "the bundle holds no VST3 plug-in that could be loaded: " + bundle.getFullPathName();
        return loaded;
    }

    loaded.description = *found.getFirst();
    loaded.instance = format.createInstanceFromDescription (loaded.description, sampleRate, blockSize, error);

    // A generic message is written only when instantiation left error empty, so any reason the
    // format gave is kept.
    if (loaded.instance == nullptr && error.isEmpty())
        error = "the plug-in could not be instantiated";

    return loaded;
}

bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs)
{
    auto* messageManager = juce::MessageManager::getInstance();
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! condition())
    {
        // At the deadline the condition is checked once more, so a change made during the last
        // dispatch slice still counts.
        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            return condition();

        messageManager->runDispatchLoopUntil (5);
    }

    return true;
}

} // namespace qv_host
