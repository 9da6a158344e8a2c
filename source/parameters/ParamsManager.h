#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class CalvexaParamsManager
{
public:
    /** The range of an automatable parameter: stepped over its value table, or
        interpolating between the entries when interpolate is true (table-valued
        parameters only). Build once and keep: the range allocates its functions.
    */
    static juce::NormalisableRange<double> getRangeForParam (int index, bool interpolate);

    /** The display text of a value of an automatable parameter. */
    static std::function<juce::String (float)> getValueToTextFunction (int index);

    /** The display text of an in-between value while a control is dragged
        (bool true) or of a stepped value (bool false). Only the passive-section
        frequencies have one; for every other index the function is empty.
    */
    static std::function<juce::String (float, bool)> getValueToTextWithInterpolationFunction (int index);

    /** The host's text of a normalised proportion: the text of the legal value
        the parameter takes at that proportion.
    */
    static std::function<juce::String (float)> getProportionToTextFunction (int index);

    /** The unit suffix that sliders show and that typed entry strips ("dB", "%", "Hz", "q" or empty). */
    static juce::String getParamSuffix (int index);

    /** The initial value of a non-automatable index; the int -1 for any other index. */
    static juce::var getInitValueForNonAutomatableParam (int index);
};
