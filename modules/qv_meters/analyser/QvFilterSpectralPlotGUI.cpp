/*
 * The base chart-side plot's prepareToPlot sizes the blocks through ploterInit, caches the value
 * pointer and raises changed. getPlotValue reads through that pointer with a range check. The
 * dummy drops both blocks instead.
 */
#include "qv_meters/analyser/QvFilterSpectralPlotGUI.h"

namespace juce
{

void QvFilterSpectralPlotGUI::recalculateGraph (MemoryBlock&, MemoryBlock&)
{
}

int QvFilterSpectralPlotGUI::ploterInit (float, float, const float*, int, MemoryBlock&, MemoryBlock&)
{
    return 0;
}

void QvFilterSpectralPlotGUI::prepareToPlot (float minFrequency, float maxFrequency, const float* xPositions, int count)
{
    valueCount = ploterInit (minFrequency, maxFrequency, xPositions, count, valueBlock, auxiliaryBlock);
    // Read after ploterInit, which may reallocate the block.
    values = static_cast<float*> (valueBlock.getData());
    changed.store (true);
}

float QvFilterSpectralPlotGUI::getPlotValue (int index) const
{
    return values != nullptr && isPositiveAndBelow (index, valueCount) ? values[index] : 0.0f;
}

void QvDummyFilterSpectralPlotGUI::prepareToPlot (float, float, const float*, int)
{
    valueBlock.reset();
    auxiliaryBlock.reset();
    values = nullptr;
    valueCount = 0;
}

} // namespace juce
