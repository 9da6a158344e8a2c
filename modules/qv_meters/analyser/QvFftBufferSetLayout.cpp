#include "qv_meters/analyser/QvFftBufferSetLayout.h"

namespace juce
{

void QvFftBufferSetLayout::appendLayout (bool isInput, int numChannels, bool enabled)
{
    records.push_back ({ isInput, jmax (0, numChannels), enabled });
}

} // namespace juce
