#pragma once

#include "parameters/ParamsManager.h"
#include "processor/PluginInstance.h"
#include "processor/StateTree.h"

namespace state_test
{
/** A value for every saved internal value, unlike its initial one and of
    the type the plug-in holds it in. */
struct InternalValueCase
{
    int index;
    juce::var value;
};

inline std::vector<InternalValueCase> internalValuesUnlikeTheInitialOnes()
{
    using namespace ParamData;
    auto flipped = [] (int index) { return juce::var (! (bool) getNonAutomatableInitValue (index)); };

    return {
        { naSelectedChannel, 1 },
        { naChannelFocus, 0.5 },
        { naHardwareAB, 1 },
        { naScaleFactor, 1.5 },
        { naSnapshotVisible, flipped (naSnapshotVisible) },
        { naLevelMeterType, 1 },
        { naLevelMeterPhTime, 1 },
        { naConnectedDevSn, (juce::int64) 4242 },
        { naShouldBeConnected, flipped (naShouldBeConnected) },
        { naGraphScale, 1 },
        { naLinkedEngage, flipped (naLinkedEngage) },
        { naAnalyserResolution, 9 },
        { naAnalyserSpeed, 0.25 },
        { naAnalyserSlope, 4.5 },
        { naAnalyserZoom, -60.0 },
        { naAnalyserFreeze, flipped (naAnalyserFreeze) },
        { naAnalyserOnOff, flipped (naAnalyserOnOff) },
        { naAnalyserIoRouteId, 1 },
        { naAuditingOption, flipped (naAuditingOption) },
        { naSelectedPreset, "/presets/Bright vocal.qvrp" },
        { naHintsVisible, flipped (naHintsVisible) },
    };
}

/** Settings of their own, told apart by `variant`, laid over `base`: rows 0
    and 5 changed, snapshot 5 selected, and every internal value but the
    remembered unit changed (that one only with `withUnitSerial`). The values
    are on their legal steps, so that a load gives exactly these settings. */
inline SavedSettings distinctSettings (const SavedSettings& base, int variant, bool withUnitSerial = false)
{
    using namespace ParamData;
    auto settings = base;
    const auto step = (float) variant;

    for (auto row : { 0, 5 })
    {
        auto& values = settings.rows[(size_t) row];
        values[idEq1GainL] = -6.0f + step;
        values[idEq2GainR] = 3.0f - step;
        values[idHpfFreqR] = 60.0f;
        values[idOutLevelL] = 1.0f + 0.5f * step;
        values[idEngageR] = (float) (variant % 2);
        values[idEqMode] = (float) (variant % 3);
    }

    for (auto& row : settings.rows)
        row[idSnapshot] = 5.0f;

    for (const auto& c : internalValuesUnlikeTheInitialOnes())
    {
        if (c.index == naConnectedDevSn && ! withUnitSerial)
            continue;

        settings.internalValue (c.index) = c.value;
    }

    settings.internalValue (naAnalyserResolution) = 6 + variant % 4; // never the initial 10
    settings.internalValue (naSelectedPreset) = "/presets/variant " + juce::String (variant) + ".qvrp";

    // Read back once: the reader's own snapping and types, so that a load
    // gives these settings to the byte.
    juce::MemoryBlock chunk;
    StateTree::writeState (settings, chunk);
    return StateTree::readSettings (base, chunk.getData(), (int) chunk.getSize(), false).settings;
}

inline juce::MemoryBlock chunkOf (const SavedSettings& settings)
{
    juce::MemoryBlock chunk;
    StateTree::writeState (settings, chunk);
    return chunk;
}

/** The chunk an instance gives its host now. */
inline juce::MemoryBlock chunkOf (CalvexaPluginInstance& instance)
{
    juce::MemoryBlock chunk;
    instance.getStateInformation (chunk);
    return chunk;
}

/** What the host reads for a value in real units: its legal step, normalised. */
inline float stepOf (juce::QvDawParameter& parameter, float realValue)
{
    return parameter.snapNormalised ((float) parameter.getNormalisableRange().convertTo0to1 ((double) realValue));
}

} // namespace state_test
