#include "qv_meters/analyser/QvFftChartBuilder.h"

#include "qv_meters/analyser/QvDummyFilterSpectralPlot.h"
#include "qv_meters/analyser/QvFftProcessor.h"

namespace juce
{

QvFftChartBuilder::QvFftChartBuilder (QvFftProcessor& engineToDrawFor)
    : engine (engineToDrawFor)
{
    updateBounds();
}

QvFftChartBuilder::~QvFftChartBuilder()
{
    for (int bus = 0; bus < engine.getNumPlots(); ++bus)
        engine.setSpectralPlot (bus, std::make_unique<QvDummyFilterSpectralPlot>());

    if (engine.getAttachedBuilder() == this)
        engine.attachFftPathBuilder (nullptr);
}

void QvFftChartBuilder::prepareToDraw (int sampleRate, int fftSize, int numBuses)
{
    if (numBuses != busCount)
        busEngaged.resize ((size_t) jmax (0, numBuses), false);

    busCount = jmax (0, numBuses);
    binWidth = fftSize > 0 ? (float) sampleRate / (float) fftSize : 0.0f;
    binCount.store (fftSize / 2 + 2);
    updateBounds();
}

void QvFftChartBuilder::updateBounds()
{
    if (plotArea.getWidth() <= 0.0f || plotArea.getHeight() <= 0.0f)
        return;

    const auto height = plotArea.getHeight();
    const auto range = jmax (maxDb - minDb, 1.0f);
    floorY = plotArea.getY() + height + 20.0f + height * (1.0f + 20.0f * std::abs (slope)) / range;

    publishGeometry();
    engine.attachFftPathBuilder (this);
}

void QvFftChartBuilder::publishGeometry()
{
    engine.setChartGeometry ({ plotArea.getY(), plotArea.getHeight(), floorY, minDb, maxDb });
}

void QvFftChartBuilder::setEngagedBus (int bus, bool shown)
{
    if (! isPositiveAndBelow (bus, (int) busEngaged.size()))
        return;

    busEngaged[(size_t) bus] = shown;

    if (isPositiveAndBelow (bus, engine.getBusCount()))
        engine.setBusEnabled (bus, shown);
}

void QvFftChartBuilder::resetFftChart (bool clearEngineStorage)
{
    if (clearEngineStorage)
        engine.clearFftStorage();

    engine.clearGuiStorage();
}

} // namespace juce
