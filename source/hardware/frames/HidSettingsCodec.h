#pragma once

#include "parameters/ParamData.h"

#include <array>
#include <functional>

/**
    The settings frame's codec: where each automatable parameter sits in a
    settings frame (kinds 1 and 2), how its frame value becomes the plug-in's
    value and back, and the order in which a frame offers its values.

    Layout: byte 1 holds the band locks (bits 7-4), "SELECTED CHANNEL" (bit 2)
    and "EQ MODE" (bits 1-0); byte 2 is set to 1 by every lock write; bytes
    3-29 are the left (mid) channel block, 31-57 the right (side) one at the
    same offsets plus 28; 59 and 60 the output levels. One-bit fields travel as
    the byte ANDed with the field's mask, never shifted.
*/
struct HidSettingsCodec
{
    /** Settings-frame ids: 0..84 travel in settings frames, "SNAPSHOT" never. */
    static constexpr int numCarriedInSettings = ParamData::idSnapshot;

    /** The codec of an automatable id (0..85): frame value to plug-in value,
        plug-in value to frame value, and the frame writer. */
    static std::function<float (int)> getLambdaHidIntToFloat (int id);
    static std::function<int (float)> getLambdaHidFloatToInt (int id);
    static std::function<void (char*, int)> getLambdaUpdateFrame (int id);

    /** An automatable id's frame value read from a settings frame as the reader
        offers it; -1 for "SNAPSHOT" and unknown ids. */
    static int readSettingsFrameValue (int id, const char* frame);

    /** The settings-frame byte of an id, -1 for none. */
    static int settingsByteOf (int id);

    /** The ids in the order a settings frame offers them ("SELECTED CHANNEL",
        which follows "EQ MODE", is not among them). */
    static const std::array<int, numCarriedInSettings>& getSettingsReadOrder();
};
