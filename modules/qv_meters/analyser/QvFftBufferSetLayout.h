#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace juce
{

/**
    The buses the analyser looks at: one record per bus, in bus order (bus 0
    the plug-in's main input, bus 1 its main output), with the sample rate and
    the largest block the host will send.
*/
class QvFftBufferSetLayout
{
public:
    /** One analysed bus. */
    struct BufferLayout
    {
        bool isInput = true;
        int numChannels = 0;
        bool enabled = true; ///< fed, transformed and drawn only while set
    };

    /** Appends one record at the end. */
    void appendLayout (bool isInput, int numChannels, bool enabled);

    /** The plug-in's two main buses: the input (bus 0), then the output (bus 1). */
    static QvFftBufferSetLayout mainBuses (int sampleRate, int maxBlockSize, int inputChannels, int outputChannels,
                                           bool inputEnabled = true, bool outputEnabled = true);

    int getNumBuffers() const noexcept { return (int) records.size(); }

    std::vector<BufferLayout> records;
    int sampleRate = 0;
    int maxBlockSize = 0;
};

} // namespace juce
