/*
 * Turns passive-section parameter values into read-out text and typed text back into values.
 * textFor sends bandwidths to the SHARP/BROAD wording, frequencies to the parameter's own
 * formatter, and everything else to one-decimal knob text. readTypedText first takes the bandwidth
 * words, then needs a number (with "Hz" allowed only for frequencies), refuses non-finite values
 * and snaps the rest to the box's range. bandwidthText and bandwidthShownValue round tenths the
 * same way, so the word shown and the value kept agree.
 */
#include "gui/chart/PassiveReadOutText.h"

#include "qv_core/text/NumericTextEntry.h"

#include <cmath>

using namespace ParamData;

namespace passive_read_out
{
namespace
{
    juce::String oneDecimal (float value)
    {
        return juce::String (value, 1);
    }
} // namespace

juce::String knobText (float value)
{
    return oneDecimal (value);
}

juce::String bandwidthText (float value)
{
    // Rounds to tenths under the default rounding mode: 0.04 gives 0.4, then 0, so "SHARP"; 9.96
    // gives 99.6, then 100, so "BROAD"; 0.12 gives 1, so "0.1 BW".
    const auto tenths = std::nearbyint (value * 10.0f);

    if (tenths == 0.0f)
        return "SHARP";

    if (tenths == 100.0f)
        return "BROAD";

    return oneDecimal (value) + " BW";
}

float bandwidthShownValue (float value)
{
    const auto tenths = std::nearbyint (value * 10.0f);
    // Pins the value to an end whenever the word is shown, so a box showing "SHARP" holds exactly
    // 0.
    return tenths == 0.0f ? 0.0f : (tenths == 100.0f ? 10.0f : value);
}

bool isFrequencyParam (int id) noexcept
{
    switch (id)
    {
    case idPulLoFreqL:
    case idPulLoFreqR:
    case idPulHiBoostFreqL:
    case idPulHiBoostFreqR:
    case idPulHiCutFreqL:
    case idPulHiCutFreqR:
        return true;
    default:
        return false;
    }
}

bool isBandwidthParam (int id) noexcept
{
    return id == idPulHiBoostBandwidthL || id == idPulHiBoostBandwidthR;
}

juce::String textFor (int paramId, float value)
{
    if (isBandwidthParam (paramId))
        return bandwidthText (value);

    if (isFrequencyParam (paramId))
        return CalvexaParamsManager::getValueToTextFunction (paramId) (value);

    return knobText (value);
}

TypedValue readTypedText (const juce::String& typed, int paramId, const juce::NormalisableRange<double>& range)
{
    if (isBandwidthParam (paramId))
    {
        if (typed.trim().equalsIgnoreCase ("sharp"))
            return { true, 0.0f, "SHARP" };

        if (typed.trim().equalsIgnoreCase ("broad"))
            return { true, 10.0f, "BROAD" };
    }

    auto text = typed;

    // Checks a copy of the typed text; the unit suffix passed in is "Hz" for frequencies and empty
    // for knobs and bandwidth.
    if (! juce::isFormattedToNumber (text, isFrequencyParam (paramId) ? "Hz" : ""))
        return {};

    const auto number = static_cast<float> (text.getDoubleValue());

    // An overflowing entry such as "1e999" is refused here rather than snapped to the range's end.
    if (! std::isfinite (number))
        return {};

    const auto value = static_cast<float> (range.snapToLegalValue (static_cast<double> (number)));
    // Unlike textFor, a typed bandwidth of "0" shows "0.0 BW", not "SHARP".
    return { true, value, isBandwidthParam (paramId) ? oneDecimal (value) + " BW" : textFor (paramId, value) };
}
} // namespace passive_read_out
