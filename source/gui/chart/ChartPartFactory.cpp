/*
 * Builds the chart's graph node for one filter of one channel, and the maker that such nodes use
 * to create their draggable handles. Both switches first map the id to its first-channel form with
 * firstChannelIdOf, so a single list of case labels serves either channel, and the matching case
 * picks the node or handle class. Parametric bands also pass their band index, and parametric
 * nodes their colour. makeChartPartNode builds the handle maker from the same manager and wheel
 * detector and hands it to the node, which calls it with an id, a channel and a colour. An id that
 * matches none of the ten filters gives null from either function.
 */
#include "gui/chart/ChartPartFactory.h"

#include "gui/chart/DigitalFilterHandles.h"
#include "gui/chart/PassiveFilterHandles.h"
#include "gui/graph/DigitalPartGraphNodes.h"
#include "gui/graph/PassivePartGraphNodes.h"
#include "gui/theme/Cvx_GUI.h"

using namespace ParamData;

namespace
{
int firstChannelIdOf (FilterHandleId id, int channel) noexcept
{
    // For any nonzero channel the id is shifted right by secondChannelShift, so that it can be
    // matched against the first-channel case labels below.
    return channel == 0 ? static_cast<int> (id) : static_cast<int> (id) >> secondChannelShift;
}

std::unique_ptr<GraphNodeHandle> makeChartHandle (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel,
                                                  FilterHandleId id, int channel, juce::Colour colour)
{
    // Only the choice of class uses the first-channel id; the handle itself is given the unshifted
    // id and the channel.
    switch (firstChannelIdOf (id, channel))
    {
    case filterHpfL:
        return std::make_unique<HpfFilterHandle> (manager, panelWheel, id, channel, colour);
    case filterLpfL:
        return std::make_unique<LpfFilterHandle> (manager, panelWheel, id, channel, colour);
    case filterEq1L:
        return std::make_unique<ParametricFilterHandle> (manager, panelWheel, id, channel, colour, parametricEq1);
    case filterEq2L:
        return std::make_unique<ParametricFilterHandle> (manager, panelWheel, id, channel, colour, parametricEq2);
    case filterEq3L:
        return std::make_unique<ParametricFilterHandle> (manager, panelWheel, id, channel, colour, parametricEq3);
    case filterEq4L:
        return std::make_unique<ParametricFilterHandle> (manager, panelWheel, id, channel, colour, parametricEq4);
    case filterLoBoostL:
        return std::make_unique<PassiveLoBoostFilterHandle> (manager, panelWheel, id, channel, colour);
    case filterLoCutL:
        return std::make_unique<PassiveLoCutFilterHandle> (manager, panelWheel, id, channel, colour);
    case filterHiBoostL:
        return std::make_unique<PassiveHiBoostFilterHandle> (manager, panelWheel, id, channel, colour);
    case filterHiCutL:
        return std::make_unique<PassiveHiCutFilterHandle> (manager, panelWheel, id, channel, colour);
    default:
        // Any other id makes no handle.
        return nullptr;
    }
}
} // namespace

FilterPartGraphNode::HandleMaker makeChartHandleMaker (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel)
{
    // The manager is captured by reference and the wheel detector by pointer value, so both must
    // outlive every call of the returned maker, not only this function.
    return [&manager, panelWheel] (FilterHandleId id, int channel, juce::Colour colour) {
        return makeChartHandle (manager, panelWheel, id, channel, colour);
    };
}

std::unique_ptr<CVX_GraphPartNode> makeChartPartNode (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel,
                                                      int channel, FilterHandleId id)
{
    // The maker is built before the switch so that every node's handles share this manager and
    // wheel detector.
    auto handles = makeChartHandleMaker (manager, panelWheel);

    // One case per filter: each kind's own node.
    switch (firstChannelIdOf (id, channel))
    {
    case filterEq1L:
        // Only the parametric nodes are given a colour and a band index; the other node classes
        // are built from the manager, the channel and the maker alone.
        return std::make_unique<ParametricPartGraphNode> (manager, channel, Cvx_GUI::filterEq1Colour, parametricEq1, handles);
    case filterEq2L:
        return std::make_unique<ParametricPartGraphNode> (manager, channel, Cvx_GUI::filterEq2Colour, parametricEq2, handles);
    case filterEq3L:
        return std::make_unique<ParametricPartGraphNode> (manager, channel, Cvx_GUI::filterEq3Colour, parametricEq3, handles);
    case filterEq4L:
        return std::make_unique<ParametricPartGraphNode> (manager, channel, Cvx_GUI::filterEq4Colour, parametricEq4, handles);
    case filterLoBoostL:
        return std::make_unique<LoBoostPartGraphNode> (manager, channel, handles);
    case filterLoCutL:
        return std::make_unique<LoCutPartGraphNode> (manager, channel, handles);
    case filterHiBoostL:
        return std::make_unique<HiBoostPartGraphNode> (manager, channel, handles);
    case filterHiCutL:
        return std::make_unique<HiCutPartGraphNode> (manager, channel, handles);
    case filterHpfL:
        return std::make_unique<HpfPartGraphNode> (manager, channel, handles);
    case filterLpfL:
        return std::make_unique<LpfPartGraphNode> (manager, channel, handles);
    default:
        // An id that names no filter makes no node.
        return nullptr;
    }
}
