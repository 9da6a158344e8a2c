/*
 * Gives a per-bin correction plot empty default behaviour and the bookkeeping around it.
 * prepareToPlot sizes one block per channel and lets ploterInit fill them and report the valid
 * count. It then asks the owning engine for a recalculation. getPlotValues hands out a channel's
 * values only when its block holds that many floats.
 */
#include "qv_meters/analyser/QvFilterSpectralPlot.h"

#include "qv_meters/analyser/QvFftProcessor.h"

namespace juce
{

void QvFilterSpectralPlot::recalculatePlotGraph (std::vector<MemoryBlock>&, std::vector<MemoryBlock>&)
{
}

int QvFilterSpectralPlot::ploterInit (double, int, std::vector<MemoryBlock>&, std::vector<MemoryBlock>&)
{
    return 0;
}

void QvFilterSpectralPlot::prepareToPlot (double sampleRate, int count, int channels)
{
    // A negative channel count becomes zero channels.
    const auto numChannels = (size_t) jmax (0, channels);
    plotValues.resize (numChannels);
    plotOmegas.resize (numChannels);
    plotValueCount = ploterInit (sampleRate, count, plotValues, plotOmegas);

    if (engine != nullptr && plotIndex >= 0)
        engine->requestPlotRecalculation (plotIndex);
}

const float* QvFilterSpectralPlot::getPlotValues (int channel) const noexcept
{
    if (! isPositiveAndBelow (channel, (int) plotValues.size()))
        return nullptr;

    const auto& block = plotValues[(size_t) channel];

    if (block.getSize() < (size_t) plotValueCount * sizeof (float))
        return nullptr;

    return static_cast<const float*> (block.getData());
}

} // namespace juce
