/*
 * Builds the analyser's bus records in order; mainBuses sets rate and block size, then appends the
 * input before the output so input is bus 0 and output bus 1.
 */
#include "qv_meters/analyser/QvFftBufferSetLayout.h"

namespace juce
{

void QvFftBufferSetLayout::appendLayout (bool isInput, int numChannels, bool enabled)
{
    // Negative counts become 0.
    records.push_back ({ isInput, jmax (0, numChannels), enabled });
}

QvFftBufferSetLayout QvFftBufferSetLayout::mainBuses (int rate, int blockSize, int inputChannels, int outputChannels,
                                                      bool inputEnabled, bool outputEnabled)
{
    QvFftBufferSetLayout layout;
    layout.sampleRate = rate;
    layout.maxBlockSize = blockSize;
    layout.appendLayout (true, inputChannels, inputEnabled);
    layout.appendLayout (false, outputChannels, outputEnabled);
    return layout;
}

} // namespace juce
