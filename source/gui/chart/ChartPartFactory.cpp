#include "gui/chart/ChartPartFactory.h"

#include "gui/chart/ChartPanel.h"
#include "gui/chart/ChartStandIns.h"
#include "gui/graph/PassivePartGraphNodes.h"
#include "gui/theme/Cvx_GUI.h"

using namespace ParamData;

namespace
{
std::unique_ptr<CVX_GraphPartNode> standIn (ChartPanel& panel, int channel, FilterHandleId id, juce::Colour colour)
{
    return std::make_unique<StandInPartNode> (panel, channel, id, colour);
}

/** A passive node: its handle shares the panel's wheel-gesture detector. */
template <typename Node>
std::unique_ptr<CVX_GraphPartNode> passive (ChartPanel& panel, int channel)
{
    auto node = std::make_unique<Node> (panel.getParamsManager(), &panel.getWheelEvent(), channel);
    node->getHandle()->chartPanel = &panel;
    return node;
}
} // namespace

std::unique_ptr<CVX_GraphPartNode> makeChartPartNode (ChartPanel& panel, int channel, FilterHandleId id)
{
    const auto firstChannelId = channel == 0 ? static_cast<int> (id) : static_cast<int> (id) >> secondChannelShift;

    // One case per filter, so that each kind's own node replaces its stand-in here.
    switch (firstChannelId)
    {
    case filterEq1L:
        return standIn (panel, channel, id, Cvx_GUI::filterEq1Colour);
    case filterEq2L:
        return standIn (panel, channel, id, Cvx_GUI::filterEq2Colour);
    case filterEq3L:
        return standIn (panel, channel, id, Cvx_GUI::filterEq3Colour);
    case filterEq4L:
        return standIn (panel, channel, id, Cvx_GUI::filterEq4Colour);
    case filterLoBoostL:
        return passive<LoBoostPartGraphNode> (panel, channel);
    case filterLoCutL:
        return passive<LoCutPartGraphNode> (panel, channel);
    case filterHiBoostL:
        return passive<HiBoostPartGraphNode> (panel, channel);
    case filterHiCutL:
        return passive<HiCutPartGraphNode> (panel, channel);
    case filterHpfL:
        return standIn (panel, channel, id, Cvx_GUI::filterHpfColour);
    case filterLpfL:
        return standIn (panel, channel, id, Cvx_GUI::filterLpfColour);
    default:
        return nullptr;
    }
}
