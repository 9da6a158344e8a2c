#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    What a part node of the curve tree asks of the handle that stands for its
    filter on the chart.

    The node owns its handle. It hands it the chart's ranges and size, steps
    its fades with the tree's animation, asks it to paint itself, tells it the
    filter's values and whether the filter is engaged, and places it at the
    point on the chart the node computes for its filter. What a handle does
    with the pointer is the chart's business, not the tree's.

    Message thread only.
*/
class GraphNodeHandle
{
public:
    virtual ~GraphNodeHandle() = default;

    /** The chart's vertical axis in dB. */
    virtual void setChartGainRange (juce::Range<float> newRange) = 0;

    /** The chart's horizontal axis in Hz. */
    virtual void setChartFreqRange (juce::Range<float> newRange) = 0;

    /** The chart's size in pixels. */
    virtual void setChartSize (int width, int height) = 0;

    /** Paints the handle into the chart. */
    virtual void paintHandle (juce::Graphics& g) = 0;

    /** Advances the handle's fades by the time since the previous frame. */
    virtual void performAnimation (double milliseconds) = 0;

    /** Snaps the handle's fades to their targets. */
    virtual void onAnimationEnd() = 0;

    /** Registers (true) or removes (false) the handle's listeners, as its node does its own. */
    virtual void updateListeners (bool add) = 0;

    /** The filter's frequency, gain (or knob position) and third value, as the node holds them. */
    virtual void setHandleFreq (const float& value) = 0;
    virtual void setHandleGain (const float& value) = 0;
    virtual void setHandleCurv (const float& value) = 0;

    /** All three values at once, after the node has re-read its parameters. */
    virtual void recallPositionForAllParams (const float& freq, const float& gain, const float& curv) = 0;

    /** The filter is engaged (true) or bypassed: the handle's looks follow. */
    virtual void setEngaged (bool engaged) = 0;

    /** The point on the chart, in pixels, that the node computed for its filter
        (the handle is centred on it when next placed). */
    virtual void setNodePoint (juce::Point<float> pointOnChart) = 0;

    /** Places the handle (and what it shows beside it) where its values put it. */
    virtual void updateHandlePosition() = 0;
};
