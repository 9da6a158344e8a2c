#pragma once

#include "gui/chart/ChartPanelView.h"
#include "gui/editor/HeaderPanelView.h"
#include "gui/params/ParamsPanelView.h"

#include <memory>

class CalvexaPluginInstance;

/**
    The body of the editor below the menu bar: the header, the chart area and
    the band controls, one above the other, built in that order and in that
    z-order. Laid out in design units (1250 × 706) and drawn through the
    editor's scale. It keeps no state of its own.

    Message thread only.
*/
class CalvexaView : public juce::Component
{
public:
    /** The instance gives the analyser its FFT engine; `frameClock` drives the
        analyser's frame pump (the display's refresh unless given). Instance
        and manager must outlive the view. */
    CalvexaView (CalvexaPluginInstance& processor, CalvexaParamsManager& manager,
                 juce::QvFrameClock* frameClock = nullptr);
    ~CalvexaView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    HeaderPanelView& getHeader() noexcept { return *header; }
    ChartPanelView& getChartArea() noexcept { return *chartArea; }
    ParamsPanelView& getBandControls() noexcept { return *bandControls; }

    static constexpr int designWidth = 1250;
    static constexpr int designHeight = 706;
    static constexpr int headerHeight = 100;
    static constexpr int bandControlsHeight = 165;

    /** The band controls' place in a view of that size: the bottom 165 units. */
    static juce::Rectangle<int> bandControlsBounds (juce::Rectangle<int> view) noexcept
    {
        return view.withTop (view.getBottom() - bandControlsHeight);
    }

private:
    CalvexaParamsManager& manager;
    std::unique_ptr<HeaderPanelView> header;
    std::unique_ptr<ChartPanelView> chartArea;
    std::unique_ptr<ParamsPanelView> bandControls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalvexaView)
};
