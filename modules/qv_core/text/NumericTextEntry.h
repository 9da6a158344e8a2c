#pragma once

#include <juce_core/juce_core.h>

namespace juce
{

/** Checks and normalises a number typed into a value box.

    Accepts a number with an optional unit (any letter case), "k" before "Hz"
    for thousands, "s" for seconds in a "ms" box, "b" for bels in a "dB" box, a
    decimal comma, spaces, and one operation of the form a/b, a:b, a*b, a+b or
    a-b. On success the text is rewritten as a plain number in the box's unit:
    with two decimals after an operation ("3.00"), else with six significant
    digits in plain decimal form ("1500", "1234570", never an exponent, so the
    result reads back as typed text); a division by zero gives "1000".

    Returns false when the entry is not usable: then the text holds the
    lower-cased, unit-stripped, space-free form reached so far, and the caller
    restores the value it shows. A result that does not fit a float is refused.

    Pure apart from the text; any thread.
*/
bool isFormattedToNumber (String& text, String unit);

} // namespace juce
