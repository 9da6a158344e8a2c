/*
 * Maps four flags to one of eight alpha states and fades the fill and the outline towards that
 * state's alphas. Rebuilds the area and outline paths from the subclass's dB curve and paints them
 * in the node's colour. CVX_GraphPartNode does its own part first, then forwards the chart ranges,
 * size, animation frames and handle painting to its handle when it has one.
 */
#include "gui/graph/GraphPaintNodes.h"

#include "gui/graph/CurvePaths.h"

GraphColouredNode::GraphColouredNode (juce::Colour curveColour)
    : colour (curveColour)
{
}

int GraphColouredNode::alphaStateFor (bool overEditor, bool enabled, bool isDragged, bool isHovered) noexcept
{
    // Away from the editor, a bypassed filter is hidden (0), a dragged one uses 2 and any other
    // uses 7. Over the editor, engaged filters use 1–3 and bypassed ones 4–6, with drag taking
    // precedence over hover. For example, a bypassed, hovered, undragged filter gives 6: fill
    // 0.15, outline 0.4.
    if (! overEditor)
        return ! enabled ? 0 : (isDragged ? 2 : 7);

    if (enabled)
        return isDragged ? 2 : (isHovered ? 3 : 1);

    return isDragged ? 5 : (isHovered ? 6 : 4);
}

void GraphColouredNode::updateGraphAlphaColour()
{
    const auto state = alphaStateFor (mouseOverEditor, filterEnabled, dragged, hovered);

    // An unchanged state starts no fade, so repeated pointer values do not restart a running fade.
    if (state == alphaState)
        return;

    alphaState = state;
    fadeTo (alphaTable[state]);
    notifyParent();
}

void GraphColouredNode::fadeTo (Alphas targets) noexcept
{
    fillFade.fadeTo (targets.fill);
    strokeFade.fadeTo (targets.stroke);
}

void GraphColouredNode::performAnimation (double milliseconds)
{
    const auto dt = static_cast<float> (milliseconds);
    fillFade.step (dt);
    strokeFade.step (dt);
    GraphNode::performAnimation (milliseconds);
}

void GraphColouredNode::onAnimationEnd()
{
    fillFade.finish();
    strokeFade.finish();
    GraphNode::onAnimationEnd();
}

void GraphColouredNode::resizeMagnitudeBlock (int width)
{
    magnitudeBlock.setSize (static_cast<size_t> (juce::jmax (0, width)) * sizeof (float), false);
}

void GraphColouredNode::recalculatePath()
{
    // There is nothing to draw until a subclass has sized the buffer to a positive width.
    if (magnitudeBlock.isEmpty())
        return;

    applyFilterToGraphData();

    // At most as many columns as the curve holds are drawn, in case the graph width and the buffer
    // size differ.
    const auto width = juce::jmin (graphWidth, getNumMagnitudes());
    recalculateNodeHandle();
    curve_paths::buildAreaPath (pathA, getMagnitudes(), width, dbToY);
    curve_paths::buildStrokeOutline (pathB, getMagnitudes(), width, dbToY, lineThickness * 0.75f);
    notifyParent();
}

void GraphColouredNode::paintGraph (juce::Graphics& g)
{
    paintChildren (g);

    // An alpha of 0, as in state 0, skips the fill entirely.
    if (const auto fillAlpha = getFillAlpha(); fillAlpha > 0.0f)
    {
        g.setColour (colour.withAlpha (fillAlpha));
        g.fillPath (pathA);
    }

    if (const auto strokeAlpha = getStrokeAlpha(); strokeAlpha > 0.0f)
    {
        g.setColour (colour.withAlpha (strokeAlpha));
        g.fillPath (pathB);
    }
}

//==============================================================================
CVX_GraphPartNode::CVX_GraphPartNode (juce::Colour curveColour, ParamData::FilterHandleId id)
    : GraphColouredNode (curveColour)
    , filterId (id)
{
}

CVX_GraphPartNode::~CVX_GraphPartNode() = default;

void CVX_GraphPartNode::setHandle (std::unique_ptr<GraphNodeHandle> newHandle)
{
    handle = std::move (newHandle);
}

void CVX_GraphPartNode::setChartGainRange_Impl (juce::Range<float> range, bool recurse)
{
    GraphNodeWithPath::setChartGainRange_Impl (range, recurse);

    // The handle is optional; each override below does the base work first, then passes the same
    // values on when a handle exists.
    if (handle != nullptr)
        handle->setChartGainRange (range);
}

void CVX_GraphPartNode::setChartFrequencyRange_Impl (juce::Range<float> range, bool recurse)
{
    GraphNodeWithPath::setChartFrequencyRange_Impl (range, recurse);

    if (handle != nullptr)
        handle->setChartFreqRange (range);
}

void CVX_GraphPartNode::setGraphSize (int width, int height, bool recurse)
{
    GraphNodeWithPath::setGraphSize (width, height, recurse);

    if (handle != nullptr)
        handle->setChartSize (width, height);
}

void CVX_GraphPartNode::paintGraph (juce::Graphics& g)
{
    GraphColouredNode::paintGraph (g);
}

void CVX_GraphPartNode::paintHandle (juce::Graphics& g)
{
    if (handle != nullptr)
        handle->paintHandle (g);
}

void CVX_GraphPartNode::performAnimation (double milliseconds)
{
    GraphColouredNode::performAnimation (milliseconds);

    if (handle != nullptr)
        handle->performAnimation (milliseconds);
}

void CVX_GraphPartNode::onAnimationEnd()
{
    GraphColouredNode::onAnimationEnd();

    if (handle != nullptr)
        handle->onAnimationEnd();
}
