/*
 * Holds the parameter tables of the plug-in. For the automatable parameters they give display
 * names, kinds, defaults and choice lists. For the non-automatable state they give names and
 * starting values, and they also hold the unit's value table for each knob and switch. Every table
 * of numAutomatableParams entries shares one index, the parameter id. So a new parameter goes in
 * at the same place in paramName and paramKindArray, and, inside the defaulted range, in both
 * default tables. The lookup functions guard their index: a default outside the table is 0, a
 * missing choice list is empty, and an unknown non-automatable index starts as -1.
 * getBypassParamForFilter and bandParams turn filter handle bit masks, or an EQ band and channel,
 * into parameter ids, with ParamLayout supplying the band ids.
 */
#include "parameters/ParamData.h"

#include "parameters/ParamLayout.h"

#include <iterator>

namespace ParamData
{
// Display name for each automatable id. Every L name is followed directly by its R name. Only EQ
// MODE, the four EQn lock entries and SNAPSHOT have no pair.
const char* const paramName[numAutomatableParams] = {
    "EQ MODE",
    "ENGAGE L", "ENGAGE R",
    "OUT LEVEL L", "OUT LEVEL R",
    "HPF L bypass", "HPF R bypass",
    "HPF L frequency", "HPF R frequency",
    "HPF L resonance", "HPF R resonance",
    "LPF L bypass", "LPF R bypass",
    "LPF L frequency", "LPF R frequency",
    "EQ1 L bypass", "EQ1 R bypass",
    "EQ1 L frequency", "EQ1 R frequency",
    "EQ1 L gain", "EQ1 R gain",
    "EQ1 L bandwidth", "EQ1 R bandwidth",
    "EQ2 L bypass", "EQ2 R bypass",
    "EQ2 L frequency", "EQ2 R frequency",
    "EQ2 L gain", "EQ2 R gain",
    "EQ2 L bandwidth", "EQ2 R bandwidth",
    "EQ3 L bypass", "EQ3 R bypass",
    "EQ3 L frequency", "EQ3 R frequency",
    "EQ3 L gain", "EQ3 R gain",
    "EQ3 L bandwidth", "EQ3 R bandwidth",
    "EQ4 L bypass", "EQ4 R bypass",
    "EQ4 L frequency", "EQ4 R frequency",
    "EQ4 L gain", "EQ4 R gain",
    "EQ4 L bandwidth", "EQ4 R bandwidth",
    "PUL L bypass", "PUL R bypass",
    "PUL L lo boost", "PUL R lo boost",
    "PUL L lo cut", "PUL R lo cut",
    "PUL L lo frequency", "PUL R lo frequency",
    "PUL L hi boost", "PUL R hi boost",
    "PUL L hi boost bandwidth", "PUL R hi boost bandwidth",
    "PUL L hi boost frequency", "PUL R hi boost frequency",
    "PUL L hi cut", "PUL R hi cut",
    "PUL L hi cut frequency", "PUL R hi cut frequency",
    "HPF L slope", "HPF R slope",
    "HPF L resonant enable", "HPF R resonant enable",
    "EQ1 lock",
    "EQ1 L autoQ", "EQ1 R autoQ",
    "EQ1 L shelf enable", "EQ1 R shelf enable",
    "EQ2 lock",
    "EQ2 L autoQ", "EQ2 R autoQ",
    "EQ3 lock",
    "EQ3 L autoQ", "EQ3 R autoQ",
    "EQ4 lock",
    "EQ4 L autoQ", "EQ4 R autoQ",
    "EQ4 L shelf enable", "EQ4 R shelf enable",
    "SNAPSHOT"
};

// Kind of each automatable id, indexed like paramName, with ranges given in the trailing comments.
// Only EQ MODE and SNAPSHOT use kind 1. Those are the two ids that getChoicesForParam answers with
// their own lists.
const int paramKindArray[numAutomatableParams] = {
    1,                                              // 0 EQ MODE
    2, 2,                                           // 1-2 engage
    0, 0,                                           // 3-4 output level
    2, 2, 0, 0, 0, 0,                               // 5-10 HPF
    2, 2, 0, 0,                                     // 11-14 LPF
    2, 2, 0, 0, 0, 0, 0, 0,                         // 15-22 EQ1
    2, 2, 0, 0, 0, 0, 0, 0,                         // 23-30 EQ2
    2, 2, 0, 0, 0, 0, 0, 0,                         // 31-38 EQ3
    2, 2, 0, 0, 0, 0, 0, 0,                         // 39-46 EQ4
    2, 2,                                           // 47-48 passive bypass
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 49-64 passive values
    2, 2, 2, 2,                                     // 65-68 HPF slope, resonant enable
    2, 2, 2, 2, 2,                                  // 69-73 EQ1 lock, auto-Q, shelf
    2, 2, 2,                                        // 74-76 EQ2 lock, auto-Q
    2, 2, 2,                                        // 77-79 EQ3 lock, auto-Q
    2, 2, 2, 2, 2,                                  // 80-84 EQ4 lock, auto-Q, shelf
    1                                               // 85 SNAPSHOT
};

// Indexes 1 ... 66 in order: engage, output level, then per section bypass,
// frequency, gain or resonance, bandwidth; passive section; HPF slope.
const float paramDefaultArray[numDefaultedParams] = {
    1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 10.0f, 10.0f, 0.0f, 0.0f, 1.0f, 1.0f, 38000.0f, 38000.0f,
    1.0f, 1.0f, 132.0f, 132.0f, 0.0f, 0.0f, 1.6f, 1.6f,
    1.0f, 1.0f, 537.0f, 537.0f, 0.0f, 0.0f, 1.6f, 1.6f,
    1.0f, 1.0f, 2018.0f, 2018.0f, 0.0f, 0.0f, 1.6f, 1.6f,
    1.0f, 1.0f, 7026.0f, 7026.0f, 0.0f, 0.0f, 1.6f, 1.6f,
    1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 20.0f, 20.0f, 0.0f, 0.0f, 0.0f, 0.0f, 3000.0f, 3000.0f,
    0.0f, 0.0f, 20000.0f, 20000.0f, 1.0f, 1.0f
};

// Holds the same values as paramDefaultArray, entry for entry, as double literals. Widening the
// float 1.6f would give 1.60000002384..., not 1.6. A change to either table has to be made in the
// other one too.
const double paramDefaultArrayDouble[numDefaultedParams] = {
    1.0, 1.0, 0.0, 0.0, 1.0, 1.0, 10.0, 10.0, 0.0, 0.0, 1.0, 1.0, 38000.0, 38000.0,
    1.0, 1.0, 132.0, 132.0, 0.0, 0.0, 1.6, 1.6,
    1.0, 1.0, 537.0, 537.0, 0.0, 0.0, 1.6, 1.6,
    1.0, 1.0, 2018.0, 2018.0, 0.0, 0.0, 1.6, 1.6,
    1.0, 1.0, 7026.0, 7026.0, 0.0, 0.0, 1.6, 1.6,
    1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 20.0, 20.0, 0.0, 0.0, 0.0, 0.0, 3000.0, 3000.0,
    0.0, 0.0, 20000.0, 20000.0, 1.0, 1.0
};

// Uses a half-open range. With 66 entries starting at firstDefaultedParam, the last id covered is
// firstDefaultedParam + 65, and the next id is already outside.
static bool hasDefaultEntry (int index) noexcept
{
    return index >= firstDefaultedParam && index < firstDefaultedParam + numDefaultedParams;
}

// Shifts the id down by firstDefaultedParam. For example, id 13 (LPF L frequency) reads entry 12,
// which is 38000, or lpf_kHzArray's last entry, 38, times 1000. EQ MODE, the switches after the
// HPF slope, SNAPSHOT and any negative id all fall outside the table and get 0.
float getParamDefaultValue (int index) noexcept
{
    return hasDefaultEntry (index) ? paramDefaultArray[index - firstDefaultedParam] : 0.0f;
}

// Uses the same offset and the same 0 fallback as getParamDefaultValue, read from the double
// table.
double getParamDefaultValueDouble (int index) noexcept
{
    return hasDefaultEntry (index) ? paramDefaultArrayDouble[index - firstDefaultedParam] : 0.0;
}

// The order of each list below is the order of the StringArray that getChoicesForParam builds from
// it.
const char* const eqModeChoiceNames[3] = { "STEREO", "MS MODE", "DUAL MONO" };

// Has 32 choices, each labelled with its position plus one, so choice 0 reads "1" and choice 31
// reads "32".
const char* const snapshotChoiceNames[32] = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
    "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32"
};

// OFF comes first and ON second, for every parameter of kind kindSwitch.
const char* const switchChoiceNames[2] = { "OFF", "ON" };

// Tests EQ MODE and SNAPSHOT by id before the kind test, since their kind is not kindSwitch. Any
// other id that is not a switch, such as a frequency or gain, gets an empty list.
juce::StringArray getChoicesForParam (int index)
{
    if (index == idEqMode)
        return juce::StringArray (eqModeChoiceNames, (int) std::size (eqModeChoiceNames));

    if (index == idSnapshot)
        return juce::StringArray (snapshotChoiceNames, (int) std::size (snapshotChoiceNames));

    // The bounds test comes first, so a negative or too-large index returns the empty list without
    // reading past paramKindArray.
    if (index >= 0 && index < numAutomatableParams && paramKindArray[index] == kindSwitch)
        return juce::StringArray (switchChoiceNames, (int) std::size (switchChoiceNames));

    return {};
}

//==============================================================================
const char* const naParamName[numNonAutomatableParams] = {
    "IS CONNECTED",
    "SELECTED CHANNEL",
    "CHANNEL FOCUS",
    "HARDWARE AB",
    "SCALE FACTOR",
    "SNAPSHOT VISIBLE",
    "CAN UNDO",
    "CAN REDO",
    "CAN PASTE",
    "MOUSE OVER EDITOR",
    "MOUSE OVER FILTER",
    "MOUSE DRAG FILTER",
    "MOUSE OVER CHART",
    "MOUSE OVER PARAM",
    "LEVEL METER TYPE",
    "LEVEL METER PH TIME",
    "IN LVL PEAK L",
    "IN LVL PEAK R",
    "IN LVL PEAK PH L",
    "IN LVL PEAK PH R",
    "IN LVL RMS L",
    "IN LVL RMS R",
    "IN LVL RMS PH L",
    "IN LVL RMS PH R",
    "OUT LVL PEAK L",
    "OUT LVL PEAK R",
    "OUT LVL PEAK PH L",
    "OUT LVL PEAK PH R",
    "OUT LVL RMS L",
    "OUT LVL RMS R",
    "OUT LVL RMS PH L",
    "OUT LVL RMS PH R",
    "CONNECTED DEV SN",
    "SHOULD BE CONNECTED",
    "GRAPH SCALE",
    "LINKED ENGAGE",
    "PopupMenuOpened",
    "ANALYSER RESOLUTION",
    "ANALYSER SPEED",
    "ANALYSER SLOPE",
    "ANALYSER ZOOM",
    "ANALYSER FREEZE",
    "ANALYSER ON/OFF",
    "ANALYSER I/O ROUTE ID",
    "ANALYSER SETTINGS WINDOW OPEN",
    "HANDLE XYQ DRAG",
    "CHART CURSOR XY COORD",
    "AUDITING OPTION",
    "FILTER AUDITION (LEFT)",
    "FILTER AUDITION (RIGHT)",
    "AURELLE EDITION",
    "SELECTED PRESET",
    "HINTS VISIBLE",
    "HINT DESCRIPTION",
    "AUTOMATABLE PARAM ID",
    "NON AUTOMATABLE PARAM ID",
    "PROCESSOR READY TO PLAY"
};

// Starting value of each non-automatable entry. The var's type is part of the value: bool, int,
// double, int64, string or array. Readers that convert it expect these same types.
juce::var getNonAutomatableInitValue (int index)
{
    // Every one of the sixteen input and output meter entries starts at this floor.
    constexpr double meterFloorDb = -120.0;

    switch (index)
    {
    case naIsConnected:
        return false;
    case naSelectedChannel:
        return 0;
    case naChannelFocus:
        return 0.0;
    case naHardwareAB:
        return 0;
    case naScaleFactor:
        // The double this returns is 1.1499999761..., the float nearest 1.15, and not exactly
        // 1.15.
        return (double) 1.15f; // stored as float once; keep that value
    case naSnapshotVisible:
        return false;
    case naCanUndo:
        return false;
    case naCanRedo:
        return false;
    case naCanPaste:
        return false;
    case naMouseOverEditor:
        return false;
    case naMouseOverFilter:
        return (int) filterNone;
    case naMouseDragFilter:
        return (int) filterNone;
    case naMouseOverChart:
        return false;
    case naMouseOverParam:
        // Returns a string of numParamBits characters in which only the noParamBit position is
        // '1'.
        return getVarPrmBitset (noParamBit, numParamBits);
    case naLevelMeterType:
        return 0;
    case naLevelMeterPhTime:
        return 0;
    case naInLvlPeakL:
    case naInLvlPeakR:
    case naInLvlPeakPhL:
    case naInLvlPeakPhR:
    case naInLvlRmsL:
    case naInLvlRmsR:
    case naInLvlRmsPhL:
    case naInLvlRmsPhR:
    case naOutLvlPeakL:
    case naOutLvlPeakR:
    case naOutLvlPeakPhL:
    case naOutLvlPeakPhR:
    case naOutLvlRmsL:
    case naOutLvlRmsR:
    case naOutLvlRmsPhL:
    case naOutLvlRmsPhR:
        return meterFloorDb;
    // 0 is what CalvexaHidManager::claimUnit treats as no remembered serial number. With no chosen
    // unit, it then takes the one free unit, or asks for the device selector when some unit is
    // claimable.
    case naConnectedDevSn:
        return (juce::int64) 0; // 64-bit, as every remembered serial number
    case naShouldBeConnected:
        return true;
    case naGraphScale:
        return 0;
    case naLinkedEngage:
        return false;
    case naPopupMenuOpened:
        return false;
    case naAnalyserResolution:
        return 10;
    case naAnalyserSpeed:
        return 0.75;
    case naAnalyserSlope:
        return 0.0;
    case naAnalyserZoom:
        return -90.0;
    case naAnalyserFreeze:
        return false;
    case naAnalyserOnOff:
        return true;
    case naAnalyserIoRouteId:
        return 2;
    case naAnalyserSettingsWindowOpen:
        return false;
    case naHandleXyqDrag:
        // Array-valued entries start as arrays. This one holds a single element, -1.
        return juce::Array<juce::var> { juce::var (-1) };
    case naChartCursorXyCoord:
        // Holds two void vars, so both coordinates start unset rather than at 0.
        return juce::Array<juce::var> { juce::var(), juce::var() };
    case naAuditingOption:
        return false;
    case naFilterAuditionLeft:
        return (int) auditionNone;
    case naFilterAuditionRight:
        return (int) auditionNone;
    case naAurelleEdition:
        return false;
    case naSelectedPreset:
        return juce::String ("Default");
    case naHintsVisible:
        return false;
    case naHintDescription:
        return juce::String();
    case naAutomatableParamId:
        return -1;
    case naNonAutomatableParamId:
        return -1;
    case naProcessorReadyToPlay:
        return false;
    // Any index with no case of its own also gets -1.
    default:
        return -1;
    }
}

// Builds a '0'/'1' string of numBits characters, most significant bit first. For example, numBits
// 4 with bitToSet 1 gives "0010". A bitToSet below 0, or at or above numBits, gives all zeros.
juce::var getVarPrmBitset (int bitToSet, int numBits)
{
    // A negative numBits gives an empty string. A value above numParamBits is cut down to
    // numParamBits characters.
    numBits = juce::jlimit (0, numParamBits, numBits);

    juce::String text;
    // Reserves one byte per character plus the terminator, so the loop appends without growing the
    // string.
    text.preallocateBytes ((size_t) numBits + 1);

    // Most significant bit first: character k holds bit numBits - 1 - k.
    for (int bit = numBits - 1; bit >= 0; --bit)
        text << (bit == bitToSet ? '1' : '0');

    // The bits are returned as text in a var, not as a number, so their count is not bounded by an
    // integer's width.
    return text;
}

//==============================================================================
int getBypassParamForFilter (int filterHandleId) noexcept
{
    // passiveL holds all four passive L filter bits. passiveR is the same four bits moved up by
    // secondChannelShift.
    constexpr int passiveL = filterLoBoostL | filterLoCutL | filterHiBoostL | filterHiCutL;
    constexpr int passiveR = passiveL << secondChannelShift;

    // A handle for one L filter, or for the L and R of the same filter together, returns the L
    // bypass. For example, filterEq2L | filterEq2R returns idEq2BypassL.
    switch (filterHandleId)
    {
    case filterHpfL:
    case filterHpfL | filterHpfR:
        return idHpfBypassL;
    case filterLpfL:
    case filterLpfL | filterLpfR:
        return idLpfBypassL;
    case filterEq1L:
    case filterEq1L | filterEq1R:
        return idEq1BypassL;
    case filterEq2L:
    case filterEq2L | filterEq2R:
        return idEq2BypassL;
    case filterEq3L:
    case filterEq3L | filterEq3R:
        return idEq3BypassL;
    case filterEq4L:
    case filterEq4L | filterEq4R:
        return idEq4BypassL;

    // Every passive handle listed here shares one bypass: a single boost or cut, the low boost and
    // cut together, or all four, on L or on both channels. Any other mix, such as the high boost
    // with the high cut, falls through to -1.
    case filterLoBoostL:
    case filterLoCutL:
    case filterLoBoostL | filterLoCutL:
    case filterHiBoostL:
    case filterHiCutL:
    case passiveL:
    case filterLoBoostL | filterLoBoostR:
    case filterLoCutL | filterLoCutR:
    case (filterLoBoostL | filterLoCutL) | (filterLoBoostR | filterLoCutR):
    case filterHiBoostL | filterHiBoostR:
    case filterHiCutL | filterHiCutR:
    case passiveL | passiveR:
        return idPulBypassL;

    // An R filter on its own is the only case that returns an R bypass.
    case filterHpfR:
        return idHpfBypassR;
    case filterLpfR:
        return idLpfBypassR;
    case filterEq1R:
        return idEq1BypassR;
    case filterEq2R:
        return idEq2BypassR;
    case filterEq3R:
        return idEq3BypassR;
    case filterEq4R:
        return idEq4BypassR;

    case filterLoBoostR:
    case filterLoCutR:
    case filterLoBoostR | filterLoCutR:
    case filterHiBoostR:
    case filterHiCutR:
    case passiveR:
        return idPulBypassR;

    // No filter maps to numAutomatableParams, one past the last automatable id. This keeps it
    // apart from the -1 of an unknown handle.
    case filterNone:
        return numAutomatableParams;

    default:
        return -1;
    }
}

// Collects the filter handle and parameter ids of one parametric band on one channel. The ids come
// from ParamLayout for the band's section.
BandParams bandParams (ParametricEqNo band, int channel) noexcept
{
    // A band outside 0..3 gets filterNone, numAutomatableParams for the bypass, frequency, gain
    // and bandwidth ids, and -1 for the autoQ and shelf ids.
    if (! juce::isPositiveAndBelow (static_cast<int> (band), 4))
        return { filterNone, numAutomatableParams, numAutomatableParams, numAutomatableParams, numAutomatableParams, -1, -1 };

    using ParamLayout::Role;
    // Channel 0 is L. Every other value, negative ones included, is taken as channel 1.
    const auto c = channel == 0 ? 0 : 1;
    const auto section = ParamLayout::bandSection (band);
    const auto id = [section, c] (Role role) { return ParamLayout::paramId (section, role, c); };
    // Stays filterNone when no filterRoles entry has this section. The loop does not stop at a
    // match, so the last matching entry wins.
    auto filter = filterNone;

    for (const auto& roles : ParamLayout::filterRoles)
        if (roles.section == section)
            filter = static_cast<FilterHandleId> (ParamLayout::filterOnChannel (roles.filter, c));

    // The fields come in this order: filter, bypass, frequency, gain, bandwidth, autoQ, shelf
    // enable. The out-of-range return above uses the same order.
    return { filter, id (Role::bypass), id (Role::frequency), id (Role::gain), id (Role::bandwidth), id (Role::autoQ), id (Role::shelfEnable) };
}

//==============================================================================
// The unit's knob and switch positions, entry for entry.

const std::array<int, 159> outputLvlArray {
    -100, -97, -93, -90, -88, -85, -83, -80, -78, -75, -73, -70, -68, -66, -64, -62,
    -60, -58, -56, -54, -52, -50, -48, -47, -45, -43, -42, -40, -38, -37, -35, -33,
    -32, -30, -29, -28, -26, -25, -24, -23, -21, -20, -19, -18, -16, -15, -14, -12,
    -10, -9, -8, -7, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5,
    6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,
    38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53,
    54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69,
    70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85,
    86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100
};

// Has 39 entries, rising from 10 to 240. The HPF frequency default of 10 is entry 0.
const std::array<int, 39> hpf_HzArray {
    10, 12, 15, 18, 21, 24, 27, 30, 33, 36, 40, 45, 50, 55, 60, 65,
    70, 75, 80, 85, 90, 95, 100, 105, 110, 115, 120, 130, 140, 150, 160, 170,
    180, 190, 200, 210, 220, 230, 240
};

// Has 31 entries, rising from 2 to 38. The LPF frequency default, 38000, is the last entry times
// 1000.
const std::array<int, 31> lpf_kHzArray {
    2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
    18, 19, 20, 21, 23, 25, 27, 28, 30, 31, 33, 35, 36, 37, 38
};

// Has 256 entries, indexed 0..255, rising from 22 to 475. The EQ1 frequency default of 132 is
// entry 100.
const std::array<int, 256> eq1_HzArray {
    22, 23, 24, 26, 27, 29, 30, 32, 33, 35, 37, 38, 39, 40, 41, 42,
    43, 44, 45, 46, 47, 48, 50, 52, 53, 54, 56, 57, 58, 59, 60, 61,
    62, 63, 64, 65, 66, 67, 68, 70, 71, 72, 73, 74, 75, 76, 77, 78,
    80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95,
    96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
    112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127,
    128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 140, 141, 142, 143, 144,
    145, 146, 147, 148, 149, 150, 151, 153, 155, 156, 158, 159, 160, 161, 162, 163,
    164, 165, 166, 167, 168, 169, 170, 171, 173, 174, 176, 178, 179, 180, 181, 182,
    183, 184, 185, 186, 187, 188, 190, 192, 194, 196, 198, 200, 201, 202, 203, 205,
    206, 208, 209, 210, 211, 212, 214, 215, 216, 218, 220, 222, 224, 226, 228, 230,
    232, 234, 236, 238, 240, 242, 244, 246, 248, 250, 252, 254, 256, 258, 260, 262,
    264, 266, 268, 270, 272, 274, 276, 278, 280, 282, 284, 286, 289, 292, 295, 298,
    300, 303, 306, 309, 312, 315, 318, 321, 324, 327, 330, 333, 336, 339, 342, 345,
    348, 351, 354, 357, 360, 363, 365, 368, 372, 376, 380, 384, 388, 392, 396, 400,
    404, 408, 412, 416, 420, 425, 430, 435, 440, 445, 450, 455, 460, 465, 470, 475
};

// Has 256 entries rising from 90 to 2000. The EQ2 frequency default of 537 is entry 100.
const std::array<int, 256> eq2_HzArray {
    90, 96, 102, 107, 113, 119, 125, 131, 136, 142, 147, 153, 158, 163, 168, 173,
    179, 184, 189, 194, 199, 204, 208, 213, 218, 222, 227, 232, 237, 241, 246, 250,
    254, 258, 263, 267, 271, 276, 280, 284, 288, 293, 297, 301, 305, 309, 314, 318,
    322, 326, 330, 335, 339, 343, 347, 351, 356, 360, 364, 368, 372, 376, 380, 384,
    388, 392, 396, 400, 404, 408, 412, 417, 421, 425, 429, 433, 438, 442, 446, 450,
    454, 458, 462, 466, 470, 474, 478, 482, 486, 490, 494, 499, 503, 507, 511, 515,
    520, 524, 528, 532, 537, 542, 546, 551, 556, 560, 565, 570, 575, 579, 583, 588,
    592, 596, 600, 604, 609, 613, 617, 621, 626, 631, 637, 642, 647, 652, 657, 662,
    667, 672, 677, 682, 688, 693, 698, 703, 708, 713, 718, 723, 729, 734, 739, 745,
    750, 756, 761, 766, 772, 777, 783, 789, 795, 801, 807, 813, 819, 824, 830, 836,
    843, 850, 856, 863, 870, 876, 883, 890, 897, 903, 910, 917, 924, 931, 938, 945,
    952, 959, 966, 973, 982, 990, 998, 1007, 1015, 1024, 1032, 1040, 1049, 1057, 1066, 1075,
    1084, 1093, 1102, 1111, 1120, 1128, 1137, 1146, 1156, 1167, 1177, 1187, 1197, 1207, 1218, 1228,
    1238, 1248, 1260, 1272, 1285, 1297, 1309, 1321, 1333, 1345, 1357, 1369, 1383, 1397, 1411, 1425,
    1439, 1453, 1467, 1481, 1495, 1509, 1526, 1543, 1559, 1576, 1593, 1609, 1626, 1643, 1660, 1676,
    1697, 1717, 1737, 1758, 1778, 1799, 1819, 1839, 1860, 1880, 1886, 1900, 1920, 1950, 1970, 2000
};

// Has 256 entries rising from 460 to 10584. The EQ3 frequency default of 2018 is entry 61.
const std::array<int, 256> eq3_HzArray {
    460, 492, 524, 556, 588, 620, 652, 684, 716, 748, 775, 802, 829, 856, 883, 909,
    936, 963, 990, 1017, 1044, 1071, 1098, 1125, 1152, 1178, 1205, 1232, 1259, 1286, 1309, 1332,
    1356, 1379, 1402, 1425, 1448, 1472, 1495, 1518, 1541, 1564, 1587, 1610, 1633, 1656, 1679, 1702,
    1725, 1748, 1771, 1794, 1817, 1840, 1863, 1886, 1909, 1932, 1955, 1978, 1998, 2018, 2039, 2059,
    2079, 2099, 2119, 2141, 2160, 2180, 2204, 2228, 2253, 2277, 2301, 2325, 2349, 2374, 2398, 2422,
    2444, 2466, 2488, 2510, 2533, 2555, 2577, 2599, 2621, 2643, 2666, 2689, 2713, 2736, 2759, 2782,
    2805, 2829, 2852, 2875, 2898, 2920, 2943, 2965, 2988, 3011, 3033, 3056, 3078, 3101, 3126, 3152,
    3177, 3202, 3228, 3253, 3278, 3303, 3329, 3354, 3380, 3406, 3431, 3457, 3483, 3509, 3535, 3560,
    3586, 3612, 3640, 3668, 3696, 3724, 3752, 3780, 3808, 3836, 3864, 3892, 3920, 3947, 3975, 4002,
    4030, 4058, 4085, 4113, 4140, 4168, 4201, 4234, 4268, 4301, 4334, 4367, 4400, 4434, 4467, 4500,
    4536, 4571, 4607, 4642, 4678, 4714, 4749, 4785, 4820, 4856, 4897, 4938, 4979, 5020, 5061, 5101,
    5142, 5183, 5224, 5265, 5309, 5353, 5397, 5441, 5486, 5530, 5574, 5618, 5662, 5706, 5750, 5794,
    5839, 5883, 5927, 5971, 6015, 6060, 6104, 6148, 6202, 6256, 6309, 6363, 6417, 6471, 6525, 6578,
    6632, 6686, 6749, 6812, 6875, 6938, 7001, 7064, 7127, 7190, 7253, 7316, 7385, 7455, 7524, 7594,
    7663, 7732, 7802, 7871, 7941, 8010, 8096, 8181, 8267, 8352, 8438, 8524, 8609, 8695, 8780, 8866,
    8968, 9070, 9173, 9275, 9377, 9479, 9581, 9684, 9786, 9888, 10004, 10120, 10236, 10352, 10468, 10584
};

// Has 256 entries rising from 960 to 23064. The EQ4 frequency default of 7026 is entry 133.
const std::array<int, 256> eq4_HzArray {
    960, 1022, 1084, 1146, 1208, 1270, 1332, 1394, 1456, 1518, 1571, 1624, 1677, 1730, 1783, 1836,
    1889, 1942, 1995, 2048, 2096, 2144, 2192, 2240, 2288, 2336, 2384, 2432, 2480, 2528, 2574, 2620,
    2666, 2712, 2758, 2804, 2850, 2896, 2942, 2988, 3029, 3070, 3111, 3152, 3193, 3234, 3275, 3316,
    3357, 3398, 3438, 3478, 3518, 3558, 3598, 3638, 3678, 3718, 3758, 3798, 3836, 3874, 3912, 3950,
    3988, 4026, 4064, 4102, 4140, 4178, 4217, 4256, 4295, 4334, 4373, 4412, 4451, 4490, 4529, 4568,
    4611, 4654, 4697, 4740, 4783, 4826, 4869, 4912, 4955, 4998, 5039, 5080, 5121, 5162, 5203, 5244,
    5285, 5326, 5367, 5408, 5452, 5496, 5540, 5584, 5628, 5672, 5716, 5760, 5804, 5848, 5897, 5946,
    5995, 6044, 6093, 6142, 6191, 6240, 6289, 6338, 6384, 6430, 6476, 6522, 6568, 6614, 6660, 6706,
    6752, 6798, 6855, 6912, 6969, 7026, 7083, 7140, 7197, 7254, 7311, 7368, 7426, 7484, 7542, 7600,
    7658, 7716, 7774, 7832, 7890, 7948, 8008, 8068, 8128, 8188, 8248, 8308, 8368, 8428, 8488, 8548,
    8626, 8704, 8782, 8860, 8938, 9016, 9094, 9172, 9250, 9328, 9404, 9480, 9556, 9632, 9708, 9784,
    9860, 9936, 10012, 10088, 10176, 10264, 10352, 10440, 10528, 10616, 10704, 10792, 10880, 10968, 11076, 11184,
    11292, 11400, 11508, 11616, 11724, 11832, 11940, 12048, 12170, 12292, 12414, 12536, 12658, 12780, 12902, 13024,
    13146, 13268, 13413, 13558, 13703, 13848, 13993, 14138, 14283, 14428, 14573, 14718, 14895, 15072, 15249, 15426,
    15603, 15780, 15957, 16134, 16311, 16488, 16698, 16908, 17118, 17328, 17538, 17748, 17958, 18168, 18378, 18588,
    18872, 19156, 19440, 19724, 20008, 20292, 20576, 20860, 21144, 21428, 21755, 22082, 22410, 22737, 23064, 23064
};

// Has 251 entries from -150 to 150. It steps by 2 from -150 to -100 (26 entries), by 1 from -99 to
// 100 (200 entries) and by 2 from 102 to 150 (25 entries). The gain default of 0 is entry 125.
const std::array<int, 251> eq_GainArray {
    -150, -148, -146, -144, -142, -140, -138, -136, -134, -132, -130, -128, -126, -124, -122, -120,
    -118, -116, -114, -112, -110, -108, -106, -104, -102, -100, -99, -98, -97, -96, -95, -94,
    -93, -92, -91, -90, -89, -88, -87, -86, -85, -84, -83, -82, -81, -80, -79, -78,
    -77, -76, -75, -74, -73, -72, -71, -70, -69, -68, -67, -66, -65, -64, -63, -62,
    -61, -60, -59, -58, -57, -56, -55, -54, -53, -52, -51, -50, -49, -48, -47, -46,
    -45, -44, -43, -42, -41, -40, -39, -38, -37, -36, -35, -34, -33, -32, -31, -30,
    -29, -28, -27, -26, -25, -24, -23, -22, -21, -20, -19, -18, -17, -16, -15, -14,
    -13, -12, -11, -10, -9, -8, -7, -6, -5, -4, -3, -2, -1, 0, 1, 2,
    3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
    19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
    35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50,
    51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66,
    67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82,
    83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98,
    99, 100, 102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124, 126, 128,
    130, 132, 134, 136, 138, 140, 142, 144, 146, 148, 150
};

// Has 31 entries. It runs 1 to 26 in steps of 1, then jumps to 28, 36, 48, 70 and 100.
const std::array<int, 31> eq_QArray {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
    17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 36, 48, 70, 100
};

// Has one entry per eq_GainArray entry, 251 in all. Its values, 0 to 30, span exactly the indexes
// of the 31-entry eq_QArray. It holds 30 at both ends and 0 at entries 122 to 128, around entry
// 125, where eq_GainArray holds 0.
const std::array<int, 251> autoQIndexArray {
    30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 29, 29, 29, 29, 29, 28,
    28, 28, 28, 27, 27, 27, 27, 27, 26, 26, 26, 26, 25, 25, 25, 25,
    25, 25, 24, 24, 24, 24, 24, 24, 23, 23, 23, 23, 23, 23, 22, 22,
    22, 22, 21, 21, 21, 21, 21, 20, 20, 20, 20, 19, 19, 19, 19, 19,
    18, 18, 18, 18, 17, 17, 17, 17, 16, 16, 16, 16, 15, 15, 15, 15,
    14, 14, 14, 14, 13, 13, 13, 12, 12, 12, 11, 11, 11, 11, 10, 10,
    10, 9, 9, 8, 8, 7, 7, 7, 7, 6, 6, 6, 5, 5, 5, 4,
    4, 4, 3, 3, 3, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0, 0,
    0, 1, 1, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6,
    6, 6, 7, 7, 7, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11, 11,
    11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 14, 15, 15, 15, 15, 16,
    16, 16, 16, 17, 17, 17, 17, 18, 18, 18, 18, 19, 19, 19, 19, 19,
    20, 20, 20, 20, 20, 21, 21, 21, 21, 21, 22, 22, 22, 22, 22, 23,
    23, 23, 23, 23, 23, 24, 24, 24, 24, 24, 24, 25, 25, 25, 25, 25,
    26, 26, 26, 26, 26, 27, 27, 27, 27, 28, 28, 28, 28, 29, 29, 29,
    29, 29, 29, 30, 30, 30, 30, 30, 30, 30, 30
};

// Has 101 entries, each equal to its own index, 0 to 100, so a lookup returns the position
// unchanged.
const std::array<int, 101> pulltec_GainArray {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
    64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,
    80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95,
    96, 97, 98, 99, 100
};

// Like pulltec_GainArray, each of the 101 entries equals its index.
const std::array<int, 101> pulltec_HiBQArray {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
    64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,
    80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95,
    96, 97, 98, 99, 100
};

// Has 28 entries from 0 to 100, in steps of 3 or 4.
const std::array<int, 28> pulltec_HiCutGainArray {
    0, 3, 7, 11, 14, 18, 22, 25, 29, 33, 37, 40, 44, 48, 51, 55,
    59, 62, 66, 70, 74, 77, 81, 85, 88, 92, 96, 100
};

// Has four entries. The passive low frequency default of 20 is entry 0.
const std::array<int, 4> pulltec_LoFreqArray {
    20, 30, 60, 100
};

// Has ten entries. The passive high boost frequency default of 3000 is entry 0.
const std::array<int, 10> pulltec_HiBoostFreqArray {
    3000, 4000, 5000, 6000, 8000, 10000, 12000, 16000, 20000, 28000
};

// Has three entries. The passive high cut frequency default of 20000 is the last one, entry 2.
const std::array<int, 3> pulltec_HiCutFreqArray {
    5000, 10000, 20000
};
} // namespace ParamData
