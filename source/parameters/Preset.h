#pragma once

#include "parameters/ParamData.h"
#include <array>
#include <juce_core/juce_core.h>

class CalvexaParamsManager;

/** One complete setting: a value per automatable index, in real units. */
using SnapshotRow = std::array<float, ParamData::numAutomatableParams>;

/**
    The snapshot rows and the clipboard of the parameter manager, and the
    reading and writing of the saved forms of these settings.

    Column "SNAPSHOT" holds the current snapshot index in every row.
*/
class CalvexaPreset
{
public:
    static constexpr int numSnapshots = 32;

    /** Preset files larger than this are refused unread. */
    static constexpr juce::int64 maxPresetFileBytes = 16 * 1024 * 1024;

    explicit CalvexaPreset (CalvexaParamsManager& owner)
        : manager (owner) {}

    /** Looks through a file of unknown layout (a host's preset container) for
        the fragments of this plug-in's binary state tree and rebuilds a clean
        tree from them. The result is empty when the file is missing, too large
        or too short, or when any recognised entry is malformed. */
    static juce::MemoryBlock parseVstPreset (const juce::File& file);

    /** The same scan over bytes already in memory. */
    static juce::MemoryBlock parseVstPresetData (const void* data, size_t size);

    CalvexaParamsManager& manager;
    SnapshotRow clipboardRow {};
    std::array<SnapshotRow, numSnapshots> snapshotRows {};

    JUCE_DECLARE_NON_COPYABLE (CalvexaPreset)
};
