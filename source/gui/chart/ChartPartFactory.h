#pragma once

#include "gui/graph/FilterPartGraphNode.h"
#include "gui/graph/GraphPaintNodes.h"
#include "parameters/ParamData.h"

#include <memory>

namespace juce
{
class QvMouseWheelWaitableEvent;
}

/** The product's part node, with its handle in place, of one filter of one
    channel of the chart (nullptr for an id that names no filter). `panelWheel`
    is the chart panel's shared wheel-gesture detector (may be null); the
    manager and the detector must outlive the node. */
std::unique_ptr<CVX_GraphPartNode> makeChartPartNode (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel,
                                                      int channel, ParamData::FilterHandleId id);

/** Makes the product's handle of each filter for its part node: the round handles of the
    HPF, the LPF and the four bands, the diamonds of the passive section (null for an id
    that names none of them). `panelWheel` is the chart panel's shared wheel-gesture
    detector (may be null); the manager and the detector must outlive the handles. */
FilterPartGraphNode::HandleMaker makeChartHandleMaker (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel);
