#pragma once

#include "parameters/ParamData.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <functional>

/**
    Ranges, legal values, rounding and text parsing of the automatable
    parameters. Everything here is pure and safe on any thread.

    Non-finite input never reaches a table look-up or an int conversion:
    a NaN proportion or value is read as the start of its range, an infinite
    one as the nearer end.
*/
namespace ParameterTools
{
/** Rounds to the nearest integer, an exact half to the even one, as
    juce::roundToInt does, but defined for every input: NaN gives 0 and
    values beyond the int range give the range's ends.
*/
int roundToIntSafe (double value) noexcept;

/** A proportion made safe for the range conversions: NaN gives 0, anything
    else is clamped to 0 ... 1.
*/
double sanitiseProportion (double proportion) noexcept;

/** Position of the entry nearest an integer target in an ascending table.
    The first entry not below the target is found by a lower-bound search;
    none gives the last position, the first entry gives 0, otherwise the
    entry before it wins only when it is strictly closer, so an exact tie
    goes to the higher entry. Repeated entries resolve to the first of them.
    An empty table gives 0.
*/
int nearestEntryPosition (const int* entries, int numEntries, int target) noexcept;

/** One discrete value table and the scale from its entries to real units.
    Parameters without a table get an empty one.
*/
struct DiscreteTable
{
    const int* entries = nullptr;
    int size = 0;
    double scale = 1.0;

    bool isEmpty() const noexcept { return entries == nullptr || size <= 0; }

    /** Entry 0 times the scale (0 when empty). */
    double getStart() const noexcept;

    /** The last entry times the scale (0 when empty). */
    double getEnd() const noexcept;

    /** The entry at a position, clamped to the table, times the scale (0 when empty). */
    double valueAt (int position) const noexcept;

    /** The value clamped to start ... end; NaN gives start. */
    double clampValue (double value) const noexcept;

    /** Position of the legal value nearest a value in real units: the value is
        clamped, divided by the scale and rounded (halves to even), then the
        nearest entry is taken, the higher one on an exact tie.
    */
    int nearestPosition (double value) const noexcept;

    //==============================================================================
    /** Stepped form: the entry owning a proportion (position = round (p * (N - 1))). */
    double steppedFrom0to1 (double proportion) const noexcept;

    /** Stepped form: the nearest position over N - 1. */
    double steppedTo0to1 (double value) const noexcept;

    /** Stepped form: the nearest entry times the scale. */
    double steppedSnap (double value) const noexcept;

    /** Interpolating form: piecewise linear between neighbouring entries, each
        step owning 1 / (N - 1) of the proportion.
    */
    double interpolatedFrom0to1 (double proportion) const noexcept;

    /** Interpolating form: the inverse of interpolatedFrom0to1, in single precision. */
    double interpolatedTo0to1 (double value) const noexcept;

    /** Interpolating form: every value between start and end is legal, so this only clamps. */
    double interpolatedSnap (double value) const noexcept;
};

template <std::size_t N>
DiscreteTable makeTable (const std::array<int, N>& entries, double scale) noexcept
{
    return { entries.data(), (int) N, scale };
}

/** The table and scale of an automatable parameter; empty for parameters
    with a plain range (switches, choices, "HPF L resonance", indexes outside 0 ... 85).
*/
DiscreteTable getTableForParam (int index) noexcept;

/** The legal value nearest a value of an automatable parameter under its
    stepped range: table-valued parameters go to the nearest entry, the
    others round to their interval (if any) and clamp. NaN gives the start
    of the range. Allocates nothing.
*/
double snapToLegalValue (int index, double value) noexcept;

/** True when a finite value is exactly one of the parameter's legal values. */
bool isLegalValue (int index, double value) noexcept;

//==============================================================================
/** Reads a host's text for a float parameter into a value in real units.
    Every text the parameter shows for one of its legal values reads back to
    that value (names such as "WIDE" included, without regard to case);
    anything else is read as a number with the parameter's unit and its
    prefixes ("3 kHz", "+2,5 dB", "Q = 0.7", "-3db"). Returns false for text
    that is neither.
*/
bool readHostText (int index, const juce::String& text, double& value);

//==============================================================================
// The catalogue's ranges and texts, by automatable index. The parameter
// manager offers them as its own statics.

/** The range of a parameter: over its value table (stepped, or interpolating
    between the entries), or its plain range when it has no table.
*/
juce::NormalisableRange<double> getRangeForParam (int index, bool interpolate);

/** The text of a value in real units, as the host and the read-outs show it. */
std::function<juce::String (float)> getValueToTextFunction (int index);

/** For the passive section's frequencies, whose interpolating range has values
    between the legal ones: the text of a value, with one decimal when it lies
    between two legal values (the flag). Empty for every other parameter.
*/
std::function<juce::String (float, bool)> getValueToTextWithInterpolationFunction (int index);

/** The text of the legal value nearest a proportion of the stepped range. */
std::function<juce::String (float)> getProportionToTextFunction (int index);

/** readHostText for one parameter. */
std::function<bool (const juce::String&, double&)> getTextToValueFunction (int index);

/** The unit a value of the parameter is typed in: "dB", "%", "Hz", "q" or none. */
juce::String getParamSuffix (int index);
} // namespace ParameterTools

//==============================================================================
/** A range over one discrete value table: start entry 0 times the scale, end
    the last entry times the scale, interval 0, skew 1, with conversion and
    snapping functions that hold a pointer to the table. In the stepped form
    the legal values are exactly the entries times the scale; in the
    interpolating form every value between start and end is legal. The tables
    live for the life of the module, so the range may be copied freely.
*/
juce::NormalisableRange<double> makeDiscreteRange (const ParameterTools::DiscreteTable& table, bool interpolate);

template <std::size_t N>
juce::NormalisableRange<double> makeDiscreteRange (const std::array<int, N>& table, double scale, bool interpolate)
{
    return makeDiscreteRange (ParameterTools::makeTable (table, scale), interpolate);
}
