/*
 * Gives every automatable id below idSnapshot a codec: its settings-frame byte, its bit mask, its
 * conversion kind and, for list-backed values, a value table. codecOf builds this from leftCodecOf
 * and derives a right-channel id from its left neighbour by moving the byte 28 further (1 for the
 * output level). The public functions turn that description into a decoder, an encoder, a frame
 * writer and a direct reader, so an id's frame value has one form whether it is read from a frame
 * or produced for sending. getSettingsReadOrder lists the ids in the order their bytes and bits
 * appear in a frame.
 */
#include "hardware/frames/HidSettingsCodec.h"
#include "parameters/ParameterTools.h"
#include "parameters/ParamsManager.h"

#include <cmath>

// The settings frame (kinds 1 and 2): byte 1 holds the band locks (bits 7-4),
// "SELECTED CHANNEL" (bit 2) and "EQ MODE" (bits 1-0); byte 2 is set to 1 by
// every lock write; bytes 3-29 are the left (mid) channel block, 31-57 the
// right (side) one at the same offsets plus 28; 59 and 60 the output levels.
// One-bit fields travel as the byte ANDed with the field's mask, never shifted.

namespace
{
using namespace ParamData;

// How a frame value maps to the plug-in value; none decodes to -1, encodes to -1 and writes
// nothing.
enum class CodecKind
{
    switchBit,
    mode,
    table,
    resonance,
    tenths,
    hiCut,
    outputLevel,
    none
};

enum class TableScale
{
    unit,   // entries in the plug-in's units
    tenths, // entries in tenths
    kilo    // entries in thousands (kHz for a value in Hz)
};

// The lambdas copy the whole struct, table pointer included, not the table's entries. The default,
// byte -1 with kind none, marks an id with no place.
struct Codec
{
    int byte = -1;
    int mask = 0; // 0 for a whole byte
    CodecKind kind = CodecKind::none;
    const int* table = nullptr;
    int tableSize = 0;
    TableScale scale = TableScale::unit;
    bool isLock = false;
};

// Every lock write also sets this byte to 1.
constexpr int lockWriteMarkerByte = 2;
constexpr int eqModeByte = 1;
constexpr int eqModeMask = 0x03;
// Right-channel bytes sit 28 above the left ones, e.g. idEq1FreqL at 10 and its right partner at
// 38. The output level is the exception, at 59 and 60.
constexpr int rightBlockOffset = 28;

template <std::size_t N>
Codec tableCodec (int byte, const std::array<int, N>& table, TableScale scale)
{
    // The whole byte holds a position in the table, not the value itself.
    return { byte, 0, CodecKind::table, table.data(), (int) N, scale, false };
}

Codec switchCodec (int byte, int mask, bool isLock = false)
{
    return { byte, mask, CodecKind::switchBit, nullptr, 0, TableScale::unit, isLock };
}

Codec byteCodec (int byte, CodecKind kind)
{
    return { byte, 0, kind, nullptr, 0, TableScale::unit, false };
}

/** The codec of a left-channel (or channel-less) id. */
Codec leftCodecOf (int id)
{
    switch (id)
    {
    case idEqMode:
        return { eqModeByte, eqModeMask, CodecKind::mode, nullptr, 0, TableScale::unit, false };
    case idEngageL:
        return switchCodec (3, 0x10);
    case idOutLevelL:
        // Decoded through outputLvlArray in tenths, but encoded from the parameter's range, not
        // from this table.
        return { 59, 0, CodecKind::outputLevel, outputLvlArray.data(), (int) outputLvlArray.size(), TableScale::tenths, false };
    case idHpfBypassL:
        return switchCodec (5, 0x40);
    case idHpfFreqL:
        return tableCodec (7, hpf_HzArray, TableScale::unit);
    case idHpfResonanceL:
        return byteCodec (8, CodecKind::resonance);
    case idLpfBypassL:
        return switchCodec (5, 0x20);
    case idLpfFreqL:
        return tableCodec (9, lpf_kHzArray, TableScale::kilo);
    case idEq1BypassL:
        return switchCodec (5, 0x10);
    case idEq1FreqL:
        return tableCodec (10, eq1_HzArray, TableScale::unit);
    case idEq1GainL:
        return tableCodec (11, eq_GainArray, TableScale::tenths);
    case idEq1BandwidthL:
        return tableCodec (12, eq_QArray, TableScale::tenths);
    case idEq2BypassL:
        return switchCodec (5, 0x08);
    case idEq2FreqL:
        return tableCodec (13, eq2_HzArray, TableScale::unit);
    case idEq2GainL:
        return tableCodec (14, eq_GainArray, TableScale::tenths);
    case idEq2BandwidthL:
        return tableCodec (15, eq_QArray, TableScale::tenths);
    case idEq3BypassL:
        return switchCodec (5, 0x04);
    case idEq3FreqL:
        return tableCodec (16, eq3_HzArray, TableScale::unit);
    case idEq3GainL:
        return tableCodec (17, eq_GainArray, TableScale::tenths);
    case idEq3BandwidthL:
        return tableCodec (18, eq_QArray, TableScale::tenths);
    case idEq4BypassL:
        return switchCodec (5, 0x02);
    case idEq4FreqL:
        return tableCodec (19, eq4_HzArray, TableScale::unit);
    case idEq4GainL:
        return tableCodec (20, eq_GainArray, TableScale::tenths);
    case idEq4BandwidthL:
        return tableCodec (21, eq_QArray, TableScale::tenths);
    case idPulBypassL:
        return switchCodec (5, 0x01);
    case idPulLoBoostL:
        return byteCodec (22, CodecKind::tenths);
    case idPulLoCutL:
        return byteCodec (23, CodecKind::tenths);
    case idPulLoFreqL:
        return tableCodec (24, pulltec_LoFreqArray, TableScale::unit);
    case idPulHiBoostL:
        return byteCodec (25, CodecKind::tenths);
    case idPulHiBoostBandwidthL:
        return tableCodec (26, pulltec_HiBQArray, TableScale::tenths);
    case idPulHiBoostFreqL:
        return tableCodec (27, pulltec_HiBoostFreqArray, TableScale::unit);
    case idPulHiCutL:
        return byteCodec (28, CodecKind::hiCut);
    case idPulHiCutFreqL:
        return tableCodec (29, pulltec_HiCutFreqArray, TableScale::unit);
    case idHpfSlopeL:
        return switchCodec (3, 0x04);
    case idHpfResonantEnableL:
        return switchCodec (3, 0x08);
    case idEq1Lock:
        // Locks sit in byte 1 for both channels and are flagged so that their writer also marks
        // byte 2.
        return switchCodec (1, 0x80, true);
    case idEq1AutoQL:
        return switchCodec (4, 0x08);
    case idEq1ShelfEnableL:
        return switchCodec (3, 0x02);
    case idEq2Lock:
        return switchCodec (1, 0x40, true);
    case idEq2AutoQL:
        return switchCodec (4, 0x04);
    case idEq3Lock:
        return switchCodec (1, 0x20, true);
    case idEq3AutoQL:
        return switchCodec (4, 0x02);
    case idEq4Lock:
        return switchCodec (1, 0x10, true);
    case idEq4AutoQL:
        return switchCodec (4, 0x01);
    case idEq4ShelfEnableL:
        return switchCodec (3, 0x01);
    default:
        return {};
    }
}

bool isChannelLess (int id)
{
    // These ids are never moved to the right block.
    return id == idEqMode || id == idEq1Lock || id == idEq2Lock || id == idEq3Lock || id == idEq4Lock;
}

bool isRightChannel (int id)
{
    // Channel pairs are adjacent, left at the odd index below 67 and at the
    // listed indexes above it.
    if (id <= 0 || id >= idSnapshot || isChannelLess (id))
        return false;

    switch (id)
    {
    case idEq1AutoQR:
    case idEq1ShelfEnableR:
    case idEq2AutoQR:
    case idEq3AutoQR:
    case idEq4AutoQR:
    case idEq4ShelfEnableR:
        return true;
    case idEq1AutoQL:
    case idEq1ShelfEnableL:
    case idEq2AutoQL:
    case idEq3AutoQL:
    case idEq4AutoQL:
    case idEq4ShelfEnableL:
        return false;
    default:
        // An even id that is not listed, such as 2, is taken as the right partner of id 1.
        return id % 2 == 0;
    }
}

Codec codecOf (int id)
{
    // Zero is in range; idSnapshot and above get the empty codec.
    if (! juce::isPositiveAndBelow (id, (int) idSnapshot))
        return {};

    if (! isRightChannel (id))
        return leftCodecOf (id);

    auto codec = leftCodecOf (id - 1);
    // The right partner of idEngageL takes byte 3, mask 0x10, and lands on byte 31 with the same
    // mask.
    codec.byte += (codec.kind == CodecKind::outputLevel ? 1 : rightBlockOffset);
    return codec;
}

/** Nearest integer, exact halves to the even one (the default rounding mode). */
int roundHalfEven (float value)
{
    // Relies on the floating-point rounding mode being round-to-nearest: 2.5 gives 2 and 3.5 gives
    // 4.
    return (int) std::nearbyint ((double) value);
}

float scaledForTable (float value, TableScale scale)
{
    switch (scale)
    {
    case TableScale::tenths:
        // A tenths table holds 15 for 1.5; a kilo table holds 12 for 12000.
        return value * 10.0f;
    case TableScale::kilo:
        return value / 1000.0f;
    case TableScale::unit:
        break;
    }

    return value;
}

float entryToValue (int entry, TableScale scale)
{
    switch (scale)
    {
    case TableScale::tenths:
        return (float) entry / 10.0f;
    case TableScale::kilo:
        return (float) entry * 1000.0f;
    case TableScale::unit:
        break;
    }

    return (float) entry;
}

int encodeMode (float value)
{
    // Plug-in values 1 and 2 swap to frame values 2 and 1. 0.4 rounds to 0, and any other value,
    // such as 3, goes to 0.
    switch (roundHalfEven (value))
    {
    case 1:
        return 2; // MS MODE
    case 2:
        return 1; // DUAL MONO
    default:
        return 0; // STEREO
    }
}

float decodeMode (int frameValue)
{
    // Frame value 3, the only value the mask allows that is not listed, decodes as 0.
    switch (frameValue)
    {
    case 1:
        return 2.0f;
    case 2:
        return 1.0f;
    default:
        return 0.0f;
    }
}
} // namespace

//==============================================================================
std::function<float (int)> HidSettingsCodec::getLambdaHidIntToFloat (int id)
{
    const auto codec = codecOf (id);

    switch (codec.kind)
    {
    case CodecKind::switchBit:
        return [] (int x) { return x != 0 ? 1.0f : 0.0f; };

    case CodecKind::mode:
        return &decodeMode;

    case CodecKind::table:
    case CodecKind::outputLevel:
        // The frame value is a table position and is clamped first: 200 on a 10-entry table reads
        // entry 9.
        return [codec] (int x) { return entryToValue (codec.table[juce::jlimit (0, codec.tableSize - 1, x)], codec.scale); };

    case CodecKind::resonance:
        // Not clamped: frame 160 gives 5 and frame 0 gives -155.
        return [] (int x) { return (float) (x - 155); };

    case CodecKind::tenths:
        // Frame 37 gives 3.7; 120 is clamped to 10.
        return [] (int x) { return juce::jlimit (0.0f, 10.0f, (float) x / 10.0f); };

    case CodecKind::hiCut:
        // Frame 241: 13 / 0.27 is about 48.15, rounded to 48, which gives 4.8. Frame 255 gives 10.
        return [] (int x) { return juce::jlimit (0.0f, 10.0f, (float) roundHalfEven ((float) (x - 228) / 0.27f) / 10.0f); };

    case CodecKind::none:
        break;
    }

    return [] (int) { return -1.0f; };
}

std::function<int (float)> HidSettingsCodec::getLambdaHidFloatToInt (int id)
{
    const auto codec = codecOf (id);

    switch (codec.kind)
    {
    case CodecKind::switchBit:
        // 0.4 gives 0 and 0.6 gives the mask, e.g. 0x10 for idEngageL.
        return [mask = codec.mask] (float v) { return roundHalfEven (v) != 0 ? mask : 0; };

    case CodecKind::mode:
        return &encodeMode;

    case CodecKind::table:
        return [codec] (float v) {
            // The value is scaled to the table's units and rounded before the lookup, so a tenths
            // value of 1.5 is looked up as 15. The result is a position, the form the decoder
            // clamps and reads.
            const auto target = roundHalfEven (scaledForTable (v, codec.scale));
            return ParameterTools::nearestEntryPosition (codec.table, codec.tableSize, target);
        };

    case CodecKind::resonance:
        // Inverse of the decoder (5 gives 160), and not clamped.
        return [] (float v) { return roundHalfEven (v + 155.0f); };

    case CodecKind::tenths:
        return [] (float v) { return juce::jlimit (0, 100, roundHalfEven (v * 10.0f)); };

    case CodecKind::hiCut:
        // 4.8 gives 240.96, rounded to 241, which decodes back to 4.8.
        return [] (float v) { return juce::jlimit (228, 255, roundHalfEven (v * 2.7f + 228.0f)); };

    case CodecKind::outputLevel:
        // The range is fetched once, when the lambda is built. The value is snapped to a legal
        // value, turned into its 0..1 position and scaled by 158, so a value inside the range
        // gives 0..158; a position of 0.5 gives 79.
        return [range = CalvexaParamsManager::getRangeForParam (id, false)] (float v) {
            const auto snapped = (float) range.snapToLegalValue ((double) v);
            const auto proportion = (float) range.convertTo0to1 ((double) snapped);
            return roundHalfEven (proportion * 158.0f);
        };

    case CodecKind::none:
        break;
    }

    return [] (float) { return -1; };
}

std::function<void (char*, int)> HidSettingsCodec::getLambdaUpdateFrame (int id)
{
    const auto codec = codecOf (id);

    // Ids without a place get a writer that leaves the frame unchanged.
    if (codec.kind == CodecKind::none || codec.byte < 0)
        return [] (char*, int) {};

    // Whole-byte values keep only their low eight bits.
    if (codec.mask == 0)
        return [byte = codec.byte] (char* frame, int x) { frame[byte] = (char) (x & 0xFF); };

    // Encoders give only 0 or the mask (0..3 for the mode), so the value is
    // written as it is.
    return [byte = codec.byte, mask = codec.mask, isLock = codec.isLock] (char* frame, int x) {
        // Only the field's bits are cleared; the other bits of byte 1, 3, 4 or 5 keep the base
        // frame's values.
        frame[byte] = (char) (((std::uint8_t) frame[byte] & ~mask) | (x & 0xFF));

        if (isLock)
            frame[lockWriteMarkerByte] = 1;
    };
}

int HidSettingsCodec::readSettingsFrameValue (int id, const char* frame)
{
    const auto codec = codecOf (id);

    if (codec.kind == CodecKind::none || codec.byte < 0)
        return -1;

    // Read unsigned, and masked fields stay in place: a byte 1 of 0xC5 gives 0x40 for idEq2Lock
    // and 0x01 for idEqMode. The frame must reach the id's byte, at most 60.
    const auto byte = (int) (std::uint8_t) frame[codec.byte];
    return codec.mask == 0 ? byte : (byte & codec.mask);
}

int HidSettingsCodec::settingsByteOf (int id)
{
    // -1 for ids without a place, from Codec's default.
    return codecOf (id).byte;
}

const std::array<int, HidSettingsCodec::numCarriedInSettings>& HidSettingsCodec::getSettingsReadOrder()
{
    // Built once on the first call; since C++11 the initialisation of a function-local static is
    // thread-safe.
    static const auto order = [] {
        // Byte 1 from the top bit down; each channel's bytes 3, 4 and 5 from
        // the top bit down, then its whole bytes in ascending order; the output
        // levels last.
        const std::array<int, 16> leftChannel {
            idEngageL, idHpfResonantEnableL, idHpfSlopeL, idEq1ShelfEnableL, idEq4ShelfEnableL,
            idEq1AutoQL, idEq2AutoQL, idEq3AutoQL, idEq4AutoQL,
            idHpfBypassL, idLpfBypassL, idEq1BypassL, idEq2BypassL, idEq3BypassL, idEq4BypassL, idPulBypassL
        };

        // 5 ids from byte 1, then per channel 16 switches and 23 whole bytes (7 to 29, all of them
        // used), 78 in all, plus 2 output levels, gives the 85 the jassert checks.
        std::array<int, numCarriedInSettings> ids {};
        int n = 0;

        for (int id : { (int) idEq1Lock, (int) idEq2Lock, (int) idEq3Lock, (int) idEq4Lock, (int) idEqMode })
            ids[(size_t) n++] = id;

        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < 16; ++i)
                ids[(size_t) n++] = leftChannel[(size_t) i] + channel;

            // Only left ids match bytes 7 to 29, since right ids sit at 35 to 57; adding the
            // channel gives the right partner.
            for (int byte = 7; byte <= 29; ++byte)
                for (int id = 0; id < idSnapshot; ++id)
                    if (settingsByteOf (id) == byte && codecOf (id).mask == 0)
                        ids[(size_t) n++] = id + channel;
        }

        // The output levels, at bytes 59 and 60, come last.
        ids[(size_t) n++] = idOutLevelL;
        ids[(size_t) n++] = idOutLevelR;
        jassert (n == numCarriedInSettings);
        return ids;
    }();

    return order;
}
