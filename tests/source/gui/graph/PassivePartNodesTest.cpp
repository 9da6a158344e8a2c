// The passive section's part nodes: curves from the passive model, the handle
// on the curve, live drags written to the store, the lo pair's shared
// frequency, what is drawn for values from elsewhere, and the engaged state.

#include "../chart/PassiveSectionRig.h"

namespace
{
using namespace passive_test;

// Adds to the section rig only a helper that delivers a drag as the non-automatable drag value:
// the filter id, then frequency and gain, and for the hi boost a fourth entry that ends up as its
// bandwidth.
struct PassiveNodes : PassiveSectionRig
{
    void drag (const juce::Array<juce::var>& values) { manager.setNonAutomatableParamValue (nullptr, naHandleXyqDrag, values); }
};

/** The level of one group alone at a chart column, from a model of its own. */
float levelAtColumn (int column, const std::function<void (PultecStructCPP&)>& setGroup)
{
    // A fresh model holds only the group the caller sets, so the level returned is that group's
    // alone rather than the sum of the whole section.
    PultecStructCPP model;
    setGroup (model);
    const auto logStart = std::log10 (6.0f), logEnd = std::log10 (50000.0f);
    // Columns map logarithmically from 6 Hz at column 0 to 50 kHz at column width, the same span
    // the chart uses; omega is that frequency times two pi.
    float omega = twoPiFloat * std::pow (10.0f, logStart + (float) column * (logEnd - logStart) / (float) width);
    float magnitude = 1.0f;
    // A single sample whose magnitude starts at 1, that is 0 dB, so its final value converted to
    // dB is the group's level at that column.
    FilterGraphData data { 6, 50000, 1, &magnitude, &omega };
    applyPultecToGraphData (&data, model.getElements());
    return 20.0f * std::log10 (magnitude);
}

int columnOf (float hz)
{
    // The inverse of the column mapping, rounded to a whole column; 60 Hz lands at about 0.255 of
    // the width, since log10(10) / log10(8333.3) is about 1 / 3.92.
    return juce::roundToInt ((float) width * std::log10 (hz / 6.0f) / std::log10 (50000.0f / 6.0f));
}

TEST_F (PassiveNodes, eachHandleSitsOnItsOwnCurveAtItsFrequency)
{
    // Every group gets a value away from 0 dB so each handle has a distinct curve height to sit
    // on.
    set (idPulLoBoostL, 7.0f);
    set (idPulLoFreqL, 60.0f);
    set (idPulLoCutL, 4.0f);
    set (idPulHiBoostL, 6.0f);
    set (idPulHiBoostFreqL, 8000.0f);
    set (idPulHiBoostBandwidthL, 3.0f);
    set (idPulHiCutL, 5.1f);
    set (idPulHiCutFreqL, 10000.0f);

    struct Case
    {
        const char* what;
        PassivePartGraphNode* node;
        float hz;
        std::function<void (PultecStructCPP&)> group;
    };

    // Each case rebuilds its group with the same values written to the store above, so the
    // expected row comes from an independent model.
    const Case cases[] = {
        { "lo boost", loBoost, 60.0f, [] (PultecStructCPP& m) { m.setLoBoostGain (7.0f); m.setLoFreq (60.0f); } },
        { "lo cut", loCut, 60.0f, [] (PultecStructCPP& m) { m.setLoCutGain (4.0f); m.setLoFreq (60.0f); } },
        { "hi boost", hiBoost, 8000.0f, [] (PultecStructCPP& m) { m.setHiBoostGain (6.0f); m.setHiBoostFreq (8000.0f); m.setHiBoostQFac (3.0f); } },
        { "hi cut", hiCut, 10000.0f, [] (PultecStructCPP& m) { m.setHiCutGain (5.1f); m.setHiCutFreq (10000.0f); } },
    };

    for (const auto& c : cases)
    {
        const auto column = columnOf (c.hz);
        const auto expectedRow = yOf (levelAtColumn (column, c.group));
        // The x must equal the rounded column exactly, while y is allowed 0.02 px because the node
        // reads its height from the drawn curve.
        EXPECT_FLOAT_EQ (c.node->getHandlePoint().x, (float) column) << c.what;
        EXPECT_NEAR (c.node->getHandlePoint().y, expectedRow, 0.02f) << c.what;

        // The handle is drawn centred on that point.
        EXPECT_NEAR (handleOf (c.node).getNodeBounds().getCentreX(), (float) column, 1.0e-3f) << c.what;
        EXPECT_NEAR (handleOf (c.node).getNodeBounds().getCentreY(), expectedRow, 0.02f) << c.what;
    }

    // The boosts sit above 0 dB, the cuts below it.
    EXPECT_LT (loBoost->getHandlePoint().y, yOf (0.0f));
    EXPECT_LT (hiBoost->getHandlePoint().y, yOf (0.0f));
    EXPECT_GT (loCut->getHandlePoint().y, yOf (0.0f));
    EXPECT_GT (hiCut->getHandlePoint().y, yOf (0.0f));
}

// The drag writes unsnapped values and the store snaps them: 45.2 Hz becomes 60, 7.04 becomes 7,
// 24 becomes 20, 11800 becomes 12000, 4.26 becomes 4.3 and 2.04 becomes 2. The dragged node itself
// keeps the unsnapped values.
TEST_F (PassiveNodes, aLiveDragWritesEveryValueAndTheOtherLoNodeFollowsWithoutWriting)
{
    // The lo cut level is set first so the test can show that the drag leaves it unchanged.
    set (idPulLoCutL, 3.0f);
    drag ({ filterLoBoostL, 45.2, 7.04 });

    // The store snaps what the node writes unsnapped.
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulLoFreqL), 60.0f);
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulLoBoostL), 7.0f);
    EXPECT_FLOAT_EQ (loBoost->getFrequency(), 45.2f);
    EXPECT_FLOAT_EQ (loBoost->getGain(), 7.04f);

    // The lo cut takes the snapped frequency and keeps its own level.
    EXPECT_FLOAT_EQ (loCut->getFrequency(), 60.0f);
    EXPECT_FLOAT_EQ (handleOf (loCut).getHandleFreq(), 60.0f);
    EXPECT_FLOAT_EQ (handleOf (loCut).getHandleGain(), 3.0f);
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulLoCutL), 3.0f);
    EXPECT_FLOAT_EQ (loCut->getHandlePoint().x, (float) columnOf (60.0f));

    // And the other way round.
    drag ({ filterLoCutL, 24.0, 3.5 });
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulLoFreqL), 20.0f);
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulLoCutL), 3.5f);
    EXPECT_FLOAT_EQ (loBoost->getFrequency(), 20.0f);
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulLoBoostL), 7.0f);

    drag ({ filterHiBoostL, 11800.0, 4.26, 2.04 });
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiBoostFreqL), 12000.0f);
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiBoostL), 4.3f);
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiBoostBandwidthL), 2.0f);

    drag ({ filterHiCutL, 16000.0, 5.0 });
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiCutFreqL), 20000.0f);
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiCutL), 5.1f);
}

// A plain number, a hi boost drag with only three entries, the right channel's id while the left
// is selected, an id from another section and an empty array must all leave the hi boost
// untouched.
TEST_F (PassiveNodes, dragValuesOfTheWrongShapeOrForOtherFiltersAreIgnored)
{
    // Read from the store so that any write made by one of the rejected values would show up in
    // the final comparison.
    const auto before = manager.getParamValue (idPulHiBoostL);

    for (const auto& value : { juce::var (3.0), juce::var (juce::Array<juce::var> { filterHiBoostL, 8000.0, 5.0 }),
                               juce::var (juce::Array<juce::var> { filterHiBoostR, 8000.0, 5.0, 3.0 }),
                               juce::var (juce::Array<juce::var> { filterEq2L, 8000.0, 5.0, 3.0 }), juce::var (juce::Array<juce::var> {}) })
        manager.setNonAutomatableParamValue (nullptr, naHandleXyqDrag, value);

    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiBoostL), before);
    EXPECT_FLOAT_EQ (hiBoost->getGain(), before);
}

// Values go straight to the node, skipping the store, so the node's own clamping and snapping
// decide what is drawn; 12.5 is drawn as 10 and 7.04 as 7.
TEST_F (PassiveNodes, valuesFromElsewhereAreDrawnWithinTheKnobsTravel)
{
    struct Case
    {
        const char* what;
        PassivePartGraphNode* node;
        int id;
        float value, drawn;
        float (PultecStructCPP::*knob)() const;
    };

    const Case cases[] = {
        { "lo cut below 0", loCut, idPulLoCutL, -2.0f, 0.0f, &PultecStructCPP::getLoCutGain },
        { "lo cut above 10", loCut, idPulLoCutL, 12.5f, 10.0f, &PultecStructCPP::getLoCutGain },
        { "hi boost above 10", hiBoost, idPulHiBoostL, 11.0f, 10.0f, &PultecStructCPP::getHiBoostGain },
        { "bandwidth below 0", hiBoost, idPulHiBoostBandwidthL, -0.5f, 0.0f, &PultecStructCPP::getHiBoostQFac },
        { "hi cut above 10", hiCut, idPulHiCutL, 10.4f, 10.0f, &PultecStructCPP::getHiCutGain },
        { "lo boost off its steps", loBoost, idPulLoBoostL, 7.04f, 7.0f, &PultecStructCPP::getLoBoostGain },
    };

    for (const auto& c : cases)
    {
        c.node->paramValueChanged (c.id, c.value);
        // The model keeps knob positions times ten.
        EXPECT_NEAR ((c.node->getModel().*c.knob)(), c.drawn * 10.0f, 1.0e-4f) << c.what;
    }
}

// The lambda first checks that every node agrees with its handle, then reports the hi cut as
// standing for the section.
TEST_F (PassiveNodes, theSectionShowsEngagedOnlyWhileTheChannelIsEngagedAndTheSectionIsNot)
{
    const auto engaged = [this] {
        for (auto& n : nodes)
            if (n->isFilterEnabled() != handleOf (n.get()).isEngaged())
                ADD_FAILURE() << "node and handle disagree";

        return hiCut->isFilterEnabled();
    };

    EXPECT_TRUE (engaged());
    set (idPulBypassL, 1.0f);
    EXPECT_FALSE (engaged());
    set (idEngageL, 0.0f);
    set (idPulBypassL, 0.0f);
    EXPECT_FALSE (engaged()) << "a disengaged channel shows its passive section off";
    set (idEngageL, 1.0f);
    EXPECT_TRUE (engaged());

    // Selected while the section is bypassed: shown bypassed from the start.
    set (idPulBypassL, 1.0f);
    // Built while the section is bypassed, the node must take the bypass from the initial value it
    // receives when it registers.
    auto fresh = std::make_unique<HiCutPartGraphNode> (manager, 0, makeChartHandleMaker (manager, nullptr));
    fresh->updateListeners (true);
    EXPECT_FALSE (fresh->isFilterEnabled());
    EXPECT_FALSE (handleOf (fresh.get()).isEngaged());
    // Unregistered before the node is destroyed at the end of the scope.
    fresh->updateListeners (false);
}

// The right channel's node stays at its starting gain of -1 until channel 1 is selected and it
// registers again, which then picks up the stored 6.
TEST_F (PassiveNodes, onlyTheSelectedChannelsNodesFollowTheStore)
{
    auto right = std::make_unique<HiBoostPartGraphNode> (manager, 1, makeChartHandleMaker (manager, nullptr));
    right->updateListeners (true); // channel 0 is selected: nothing registered
    set (idPulHiBoostR, 6.0f);
    EXPECT_FLOAT_EQ (right->getGain(), -1.0f);

    manager.setNonAutomatableParamValue (nullptr, naSelectedChannel, 1);
    right->updateListeners (true);
    EXPECT_FLOAT_EQ (right->getGain(), 6.0f);
    EXPECT_EQ (right->getFilterId(), filterHiBoostR);
    right->updateListeners (false);
    // Selecting channel 0 again restores the selection the rest of the rig expects.
    manager.setNonAutomatableParamValue (nullptr, naSelectedChannel, 0);
}
} // namespace
