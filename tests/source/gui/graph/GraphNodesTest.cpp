// The node framework: ownership and order in the tree, the dB-to-pixel
// mapping, the switch node, and the coloured node's alpha states and fades.

#include "GraphTestSupport.h"

namespace
{
using namespace graph_test;

/** A bare node that records its destruction and listener updates. */
struct LoggingNode : GraphNode
{
    // Holds the log by reference, so each log is declared before its nodes and outlives them.
    LoggingNode (std::string n, std::vector<std::string>& l)
        : name (std::move (n))
        , log (l)
    {
    }
    // Logs from the destructor, so the deletion order can be read from the log.
    ~LoggingNode() override { log.push_back ("delete " + name); }

    void recalculatePath() override {}
    void paintGraph (juce::Graphics&) override { log.push_back ("paint " + name); }
    // Logs once for each node reached, so the "add" entries show the order of the walk.
    void updateListenersImplementation (bool add) override { log.push_back ((add ? "add " : "remove ") + name); }

    std::string name;
    std::vector<std::string>& log;
};

/** A switch whose selection the test sets directly. */
struct TestSwitch : GraphSwitchNode
{
    void recalculatePath() override {}
    // Writes selectedIndex directly, without the listeners a real selection goes through;
    // paintGraph reads it.
    void select (int index) { selectedIndex = index; }
};

/** A path node whose transform the test reads. */
struct PathNode : GraphNodeWithPath
{
    void recalculatePath() override {}
    void paintGraph (juce::Graphics&) override {}
    // Counts recalls, so the range tests can see when a transform change re-reads the parameters.
    void recallAllParams() override { ++recalls; }
    int recalls = 0;
};

TEST (GraphNodeTree, OwnsChildrenInOrderAndDeletesThemLastToFirst)
{
    std::vector<std::string> log;
    {
        auto root = std::make_unique<LoggingNode> ("root", log);
        auto a = std::make_unique<LoggingNode> ("a", log);
        a->addNode (std::make_unique<LoggingNode> ("a1", log));
        a->addNode (std::make_unique<LoggingNode> ("a2", log));
        auto* aRaw = a.get();
        root->addNode (std::move (a));
        root->addNode (std::make_unique<LoggingNode> ("b", log));
        // A null node is ignored: the child count stays 2.
        root->addNode (nullptr);

        EXPECT_EQ (root->getNumChildNodes(), 2);
        EXPECT_EQ (aRaw->getParentNode(), root.get());
        EXPECT_EQ (aRaw->getChildNode (1)->getParentNode(), aRaw);

        // The walk visits a parent before its children, and children in insertion order: root, a,
        // a1, a2, b.
        root->updateListeners (true);
        EXPECT_EQ (log, (std::vector<std::string> { "add root", "add a", "add a1", "add a2", "add b" }));
        log.clear();
    }

    // Leaving the scope destroys root. Each destructor body logs before its children go, and the
    // children go last to first: root, b, a, a2, a1.
    EXPECT_EQ (log, (std::vector<std::string> { "delete root", "delete b", "delete a", "delete a2", "delete a1" }));
}

TEST (GraphSwitch, PaintsOnlyTheSelectedChildAndNothingOutsideItsChildren)
{
    std::vector<std::string> log;
    TestSwitch node;
    node.addNode (std::make_unique<LoggingNode> ("first", log));
    node.addNode (std::make_unique<LoggingNode> ("second", log));
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);

    // -1 and 2 are out of range for two children and paint nothing; a valid index paints only that
    // child.
    for (auto [index, expected] : std::vector<std::pair<int, std::string>> { { -1, "" }, { 0, "paint first" }, { 1, "paint second" }, { 2, "" } })
    {
        log.clear();
        node.select (index);
        node.paintGraph (g);
        EXPECT_EQ (log.empty() ? std::string() : log.front(), expected) << "selected " << index;
        EXPECT_LE (log.size(), 1u);
    }
}

//==============================================================================
struct MappingCase
{
    float start, end;
    float db;
    float expectedRow;
};

class DbToPixel : public ::testing::TestWithParam<MappingCase>
{
};

// The chart's gain axis at its design size: the range's end at row 0, its start at the bottom row.
TEST_P (DbToPixel, MapsGainLinearlyOntoTheChartHeight)
{
    const auto c = GetParam();
    PathNode node;
    // The chart's design size, 1038 × 379.
    node.setGraphSize (1038, 379, false);
    node.setChartGainRange_Impl ({ c.start, c.end }, false);

    auto x = 123.0f, y = c.db;
    node.getDbToY().transformPoint (x, y);
    EXPECT_FLOAT_EQ (x, 123.0f);
    EXPECT_NEAR (y, c.expectedRow, 1.0e-4f);
}

// Row = height × (end - dB) / (end - start): 6 dB in -15..15 gives 379 × 9/30 = 113.7, and 12 dB
// in -6..6 gives 379 × (-6)/12 = -189.5, above the chart.
INSTANTIATE_TEST_SUITE_P (BothRanges, DbToPixel,
                          ::testing::Values (MappingCase { -15, 15, 15, 0 }, MappingCase { -15, 15, -15, 379 },
                                             MappingCase { -15, 15, 0, 189.5f }, MappingCase { -15, 15, 6, 113.7f },
                                             MappingCase { -6, 6, 6, 0 }, MappingCase { -6, 6, -6, 379 },
                                             MappingCase { -6, 6, 0, 189.5f }, MappingCase { -6, 6, -3, 284.25f },
                                             MappingCase { -6, 6, 12, -189.5f }));

TEST (DbToPixel, KeepsTheLastTransformForAnEmptyRangeOrNoHeight)
{
    PathNode node;
    // A range set before any size leaves the identity and re-reads the parameters once.
    node.setChartGainRange_Impl ({ -6.0f, 6.0f }, false);
    EXPECT_TRUE (node.getDbToY().isIdentity()) << "no height yet: no transform";
    EXPECT_EQ (node.recalls, 1) << "without a transform the node re-reads once";

    node.setGraphSize (1038, 379, false);
    const auto sized = node.getDbToY();
    EXPECT_FALSE (sized.isIdentity()) << "the first real size builds it";

    node.recalls = 0;
    // An empty range (start equal to end) keeps the transform and recalls once.
    node.setChartGainRange_Impl ({ 3.0f, 3.0f }, false);
    EXPECT_EQ (node.getDbToY(), sized);
    EXPECT_EQ (node.recalls, 1);

    // A valid range recalls twice, so the count reset to 0 reaches 1 + 2 = 3.
    node.setChartGainRange_Impl ({ -15.0f, 15.0f }, false);
    EXPECT_EQ (node.recalls, 3) << "before and after the new transform";
    node.setGraphSize (1038, 0, false);
    // The transform changed because the range is now -15..15; the zero height did not reset it.
    EXPECT_NE (node.getDbToY(), sized);
    EXPECT_FALSE (node.getDbToY().isIdentity()) << "a zero height keeps the transform";
}

//==============================================================================
struct StateCase
{
    bool overEditor, enabled, dragged, hovered;
    int state;
};

class AlphaStates : public ::testing::TestWithParam<StateCase>
{
};

TEST_P (AlphaStates, FollowTheFlagTable)
{
    const auto c = GetParam();
    // alphaStateFor is static; the table shows that without the editor flag a disabled filter is
    // state 0 whatever the drag and hover flags are.
    EXPECT_EQ (GraphColouredNode::alphaStateFor (c.overEditor, c.enabled, c.dragged, c.hovered), c.state);
}

INSTANTIATE_TEST_SUITE_P (
    Table, AlphaStates,
    ::testing::Values (StateCase { false, false, true, true, 0 }, StateCase { false, false, false, false, 0 },
                       StateCase { false, true, true, true, 2 }, StateCase { false, true, false, true, 7 },
                       StateCase { true, true, true, true, 2 }, StateCase { true, true, false, true, 3 },
                       StateCase { true, true, false, false, 1 }, StateCase { true, false, true, true, 5 },
                       StateCase { true, false, false, true, 6 }, StateCase { true, false, false, false, 4 }));

TEST (ColouredNodeFade, EnteringTheEditorFadesABypassedFiltersOutlineTo0_2In250Ms)
{
    std::vector<std::string> log;
    CalvexaParamsManager manager;
    BellPartNode node (manager, filterEq2L, log);
    node.filterEnabled = false;
    // State 0 is the start state, so nothing changes.
    node.updateGraphAlphaColour();
    EXPECT_EQ (node.getAlphaState(), 0) << "no change from the start state";

    node.mouseOverEditor = true;
    node.updateGraphAlphaColour();
    EXPECT_EQ (node.getAlphaState(), 4);

    // State 4 targets a 0.2 outline and no fill: 100 of 250 ms gives 0.2 × 100/250 = 0.08.
    node.performAnimation (100.0);
    EXPECT_FLOAT_EQ (node.getFillAlpha(), 0.0f);
    EXPECT_NEAR (node.getStrokeAlpha(), 0.08f, 1.0e-6f);

    // A repeated update without a flag change keeps the running fade as it is.
    node.updateGraphAlphaColour();
    node.performAnimation (100.0);
    // A second 100 ms step continues the same fade, reaching 0.16.
    EXPECT_NEAR (node.getStrokeAlpha(), 0.16f, 1.0e-6f);

    node.performAnimation (1.0e6);
    EXPECT_FLOAT_EQ (node.getStrokeAlpha(), 0.2f) << "a huge step ends exactly at the target";
    EXPECT_FLOAT_EQ (node.getFillAlpha(), 0.0f);

    // Handle forwarding: every frame and the end reach the handle.
    EXPECT_EQ (node.getHandleFrames(), 3);
}

TEST (ColouredNodeFade, FadesDownAndSnapsAtTheEnd)
{
    std::vector<std::string> log;
    CalvexaParamsManager manager;
    BellPartNode node (manager, filterEq2L, log);
    node.mouseOverEditor = true;
    node.filterEnabled = true;
    node.hovered = true;
    node.updateGraphAlphaColour(); // state 3: 0.35 / 0.55
    // The animation end puts both alphas on state 3's targets without stepping.
    node.onAnimationEnd();
    EXPECT_FLOAT_EQ (node.getFillAlpha(), 0.35f);
    EXPECT_FLOAT_EQ (node.getStrokeAlpha(), 0.55f);

    node.hovered = false;
    node.updateGraphAlphaColour(); // state 1: 0.1 / 0.1
    // Half of 250 ms: fill 0.35 → 0.1 gives 0.225, outline 0.55 → 0.1 gives 0.325.
    node.performAnimation (125.0);
    EXPECT_NEAR (node.getFillAlpha(), 0.225f, 1.0e-6f);
    EXPECT_NEAR (node.getStrokeAlpha(), 0.325f, 1.0e-6f);
    // 500 ms is longer than the fade, so both alphas stop on their targets.
    node.performAnimation (500.0);
    EXPECT_FLOAT_EQ (node.getFillAlpha(), 0.1f);
    EXPECT_FLOAT_EQ (node.getStrokeAlpha(), 0.1f);

    node.dragged = true;
    node.updateGraphAlphaColour(); // state 2
    node.onAnimationEnd();
    EXPECT_FLOAT_EQ (node.getFillAlpha(), 0.5f);
    // The end is also forwarded, so the handle's last entry is "end".
    EXPECT_EQ (node.handleLog.back(), "end");
}

TEST (PartNode, PassesRangesAndSizeToItsHandle)
{
    std::vector<std::string> log;
    CalvexaParamsManager manager;
    BellPartNode node (manager, filterEq1L, log);
    node.setChartFrequencyRange_Impl ({ 6.0f, 50000.0f }, true);
    node.setChartGainRange_Impl ({ -6.0f, 6.0f }, true);
    node.setGraphSize (1038, 379, true);

    // The handle is told the frequency range and then the gain range, in the order they were set.
    EXPECT_EQ (node.handleLog, (std::vector<std::string> { "freq", "gain -6" }));
    EXPECT_EQ (node.getRecordingHandle().getChartWidth(), 1038);
    EXPECT_EQ (node.getRecordingHandle().getChartHeight(), 379);
    // Placed only once all three are known, not after each setter.
    EXPECT_EQ (node.getRecordingHandle().placements, 1) << "placed once both ranges and the size are known";

    juce::Image image (juce::Image::ARGB, 8, 8, true);
    juce::Graphics g (image);
    node.paintHandle (g);
    EXPECT_EQ (node.handleLog.back(), "paint handle");

    // Without a handle, painting the handle and animating must still run.
    node.setHandle (nullptr);
    node.paintHandle (g); // a node without a handle paints none
    node.performAnimation (10.0);
}
} // namespace
