// An instance that goes while its unit streams knob turns, with host gestures
// open on many parameters (the knobs', and those the linkers mirrored), ends
// every gesture it began before its host parameters are destroyed.

#include "LinkTestSupport.h"
#include "hardware/frames/HidSettingsCodec.h"

#include <map>
#include <random>

using namespace link_test;
namespace pd = ParamData;

namespace
{

/** What reaches the host parameters' own listeners: beginChangeGesture and
    endChangeGesture, per host index. It outlives the instance. Message thread. */
struct ParameterGestureCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int index, bool starting) override { ++(starting ? begins : ends)[index]; }

    int total (const std::map<int, int>& counts) const
    {
        int n = 0;

        for (const auto& [index, count] : counts)
            n += count;

        return n;
    }

    std::map<int, int> begins, ends;
};

class InstanceTeardownThreaded : public LinkFixture
{
};

// Knobs with a whole byte each in the settings frame, on both channels.
// clang-format off
constexpr int knobIds[] = {
    pd::idHpfFreqL, pd::idHpfFreqR, pd::idLpfFreqL, pd::idLpfFreqR,
    pd::idEq1FreqL, pd::idEq1FreqR, pd::idEq1GainL, pd::idEq1GainR, pd::idEq1BandwidthL, pd::idEq1BandwidthR,
    pd::idEq2FreqL, pd::idEq2FreqR, pd::idEq2GainL, pd::idEq2GainR, pd::idEq2BandwidthL, pd::idEq2BandwidthR,
    pd::idEq3FreqL, pd::idEq3FreqR, pd::idEq3GainL, pd::idEq3GainR, pd::idEq3BandwidthL, pd::idEq3BandwidthR,
    pd::idEq4FreqL, pd::idEq4FreqR, pd::idEq4GainL, pd::idEq4GainR, pd::idEq4BandwidthL, pd::idEq4BandwidthR,
};
// clang-format on

/** The frame value of a legal value at a proportion of the parameter's range. */
std::uint8_t frameValueAt (int id, double proportion)
{
    const auto range = CalvexaParamsManager::getRangeForParam (id, false);
    const auto value = (float) range.snapToLegalValue (range.convertFrom0to1 (proportion));
    return (std::uint8_t) HidSettingsCodec::getLambdaHidFloatToInt (id) (value);
}

} // namespace

TEST_F (InstanceTeardownThreaded, anInstanceDestroyedWhileTheUnitStreamsKnobTurnsEndsEveryGestureItBegan)
{
    auto unit = plugUnit (2024);
    auto& instance = addInstance();
    ASSERT_TRUE (waitForProbedUnits (1));
    ASSERT_TRUE (connect (instance));

    ParameterGestureCounter counter;

    for (auto* parameter : instance.getParameters())
        parameter->addListener (&counter);

    // Knobs turned on the unit every few milliseconds, several at a time,
    // while the channel mode flips between STEREO (the linkers mirror the
    // knobs' gestures) and DUAL MONO.
    std::mt19937 random (37);
    std::uniform_real_distribution<double> proportion (0.0, 1.0);
    std::uniform_int_distribution<size_t> pickKnob (0, std::size (knobIds) - 1);
    auto& manager = instance.getCalvexaParamsManager();

    for (int step = 0; step < 40; ++step)
    {
        for (int i = 0; i < 4; ++i)
        {
            const auto id = knobIds[pickKnob (random)];
            unit->turnKnob (HidSettingsCodec::settingsByteOf (id), frameValueAt (id, proportion (random)));
        }

        if (step % 8 == 7)
            setValue (instance, pd::idEqMode, valueOf (instance, pd::idEqMode) == 0.0f ? 2.0f : 0.0f);

        qv_test::runMessageLoopFor (8);
    }

    int open = 0;

    for (int id = 0; id < manager.getNumAutomatableParams(); ++id)
        open += manager.getGestureDepth (id) > 0 ? 1 : 0;

    ASSERT_GE (open, 8) << "the instance must go with gestures open";

    instance.removeListener (&host);
    instances.clear();

    EXPECT_GT (counter.total (counter.begins), open);
    EXPECT_EQ (counter.total (counter.begins), counter.total (counter.ends));

    for (const auto& [index, begins] : counter.begins)
        EXPECT_EQ (counter.ends[index], begins) << "gestures of host parameter " << index;
}
