#include "gui/chart/ChartPartFactory.h"

#include "gui/chart/ChartPanel.h"
#include "gui/graph/DigitalPartGraphNodes.h"
#include "gui/graph/PassivePartGraphNodes.h"
#include "gui/theme/Cvx_GUI.h"

using namespace ParamData;

namespace
{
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

    // One case per filter: each kind's own node.
    switch (firstChannelId)
    {
    case filterEq1L:
        return std::make_unique<ParametricPartGraphNode> (panel, channel, Cvx_GUI::filterEq1Colour, parametricEq1);
    case filterEq2L:
        return std::make_unique<ParametricPartGraphNode> (panel, channel, Cvx_GUI::filterEq2Colour, parametricEq2);
    case filterEq3L:
        return std::make_unique<ParametricPartGraphNode> (panel, channel, Cvx_GUI::filterEq3Colour, parametricEq3);
    case filterEq4L:
        return std::make_unique<ParametricPartGraphNode> (panel, channel, Cvx_GUI::filterEq4Colour, parametricEq4);
    case filterLoBoostL:
        return passive<LoBoostPartGraphNode> (panel, channel);
    case filterLoCutL:
        return passive<LoCutPartGraphNode> (panel, channel);
    case filterHiBoostL:
        return passive<HiBoostPartGraphNode> (panel, channel);
    case filterHiCutL:
        return passive<HiCutPartGraphNode> (panel, channel);
    case filterHpfL:
        return std::make_unique<HpfPartGraphNode> (panel, channel);
    case filterLpfL:
        return std::make_unique<LpfPartGraphNode> (panel, channel);
    default:
        return nullptr;
    }
}
