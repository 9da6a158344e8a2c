#pragma once

#include "gui/graph/FilterPartGraphNode.h"

/**
    What the HPF, LPF and parametric part nodes share: one filter of one
    channel drawn as its own curve, with the handle that stands for it.

    While its channel is selected a node listens to its filter's parameters
    and to the pointer values, keeps its copy of the filter model, redraws and
    moves its handle. While a handle is dragged the node hears the published
    "HANDLE XYQ DRAG" values of its own filter, applies them to its curve and
    writes the parameters (itself as source); the handle opens and closes the
    gestures around those writes.

    Message thread only.
*/
class DigitalPartGraphNode : public FilterPartGraphNode
{
public:
    DigitalPartGraphNode (CalvexaParamsManager& manager, int channelIndex, juce::Colour curveColour, ParamData::FilterHandleId id,
                          HandleMaker handleMaker);
    ~DigitalPartGraphNode() override;

    /** With add and this channel selected, registers the node's listeners (current
        values delivered at once, but for "HANDLE XYQ DRAG"); otherwise removes them. */
    void updateListenersImplementation (bool add) override;

    /** Places the handle's point at the node's frequency and gain, and the handle on it. */
    void recalculateNodeHandle() override;

    /** Message thread: selection, pointer values and the live drag. */
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    juce::Point<float> getHandlePoint() const noexcept { return handlePoint; }

    /** Reads a value of the store, 0 for an index outside it. */
    float readParam (int id) const;

    /** A two-state value counts as on when it rounds to a non-zero integer. */
    static bool isOn (float value) noexcept { return std::nearbyint (value) != 0.0f; }

protected:
    /** The frequency the handle's point is placed at. */
    virtual float handleFrequency() const noexcept = 0;

    /** The gain the handle's point is placed at (0 dB for the pass filters). */
    virtual float handleGainDb() const noexcept { return 0.0f; }

    /** The automatable parameters the node listens to, in registration order. */
    virtual std::vector<int> listenedParams() const = 0;

    /** True when the parametric order applies: pointer values before "HANDLE XYQ DRAG". */
    virtual bool registersDragLast() const noexcept { return false; }

    /** Applies a published drag array of this node's filter (length and id already checked). */
    virtual void applyLiveDrag (const juce::Array<juce::var>& values) = 0;

    /** The length of this filter's drag array. */
    virtual int dragArrayLength() const noexcept = 0;

    /** The bypass rule shared by the HPF and the bands: only while this channel is selected. */
    void applyBypass (float value);

    /** Tells the handle whether the filter is engaged. */
    void setHandleEngaged (bool engaged);

    int bypassParamId = -1;
    bool bypassed = true;
    juce::Point<float> handlePoint;

private:
    void setListening (bool add);

    juce::QvParamsManager::Registrations registrations;
};

//==============================================================================
/** The high-pass filter's curve and handle. */
class HpfPartGraphNode : public DigitalPartGraphNode
{
public:
    HpfPartGraphNode (CalvexaParamsManager& manager, int channelIndex, HandleMaker handleMaker = {});

    void recallAllParams() override;
    void paramValueChanged (int id, float value) override;

    const HpfStructCPP& getModel() const noexcept { return model; }

    const int freqParamId, resonanceParamId, resonantEnableParamId, slopeParamId;

protected:
    void multiplyFilterInto (FilterGraphData& data) override { model.applyToGraph (&data); }
    float handleFrequency() const noexcept override { return model.getFrequency(); }
    std::vector<int> listenedParams() const override;
    void applyLiveDrag (const juce::Array<juce::var>& values) override;
    int dragArrayLength() const noexcept override { return 3; }

private:
    HpfStructCPP model;
    juce::NormalisableRange<double> freqRange;
};

//==============================================================================
/** The low-pass filter's curve and handle; it draws as bypassed while its channel is disengaged. */
class LpfPartGraphNode : public DigitalPartGraphNode
{
public:
    LpfPartGraphNode (CalvexaParamsManager& manager, int channelIndex, HandleMaker handleMaker = {});

    void recallAllParams() override;
    void paramValueChanged (int id, float value) override;

    float getFrequency() const noexcept { return frequency; }
    int getTableIndex() const noexcept { return tableIndex; }

    const int freqParamId, engageParamId;

protected:
    void multiplyFilterInto (FilterGraphData& data) override { model.applyToGraph (&data); }
    float handleFrequency() const noexcept override { return frequency; }
    std::vector<int> listenedParams() const override { return { bypassParamId, freqParamId }; }
    void applyLiveDrag (const juce::Array<juce::var>& values) override;
    int dragArrayLength() const noexcept override { return 2; }

private:
    /** The kHz table index of a frequency (the model's switch position). */
    int tableIndexFor (float hz);

    LpfStructCPP model;
    float frequency = -1.0f;
    int tableIndex = -1;
    juce::NormalisableRange<double> freqRange;
};

//==============================================================================
/** One parametric band's curve and handle: a bell, or for EQ1 / EQ4 in shelf mode a low / high shelf. */
class ParametricPartGraphNode : public DigitalPartGraphNode
{
public:
    ParametricPartGraphNode (CalvexaParamsManager& manager, int channelIndex, juce::Colour curveColour, ParamData::ParametricEqNo band,
                             HandleMaker handleMaker = {});

    void recallAllParams() override;
    void paramValueChanged (int id, float value) override;

    bool isShelf() const noexcept { return shelfOn; }
    float getFrequency() const noexcept { return frequency; }
    float getGain() const noexcept { return gain; }
    float getBandwidth() const noexcept { return bandwidth; }

    const ParamData::ParametricEqNo eqNo;
    const int freqParamId, gainParamId, bandwidthParamId, shelfParamId;

protected:
    void multiplyFilterInto (FilterGraphData& data) override;
    float handleFrequency() const noexcept override { return frequency; }
    float handleGainDb() const noexcept override { return gain; }
    std::vector<int> listenedParams() const override;
    bool registersDragLast() const noexcept override { return true; }
    void applyLiveDrag (const juce::Array<juce::var>& values) override;
    int dragArrayLength() const noexcept override { return 4; }

private:
    void updateModels();

    float frequency = -1.0f, gain = -1.0f, bandwidth = -1.0f;
    bool shelfOn = false;
    ParametricEqStructCPP bell;
    LoShelfStructCPP loShelf;
    HiShelfStructCPP hiShelf;
};
