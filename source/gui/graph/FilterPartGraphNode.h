#pragma once

#include "curves/CppDrawFunctions.h"
#include "gui/graph/GraphPaintNodes.h"
#include "parameters/ParamsManager.h"

#include <functional>

/**
    What the digital and the passive part nodes share: one filter (or control
    group) of one channel that computes its own curve, and that takes its
    looks from the pointer values.

    The curve is sampled at one angular frequency per pixel column over the
    chart's frequency range: the magnitudes start at 1, the subclass multiplies
    its filter's response in, and the result is turned into dB. The grid follows
    the graph's width and the chart's frequency range.

    The node's handle comes from the HandleMaker it is given: the tree does not
    know what kind of handle the chart puts on its filters. Without a maker the
    node has no handle.

    Message thread only.
*/
class FilterPartGraphNode : public CVX_GraphPartNode,
                            public juce::QvParamsManager::AutomatableParamListener,
                            public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    /** Makes the handle of a filter (the id names the channel too), drawn in the given colour. */
    using HandleMaker = std::function<std::unique_ptr<GraphNodeHandle> (ParamData::FilterHandleId id, int channel,
                                                                        juce::Colour colour)>;

    FilterPartGraphNode (CalvexaParamsManager& manager, int channelIndex, juce::Colour curveColour, ParamData::FilterHandleId id,
                         HandleMaker handleMaker);

    /** Replaces the handle with a new one from the maker (none without a maker or a filter). */
    void defineHandle() override;

    /** The base's size (and the handle's chart size), then the curve buffers and the grid; redraws. */
    void setGraphSize (int width, int height, bool recurse) override;

    /** Stores the range (and tells the handle); once sized, rebuilds the grid and redraws. */
    void setChartFrequencyRange_Impl (juce::Range<float> range, bool recurse) override;

    /** Fills the curve with 1, multiplies in the filter and converts to dB. */
    void applyFilterToGraphData() override;

    int getChannel() const noexcept { return channel; }

protected:
    /** Multiplies the filter's magnitude into the curve (linear). */
    virtual void multiplyFilterInto (FilterGraphData& data) = 0;

    /** Registers (true) or removes (false) "SELECTED CHANNEL", "MOUSE OVER EDITOR",
        "MOUSE OVER FILTER" and "MOUSE DRAG FILTER", current values delivered at once. */
    void listenToPointerValues (bool add);

    /** Takes one of those values into selectedChannel or the over-editor, hover and
        drag flags (the flags also recompute the alphas); false for any other value.
        With negativeNamesNone a negative filter value names no filter; otherwise it
        is bit-tested like any other. */
    bool takePointerValue (int id, const juce::var& value, bool negativeNamesNone);

    CalvexaParamsManager& paramsManager;
    const int channel;
    int selectedChannel = 0;

private:
    const HandleMaker makeHandle;
    void rebuildFrequencyGrid();

    juce::MemoryBlock omegaBlock;
    FilterGraphData graphData;
    juce::QvParamsManager::Registrations pointerRegistrations;
};
