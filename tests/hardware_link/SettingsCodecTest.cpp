/*
 * Checks the settings-frame codec for the 85 automatable ids it carries against a hand-written
 * table giving each id's byte and bit mask. A parameterised suite takes every legal value of every
 * id through encoding, a write into a patterned frame, a read back and decoding. It also decodes
 * all 256 byte values and checks that encoding them again settles. Fixed worked values cover
 * rounding, ties, clamping and the swapped mode values. Separate tests pin the lock marker in byte
 * 2, the snapshot id that writes nothing, and the read order.
 */
#include "LinkTestSupport.h"
#include "parameters/ParameterTools.h"

#include <cmath>
#include <cstring>

using namespace link_test;
namespace pd = ParamData;

namespace
{
/** Where each automatable id lives in the settings frame, written out from the
    frame layout independently of the codec's own table: byte, mask (0 for a
    whole byte). */
struct Place
{
    int byte;
    int mask;
};

// The table is indexed by id, so entries must follow the id numbering. A mask of 0 means the id
// owns the whole byte.
const std::array<Place, 85> places { {
    { 1, 0x03 }, // 0 EQ MODE
    { 3, 0x10 },
    { 31, 0x10 }, // ENGAGE
    { 59, 0 },
    { 60, 0 }, // OUT LEVEL
    { 5, 0x40 },
    { 33, 0x40 },
    { 7, 0 },
    { 35, 0 },
    { 8, 0 },
    { 36, 0 }, // HPF bypass, frequency, resonance
    { 5, 0x20 },
    { 33, 0x20 },
    { 9, 0 },
    { 37, 0 }, // LPF
    { 5, 0x10 },
    { 33, 0x10 },
    { 10, 0 },
    { 38, 0 },
    { 11, 0 },
    { 39, 0 },
    { 12, 0 },
    { 40, 0 }, // EQ1
    { 5, 0x08 },
    { 33, 0x08 },
    { 13, 0 },
    { 41, 0 },
    { 14, 0 },
    { 42, 0 },
    { 15, 0 },
    { 43, 0 }, // EQ2
    { 5, 0x04 },
    { 33, 0x04 },
    { 16, 0 },
    { 44, 0 },
    { 17, 0 },
    { 45, 0 },
    { 18, 0 },
    { 46, 0 }, // EQ3
    { 5, 0x02 },
    { 33, 0x02 },
    { 19, 0 },
    { 47, 0 },
    { 20, 0 },
    { 48, 0 },
    { 21, 0 },
    { 49, 0 }, // EQ4
    { 5, 0x01 },
    { 33, 0x01 }, // PUL bypass
    { 22, 0 },
    { 50, 0 },
    { 23, 0 },
    { 51, 0 },
    { 24, 0 },
    { 52, 0 },
    { 25, 0 },
    { 53, 0 }, // lo boost, lo cut, lo freq, hi boost
    { 26, 0 },
    { 54, 0 },
    { 27, 0 },
    { 55, 0 },
    { 28, 0 },
    { 56, 0 },
    { 29, 0 },
    { 57, 0 }, // hi bw, hi freq, hi cut, hi cut freq
    { 3, 0x04 },
    { 31, 0x04 },
    { 3, 0x08 },
    { 31, 0x08 }, // HPF slope, resonant enable
    { 1, 0x80 },
    { 4, 0x08 },
    { 32, 0x08 },
    { 3, 0x02 },
    { 31, 0x02 }, // EQ1 lock, auto-Q, shelf
    { 1, 0x40 },
    { 4, 0x04 },
    { 32, 0x04 }, // EQ2
    { 1, 0x20 },
    { 4, 0x02 },
    { 32, 0x02 }, // EQ3
    { 1, 0x10 },
    { 4, 0x01 },
    { 32, 0x01 },
    { 3, 0x01 },
    { 31, 0x01 }, // EQ4 lock, auto-Q, shelf
} };

bool isLock (int id)
{
    return id == pd::idEq1Lock || id == pd::idEq2Lock || id == pd::idEq3Lock || id == pd::idEq4Lock;
}

bool isHiCut (int id)
{
    return id == pd::idPulHiCutL || id == pd::idPulHiCutR;
}

bool isResonance (int id)
{
    return id == pd::idHpfResonanceL || id == pd::idHpfResonanceR;
}

/** Every legal plug-in value of an id with the frame value it must give. */
std::vector<std::pair<float, int>> legalValuesWithFrameValues (int id)
{
    std::vector<std::pair<float, int>> cases;
    const auto table = ParameterTools::getTableForParam (id);

    if (! table.isEmpty())
    {
        for (int i = 0; i < table.size; ++i)
        {
            const auto value = (float) table.valueAt (i);
            // Encoding a table value yields whatever position nearestEntryPosition finds for its
            // entry, which need not be i when entries repeat.
            const auto firstPosition = ParameterTools::nearestEntryPosition (table.entries, table.size, table.entries[i]);
            int expected = firstPosition;

            // Hi cut positions are sent from 228 upward, so position 1 travels as 229. Passive
            // gain amounts are sent as the entry itself, so lo boost 10.0 travels as 100.
            if (isHiCut (id))
                expected = 228 + i;
            else if (table.entries == pd::pulltec_GainArray.data())
                expected = table.entries[i]; // passive amounts travel in tenths

            cases.push_back ({ value, expected });
        }
    }
    else if (id == pd::idEqMode)
    {
        // The frame swaps the mode's last two values: 1 travels as 2 and 2 as 1.
        cases = { { 0.0f, 0 }, { 1.0f, 2 }, { 2.0f, 1 } };
    }
    else if (isResonance (id))
    {
        // Resonance 0..100 maps to frame values 155..255.
        for (int v = 0; v <= 100; ++v)
            cases.push_back ({ (float) v, v + 155 });
    }
    else
    {
        // The remaining ids are switches: off is 0 and on is the id's mask bits. For example,
        // engage L on gives 0x10.
        cases = { { 0.0f, 0 }, { 1.0f, places[(size_t) id].mask } };
    }

    return cases;
}

// Each byte depends on its index, so a write that touches a neighbouring bit or byte shows up as a
// change.
Frame patternFrame()
{
    Frame f;

    for (size_t i = 0; i < f.size(); ++i)
        f[i] = (char) (0xA5 ^ (i * 7));

    return f;
}
} // namespace

//==============================================================================
class SettingsCodecPerParameter : public ::testing::TestWithParam<int>
{
};

TEST_P (SettingsCodecPerParameter, everyLegalValueRoundTripsThroughItsPlaceOnly)
{
    const auto id = GetParam();
    const auto place = places[(size_t) id];
    const auto toFrame = CalvexaHidBridge::getLambdaHidFloatToInt (id);
    const auto toValue = CalvexaHidBridge::getLambdaHidIntToFloat (id);
    const auto write = CalvexaHidBridge::getLambdaUpdateFrame (id);
    const auto range = CalvexaParamsManager::getRangeForParam (id, false);

    // The codec's byte for the id must match the hand-written table.
    EXPECT_EQ (HidSettingsCodec::settingsByteOf (id), place.byte);

    for (auto [value, expectedFrameValue] : legalValuesWithFrameValues (id))
    {
        SCOPED_TRACE (juce::String ("id ") + juce::String (id) + " value " + juce::String (value));
        const auto frameValue = toFrame (value);
        EXPECT_EQ (frameValue, expectedFrameValue);

        // Written into a frame full of other bits, only its own bits change
        // (and the lock-write marker for a lock).
        const auto before = patternFrame();
        auto frame = before;
        write (frame.data(), frameValue);

        for (int i = 0; i < 64; ++i)
        {
            // Only the id's own bits may differ: its mask for a switch, or all eight bits for a
            // whole byte. For example, engage L may flip only 0x10 of byte 3.
            const auto ownBits = i == place.byte ? (place.mask == 0 ? 0xFF : place.mask) : 0;
            const auto changed = ((std::uint8_t) frame[(size_t) i] ^ (std::uint8_t) before[(size_t) i]) & ~ownBits;

            // Every lock write sets byte 2 to 1, so for a lock that byte is checked for the marker
            // instead.
            if (isLock (id) && i == 2)
                EXPECT_EQ (frame[2], 1);
            else
                EXPECT_EQ (changed, 0) << "byte " << i;
        }

        const auto read = HidSettingsCodec::readSettingsFrameValue (id, frame.data());
        // A read yields a single byte, so it is compared with the low byte of the encoded value.
        EXPECT_EQ (read, frameValue & 0xFF);

        // Back in the plug-in, after the store's snap, it is the same value.
        const auto decoded = toValue (read);
        EXPECT_EQ ((float) range.snapToLegalValue (decoded), value);

        // A decoded hi cut value matches only after the store's snap, so exact equality is checked
        // for the other ids alone.
        if (! isHiCut (id))
        {
            EXPECT_FLOAT_EQ (decoded, value);
        }
    }
}

TEST_P (SettingsCodecPerParameter, everyFrameByteDecodesToALegalValueThatEncodesBackToItsPosition)
{
    const auto id = GetParam();
    const auto toFrame = CalvexaHidBridge::getLambdaHidFloatToInt (id);
    const auto toValue = CalvexaHidBridge::getLambdaHidIntToFloat (id);
    const auto range = CalvexaParamsManager::getRangeForParam (id, false);

    for (int x = 0; x < 256; ++x)
    {
        const auto decoded = toValue (x);
        ASSERT_TRUE (std::isfinite (decoded)) << x;

        // Resonance below 155 is left for the store's snap.
        if (isResonance (id) && x < 155)
        {
            // Such a decoded value is negative; for example, 100 gives -55, as the worked values
            // also check.
            EXPECT_EQ (decoded, (float) (x - 155));
            continue;
        }

        const auto snapped = (float) range.snapToLegalValue (decoded);
        const auto again = toFrame (snapped);
        // Another round of encoding and decoding must not move the value again, so one round
        // already reaches a fixed point.
        EXPECT_EQ (toValue (again), toValue (toFrame (toValue (again)))) << "frame value " << x;
        EXPECT_EQ ((float) range.snapToLegalValue (toValue (again)), snapped) << "frame value " << x;
    }
}

// Ids 0 to 84, the same range the place table covers.
INSTANTIATE_TEST_SUITE_P (AllCarriedParameters, SettingsCodecPerParameter, ::testing::Range (0, 85));

//==============================================================================
TEST (SettingsCodec, workedValues)
{
    struct Case
    {
        int id;
        float value;
        int frameValue;
    };

    // Each case pairs a plug-in value with the frame value it must encode to. The switch threshold
    // shows in engage L, where 0.5 stays off and 0.6 gives 0x10. The snapshot id encodes as -1.
    const Case cases[] = {
        { pd::idEq1FreqL, 132.0f, 100 },
        { pd::idEq1GainL, 0.0f, 125 },
        { pd::idEq1GainL, 3.0f, 155 },
        { pd::idEq1GainL, -3.0f, 95 },
        { pd::idEq1GainL, -14.9f, 1 }, // tie between -15.0 and -14.8 goes up
        { pd::idEq1BandwidthL, 1.6f, 15 },
        { pd::idHpfFreqL, 100.0f, 22 },
        { pd::idHpfFreqL, 11.0f, 1 }, // tie between 10 and 12 goes up
        { pd::idHpfFreqL, 5.0f, 0 },
        { pd::idHpfFreqL, 300.0f, 38 },
        { pd::idLpfFreqL, 22500.0f, 20 }, // 22.5 rounds to 22: tie between 21 and 23 kHz
        { pd::idEq4FreqL, 23064.0f, 254 },
        { pd::idEq4FreqL, 30000.0f, 255 },
        { pd::idEqMode, 1.0f, 2 },
        { pd::idEqMode, 2.0f, 1 },
        { pd::idEngageL, 0.5f, 0 },
        { pd::idEngageL, 0.6f, 0x10 },
        { pd::idHpfResonanceL, 0.0f, 155 },
        { pd::idHpfResonanceL, 100.0f, 255 },
        { pd::idPulLoBoostL, 10.0f, 100 },
        { pd::idOutLevelL, -10.0f, 0 },
        { pd::idOutLevelL, 10.0f, 158 },
        { pd::idOutLevelL, 25.0f, 158 },
        { pd::idSnapshot, 3.0f, -1 },
    };

    for (auto& c : cases)
        EXPECT_EQ (CalvexaHidBridge::getLambdaHidFloatToInt (c.id) (c.value), c.frameValue) << "id " << c.id << " value " << c.value;

    auto decode = [] (int id, int x) { return CalvexaHidBridge::getLambdaHidIntToFloat (id) (x); };
    EXPECT_EQ (decode (pd::idHpfFreqL, 255), 240.0f);
    EXPECT_EQ (decode (pd::idEq4FreqL, 254), 23064.0f);
    // Out-of-range values clamp. 30 kHz on EQ4 encodes as 255, but both 254 and 255 decode to
    // 23064, and out level 25 gives the same 158 as 10.
    EXPECT_EQ (decode (pd::idEq4FreqL, 255), 23064.0f);
    // Mode byte 3, which no mode encodes to, decodes to mode 0.
    EXPECT_EQ (decode (pd::idEqMode, 3), 0.0f);
    EXPECT_EQ (decode (pd::idHpfResonanceL, 100), -55.0f);
    EXPECT_FLOAT_EQ (decode (pd::idPulHiCutL, 229), 0.4f);
    EXPECT_EQ (decode (pd::idPulHiCutL, 100), 0.0f);
    EXPECT_EQ (decode (pd::idPulLoBoostL, 150), 10.0f);
    EXPECT_EQ (decode (pd::idOutLevelL, 200), 10.0f);
    EXPECT_EQ (decode (pd::idLpfFreqL, 0), 2000.0f);
}

TEST (SettingsCodec, lockWritesMarkByteTwoAndSnapshotWritesNothing)
{
    Frame frame {};
    CalvexaHidBridge::getLambdaUpdateFrame (pd::idEq3Lock) (frame.data(), 0x20);
    EXPECT_EQ ((std::uint8_t) frame[1], 0x20);
    EXPECT_EQ (frame[2], 1);

    // Byte 2 is cleared first, so the second write proves that a write clearing the lock bit still
    // sets the marker.
    frame[2] = 0;
    CalvexaHidBridge::getLambdaUpdateFrame (pd::idEq3Lock) (frame.data(), 0);
    EXPECT_EQ ((std::uint8_t) frame[1], 0x00);
    EXPECT_EQ (frame[2], 1);

    const auto before = patternFrame();
    auto after = before;
    CalvexaHidBridge::getLambdaUpdateFrame (pd::idSnapshot) (after.data(), 7);
    // The snapshot id leaves every byte as it was and reads back as -1.
    EXPECT_EQ (after, before);
    EXPECT_EQ (HidSettingsCodec::readSettingsFrameValue (pd::idSnapshot, before.data()), -1);
}

TEST (SettingsCodec, readOrderCoversEveryCarriedIdOnceInFrameOrder)
{
    const auto& order = HidSettingsCodec::getSettingsReadOrder();
    // Counts how often each id appears; each must appear exactly once.
    std::array<int, 85> seen {};

    for (auto id : order)
        ++seen[(size_t) id];

    for (int id = 0; id < 85; ++id)
        EXPECT_EQ (seen[(size_t) id], 1) << id;

    // Locks, then the mode; the left channel's bits and knobs before the right's.
    EXPECT_EQ (order[0], pd::idEq1Lock);
    EXPECT_EQ (order[4], pd::idEqMode);
    EXPECT_EQ (order[5], pd::idEngageL);
    EXPECT_EQ (order[21], pd::idHpfFreqL);
    EXPECT_EQ (order[43], pd::idPulHiCutFreqL);
    EXPECT_EQ (order[44], pd::idEngageR);
    // The two output levels close the order, left before right.
    EXPECT_EQ (order[83], pd::idOutLevelL);
    EXPECT_EQ (order[84], pd::idOutLevelR);
}
