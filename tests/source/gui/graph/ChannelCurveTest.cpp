// The channel curve: the combined response from the store, following changes
// only while its channel is selected, the channel switch, the paint order by
// the filter under the pointer, and the channel curve's own fades.

#include "GraphTestSupport.h"
#include "GraphVectors.h"

namespace
{
using namespace graph_test;

// Fixture on TreeFixture with helpers that read a channel's curve column by column and load one
// multi-filter setting, whose result is tabulated in combinedCurve.
struct ChannelCurve : TreeFixture
{
    // Reads one pixel column of a channel's dB curve; column must stay below getNumSamples(),
    // since the array is indexed without a check.
    float levelAt (int channel, int column) const { return channels[channel]->getDecibels()[column]; }

    /** EQ3 +6 dB at 990 Hz, EQ4 -4 dB at 3029 Hz, HPF 60 Hz at 24 dB/octave, LPF 20 kHz and the passive section. */
    void applySeveralFilters (int c)
    {
        // Starts from flatChannel, then overwrites the listed parameters, so expectCombinedCurve
        // can compare the result with combinedCurve.
        flatChannel (c);
        // Ids are the left channel's; adding c moves each to channel c, because a right-channel id
        // is its left id plus 1.
        const std::pair<int, float> settings[] = {
            { idHpfFreqL, 60.0f }, { idHpfSlopeL, 1.0f }, { idHpfResonantEnableL, 0.0f }, { idHpfBypassL, 0.0f }, { idLpfFreqL, 20000.0f }, { idLpfBypassL, 0.0f }, { idEq3FreqL, 990.0f }, { idEq3GainL, 6.0f }, { idEq3BandwidthL, 1.6f }, { idEq3BypassL, 0.0f }, { idEq4FreqL, 3029.0f }, { idEq4GainL, -4.0f }, { idEq4BandwidthL, 0.7f }, { idEq4ShelfEnableL, 0.0f }, { idEq4BypassL, 0.0f }, { idPulLoFreqL, 60.0f }, { idPulLoBoostL, 5.0f }, { idPulLoCutL, 0.0f }, { idPulHiBoostFreqL, 8000.0f }, { idPulHiBoostL, 3.0f }, { idPulHiBoostBandwidthL, 4.0f }, { idPulHiCutFreqL, 10000.0f }, { idPulHiCutL, 0.0f }, { idPulBypassL, 0.0f }
        };

        for (auto [id, value] : settings)
        {
            set (id + c, value);
            // The store can snap a value; stopping here keeps a snapped setting from being blamed
            // on the curve.
            ASSERT_EQ (manager.getParamValue (id + c), value) << "not a legal value of " << id;
        }
    }

    void expectCombinedCurve (int channel)
    {
        // Each tabulated column must match within 2e-3 dB.
        for (const auto& expected : combinedCurve)
            EXPECT_NEAR (levelAt (channel, expected.column), expected.db, 2.0e-3f) << "column " << expected.column;
    }

    void expectFlat (int channel)
    {
        // Samples every 37th column (0, 37, 74, …) below width; a flat curve is exactly 0 dB at
        // each of them.
        for (int column = 0; column < width; column += 37)
            EXPECT_FLOAT_EQ (levelAt (channel, column), 0.0f) << "column " << column;
    }
};

TEST_F (ChannelCurve, CombinesEveryEngagedFilterOfTheChannelFromTheStore)
{
    buildTree();
    applySeveralFilters (0);
    // One dB value per pixel column of the chart.
    ASSERT_EQ (channels[0]->getNumSamples(), width);
    expectCombinedCurve (0);

    // Bypass switches read the same way when the node re-reads everything.
    channels[0]->recallAllParams();
    expectCombinedCurve (0);
}

TEST_F (ChannelCurve, ARecallDrawsEngagedBandsAndDropsBypassedOnes)
{
    applySeveralFilters (0); // set before the tree exists: only the recall reads them
    buildTree();
    expectCombinedCurve (0);

    // Bypasses each of the five sections the setting engaged, through the store.
    for (auto bypass : { idHpfBypassL, idLpfBypassL, idEq3BypassL, idEq4BypassL, idPulBypassL })
        set (bypass, 1.0f);

    // Flat at once, so the bypasses are followed live; the recall on the next line must agree.
    expectFlat (0);
    channels[0]->recallAllParams();
    expectFlat (0);
}

TEST_F (ChannelCurve, ADisengagedChannelIsFlatAndItsOutlineFadesTo0_7)
{
    buildTree();
    applySeveralFilters (0);
    finishAnimation();
    // Once the fade has ended, an engaged channel's outline is fully opaque.
    EXPECT_FLOAT_EQ (channels[0]->getStrokeAlpha(), 1.0f);

    set (idEngageL, 0.0f);
    expectFlat (0);
    ASSERT_TRUE (root->isAnimating()) << "the engage parameter starts the animation";
    // Half of a 250 ms fade from 1.0 to 0.7: 1.0 - 0.3 × 125/250 = 0.85.
    clock.step (125);
    EXPECT_NEAR (channels[0]->getStrokeAlpha(), 0.85f, 1.0e-5f);
    finishAnimation();
    EXPECT_FLOAT_EQ (channels[0]->getStrokeAlpha(), 0.7f);

    // Re-engaging redraws the curve at once; only the outline fades back, 0.3 over 250 ms.
    set (idEngageL, 1.0f);
    expectCombinedCurve (0);
    clock.step (250);
    EXPECT_FLOAT_EQ (channels[0]->getStrokeAlpha(), 1.0f) << "back at 1.0 within 250 ms";
}

TEST_F (ChannelCurve, Eq1ShelfSwitchReplacesTheBellAtTheSameFrequencyAndGain)
{
    buildTree();
    flatChannel (0);

    // EQ1 as a bell at 75 Hz and +9 dB; shelfSwapCurve holds both the bell and the shelf level for
    // each column.
    for (auto [id, value] : { std::pair<int, float> { idEq1FreqL, 75.0f }, { idEq1GainL, 9.0f }, { idEq1BandwidthL, 1.6f }, { idEq1BypassL, 0.0f } })
        set (id, value);

    for (const auto& expected : shelfSwapCurve)
        EXPECT_NEAR (levelAt (0, expected.column), expected.bellDb, 2.0e-3f) << "bell, column " << expected.column;

    // Only the shelf switch changes, so the second table is the shelf at the same frequency and
    // gain.
    set (idEq1ShelfEnableL, 1.0f);

    for (const auto& expected : shelfSwapCurve)
        EXPECT_NEAR (levelAt (0, expected.column), expected.shelfDb, 2.0e-3f) << "shelf, column " << expected.column;
}

TEST_F (ChannelCurve, PassiveKnobsAreLimitedTo0To10)
{
    buildTree();
    flatChannel (0);
    set (idPulBypassL, 0.0f);
    set (idPulLoBoostL, 10.0f);
    // Copies the whole curve, because later calls overwrite what getDecibels points to.
    std::vector<float> atTen (channels[0]->getDecibels(), channels[0]->getDecibels() + width);

    // The store snaps what it stores, so feed the node directly as a listener would.
    channels[0]->paramValueChanged (idPulLoBoostL, 12.0f);
    EXPECT_FLOAT_EQ (levelAt (0, 100), atTen[100]) << "12 is drawn as 10";

    channels[0]->paramValueChanged (idPulLoBoostL, -1.0f);
    // Sets 0 through the store to capture the curve at the low limit for comparison.
    set (idPulLoBoostL, 0.0f);
    std::vector<float> atZero (channels[0]->getDecibels(), channels[0]->getDecibels() + width);
    channels[0]->paramValueChanged (idPulLoBoostL, -1.0f);
    EXPECT_FLOAT_EQ (levelAt (0, 100), atZero[100]) << "-1 is drawn as 0";
    // The curves at 10 and 0 differ by more than 3 dB at column 100, so the clamp checks above
    // compare curves that really differ.
    EXPECT_GT (atTen[100], atZero[100] + 3.0f);
}

TEST_F (ChannelCurve, EveryParameterFollowedLiveDrawsWhatARecallDraws)
{
    buildTree();

    // Each of the channel's parameters, from a setting where every section is in
    // and away from neutral to one that shows: engage first (it starts off), the
    // bypasses last, as each takes a section out.
    struct Change
    {
        // The parameter's left-channel id; adding the channel index gives that channel's id.
        int firstChannelId;
        float from, to;
    };

    const Change changes[] = {
        { idEngageL, 0.0f, 1.0f },
        { idHpfFreqL, 60.0f, 120.0f },
        { idHpfResonanceL, 30.0f, 70.0f },
        { idHpfResonantEnableL, 1.0f, 0.0f },
        { idHpfSlopeL, 1.0f, 0.0f },
        { idLpfFreqL, 12000.0f, 8000.0f },
        { idEq1FreqL, 100.0f, 200.0f },
        { idEq1GainL, 6.0f, -4.0f },
        { idEq1BandwidthL, 1.6f, 3.6f },
        { idEq1ShelfEnableL, 0.0f, 1.0f },
        { idEq2FreqL, 537.0f, 801.0f },
        { idEq2GainL, -5.0f, 5.0f },
        { idEq2BandwidthL, 2.0f, 0.5f },
        { idEq3FreqL, 2018.0f, 3011.0f },
        { idEq3GainL, 4.0f, -3.0f },
        { idEq3BandwidthL, 1.0f, 7.0f },
        { idEq4FreqL, 7026.0f, 4998.0f },
        { idEq4GainL, -6.0f, 7.0f },
        { idEq4BandwidthL, 1.6f, 2.8f },
        { idEq4ShelfEnableL, 0.0f, 1.0f },
        { idPulLoBoostL, 4.0f, 8.0f },
        { idPulLoCutL, 2.0f, 6.0f },
        { idPulLoFreqL, 60.0f, 100.0f },
        { idPulHiBoostL, 3.0f, 7.0f },
        { idPulHiBoostBandwidthL, 5.0f, 2.0f },
        { idPulHiBoostFreqL, 8000.0f, 12000.0f },
        { idPulHiCutL, 4.0f, 8.0f },
        { idPulHiCutFreqL, 10000.0f, 5000.0f },
        { idHpfBypassL, 0.0f, 1.0f },
        { idLpfBypassL, 0.0f, 1.0f },
        { idEq1BypassL, 0.0f, 1.0f },
        { idEq2BypassL, 0.0f, 1.0f },
        { idEq3BypassL, 0.0f, 1.0f },
        { idEq4BypassL, 0.0f, 1.0f },
        { idPulBypassL, 0.0f, 1.0f },
    };

    // Copies width values so later comparisons don't see the node's buffer change under them.
    const auto curve = [this] (int c) { return std::vector<float> (channels[c]->getDecibels(), channels[c]->getDecibels() + width); };

    // Largest per-column absolute difference; b must be at least as long as a, and both hold width
    // values here.
    const auto largestDifference = [] (const std::vector<float>& a, const std::vector<float>& b) {
        auto largest = 0.0f;
        for (size_t i = 0; i < a.size(); ++i)
            largest = juce::jmax (largest, std::abs (a[i] - b[i]));
        return largest;
    };

    // Runs the whole sequence on channel 0, then on channel 1, selecting each first so its node
    // follows the store.
    for (int c = 0; c < 2; ++c)
    {
        setNa (naSelectedChannel, c);

        for (const auto& change : changes)
        {
            // Loads every "from" value first; changes then build on one another, each step
            // starting where the previous one left off.
            set (change.firstChannelId + c, change.from);
            ASSERT_EQ (manager.getParamValue (change.firstChannelId + c), change.from) << "not a legal value of " << change.firstChannelId;
        }

        // A recall gives the node the "from" setting whether or not it arrived live.
        channels[c]->recallAllParams();

        for (const auto& change : changes)
        {
            const auto id = change.firstChannelId + c;
            SCOPED_TRACE (paramName[id]);
            const auto before = curve (c);

            // The same parameter of the other channel leaves this channel's curve alone.
            channels[c]->paramValueChanged (change.firstChannelId + 1 - c, change.to);
            EXPECT_EQ (curve (c), before);

            // Through the store the selected node follows live, and some column must move by more
            // than 0.01 dB.
            set (id, change.to);
            const auto live = curve (c);
            EXPECT_GT (largestDifference (before, live), 0.01f) << "the change shows";

            // A recall reads everything again and must land within 1e-4 dB of the live curve, so
            // both paths compute the same curve.
            channels[c]->recallAllParams();
            EXPECT_LT (largestDifference (live, curve (c)), 1.0e-4f) << "a recall draws the same";
        }
    }
}

//==============================================================================
TEST_F (ChannelCurve, OnlyTheSelectedChannelListensAndASwitchReReadsTheOther)
{
    buildTree();
    flatChannel (0);
    flatChannel (1);
    // EQ2 of the right channel engaged on otherwise flat channels; column 500 is the reference
    // point.
    set (idEq2BypassR, 0.0f);
    const auto before = levelAt (1, 500);

    // Channel 0 is the selected one after buildTree, so this gain is stored but not drawn.
    set (idEq2GainR, 12.0f);
    EXPECT_FLOAT_EQ (levelAt (1, 500), before) << "channel 1 is not selected: it does not follow";
    // Checks the listener lists directly: only the selected channel's node is registered.
    EXPECT_FALSE (manager.getAutomatableParameter (idEq2GainR)->listeners.contains (channels[1]));
    EXPECT_TRUE (manager.getAutomatableParameter (idEq2GainL)->listeners.contains (channels[0]));

    // A drag is marked before the switch, to show that the switch resets it to filterNone.
    setNa (naMouseDragFilter, (int) filterEq2L);
    setNa (naSelectedChannel, 1);
    EXPECT_EQ ((int) manager.getNonAutomatableParamValue (naMouseDragFilter), (int) filterNone) << "a switch ends any drag";
    // The new selection re-reads the store, so the stored 12 dB gain now lifts column 500 by more
    // than 5 dB.
    EXPECT_GT (levelAt (1, 500), before + 5.0f) << "the newly selected channel re-reads the store";
    EXPECT_TRUE (manager.getAutomatableParameter (idEq2GainR)->listeners.contains (channels[1]));
    EXPECT_FALSE (manager.getAutomatableParameter (idEq2GainL)->listeners.contains (channels[0]));
    EXPECT_EQ (root->getSwitchNode()->getSelectedChannelNode(), channels[1]);

    // Selecting the same channel again does nothing, not even the drag reset.
    setNa (naMouseDragFilter, (int) filterEq2R);
    setNa (naSelectedChannel, 1);
    EXPECT_EQ ((int) manager.getNonAutomatableParamValue (naMouseDragFilter), (int) filterEq2R);
}

TEST_F (ChannelCurve, HiddenChartStopsFollowingTheSelectionAndShowingItDeliversItAgain)
{
    buildTree();
    // While hidden, the selection change doesn't reach the switch node; showing the chart delivers
    // the stored value.
    root->setVisible (false);
    setNa (naSelectedChannel, 1);
    EXPECT_EQ (root->getSwitchNode()->getSelectedChannelNode(), channels[0]);

    root->setVisible (true);
    EXPECT_EQ (root->getSwitchNode()->getSelectedChannelNode(), channels[1]);
}

TEST_F (ChannelCurve, PaintOrderPutsTheFilterUnderThePointerLast)
{
    buildTree ({ filterHpfL, filterEq1L, filterEq3L, filterLoBoostL });
    setNa (naSelectedChannel, 1);
    // Off-screen image to paint into; only paintLog is checked.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);

    const auto paintOrder = [&] {
        // Cleared before each pass so the result holds exactly one paint of the tree.
        paintLog.clear();
        root->paintGraph (g);
        return paintLog;
    };

    // Expected log: every curve in the given order, then every handle in that same order.
    const auto expected = [] (std::vector<int> ids) {
        std::vector<std::string> log;
        for (auto id : ids)
            log.push_back ("curve " + std::to_string (id));
        for (auto id : ids)
            log.push_back ("handle " + std::to_string (id));
        return log;
    };

    EXPECT_EQ (paintOrder(), expected ({ 0x400, 0x1000, 0x4000, 0x10000 })) << "ascending ids";

    setNa (naMouseOverFilter, 0x4000); // EQ3 of channel 1
    // The filter under the pointer moves to the end of both groups, so it is painted over the
    // others.
    EXPECT_EQ (paintOrder(), expected ({ 0x400, 0x1000, 0x10000, 0x4000 }));

    // An id that isn't in this tree leaves the ascending order unchanged.
    setNa (naMouseOverFilter, 0x10); // EQ3 of the other channel
    EXPECT_EQ (paintOrder(), expected ({ 0x400, 0x1000, 0x4000, 0x10000 }));

    // Both named filters move to the end in ascending order; the others keep their order and
    // nothing repeats.
    setNa (naMouseOverFilter, 0x400 | 0x1000); // not a single filter: each still painted once
    EXPECT_EQ (paintOrder(), expected ({ 0x4000, 0x10000, 0x400, 0x1000 }));
}

TEST_F (ChannelCurve, AreaShowsWhileThePointerIsOverNoFilter)
{
    buildTree();
    flatChannel (0);
    setNa (naMouseOverFilter, (int) filterNone);
    finishAnimation();
    // Engaged, with the pointer over no filter, the area fill settles at 0.1.
    EXPECT_FLOAT_EQ (channels[0]->getFillAlpha(), 0.1f);

    setNa (naMouseOverFilter, (int) filterEq2R); // a filter of the other channel
    // Half of a fade from 0.1 to 0: 0.1 - 0.1 × 125/250 = 0.05.
    clock.step (125);
    EXPECT_NEAR (channels[0]->getFillAlpha(), 0.05f, 1.0e-6f);
    finishAnimation();
    EXPECT_FLOAT_EQ (channels[0]->getFillAlpha(), 0.0f);

    // Disengaged, the same no-filter state fills at half strength.
    set (idEngageL, 0.0f);
    setNa (naMouseOverFilter, (int) filterNone);
    finishAnimation();
    EXPECT_FLOAT_EQ (channels[0]->getFillAlpha(), 0.05f) << "half as strong while disengaged";
}

TEST_F (ChannelCurve, ResizingResamplesWithTheFrequencyRangeGivenBefore)
{
    buildTree();
    applySeveralFilters (0);
    const std::vector<float> wide (channels[0]->getDecibels(), channels[0]->getDecibels() + width);

    // Halving the width halves the sample count, while the frequency range stays as it was set
    // before.
    root->setBounds (0, 0, width / 2, height);
    ASSERT_EQ (channels[0]->getNumSamples(), width / 2);

    // Column i of the half-width chart samples the frequency of column 2i of the full one.
    for (int column : { 0, 75, 150, 260, 350, 475, 518 })
        EXPECT_NEAR (levelAt (0, column), wide[(size_t) (2 * column)], 2.0e-2f) << "column " << column;

    // Back at full width, the tabulated curve returns.
    root->setBounds (0, 0, width, height);
    expectCombinedCurve (0);
}
} // namespace
