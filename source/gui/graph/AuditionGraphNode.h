#pragma once

#include "gui/graph/GraphAnimation.h"
#include "gui/graph/GraphPaintNodes.h"
#include "parameters/ParamLayout.h"
#include "parameters/ParamsManager.h"

#include <atomic>
#include <map>

/**
    Darkens the chart outside the band being auditioned, for one channel.

    A component of its own, laid over the chart below the curves. It works
    while "AUDITING OPTION" is on and its channel is the selected one: it takes
    the auditioned band from "FILTER AUDITION (LEFT)" / "(RIGHT)", reads the
    band's frequency (and Q or bandwidth) from the store, follows the band's
    handle while it is dragged ("HANDLE XYQ DRAG") and fades the shading in and
    out over 250 ms on the display refresh.

    Shading: a filled area left of the band's lower edge and/or right of its
    upper edge (pathA), with a 2 px line on each edge (pathB), in the
    near-black audition colour, painted and faded as any coloured node.
    Message thread only.
*/
class AuditionGraphNode : public GraphColouredNode,
                          public juce::Component,
                          public juce::QvParamsManager::AutomatableParamListener,
                          public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    AuditionGraphNode (CalvexaParamsManager& manager, int channelIndex,
                       juce::QvFrameClock& frameClock = juce::QvFrameClock::getDefault());
    ~AuditionGraphNode() override;

    void setChartGainRange_Impl (juce::Range<float> range, bool recurse) override;
    void setChartFrequencyRange_Impl (juce::Range<float> range, bool recurse) override;
    void setGraphSize (int width, int height, bool recurse) override;

    /** Rebuilds the shaded areas and edge lines from the current edges. */
    void recalculatePath() override;

    /** While auditioning is on, re-applies the current band of this channel from the store. */
    void recallAllParams() override;

    /** On: listens to "AUDITING OPTION" and the channel's HPF slope; off: leaves every list but the selection. */
    void updateListenersImplementation (bool add) override;

    /** Snaps the alphas to their targets; hides the component once faded out. */
    void onAnimationEnd() override;

    /** Heads the fade for shown (engaged) or hidden. */
    void updateGraphAlphaColour() override;
    void applyFilterToGraphData() override {}
    void recalculateNodeHandle() override {}

    /** Message thread: the channel's HPF slope changed. */
    void paramValueChanged (int id, float value) override;

    /** Message thread: selection, auditing option, audition values or a handle drag. */
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Fades from now on, making the component visible. */
    void startAnimation();

    //==============================================================================
    /** The x pixel of a frequency on the chart's logarithmic axis (0 for a frequency that is not positive). */
    int frequencyToX (float hz) const noexcept;

    /** How far the shading stays off a bell's centre, from its bandwidth (Q). */
    static float bellHalfWidth (float q, int width) noexcept;

    /** How far the shading stays off the hi boost's centre, from its bandwidth knob. */
    static float hiBoostHalfWidth (float bandwidth, int width) noexcept;

    int getCurrentAudition() const noexcept { return currentAudition.load(); }
    bool isShadeBelow() const noexcept { return shadeBelow != 0; }
    bool isShadeAbove() const noexcept { return shadeAbove != 0; }
    float getLowerEdge() const noexcept { return f1; }
    float getUpperEdge() const noexcept { return f2; }
    float getHalfWidth() const noexcept { return halfWidth; }
    bool isShown() const noexcept { return shown; }

    /** A band value meaning "no band", so that the next value always counts as a change. */
    static constexpr int noBand = 13;

private:
    void applyAudition (int auditionId, int side);
    void applyDrag (const juce::var& value);

    /** Shades the chart outside a band at a frequency, as wide as its width
        (a bell's bandwidth or the hi boost's knob; unused by one-sided bands). */
    void shadeBand (const ParamLayout::AuditionBand& band, float frequency, float width);
    void setEdges (float lower, float upper, bool below, bool above, float newHalfWidth);
    void setAuditingOption (bool on);
    float storeValue (int id) const;
    float snappedStoreValue (int id) const;
    int storeInt (int naId) const;

    CalvexaParamsManager& paramsManager;
    const int channel;
    int selectedChannel = 0;
    float f1 = -1.0f, f2 = -1.0f;
    int shadeBelow = 0, shadeAbove = 0;
    bool shown = false;
    bool engaged = false; ///< the shading is wanted
    std::atomic<int> currentAudition { 0 };
    GraphFadeAnimation animation;
    float halfWidth = 0.0f;
    std::map<int, juce::NormalisableRange<double>> ranges;

    juce::QvParamsManager::Registration channelListening;

    // While this node's channel is selected: the audition switch and the HPF
    // slope; while auditioning is on as well: the auditioned bands and the drag.
    juce::QvParamsManager::Registrations selectedRegistrations;
    juce::QvParamsManager::Registration auditionListening[2];
    juce::QvParamsManager::Registration dragListening;
};
