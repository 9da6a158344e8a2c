#pragma once

#include "gui/graph/GraphPaintNodes.h"
#include "parameters/ParamData.h"

#include <memory>

class ChartPanel;

/** The product's part node, with its handle in place, of one filter of one
    channel of the chart panel (nullptr for an id that names no filter). */
std::unique_ptr<CVX_GraphPartNode> makeChartPartNode (ChartPanel& panel, int channel, ParamData::FilterHandleId id);
