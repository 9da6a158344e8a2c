/*
 * Checks the ParamData catalogue: the names of automatable and non-automatable parameters, the
 * kind of each index, the choice lists, the float and double defaults, the ordered value tables,
 * the filter-bit look-ups, and the initial values the params manager gives non-automatable
 * parameters. Every test reads the tables through the shared index constants, so renumbering an id
 * or moving an entry fails here rather than in the audio or UI code. Value tables are checked by a
 * fingerprint of first, last, sum and position-weighted sum instead of entry by entry. Indexes
 * outside each table are probed on purpose, to pin what each look-up returns then: an empty list,
 * zero, -1 or an int -1.
 */
#include <gtest/gtest.h>

#include "parameters/ParamData.h"
#include "parameters/ParamsManager.h"

#include <numeric>
#include <set>

using namespace ParamData;

//==============================================================================
TEST (ParamDataNames, automatableNamesAtBothEndsAndAcrossTheTable)
{
    // Spot checks at the first and last index and at a spread between them; a table shifted by one
    // anywhere makes at least one of these pairs disagree.
    const std::pair<int, const char*> cases[] = {
        { idEqMode, "EQ MODE" },
        { idEngageL, "ENGAGE L" },
        { idEngageR, "ENGAGE R" },
        { idOutLevelR, "OUT LEVEL R" },
        { idHpfResonanceR, "HPF R resonance" },
        { idLpfFreqL, "LPF L frequency" },
        { idEq1BandwidthL, "EQ1 L bandwidth" },
        { idEq4BandwidthR, "EQ4 R bandwidth" },
        { idPulBypassL, "PUL L bypass" },
        { idPulHiBoostBandwidthR, "PUL R hi boost bandwidth" },
        { idPulHiCutFreqR, "PUL R hi cut frequency" },
        { idHpfResonantEnableL, "HPF L resonant enable" },
        { idEq1Lock, "EQ1 lock" },
        { idEq1ShelfEnableR, "EQ1 R shelf enable" },
        { idEq2Lock, "EQ2 lock" },
        { idEq4Lock, "EQ4 lock" },
        { idEq4AutoQR, "EQ4 R autoQ" },
        { idEq4ShelfEnableR, "EQ4 R shelf enable" },
        { idSnapshot, "SNAPSHOT" },
    };

    // EXPECT_STREQ compares the characters, so two equal strings stored apart still pass.
    for (const auto& [index, name] : cases)
        EXPECT_STREQ (paramName[index], name) << "index " << index;
}

TEST (ParamDataNames, namesAreUniqueAndPairsDifferOnlyInTheChannelLetter)
{
    // insert's second member is false on a repeat, so a duplicated name fails and is printed.
    std::set<std::string> seen;

    for (int i = 0; i < numAutomatableParams; ++i)
        EXPECT_TRUE (seen.insert (paramName[i]).second) << paramName[i];

    // Each index is the L member of a pair whose R twin sits at the next index, e.g. 1 is ENGAGE L
    // and 2 is ENGAGE R.
    for (int first : { 1, 3, 7, 17, 25, 33, 41, 49, 63, 65, 70, 83 })
    {
        const auto left = juce::String (paramName[first]);
        // lastIndexOf returns the position of the space, so adding one points at the letter; with
        // no " L" it returns -1, letter becomes 0 and the assertion stops the case. For "HPF L
        // resonant enable" the space is at 3 and letter is 4.
        const auto letter = left.lastIndexOf (" L") + 1;
        ASSERT_GT (letter, 0) << left;
        // Swapping only that one character must give the next name exactly, so the two names of a
        // pair may differ in nothing else.
        EXPECT_EQ (left.replaceSection (letter, 1, "R"), juce::String (paramName[first + 1]));
    }
}

TEST (ParamDataNames, nonAutomatableNamesAtBothEndsAndAcrossTheTable)
{
    // Same spot checks over the non-automatable name table, which is indexed by the na constants.
    const std::pair<int, const char*> cases[] = {
        { naIsConnected, "IS CONNECTED" },
        { naSelectedChannel, "SELECTED CHANNEL" },
        { naMouseOverParam, "MOUSE OVER PARAM" },
        { naInLvlPeakL, "IN LVL PEAK L" },
        { naInLvlRmsPhR, "IN LVL RMS PH R" },
        { naOutLvlPeakL, "OUT LVL PEAK L" },
        { naOutLvlRmsPhR, "OUT LVL RMS PH R" },
        { naPopupMenuOpened, "PopupMenuOpened" },
        { naAnalyserOnOff, "ANALYSER ON/OFF" },
        { naAnalyserIoRouteId, "ANALYSER I/O ROUTE ID" },
        { naFilterAuditionRight, "FILTER AUDITION (RIGHT)" },
        { naHintDescription, "HINT DESCRIPTION" },
        { naProcessorReadyToPlay, "PROCESSOR READY TO PLAY" },
    };

    for (const auto& [index, name] : cases)
        EXPECT_STREQ (naParamName[index], name) << "index " << index;

    // Pins the last non-automatable index, so adding or removing an entry before it fails here; 57
    // and 58 are probed as unlisted further down.
    EXPECT_EQ (naProcessorReadyToPlay, 56);
}

//==============================================================================
TEST (ParamDataKinds, choiceSwitchAndFloatIndexes)
{
    // The engage and bypass pairs of every section, read from the index constants used across
    // these tests, plus the block 65 to 84 filled in below.
    std::set<int> switches { 1, 2, 5, 6, 11, 12, 15, 16, 23, 24, 31, 32, 39, 40, 47, 48 };
    for (int i = 65; i <= 84; ++i)
        switches.insert (i);

    for (int i = 0; i < numAutomatableParams; ++i)
    {
        // Index 0 (EQ MODE) and 85 (SNAPSHOT) are the only choices; e.g. i = 5 is a switch and i =
        // 7 a float.
        const auto expected = (i == 0 || i == 85) ? kindChoice : (switches.count (i) > 0 ? kindSwitch : kindFloat);
        EXPECT_EQ (paramKindArray[i], expected) << "index " << i;
    }
}

TEST (ParamDataKinds, choiceLists)
{
    EXPECT_EQ (getChoicesForParam (idEqMode), juce::StringArray ("STEREO", "MS MODE", "DUAL MONO"));

    const auto snapshots = getChoicesForParam (idSnapshot);
    // Thirty-two snapshot choices labelled from "1" to "32", so position 0 reads "1".
    ASSERT_EQ (snapshots.size(), 32);
    EXPECT_EQ (snapshots[0], "1");
    EXPECT_EQ (snapshots[31], "32");

    // Switches get a two-entry OFF/ON list, in that order.
    EXPECT_EQ (getChoicesForParam (idEngageL), juce::StringArray ("OFF", "ON"));
    EXPECT_EQ (getChoicesForParam (idEq4ShelfEnableR), juce::StringArray ("OFF", "ON"));

    // -1 and 86 lie outside the table, while 3 and 9 are float parameters; all four give an empty
    // list rather than failing.
    for (int index : { -1, 3, 9, 86 })
        EXPECT_TRUE (getChoicesForParam (index).isEmpty()) << "index " << index;
}

//==============================================================================
TEST (ParamDataDefaults, table)
{
    // Indexes outside the table (-1, 86, 1000, the lowest int) fall back to 0; engage and the
    // bypass switches default to 1.
    const std::pair<int, float> cases[] = {
        { -1, 0.0f },
        { idEqMode, 0.0f },
        { idEngageL, 1.0f },
        { idOutLevelL, 0.0f },
        { idHpfBypassL, 1.0f },
        { idHpfFreqL, 10.0f },
        { idLpfFreqL, 38000.0f },
        { idLpfFreqR, 38000.0f },
        { idEq1FreqL, 132.0f },
        { idEq1BandwidthL, 1.6f },
        { idEq2FreqL, 537.0f },
        { idEq3FreqL, 2018.0f },
        { idEq4FreqL, 7026.0f },
        { idEq4BandwidthR, 1.6f },
        { idPulBypassL, 1.0f },
        { idPulLoFreqL, 20.0f },
        { idPulHiBoostFreqL, 3000.0f },
        { idPulHiCutFreqL, 20000.0f },
        { idHpfSlopeR, 1.0f },
        { idHpfResonantEnableL, 0.0f },
        { idSnapshot, 0.0f },
        { 86, 0.0f },
        { 1000, 0.0f },
        { std::numeric_limits<int>::min(), 0.0f },
    };

    for (const auto& [index, value] : cases)
        EXPECT_EQ (getParamDefaultValue (index), value) << "index " << index;

    // 1.6 as a float widened to double is 1.600000023841858, so this pins that the float path
    // stores a float and not an exact 1.6.
    EXPECT_EQ ((double) getParamDefaultValue (idEq1BandwidthL), 1.600000023841858);
}

TEST (ParamDataDefaults, everyIndexAboveSixtySixDefaultsToZero)
{
    // From 67 upward every default is zero, so none of the later switches, nor the snapshot,
    // starts on.
    for (int i = 67; i < numAutomatableParams; ++i)
        EXPECT_EQ (getParamDefaultValue (i), 0.0f) << "index " << i;
}

TEST (ParamDataDefaults, doublePrecisionDefaultsMatchTheFloatOnes)
{
    // The range runs one past each end, -1 and numAutomatableParams, so the fallback values of the
    // two functions must also agree.
    for (int i = -1; i <= numAutomatableParams; ++i)
        EXPECT_EQ ((float) getParamDefaultValueDouble (i), getParamDefaultValue (i)) << "index " << i;

    // The double path gives 1.6 and 38000 exactly, not a widened float; 21 is the EQ1 L bandwidth
    // and 13 the LPF L frequency used above.
    EXPECT_EQ (getParamDefaultValueDouble (21), 1.6);
    EXPECT_EQ (getParamDefaultValueDouble (13), 38000.0);
}

//==============================================================================
struct TableFingerprint
{
    // Used as the test name of each instance.
    const char* name;
    // Points into the std::array held by the catalogue; it owns nothing and relies on that table
    // outliving the test.
    const int* entries;
    // Taken from the array's template size, so the declared length is part of what is checked.
    int size;
    int first, last;
    // Kept in long long to match the running totals computed in the test.
    long long sum, weightedSum; // sum of entries, and of position * entry
};

// Deduces N from the table, so a caller can't pass a wrong length.
template <std::size_t N>
static TableFingerprint fingerprint (const char* name, const std::array<int, N>& t, int first, int last, long long sum, long long weighted)
{
    return { name, t.data(), (int) N, first, last, sum, weighted };
}

// Parameterised fixture; each table below becomes its own test instance.
class ValueTables : public ::testing::TestWithParam<TableFingerprint>
{
};

TEST_P (ValueTables, holdTheUnitsPositionsInOrder)
{
    const auto& t = GetParam();
    // Stops before entries[0] is read on an empty table.
    ASSERT_GT (t.size, 0);
    EXPECT_EQ (t.entries[0], t.first);
    EXPECT_EQ (t.entries[t.size - 1], t.last);

    long long sum = 0, weighted = 0;
    for (int i = 0; i < t.size; ++i)
    {
        sum += t.entries[i];
        weighted += (long long) i * t.entries[i];

        if (i > 0)
        {
            // Neighbours may be equal but never fall, so eq4's two final 23064 entries pass.
            EXPECT_LE (t.entries[i - 1], t.entries[i]) << "position " << i;
        }
    }

    // The weighted sum changes when entries are moved, sorted or dropped.
    EXPECT_EQ (sum, t.sum);
    // e.g. {1, 2} and {2, 1} both sum to 3, but their weighted sums are 2 and 1.
    EXPECT_EQ (weighted, t.weightedSum);
}

// The lambda names each instance after its table, so a failure reports e.g. .../eq4 rather than an
// ordinal.
INSTANTIATE_TEST_SUITE_P (
    ParamData,
    ValueTables,
    ::testing::Values (
        fingerprint ("outputLvl", outputLvlArray, -100, 100, 2633, 589545),
        fingerprint ("hpf", hpf_HzArray, 10, 240, 3806, 101360),
        fingerprint ("lpf", lpf_kHzArray, 2, 38, 573, 11592),
        fingerprint ("eq1", eq1_HzArray, 22, 475, 47952, 8227475),
        fingerprint ("eq2", eq2_HzArray, 90, 2000, 197631, 34035983),
        fingerprint ("eq3", eq3_HzArray, 460, 10584, 1057028, 181830854),
        fingerprint ("eq4", eq4_HzArray, 960, 23064, 2094727, 364780829),
        fingerprint ("eqGain", eq_GainArray, -150, 150, 0, 1393800),
        fingerprint ("eqQ", eq_QArray, 1, 100, 633, 13924),
        fingerprint ("pulGain", pulltec_GainArray, 0, 100, 5050, 338350),
        fingerprint ("pulHiBQ", pulltec_HiBQArray, 0, 100, 5050, 338350),
        fingerprint ("pulHiCutGain", pulltec_HiCutGainArray, 0, 100, 1387, 25491),
        fingerprint ("pulLoFreq", pulltec_LoFreqArray, 20, 100, 210, 450),
        fingerprint ("pulHiBoostFreq", pulltec_HiBoostFreqArray, 3000, 28000, 112000, 710000),
        fingerprint ("pulHiCutFreq", pulltec_HiCutFreqArray, 5000, 20000, 35000, 50000)),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (ParamDataTables, irregularEntriesTheUnitReliesOn)
{
    // eq4 climbs to 23064 and repeats it as its last two entries.
    EXPECT_EQ (eq4_HzArray[253], 22737);
    EXPECT_EQ (eq4_HzArray[254], 23064);
    EXPECT_EQ (eq4_HzArray[255], 23064);

    // outputLvl steps from -12 straight to -10; no entry holds -11.
    EXPECT_EQ (outputLvlArray[47], -12);
    EXPECT_EQ (outputLvlArray[48], -10);
    EXPECT_EQ (std::count (outputLvlArray.begin(), outputLvlArray.end(), -11), 0);

    // eq_Gain steps by one from -100 at 25 to 100 at 225, with 0 at 125, then jumps by two to 102.
    EXPECT_EQ (eq_GainArray[25], -100);
    EXPECT_EQ (eq_GainArray[26], -99);
    EXPECT_EQ (eq_GainArray[125], 0);
    EXPECT_EQ (eq_GainArray[224], 99);
    EXPECT_EQ (eq_GainArray[225], 100);
    EXPECT_EQ (eq_GainArray[226], 102);

    // eq_Q steps by two after 26 and has reached 70 by position 29.
    EXPECT_EQ (eq_QArray[25], 26);
    EXPECT_EQ (eq_QArray[26], 28);
    EXPECT_EQ (eq_QArray[29], 70);

    // These positions hold the frequency defaults tested above: 132, 537, 2018 and 7026 for EQ1 to
    // EQ4.
    EXPECT_EQ (eq1_HzArray[100], 132);
    EXPECT_EQ (eq2_HzArray[100], 537);
    EXPECT_EQ (eq2_HzArray[250], 1886);
    EXPECT_EQ (eq3_HzArray[61], 2018);
    EXPECT_EQ (eq4_HzArray[133], 7026);
    EXPECT_EQ (pulltec_HiCutGainArray[1], 3);
}

//==============================================================================
TEST (ParamDataFilters, bypassLookUp)
{
    // Left filters take bits 0x1 to 0x200 and right filters the same bits moved up to 0x400 to
    // 0x80000. A left bit together with its right twin, like 0x401, gives the left bypass. Some
    // mixes of the four PUL bits map to the PUL bypass (0xC0, 0x3C0) while others give -1 (0x140,
    // 0x300); filterNone gives 86, and anything with a bit above it gives -1.
    const std::pair<int, int> cases[] = {
        { 0x1, idHpfBypassL },
        { 0x401, idHpfBypassL },
        { 0x2, idLpfBypassL },
        { 0x802, idLpfBypassL },
        { 0x4, idEq1BypassL },
        { 0x1004, idEq1BypassL },
        { 0x8, idEq2BypassL },
        { 0x2008, idEq2BypassL },
        { 0x10, idEq3BypassL },
        { 0x4010, idEq3BypassL },
        { 0x20, idEq4BypassL },
        { 0x8020, idEq4BypassL },
        { 0x40, idPulBypassL },
        { 0x80, idPulBypassL },
        { 0xC0, idPulBypassL },
        { 0x100, idPulBypassL },
        { 0x200, idPulBypassL },
        { 0x3C0, idPulBypassL },
        { 0x10040, idPulBypassL },
        { 0x20080, idPulBypassL },
        { 0x300C0, idPulBypassL },
        { 0x40100, idPulBypassL },
        { 0x80200, idPulBypassL },
        { 0xF03C0, idPulBypassL },
        { 0x400, idHpfBypassR },
        { 0x800, idLpfBypassR },
        { 0x1000, idEq1BypassR },
        { 0x2000, idEq2BypassR },
        { 0x4000, idEq3BypassR },
        { 0x8000, idEq4BypassR },
        { 0x10000, idPulBypassR },
        { 0x20000, idPulBypassR },
        { 0x30000, idPulBypassR },
        { 0x40000, idPulBypassR },
        { 0x80000, idPulBypassR },
        { 0xF0000, idPulBypassR },
        { 0x400000, 86 },
        { 0, -1 },
        { -1, -1 },
        { 0x3, -1 },
        { 0x140, -1 },
        { 0x300, -1 },
        { 0x400001, -1 },
        { std::numeric_limits<int>::min(), -1 },
        { std::numeric_limits<int>::max(), -1 },
    };

    // Ids print in hex so the failing bit pattern is readable.
    for (const auto& [id, expected] : cases)
        EXPECT_EQ (getBypassParamForFilter (id), expected) << "id 0x" << std::hex << id;
}

TEST (ParamDataFilters, bandParametersOfEachBandAndChannel)
{
    struct Case
    {
        int band, channel;
        int filter, bypass, freq, gain, bandwidth, autoQ, shelf;
    };

    // EQ2 and EQ3 have no shelf switch (-1); bands outside 0 to 3 give filterNone, 86 for the four
    // main ids and -1 for autoQ and shelf.
    const Case cases[] = {
        { parametricEq1, 0, 0x4, 15, 17, 19, 21, 70, 72 },
        { parametricEq1, 1, 0x1000, 16, 18, 20, 22, 71, 73 },
        { parametricEq2, 0, 0x8, 23, 25, 27, 29, 75, -1 },
        { parametricEq2, 1, 0x2000, 24, 26, 28, 30, 76, -1 },
        { parametricEq3, 0, 0x10, 31, 33, 35, 37, 78, -1 },
        { parametricEq3, 1, 0x4000, 32, 34, 36, 38, 79, -1 },
        { parametricEq4, 0, 0x20, 39, 41, 43, 45, 81, 83 },
        { parametricEq4, 1, 0x8000, 40, 42, 44, 46, 82, 84 },
        { 4, 0, filterNone, 86, 86, 86, 86, -1, -1 },
        { -1, 1, filterNone, 86, 86, 86, 86, -1, -1 },
    };

    for (const auto& c : cases)
    {
        // An int outside the enum's range is cast in on purpose to reach the fallback.
        const auto p = bandParams (static_cast<ParametricEqNo> (c.band), c.channel);
        const auto what = "band " + std::to_string (c.band) + " channel " + std::to_string (c.channel);
        EXPECT_EQ ((int) p.filter, c.filter) << what;
        // Compared as vectors so one failure shows all six ids at once.
        EXPECT_EQ (std::vector<int> ({ p.bypass, p.freq, p.gain, p.bandwidth, p.autoQ, p.shelf }),
                   std::vector<int> ({ c.bypass, c.freq, c.gain, c.bandwidth, c.autoQ, c.shelf }))
            << what;
    }
}

TEST (ParamDataFilters, identifierValues)
{
    // secondChannelShift moves a left filter bit onto its right twin, e.g. 0x1 onto 0x400.
    EXPECT_EQ (filterHpfL << secondChannelShift, filterHpfR);
    EXPECT_EQ (filterHiCutL << secondChannelShift, filterHiCutR);
    EXPECT_EQ (filterHiCutR, 0x80000);
    EXPECT_EQ (filterNone, 0x400000);
    EXPECT_EQ (auditionLpf, 12);
    EXPECT_EQ (auditionEq4HighShelf, 7);
    EXPECT_EQ (parametricEq4, 3);
}

//==============================================================================
TEST (ParamDataInitialValues, typesAndValues)
{
    // Shortens the repeated calls into the params manager.
    auto init = [] (int index) { return CalvexaParamsManager::getInitValueForNonAutomatableParam (index); };

    // The variant's type is checked as well as its value, since a bool and an int 0 would compare
    // alike.
    EXPECT_TRUE (init (naIsConnected).isBool());
    EXPECT_FALSE ((bool) init (naIsConnected));
    EXPECT_TRUE (init (naSelectedChannel).isInt());
    EXPECT_TRUE (init (naChannelFocus).isDouble());
    EXPECT_TRUE (init (naScaleFactor).isDouble());
    // A float 1.15 widened to double, so the stored value is a float.
    EXPECT_EQ ((double) init (naScaleFactor), 1.149999976158142);
    EXPECT_TRUE (init (naMouseOverFilter).isInt());
    // Mouse-over and drag filters start at the filterNone value 0x400000.
    EXPECT_EQ ((int) init (naMouseOverFilter), 0x400000);
    EXPECT_EQ ((int) init (naMouseDragFilter), 0x400000);
    EXPECT_TRUE (init (naShouldBeConnected).isBool());
    EXPECT_TRUE ((bool) init (naShouldBeConnected));
    EXPECT_TRUE ((bool) init (naAnalyserOnOff));
    EXPECT_EQ ((int) init (naAnalyserResolution), 10);
    EXPECT_EQ ((double) init (naAnalyserSpeed), 0.75);
    EXPECT_EQ ((double) init (naAnalyserZoom), -90.0);
    EXPECT_EQ ((int) init (naAnalyserIoRouteId), 2);
    EXPECT_TRUE (init (naSelectedPreset).isString());
    EXPECT_EQ (init (naSelectedPreset).toString(), "Default");
    EXPECT_TRUE (init (naHintDescription).isString());
    EXPECT_TRUE (init (naHintDescription).toString().isEmpty());
    EXPECT_EQ ((int) init (naAutomatableParamId), -1);
    EXPECT_EQ ((int) init (naNonAutomatableParamId), -1);
    EXPECT_TRUE (init (naProcessorReadyToPlay).isBool());

    // Relies on the level-meter indexes being contiguous from the input peak L to the output RMS
    // PH R; each starts as a double -120.
    for (int i = naInLvlPeakL; i <= naOutLvlRmsPhR; ++i)
    {
        EXPECT_TRUE (init (i).isDouble()) << "index " << i;
        EXPECT_EQ ((double) init (i), -120.0) << "index " << i;
    }
}

TEST (ParamDataInitialValues, arraysOfTheDragAndCursorValues)
{
    // The drag value is a one-element array holding int -1.
    const auto drag = CalvexaParamsManager::getInitValueForNonAutomatableParam (naHandleXyqDrag);
    ASSERT_TRUE (drag.isArray());
    ASSERT_EQ (drag.size(), 1);
    EXPECT_TRUE (drag[0].isInt());
    EXPECT_EQ ((int) drag[0], -1);

    // The cursor is a two-element array whose entries hold no value yet.
    const auto cursor = CalvexaParamsManager::getInitValueForNonAutomatableParam (naChartCursorXyCoord);
    ASSERT_TRUE (cursor.isArray());
    ASSERT_EQ (cursor.size(), 2);
    EXPECT_TRUE (cursor[0].isVoid());
    EXPECT_TRUE (cursor[1].isVoid());
}

TEST (ParamDataInitialValues, unlistedIndexesGiveIntMinusOne)
{
    // Unlisted indexes, including 57 and 58 past the last one, give int -1 like the id fields.
    for (int index : { -1, 57, 58, 1000, std::numeric_limits<int>::min() })
    {
        const auto v = CalvexaParamsManager::getInitValueForNonAutomatableParam (index);
        EXPECT_TRUE (v.isInt()) << "index " << index;
        EXPECT_EQ ((int) v, -1) << "index " << index;
    }
}

TEST (ParamDataInitialValues, mouseOverParamBitSet)
{
    const auto text = CalvexaParamsManager::getInitValueForNonAutomatableParam (naMouseOverParam);
    ASSERT_TRUE (text.isString());
    // Eighty-seven characters: a single 1 followed by 86 zeros.
    EXPECT_EQ (text.toString(), "1" + juce::String::repeatedString ("0", 86));

    // Bit 0 is the rightmost character and bit width-1 the leftmost; a bit outside the width gives
    // all zeros, a negative width an empty string, and noParamBit with width 1000 gives a string
    // of numParamBits characters.
    EXPECT_EQ (getVarPrmBitset (0, 4).toString(), "0001");
    EXPECT_EQ (getVarPrmBitset (3, 4).toString(), "1000");
    EXPECT_EQ (getVarPrmBitset (9, 4).toString(), "0000");
    EXPECT_EQ (getVarPrmBitset (-1, 3).toString(), "000");
    EXPECT_EQ (getVarPrmBitset (0, -5).toString(), "");
    EXPECT_EQ (getVarPrmBitset (noParamBit, 1000).toString().length(), numParamBits);
}
