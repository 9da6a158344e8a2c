#pragma once

#include "gui/graph/ChannelGraphNode.h"
#include "gui/graph/GraphAnimation.h"

/**
    Where the curve tree meets the component world: the chart's component that
    owns the tree, paints it, gives it its pixel size and its gain range
    ("GRAPH SCALE": 0 for -15..+15 dB, anything else for -6..+6 dB), repaints
    when a node changes and runs every fade of the tree as one animation on the
    display refresh (taken from a frame clock, so tests can step frames).

    The chart panel adds the channel switch, makes the root visible and
    registers it for "MOUSE OVER EDITOR", "MOUSE OVER FILTER", "MOUSE DRAG
    FILTER", "GRAPH SCALE" (current values delivered at once, so the gain range
    is known from the start) and for "ENGAGE L" and "ENGAGE R"; it removes these
    registrations before destroying the root. Message thread only.
*/
class GraphRootComponent : public GraphNode,
                           public juce::Component,
                           public juce::QvParamsManager::AutomatableParamListener,
                           public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    explicit GraphRootComponent (juce::QvFrameClock& frameClock = juce::QvFrameClock::getDefault());
    ~GraphRootComponent() override;

    /** Appends a child; a channel switch also becomes the switch node. */
    void addNode (std::unique_ptr<GraphNode> child) override;

    /** Repaints the whole component. */
    void childGraphChanged (GraphNode* child) override;

    void recalculatePath() override {}
    void paintGraph (juce::Graphics& g) override;

    /** Starts the tree's fade animation, or lets a running one last 250 ms from now. */
    void startAnimation();
    bool isAnimating() const noexcept { return animation.isRunning(); }

    ChannelSwitchGraphNode* getSwitchNode() const noexcept { return switchNode; }

    /** The gain range "GRAPH SCALE" selects. */
    static juce::Range<float> gainRangeForScale (const juce::var& graphScale);

    //==============================================================================
    void visibilityChanged() override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    /** Message thread: "ENGAGE L" or "ENGAGE R" changed. */
    void paramValueChanged (int id, float value) override;

    /** Message thread: a pointer value or "GRAPH SCALE" changed. */
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

private:
    ChannelSwitchGraphNode* switchNode = nullptr;
    GraphFadeAnimation animation;
};
