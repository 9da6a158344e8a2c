#pragma once

#include "parameters/ParamsManager.h"

/**
    What the passive section's read-outs show and how they read typed text.

    Knob positions show with one decimal; the hi boost's bandwidth shows
    "SHARP" and "BROAD" at its ends and otherwise one decimal with " BW";
    frequencies show as the parameter shows them ("60 Hz", "8 kHz").

    Typed text is outside input: it is either read to a legal value of the
    box's parameter or refused, never half-used. Pure functions, any thread.
*/
namespace passive_read_out
{
/** One decimal, no unit: 0.0, 7.5, 10.0. */
juce::String knobText (float value);

/** "SHARP" when ten times the value rounds to 0, "BROAD" when it rounds to 100, else "3.5 BW". */
juce::String bandwidthText (float value);

/** The value a bandwidth box keeps for what it shows: 0 for "SHARP", 10 for "BROAD", else the value. */
float bandwidthShownValue (float value);

/** The text of a value of the read-out parameter `paramId` (frequency, knob or bandwidth). */
juce::String textFor (int paramId, float value);

/** Whether a parameter is one of the passive section's frequencies (typed with "Hz"). */
bool isFrequencyParam (int paramId) noexcept;

/** Whether a parameter is the hi boost's bandwidth. */
bool isBandwidthParam (int paramId) noexcept;

/** Typed text read for a box: accepted with the legal value to write and the text to show, or refused. */
struct TypedValue
{
    bool accepted = false;
    float value = 0.0f;
    juce::String text;
};

/**
    Reads text typed into the box of `paramId`, whose legal values are `range`.
    The bandwidth box takes the words "sharp" (0) and "broad" (10) in any case.
    Otherwise the text must be a number (frequencies in hertz, with "kHz"
    read as thousands); it is snapped to the nearest legal value, the higher
    one on a tie. A typed bandwidth always shows one decimal with " BW".
*/
TypedValue readTypedText (const juce::String& typed, int paramId, const juce::NormalisableRange<double>& range);
} // namespace passive_read_out
