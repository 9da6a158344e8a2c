#pragma once

#include <juce_core/juce_core.h>

#include <array>

/**
    The fixed vocabulary of every parameter: names, kinds, defaults, the
    unit's discrete value tables, the filter identifiers and their look-ups.

    Everything here is constant data and pure functions, safe on any thread.

    The value tables mirror the knob and switch positions of the hardware
    unit: the unit sends and receives positions (indexes) into them, so they
    are kept exactly as the unit defines them, including irregular steps and
    the repeated last entry of eq4_HzArray. Never sort or de-duplicate them.
*/
namespace ParamData
{
constexpr int numAutomatableParams = 86;
constexpr int numNonAutomatableParams = 57;

/** The defaults table covers automatable indexes 1 ... 66. */
constexpr int firstDefaultedParam = 1;
constexpr int numDefaultedParams = 66;

//==============================================================================
/** Automatable (host-visible) parameter indexes. Channel pairs are adjacent:
    first channel (L, or mid) at the lower index, second channel (R, or side)
    at the next one.
*/
enum AutomatableParamEnum
{
    idEqMode = 0,
    idEngageL,
    idEngageR,
    idOutLevelL,
    idOutLevelR,
    idHpfBypassL,
    idHpfBypassR,
    idHpfFreqL,
    idHpfFreqR,
    idHpfResonanceL,
    idHpfResonanceR,
    idLpfBypassL,
    idLpfBypassR,
    idLpfFreqL,
    idLpfFreqR,
    idEq1BypassL,
    idEq1BypassR,
    idEq1FreqL,
    idEq1FreqR,
    idEq1GainL,
    idEq1GainR,
    idEq1BandwidthL,
    idEq1BandwidthR,
    idEq2BypassL,
    idEq2BypassR,
    idEq2FreqL,
    idEq2FreqR,
    idEq2GainL,
    idEq2GainR,
    idEq2BandwidthL,
    idEq2BandwidthR,
    idEq3BypassL,
    idEq3BypassR,
    idEq3FreqL,
    idEq3FreqR,
    idEq3GainL,
    idEq3GainR,
    idEq3BandwidthL,
    idEq3BandwidthR,
    idEq4BypassL,
    idEq4BypassR,
    idEq4FreqL,
    idEq4FreqR,
    idEq4GainL,
    idEq4GainR,
    idEq4BandwidthL,
    idEq4BandwidthR,
    idPulBypassL,
    idPulBypassR,
    idPulLoBoostL,
    idPulLoBoostR,
    idPulLoCutL,
    idPulLoCutR,
    idPulLoFreqL,
    idPulLoFreqR,
    idPulHiBoostL,
    idPulHiBoostR,
    idPulHiBoostBandwidthL,
    idPulHiBoostBandwidthR,
    idPulHiBoostFreqL,
    idPulHiBoostFreqR,
    idPulHiCutL,
    idPulHiCutR,
    idPulHiCutFreqL,
    idPulHiCutFreqR,
    idHpfSlopeL,
    idHpfSlopeR,
    idHpfResonantEnableL,
    idHpfResonantEnableR,
    idEq1Lock,
    idEq1AutoQL,
    idEq1AutoQR,
    idEq1ShelfEnableL,
    idEq1ShelfEnableR,
    idEq2Lock,
    idEq2AutoQL,
    idEq2AutoQR,
    idEq3Lock,
    idEq3AutoQL,
    idEq3AutoQR,
    idEq4Lock,
    idEq4AutoQL,
    idEq4AutoQR,
    idEq4ShelfEnableL,
    idEq4ShelfEnableR,
    idSnapshot
};

static_assert (idSnapshot == numAutomatableParams - 1, "automatable index table out of step");

/** Kind codes of paramKindArray: how each automatable parameter is wrapped for the host. */
enum ParamKind
{
    kindFloat = 0,  ///< continuous or table-valued
    kindChoice = 1, ///< a list of named choices
    kindSwitch = 2  ///< two states, 0 and 1
};

/** Host-visible names, indexed by automatable index. */
extern const char* const paramName[numAutomatableParams];

/** Kind code (ParamKind) per automatable index. */
extern const int paramKindArray[numAutomatableParams];

/** Defaults of indexes 1 ... 66, looked up as entry index - 1. */
extern const float paramDefaultArray[numDefaultedParams];

/** The same defaults in double precision (1.6 here is the double nearest 1.6),
    for the factory default preset file.
*/
extern const double paramDefaultArrayDouble[numDefaultedParams];

/** The default of an automatable index: its entry for 1 ... 66, 0 for any other index. */
float getParamDefaultValue (int index) noexcept;

/** The double-precision default of an automatable index: its entry for 1 ... 66, 0 otherwise. */
double getParamDefaultValueDouble (int index) noexcept;

/** Choice texts of "EQ MODE". */
extern const char* const eqModeChoiceNames[3];

/** Choice texts of "SNAPSHOT": "1" ... "32". */
extern const char* const snapshotChoiceNames[32];

/** Host texts of every switch. */
extern const char* const switchChoiceNames[2];

/** The host's choice list of a choice or switch index; empty for a float index or an index outside 0 ... 85. */
juce::StringArray getChoicesForParam (int index);

//==============================================================================
/** Non-automatable (internal) value indexes, in the order of naParamName. */
enum NotAutomatableParamEnum
{
    naIsConnected = 0,
    naSelectedChannel,
    naChannelFocus,
    naHardwareAB,
    naScaleFactor,
    naSnapshotVisible,
    naCanUndo,
    naCanRedo,
    naCanPaste,
    naMouseOverEditor,
    naMouseOverFilter,
    naMouseDragFilter,
    naMouseOverChart,
    naMouseOverParam,
    naLevelMeterType,
    naLevelMeterPhTime,
    naInLvlPeakL,
    naInLvlPeakR,
    naInLvlPeakPhL,
    naInLvlPeakPhR,
    naInLvlRmsL,
    naInLvlRmsR,
    naInLvlRmsPhL,
    naInLvlRmsPhR,
    naOutLvlPeakL,
    naOutLvlPeakR,
    naOutLvlPeakPhL,
    naOutLvlPeakPhR,
    naOutLvlRmsL,
    naOutLvlRmsR,
    naOutLvlRmsPhL,
    naOutLvlRmsPhR,
    naConnectedDevSn,
    naShouldBeConnected,
    naGraphScale,
    naLinkedEngage,
    naPopupMenuOpened,
    naAnalyserResolution,
    naAnalyserSpeed,
    naAnalyserSlope,
    naAnalyserZoom,
    naAnalyserFreeze,
    naAnalyserOnOff,
    naAnalyserIoRouteId,
    naAnalyserSettingsWindowOpen,
    naHandleXyqDrag,
    naChartCursorXyCoord,
    naAuditingOption,
    naFilterAuditionLeft,
    naFilterAuditionRight,
    naAurelleEdition,
    naSelectedPreset,
    naHintsVisible,
    naHintDescription,
    naAutomatableParamId,
    naNonAutomatableParamId,
    naProcessorReadyToPlay
};

static_assert (naProcessorReadyToPlay == numNonAutomatableParams - 1, "non-automatable index table out of step");

/** Internal value names, indexed by non-automatable index. */
extern const char* const naParamName[numNonAutomatableParams];

/** The initial value of a non-automatable index (its type is fixed by this value);
    the int -1 for any index outside 0 ... 56.
*/
juce::var getNonAutomatableInitValue (int index);

/** Bit of the "MOUSE OVER PARAM" set that stands for no parameter, and the set's size. */
constexpr int noParamBit = numAutomatableParams;
constexpr int numParamBits = numAutomatableParams + 1;

/** A bit set written as text, most significant bit first, "1" for a set bit and
    "0" for a clear one: numBits characters (clamped to 0 ... numParamBits) with
    only bitToSet set (none when it lies outside the set). The initial value of
    "MOUSE OVER PARAM" is getVarPrmBitset (noParamBit, numParamBits).
*/
juce::var getVarPrmBitset (int bitToSet, int numBits);

//==============================================================================
/** One bit per filter of the first channel; the same bit shifted left by
    secondChannelShift for the second channel. Values may be ORed together.
*/
enum FilterHandleId
{
    filterHpfL = 0x1,
    filterLpfL = 0x2,
    filterEq1L = 0x4,
    filterEq2L = 0x8,
    filterEq3L = 0x10,
    filterEq4L = 0x20,
    filterLoBoostL = 0x40,
    filterLoCutL = 0x80,
    filterHiBoostL = 0x100,
    filterHiCutL = 0x200,

    filterHpfR = 0x400,
    filterLpfR = 0x800,
    filterEq1R = 0x1000,
    filterEq2R = 0x2000,
    filterEq3R = 0x4000,
    filterEq4R = 0x8000,
    filterLoBoostR = 0x10000,
    filterLoCutR = 0x20000,
    filterHiBoostR = 0x40000,
    filterHiCutR = 0x80000,

    filterNone = 0x400000
};

constexpr int secondChannelShift = 10;

/** The four parametric bands. */
enum ParametricEqNo
{
    parametricEq1 = 0,
    parametricEq2 = 1,
    parametricEq3 = 2,
    parametricEq4 = 3
};

/** The band being auditioned. EQ1 and EQ4 take their shelf or bell form
    from their "shelf enable" parameter.
*/
enum AuditionFilterId
{
    auditionNone = 0,
    auditionHpf = 1,
    auditionEq1LowShelf = 2,
    auditionEq1Bell = 3,
    auditionEq2 = 4,
    auditionEq3 = 5,
    auditionEq4Bell = 6,
    auditionEq4HighShelf = 7,
    auditionLoBoost = 8,
    auditionLoCut = 9,
    auditionHiBoost = 10,
    auditionHiCut = 11,
    auditionLpf = 12
};

/** The automatable index of the bypass switch governing a filter handle id
    (or one of the combinations the editor uses): a filter named on both
    channels resolves to the first channel's switch, every passive filter to
    its channel's passive-section switch, filterNone to numAutomatableParams
    (no parameter), and anything else to -1.
*/
int getBypassParamForFilter (int filterHandleId) noexcept;

/** A parametric band's filter id and automatable indexes for one channel (shelf -1 for
    EQ2 and EQ3). A band number outside 0 ... 3 gives filterNone, numAutomatableParams for
    the bypass, frequency, gain and bandwidth, and no auto-Q or shelf (-1).
*/
struct BandParams
{
    FilterHandleId filter;
    int bypass, freq, gain, bandwidth, autoQ, shelf;
};

BandParams bandParams (ParametricEqNo band, int channel) noexcept;

//==============================================================================
/** Discrete value tables: entry times the table's scale is a legal value in
    the parameter's unit; positions are what the unit sends and receives.
*/
extern const std::array<int, 159> outputLvlArray; ///< tenths of a dB, -10.0 ... +10.0 (no -1.1)
extern const std::array<int, 39> hpf_HzArray;     ///< Hz, 10 ... 240
extern const std::array<int, 31> lpf_kHzArray;    ///< kHz, 2 ... 38
extern const std::array<int, 256> eq1_HzArray;    ///< Hz, 22 ... 475
extern const std::array<int, 256> eq2_HzArray;    ///< Hz, 90 ... 2000
extern const std::array<int, 256> eq3_HzArray;    ///< Hz, 460 ... 10584
extern const std::array<int, 256> eq4_HzArray;    ///< Hz, 960 ... 23064 (last two equal)
extern const std::array<int, 251> eq_GainArray;   ///< tenths of a dB, -15.0 ... +15.0
extern const std::array<int, 31> eq_QArray;       ///< tenths of Q, 0.1 ... 10.0

/** The auto-Q bandwidth of each gain: one index into eq_QArray per entry of
    eq_GainArray. It follows the unit's own table, not a formula (boosts and
    cuts differ). */
extern const std::array<int, 251> autoQIndexArray;
extern const std::array<int, 101> pulltec_GainArray;       ///< tenths of a knob position, 0 ... 10
extern const std::array<int, 101> pulltec_HiBQArray;       ///< tenths of a knob position, 0 sharpest ... 10 broadest
extern const std::array<int, 28> pulltec_HiCutGainArray;   ///< tenths of a knob position, 0 ... 10
extern const std::array<int, 4> pulltec_LoFreqArray;       ///< Hz
extern const std::array<int, 10> pulltec_HiBoostFreqArray; ///< Hz
extern const std::array<int, 3> pulltec_HiCutFreqArray;    ///< Hz

/** Scales from stored table entries to real units. */
constexpr double tenthsScale = 0.1;
constexpr double unitScale = 1.0;
constexpr double kiloScale = 1000.0;
} // namespace ParamData
