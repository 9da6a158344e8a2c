/*
 * Keeps one reset value block and one reset omega block per channel, none for a negative count,
 * and a value count of 0.
 */
#include "qv_meters/analyser/QvDummyFilterSpectralPlot.h"

namespace juce
{

void QvDummyFilterSpectralPlot::prepareToPlot (double, int, int channels)
{
    const auto numChannels = (size_t) jmax (0, channels);
    plotValues.resize (numChannels);
    plotOmegas.resize (numChannels);

    for (auto* list : { &plotValues, &plotOmegas })
        for (auto& block : *list)
            block.reset();

    plotValueCount = 0;
}

} // namespace juce
