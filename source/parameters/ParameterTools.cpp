/*
 * Gives each parameter its value table or plain range and converts among plain values, 0 to 1
 * proportions and display text, in both directions. getTableForParam picks a sorted int table and
 * a scale, and DiscreteTable turns positions and proportions into scaled values, either in steps
 * or interpolated between neighbouring entries. makeDiscreteRange wraps a table in a
 * NormalisableRange whose lambdas hold their own copy of the table. valueToText formats each kind
 * of parameter, and readHostText reads typed text back. It first compares the text with the
 * formatted form of each legal value, then parses it as a number in the unit given by
 * getParamSuffix.
 */
#include "parameters/ParameterTools.h"
#include "qv_core/text/NumericTextEntry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ParameterTools
{
// NaN gives 0, and values at or beyond the int limits saturate, so that juce::roundToInt only ever
// sees values that fit an int. For example, 3e9 gives the int maximum.
int roundToIntSafe (double value) noexcept
{
    constexpr auto intMax = std::numeric_limits<int>::max();
    constexpr auto intMin = std::numeric_limits<int>::min();

    if (std::isnan (value))
        return 0;

    if (value >= (double) intMax)
        return intMax;

    if (value <= (double) intMin)
        return intMin;

    return juce::roundToInt (value);
}

double sanitiseProportion (double proportion) noexcept
{
    // NaN becomes 0; infinities and other out-of-range values are clamped to 0 or 1 by jlimit.
    if (std::isnan (proportion))
        return 0.0;

    return juce::jlimit (0.0, 1.0, proportion);
}

// Precondition: entries are in ascending order, as lower_bound needs. Example with {10, 20, 40}: a
// target of 25 lands at position 2, and since 25 − 20 = 5 is less than 40 − 25 = 15 the result is
// position 1. A target of 30 is a tie and gives position 2.
int nearestEntryPosition (const int* entries, int numEntries, int target) noexcept
{
    if (entries == nullptr || numEntries <= 0)
        return 0;

    const auto* end = entries + numEntries;
    const auto* lowerBound = std::lower_bound (entries, end, target);

    // A target above every entry gets the last position.
    if (lowerBound == end)
        return numEntries - 1;

    const auto position = (int) (lowerBound - entries);

    // A target at or below the first entry has no lower neighbour.
    if (position == 0)
        return 0;

    // Widened so that extreme targets cannot overflow the differences.
    const auto below = (juce::int64) target - entries[position - 1];
    const auto above = (juce::int64) entries[position] - target;
    // A strict less-than sends ties to the upper entry.
    return below < above ? position - 1 : position;
}

//==============================================================================
double DiscreteTable::getStart() const noexcept
{
    // An empty table reports 0 for both ends; otherwise the ends are the first and last entries
    // times the scale.
    return isEmpty() ? 0.0 : entries[0] * scale;
}

double DiscreteTable::getEnd() const noexcept
{
    return isEmpty() ? 0.0 : entries[size - 1] * scale;
}

double DiscreteTable::valueAt (int position) const noexcept
{
    if (isEmpty())
        return 0.0;

    // Out-of-range positions are clamped, so −3 reads entry 0 and size + 2 reads the last entry.
    return entries[juce::jlimit (0, size - 1, position)] * scale;
}

double DiscreteTable::clampValue (double value) const noexcept
{
    // NaN snaps to the start; any other value is pinned between the ends.
    if (std::isnan (value))
        return getStart();

    return juce::jlimit (getStart(), getEnd(), value);
}

int DiscreteTable::nearestPosition (double value) const noexcept
{
    if (isEmpty())
        return 0;

    // After clamping the quotient lies within the table's int entries.
    const auto target = roundToIntSafe (clampValue (value) / scale);
    return nearestEntryPosition (entries, size, target);
}

double DiscreteTable::steppedFrom0to1 (double proportion) const noexcept
{
    if (isEmpty())
        return 0.0;

    // A NaN proportion counts as below 0 and lands on the first entry.
    if (std::isnan (proportion) || proportion < 0.0)
        return valueAt (0);

    // The proportion is spread over size − 1 steps and rounded. With 5 entries, 0.6 gives 2.4,
    // which is position 2.
    return valueAt (juce::roundToInt (std::min (proportion, 1.0) * (size - 1)));
}

double DiscreteTable::steppedTo0to1 (double value) const noexcept
{
    // Empty and one-entry tables have no span to divide by, so they map to 0.
    if (size <= 1)
        return 0.0;

    // With 5 entries, a nearest position of 3 gives 3 / 4 = 0.75.
    return (double) nearestPosition (value) / (double) (size - 1);
}

double DiscreteTable::steppedSnap (double value) const noexcept
{
    return valueAt (nearestPosition (value));
}

double DiscreteTable::interpolatedFrom0to1 (double proportion) const noexcept
{
    if (isEmpty())
        return 0.0;

    // x is the fractional position. With 5 entries, 0.6 gives x = 2.4, so i = 2 and j = 3, and the
    // result is entry 2 plus 0.4 of the step to entry 3.
    const auto x = (std::isnan (proportion) || proportion < 0.0) ? 0.0
                                                                 : std::min (proportion, 1.0) * (size - 1);
    const auto i = juce::jlimit (0, size - 1, (int) x);
    // At the top (x = size − 1), j stays equal to i and the last entry comes back unchanged.
    const auto j = i + 1 < size ? i + 1 : i;

    // The neighbouring entries are taken in single precision, as the editor's sliders show them.
    const auto a = (double) (float) (entries[i] * scale);
    const auto b = (double) (float) (entries[j] * scale);
    return a + (b - a) * (x - i);
}

double DiscreteTable::interpolatedTo0to1 (double value) const noexcept
{
    if (size <= 1)
        return 0.0;

    // tableValue is in entry units, so it can be compared directly with the ints.
    const auto tableValue = clampValue (value) / scale;

    int lo = 0;
    int hi = size - 1;

    // The loop keeps entries[lo] ≤ tableValue and narrows until lo and hi are neighbours. A value
    // equal to the last entry ends with lo = size − 2 and a fraction of 1, which maps to 1.0.
    while (hi - lo > 1)
    {
        const auto mid = (lo + hi) / 2;

        if (tableValue >= entries[mid])
            lo = mid;
        else
            hi = mid;
    }

    // Equal neighbours (the top of eq4_HzArray) leave no room to interpolate in.
    const auto span = (double) entries[hi] - entries[lo];
    const auto fraction = span != 0.0 ? (tableValue - entries[lo]) / span : 0.0;

    // The sum is taken in float. For example, lo = 2, a fraction of 0.4 and 5 entries give 2.4 / 4
    // = 0.6.
    return (double) (((float) lo + (float) fraction) / (float) (size - 1));
}

double DiscreteTable::interpolatedSnap (double value) const noexcept
{
    // In interpolated mode any value between the ends is legal, so snapping only clamps.
    return clampValue (value);
}

//==============================================================================
DiscreteTable getTableForParam (int index) noexcept
{
    using namespace ParamData;

    // The L and R twins of each parameter share one table. Indices not listed get an empty table,
    // which callers take as "use the plain range".
    switch (index)
    {
    case idOutLevelL:
    case idOutLevelR:
        return makeTable (outputLvlArray, tenthsScale);

    case idHpfFreqL:
    case idHpfFreqR:
        return makeTable (hpf_HzArray, unitScale);

    case idLpfFreqL:
    case idLpfFreqR:
        return makeTable (lpf_kHzArray, kiloScale);

    case idEq1FreqL:
    case idEq1FreqR:
        return makeTable (eq1_HzArray, unitScale);

    case idEq2FreqL:
    case idEq2FreqR:
        return makeTable (eq2_HzArray, unitScale);

    case idEq3FreqL:
    case idEq3FreqR:
        return makeTable (eq3_HzArray, unitScale);

    case idEq4FreqL:
    case idEq4FreqR:
        return makeTable (eq4_HzArray, unitScale);

    case idEq1GainL:
    case idEq1GainR:
    case idEq2GainL:
    case idEq2GainR:
    case idEq3GainL:
    case idEq3GainR:
    case idEq4GainL:
    case idEq4GainR:
        return makeTable (eq_GainArray, tenthsScale);

    case idEq1BandwidthL:
    case idEq1BandwidthR:
    case idEq2BandwidthL:
    case idEq2BandwidthR:
    case idEq3BandwidthL:
    case idEq3BandwidthR:
    case idEq4BandwidthL:
    case idEq4BandwidthR:
        return makeTable (eq_QArray, tenthsScale);

    case idPulLoBoostL:
    case idPulLoBoostR:
    case idPulLoCutL:
    case idPulLoCutR:
    case idPulHiBoostL:
    case idPulHiBoostR:
        return makeTable (pulltec_GainArray, tenthsScale);

    case idPulLoFreqL:
    case idPulLoFreqR:
        return makeTable (pulltec_LoFreqArray, unitScale);

    case idPulHiBoostBandwidthL:
    case idPulHiBoostBandwidthR:
        return makeTable (pulltec_HiBQArray, tenthsScale);

    case idPulHiBoostFreqL:
    case idPulHiBoostFreqR:
        return makeTable (pulltec_HiBoostFreqArray, unitScale);

    case idPulHiCutL:
    case idPulHiCutR:
        return makeTable (pulltec_HiCutGainArray, tenthsScale);

    case idPulHiCutFreqL:
    case idPulHiCutFreqR:
        return makeTable (pulltec_HiCutFreqArray, unitScale);

    default:
        return {};
    }
}

/** The plain range of a parameter without a value table; it holds no functions. */
static juce::NormalisableRange<double> getPlainRange (int index) noexcept
{
    switch (index)
    {
    // The channel mode has three whole positions, 0 to 2, which valueToText shows as STEREO, MS
    // MODE and DUAL MONO.
    case ParamData::idEqMode:
        return { 0.0, 2.0, 1.0, 1.0 };

    case ParamData::idHpfResonanceL:
    case ParamData::idHpfResonanceR:
        return { 0.0, 100.0, 1.0, 1.0 };

    // Every other plain parameter is continuous from 0 to 1; an interval of 0 means no stepping.
    default:
        return { 0.0, 1.0, 0.0, 1.0 };
    }
}

// Table parameters snap to their nearest entry. The rest snap on their plain range, except that
// the snapshot index and switch-kind parameters are forced onto whole steps.
double snapToLegalValue (int index, double value) noexcept
{
    const auto table = getTableForParam (index);

    if (! table.isEmpty())
        return table.steppedSnap (value);

    auto range = getPlainRange (index);

    // Switches and choices take whole positions, whatever their host range.
    if (index == ParamData::idSnapshot)
        range = { 0.0, 31.0, 1.0, 1.0 };
    else if (juce::isPositiveAndBelow (index, ParamData::numAutomatableParams) && ParamData::paramKindArray[index] == ParamData::kindSwitch)
        range = { 0.0, 1.0, 1.0, 1.0 };

    // NaN is mapped to the range start before NormalisableRange snapping sees it.
    if (std::isnan (value))
        return range.start;

    return range.snapToLegalValue (value);
}

bool isLegalValue (int index, double value) noexcept
{
    // A value is legal only if it is finite and snapping leaves it unchanged. For example, a
    // switch at 0.3 snaps to 0 and is refused.
    return std::isfinite (value) && snapToLegalValue (index, value) == value;
}

} // namespace ParameterTools

//==============================================================================
juce::NormalisableRange<double> makeDiscreteRange (const ParameterTools::DiscreteTable& table, bool interpolate)
{
    // The interpolated lambdas suit sliders that glide between entries; the stepped ones land only
    // on entries. The start, end and interval arguments are ignored because the captured table
    // knows its own ends.
    if (interpolate)
        return { table.getStart(),
                 table.getEnd(),
                 [table] (double, double, double proportion) { return table.interpolatedFrom0to1 (proportion); },
                 [table] (double, double, double value) { return table.interpolatedTo0to1 (value); },
                 [table] (double, double, double value) { return table.interpolatedSnap (value); } };

    return { table.getStart(),
             table.getEnd(),
             [table] (double, double, double proportion) { return table.steppedFrom0to1 (proportion); },
             [table] (double, double, double value) { return table.steppedTo0to1 (value); },
             [table] (double, double, double value) { return table.steppedSnap (value); } };
}

//==============================================================================
namespace
{
using ParameterTools::roundToIntSafe;

juce::String integerText (float value)
{
    // This goes through roundToIntSafe, so NaN prints "0" and huge values print the int limits.
    return juce::String (roundToIntSafe (value));
}

juce::String fixedText (double value, int decimals)
{
    return juce::String (value, decimals);
}

juce::String signedFixed1 (float value)
{
    // Only positive values get a "+"; zero prints "0.0", and negatives carry their own minus sign
    // from the number text.
    return (value > 0.0f ? "+" : "") + fixedText (value, 1);
}

/** Kilohertz cut (not rounded) to two decimals, counted in tens of hertz: 2018 Hz reads 2.01 kHz. */
juce::String truncatedKiloHertzText (float hertz)
{
    const auto scaled = hertz * 0.1f;
    // The int cast truncates toward zero (201.8 becomes 201). The clamp keeps the cast within int
    // range, and NaN or infinity reads as 0, giving "0.00 kHz".
    const auto tensOfHertz = std::isfinite (scaled) ? (int) juce::jlimit (-2.0e9f, 2.0e9f, scaled) : 0;
    return fixedText ((float) tensOfHertz * 0.01f, 2) + " kHz";
}

juce::String switchText (float value, const char* whenZero, const char* otherwise)
{
    // Any value that rounds to 0 takes the first text; anything else takes the second.
    return roundToIntSafe (value) == 0 ? whenZero : otherwise;
}

juce::String valueToText (int index, float v)
{
    using namespace ParamData;

    switch (index)
    {
    case idEqMode:
    {
        const auto mode = roundToIntSafe (v);
        // Any mode other than 1 or 2, including out-of-range ones, reads as STEREO.
        return mode == 1 ? "MS MODE" : (mode == 2 ? "DUAL MONO" : "STEREO");
    }

    case idEngageL:
    case idEngageR:
        return switchText (v, "OFF", "ENGAGED");

    case idOutLevelL:
    case idOutLevelR:
    case idEq1GainL:
    case idEq1GainR:
    case idEq2GainL:
    case idEq2GainR:
    case idEq3GainL:
    case idEq3GainR:
    case idEq4GainL:
    case idEq4GainR:
        return signedFixed1 (v) + " dB";

    case idHpfBypassL:
    case idHpfBypassR:
    case idLpfBypassL:
    case idLpfBypassR:
    case idEq1BypassL:
    case idEq1BypassR:
    case idEq2BypassL:
    case idEq2BypassR:
    case idEq3BypassL:
    case idEq3BypassR:
    case idEq4BypassL:
    case idEq4BypassR:
    case idPulBypassL:
    case idPulBypassR:
        return switchText (v, "ON", "BYPASSED");

    case idHpfFreqL:
    case idHpfFreqR:
    case idEq1FreqL:
    case idEq1FreqR:
    case idEq2FreqL:
    case idEq2FreqR:
    case idPulLoFreqL:
    case idPulLoFreqR:
        return integerText (v) + " Hz";

    case idHpfResonanceL:
    case idHpfResonanceR:
        return integerText (v) + " %";

    case idLpfFreqL:
    case idLpfFreqR:
        // The LPF frequency is stored in Hz and shown in whole kHz: 18000 reads "18 kHz".
        return integerText (v / 1000.0f) + " kHz";

    case idEq3FreqL:
    case idEq3FreqR:
    case idEq4FreqL:
    case idEq4FreqR:
        return truncatedKiloHertzText (v);

    case idEq1BandwidthL:
    case idEq1BandwidthR:
    case idEq2BandwidthL:
    case idEq2BandwidthR:
    case idEq3BandwidthL:
    case idEq3BandwidthR:
    case idEq4BandwidthL:
    case idEq4BandwidthR:
        // Bandwidths below 0.15 and above 8.5 show names instead of a Q number.
        if (v < 0.15f)
            return "WIDE";
        if (v > 8.5f)
            return "SHARP";
        return "Q = " + fixedText (v, 1);

    case idPulLoBoostL:
    case idPulLoBoostR:
    case idPulLoCutL:
    case idPulLoCutR:
    case idPulHiBoostL:
    case idPulHiBoostR:
    case idPulHiCutL:
    case idPulHiCutR:
        return fixedText (v, 1);

    case idPulHiBoostBandwidthL:
    case idPulHiBoostBandwidthR:
    {
        // The comparison is made in rounded tenths, so a knob at 9.99 still reads BROAD and 0.04
        // reads SHARP.
        const auto knobTenths = roundToIntSafe (v * 10.0f);
        if (knobTenths == 100)
            return "BROAD";
        if (knobTenths == 0)
            return "SHARP";
        return fixedText (v, 1);
    }

    case idPulHiBoostFreqL:
    case idPulHiBoostFreqR:
    case idPulHiCutFreqL:
    case idPulHiCutFreqR:
        // Hz is shown in whole kHz, so 12000 reads "12 kHz".
        return integerText (v * 0.001f) + " kHz";

    case idHpfSlopeL:
    case idHpfSlopeR:
        return switchText (v, "12db/oct", "24db/oct");

    case idHpfResonantEnableL:
    case idHpfResonantEnableR:
        return switchText (v, "NORMAL", "RESONANT");

    case idEq1Lock:
    case idEq2Lock:
    case idEq3Lock:
    case idEq4Lock:
        return switchText (v, "UNLOCKED", "LOCKED");

    case idEq1AutoQL:
    case idEq1AutoQR:
    case idEq2AutoQL:
    case idEq2AutoQR:
    case idEq3AutoQL:
    case idEq3AutoQR:
    case idEq4AutoQL:
    case idEq4AutoQR:
        return switchText (v, "OFF", "ON");

    case idEq1ShelfEnableL:
    case idEq1ShelfEnableR:
    case idEq4ShelfEnableL:
    case idEq4ShelfEnableR:
        return switchText (v, "PEAK", "SHELF");

    default:
        return fixedText (v, 2);
    }
}
} // namespace

//==============================================================================
namespace
{
/** Calls `visit` with every legal value of a float parameter, in order,
    until it returns true. */
template <typename Visitor>
bool forEachLegalValue (int index, Visitor&& visit)
{
    // Table parameters are visited in entry order, and stepped plain ranges from start to end.
    const auto table = ParameterTools::getTableForParam (index);

    if (! table.isEmpty())
    {
        for (int position = 0; position < table.size; ++position)
            if (visit (table.valueAt (position)))
                return true;

        return false;
    }

    const auto range = ParameterTools::getPlainRange (index);

    // A continuous range has no finite list of values, so nothing is visited and readHostText
    // moves on to parsing a number.
    if (range.interval <= 0.0)
        return false;

    // Rounding the step count keeps floating error from losing the last step; 0 to 100 in steps of
    // 1 gives 101 values.
    const auto numSteps = juce::roundToInt ((range.end - range.start) / range.interval);

    for (int step = 0; step <= numSteps; ++step)
        if (visit (range.start + step * range.interval))
            return true;

    return false;
}
} // namespace

namespace ParameterTools
{
bool readHostText (int index, const juce::String& text, double& value)
{
    const auto trimmed = text.trim();

    // Blank input fails without touching value.
    if (trimmed.isEmpty())
        return false;

    // Every text the host is shown (named steps such as "WIDE" or "BROAD"
    // included) reads back to its own step; the texts of one parameter are
    // few, so they are simply compared.
    if (forEachLegalValue (index, [&] (double legal) {
            // The match ignores case, and the first match in ascending order wins; value is
            // written only when a match is found.
            if (! valueToText (index, (float) legal).equalsIgnoreCase (trimmed))
                return false;

            value = legal;
            return true;
        }))
        return true;

    // Otherwise a number with the parameter's unit and its prefixes ("3 kHz",
    // "-2,5 dB", "Q = 0.7"), in the parameter's own units.
    auto number = trimmed;
    const auto unit = getParamSuffix (index);

    // For bandwidths, a leading "q" followed by "=" is stripped, so "Q = 0.7" leaves " 0.7". A "q"
    // with no "=" after it leaves the text as it was.
    if (unit == "q" && number.startsWithIgnoreCase ("q"))
    {
        const auto rest = number.substring (1).trimStart();

        if (rest.startsWithChar ('='))
            number = rest.substring (1);
    }

    // Whether the text counts as a number with this unit is decided by juce::isFormattedToNumber.
    if (! juce::isFormattedToNumber (number, unit))
        return false;

    // value is written even when it turns out infinite; the result is then false.
    value = number.getDoubleValue();
    return std::isfinite (value);
}

//==============================================================================
juce::NormalisableRange<double> getRangeForParam (int index, bool interpolate)
{
    const auto table = getTableForParam (index);

    // The snapshot and switch whole-step overrides of snapToLegalValue are not applied here; a
    // parameter without a table gets its plain range as is.
    if (! table.isEmpty())
        return makeDiscreteRange (table, interpolate);

    return getPlainRange (index);
}

std::function<juce::String (float)> getValueToTextFunction (int index)
{
    // Only the index is captured, so the formatting is done when the function is called.
    return [index] (float value) { return valueToText (index, value); };
}

std::function<juce::String (float, bool)> getValueToTextWithInterpolationFunction (int index)
{
    // Only the Pultec frequency parameters get in-between text; every other index gets an empty
    // function.
    switch (index)
    {
    case ParamData::idPulLoFreqL:
    case ParamData::idPulLoFreqR:
        return [index] (float value, bool isInBetween) {
            // In-between values keep one decimal, for example 45.3 reads "45.3 Hz"; values on a
            // step use the normal text.
            return isInBetween ? fixedText (value, 1) + " Hz" : valueToText (index, value);
        };

    case ParamData::idPulHiBoostFreqL:
    case ParamData::idPulHiBoostFreqR:
    case ParamData::idPulHiCutFreqL:
    case ParamData::idPulHiCutFreqR:
        return [index] (float value, bool isInBetween) {
            // For example, 12345 Hz in between reads "12.3 kHz".
            return isInBetween ? fixedText (value * 0.001f, 1) + " kHz" : valueToText (index, value);
        };

    default:
        return {};
    }
}

std::function<bool (const juce::String&, double&)> getTextToValueFunction (int index)
{
    return [index] (const juce::String& text, double& value) { return readHostText (index, text, value); };
}

std::function<juce::String (float)> getProportionToTextFunction (int index)
{
    // The stepped range is built once and copied into the lambda. The proportion is sanitised,
    // converted and then snapped, so NaN shows the first step's text.
    return [range = getRangeForParam (index, false), index] (float proportion) {
        const auto value = range.snapToLegalValue (range.convertFrom0to1 (sanitiseProportion (proportion)));
        return valueToText (index, (float) value);
    };
}

// These are base units; readHostText hands them to the number parser.
juce::String getParamSuffix (int index)
{
    using namespace ParamData;

    switch (index)
    {
    case idOutLevelL:
    case idOutLevelR:
    case idEq1GainL:
    case idEq1GainR:
    case idEq2GainL:
    case idEq2GainR:
    case idEq3GainL:
    case idEq3GainR:
    case idEq4GainL:
    case idEq4GainR:
        return "dB";

    case idHpfResonanceL:
    case idHpfResonanceR:
        return "%";

    case idHpfFreqL:
    case idHpfFreqR:
    case idLpfFreqL:
    case idLpfFreqR:
    case idEq1FreqL:
    case idEq1FreqR:
    case idEq2FreqL:
    case idEq2FreqR:
    case idEq3FreqL:
    case idEq3FreqR:
    case idEq4FreqL:
    case idEq4FreqR:
    case idPulLoFreqL:
    case idPulLoFreqR:
    case idPulHiBoostFreqL:
    case idPulHiBoostFreqR:
    case idPulHiCutFreqL:
    case idPulHiCutFreqR:
        return "Hz";

    case idEq1BandwidthL:
    case idEq1BandwidthR:
    case idEq2BandwidthL:
    case idEq2BandwidthR:
    case idEq3BandwidthL:
    case idEq3BandwidthR:
    case idEq4BandwidthL:
    case idEq4BandwidthR:
        // The lowercase "q" is what readHostText checks for before stripping a "Q =" prefix.
        return "q";

    default:
        return {};
    }
}
} // namespace ParameterTools
