// What the passive read-outs show, and how they read typed text.

#include "gui/chart/PassiveReadOutText.h"

#include <gtest/gtest.h>

namespace
{
using namespace ParamData;
using namespace passive_read_out;

// The typed text, the parameter it goes into and whether it is accepted. `value` and `shown` are
// checked only for accepted text.
struct TypedCase
{
    const char* typed;
    int paramId;
    bool accepted;
    float value;
    const char* shown;
};

std::ostream& operator<< (std::ostream& os, const TypedCase& c)
{
    return os << '"' << c.typed << "\" into parameter " << c.paramId;
}

class TypedEntry : public ::testing::TestWithParam<TypedCase>
{
};

TEST_P (TypedEntry, isReadToALegalValueOrRefused)
{
    const auto& c = GetParam();
    // The text is read against the parameter's own range, so limits and steps differ by parameter.
    const auto result = readTypedText (c.typed, c.paramId, CalvexaParamsManager::getRangeForParam (c.paramId, false));
    ASSERT_EQ (result.accepted, c.accepted);

    if (c.accepted)
    {
        EXPECT_FLOAT_EQ (result.value, c.value);
        EXPECT_EQ (result.text, juce::String (c.shown));
    }
}

// Examples: "3.46" becomes 3.5 on tenth steps, and "8" is read as 8 Hz and snaps to 3 kHz.
// "7.5khz" is accepted in lower case, while "8k" is refused. "45" lies halfway between 30 and 60
// and takes 60. "7,46" reads the comma as a decimal point, "2+3" adds up to 5, and "", "2++3" and
// "1e40" are refused.
INSTANTIATE_TEST_SUITE_P (
    PassiveBoxes, TypedEntry,
    ::testing::Values (
        // The bandwidth's two words, in any case; no other word.
        TypedCase { "sharp", idPulHiBoostBandwidthL, true, 0.0f, "SHARP" },
        TypedCase { "Broad", idPulHiBoostBandwidthR, true, 10.0f, "BROAD" },
        TypedCase { "wide", idPulHiBoostBandwidthL, false, 0.0f, "" },
        // Typed bandwidth numbers show as numbers, also at the ends.
        TypedCase { "0", idPulHiBoostBandwidthL, true, 0.0f, "0.0 BW" },
        TypedCase { "10", idPulHiBoostBandwidthL, true, 10.0f, "10.0 BW" },
        TypedCase { "3.46", idPulHiBoostBandwidthL, true, 3.5f, "3.5 BW" },
        // Frequencies are read in hertz and snapped to the switch positions.
        TypedCase { "8", idPulHiBoostFreqL, true, 3000.0f, "3 kHz" },
        TypedCase { "8 kHz", idPulHiBoostFreqL, true, 8000.0f, "8 kHz" },
        TypedCase { "7.5khz", idPulHiBoostFreqL, true, 8000.0f, "8 kHz" },
        TypedCase { "8k", idPulHiBoostFreqL, false, 0.0f, "" },
        TypedCase { "k", idPulHiCutFreqL, false, 0.0f, "" },
        TypedCase { "40", idPulLoFreqL, true, 30.0f, "30 Hz" },
        TypedCase { "45", idPulLoFreqR, true, 60.0f, "60 Hz" }, // halfway: the higher one
        TypedCase { "12 kHz", idPulHiCutFreqL, true, 10000.0f, "10 kHz" },
        // Knobs: limited to their travel and snapped to their positions.
        TypedCase { "12", idPulLoBoostL, true, 10.0f, "10.0" },
        TypedCase { "-3", idPulLoCutL, true, 0.0f, "0.0" },
        TypedCase { "5", idPulHiCutL, true, 5.1f, "5.1" },
        TypedCase { "7,46", idPulHiBoostL, true, 7.5f, "7.5" },
        TypedCase { "2+3", idPulHiBoostL, true, 5.0f, "5.0" },
        TypedCase { "2++3", idPulHiBoostL, false, 0.0f, "" },
        TypedCase { "loud", idPulHiBoostL, false, 0.0f, "" },
        TypedCase { "", idPulLoBoostL, false, 0.0f, "" },
        TypedCase { "1e40", idPulLoBoostL, false, 0.0f, "" }));

// The bandwidth reads SHARP at 0 and also at 0.04, and BROAD at 10. `bandwidthShownValue` rounds
// 0.04 to 0 and 9.96 to 10, so values that close to the ends show as those words.
TEST (PassiveReadOutTexts, showKnobsBandwidthsAndFrequencies)
{
    struct Case
    {
        int paramId;
        float value;
        const char* shown;
    };

    for (auto c : { Case { idPulHiBoostBandwidthL, 0.0f, "SHARP" }, Case { idPulHiBoostBandwidthL, 0.04f, "SHARP" },
                    Case { idPulHiBoostBandwidthL, 10.0f, "BROAD" }, Case { idPulHiBoostBandwidthL, 3.5f, "3.5 BW" },
                    Case { idPulLoBoostL, 7.5f, "7.5" }, Case { idPulHiCutL, 0.0f, "0.0" }, Case { idPulLoFreqL, 20.0f, "20 Hz" },
                    Case { idPulHiBoostFreqL, 28000.0f, "28 kHz" }, Case { idPulHiCutFreqR, 5000.0f, "5 kHz" } })
        EXPECT_EQ (textFor (c.paramId, c.value), juce::String (c.shown)) << c.paramId << " at " << c.value;

    EXPECT_FLOAT_EQ (bandwidthShownValue (0.04f), 0.0f);
    EXPECT_FLOAT_EQ (bandwidthShownValue (9.96f), 10.0f);
    EXPECT_FLOAT_EQ (bandwidthShownValue (3.5f), 3.5f);
}
} // namespace
