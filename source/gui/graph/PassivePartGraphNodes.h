#pragma once

#include "gui/graph/FilterPartGraphNode.h"

/**
    The curve of one control group of a channel's passive section (lo boost,
    lo cut, hi boost, hi cut), with the handle that stands for it.

    Each node owns a whole passive-network model and sets only its own group's
    controls, so its curve shows what that group alone does. Unlike the digital
    filters' handles, a passive handle sits on the drawn curve, at its group's
    frequency. While its channel is the selected one the node follows its
    parameters, applies live drags of its handle ("HANDLE XYQ DRAG") to its
    model and writes the dragged values; the lo boost and lo cut nodes also
    follow each other's lo frequency while either handle is dragged.

    The node is engaged while the channel is engaged and the passive section
    is not bypassed.

    Message thread only. The channel node unregisters the whole subtree before
    its children go; a passive node must not be destroyed while registered.
*/
class PassivePartGraphNode : public FilterPartGraphNode
{
public:
    PassivePartGraphNode (CalvexaParamsManager& manager, int channel, juce::Colour colour, ParamData::FilterHandleId id,
                          HandleMaker handleMaker);
    ~PassivePartGraphNode() override;

    /** Also makes room for the curve the handle point is found on. */
    void setGraphSize (int width, int height, bool recurse) override;

    /** With add and this channel selected, listens to the channel's engage, the pointer
        values, the passive bypass and the group's parameters (current values delivered at
        once), then to "HANDLE XYQ DRAG"; otherwise stops listening. */
    void updateListenersImplementation (bool add) override;

    /** Puts the handle point on the curve at the group's frequency and tells the handle. */
    void recalculateNodeHandle() override;

    /** Message thread: engage, passive bypass and (in subclasses) the group's parameters. */
    void paramValueChanged (int id, float value) override;

    /** Message thread: selection and pointer values; "HANDLE XYQ DRAG" goes to applyHandleDrag. */
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    bool isPassiveBypassed() const noexcept { return passiveBypassed; }
    const PultecStructCPP& getModel() const noexcept { return model; }

    /** The point on the curve the handle is drawn at, in chart pixels. */
    juce::Point<float> getHandlePoint() const noexcept { return handlePoint; }

protected:
    /** Multiplies in the passive network's magnitude. */
    void multiplyFilterInto (FilterGraphData& data) override;

    /** The frequency the handle sits at (the group's own). */
    virtual float handleFrequency() const noexcept = 0;

    /** Fetches the group's ranges; called each time the node registers. */
    virtual void fetchRanges() {}

    /** The group's parameters, registered after the passive bypass, in order. */
    virtual std::vector<int> groupParamIds() const { return {}; }

    /** A live drag value whose length suits the group; elements after the id, as floats. */
    virtual void applyHandleDrag (int draggedId, const juce::Array<juce::var>& values) { juce::ignoreUnused (draggedId, values); }

    /** True when the selected channel is this node's. */
    bool isSelected() const noexcept { return selectedChannel == channel; }

    /** Recomputes the curve and the handle point (which moves the handle with the setters that follow). */
    void recompute() { recalculatePath(); }

    /** Passes a value to the handle's setter, when there is a handle. */
    void tellHandle (void (GraphNodeHandle::*setter) (const float&), float value)
    {
        if (handle != nullptr)
            (handle.get()->*setter) (value);
    }

    /** Writes a dragged value with this node as source (it hears no echo). */
    void write (int id, float value) { paramsManager.setParamValue (this, id, value); }

    const int engageId, passiveBypassId;
    PultecStructCPP model;

private:
    void updateEngaged();

    juce::Path curveInDecibels;
    juce::Point<float> handlePoint;
    bool channelEngaged = false;
    bool passiveBypassed = true;
    juce::QvParamsManager::Registrations registrations;
};

//==============================================================================
/**
    One of the lo pair (lo boost, lo cut): its knob and the lo frequency the two
    share. A live drag of the other one's handle moves this curve and handle
    along the same (snapped) frequency; only the dragged node writes it.
*/
class LoPairPartGraphNode : public PassivePartGraphNode
{
public:
    void recallAllParams() override;
    void paramValueChanged (int id, float value) override;

    /** The knob position and the lo frequency as drawn (-1 before the first value). */
    float getGain() const noexcept { return gain; }
    float getFrequency() const noexcept { return frequency; }

    const int knobId, loFreqId;
    const int partnerFilterId;

protected:
    LoPairPartGraphNode (CalvexaParamsManager& manager, int channel, HandleMaker handleMaker, int firstChannelFilter,
                         int firstChannelKnobId, int firstChannelPartner, void (PultecStructCPP::*knobSetter) (float));

    /** The knob position a value from elsewhere is drawn at. */
    virtual float knobAsDrawn (float value) const = 0;

    float handleFrequency() const noexcept override { return frequency; }
    void fetchRanges() override;
    std::vector<int> groupParamIds() const override { return { knobId, loFreqId }; }
    void applyHandleDrag (int draggedId, const juce::Array<juce::var>& values) override;

private:
    void (PultecStructCPP::*const setKnob) (float);
    float gain = -1.0f, frequency = -1.0f;
    juce::NormalisableRange<double> loFreqRange;
};

/** The lo boost: its value is drawn at its legal step. */
class LoBoostPartGraphNode : public LoPairPartGraphNode
{
public:
    LoBoostPartGraphNode (CalvexaParamsManager& manager, int channel, HandleMaker handleMaker = {});

protected:
    float knobAsDrawn (float value) const override;
    void fetchRanges() override;

private:
    juce::NormalisableRange<double> loBoostRange;
};

/** The lo cut: its value is drawn within the knob's travel. */
class LoCutPartGraphNode : public LoPairPartGraphNode
{
public:
    LoCutPartGraphNode (CalvexaParamsManager& manager, int channel, HandleMaker handleMaker = {});

protected:
    float knobAsDrawn (float value) const override;
};

/** The hi boost: its knob, frequency and bandwidth. */
class HiBoostPartGraphNode : public PassivePartGraphNode
{
public:
    HiBoostPartGraphNode (CalvexaParamsManager& manager, int channel, HandleMaker handleMaker = {});

    void recallAllParams() override;
    void paramValueChanged (int id, float value) override;

    /** The knob positions and the frequency as drawn (-1 before the first value). */
    float getGain() const noexcept { return gain; }
    float getBandwidth() const noexcept { return bandwidth; }
    float getFrequency() const noexcept { return frequency; }

    const int hiBoostId, hiBoostFreqId, bandwidthId;

protected:
    float handleFrequency() const noexcept override { return frequency; }
    std::vector<int> groupParamIds() const override { return { hiBoostId, hiBoostFreqId, bandwidthId }; }
    void applyHandleDrag (int draggedId, const juce::Array<juce::var>& values) override;

private:
    float gain = -1.0f, bandwidth = -1.0f, frequency = -1.0f;
};

/** The hi cut: its knob and frequency. */
class HiCutPartGraphNode : public PassivePartGraphNode
{
public:
    HiCutPartGraphNode (CalvexaParamsManager& manager, int channel, HandleMaker handleMaker = {});

    void recallAllParams() override;
    void paramValueChanged (int id, float value) override;

    /** The knob position and the frequency as drawn (-1 before the first value). */
    float getGain() const noexcept { return gain; }
    float getFrequency() const noexcept { return frequency; }

    const int hiCutId, hiCutFreqId;

protected:
    float handleFrequency() const noexcept override { return frequency; }
    std::vector<int> groupParamIds() const override { return { hiCutId, hiCutFreqId }; }
    void applyHandleDrag (int draggedId, const juce::Array<juce::var>& values) override;

private:
    float gain = -1.0f, frequency = -1.0f;
};
