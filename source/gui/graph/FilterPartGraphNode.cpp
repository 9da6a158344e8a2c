/*
 * Computes one filter's response curve on a grid of one angular frequency per pixel column, and
 * keeps the node's handle and alpha flags in step with the pointer values. A size change resizes
 * the magnitude and omega buffers, rebuilds the grid and redraws. A frequency-range change
 * rebuilds and redraws only once those buffers exist. The base's recalculatePath calls
 * applyFilterToGraphData, which resets the curve to 1, has the subclass multiply its filter in and
 * converts the result to dB.
 */
#include "gui/graph/FilterPartGraphNode.h"

using namespace ParamData;

namespace
{
// The four pointer values that listenToPointerValues registers; takePointerValue has a case for
// each of them and for no other.
constexpr int pointerValues[] = { naSelectedChannel, naMouseOverEditor, naMouseOverFilter, naMouseDragFilter };

/** A pointer value names a filter when its bit is set; the value may name several at once. */
bool namesFilter (const juce::var& value, int filterId, bool negativeNamesNone) noexcept
{
    const auto v = static_cast<int> (value);
    // A bit test against the filter's id: a value of 6 with filterId 4 names the filter. With
    // negativeNamesNone, -1 (every bit set) names nothing instead of every filter.
    return ! (negativeNamesNone && v < 0) && (v & filterId) != 0;
}
} // namespace

FilterPartGraphNode::FilterPartGraphNode (CalvexaParamsManager& manager, int channelIndex, juce::Colour curveColour, FilterHandleId id,
                                          HandleMaker handleMaker)
    : CVX_GraphPartNode (curveColour, id)
    , paramsManager (manager)
    , channel (channelIndex)
    , makeHandle (std::move (handleMaker))
{
}

void FilterPartGraphNode::defineHandle()
{
    // The old handle goes first: a new one registers with the store as it is made.
    setHandle (nullptr);

    // With no maker, or with filterNone, the node is left without a handle, since the call above
    // has already cleared it.
    if (makeHandle != nullptr && filterId != filterNone)
        setHandle (makeHandle (filterId, channel, colour));
}

//==============================================================================
void FilterPartGraphNode::setGraphSize (int width, int height, bool recurse)
{
    CVX_GraphPartNode::setGraphSize (width, height, recurse);
    // Both buffers must be at the new width before the grid is rebuilt over them and before
    // recalculatePath reads getNumMagnitudes.
    resizeMagnitudeBlock (width);
    omegaBlock.setSize (static_cast<size_t> (juce::jmax (0, width)) * sizeof (float), false);
    rebuildFrequencyGrid();
    recalculatePath();
}

void FilterPartGraphNode::setChartFrequencyRange_Impl (juce::Range<float> range, bool recurse)
{
    CVX_GraphPartNode::setChartFrequencyRange_Impl (range, recurse);

    // Before the first resize to a positive width the buffers are empty, so the range is only
    // stored.
    if (getNumMagnitudes() > 0)
    {
        rebuildFrequencyGrid();
        recalculatePath();
    }
}

void FilterPartGraphNode::rebuildFrequencyGrid()
{
    setFrequencyGrid (graphData, getMagnitudes(), static_cast<float*> (omegaBlock.getData()), getNumMagnitudes(),
                      chartFreqRange.getStart(), chartFreqRange.getEnd());
}

void FilterPartGraphNode::applyFilterToGraphData()
{
    const auto count = getNumMagnitudes();

    if (count == 0)
        return;

    juce::FloatVectorOperations::fill (getMagnitudes(), 1.0f, count);
    // graphData is pointed at the buffers again on every call, because setSize on a MemoryBlock
    // may move its data.
    graphData.count = count;
    graphData.magnitude = getMagnitudes();
    graphData.omega = static_cast<float*> (omegaBlock.getData());
    multiplyFilterInto (graphData);
    convertMagnitudesToDecibels (graphData);
}

//==============================================================================
void FilterPartGraphNode::listenToPointerValues (bool add)
{
    if (! add)
    {
        pointerRegistrations.clear();
        return;
    }

    for (auto id : pointerValues)
        pointerRegistrations.add (paramsManager.addNonAutomatableParamListener (this, id, juce::QvParamsManager::sendInitialValue));
}

bool FilterPartGraphNode::takePointerValue (int id, const juce::var& value, bool negativeNamesNone)
{
    switch (id)
    {
    case naSelectedChannel:
        // The selected channel is not one of the alpha flags, so this case returns before the
        // alphas are recomputed.
        selectedChannel = static_cast<int> (value);
        return true;
    case naMouseOverEditor:
        mouseOverEditor = static_cast<bool> (value);
        break;
    case naMouseOverFilter:
        hovered = namesFilter (value, static_cast<int> (filterId), negativeNamesNone);
        break;
    case naMouseDragFilter:
        dragged = namesFilter (value, static_cast<int> (filterId), negativeNamesNone);
        break;
    default:
        return false;
    }

    updateGraphAlphaColour();
    return true;
}
