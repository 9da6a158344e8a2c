#pragma once

#include "gui/graph/GraphAlphaFade.h"
#include "gui/graph/GraphNode.h"
#include "gui/graph/GraphNodeHandle.h"
#include "parameters/ParamData.h"

/**
    A curve in one colour, drawn as a faint area between the curve and the 0 dB
    line and a thin outline, each with its own alpha.

    The alphas follow a small state table driven by four flags that the owning
    part node writes (engaged, hovered, dragged, pointer over the editor). A
    change of state sets new targets and rates that reach them in 250 ms; the
    graph root's animation moves the alphas (performAnimation) and snaps them
    at the end (onAnimationEnd).

    A subclass sizes magnitudeBlock (one float per pixel column) when the graph
    size changes and fills it with its curve in dB in applyFilterToGraphData;
    until then the node draws nothing.
*/
class GraphColouredNode : public GraphNodeWithPath
{
public:
    explicit GraphColouredNode (juce::Colour curveColour);

    struct Alphas
    {
        float fill, stroke;
    };

    /** Fill and outline alpha of each state 0-7. */
    static constexpr Alphas alphaTable[8] = {
        { 0.0f, 0.0f }, { 0.1f, 0.1f }, { 0.5f, 0.1f }, { 0.35f, 0.55f }, { 0.0f, 0.2f }, { 0.3f, 0.05f }, { 0.15f, 0.4f }, { 0.1f, 0.1f }
    };

    /** The state the four flags call for (see the table in the source). */
    static int alphaStateFor (bool mouseOverEditor, bool enabled, bool dragged, bool hovered) noexcept;

    /** Rebuilds the area and the outline from the subclass's curve, then tells the parent. */
    void recalculatePath() override;

    /** Paints the children, then the area and the outline at their current alphas. */
    void paintGraph (juce::Graphics& g) override;

    void performAnimation (double milliseconds) override;
    void onAnimationEnd() override;

    /** Picks the state from the flags; on a change starts the 250 ms fade to its alphas. */
    virtual void updateGraphAlphaColour();

    /** Writes the node's curve, in dB, into magnitudeBlock (one float per column). */
    virtual void applyFilterToGraphData() = 0;

    /** Moves the node's handle to its filter's values. */
    virtual void recalculateNodeHandle() = 0;

    int getAlphaState() const noexcept { return alphaState; }
    float getFillAlpha() const noexcept { return fillFade.getAlpha(); }
    float getStrokeAlpha() const noexcept { return strokeFade.getAlpha(); }
    juce::Colour getColour() const noexcept { return colour; }

    /** The flags the alpha state follows, as the node last heard them: the
        filter is not bypassed, the pointer is on it, it is being dragged. */
    bool isFilterEnabled() const noexcept { return filterEnabled; }
    bool isHovered() const noexcept { return hovered; }
    bool isDragged() const noexcept { return dragged; }

protected:
    /** Sizes the curve buffer to one float per column (contents kept). */
    void resizeMagnitudeBlock (int width);

    float* getMagnitudes() noexcept { return static_cast<float*> (magnitudeBlock.getData()); }
    int getNumMagnitudes() const noexcept { return static_cast<int> (magnitudeBlock.getSize() / sizeof (float)); }

    /** Starts the 250 ms fade of the area and the outline towards these alphas. */
    void fadeTo (Alphas targets) noexcept;

    // The flags the alpha state follows, written by the owning part node.
    bool filterEnabled = false; ///< the filter is not bypassed
    bool hovered = false;       ///< "MOUSE OVER FILTER" names this node's filter
    bool mouseOverEditor = false;
    bool dragged = false; ///< "MOUSE DRAG FILTER" names this node's filter

    int alphaState = 0;
    juce::MemoryBlock magnitudeBlock;
    juce::Colour colour;

private:
    GraphAlphaFade fillFade, strokeFade;
};

//==============================================================================
/**
    The curve of one filter of one channel, with the chart handle that stands
    for that filter. The node owns the handle and passes it the chart's ranges
    and size, the animation frames and the painting; it knows the handle only
    as a GraphNodeHandle.
*/
class CVX_GraphPartNode : public GraphColouredNode
{
public:
    CVX_GraphPartNode (juce::Colour curveColour, ParamData::FilterHandleId id);
    ~CVX_GraphPartNode() override;

    void setChartGainRange_Impl (juce::Range<float> range, bool recurse) override;
    void setChartFrequencyRange_Impl (juce::Range<float> range, bool recurse) override;
    void setGraphSize (int width, int height, bool recurse) override;
    void paintGraph (juce::Graphics& g) override;
    void paintHandle (juce::Graphics& g) override;
    void performAnimation (double milliseconds) override;
    void onAnimationEnd() override;

    /** Builds this filter's handle (called by the subclass's constructor). */
    virtual void defineHandle() = 0;

    ParamData::FilterHandleId getFilterId() const noexcept { return filterId; }
    GraphNodeHandle* getHandle() const noexcept { return handle.get(); }

    /** Replaces the handle (the previous one is destroyed). */
    void setHandle (std::unique_ptr<GraphNodeHandle> newHandle);

protected:
    const ParamData::FilterHandleId filterId;
    std::unique_ptr<GraphNodeHandle> handle;
};

//==============================================================================
/** The combined curve of a channel: an area, its outline and a third path (pathC). */
class GraphMainNode : public GraphNodeWithPath
{
public:
    /** The pointer is over no filter: the channel curve's area shows. */
    virtual void setNodeHighlighted (bool shouldBeHighlighted) { highlighted = shouldBeHighlighted; }

    /** The channel is engaged: the outline is drawn at full strength. */
    virtual void setNodeEngaged (bool shouldBeEngaged) { engaged = shouldBeEngaged; }

    const juce::Path& getPathC() const noexcept { return pathC; }
    float getFillAlpha() const noexcept { return fillFade.getAlpha(); }
    float getStrokeAlpha() const noexcept { return strokeFade.getAlpha(); }
    bool isHighlighted() const noexcept { return highlighted; }
    bool isEngaged() const noexcept { return engaged; }

protected:
    juce::Path pathC;
    bool mouseOverEditor = false;
    bool highlighted = false;
    bool engaged = false;
    GraphAlphaFade fillFade, strokeFade;
};
