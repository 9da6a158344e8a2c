/*
 * Implements the tree's plumbing. Ranges and sizes flow down when recurse is set, change notices
 * flow up through notifyParent, and animation, listener and paint calls reach the children in
 * insertion order. GraphNodeWithPath adds the dB-to-row transform, which is rebuilt only when the
 * height and the gain span are positive. GraphSwitchNode paints a single chosen child.
 */
#include "gui/graph/GraphNode.h"

#include "gui/graph/CurvePaths.h"

GraphNode::~GraphNode()
{
    // Removing from the back leaves the lower indices in place; OwnedArray deletes each child as
    // it is removed.
    for (int i = children.size(); --i >= 0;)
        children.remove (i);
}

void GraphNode::addNode (std::unique_ptr<GraphNode> child)
{
    if (child == nullptr)
        return;

    child->parent = this;
    children.add (child.release());
}

void GraphNode::setChartGainRange_Impl (juce::Range<float> range, bool recurse)
{
    chartGainRange = range;

    if (recurse)
        for (auto* child : children)
            child->setChartGainRange_Impl (range, true);

    // The children have already recalled their parameters during the recursion, so this node
    // recalls last.
    recallAllParams();
}

void GraphNode::setChartFrequencyRange_Impl (juce::Range<float> range, bool recurse)
{
    chartFreqRange = range;

    if (recurse)
        for (auto* child : children)
            child->setChartFrequencyRange_Impl (range, true);
}

void GraphNode::setGraphSize (int width, int height, bool recurse)
{
    graphWidth = width;
    graphHeight = height;

    if (recurse)
        for (auto* child : children)
            child->setGraphSize (width, height, true);
}

void GraphNode::childGraphChanged (GraphNode* child)
{
    juce::ignoreUnused (child);
    notifyParent();
}

void GraphNode::notifyParent()
{
    if (parent != nullptr)
        parent->childGraphChanged (this);
}

void GraphNode::performAnimation (double milliseconds)
{
    for (auto* child : children)
        child->performAnimation (milliseconds);
}

void GraphNode::onAnimationEnd()
{
    for (auto* child : children)
        child->onAnimationEnd();
}

void GraphNode::updateListeners (bool add)
{
    updateListenersImplementation (add);

    for (auto* child : children)
        child->updateListeners (add);
}

void GraphNode::paintChildren (juce::Graphics& g)
{
    for (auto* child : children)
        child->paintGraph (g);
}

//==============================================================================
bool GraphNodeWithPath::updateDbToY() noexcept
{
    const auto span = chartGainRange.getLength();

    if (graphHeight <= 0 || ! (span > 0.0f))
        return false;

    // Row = (end − dB) × pixelsPerDb. With a range of −24..24 dB and a height of 480, pixelsPerDb
    // is 10, so 24 dB maps to row 0, 0 dB to row 240 and −24 dB to row 480.
    const auto pixelsPerDb = static_cast<float> (graphHeight) / span;
    dbToY = juce::AffineTransform (1.0f, 0.0f, 0.0f, 0.0f, -pixelsPerDb, chartGainRange.getEnd() * pixelsPerDb);
    return true;
}

void GraphNodeWithPath::setChartGainRange_Impl (juce::Range<float> range, bool recurse)
{
    GraphNode::setChartGainRange_Impl (range, recurse);

    // The base recalled once before dbToY matched the new range; this second recall runs only when
    // the transform is valid.
    if (updateDbToY())
        recallAllParams();
}

void GraphNodeWithPath::setChartFrequencyRange_Impl (juce::Range<float> range, bool recurse)
{
    GraphNode::setChartFrequencyRange_Impl (range, recurse);
}

void GraphNodeWithPath::setGraphSize (int width, int height, bool recurse)
{
    GraphNode::setGraphSize (width, height, recurse);

    // While the height or the gain span is zero, no path space is reserved and dbToY keeps its
    // previous value.
    if (height > 0 && chartGainRange.getLength() > 0.0f)
    {
        curve_paths::reserveCurvePathSpace (pathA, width);
        curve_paths::reserveCurvePathSpace (pathB, width);
        updateDbToY();
    }
}

//==============================================================================
void GraphSwitchNode::paintGraph (juce::Graphics& g)
{
    if (juce::isPositiveAndBelow (selectedIndex, children.size()))
        children.getUnchecked (selectedIndex)->paintGraph (g);
}
