#pragma once

#include "parameters/ParamData.h"
#include <array>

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

    explicit CalvexaPreset (CalvexaParamsManager& owner) : manager (owner) {}

    CalvexaParamsManager& manager;
    SnapshotRow clipboardRow {};
    std::array<SnapshotRow, numSnapshots> snapshotRows {};

    JUCE_DECLARE_NON_COPYABLE (CalvexaPreset)
};
