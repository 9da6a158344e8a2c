/*
 * Tests how parameter values become text and how typed text becomes values. valueText and hostText
 * call the static functions of CalvexaParamsManager: one takes a plain value and one takes a 0..1
 * host proportion. Suffixes and the texts for in-between values come from the same manager. The
 * host-input tests call getValueForText on real host parameters, either a bare 0..10 parameter or
 * those built by a CalvexaParamsManager instance. The last tests walk every step of every
 * parameter and check that text and value turn into each other exactly.
 */
#include <gtest/gtest.h>

#include "parameters/ParamData.h"
#include "parameters/ParameterTools.h"
#include "parameters/ParamsManager.h"

#include <cmath>
#include <limits>
#include <set>

using namespace ParamData;

namespace
{
// The non-finite and huge inputs below are built from these, so every text function is checked on
// values that no control would ever produce.
constexpr float nanF = std::numeric_limits<float>::quiet_NaN();
constexpr float infF = std::numeric_limits<float>::infinity();

// Index -1 and numAutomatableParams are passed to these lookups as well, so the tests expect a
// callable function back even for indices outside the parameter list.
juce::String valueText (int index, float value)
{
    return CalvexaParamsManager::getValueToTextFunction (index) (value);
}

// The function for an index takes a 0..1 proportion rather than a plain value and gives the text a
// host shows for it.
juce::String hostText (int index, float proportion)
{
    return CalvexaParamsManager::getProportionToTextFunction (index) (proportion);
}
} // namespace

//==============================================================================
struct TextCase
{
    int index;
    float value;
    const char* text;
};

// Lets gtest print a failing case as its index and value instead of raw bytes.
static std::ostream& operator<< (std::ostream& os, const TextCase& c)
{
    return os << "index " << c.index << " value " << c.value;
}

class ValueText : public ::testing::TestWithParam<TextCase>
{
};

// The text must match character for character, including sign, spacing, decimals and unit.
TEST_P (ValueText, readsAsTheEditorShowsIt)
{
    const auto& c = GetParam();
    EXPECT_EQ (valueText (c.index, c.value), juce::String (c.text));
}

// Worked cut: 2019.9 Hz is 2.0199 kHz, and dropping the digits past two decimals gives 2.01. Index
// 57 gives SHARP at both 0 and 0.04 but gives 5.0 at 5, so the name covers more than exactly 0.
// Index -1 falls back to a bare two-decimal number.
INSTANTIATE_TEST_SUITE_P (
    ValueTexts,
    ValueText,
    ::testing::Values (
        TextCase { 0, 0.0f, "STEREO" },
        TextCase { 0, 1.0f, "MS MODE" },
        TextCase { 0, 2.0f, "DUAL MONO" },
        TextCase { 0, 3.0f, "STEREO" },
        TextCase { 0, 0.5f, "STEREO" }, // halves round to even
        TextCase { 0, 1.5f, "DUAL MONO" },
        TextCase { 1, 0.0f, "OFF" },
        TextCase { 2, 1.0f, "ENGAGED" },
        TextCase { 3, 0.0f, "0.0 dB" },
        TextCase { 3, 0.1f, "+0.1 dB" },
        TextCase { 4, -10.0f, "-10.0 dB" },
        TextCase { 3, 2.5f, "+2.5 dB" },
        TextCase { 3, -3.0f, "-3.0 dB" },
        TextCase { 5, 0.0f, "ON" },
        TextCase { 48, 1.0f, "BYPASSED" },
        TextCase { 7, 10.0f, "10 Hz" },
        TextCase { 9, 0.0f, "0 %" },
        TextCase { 10, 57.0f, "57 %" },
        TextCase { 13, 38000.0f, "38 kHz" },
        TextCase { 14, 2000.0f, "2 kHz" },
        TextCase { 17, 132.0f, "132 Hz" },
        TextCase { 26, 1886.0f, "1886 Hz" },
        TextCase { 33, 2018.0f, "2.01 kHz" },
        TextCase { 33, 460.0f, "0.46 kHz" },
        TextCase { 34, 10584.0f, "10.58 kHz" },
        TextCase { 41, 23064.0f, "23.06 kHz" },
        TextCase { 42, 2019.9f, "2.01 kHz" }, // cut, not rounded
        TextCase { 19, 0.0f, "0.0 dB" },
        TextCase { 44, 15.0f, "+15.0 dB" },
        TextCase { 44, -15.0f, "-15.0 dB" },
        TextCase { 21, 1.6f, "Q = 1.6" },
        TextCase { 22, 0.1f, "WIDE" },
        TextCase { 29, 10.0f, "SHARP" },
        TextCase { 38, 7.0f, "Q = 7.0" },
        TextCase { 45, 8.5f, "Q = 8.5" },
        TextCase { 49, 3.5f, "3.5" },
        TextCase { 61, 0.7f, "0.7" },
        TextCase { 53, 20.0f, "20 Hz" },
        TextCase { 57, 0.0f, "SHARP" },
        TextCase { 58, 10.0f, "BROAD" },
        TextCase { 57, 0.04f, "SHARP" },
        TextCase { 57, 5.0f, "5.0" },
        TextCase { 59, 3000.0f, "3 kHz" },
        TextCase { 63, 20000.0f, "20 kHz" },
        TextCase { 64, 10000.0f, "10 kHz" },
        TextCase { 65, 0.0f, "12db/oct" },
        TextCase { 66, 1.0f, "24db/oct" },
        TextCase { 67, 0.0f, "NORMAL" },
        TextCase { 68, 1.0f, "RESONANT" },
        TextCase { 69, 1.0f, "LOCKED" },
        TextCase { 80, 0.0f, "UNLOCKED" },
        TextCase { 71, 1.0f, "ON" },
        TextCase { 82, 0.0f, "OFF" },
        TextCase { 72, 0.0f, "PEAK" },
        TextCase { 84, 1.0f, "SHELF" },
        TextCase { 85, 3.0f, "3.00" },
        TextCase { 86, 1.234f, "1.23" },
        TextCase { -1, 0.0f, "0.00" }));

//==============================================================================
TEST (ValueTexts, displayAndHostTextAtEveryDefault)
{
    // One expected text per index, in index order. The array is sized by numAutomatableParams, so
    // a list with too many entries fails to compile.
    const char* const expected[numAutomatableParams] = {
        "STEREO",
        "ENGAGED", "ENGAGED", "0.0 dB", "0.0 dB", "BYPASSED", "BYPASSED", "10 Hz", "10 Hz", "0 %", "0 %",
        "BYPASSED", "BYPASSED", "38 kHz", "38 kHz",
        "BYPASSED", "BYPASSED", "132 Hz", "132 Hz", "0.0 dB", "0.0 dB", "Q = 1.6", "Q = 1.6",
        "BYPASSED", "BYPASSED", "537 Hz", "537 Hz", "0.0 dB", "0.0 dB", "Q = 1.6", "Q = 1.6",
        "BYPASSED", "BYPASSED", "2.01 kHz", "2.01 kHz", "0.0 dB", "0.0 dB", "Q = 1.6", "Q = 1.6",
        "BYPASSED", "BYPASSED", "7.02 kHz", "7.02 kHz", "0.0 dB", "0.0 dB", "Q = 1.6", "Q = 1.6",
        "BYPASSED", "BYPASSED", "0.0", "0.0", "0.0", "0.0", "20 Hz", "20 Hz", "0.0", "0.0",
        "SHARP", "SHARP", "3 kHz", "3 kHz", "0.0", "0.0", "20 kHz", "20 kHz",
        "24db/oct", "24db/oct", "NORMAL", "NORMAL",
        "UNLOCKED", "OFF", "OFF", "PEAK", "PEAK",
        "UNLOCKED", "OFF", "OFF",
        "UNLOCKED", "OFF", "OFF",
        "UNLOCKED", "OFF", "OFF", "PEAK", "PEAK",
        "0.00"
    };

    // Each default must read the same in the editor and, for float kinds, to the host as well.
    for (int index = 0; index < numAutomatableParams; ++index)
    {
        const auto defaultValue = getParamDefaultValue (index);
        EXPECT_EQ (valueText (index, defaultValue), juce::String (expected[index])) << "index " << index;

        // The host sees the float kinds through their stepped range.
        if (paramKindArray[index] == kindFloat)
        {
            // The default is taken to a proportion through the range that getRangeForParam gives
            // with false. Feeding that proportion back through the host function must land on the
            // same step and the same text.
            const auto proportion = (float) CalvexaParamsManager::getRangeForParam (index, false).convertTo0to1 (defaultValue);
            EXPECT_EQ (hostText (index, proportion), juce::String (expected[index])) << "index " << index;
        }
    }
}

TEST (ValueTexts, hostTextShowsTheLegalValueAtEachProportion)
{
    // These three proportions show index 19 spans -15 to +15 dB with 0 dB exactly in the middle.
    EXPECT_EQ (hostText (19, 0.5f), "0.0 dB");
    EXPECT_EQ (hostText (19, 1.0f), "+15.0 dB");
    EXPECT_EQ (hostText (19, 0.0f), "-15.0 dB");
    // Proportions snap to steps rather than scaling smoothly: 0.25 gives 5 kHz, yet 0.26 already
    // gives 10 kHz.
    EXPECT_EQ (hostText (63, 0.25f), "5 kHz");
    EXPECT_EQ (hostText (63, 0.26f), "10 kHz");
    EXPECT_EQ (hostText (63, 0.75f), "20 kHz");
    EXPECT_EQ (hostText (9, 0.333f), "33 %");
    EXPECT_EQ (hostText (3, 48.0f / 158.0f), "-1.0 dB");

    // Out-of-range and non-finite proportions read as the nearer end; NaN as the start.
    EXPECT_EQ (hostText (17, -0.5f), "22 Hz");
    EXPECT_EQ (hostText (17, 1.5f), "475 Hz");
    EXPECT_EQ (hostText (17, nanF), "22 Hz");
    EXPECT_EQ (hostText (17, infF), "475 Hz");
    EXPECT_EQ (hostText (17, -infF), "22 Hz");
    EXPECT_EQ (hostText (9, nanF), "0 %");
    EXPECT_EQ (hostText (9, infF), "100 %");
}

TEST (ValueTexts, nonFiniteAndHugeValuesNeverFail)
{
    // The loop runs from -1 up to and including numAutomatableParams, one past the last index.
    // Every bad value at every index must still produce some text.
    for (int index = -1; index <= numAutomatableParams; ++index)
        for (float bad : { nanF, infF, -infF, 3.0e38f, -3.0e38f })
            EXPECT_FALSE (valueText (index, bad).isEmpty()) << "index " << index << " value " << bad;

    // NaN reads as zero would. Numbers show 0 in their own format, and indices 0, 57 and 5 give
    // the same texts they give for 0.0 in the table above.
    EXPECT_EQ (valueText (7, nanF), "0 Hz");
    EXPECT_EQ (valueText (33, nanF), "0.00 kHz");
    EXPECT_EQ (valueText (0, nanF), "STEREO");
    EXPECT_EQ (valueText (57, nanF), "SHARP");
    EXPECT_EQ (valueText (5, nanF), "ON");
}

//==============================================================================
TEST (InBetweenTexts, onlyThePassiveFrequenciesHaveOne)
{
    // Only these six indices offer a text for in-between values. For every other index, including
    // the two outside the list, the returned function must be empty, which the bool cast tests.
    std::set<int> withText { 53, 54, 59, 60, 63, 64 };

    for (int index = -1; index <= numAutomatableParams; ++index)
        EXPECT_EQ ((bool) CalvexaParamsManager::getValueToTextWithInterpolationFunction (index), withText.count (index) > 0)
            << "index " << index;

    auto inBetween = [] (int index, float value, bool isInBetween) {
        return CalvexaParamsManager::getValueToTextWithInterpolationFunction (index) (value, isInBetween);
    };

    // With isInBetween true, one extra decimal is kept: 45.3 Hz instead of 45 Hz. In kHz, 12345 Hz
    // becomes 12.3 kHz.
    EXPECT_EQ (inBetween (53, 45.3f, true), "45.3 Hz");
    EXPECT_EQ (inBetween (53, 45.3f, false), "45 Hz");
    EXPECT_EQ (inBetween (54, 20.0f, false), "20 Hz");
    EXPECT_EQ (inBetween (59, 4500.0f, true), "4.5 kHz");
    EXPECT_EQ (inBetween (60, 3000.0f, false), "3 kHz");
    EXPECT_EQ (inBetween (63, 12345.0f, true), "12.3 kHz");
    EXPECT_EQ (inBetween (64, 10000.0f, false), "10 kHz");
}

TEST (Suffixes, perIndex)
{
    // The four sets share no index, so the order of the ternary chain below does not change the
    // result.
    const std::set<int> dB { 3, 4, 19, 20, 27, 28, 35, 36, 43, 44 };
    const std::set<int> percent { 9, 10 };
    const std::set<int> hz { 7, 8, 13, 14, 17, 18, 25, 26, 33, 34, 41, 42, 53, 54, 59, 60, 63, 64 };
    const std::set<int> q { 21, 22, 29, 30, 37, 38, 45, 46 };

    for (int index = -1; index <= numAutomatableParams; ++index)
    {
        // An index found in none of the sets, including -1 and numAutomatableParams, must have an
        // empty suffix. The Q indices give a lowercase q suffix.
        const char* expected = dB.count (index) ? "dB" : percent.count (index) ? "%"
                                                     : hz.count (index)        ? "Hz"
                                                     : q.count (index)         ? "q"
                                                                               : "";
        EXPECT_EQ (CalvexaParamsManager::getParamSuffix (index), juce::String (expected)) << "index " << index;
    }
}

//==============================================================================
// Host text input goes through the host parameters themselves: the path a
// host calls (getValueForText), not a copy of it.
namespace
{
/** A bare float host parameter (no product texts): the plain reading of the
    leading number, with a label. */
struct BareParameter
{
    // A bare store and one parameter over 0..10 with default 0 and label dB. Its proportion is
    // simply value / 10, and it has none of the product's own texts.
    juce::QvParamsManager store;
    juce::QvDawParameter parameter { store, 0, "GAIN", juce::NormalisableRange<double> (0.0, 10.0), 0.0f, "dB" };
};

/** The product's own host parameters, as the plug-in builds them. */
struct ProductParameters
{
    CalvexaParamsManager manager;

    // Dereferences the pointer getHostParameter returns for the index. The manager must outlive
    // every reference handed out.
    juce::QvDawParameter& operator[] (int index) const { return *manager.getHostParameter (index); }
};
} // namespace

struct HostInputCase
{
    const char* text;
    float proportion;
};

class FloatHostInput : public ::testing::TestWithParam<HostInputCase>
{
};

TEST_P (FloatHostInput, readsTheLeadingNumber)
{
    BareParameter bare;
    // A float comparison within a few ULPs, since values like 3.5 / 10 are not exact in float.
    EXPECT_FLOAT_EQ (bare.parameter.getValueForText (GetParam().text), GetParam().proportion)
        << "text \"" << GetParam().text << "\"";
}

// Worked readings against the 0..10 range. "+ 3,5" skips the sign's space and takes the comma as a
// decimal point, giving 3.5 and so 0.35. "1e5" gives 0.1, so only the 1 is read. "12" and "-3"
// clamp to 1 and 0. Text with no leading number gives 0.
INSTANTIATE_TEST_SUITE_P (
    ValueTexts,
    FloatHostInput,
    ::testing::Values (
        HostInputCase { "+ 3,5", 0.35f },
        HostInputCase { "3.5 dB", 0.35f },
        HostInputCase { "  7", 0.7f },
        HostInputCase { "++ 2", 0.2f },
        HostInputCase { "5 db", 0.5f }, // wrong-case unit: not dropped, but the number still leads
        HostInputCase { "1e5", 0.1f },
        HostInputCase { "12", 1.0f },
        HostInputCase { "-3", 0.0f },
        HostInputCase { "abc", 0.0f },
        HostInputCase { "", 0.0f },
        HostInputCase { "-", 0.0f },
        HostInputCase { "dB", 0.0f },
        HostInputCase { "Hz 4", 0.0f }));

TEST (HostInput, hugeNumbersClampToTheEnd)
{
    BareParameter bare;
    ProductParameters hostParameter;
    // Four hundred nines are far beyond any float, so the reading must clamp to an end and never
    // give infinity or NaN.
    const auto digits = juce::String::repeatedString ("9", 400);
    EXPECT_EQ (bare.parameter.getValueForText (digits), 1.0f);
    EXPECT_EQ (bare.parameter.getValueForText ("-" + digits), 0.0f);
    EXPECT_EQ (hostParameter[idOutLevelL].getValueForText (digits), 1.0f);
    EXPECT_EQ (hostParameter[idOutLevelL].getValueForText ("-" + digits), 0.0f);
}

// Texts a user types into a host's field, read by the product's parameters:
// units and their prefixes, "Q =", names, commas, and what falls back to the
// leading number.
struct TypedCase
{
    int index;
    const char* text;
    double value; // real units
};

// Unit names and words like sharp or q= are matched here in any letter case, unlike the choice
// names in the next test.
TEST (HostInput, typedTextsReadInTheParametersOwnUnits)
{
    const TypedCase cases[] = {
        { idOutLevelL, "+ 3,5", 3.5 },
        { idOutLevelL, "-1.1", -1.0 }, // no -1.1 step: the higher neighbour on a tie
        { idOutLevelL, "abc", 0.0 },
        { idOutLevelL, "-3db", -3.0 },
        { idEq1GainR, "+6.3 dB", 6.3 },
        { idLpfFreqL, "3 kHz", 3000.0 },
        { idLpfFreqL, "3kHz", 3000.0 },
        { idLpfFreqL, "2 KHZ", 2000.0 },
        { idLpfFreqR, "20000 Hz", 20000.0 },
        { idEq3FreqL, "3 kHz", 3011.0 },    // the nearest step
        { idEq3FreqL, "2.01 kHz", 2018.0 }, // as shown for 2018 Hz
        { idEq4FreqR, "7.02 kHz", 7026.0 },
        { idPulHiBoostFreqL, "3 kHz", 3000.0 },
        { idPulHiCutFreqR, "10 kHz", 10000.0 },
        { idEq1BandwidthL, "Q = 0.2", 0.2 },
        { idEq1BandwidthL, "q=2.5", 2.5 },
        { idEq2BandwidthR, "WIDE", 0.1 },
        { idEq2BandwidthR, "sharp", 10.0 },
        { idPulHiBoostBandwidthL, "BROAD", 10.0 },
        { idPulHiBoostBandwidthL, "SHARP", 0.0 },
        { idPulHiBoostBandwidthL, "4,5", 4.5 },
        { idHpfResonanceL, "50 %", 50.0 },
        { idHpfResonanceL, "50%", 50.0 },
        { idHpfFreqR, "40 Hz", 40.0 },
        { idPulLoFreqL, "60 Hz", 60.0 },
    };

    ProductParameters hostParameter;

    for (const auto& c : cases)
    {
        auto& parameter = hostParameter[c.index];
        // The proportion goes back to real units through the parameter's own range, so the
        // expected value includes any snapping to a step.
        const auto proportion = parameter.getValueForText (c.text);
        const auto& range = parameter.getNormalisableRange();
        EXPECT_NEAR (range.convertFrom0to1 (proportion), c.value, 1.0e-6)
            << paramName[c.index] << " from \"" << c.text << "\"";
    }
}

TEST (HostInput, choicesMatchTheWholeTextCaseSensitively)
{
    ProductParameters hostParameter;
    auto& mode = hostParameter[idEqMode];

    // MS MODE and DUAL MONO read as 0.5 and 1 because the three choices sit at 0, 0.5 and 1.
    // Anything not spelled exactly as a choice, such as lowercase, a trailing space, empty text or
    // the number 2, gives 0 and so the first choice.
    const std::pair<const char*, float> cases[] = {
        { "STEREO", 0.0f },
        { "MS MODE", 0.5f },
        { "DUAL MONO", 1.0f },
        { "ms mode", 0.0f },
        { "MS MODE ", 0.0f },
        { "", 0.0f },
        { "2", 0.0f },
    };

    for (const auto& [text, proportion] : cases)
        EXPECT_EQ (mode.getValueForText (text), proportion) << "text \"" << text << "\"";
}

//==============================================================================
// Every text the host is shown reads back to the same step, for every
// parameter and every legal step.
TEST (HostTextRoundTrip, everyStepOfEveryParameterReadsBack)
{
    ProductParameters hostParameter;

    for (int index = 0; index < numAutomatableParams; ++index)
    {
        auto& parameter = hostParameter[index];
        const auto& range = parameter.getNormalisableRange();
        const auto table = ParameterTools::getTableForParam (index);
        // The step count comes from the table when one exists. Otherwise it comes from the range:
        // for example 0 to 10 at interval 0.5 gives 20 + 1 = 21 steps.
        const auto numSteps = ! table.isEmpty() ? table.size
                                                : juce::roundToInt ((range.end - range.start) / range.interval) + 1;
        // Stops the test before the division below, where a single step would make numSteps - 1
        // zero.
        ASSERT_GT (numSteps, 1) << paramName[index];

        for (int step = 0; step < numSteps; ++step)
        {
            // Step 0 maps to 0 and the last step maps to 1, evenly spaced in between.
            const auto normalised = (float) step / (float) (numSteps - 1);
            const auto shown = parameter.getText (normalised, 1024);
            const auto readBack = parameter.getValueForText (shown);

            // Exact equality in real units: the shown text must read back to the very same step,
            // not merely a nearby one.
            EXPECT_EQ (range.convertFrom0to1 (readBack), range.convertFrom0to1 (normalised))
                << paramName[index] << " step " << step << " shown as \"" << shown << "\"";
            // Showing the read-back proportion again must give identical text, so each step's text
            // is unique to it. The 1024 limit keeps any text from being cut short.
            EXPECT_EQ (parameter.getText (readBack, 1024), shown) << paramName[index] << " step " << step;
        }
    }
}

TEST (HostTextRoundTrip, nonFiniteProportionsGiveATextOfTheRange)
{
    ProductParameters hostParameter;

    for (int index = 0; index < numAutomatableParams; ++index)
    {
        auto& parameter = hostParameter[index];

        for (const auto proportion : { nanF, infF, -infF })
        {
            const auto shown = parameter.getText (proportion, 1024);
            EXPECT_TRUE (shown.isNotEmpty()) << paramName[index] << " at " << proportion;

            const auto readBack = parameter.getValueForText (shown);
            // Whatever text a non-finite proportion produces must read back to a proportion inside
            // 0..1.
            EXPECT_TRUE (readBack >= 0.0f && readBack <= 1.0f) << paramName[index] << " at " << proportion;
        }

        // NaN and +infinity must read exactly like the ends 0 and 1. -infinity is only held to the
        // two checks above.
        EXPECT_EQ (parameter.getText (nanF, 1024), parameter.getText (0.0f, 1024)) << paramName[index];
        EXPECT_EQ (parameter.getText (infF, 1024), parameter.getText (1.0f, 1024)) << paramName[index];
    }
}
