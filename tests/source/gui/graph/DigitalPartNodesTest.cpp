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
    ParametricPartGraphNode node (manager, nullptr, 0, Cvx_GUI::filterEq2Colour, parametricEq2);
    place (node);
    EXPECT_TRUE (node.filterEnabled);

    setNa (naSelectedChannel, 1);
    node.updateListeners (true); // the channel switch moves the listeners
    set (idEq2FreqL, 1000.0f);
    set (idEq2BypassL, 1.0f);
    EXPECT_FLOAT_EQ (node.getFrequency(), 537.0f);
    EXPECT_TRUE (node.filterEnabled);

    setNa (naSelectedChannel, 0);
    node.updateListeners (true);
    node.recallAllParams();
    EXPECT_FLOAT_EQ (node.getFrequency(), manager.getParamValue (idEq2FreqL));
    EXPECT_FALSE (node.filterEnabled);
    EXPECT_FALSE (node.getHandle()->isEngaged);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalPartNodes, TheLowPassShowsBypassedWhileItsChannelIsDisengaged)
{
    set (idLpfBypassL, 0.0f);
    set (idEngageL, 0.0f);
    LpfPartGraphNode node (manager, nullptr, 0);
    place (node);
    EXPECT_TRUE (node.filterEnabled); // a recall looks at the bypass alone

    set (idLpfBypassL, 1.0f);
    EXPECT_FALSE (node.filterEnabled);
    set (idLpfBypassL, 0.0f);
    EXPECT_FALSE (node.filterEnabled);

    set (idEngageL, 1.0f);
    set (idLpfBypassL, 1.0f);
    set (idLpfBypassL, 0.0f);
    EXPECT_TRUE (node.filterEnabled);
    EXPECT_TRUE (node.getHandle()->isEngaged);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (DigitalPartNodes, OnlyTheOuterBandsBecomeShelvesAndAShelfIgnoresTheBandwidth)
{
    ParametricPartGraphNode eq1 (manager, nullptr, 0, Cvx_GUI::filterEq1Colour, parametricEq1);
    ParametricPartGraphNode eq2 (manager, nullptr, 0, Cvx_GUI::filterEq2Colour, parametricEq2);
    ParametricPartGraphNode eq3 (manager, nullptr, 0, Cvx_GUI::filterEq3Colour, parametricEq3);
    ParametricPartGraphNode eq4 (manager, nullptr, 0, Cvx_GUI::filterEq4Colour, parametricEq4);

    for (auto* n : {&eq1, &eq2, &eq3, &eq4})
        place (*n);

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

TEST_F (DigitalPartNodes, PointerValuesNamingTheFilterAmongOthersMarkIt)
{
    HpfPartGraphNode hpf (manager, nullptr, 0);
    ParametricPartGraphNode eq3 (manager, nullptr, 0, Cvx_GUI::filterEq3Colour, parametricEq3);
    place (hpf);
    place (eq3);

    setNa (naMouseOverFilter, filterHpfL | filterEq3L);
    EXPECT_TRUE (hpf.hovered);
    EXPECT_TRUE (eq3.hovered);
    setNa (naMouseDragFilter, filterEq3L);
    EXPECT_FALSE (hpf.dragged);
    EXPECT_TRUE (eq3.dragged);
    setNa (naMouseOverFilter, -1); // all bits set: a band reads it as none
    EXPECT_TRUE (hpf.hovered);
    EXPECT_FALSE (eq3.hovered);
}

TEST_F (DigitalPartNodes, DragArraysOfOtherFiltersOrShapesDoNothing)
{
    ParametricPartGraphNode eq2 (manager, nullptr, 0, Cvx_GUI::filterEq2Colour, parametricEq2);
    place (eq2);
    WriteRecorder writes (manager, {idEq2FreqL, idEq2GainL, idEq2BandwidthL});

    for (const auto& value : {juce::var (3.0), juce::var (juce::Array<juce::var>{filterEq2L, 700.0, 3.0}),
                              juce::var (juce::Array<juce::var>{filterEq2R, 700.0, 3.0, 1.0}),
                              juce::var (juce::Array<juce::var>{filterEq3L, 700.0, 3.0, 1.0})})
        setNa (naHandleXyqDrag, value);

    EXPECT_TRUE (writes.writes.empty());
    setNa (naHandleXyqDrag, juce::Array<juce::var>{filterEq2L, 700.0, 3.0, 1.0});
    EXPECT_EQ (writes.writes.size(), 3u);
}

TEST_F (DigitalPartNodes, TheHandlePointSitsAtTheFilterOnTheChart)
{
    set (idEq2FreqL, 1000.0f);
    set (idEq2GainL, -6.0f);
    ParametricPartGraphNode eq2 (manager, nullptr, 0, Cvx_GUI::filterEq2Colour, parametricEq2);
    HpfPartGraphNode hpf (manager, nullptr, 0);
    place (eq2);
    place (hpf);

    EXPECT_FLOAT_EQ (eq2.getHandlePoint().x, (float)juce::roundToInt (xOf (manager.getParamValue (idEq2FreqL))));
    EXPECT_NEAR (eq2.getHandlePoint().y, yOf (-6.0f), 1.0e-3);
    EXPECT_FLOAT_EQ (hpf.getHandlePoint().x, (float)juce::roundToInt (xOf (10.0f)));
    EXPECT_NEAR (hpf.getHandlePoint().y, yOf (0.0f), 1.0e-3);
    EXPECT_EQ (eq2.getHandle()->nodeBounds.getCentre(), eq2.getHandlePoint());
}
} // namespace
