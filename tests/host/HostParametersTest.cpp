/*
 * Checks, through JUCE's hosting, that the loaded plug-in shows a host exactly the parameter table
 * from HostParameterTable.h. It covers names in host-index order, empty labels, automation, VST3
 * ids, step counts, discreteness, defaults with their texts, texts at chosen positions and values
 * parsed from typed text. Each test reads plugin() from the HostedPluginTest fixture. Tests that
 * index expectedParameters by host index first assert the parameter count, so the table and the
 * plug-in's list stay in step.
 */
#include "HostParameterTable.h"
#include "HostedPluginFixture.h"

namespace
{

using namespace qv_host_test;

// Maps a Kind to the step count the host should report, e.g. threeChoices gives 3; continuous
// falls through to JUCE's default step count.
int expectedSteps (Kind kind)
{
    switch (kind)
    {
    case Kind::twoState:
        return 2;
    case Kind::threeChoices:
        return 3;
    case Kind::thirtyTwoChoices:
        return 32;
    case Kind::continuous:
        break;
    }

    return juce::AudioProcessor::getDefaultNumParameterSteps();
}

using HostParameters = HostedPluginTest;

TEST_F (HostParameters, AreTheCatalogueInOrderFollowedByBypass)
{
    const auto& parameters = plugin().getParameters();
    EXPECT_EQ (parameters.size(), numExpectedParameters);

    // jmin keeps both arrays in range even when the count check above failed, so each index still
    // reports its own name mismatch.
    for (int i = 0; i < juce::jmin (parameters.size(), numExpectedParameters); ++i)
    {
        EXPECT_EQ (parameters[i]->getName (1024), juce::String (expectedParameters[i].name)) << "host index " << i;
        EXPECT_TRUE (parameters[i]->getLabel().isEmpty()) << expectedParameters[i].name;
        EXPECT_TRUE (parameters[i]->isAutomatable()) << expectedParameters[i].name;
    }

    // The wrapper's bypass is the last one, flagged as the bypass.
    EXPECT_EQ (plugin().getBypassParameter(), parameters.getLast());
}

TEST_F (HostParameters, KeepTheVst3IdsHostsStoreAutomationUnder)
{
    const auto& parameters = plugin().getParameters();
    // ASSERT rather than EXPECT, since the loop below indexes both the plug-in's list and the
    // table up to numExpectedParameters.
    ASSERT_EQ (parameters.size(), numExpectedParameters);

    for (int i = 0; i < numExpectedParameters; ++i)
    {
        // The id is compared as decimal text, e.g. "1652125811" for the wrapper's bypass.
        const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (parameters[i]);
        ASSERT_NE (hosted, nullptr) << expectedParameters[i].name;
        EXPECT_EQ (hosted->getParameterID(), juce::String (expectedParameters[i].vst3Id)) << expectedParameters[i].name;
    }
}

TEST_F (HostParameters, ShowTheirStepsToTheHost)
{
    const auto& parameters = plugin().getParameters();
    ASSERT_EQ (parameters.size(), numExpectedParameters);

    for (int i = 0; i < numExpectedParameters; ++i)
    {
        const auto kind = expectedParameters[i].kind;
        EXPECT_EQ (parameters[i]->getNumSteps(), expectedSteps (kind)) << expectedParameters[i].name;
        // Discreteness must hold exactly for the stepped kinds, so a continuous parameter must
        // report not discrete.
        EXPECT_EQ (parameters[i]->isDiscrete(), kind != Kind::continuous) << expectedParameters[i].name;
    }
}

TEST_F (HostParameters, StartAtTheirDefaultsWithTheirTexts)
{
    const auto& parameters = plugin().getParameters();
    ASSERT_EQ (parameters.size(), numExpectedParameters);

    for (int i = 0; i < numExpectedParameters; ++i)
    {
        const auto& expected = expectedParameters[i];
        auto* parameter = parameters[i];

        // Both the declared default and the current value must match, so a fresh instance starts
        // at its defaults; the tolerance covers fractions such as 58/158.
        EXPECT_NEAR (parameter->getDefaultValue(), expected.defaultValue, 1.0e-6) << expected.name;
        EXPECT_NEAR (parameter->getValue(), expected.defaultValue, 1.0e-6) << expected.name;
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 1024), juce::String (expected.defaultText)) << expected.name;
    }
}

//==============================================================================
struct TextCase
{
    // Looked up with parameterNamed, so it must match the parameter's full name.
    const char* name;
    // Normalised position: the one shown as text, or the one expected from parsing text.
    float value;
    const char* text;
};

// Texts along a host's automation lane: each position shows the legal value
// the parameter will actually take.
const TextCase textCases[] = {
    { "EQ MODE", 0.5f, "MS MODE" },
    { "EQ MODE", 1.0f, "DUAL MONO" },
    { "SNAPSHOT", 10.0f / 31.0f, "11" },
    { "SNAPSHOT", 1.0f, "32" },
    { "HPF L bypass", 0.0f, "OFF" },
    { "OUT LEVEL R", 0.0f, "-10.0 dB" },
    { "OUT LEVEL R", 1.0f, "+10.0 dB" },
    { "HPF R resonance", 0.5f, "50 %" },
    { "LPF L frequency", 0.0f, "2 kHz" },
    { "EQ1 L gain", 0.0f, "-15.0 dB" },
    { "EQ1 L gain", 1.0f, "+15.0 dB" },
    { "EQ2 R bandwidth", 0.0f, "WIDE" },
    { "EQ2 R bandwidth", 1.0f, "SHARP" },
    { "EQ3 L frequency", 0.0f, "0.46 kHz" },
    { "EQ4 R frequency", 1.0f, "23.06 kHz" },
    { "PUL L hi boost bandwidth", 1.0f, "BROAD" },
    { "PUL R hi cut frequency", 0.25f, "5 kHz" },
    { "PUL R hi cut frequency", 0.26f, "10 kHz" },
    { "PUL R hi cut frequency", 0.75f, "20 kHz" },
    { "Bypass", 1.0f, "On" },
};

TEST_F (HostParameters, ShowTheLegalValueOfEveryPosition)
{
    for (const auto& textCase : textCases)
    {
        // When parameterNamed finds no parameter of that name, this case is skipped.
        if (auto* parameter = parameterNamed (textCase.name))
        {
            // E.g. SNAPSHOT at 10/31 is the eleventh of its 32 choices and must read "11", just as
            // 0 reads "1".
            EXPECT_EQ (parameter->getText (textCase.value, 1024), juce::String (textCase.text)) << textCase.name << " at " << textCase.value;
        }
    }
}

// Texts a user types into a host's parameter field.
const TextCase typedTextCases[] = {
    { "EQ MODE", 0.5f, "MS MODE" },
    { "EQ MODE", 0.0f, "ms mode" },
    { "EQ1 L gain", 160.0f / 250.0f, "+ 3,5" },
    { "EQ1 L gain", 0.5f, "loud" },
};

TEST_F (HostParameters, ReadTypedTexts)
{
    for (const auto& typed : typedTextCases)
    {
        if (auto* parameter = parameterNamed (typed.name))
        {
            // value is the expected parse result: "+ 3,5" must give 160/250 for EQ1 L gain, "loud"
            // must give 0.5, and "ms mode" must give 0.0 where "MS MODE" gives 0.5.
            EXPECT_NEAR (parameter->getValueForText (typed.text), typed.value, 1.0e-6f) << typed.name << " from \"" << typed.text << "\"";
        }
    }
}

} // namespace
