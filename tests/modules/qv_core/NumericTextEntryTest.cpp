#include "qv_core/text/NumericTextEntry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace
{
struct EntryCase
{
    const char* typed;
    const char* unit;
    bool accepted;
    const char* textAfterwards; // nullptr: not checked
};

std::ostream& operator<< (std::ostream& os, const EntryCase& c)
{
    return os << '"' << c.typed << "\" in unit \"" << c.unit << '"';
}

class NumericEntry : public ::testing::TestWithParam<EntryCase>
{
};

TEST_P (NumericEntry, acceptsAndRewritesTypedText)
{
    const auto& c = GetParam();
    juce::String text (juce::CharPointer_UTF8 (c.typed));

    EXPECT_EQ (juce::isFormattedToNumber (text, c.unit), c.accepted);

    if (c.textAfterwards != nullptr)
    {
        EXPECT_EQ (text, juce::String (c.textAfterwards));
    }
}

// The typed texts of value boxes: units in any case, thousands and seconds
// and bels, commas, one operation, and the two output formats.
// clang-format off
INSTANTIATE_TEST_SUITE_P (TypedTexts, NumericEntry, ::testing::Values (
    EntryCase { "1.5kHz", "Hz", true, "1500" },
    EntryCase { "1,5 khz", "Hz", true, "1500" },
    EntryCase { "1.5KHZ", "hz", true, "1500" },
    EntryCase { "1.5k", "Hz", false, "1.5k" },
    EntryCase { "250 Hz", "Hz", true, "250" },
    EntryCase { "  250  ", "Hz", true, "250" },
    EntryCase { "2 s", "ms", true, "2000" },
    EntryCase { "100ms", "ms", true, "100" },
    EntryCase { "0.25", "ms", true, "0.25" },
    EntryCase { "3b", "dB", true, "30" },
    EntryCase { "-3", "dB", true, "-3" },
    EntryCase { "-3 dB", "dB", true, "-3" },
    EntryCase { "75%", "%", true, "75" },
    EntryCase { "2 s", "Hz", false, "2s" },
    EntryCase { "12/4", "", true, "3.00" },
    EntryCase { "12:4", "", true, "3.00" },
    EntryCase { "5/0", "", true, "1000" },
    EntryCase { "2*3+4", "", true, "6.00" },
    EntryCase { "1.5+2.5", "", true, "4.00" },
    EntryCase { "1-2.5", "", true, "-1.50" },
    EntryCase { "1.5-2.5", "", false, "1.5-2.5" },
    EntryCase { "-5-3", "", true, "-8.00" },
    EntryCase { "5--3", "", false, "5--3" },
    EntryCase { "1/2kHz", "Hz", true, "500.00" },
    EntryCase { "1 / 2", "", true, "0.50" },
    EntryCase { "+5", "", true, "5" },
    EntryCase { "1234567", "", true, "1234570" },  // never an exponent: the result reads back
    EntryCase { "0.00001234", "", true, "0.00001234" },
    EntryCase { "3000000 Hz", "Hz", true, "3000000" },
    EntryCase { "0.00002 kHz", "Hz", true, "0.02" },
    EntryCase { "1/3", "", true, "0.33" },
    EntryCase { "abc", "", false, "abc" },
    EntryCase { "ABC", "", false, "ABC" },  // no unit: the text is not lower-cased
    EntryCase { "1e3", "", false, nullptr }, // exponents are not typed numbers
    EntryCase { "1//2", "", false, nullptr },
    EntryCase { "1++2", "", false, nullptr },
    EntryCase { "1..2", "", false, nullptr },
    EntryCase { "12\xc2\xb0", "", false, nullptr }, // a character outside ASCII
    EntryCase { "", "", false, "" },
    EntryCase { "", "Hz", false, "" },
    EntryCase { "   ", "", false, "" },
    EntryCase { "  \t ", "dB", false, "" },
    EntryCase { "Hz", "Hz", false, "" },
    EntryCase { "kHz", "Hz", false, "" }));
// clang-format on

juce::String repeated (const char* piece, int times)
{
    juce::String s;

    for (int i = 0; i < times; ++i)
        s << piece;

    return s;
}

// Whatever is typed, the parser refuses it or leaves a finite number.
TEST (NumericEntryGarbage, givesFalseOrAFiniteNumber)
{
    const juce::String inputs[] = {
        repeated ("9", 100000), // far beyond a float
        repeated ("1", 40) + "/" + repeated ("1", 40),
        repeated ("9", 50) + "-" + repeated ("9", 50),
        "-" + repeated ("9", 50) + "-" + repeated ("9", 50),
        repeated ("9", 30) + "*" + repeated ("9", 30),
        "1/0.00000000000000000000000000000000000000000001", // divisor below float range
        "1/0.000000000000000000000000000000000000001",
        "0/0",
        "-",
        ".",
        "-.",
        "+",
        "/",
        "*5",
        ":",
        repeated ("x", 5000),
        repeated ("1.", 5000),
        repeated (" ", 5000) + "1",
        "nan",
        "inf",
        "-inf",
    };

    for (const auto& input : inputs)
    {
        for (const auto* unit : { "", "Hz", "dB", "ms", "%" })
        {
            auto text = input;

            if (juce::isFormattedToNumber (text, unit))
            {
                EXPECT_TRUE (std::isfinite (text.getDoubleValue())) << input.substring (0, 60) << " -> " << text;
            }
        }
    }
}
} // namespace

// What the parser writes, it accepts again unchanged: tiny and huge numbers
// are written out in full, not with an exponent it would refuse.
TEST (NumericEntryRoundTrip, acceptsItsOwnOutputUnchanged)
{
    const char* typed[] = {
        "0.0000000001234567",
        "0.00009999",
        "0.0001",
        "999999.5",
        "1000000",
        "1500000000000",
        "-2500000000",
        "340282000000000000000000000000000000000",
        "2000000 Hz",
    };

    // Far below any unit's resolution (and what the reader keeps): 0.
    juce::String tiny ("0.000000000000000000000000000001234567");
    EXPECT_TRUE (juce::isFormattedToNumber (tiny, ""));
    EXPECT_EQ (tiny, "0");

    for (const auto* input : typed)
    {
        juce::String first (input);
        ASSERT_TRUE (juce::isFormattedToNumber (first, "Hz")) << input;
        EXPECT_FALSE (first.containsAnyOf ("eE")) << input << " -> " << first;

        auto second = first;
        EXPECT_TRUE (juce::isFormattedToNumber (second, "Hz")) << first;
        EXPECT_EQ (second, first);
        EXPECT_NEAR (first.getDoubleValue() / juce::String (input).getDoubleValue(), 1.0, 1.0e-5) << input;
    }
}
