// The graph root: gain range from "GRAPH SCALE", one animation for every fade
// of the tree stepped by the frame clock, rendering at design size, and no
// allocation per frame or per parameter step once the tree is built.

#include "GraphTestSupport.h"

#include <qv_test/ThreadAllocationCounter.h>

namespace
{
using namespace graph_test;

struct GraphRoot : TreeFixture
{
    /** Every node below the root, depth first. */
    std::vector<GraphNode*> allNodes() const
    {
        std::vector<GraphNode*> nodes;
        std::function<void (GraphNode*)> visit = [&] (GraphNode* n) {
            nodes.push_back (n);
            for (int i = 0; i < n->getNumChildNodes(); ++i)
                visit (n->getChildNode (i));
        };
        visit (root->getSwitchNode());
        return nodes;
    }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            root->paintEntireComponent (g, false);
        }
        return image;
    }
};

TEST_F (GraphRoot, GraphScaleSetsTheGainRangeOfEveryNode)
{
    buildTree();

    for (auto [scale, expected] : { std::pair<juce::var, juce::Range<float>> { 0, { -15.0f, 15.0f } },
                                    { 1, { -6.0f, 6.0f } },
                                    { 2, { -6.0f, 6.0f } },
                                    { 0.0, { -15.0f, 15.0f } } })
    {
        setNa (naGraphScale, scale);

        for (auto* node : allNodes())
            EXPECT_EQ (node->getChartGainRange(), expected) << "scale " << scale.toString();

        EXPECT_EQ (parts.front()->handleLog.back(), "gain " + juce::String (expected.getStart()).toStdString());
    }
}

TEST_F (GraphRoot, OneAnimationRunsUntil250MsAfterTheLastChange)
{
    buildTree();
    flatChannel (0);
    finishAnimation();
    ASSERT_FALSE (root->isAnimating());
    ASSERT_EQ (clock.getNumAttached(), 0u);

    // Quick hovers over several filters: one animation that each change prolongs.
    for (auto filter : { filterEq1L, filterEq2L, filterEq3L })
    {
        setNa (naMouseOverFilter, (int) filter);
        clock.step (100);
        EXPECT_EQ (clock.getNumAttached(), 1u);
    }

    clock.step (100); // 200 ms after the last change
    EXPECT_TRUE (root->isAnimating());
    clock.step (49);
    EXPECT_TRUE (root->isAnimating());
    clock.step (1); // 250 ms: the end frame
    EXPECT_FALSE (root->isAnimating());
    EXPECT_EQ (clock.getNumAttached(), 0u);
}

TEST_F (GraphRoot, LateFramesStillEndAtTheTargets)
{
    buildTree();
    flatChannel (0);
    finishAnimation();

    set (idEngageL, 0.0f);
    clock.step (40);
    EXPECT_NEAR (channels[0]->getStrokeAlpha(), 1.0f - 0.3f * 40.0f / 250.0f, 1.0e-5f);
    clock.step (400); // one late frame, long past the end
    EXPECT_FALSE (root->isAnimating());
    EXPECT_FLOAT_EQ (channels[0]->getStrokeAlpha(), 0.7f);
}

TEST_F (GraphRoot, AFadeRunningPastFourBillionMillisecondsEndsOnTime)
{
    buildTree();
    flatChannel (0);
    finishAnimation();

    // About 49.7 days after start-up a 32-bit millisecond counter starts again at
    // 0; the frame time keeps growing through that moment.
    clock.setTime (4294967296.0 - 100.0);
    set (idEngageL, 0.0f);
    clock.stepFrames (15, 16); // 240 ms, the wrap at 100 ms among them
    EXPECT_TRUE (root->isAnimating());
    EXPECT_NEAR (channels[0]->getStrokeAlpha(), 1.0f - 0.3f * 240.0f / 250.0f, 1.0e-5f);
    clock.step (16);
    EXPECT_FALSE (root->isAnimating());
    EXPECT_FLOAT_EQ (channels[0]->getStrokeAlpha(), 0.7f);
}

TEST_F (GraphRoot, PartAlphasAfterSteppedFrames)
{
    buildTree ({ filterEq2L });
    auto* part = parts.front();
    part->filterEnabled = true;
    setNa (naMouseOverEditor, true);
    part->mouseOverEditor = true;
    part->updateGraphAlphaColour(); // state 1: 0.1 / 0.1

    struct Frame
    {
        int stepMs;
        float fill, stroke;
    };

    // 16 ms frames: 0.1 / 250 per ms, then snapped on the first frame at or after 250 ms.
    for (auto f : { Frame { 16, 0.0064f, 0.0064f }, Frame { 16, 0.0128f, 0.0128f }, Frame { 100, 0.0528f, 0.0528f },
                    Frame { 100, 0.0928f, 0.0928f }, Frame { 18, 0.1f, 0.1f } })
    {
        clock.step (f.stepMs);
        EXPECT_NEAR (part->getFillAlpha(), f.fill, 1.0e-6f);
        EXPECT_NEAR (part->getStrokeAlpha(), f.stroke, 1.0e-6f);
    }

    EXPECT_FALSE (root->isAnimating());
}

//==============================================================================
// The root drawn at design size: a flat engaged curve lies on the 0 dB row, a
// boosted band's peak column reaches the row of its gain.
TEST_F (GraphRoot, RendersTheChannelCurveAtItsRows)
{
    buildTree ({});
    flatChannel (0);
    finishAnimation();

    auto flat = render();
    const auto curveColour = Cvx_GUI::chartMainNodeColour;
    const auto isCurve = [&] (juce::Colour c) { return c.getBrightness() > 0.5f && c.getBlue() > c.getRed(); };

    // 0 dB at +-15 dB over 379 rows: row 189.5, drawn 1.875 px thick (188.56 to 190.44).
    for (int x : { 10, 300, 700, 1030 })
    {
        EXPECT_TRUE (isCurve (flat.getPixelAt (x, 189))) << x;
        EXPECT_NE (flat.getPixelAt (x, 188), juce::Colours::black) << x;
        EXPECT_NE (flat.getPixelAt (x, 190), juce::Colours::black) << x;
        EXPECT_EQ (flat.getPixelAt (x, 187), juce::Colours::black) << x;
        EXPECT_EQ (flat.getPixelAt (x, 191), juce::Colours::black) << x;
    }

    EXPECT_EQ (flat.getPixelAt (300, 189).getRed(), curveColour.getRed()) << "full strength while engaged";

    // EQ2 +12 dB at its peak: 12 dB is row 189.5 - 12 * 379 / 30 = 37.9 (outline 36.96 to 38.84).
    // The pointer rests on a filter, so the area under the curve is not drawn.
    setNa (naMouseOverFilter, (int) filterEq2L);
    set (idEq2FreqL, 990.0f);
    set (idEq2GainL, 12.0f);
    ASSERT_EQ (manager.getParamValue (idEq2FreqL), 990.0f);
    ASSERT_EQ (manager.getParamValue (idEq2GainL), 12.0f);
    set (idEq2BypassL, 0.0f);
    finishAnimation();
    const auto peakColumn = juce::roundToInt (width * std::log10 (990.0 / 6.0) / std::log10 (50000.0 / 6.0));
    auto boosted = render();
    EXPECT_TRUE (isCurve (boosted.getPixelAt (peakColumn, 37)));
    EXPECT_EQ (boosted.getPixelAt (peakColumn, 35), juce::Colours::black);
    EXPECT_EQ (boosted.getPixelAt (peakColumn, 40), juce::Colours::black);
    EXPECT_EQ (boosted.getPixelAt (peakColumn, 120), juce::Colours::black) << "no area below the peak";
    EXPECT_TRUE (isCurve (boosted.getPixelAt (10, 189))) << "far from the band the curve stays at 0 dB";
}

TEST_F (GraphRoot, NeitherFramesNorParameterStepsAllocate)
{
#if ! QV_COUNT_ALLOCATIONS
    GTEST_SKIP() << "sanitizer builds bring their own allocator";
#else
    buildTree();
    flatChannel (0);

    for (auto bypass : { idHpfBypassL, idLpfBypassL, idEq1BypassL, idEq2BypassL, idEq3BypassL, idEq4BypassL, idPulBypassL })
        set (bypass, 0.0f);

    set (idPulLoBoostL, 4.0f);
    set (idPulHiBoostL, 6.0f);
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);

    // A drag of EQ2's frequency and gain as the store delivers it to the channel
    // curve: every step recomputes every model, the dB curve and both paths.
    countedAllocations = 0;
    countAllocationsOnThisThread = true;

    for (int step = 0; step < 50; ++step)
    {
        channels[0]->paramValueChanged (idEq2FreqL, 200.0f + 30.0f * (float) step);
        channels[0]->paramValueChanged (idEq2GainL, -12.0f + 0.5f * (float) step);
        parts[1]->recalculatePath();
    }

    countAllocationsOnThisThread = false;
    const auto perDragStep = countedAllocations.exchange (0);

    setNa (naMouseOverFilter, (int) filterEq2L); // starts the animation (attaching is not a frame)
    ASSERT_TRUE (root->isAnimating());

    countAllocationsOnThisThread = true;
    clock.stepFrames (10, 16);
    countAllocationsOnThisThread = false;
    const auto perFrame = countedAllocations.exchange (0);

    EXPECT_EQ (perDragStep, 0) << "recomputing curves and paths";
    EXPECT_EQ (perFrame, 0) << "animation frames";
#endif
}
} // namespace
