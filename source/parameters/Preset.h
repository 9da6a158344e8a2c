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

    Column "SNAPSHOT" holds the current snapshot index in every row. The
    manager owns its preset and hands out only read access: every change of
    the rows or the clipboard is one of the manager's own operations.
*/
class CalvexaPreset
{
public:
    static constexpr int numSnapshots = 32;
    using Rows = std::array<SnapshotRow, numSnapshots>;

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

    //==============================================================================
    const Rows& getSnapshotRows() const noexcept { return snapshotRows; }
    const SnapshotRow& getClipboardRow() const noexcept { return clipboardRow; }

    /** The value of parameter `id` in one snapshot; indexes outside the rows
        are ignored. */
    void setValue (int snapshot, int id, float value) noexcept;

    /** The same value of parameter `id` in every snapshot. */
    void setValueInEverySnapshot (int id, float value) noexcept;

    void replaceSnapshotRows (const Rows& rows) noexcept { snapshotRows = rows; }
    void setClipboardRow (const SnapshotRow& row) noexcept { clipboardRow = row; }

private:
    CalvexaParamsManager& manager; // whose rows these are
    SnapshotRow clipboardRow {};
    Rows snapshotRows {};

    JUCE_DECLARE_NON_COPYABLE (CalvexaPreset)
};
