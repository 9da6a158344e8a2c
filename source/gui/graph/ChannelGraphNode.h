#pragma once

#include "curves/CppDrawFunctions.h"
#include "gui/graph/GraphPaintNodes.h"
#include "parameters/ParamLayout.h"
#include "parameters/ParamsManager.h"

#include <array>
#include <map>
#include <vector>

/**
    The combined response of one channel: the product of every engaged filter
    of the channel as the unit applies them, drawn as a soft area and a bright
    outline. It keeps its own copy of every filter model, fed from the
    parameter store, and hosts the channel's part nodes, painting their curves
    beneath its own and their handles above it.

    It listens to the store only while the channel switch has it selected.
    Message thread only.
*/
class ChannelGraphNode : public GraphMainNode,
                         public juce::QvParamsManager::AutomatableParamListener,
                         public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    ChannelGraphNode (CalvexaParamsManager& manager, int channelIndex);
    ~ChannelGraphNode() override;

    /** Appends a node; a part node is also entered by its filter id into the paint order. */
    void addNode (std::unique_ptr<GraphNode> child) override;

    void setChartGainRange_Impl (juce::Range<float> range, bool recurse) override;

    /** Stores the range; resamples at once when the node already has a size. */
    void setChartFrequencyRange_Impl (juce::Range<float> range, bool recurse) override;

    /** Resizes the sample buffers, rebuilds the frequency grid and re-reads everything. */
    void setGraphSize (int width, int height, bool recurse) override;

    void recalculatePath() override;

    /** Re-reads the part nodes, then the channel's settings straight from the store, and redraws. */
    void recallAllParams() override;

    void paintGraph (juce::Graphics& g) override;

    /** With add and this channel selected, listens to the channel's parameters and
        to the selection and pointer values (current values delivered at once);
        otherwise stops listening to either channel's. */
    void updateListenersImplementation (bool add) override;

    void performAnimation (double milliseconds) override;
    void onAnimationEnd() override;
    void setNodeHighlighted (bool shouldBeHighlighted) override;
    void setNodeEngaged (bool shouldBeEngaged) override;

    /** Message thread: one of the channel's parameters changed. */
    void paramValueChanged (int id, float value) override;

    /** Message thread: "SELECTED CHANNEL", "MOUSE OVER EDITOR" or "MOUSE OVER FILTER". */
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    int getChannel() const noexcept { return channel; }
    const std::map<int, CVX_GraphPartNode*>& getPartNodes() const noexcept { return partNodes; }
    const std::vector<int>& getPaintOrder() const noexcept { return paintOrder; }

    /** The combined curve in dB, one value per pixel column (empty before the first size). */
    const float* getDecibels() const noexcept { return static_cast<const float*> (magnitudeBlock.getData()); }
    int getNumSamples() const noexcept { return static_cast<int> (magnitudeBlock.getSize() / sizeof (float)); }

private:
    using Section = ParamLayout::Section;
    using Role = ParamLayout::Role;

    bool isOn (float value) const noexcept;
    float settingValue (Section section, Role role) const;

    /** Hands a changed setting of the channel to its model; true when the curve changed. */
    bool applySetting (Section section, Role role, float value);
    bool applyHpfSetting (Role role, float value);
    bool applyBandSetting (Section band, Role role, float value);
    bool applyPassiveSetting (Role role, float value);
    void applyBandToGraph (size_t band);
    void reorderPaintOrder (int filterUnderPointer);
    void startFade();
    void rebuildFrequencyGrid();
    void registerAll();
    bool applyPassiveKnob (float& stored, float value, void (PultecStructCPP::*setter) (float));
    bool applyPassiveFrequency (float& stored, float value, void (PultecStructCPP::*setter) (float));

    std::map<int, CVX_GraphPartNode*> partNodes;
    std::vector<int> paintOrder;
    CalvexaParamsManager* paramsManager;
    const int channel;

    HpfStructCPP hpf;
    LpfStructCPP lpf;
    LoShelfStructCPP eq1Shelf;
    std::array<ParametricEqStructCPP, 4> bells; // EQ1 ... EQ4
    HiShelfStructCPP eq4Shelf;
    PultecStructCPP passive;
    FilterGraphData graphData;
    juce::MemoryBlock magnitudeBlock, omegaBlock;

    int selectedChannel = 0;
    bool channelEngaged = false;
    bool hpfBypassed = true;
    bool lpfEnabled = false, eq1IsShelf = false, eq4IsShelf = false;
    std::array<bool, 4> bandEnabled {}; // EQ1 ... EQ4
    bool passiveEnabled = false;
    float loBoost = -1.0f, loCut = -1.0f, loFreq = -1.0f, hiBoost = -1.0f, hiBoostWidth = -1.0f,
          hiBoostFreq = -1.0f, hiCut = -1.0f, hiCutFreq = -1.0f;

    juce::QvParamsManager::Registrations registrations;
};

//==============================================================================
/**
    Shows the channel node of the selected channel ("SELECTED CHANNEL") and
    moves the parameter listeners to it. It listens to the selection only while
    the graph root is visible.
*/
class ChannelSwitchGraphNode : public GraphSwitchNode,
                               public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    explicit ChannelSwitchGraphNode (CalvexaParamsManager& manager);

    void addNode (std::unique_ptr<GraphNode> child) override;
    void recalculatePath() override {}

    /** Listens to "SELECTED CHANNEL" (current value delivered at once) or stops. */
    void updateListenersImplementation (bool add) override;

    /** Message thread: a new "SELECTED CHANNEL". */
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** The channel node shown now, nullptr while none is. */
    ChannelGraphNode* getSelectedChannelNode() const noexcept;

private:
    CalvexaParamsManager* paramsManager;
    int lastSelectedChannel = -1;
    juce::QvParamsManager::Registration channelListening;
};
