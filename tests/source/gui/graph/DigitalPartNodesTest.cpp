// The HPF, LPF and band part nodes: what they follow from the store while
// their channel is selected, the engage rule of the low-pass, the shelf
// bands, the pointer values and which drag arrays they take.

#include "../chart/DigitalHandleRig.h"

#include <cmath>

namespace
{
using namespace digital_handle_test;

using DigitalPartNodes = Rig;

TEST_F (DigitalPartNodes, NodesOfTheOtherChannelIgnoreChangesUntilSelectedAgain)
{
    set (idEq2BypassL, 0.0f);
    auto& node = bandNode (parametricEq2, 0);
    EXPECT_TRUE (node.isFilterEnabled());

    setNa (naSelectedChannel, 1);
    node.updateListeners (true); // the channel switch moves the listeners
    set (idEq2FreqL, 1000.0f);
    set (idEq2BypassL, 1.0f);
    EXPECT_FLOAT_EQ (node.getFrequency(), 537.0f);
    EXPECT_TRUE (node.isFilterEnabled());

    setNa (naSelectedChannel, 0);
    node.updateListeners (true);
    node.recallAllParams();
    EXPECT_FLOAT_EQ (node.getFrequency(), manager.getParamValue (idEq2FreqL));
    EXPECT_FALSE (node.isFilterEnabled());
    EXPECT_FALSE (roundHandleOf (node)->isEngaged());
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalPartNodes, TheLowPassShowsBypassedWhileItsChannelIsDisengaged)
{
    set (idLpfBypassL, 0.0f);
    set (idEngageL, 0.0f);
    auto& node = lpfNode (0);
    EXPECT_TRUE (node.isFilterEnabled()); // a recall looks at the bypass alone

    set (idLpfBypassL, 1.0f);
    EXPECT_FALSE (node.isFilterEnabled());
    set (idLpfBypassL, 0.0f);
    EXPECT_FALSE (node.isFilterEnabled());

    set (idEngageL, 1.0f);
    set (idLpfBypassL, 1.0f);
    set (idLpfBypassL, 0.0f);
    EXPECT_TRUE (node.isFilterEnabled());
    EXPECT_TRUE (roundHandleOf (node)->isEngaged());
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalPartNodes, OnlyTheOuterBandsBecomeShelvesAndAShelfIgnoresTheBandwidth)
{
    auto& eq1 = bandNode (parametricEq1, 0);
    auto& eq2 = bandNode (parametricEq2, 0);
    auto& eq3 = bandNode (parametricEq3, 0);
    auto& eq4 = bandNode (parametricEq4, 0);

    EXPECT_EQ (eq2.shelfParamId, -1);
    EXPECT_EQ (eq3.shelfParamId, -1);

    set (idEq1GainL, 6.0f);
    set (idEq1ShelfEnableL, 1.0f);
    set (idEq4ShelfEnableL, 1.0f);
    EXPECT_TRUE (eq1.isShelf());
    EXPECT_TRUE (eq4.isShelf());
    EXPECT_FALSE (eq2.isShelf() || eq3.isShelf());

    const juce::Path shelfCurve = eq1.getPathB();
    set (idEq1BandwidthL, 4.8f);
    EXPECT_FLOAT_EQ (eq1.getBandwidth(), 4.8f); // the bell still follows
    EXPECT_TRUE (eq1.getPathB() == shelfCurve);

    set (idEq1ShelfEnableL, 0.0f);
    EXPECT_FALSE (eq1.getPathB() == shelfCurve);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalPartNodes, ARecalledShelfDrawsItsShelf)
{
    // Values stored before the node is built arrive through the recall, not as changes.
    set (idEq1GainL, 6.0f);
    set (idEq1ShelfEnableL, 1.0f);
    auto& eq1 = bandNode (parametricEq1, 0);
    ASSERT_TRUE (eq1.isShelf());
    // The low shelf lifts the left end of the curve by the gain: 6 dB is 38 px above the 0 dB row.
    EXPECT_LT (eq1.getPathA().getBounds().getY(), yOf (0.0f) - 30.0f);
}

TEST_F (DigitalPartNodes, PointerValuesNamingTheFilterAmongOthersMarkIt)
{
    auto& hpf = hpfNode (0);
    auto& eq3 = bandNode (parametricEq3, 0);

    setNa (naMouseOverFilter, filterHpfL | filterEq3L);
    EXPECT_TRUE (hpf.isHovered());
    EXPECT_TRUE (eq3.isHovered());
    setNa (naMouseDragFilter, filterEq3L);
    EXPECT_FALSE (hpf.isDragged());
    EXPECT_TRUE (eq3.isDragged());
    setNa (naMouseOverFilter, -1); // all bits set: a band reads it as none
    EXPECT_TRUE (hpf.isHovered());
    EXPECT_FALSE (eq3.isHovered());
}

TEST_F (DigitalPartNodes, DragArraysOfOtherFiltersOrShapesDoNothing)
{
    bandNode (parametricEq2, 0);
    WriteRecorder writes (manager, { idEq2FreqL, idEq2GainL, idEq2BandwidthL });

    for (const auto& value : { juce::var (3.0), juce::var (juce::Array<juce::var> { filterEq2L, 700.0, 3.0 }),
                               juce::var (juce::Array<juce::var> { filterEq2R, 700.0, 3.0, 1.0 }),
                               juce::var (juce::Array<juce::var> { filterEq3L, 700.0, 3.0, 1.0 }) })
        setNa (naHandleXyqDrag, value);

    EXPECT_TRUE (writes.writes.empty());
    setNa (naHandleXyqDrag, juce::Array<juce::var> { filterEq2L, 700.0, 3.0, 1.0 });
    EXPECT_EQ (writes.writes.size(), 3u);
}

TEST_F (DigitalPartNodes, TheHandlePointSitsAtTheFilterOnTheChart)
{
    set (idEq2FreqL, 1000.0f);
    set (idEq2GainL, -6.0f);
    auto& eq2 = bandNode (parametricEq2, 0);
    auto& hpf = hpfNode (0);

    EXPECT_FLOAT_EQ (eq2.getHandlePoint().x, (float) juce::roundToInt (xOf (manager.getParamValue (idEq2FreqL))));
    EXPECT_NEAR (eq2.getHandlePoint().y, yOf (-6.0f), 1.0e-3);
    EXPECT_FLOAT_EQ (hpf.getHandlePoint().x, (float) juce::roundToInt (xOf (10.0f)));
    EXPECT_NEAR (hpf.getHandlePoint().y, yOf (0.0f), 1.0e-3);
    EXPECT_EQ (roundHandleOf (eq2)->getNodeBounds().getCentre(), eq2.getHandlePoint());
}
} // namespace
