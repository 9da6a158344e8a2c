#pragma once

#include "gui/chart/ChartHandle.h"
#include "gui/chart/GainLock.h"
#include "gui/graph/GraphPaintNodes.h"

class ChartPanel;

/**
    Plain part nodes and handles for the chart panel's tests: they let a test
    place handles where it likes and give them a read-out of its own, apart
    from what each filter's own handle does.

    A stand-in handle is a round node placed at its filter's frequency (and, for
    the four bands, its gain; the others sit on the 0 dB line). Dragging moves
    the frequency (and a band's gain), the wheel steps the third value of the
    filters that have one, and every step is published as "HANDLE XYQ DRAG",
    which the stand-in part node writes to the store. The node draws no curve of
    its own: the channel's combined curve shows the filter.

    Message thread only.
*/
class StandInHandle : public DigitalFilterHandle,
                      public gain_lock::Target
{
public:
    StandInHandle (ChartPanel& panel, ParamData::FilterHandleId id, int channelIndex, juce::Colour filterColour);

    void updateListeners (bool add) override;
    void setHandleFreq (const float& value) override;
    void setHandleGain (const float& value) override;
    void setHandleCurv (const float& value) override;
    void recallPositionForAllParams (const float& freq, const float& gain, const float& curv) override;
    void onDragStartCallback() override;
    void onDragEndCallback() override;
    void performDragStart (const juce::MouseEvent& e) override;
    void performDragging (const juce::Point<float>& centre, const juce::MouseEvent& e) override;
    void performDragEnd (const juce::MouseEvent& e) override;
    void wheelMoved (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void updateHandlePosition() override;

    gain_lock::Control getGainLockControl() const override;
    void setAllowedGainRange (juce::Range<float> allowed) override;

    /** The range gain drags are clamped to (the gain lock narrows it). */
    juce::Range<float> allowedGainRange { -15.0f, 15.0f };

    /** True for the four bands, whose node follows the gain. */
    bool followsGain() const noexcept;

protected:
    /** The filter's band, auditioned once the audition delay has passed. */
    ParamData::AuditionFilterId auditionId() const override { return auditionBand(); }

private:
    void publishValues();
    ParamData::AuditionFilterId auditionBand() const noexcept;

    juce::QvParamsManager::Registrations registrations;
};

//==============================================================================
/** The part node of a stand-in handle: applies "HANDLE XYQ DRAG" addressed to its
    filter to the store and moves its handle with the store's values. */
class StandInPartNode : public CVX_GraphPartNode,
                        public juce::QvParamsManager::AutomatableParamListener,
                        public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    StandInPartNode (ChartPanel& panel, int channelIndex, ParamData::FilterHandleId id, juce::Colour curveColour);

    void defineHandle() override;
    void applyFilterToGraphData() override {}
    void recalculateNodeHandle() override;
    void recallAllParams() override;
    void updateListenersImplementation (bool add) override;

    /** Message thread: one of the filter's values changed. */
    void paramValueChanged (int id, float value) override;

    /** Message thread: a handle published a drag; applied when it names this filter. */
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

private:
    std::vector<int> watchedIds() const;
    void updateEngaged();

    ChartPanel& panel;
    CalvexaParamsManager& manager;
    const int channel;
    juce::QvParamsManager::Registrations registrations;
};
