#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The draggable node of one filter on the response chart, as the curve tree
    sees it.

    A handle is not a component: the part node that owns it (CVX_GraphPartNode)
    hands it the chart's ranges and size, steps its fades with the tree's
    animation and asks it to paint itself into the chart. The chart panel does
    the hit testing and routes mouse events to it.

    Only the calls the curve tree makes are declared here; each does nothing
    by default. Message thread only.
*/
class ChartHandle
{
public:
    virtual ~ChartHandle() = default;

    /** The chart's vertical axis in dB. */
    virtual void setChartGainRange (juce::Range<float> newRange) { juce::ignoreUnused (newRange); }

    /** The chart's horizontal axis in Hz. */
    virtual void setChartFreqRange (juce::Range<float> newRange) { juce::ignoreUnused (newRange); }

    /** The chart's size in pixels. */
    virtual void setChartSize (int width, int height) { juce::ignoreUnused (width, height); }

    /** Draws the node into the chart's graphics, above every curve of its channel. */
    virtual void paintHandle (juce::Graphics& g) { juce::ignoreUnused (g); }

    /** Advances the handle's own fades by the time since the previous frame. */
    virtual void performAnimation (double milliseconds) { juce::ignoreUnused (milliseconds); }

    /** Snaps the handle's fades to their targets at the end of the tree's animation. */
    virtual void onAnimationEnd() {}

    /** Starts (true) or stops (false) listening to the parameter store. */
    virtual void updateListeners (bool add) { juce::ignoreUnused (add); }
};
