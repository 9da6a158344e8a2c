#pragma once

#include "gui/chart/ChartHandle.h"
#include "gui/chart/ChartTextBox.h"
#include "gui/chart/GainLock.h"
#include "gui/graph/AuditionGraphNode.h"
#include "gui/graph/GraphRootComponent.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

/**
    The interactive EQ chart: owns the response-curve tree of both channels with
    the filter handles in it, one audition overlay per channel and the
    wheel-gesture detector the handles share.

    Handles are not components. The panel takes every mouse event over the
    chart, finds the hovered handle (the nearest handle centre within 200
    pixels, or the handle whose read-out is under the pointer) and routes
    press, drag, release, double-click, wheel and modifier keys to it. It
    publishes the pointer state ("CHART CURSOR XY COORD", "MOUSE OVER CHART",
    "MOUSE OVER FILTER", "MOUSE DRAG FILTER") and keeps the gain lock of the
    four bands between the channels' gain handles.

    The part nodes (one per filter and channel, each owning its handle) are
    made by a PartNodeFactory given at construction; without one the panel
    uses the product's, makeChartPartNode, with its manager and wheel-gesture
    detector. Message thread only.
*/
class ChartPanel : public juce::Component,
                   public juce::QvParamsManager::AutomatableParamListener
{
public:
    /** Makes the part node, with its handle, of one filter of one channel. The
        panel calls it for channel 0 and then channel 1, each time in partOrder
        (the id shifted by ParamData::secondChannelShift for channel 1). */
    using PartNodeFactory = std::function<std::unique_ptr<CVX_GraphPartNode> (ChartPanel& panel, int channel,
                                                                              ParamData::FilterHandleId id)>;

    /** The filters of a channel in the order their part nodes are made (channel 0 ids). */
    static const std::array<ParamData::FilterHandleId, 10> partOrder;

    /** Builds the tree, registers the root (current values at once) and the gain lock. */
    explicit ChartPanel (CalvexaParamsManager& manager, PartNodeFactory makePartNode = {},
                         juce::QvFrameClock& frameClock = juce::QvFrameClock::getDefault());
    ~ChartPanel() override;

    //==============================================================================
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
    void resized() override;

    /** Message thread: "EQ MODE" or a band's lock changed; re-applies the gain lock. */
    void paramValueChanged (int id, float value) override;

    //==============================================================================
    CalvexaParamsManager& getParamsManager() const noexcept { return manager; }
    juce::QvMouseWheelWaitableEvent& getWheelEvent() noexcept { return wheelEvent; }
    GraphRootComponent& getGraphRoot() noexcept { return graphRoot; }
    const std::vector<std::unique_ptr<AuditionGraphNode>>& getAuditionNodes() const noexcept { return auditionNodes; }

    /** The hovered filter (0x400000 for none, -1 before the first move). */
    int getHoveredFilterId() const noexcept { return hoveredFilterId; }
    ChartHandle* getHoveredHandle() const noexcept { return hoveredHandle; }
    bool isWheelGestureActive() const noexcept { return wheelGestureActive; }

    /** The handle of a filter in the selected channel, nullptr when that channel has none. */
    ChartHandle* findHandle (int filterId) const;

    /** The part node of a filter in either channel, nullptr when there is none. */
    CVX_GraphPartNode* findPartNode (int filterId) const;

    /** The wheel-gesture detector shared by the handles waits this long. */
    static constexpr int wheelEventMilliseconds = 1000;

    /** A pointer farther than this from every handle centre hovers nothing. */
    static constexpr float hoverRadius = 200.0f;

private:
    void buildChannel (int channel, const PartNodeFactory& makePartNode, ChannelSwitchGraphNode& channelSwitch,
                       juce::QvFrameClock& frameClock);
    void installWheelCallbacks();
    void registerListeners();

    const std::map<int, CVX_GraphPartNode*>* selectedPartNodes() const;
    bool isValueEditorOpen() const;
    bool isHovering() const noexcept;
    bool isPointerOverPanelOrChild (const juce::MouseEvent& e);
    int findFilterUnder (juce::Point<float> position) const;
    void setHoveredFilter (int filterId);
    void refreshReadOut (juce::Point<int> position, bool waitForFade);
    void takeReadOutHit (ChartHandle& handle);
    void publishCursor (const juce::MouseEvent& e);
    void applyBandLock (int band);

    CalvexaParamsManager& manager;
    int hoveredFilterId = -1;
    ChartHandle* hoveredHandle = nullptr;
    GraphRootComponent graphRoot;
    std::vector<std::unique_ptr<AuditionGraphNode>> auditionNodes;
    juce::QvMouseWheelWaitableEvent wheelEvent { wheelEventMilliseconds };
    bool mouseInside = false;
    bool wheelGestureActive = false;
    bool pointerOverReadoutButton = false;
    bool pointerOverReadout = false;

    /** The bands' gain handles by band and channel, for the gain lock (null where
        a part node's handle takes no part in it). */
    std::array<std::array<gain_lock::Target*, 2>, 4> eqHandles {};

    /** The panel's registrations and those of its graph root. */
    juce::QvParamsManager::Registrations registrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChartPanel)
};

/** Sets or clears the gain lock between the two channels' gain handles of one band. */
void applyGainLock (gain_lock::Target* a, gain_lock::Target* b, bool locked);
