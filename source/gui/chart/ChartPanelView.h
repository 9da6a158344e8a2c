#pragma once

#include "gui/analyser/CvxFftAnalyserView.h"
#include "gui/chart/ChartBackground.h"
#include "gui/chart/ChartPanel.h"
#include "gui/chart/IOMeterPanel.h"
#include "gui/chart/ZoomButton.h"
#include "qv_gui/drawing/QvGradientMaskComponent.h"

namespace juce
{
class QvFftProcessor;
}

/**
    The chart area between the header and the band controls. From the back to
    the front it holds the spectrum analyser (hidden while the view is), the
    grid, the interactive chart, the input and output level meters, a mask that
    fades the chart's edges into the background, and the zoom button.

    It feeds the meters from the unit's meter values (peak or RMS as "LEVEL
    METER TYPE" says), relabels the grid when "GRAPH SCALE" changes and, over
    all children, draws the analyser's top dB label while the analyser is on
    and its cursor read-out always.

    Laid out in fixed design units (1250 × 432, the main view's width).
    Message thread only.
*/
class ChartPanelView : public juce::Component,
                       public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    /** The engine feeds the analyser view; `frameClock` drives its frame pump
        (the display's refresh unless given). Manager and engine must outlive
        the view. */
    ChartPanelView (juce::QvFftProcessor& engine, CalvexaParamsManager& manager,
                    juce::QvFrameClock* frameClock = nullptr);

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    ChartPanel& getChartPanel() noexcept { return chartPanel; }

    /** The chart's frequency axis, shared with the analyser. */
    static constexpr float minFrequency = 6.0f, maxFrequency = 50000.0f;

    /** 0 the input panel, 1 the output panel. */
    IOMeterPanel& getMeterPanel (int index) noexcept { return *meterPanels[index]; }
    ChartBackground& getChartBackground() noexcept { return chartBackground; }
    CvxFftAnalyserView& getAnalyserView() noexcept { return analyserView; }
    juce::QvGradientMaskComponent& getChartEdgeMask() noexcept { return chartEdgeMask; }
    ZoomButton& getZoomButton() noexcept { return zoomButton; }
    bool isAnalyserOn() const noexcept { return analyserOn; }

    // Design layout.
    // The output meters end at the main view's right edge; they overlap the
    // grid's last, empty column.
    static constexpr int designWidth = 1250;
    static constexpr int designHeight = 432;
    static constexpr int meterPanelWidth = 78;
    static constexpr int edgeFade = 15;
    static constexpr int initialEdgeFade = 80;
    static juce::Rectangle<int> chartBounds() noexcept { return { 120, 15, 1038, 379 }; }
    static juce::Rectangle<int> chartBackgroundBounds() noexcept { return { 78, 0, 1095, 418 }; }
    static juce::Rectangle<int> zoomButtonBounds() noexcept { return { 89, chartBounds().getBottom() - 14, 38, 28 }; }

private:
    void setUpEdgeMask();
    void applyChartFrequencyRange();
    void placeEdgeMask();
    void bringToFront (juce::Component& child);
    void listenToMeterValues (bool rms);
    void showMeterValue (int id, const juce::var& value);

    CalvexaParamsManager& manager;
    ChartPanel chartPanel;
    juce::OwnedArray<IOMeterPanel> meterPanels;
    ChartBackground chartBackground;
    CvxFftAnalyserView analyserView;
    juce::QvGradientMaskComponent chartEdgeMask;
    bool analyserOn = false;
    CvxFftRuller* analyserRuler = nullptr;
    ZoomButton zoomButton;
    juce::QvParamsManager::Registrations registrations;
    juce::QvParamsManager::Registrations meterRegistrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChartPanelView)
};
