#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace juce
{

/**
    A curve evaluated at the chart builder's x positions, one per bus, that
    the builder may draw with a bus. Message thread only.
*/
class QvFilterSpectralPlotGUI
{
public:
    QvFilterSpectralPlotGUI() = default;
    virtual ~QvFilterSpectralPlotGUI() = default;

    /** Recomputes the curve into the two blocks. */
    virtual void recalculateGraph (MemoryBlock& values, MemoryBlock& auxiliary);

    /** Sizes the blocks for the x positions and returns the number of values. */
    virtual int ploterInit (float minFrequency, float maxFrequency, const float* xPositions, int count,
                            MemoryBlock& values, MemoryBlock& auxiliary);

    /** Initialises the blocks for new x positions and raises the changed flag. */
    virtual void prepareToPlot (float minFrequency, float maxFrequency, const float* xPositions, int count);

    virtual float getPlotValue (int index) const;

    MemoryBlock valueBlock, auxiliaryBlock;
    int valueCount = 0;
    int plotIndex = -1;
    float* values = nullptr;
    std::atomic<bool> changed { false };

    JUCE_DECLARE_NON_COPYABLE (QvFilterSpectralPlotGUI)
};

/** A chart-side plot that yields nothing. */
class QvDummyFilterSpectralPlotGUI : public QvFilterSpectralPlotGUI
{
public:
    /** Frees both blocks and keeps no values; raises nothing. */
    void prepareToPlot (float minFrequency, float maxFrequency, const float* xPositions, int count) override;
    float getPlotValue (int) const override { return 0.0f; }
};

} // namespace juce
