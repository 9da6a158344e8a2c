#pragma once

#include <gtest/gtest.h>

#include "PluginLoader.h"

namespace qv_host_test
{

constexpr double defaultSampleRate = 48000.0;
constexpr int defaultBlockSize = 512;

/** The built bundle, as CMake knows it. */
inline juce::File pluginBundle()
{
    return juce::File (QV_PLUGIN_BUNDLE);
}

/** Loads a fresh instance of the plug-in from the bundle for every test, as a
    host does when the plug-in is inserted into a slot. */
class HostedPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        loaded = qv_host::loadVst3Bundle (pluginBundle(), defaultSampleRate, defaultBlockSize, error);
        ASSERT_NE (loaded.instance, nullptr) << error;
    }

    void TearDown() override
    {
        loaded.instance.reset();
    }

    juce::AudioPluginInstance& plugin() { return *loaded.instance; }

    /** The host parameter with this name, or nullptr (reported as a failure). */
    juce::AudioProcessorParameter* parameterNamed (const juce::String& name)
    {
        for (auto* parameter : plugin().getParameters())
            if (parameter->getName (1024) == name)
                return parameter;

        ADD_FAILURE() << "the host sees no parameter named \"" << name << "\"";
        return nullptr;
    }

    qv_host::LoadedPlugin loaded;
};

/** Pumps the host's message loop for a while. */
inline void runHostMessageLoopFor (int milliseconds)
{
    qv_host::runMessageLoopUntil ([] { return false; },
                                  milliseconds);
}

} // namespace qv_host_test
