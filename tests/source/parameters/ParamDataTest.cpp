#include <gtest/gtest.h>

#include "parameters/ParamData.h"
#include "parameters/ParamsManager.h"

#include <numeric>
#include <set>

using namespace ParamData;

//==============================================================================
TEST (ParamDataNames, automatableNamesAtBothEndsAndAcrossTheTable)
{
    const std::pair<int, const char*> cases[] = {
        { 0, "EQ MODE" },
        { 1, "ENGAGE L" },
        { 2, "ENGAGE R" },
        { 4, "OUT LEVEL R" },
        { 10, "HPF R resonance" },
        { 13, "LPF L frequency" },
        { 21, "EQ1 L bandwidth" },
        { 46, "EQ4 R bandwidth" },
        { 47, "PUL L bypass" },
        { 58, "PUL R hi boost bandwidth" },
        { 64, "PUL R hi cut frequency" },
        { 67, "HPF L resonant enable" },
        { 69, "EQ1 lock" },
        { 73, "EQ1 R shelf enable" },
        { 74, "EQ2 lock" },
        { 80, "EQ4 lock" },
        { 82, "EQ4 R autoQ" },
        { 84, "EQ4 R shelf enable" },
        { 85, "SNAPSHOT" },
    };

    for (const auto& [index, name] : cases)
        EXPECT_STREQ (paramName[index], name) << "index " << index;
}

TEST (ParamDataNames, namesAreUniqueAndPairsDifferOnlyInTheChannelLetter)
{
    std::set<std::string> seen;

    for (int i = 0; i < numAutomatableParams; ++i)
        EXPECT_TRUE (seen.insert (paramName[i]).second) << paramName[i];

    for (int first : { 1, 3, 7, 17, 25, 33, 41, 49, 63, 65, 70, 83 })
    {
        const auto left = juce::String (paramName[first]);
        const auto letter = left.lastIndexOf (" L") + 1;
        ASSERT_GT (letter, 0) << left;
        EXPECT_EQ (left.replaceSection (letter, 1, "R"), juce::String (paramName[first + 1]));
    }
}

TEST (ParamDataNames, nonAutomatableNamesAtBothEndsAndAcrossTheTable)
{
    const std::pair<int, const char*> cases[] = {
        { naIsConnected, "IS CONNECTED" },
        { 1, "SELECTED CHANNEL" },
        { 13, "MOUSE OVER PARAM" },
        { 16, "IN LVL PEAK L" },
        { 23, "IN LVL RMS PH R" },
        { 24, "OUT LVL PEAK L" },
        { 31, "OUT LVL RMS PH R" },
        { 36, "PopupMenuOpened" },
        { 42, "ANALYSER ON/OFF" },
        { 43, "ANALYSER I/O ROUTE ID" },
        { 49, "FILTER AUDITION (RIGHT)" },
        { 53, "HINT DESCRIPTION" },
        { naProcessorReadyToPlay, "PROCESSOR READY TO PLAY" },
    };

    for (const auto& [index, name] : cases)
        EXPECT_STREQ (naParamName[index], name) << "index " << index;

    EXPECT_EQ (naProcessorReadyToPlay, 56);
}

//==============================================================================
TEST (ParamDataKinds, choiceSwitchAndFloatIndexes)
{
    std::set<int> switches { 1, 2, 5, 6, 11, 12, 15, 16, 23, 24, 31, 32, 39, 40, 47, 48 };
    for (int i = 65; i <= 84; ++i)
        switches.insert (i);

    for (int i = 0; i < numAutomatableParams; ++i)
    {
        const auto expected = (i == 0 || i == 85) ? kindChoice : (switches.count (i) > 0 ? kindSwitch : kindFloat);
        EXPECT_EQ (paramKindArray[i], expected) << "index " << i;
    }
}

TEST (ParamDataKinds, choiceLists)
{
    EXPECT_EQ (getChoicesForParam (idEqMode), juce::StringArray ("STEREO", "MS MODE", "DUAL MONO"));

    const auto snapshots = getChoicesForParam (idSnapshot);
    ASSERT_EQ (snapshots.size(), 32);
    EXPECT_EQ (snapshots[0], "1");
    EXPECT_EQ (snapshots[31], "32");

    EXPECT_EQ (getChoicesForParam (idEngageL), juce::StringArray ("OFF", "ON"));
    EXPECT_EQ (getChoicesForParam (idEq4ShelfEnableR), juce::StringArray ("OFF", "ON"));

    for (int index : { -1, 3, 9, 86 })
        EXPECT_TRUE (getChoicesForParam (index).isEmpty()) << "index " << index;
}

//==============================================================================
TEST (ParamDataDefaults, table)
{
    const std::pair<int, float> cases[] = {
        { -1, 0.0f },
        { 0, 0.0f },
        { 1, 1.0f },
        { 3, 0.0f },
        { 5, 1.0f },
        { 7, 10.0f },
        { 13, 38000.0f },
        { 14, 38000.0f },
        { 17, 132.0f },
        { 21, 1.6f },
        { 25, 537.0f },
        { 33, 2018.0f },
        { 41, 7026.0f },
        { 46, 1.6f },
        { 47, 1.0f },
        { 53, 20.0f },
        { 59, 3000.0f },
        { 63, 20000.0f },
        { 66, 1.0f },
        { 67, 0.0f },
        { 85, 0.0f },
        { 86, 0.0f },
        { 1000, 0.0f },
        { std::numeric_limits<int>::min(), 0.0f },
    };

    for (const auto& [index, value] : cases)
        EXPECT_EQ (getParamDefaultValue (index), value) << "index " << index;

    EXPECT_EQ ((double) getParamDefaultValue (21), 1.600000023841858);
}

TEST (ParamDataDefaults, everyIndexAboveSixtySixDefaultsToZero)
{
    for (int i = 67; i < numAutomatableParams; ++i)
        EXPECT_EQ (getParamDefaultValue (i), 0.0f) << "index " << i;
}

TEST (ParamDataDefaults, doublePrecisionDefaultsMatchTheFloatOnes)
{
    for (int i = -1; i <= numAutomatableParams; ++i)
        EXPECT_EQ ((float) getParamDefaultValueDouble (i), getParamDefaultValue (i)) << "index " << i;

    EXPECT_EQ (getParamDefaultValueDouble (21), 1.6);
    EXPECT_EQ (getParamDefaultValueDouble (13), 38000.0);
}

//==============================================================================
struct TableFingerprint
{
    const char* name;
    const int* entries;
    int size;
    int first, last;
    long long sum, weightedSum; // sum of entries, and of position * entry
};

template <std::size_t N>
static TableFingerprint fingerprint (const char* name, const std::array<int, N>& t, int first, int last, long long sum, long long weighted)
{
    return { name, t.data(), (int) N, first, last, sum, weighted };
}

class ValueTables : public ::testing::TestWithParam<TableFingerprint>
{
};

TEST_P (ValueTables, holdTheUnitsPositionsInOrder)
{
    const auto& t = GetParam();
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
            EXPECT_LE (t.entries[i - 1], t.entries[i]) << "position " << i;
        }
    }

    // The weighted sum changes when entries are moved, sorted or dropped.
    EXPECT_EQ (sum, t.sum);
    EXPECT_EQ (weighted, t.weightedSum);
}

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
    EXPECT_EQ (eq4_HzArray[253], 22737);
    EXPECT_EQ (eq4_HzArray[254], 23064);
    EXPECT_EQ (eq4_HzArray[255], 23064);

    EXPECT_EQ (outputLvlArray[47], -12);
    EXPECT_EQ (outputLvlArray[48], -10);
    EXPECT_EQ (std::count (outputLvlArray.begin(), outputLvlArray.end(), -11), 0);

    EXPECT_EQ (eq_GainArray[25], -100);
    EXPECT_EQ (eq_GainArray[26], -99);
    EXPECT_EQ (eq_GainArray[125], 0);
    EXPECT_EQ (eq_GainArray[224], 99);
    EXPECT_EQ (eq_GainArray[225], 100);
    EXPECT_EQ (eq_GainArray[226], 102);

    EXPECT_EQ (eq_QArray[25], 26);
    EXPECT_EQ (eq_QArray[26], 28);
    EXPECT_EQ (eq_QArray[29], 70);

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
    const std::pair<int, int> cases[] = {
        { 0x1, 5 },
        { 0x401, 5 },
        { 0x2, 11 },
        { 0x802, 11 },
        { 0x4, 15 },
        { 0x1004, 15 },
        { 0x8, 23 },
        { 0x2008, 23 },
        { 0x10, 31 },
        { 0x4010, 31 },
        { 0x20, 39 },
        { 0x8020, 39 },
        { 0x40, 47 },
        { 0x80, 47 },
        { 0xC0, 47 },
        { 0x100, 47 },
        { 0x200, 47 },
        { 0x3C0, 47 },
        { 0x10040, 47 },
        { 0x20080, 47 },
        { 0x300C0, 47 },
        { 0x40100, 47 },
        { 0x80200, 47 },
        { 0xF03C0, 47 },
        { 0x400, 6 },
        { 0x800, 12 },
        { 0x1000, 16 },
        { 0x2000, 24 },
        { 0x4000, 32 },
        { 0x8000, 40 },
        { 0x10000, 48 },
        { 0x20000, 48 },
        { 0x30000, 48 },
        { 0x40000, 48 },
        { 0x80000, 48 },
        { 0xF0000, 48 },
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

    for (const auto& [id, expected] : cases)
        EXPECT_EQ (getBypassParamForFilter (id), expected) << "id 0x" << std::hex << id;
}

TEST (ParamDataFilters, identifierValues)
{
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
    auto init = [] (int index) { return CalvexaParamsManager::getInitValueForNonAutomatableParam (index); };

    EXPECT_TRUE (init (naIsConnected).isBool());
    EXPECT_FALSE ((bool) init (naIsConnected));
    EXPECT_TRUE (init (naSelectedChannel).isInt());
    EXPECT_TRUE (init (naChannelFocus).isDouble());
    EXPECT_TRUE (init (naScaleFactor).isDouble());
    EXPECT_EQ ((double) init (naScaleFactor), 1.149999976158142);
    EXPECT_TRUE (init (naMouseOverFilter).isInt());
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

    for (int i = naInLvlPeakL; i <= naOutLvlRmsPhR; ++i)
    {
        EXPECT_TRUE (init (i).isDouble()) << "index " << i;
        EXPECT_EQ ((double) init (i), -120.0) << "index " << i;
    }
}

TEST (ParamDataInitialValues, arraysOfTheDragAndCursorValues)
{
    const auto drag = CalvexaParamsManager::getInitValueForNonAutomatableParam (naHandleXyqDrag);
    ASSERT_TRUE (drag.isArray());
    ASSERT_EQ (drag.size(), 1);
    EXPECT_TRUE (drag[0].isInt());
    EXPECT_EQ ((int) drag[0], -1);

    const auto cursor = CalvexaParamsManager::getInitValueForNonAutomatableParam (naChartCursorXyCoord);
    ASSERT_TRUE (cursor.isArray());
    ASSERT_EQ (cursor.size(), 2);
    EXPECT_TRUE (cursor[0].isVoid());
    EXPECT_TRUE (cursor[1].isVoid());
}

TEST (ParamDataInitialValues, unlistedIndexesGiveIntMinusOne)
{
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
    EXPECT_EQ (text.toString(), "1" + juce::String::repeatedString ("0", 86));

    EXPECT_EQ (getVarPrmBitset (0, 4).toString(), "0001");
    EXPECT_EQ (getVarPrmBitset (3, 4).toString(), "1000");
    EXPECT_EQ (getVarPrmBitset (9, 4).toString(), "0000");
    EXPECT_EQ (getVarPrmBitset (-1, 3).toString(), "000");
    EXPECT_EQ (getVarPrmBitset (0, -5).toString(), "");
    EXPECT_EQ (getVarPrmBitset (noParamBit, 1000).toString().length(), numParamBits);
}
