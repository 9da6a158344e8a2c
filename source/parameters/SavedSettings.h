#pragma once

#include "parameters/Preset.h"
#include <juce_core/juce_core.h>

/**
    Everything an instance keeps across sessions: the 32 snapshot rows and the
    internal values that the host state carries.

    A plain value that any thread may hold: a copy shares nothing that the
    message thread changes afterwards (the internal values are numbers,
    booleans and one string, whose text is immutable and counted atomically).
*/
struct SavedSettings
{
    /** The non-automatable indexes that are saved and restored, in the order
        the state tree lists them. */
    static constexpr std::array<int, 21> internalIndexes {
        ParamData::naSelectedChannel, ParamData::naChannelFocus, ParamData::naHardwareAB,
        ParamData::naScaleFactor, ParamData::naSnapshotVisible, ParamData::naLevelMeterType,
        ParamData::naLevelMeterPhTime, ParamData::naConnectedDevSn, ParamData::naShouldBeConnected,
        ParamData::naGraphScale, ParamData::naLinkedEngage, ParamData::naAnalyserResolution,
        ParamData::naAnalyserSpeed, ParamData::naAnalyserSlope, ParamData::naAnalyserZoom,
        ParamData::naAnalyserFreeze, ParamData::naAnalyserOnOff, ParamData::naAnalyserIoRouteId,
        ParamData::naAuditingOption, ParamData::naSelectedPreset, ParamData::naHintsVisible
    };

    static constexpr int numInternalValues = (int) internalIndexes.size();

    /** The position of a non-automatable index in internalIndexes, or -1 for
        an index that is not saved. */
    static int slotOf (int index) noexcept
    {
        for (int slot = 0; slot < numInternalValues; ++slot)
            if (internalIndexes[(size_t) slot] == index)
                return slot;

        return -1;
    }

    /** The saved internal value of a non-automatable index (which must be saved). */
    juce::var& internalValue (int index) { return internalValues[(size_t) slotOf (index)]; }
    const juce::var& internalValue (int index) const { return internalValues[(size_t) slotOf (index)]; }

    /** Equal rows and internal values of the same type: the two give the same chunk. */
    bool operator== (const SavedSettings& other) const
    {
        for (size_t slot = 0; slot < internalValues.size(); ++slot)
            if (! internalValues[slot].equalsWithSameType (other.internalValues[slot]))
                return false;

        return rows == other.rows;
    }

    bool operator!= (const SavedSettings& other) const { return ! operator== (other); }

    std::array<SnapshotRow, CalvexaPreset::numSnapshots> rows {};
    std::array<juce::var, internalIndexes.size()> internalValues;
};
