#include <iterator>

#include "HostedPluginFixture.h"

namespace
{

using namespace qv_host_test;

// How a host sees a parameter's steps.
enum class Kind
{
    continuous, // no steps: the float parameters, whatever their legal values
    twoState,   // the switches and the host's own bypass
    threeChoices,
    thirtyTwoChoices
};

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

struct ExpectedParameter
{
    const char* name;
    Kind kind;
    double defaultValue; // normalised
    const char* defaultText;
};

// What a host must see, in host index order: the product's parameters, then
// the "Bypass" switch the VST3 wrapper adds. Defaults are normalised positions
// in the parameters' value tables.
const ExpectedParameter expectedParameters[] = {
    { "EQ MODE", Kind::threeChoices, 0.0, "STEREO" },
    { "ENGAGE L", Kind::twoState, 1.0, "ON" },
    { "ENGAGE R", Kind::twoState, 1.0, "ON" },
    { "OUT LEVEL L", Kind::continuous, 58.0 / 158.0, "0.0 dB" },
    { "OUT LEVEL R", Kind::continuous, 58.0 / 158.0, "0.0 dB" },
    { "HPF L bypass", Kind::twoState, 1.0, "ON" },
    { "HPF R bypass", Kind::twoState, 1.0, "ON" },
    { "HPF L frequency", Kind::continuous, 0.0, "10 Hz" },
    { "HPF R frequency", Kind::continuous, 0.0, "10 Hz" },
    { "HPF L resonance", Kind::continuous, 0.0, "0 %" },
    { "HPF R resonance", Kind::continuous, 0.0, "0 %" },
    { "LPF L bypass", Kind::twoState, 1.0, "ON" },
    { "LPF R bypass", Kind::twoState, 1.0, "ON" },
    { "LPF L frequency", Kind::continuous, 1.0, "38 kHz" },
    { "LPF R frequency", Kind::continuous, 1.0, "38 kHz" },
    { "EQ1 L bypass", Kind::twoState, 1.0, "ON" },
    { "EQ1 R bypass", Kind::twoState, 1.0, "ON" },
    { "EQ1 L frequency", Kind::continuous, 100.0 / 255.0, "132 Hz" },
    { "EQ1 R frequency", Kind::continuous, 100.0 / 255.0, "132 Hz" },
    { "EQ1 L gain", Kind::continuous, 0.5, "0.0 dB" },
    { "EQ1 R gain", Kind::continuous, 0.5, "0.0 dB" },
    { "EQ1 L bandwidth", Kind::continuous, 0.5, "Q = 1.6" },
    { "EQ1 R bandwidth", Kind::continuous, 0.5, "Q = 1.6" },
    { "EQ2 L bypass", Kind::twoState, 1.0, "ON" },
    { "EQ2 R bypass", Kind::twoState, 1.0, "ON" },
    { "EQ2 L frequency", Kind::continuous, 100.0 / 255.0, "537 Hz" },
    { "EQ2 R frequency", Kind::continuous, 100.0 / 255.0, "537 Hz" },
    { "EQ2 L gain", Kind::continuous, 0.5, "0.0 dB" },
    { "EQ2 R gain", Kind::continuous, 0.5, "0.0 dB" },
    { "EQ2 L bandwidth", Kind::continuous, 0.5, "Q = 1.6" },
    { "EQ2 R bandwidth", Kind::continuous, 0.5, "Q = 1.6" },
    { "EQ3 L bypass", Kind::twoState, 1.0, "ON" },
    { "EQ3 R bypass", Kind::twoState, 1.0, "ON" },
    { "EQ3 L frequency", Kind::continuous, 61.0 / 255.0, "2.01 kHz" },
    { "EQ3 R frequency", Kind::continuous, 61.0 / 255.0, "2.01 kHz" },
    { "EQ3 L gain", Kind::continuous, 0.5, "0.0 dB" },
    { "EQ3 R gain", Kind::continuous, 0.5, "0.0 dB" },
    { "EQ3 L bandwidth", Kind::continuous, 0.5, "Q = 1.6" },
    { "EQ3 R bandwidth", Kind::continuous, 0.5, "Q = 1.6" },
    { "EQ4 L bypass", Kind::twoState, 1.0, "ON" },
    { "EQ4 R bypass", Kind::twoState, 1.0, "ON" },
    { "EQ4 L frequency", Kind::continuous, 133.0 / 255.0, "7.02 kHz" },
    { "EQ4 R frequency", Kind::continuous, 133.0 / 255.0, "7.02 kHz" },
    { "EQ4 L gain", Kind::continuous, 0.5, "0.0 dB" },
    { "EQ4 R gain", Kind::continuous, 0.5, "0.0 dB" },
    { "EQ4 L bandwidth", Kind::continuous, 0.5, "Q = 1.6" },
    { "EQ4 R bandwidth", Kind::continuous, 0.5, "Q = 1.6" },
    { "PUL L bypass", Kind::twoState, 1.0, "ON" },
    { "PUL R bypass", Kind::twoState, 1.0, "ON" },
    { "PUL L lo boost", Kind::continuous, 0.0, "0.0" },
    { "PUL R lo boost", Kind::continuous, 0.0, "0.0" },
    { "PUL L lo cut", Kind::continuous, 0.0, "0.0" },
    { "PUL R lo cut", Kind::continuous, 0.0, "0.0" },
    { "PUL L lo frequency", Kind::continuous, 0.0, "20 Hz" },
    { "PUL R lo frequency", Kind::continuous, 0.0, "20 Hz" },
    { "PUL L hi boost", Kind::continuous, 0.0, "0.0" },
    { "PUL R hi boost", Kind::continuous, 0.0, "0.0" },
    { "PUL L hi boost bandwidth", Kind::continuous, 0.0, "SHARP" },
    { "PUL R hi boost bandwidth", Kind::continuous, 0.0, "SHARP" },
    { "PUL L hi boost frequency", Kind::continuous, 0.0, "3 kHz" },
    { "PUL R hi boost frequency", Kind::continuous, 0.0, "3 kHz" },
    { "PUL L hi cut", Kind::continuous, 0.0, "0.0" },
    { "PUL R hi cut", Kind::continuous, 0.0, "0.0" },
    { "PUL L hi cut frequency", Kind::continuous, 1.0, "20 kHz" },
    { "PUL R hi cut frequency", Kind::continuous, 1.0, "20 kHz" },
    { "HPF L slope", Kind::twoState, 1.0, "ON" },
    { "HPF R slope", Kind::twoState, 1.0, "ON" },
    { "HPF L resonant enable", Kind::twoState, 0.0, "OFF" },
    { "HPF R resonant enable", Kind::twoState, 0.0, "OFF" },
    { "EQ1 lock", Kind::twoState, 0.0, "OFF" },
    { "EQ1 L autoQ", Kind::twoState, 0.0, "OFF" },
    { "EQ1 R autoQ", Kind::twoState, 0.0, "OFF" },
    { "EQ1 L shelf enable", Kind::twoState, 0.0, "OFF" },
    { "EQ1 R shelf enable", Kind::twoState, 0.0, "OFF" },
    { "EQ2 lock", Kind::twoState, 0.0, "OFF" },
    { "EQ2 L autoQ", Kind::twoState, 0.0, "OFF" },
    { "EQ2 R autoQ", Kind::twoState, 0.0, "OFF" },
    { "EQ3 lock", Kind::twoState, 0.0, "OFF" },
    { "EQ3 L autoQ", Kind::twoState, 0.0, "OFF" },
    { "EQ3 R autoQ", Kind::twoState, 0.0, "OFF" },
    { "EQ4 lock", Kind::twoState, 0.0, "OFF" },
    { "EQ4 L autoQ", Kind::twoState, 0.0, "OFF" },
    { "EQ4 R autoQ", Kind::twoState, 0.0, "OFF" },
    { "EQ4 L shelf enable", Kind::twoState, 0.0, "OFF" },
    { "EQ4 R shelf enable", Kind::twoState, 0.0, "OFF" },
    { "SNAPSHOT", Kind::thirtyTwoChoices, 0.0, "1" },
    { "Bypass", Kind::twoState, 0.0, "Off" },
};

constexpr int numExpectedParameters = (int) std::size (expectedParameters);
static_assert (numExpectedParameters == 87, "86 product parameters and the wrapper's bypass");

using HostParameters = HostedPluginTest;

TEST_F (HostParameters, AreTheCatalogueInOrderFollowedByBypass)
{
    const auto& parameters = plugin().getParameters();
    EXPECT_EQ (parameters.size(), numExpectedParameters);

    for (int i = 0; i < juce::jmin (parameters.size(), numExpectedParameters); ++i)
    {
        EXPECT_EQ (parameters[i]->getName (1024), juce::String (expectedParameters[i].name)) << "host index " << i;
        EXPECT_TRUE (parameters[i]->getLabel().isEmpty()) << expectedParameters[i].name;
        EXPECT_TRUE (parameters[i]->isAutomatable()) << expectedParameters[i].name;
    }

    // The wrapper's bypass is the last one, flagged as the bypass.
    EXPECT_EQ (plugin().getBypassParameter(), parameters.getLast());
}

TEST_F (HostParameters, ShowTheirStepsToTheHost)
{
    const auto& parameters = plugin().getParameters();
    ASSERT_EQ (parameters.size(), numExpectedParameters);

    for (int i = 0; i < numExpectedParameters; ++i)
    {
        const auto kind = expectedParameters[i].kind;
        EXPECT_EQ (parameters[i]->getNumSteps(), expectedSteps (kind)) << expectedParameters[i].name;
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

        EXPECT_NEAR (parameter->getDefaultValue(), expected.defaultValue, 1.0e-6) << expected.name;
        EXPECT_NEAR (parameter->getValue(), expected.defaultValue, 1.0e-6) << expected.name;
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 1024), juce::String (expected.defaultText)) << expected.name;
    }
}

//==============================================================================
struct TextCase
{
    const char* name;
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
        if (auto* parameter = parameterNamed (textCase.name))
        {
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
            EXPECT_NEAR (parameter->getValueForText (typed.text), typed.value, 1.0e-6f) << typed.name << " from \"" << typed.text << "\"";
        }
    }
}

} // namespace
