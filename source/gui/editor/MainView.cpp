#include "gui/editor/MainView.h"

#include "gui/theme/Cvx_GUI.h"
#include "processor/PluginInstance.h"

CalvexaView::CalvexaView (CalvexaPluginInstance& processor, CalvexaParamsManager& m, juce::QvFrameClock* frameClock)
    : manager (m)
{
    setComponentID ("CalvexaView");

    // Each panel registers its listeners as it is built and is added before
    // the next one is built: the band controls rely on the chart's nodes.
    header = std::make_unique<HeaderPanelView> (manager);
    addAndMakeVisible (*header);

    chartArea = std::make_unique<ChartPanelView> (processor.getAudioPath().getFftEngine(), manager, frameClock);
    addAndMakeVisible (*chartArea);

    bandControls = std::make_unique<ParamsPanelView> (manager);
    addAndMakeVisible (*bandControls);

    setOpaque (true);
}

CalvexaView::~CalvexaView()
{
    bandControls.reset();
    chartArea.reset();
    header.reset();
}

void CalvexaView::paint (juce::Graphics& g)
{
    g.fillAll (Cvx_GUI::backgroundColour);
}

void CalvexaView::resized()
{
    const auto w = getWidth(), h = getHeight();
    header->setBounds (0, 0, w, headerHeight);
    chartArea->setBounds (0, headerHeight, w, h - headerHeight - bandControlsHeight);
    bandControls->setBounds (bandControlsBounds (getLocalBounds()));
}
