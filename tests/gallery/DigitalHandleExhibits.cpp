#include "Gallery.h"

#include "gui/chart/BandToggles.h"
#include "gui/chart/DigitalFilterHandles.h"
#include "gui/graph/DigitalPartGraphNodes.h"
#include "gui/theme/Cvx_GUI.h"

using namespace ParamData;

namespace
{
void setParam (CalvexaParamsManager& m, int id, float v)
{
    m.setParamValue (nullptr, id, v);
}

/** The six digital filters of the first channel on a 1038 x 379 chart, each node with its handle. */
struct DigitalChart
{
    explicit DigitalChart (CalvexaParamsManager& m)
        : manager (m)
    {
        nodes.push_back (std::make_unique<HpfPartGraphNode> (m, nullptr, 0));
        nodes.push_back (std::make_unique<ParametricPartGraphNode> (m, nullptr, 0, Cvx_GUI::filterEq1Colour, parametricEq1));
        nodes.push_back (std::make_unique<ParametricPartGraphNode> (m, nullptr, 0, Cvx_GUI::filterEq2Colour, parametricEq2));
        nodes.push_back (std::make_unique<ParametricPartGraphNode> (m, nullptr, 0, Cvx_GUI::filterEq3Colour, parametricEq3));
        nodes.push_back (std::make_unique<ParametricPartGraphNode> (m, nullptr, 0, Cvx_GUI::filterEq4Colour, parametricEq4));
        nodes.push_back (std::make_unique<LpfPartGraphNode> (m, nullptr, 0));

        for (auto& node : nodes)
        {
            node->setChartFrequencyRange_Impl ({6.0f, 50000.0f}, false);
            node->setChartGainRange_Impl ({-15.0f, 15.0f}, false);
            node->setGraphSize (1038, 379, false);
            node->updateListeners (true);
            node->recallAllParams();
        }
    }

    void show (int draggedFilter)
    {
        manager.setNonAutomatableParamValue (nullptr, naMouseOverEditor, true);
        manager.setNonAutomatableParamValue (nullptr, naMouseDragFilter, draggedFilter);

        for (auto& node : nodes)
            node->onAnimationEnd();
    }

    void paint (juce::Graphics& g)
    {
        for (auto& node : nodes)
            node->paintGraph (g);

        for (auto& node : nodes)
            node->paintHandle (g);
    }

    CalvexaParamsManager& manager;
    std::vector<std::unique_ptr<DigitalPartGraphNode>> nodes;
};
} // namespace

// The HPF, the four bands and the LPF on the chart: all engaged with EQ2 dragged; then all bypassed with EQ3 dragged.
QV_GALLERY_EXHIBIT (digital_handles)
{
    CalvexaParamsManager manager;

    for (auto id : {idHpfBypassL, idLpfBypassL, idEq1BypassL, idEq2BypassL, idEq3BypassL, idEq4BypassL})
        setParam (manager, id, 0.0f);

    setParam (manager, idHpfFreqL, 60.0f);
    setParam (manager, idHpfResonantEnableL, 1.0f);
    setParam (manager, idHpfResonanceL, 60.0f);
    setParam (manager, idEq1GainL, 4.0f);
    setParam (manager, idEq1ShelfEnableL, 1.0f);
    setParam (manager, idEq2GainL, -6.0f);
    setParam (manager, idEq2BandwidthL, 0.8f);
    setParam (manager, idEq3GainL, 3.0f);
    setParam (manager, idEq4GainL, -4.0f);
    setParam (manager, idLpfFreqL, 15000.0f);

    DigitalChart chart (manager);
    chart.show (filterEq2L);
    sheet.add ("engaged, EQ2 dragged", 1038, 379, [&] (juce::Graphics& g)
               { chart.paint (g); });

    sheet.newRow();

    for (auto id : {idHpfBypassL, idLpfBypassL, idEq1BypassL, idEq2BypassL, idEq3BypassL, idEq4BypassL})
        setParam (manager, id, 1.0f);

    chart.show (filterEq3L);
    sheet.add ("bypassed, EQ3 dragged", 1038, 379, [&] (juce::Graphics& g)
               { chart.paint (g); });
}

// The AUTO-Q toggle on the chart and in the band boxes, and the LOCK toggle.
QV_GALLERY_EXHIBIT (band_toggles)
{
    ChartAutoQToggle chartToggle (Cvx_GUI::filterEq2Colour);
    AutoQToggle boxToggle (Cvx_GUI::filterEq3Colour);
    EqLockToggle lock (Cvx_GUI::filterEq4Colour);
    chartToggle.setBounds (0, 0, 25, 18);
    boxToggle.setBounds (0, 0, 38, 24);
    lock.setBounds (0, 0, 38, 24);

    for (juce::Button* b : {(juce::Button*)&chartToggle, (juce::Button*)&boxToggle, (juce::Button*)&lock})
    {
        for (bool engaged : {true, false})
        {
            chartToggle.useFilterColour = boxToggle.useFilterColour = lock.useFilterColour = engaged;

            for (bool on : {true, false})
            {
                b->setToggleState (on, juce::dontSendNotification);
                b->setState (juce::Button::buttonNormal);
                sheet.add (juce::String (on ? "on" : "off") + (engaged ? "" : ", bypassed"), *b);
            }
        }

        b->setToggleState (true, juce::dontSendNotification);
        b->setState (juce::Button::buttonOver);
        sheet.add ("hovered", *b);
        b->setState (juce::Button::buttonDown);
        sheet.add ("pressed", *b);
        sheet.newRow();
    }
}
