/*
 * Runs the chart's root node as a component. Children are appended to the tree, and a channel
 * switch among them is remembered so that showing or hiding the root registers or unregisters that
 * switch's listeners. Resizing hands the pixel size down the tree, and painting is passed to the
 * children. Engage and pointer changes restart the shared fade animation, and "GRAPH SCALE" resets
 * the gain range.
 */
#include "gui/graph/GraphRootComponent.h"

using namespace ParamData;

GraphRootComponent::GraphRootComponent (juce::QvFrameClock& frameClock)
    : animation (frameClock, *this, *this)
{
}

GraphRootComponent::~GraphRootComponent()
{
    // Stopped in the destructor body, while the component it was given is still whole.
    animation.stop();
}

void GraphRootComponent::addNode (std::unique_ptr<GraphNode> child)
{
    // The cast is taken before the move, because child is empty afterwards.
    auto* channelSwitch = dynamic_cast<ChannelSwitchGraphNode*> (child.get());
    GraphNode::addNode (std::move (child));

    if (channelSwitch != nullptr)
        switchNode = channelSwitch;
}

void GraphRootComponent::childGraphChanged (GraphNode*)
{
    repaint();
}

void GraphRootComponent::paintGraph (juce::Graphics& g)
{
    paintChildren (g);
}

void GraphRootComponent::startAnimation()
{
    animation.start();
}

juce::Range<float> GraphRootComponent::gainRangeForScale (const juce::var& graphScale)
{
    // Example: a scale of 0 gives -15..+15 dB, and 1 (or any non-zero value) gives -6..+6 dB.
    return static_cast<double> (graphScale) == 0.0 ? juce::Range<float> (-15.0f, 15.0f)
                                                   : juce::Range<float> (-6.0f, 6.0f);
}

void GraphRootComponent::visibilityChanged()
{
    if (switchNode != nullptr)
        switchNode->updateListenersImplementation (isVisible());
}

void GraphRootComponent::resized()
{
    // With recurse true the new size reaches every descendant, not only this node.
    setGraphSize (getWidth(), getHeight(), true);
    repaint();
}

void GraphRootComponent::paint (juce::Graphics& g)
{
    paintGraph (g);
}

void GraphRootComponent::paramValueChanged (int id, float)
{
    if (id == idEngageL || id == idEngageR)
        startAnimation();
}

void GraphRootComponent::nonAutomatableParamValueChanged (int id, juce::var value)
{
    switch (id)
    {
    case naMouseOverEditor:
    case naMouseOverFilter:
    case naMouseDragFilter:
        startAnimation();
        break;

    case naGraphScale:
        setChartGainRange_Impl (gainRangeForScale (value), true);
        break;

    default:
        break;
    }
}
