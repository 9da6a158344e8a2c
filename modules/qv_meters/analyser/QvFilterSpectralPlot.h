#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace juce
{

class QvFftProcessor;

/**
    A correction curve in dB per FFT bin that the FFT engine adds to one bus's
    spectrum before mapping it onto the chart.

    The engine owns its plots. It prepares and recalculates them on the FFT
    thread (or while every analyser thread is paused) and hands retired ones
    back to the message thread to be destroyed, so a subclass may unregister
    listeners in its destructor.
*/
class QvFilterSpectralPlot
{
public:
    QvFilterSpectralPlot() = default;
    virtual ~QvFilterSpectralPlot() = default;

    /** Recomputes the curve into the given per-channel blocks. FFT thread. */
    virtual void recalculatePlotGraph (std::vector<MemoryBlock>& values, std::vector<MemoryBlock>& omegas);

    /** Sizes the blocks for `count` bins and returns the number of valid values
        per channel (0: the engine adds nothing). */
    virtual int ploterInit (double sampleRate, int count, std::vector<MemoryBlock>& values, std::vector<MemoryBlock>& omegas);

    /** Resizes the block lists to `channels`, initialises them and, while
        attached to an engine, asks it for a recalculation. */
    virtual void prepareToPlot (double sampleRate, int count, int channels);

    /** Correction values of a channel, or nullptr when the channel has none. */
    const float* getPlotValues (int channel) const noexcept;

    QvFftProcessor* engine = nullptr;
    std::vector<MemoryBlock> plotValues;
    std::vector<MemoryBlock> plotOmegas;
    int plotValueCount = 0;
    int plotIndex = -1;

    JUCE_DECLARE_NON_COPYABLE (QvFilterSpectralPlot)
};

} // namespace juce
