// One drag step as the chart's channel curve sees it: a band's value changes,
// every engaged model is evaluated at every pixel column, converted to dB and
// both paths (area and stroked outline) are rebuilt.

#include "gui/graph/ChannelGraphNode.h"

#include <benchmark/benchmark.h>

using namespace ParamData;

namespace
{
void BM_ChannelCurveDragStep (benchmark::State& state)
{
    CalvexaParamsManager manager;

    for (auto bypass : { idHpfBypassL, idLpfBypassL, idEq1BypassL, idEq2BypassL, idEq3BypassL, idEq4BypassL, idPulBypassL })
        manager.setParamValue (nullptr, bypass, 0.0f);

    manager.setParamValue (nullptr, idPulLoBoostL, 4.0f);
    manager.setParamValue (nullptr, idPulHiBoostL, 6.0f);
    manager.setParamValue (nullptr, idHpfSlopeL, 1.0f);

    ChannelGraphNode node (manager, 0);
    node.setChartFrequencyRange_Impl ({ 6.0f, 50000.0f }, false);
    node.setGraphSize (1038, 379, false);
    node.setChartGainRange_Impl ({ -15.0f, 15.0f }, false);

    float gain = -12.0f;

    for (auto _ : state)
    {
        gain = gain >= 12.0f ? -12.0f : gain + 0.5f;
        node.paramValueChanged (idEq2GainL, gain);
        benchmark::DoNotOptimize (node.getPathA().getBounds());
    }
}
} // namespace

BENCHMARK (BM_ChannelCurveDragStep)->Unit (benchmark::kMicrosecond);
