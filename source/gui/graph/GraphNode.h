#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    A node of the response chart's curve tree.

    The tree is not made of components: the chart's root component
    (GraphRootComponent) owns it and paints it into its own graphics. Each node
    owns its children, knows the chart's gain range (dB, vertical) and frequency
    range (Hz, horizontal) and its pixel size, recomputes its curve when
    something it listens to changes and paints itself. A node listens to nothing
    until updateListeners (true) reaches it.

    Message thread only.
*/
class GraphNode
{
public:
    GraphNode() = default;

    /** Deletes the children from the last to the first. */
    virtual ~GraphNode();

    /** Takes ownership of the child and appends it; an empty pointer is ignored. */
    virtual void addNode (std::unique_ptr<GraphNode> child);

    /** Stores the vertical range (passing it down when recurse is true), then recallAllParams. */
    virtual void setChartGainRange_Impl (juce::Range<float> range, bool recurse);

    /** Stores the horizontal range, passing it down when recurse is true. */
    virtual void setChartFrequencyRange_Impl (juce::Range<float> range, bool recurse);

    /** Stores the pixel size, passing it down when recurse is true. */
    virtual void setGraphSize (int width, int height, bool recurse);

    /** Tells the parent that something below it needs repainting; the root repaints. */
    virtual void childGraphChanged (GraphNode* child);

    virtual void recalculatePath() = 0;

    /** Re-reads everything the node shows from the parameter store. */
    virtual void recallAllParams() {}

    virtual void paintGraph (juce::Graphics& g) = 0;

    /** Paints the node's chart handle, if it has one. */
    virtual void paintHandle (juce::Graphics& g) { juce::ignoreUnused (g); }

    /** Registers (true) or unregisters (false) this node's own listeners. */
    virtual void updateListenersImplementation (bool add) { juce::ignoreUnused (add); }

    /** Advances every fade by the time since the previous frame; the base forwards to the children. */
    virtual void performAnimation (double milliseconds);

    /** Snaps every fade to its target; the base forwards to the children. */
    virtual void onAnimationEnd();

    /** This node's updateListenersImplementation, then every child's updateListeners, depth first. */
    void updateListeners (bool add);

    GraphNode* getParentNode() const noexcept { return parent; }
    int getNumChildNodes() const noexcept { return children.size(); }
    GraphNode* getChildNode (int index) const noexcept { return children[index]; }

    juce::Range<float> getChartGainRange() const noexcept { return chartGainRange; }
    juce::Range<float> getChartFrequencyRange() const noexcept { return chartFreqRange; }
    int getGraphWidth() const noexcept { return graphWidth; }
    int getGraphHeight() const noexcept { return graphHeight; }

protected:
    /** Paints every child in insertion order. */
    void paintChildren (juce::Graphics& g);

    /** Tells the parent (if any) that this node changed. */
    void notifyParent();

    GraphNode* parent = nullptr;
    juce::OwnedArray<GraphNode> children;
    juce::Range<float> chartGainRange;
    juce::Range<float> chartFreqRange { 10.0f, 5000.0f };
    int graphWidth = 0, graphHeight = 0;
    float lineThickness = 1.25f;

private:
    JUCE_DECLARE_NON_COPYABLE (GraphNode)
};

//==============================================================================
/**
    A node that draws paths: an area and an outline, mapped from decibels to
    pixel rows by dbToY (the gain range's end at row 0, its start at the
    bottom row). The paths are cleared and refilled in place, never
    reallocated once a size has reserved room for them.
*/
class GraphNodeWithPath : public GraphNode
{
public:
    void setChartGainRange_Impl (juce::Range<float> range, bool recurse) override;
    void setChartFrequencyRange_Impl (juce::Range<float> range, bool recurse) override;
    void setGraphSize (int width, int height, bool recurse) override;

    const juce::Path& getPathA() const noexcept { return pathA; }
    const juce::Path& getPathB() const noexcept { return pathB; }
    const juce::AffineTransform& getDbToY() const noexcept { return dbToY; }

protected:
    /** Rebuilds dbToY when the height and the gain range's length are positive; true when it did. */
    bool updateDbToY() noexcept;

    juce::Path pathA, pathB;
    juce::AffineTransform dbToY;
};

//==============================================================================
/** Paints only its child at selectedIndex (nothing when that is not a child's index). */
class GraphSwitchNode : public GraphNode
{
public:
    void paintGraph (juce::Graphics& g) override;

    int getSelectedIndex() const noexcept { return selectedIndex; }

protected:
    int selectedIndex = -1;
};
