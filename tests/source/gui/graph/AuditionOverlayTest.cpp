// The audition overlay: which side of which frequency is shaded for every
// band, following a dragged handle, the fade, and turning auditioning off.

#include "GraphTestSupport.h"
#include "GraphVectors.h"

namespace
{
using namespace graph_test;

// The overlay's size in pixels; the expected rectangles and the bell half widths are worked out
// from it.
constexpr int width = 1038, height = 379;

struct AuditionOverlay : StoreFixture
{
    void SetUp() override
    {
        // Every band's settings on the first channel, others on the second.
        const std::pair<int, float> settings[] = {
            { idHpfFreqL, 60.0f }, { idEq1FreqL, 75.0f }, { idEq1BandwidthL, 1.6f }, { idEq2FreqL, 250.0f }, { idEq2BandwidthL, 0.5f }, { idEq3FreqL, 990.0f }, { idEq3BandwidthL, 10.0f }, { idEq4FreqL, 3029.0f }, { idEq4BandwidthL, 0.1f }, { idPulLoFreqL, 60.0f }, { idPulHiBoostFreqL, 8000.0f }, { idPulHiBoostBandwidthL, 4.0f }, { idPulHiCutFreqL, 10000.0f }, { idLpfFreqL, 20000.0f }, { idEq2FreqR, 990.0f }
        };

        for (auto [id, value] : settings)
        {
            set (id, value);
            ASSERT_EQ (manager.getParamValue (id), value) << "not a legal value of " << id;
        }

        // The overlay listens to channel 0 and fades on the fixture's clock, so time passes only
        // through clock.step.
        node = std::make_unique<AuditionGraphNode> (manager, 0, clock);
        // The 6 Hz to 50 kHz range fixes where each frequency falls across the 1038-pixel width.
        node->setChartFrequencyRange_Impl ({ 6.0f, 50000.0f }, false);
        node->setBounds (0, 0, width, height);
    }

    void TearDown() override { node.reset(); }

    void finishFade()
    {
        // 40 steps of 16 ms make 640 ms, well past the 250 ms fade.
        for (int i = 0; i < 40; ++i)
            clock.step (16);
    }

    /** The x of each shaded edge line (its 2 px rectangle's centre) and the shaded areas. */
    void expectShading (int left, int right, const std::string& what)
    {
        // Edge lines come from path B and shaded areas from path A, with one sub-path per edge.
        const auto lines = subPathBounds (node->getPathB());
        const auto areas = subPathBounds (node->getPathA());
        std::vector<juce::Rectangle<float>> expectedLines, expectedAreas;

        // A negative edge means that side is not shaded. For example, left = 300 expects the line
        // {299, 0, 2, 379} and the area {0, 0, 300, 379}.
        if (left >= 0)
        {
            expectedLines.push_back ({ (float) left - 1.0f, 0.0f, 2.0f, (float) height });
            expectedAreas.push_back ({ 0.0f, 0.0f, (float) left, (float) height });
        }

        if (right >= 0)
        {
            expectedLines.push_back ({ (float) right - 1.0f, 0.0f, 2.0f, (float) height });
            // The right area runs from the edge to the end of the chart, which is width - right
            // pixels wide.
            expectedAreas.push_back ({ (float) right, 0.0f, (float) (width - right), (float) height });
        }

        EXPECT_EQ (lines, expectedLines) << what;
        EXPECT_EQ (areas, expectedAreas) << what;
    }

    std::unique_ptr<AuditionGraphNode> node;
};

TEST_F (AuditionOverlay, ShadesOutsideEachBand)
{
    setNa (naAuditingOption, true);

    // auditionEdges lists, for each audition, the pixel edges that the bands set in SetUp should
    // produce.
    for (const auto& band : auditionEdges)
    {
        setNa (naFilterAuditionLeft, band.audition);
        EXPECT_TRUE (node->isVisible()) << band.name;
        expectShading (band.left, band.right, band.name);

        finishFade();
        // Once the fade is done, the fill rests at 0.65 opacity and the stroke at full opacity.
        EXPECT_FLOAT_EQ (node->getFillAlpha(), 0.65f) << band.name;
        EXPECT_FLOAT_EQ (node->getStrokeAlpha(), 1.0f) << band.name;

        setNa (naFilterAuditionLeft, 0);
        finishFade();
        EXPECT_FALSE (node->isVisible()) << band.name << ": hidden once faded out";
        EXPECT_FLOAT_EQ (node->getFillAlpha(), 0.0f);
    }
}

TEST_F (AuditionOverlay, FadesInOver250Ms)
{
    setNa (naAuditingOption, true);
    setNa (naFilterAuditionLeft, (int) auditionEq2);
    // The fade is linear over 250 ms: after 100 ms the stroke is 100 / 250 = 0.4 and the fill is
    // 0.4 × 0.65 = 0.26.
    clock.step (100);
    EXPECT_NEAR (node->getFillAlpha(), 0.26f, 1.0e-6f);
    EXPECT_NEAR (node->getStrokeAlpha(), 0.4f, 1.0e-6f);
    clock.step (100);
    clock.step (50);
    // The three steps add up to 250 ms, which is the end of the fade.
    EXPECT_FLOAT_EQ (node->getFillAlpha(), 0.65f);
}

TEST_F (AuditionOverlay, BellHalfWidthsFromTheBandwidth)
{
    // bellHalfWidths pairs bandwidth values with the half widths they should give, as fractions of
    // the chart width.
    for (const auto& c : bellHalfWidths)
        EXPECT_NEAR (AuditionGraphNode::bellHalfWidth (c.q, width) / (float) width, c.fractionOfWidth, 1.0e-6f) << c.q;

    // A hi-boost bandwidth of 10 on an 800-pixel chart gives 200 pixels, a quarter of the width.
    EXPECT_FLOAT_EQ (AuditionGraphNode::hiBoostHalfWidth (10.0f, 800), 200.0f);
}

TEST_F (AuditionOverlay, FollowsADraggedHandleAndIgnoresArraysThatDoNotFit)
{
    setNa (naAuditingOption, true);
    setNa (naFilterAuditionLeft, (int) auditionEq3);
    const auto band = node->getLowerEdge();

    using Array = juce::Array<juce::var>;
    // Each value below must leave the EQ3 edges where they were; the accepted bell drag further
    // down has four elements: handle bits, frequency and two numbers.
    const juce::var ignored[] = {
        Array { juce::var ((int) filterEq2L), 500.0, 3.0 },                // three elements for a bell
        Array { juce::var ((int) filterHpfL), 500.0, 3.0, 1.0 },           // not a parametric band
        Array { juce::var (500.0), 500.0, 3.0, 1.0 },                      // id not an integer
        Array {},                                                          // empty
        juce::var (12),                                                    // not an array
        Array { juce::var ((int) filterEq2L), juce::var ("x"), 3.0, 1.0 }, // frequency not a number
    };

    for (const auto& value : ignored)
    {
        setNa (naHandleXyqDrag, value);
        EXPECT_EQ (node->getLowerEdge(), band) << value.toString();
    }

    // An EQ2 handle moves the EQ3 shading: any parametric band's drag fits a bell audition.
    setNa (naHandleXyqDrag, Array { juce::var ((int) filterEq2R), 500.0, 3.0, 1.0 });
    EXPECT_FLOAT_EQ (node->getLowerEdge(), 500.0f);
    EXPECT_FLOAT_EQ (node->getUpperEdge(), 500.0f);
    // The half width matches bellHalfWidth at 1.0, the drag's fourth element, and not at the 3.0
    // before it.
    EXPECT_FLOAT_EQ (node->getHalfWidth(), AuditionGraphNode::bellHalfWidth (1.0f, width));

    const auto x = node->frequencyToX (500.0f);
    const auto half = AuditionGraphNode::bellHalfWidth (1.0f, width);
    // Both edges are the handle's x minus and plus the half width, cut down to whole pixels
    // because expectShading takes ints.
    expectShading ((int) ((float) x - half), (int) ((float) x + half), "dragged to 500 Hz");

    // A resize re-applies the band from the store, dropping the dragged values.
    node->setBounds (0, 0, width, height - 1);
    // 990 Hz is EQ3's stored frequency from SetUp.
    EXPECT_FLOAT_EQ (node->getLowerEdge(), 990.0f);
}

TEST_F (AuditionOverlay, ADragMovesTheShadingOnlyForTheHandlesThatMoveTheBand)
{
    setNa (naAuditingOption, true);

    // The first channel's bits of the handles whose drag fits each audition
    // (either channel's handle fits), and the length of their drag arrays.
    constexpr int anyBand = filterEq1L | filterEq2L | filterEq3L | filterEq4L;
    constexpr int loHandles = filterLoBoostL | filterLoCutL;

    struct Case
    {
        int audition, length, handles;
    };

    const Case cases[] = {
        { auditionHpf, 3, filterHpfL },
        { auditionEq1LowShelf, 4, filterEq1L },
        { auditionEq1Bell, 4, anyBand },
        { auditionEq2, 4, anyBand },
        { auditionEq3, 4, anyBand },
        { auditionEq4Bell, 4, anyBand },
        { auditionEq4HighShelf, 4, filterEq4L },
        { auditionLoBoost, 3, loHandles },
        { auditionLoCut, 3, loHandles },
        { auditionHiBoost, 4, filterHiBoostL },
        { auditionHiCut, 3, filterHiCutL },
        { auditionLpf, 2, filterLpfL },
    };

    // Each drag uses a new frequency, first 401 Hz, then 402 Hz and so on, so an edge can only
    // match the drag just sent.
    auto draggedHz = 400.0f;

    const auto drag = [&] (int handle, int length) {
        juce::Array<juce::var> values { juce::var (handle) };
        values.add (++draggedHz);

        while (values.size() < length)
            values.add (1.0);

        node->recallAllParams(); // back to the stored band
        setNa (naHandleXyqDrag, values);
        // True when the drag moved either edge to its own frequency.
        return node->getLowerEdge() == draggedHz || node->getUpperEdge() == draggedHz;
    };

    for (const auto& c : cases)
    {
        setNa (naFilterAuditionLeft, c.audition);

        for (int bit = 0; bit < secondChannelShift; ++bit)
        {
            for (int channel = 0; channel < 2; ++channel)
            {
                // For example, bit 2 on channel 1 gives 4 << secondChannelShift.
                const auto handle = (1 << bit) << (secondChannelShift * channel);
                EXPECT_EQ (drag (handle, c.length), (c.handles & (1 << bit)) != 0)
                    << "audition " << c.audition << ", handle 0x" << std::hex << handle;
            }
        }

        // In two's complement, x & -x keeps only the lowest set bit; for 0b0110 it gives 0b0010. A
        // drag from a fitting handle with one element too many must still be ignored.
        const auto fitting = c.handles & -c.handles; // its lowest bit
        EXPECT_FALSE (drag (fitting, c.length + 1)) << "audition " << c.audition << ": one element too many";
        // The audition is cleared so that the next case starts with no band.
        setNa (naFilterAuditionLeft, 0);
    }
}

TEST_F (AuditionOverlay, TheRightAuditionValueReadsTheSecondChannelsBand)
{
    const std::pair<int, float> settings[] = {
        { idHpfFreqR, 150.0f }, { idEq1FreqR, 200.0f }, { idEq1BandwidthR, 3.6f }, { idEq2BandwidthR, 7.0f }, { idEq3FreqR, 3011.0f }, { idEq3BandwidthR, 0.5f }, { idEq4FreqR, 4998.0f }, { idEq4BandwidthR, 2.8f }, { idPulLoFreqR, 100.0f }, { idPulHiBoostFreqR, 12000.0f }, { idPulHiBoostBandwidthR, 7.0f }, { idPulHiCutFreqR, 5000.0f }, { idLpfFreqR, 9000.0f }
    };

    for (auto [id, value] : settings)
    {
        set (id, value);
        ASSERT_EQ (manager.getParamValue (id), value) << "not a legal value of " << id;
    }

    setNa (naAuditingOption, true);

    constexpr float none = -1.0f; // that edge keeps whatever it had
    const auto bell = [] (float q) { return AuditionGraphNode::bellHalfWidth (q, width); };

    struct Case
    {
        int audition;
        float lower, upper, halfWidth;
    };

    // Shelves and cut filters shade one side only, and "none" marks the side that is left alone.
    // Lo boost, lo cut and hi cut use an eighth of the width, 1038 / 8 = 129.75 pixels. EQ2's 990
    // Hz on the second channel comes from SetUp.
    const Case cases[] = {
        { auditionHpf, none, 150.0f, 0.0f },
        { auditionEq1LowShelf, none, 200.0f, 0.0f },
        { auditionEq1Bell, 200.0f, 200.0f, bell (3.6f) },
        { auditionEq2, 990.0f, 990.0f, bell (7.0f) },
        { auditionEq3, 3011.0f, 3011.0f, bell (0.5f) },
        { auditionEq4Bell, 4998.0f, 4998.0f, bell (2.8f) },
        { auditionEq4HighShelf, 4998.0f, none, 0.0f },
        { auditionLoBoost, none, 100.0f, width / 8.0f },
        { auditionLoCut, none, 100.0f, width / 8.0f },
        { auditionHiBoost, 12000.0f, 12000.0f, AuditionGraphNode::hiBoostHalfWidth (7.0f, width) },
        { auditionHiCut, 5000.0f, none, width / 8.0f },
        { auditionLpf, 9000.0f, none, 0.0f },
    };

    for (const auto& c : cases)
    {
        // SCOPED_TRACE labels any failure inside the loop with the audition value.
        SCOPED_TRACE (c.audition);
        setNa (naFilterAuditionRight, c.audition);
        EXPECT_EQ (node->isShadeBelow(), c.lower != none);
        EXPECT_EQ (node->isShadeAbove(), c.upper != none);

        if (c.lower != none)
        {
            EXPECT_FLOAT_EQ (node->getLowerEdge(), c.lower);
        }

        if (c.upper != none)
        {
            EXPECT_FLOAT_EQ (node->getUpperEdge(), c.upper);
        }

        EXPECT_FLOAT_EQ (node->getHalfWidth(), c.halfWidth);
        setNa (naFilterAuditionRight, 0);
    }
}

TEST_F (AuditionOverlay, TheSameBandOnBothSidesTakesEffectOnce)
{
    setNa (naAuditingOption, true);
    setNa (naFilterAuditionLeft, (int) auditionEq2);
    setNa (naFilterAuditionRight, (int) auditionEq2); // the second channel's EQ2 sits at 990 Hz
    // The lower edge keeps the first channel's 250 Hz, because the second value for the same band
    // changes nothing.
    EXPECT_FLOAT_EQ (node->getLowerEdge(), 250.0f);
}

TEST_F (AuditionOverlay, TurningAuditioningOffFadesOutAndClearsBothAuditionValues)
{
    setNa (naAuditingOption, true);
    setNa (naFilterAuditionLeft, (int) auditionHiBoost);
    setNa (naFilterAuditionRight, (int) auditionHiBoost);
    finishFade();

    setNa (naAuditingOption, false);
    // Turning auditioning off sets both audition values back to 0 at once, while the overlay stays
    // visible for its fade.
    EXPECT_EQ ((int) manager.getNonAutomatableParamValue (naFilterAuditionLeft), 0);
    EXPECT_EQ ((int) manager.getNonAutomatableParamValue (naFilterAuditionRight), 0);
    EXPECT_TRUE (node->isVisible()) << "fading out";
    finishFade();
    EXPECT_FALSE (node->isVisible());

    // No longer listening: a new audition value changes nothing.
    setNa (naFilterAuditionLeft, (int) auditionLpf);
    EXPECT_FALSE (node->isVisible());
    // getCurrentAudition stays 0, so the new value was not taken up at all.
    EXPECT_EQ (node->getCurrentAudition(), 0);
}

TEST_F (AuditionOverlay, HpfSlopeChangeReReadsTheHpfFrequency)
{
    setNa (naAuditingOption, true);
    setNa (naFilterAuditionLeft, (int) auditionHpf);
    set (idHpfFreqL, 120.0f);
    EXPECT_FLOAT_EQ (node->getUpperEdge(), 60.0f) << "the frequency itself is not followed";
    // 1 minus the current value changes the slope parameter, and that change alone makes the
    // overlay read the stored 120 Hz.
    set (idHpfSlopeL, 1.0f - manager.getParamValue (idHpfSlopeL));
    EXPECT_FLOAT_EQ (node->getUpperEdge(), 120.0f);
}

TEST_F (AuditionOverlay, TheOtherChannelsOverlayStaysIdle)
{
    // A second overlay on channel 1, sharing the store and the clock and sized like the first.
    AuditionGraphNode second (manager, 1, clock);
    second.setChartFrequencyRange_Impl ({ 6.0f, 50000.0f }, false);
    second.setBounds (0, 0, width, height);
    setNa (naAuditingOption, true);

    setNa (naFilterAuditionRight, (int) auditionLoBoost);
    EXPECT_FALSE (second.isVisible()) << "channel 1 is not selected";

    // Selecting channel 1 hides channel 0's overlay at once and arms channel 1's.
    setNa (naFilterAuditionLeft, (int) auditionLoBoost);
    ASSERT_TRUE (node->isVisible());
    setNa (naSelectedChannel, 1);
    EXPECT_FALSE (node->isVisible());
    EXPECT_TRUE (second.isVisible()) << "its current passive audition is applied";

    // A resize of the unselected overlay does not bring back a band it no longer hears about.
    node->setBounds (0, 0, width, height - 2);
    EXPECT_FALSE (node->isVisible());
}
} // namespace
