#include "processor/CalvexaAudioPath.h"

#include "parameters/ParamData.h"

namespace
{
// The audio path touches at most two channels; a view of more than this many
// would make the buffer allocate its channel list.
constexpr int maxViewChannels = 16;

// The analyser's buses, in the order of the layout given to the engine.
enum AnalyserBus
{
    inputBus = 0,
    outputBus = 1
};

enum AnalyserRoute
{
    routeInputOnly = 0,
    routeOutputOnly = 1,
    routeBoth = 2,
    routeNone = 3
};

enum Focus
{
    focusMidSideFirst = 3,
    focusMidSideSecond = 4
};
} // namespace

CalvexaAudioPath::CalvexaAudioPath (juce::QvParamsManager& paramsManager)
    : manager (paramsManager)
    , auditionController (paramsManager)
    , msMatrix (paramsManager)
{
}

void CalvexaAudioPath::registerParamListeners()
{
    auditionController.registerParamListeners();
    routeListening = manager.addNonAutomatableParamListener (this, ParamData::naAnalyserIoRouteId, juce::QvParamsManager::sendInitialValue);
}

void CalvexaAudioPath::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id != ParamData::naAnalyserIoRouteId)
        return;

    // Like the analyser view, anything outside the four routes shows both buses.
    const auto route = (int) value;
    analyserRoute.store (juce::isPositiveAndBelow (route, 4) ? route : (int) routeBoth);
}

//==============================================================================
void CalvexaAudioPath::prepare (double sampleRate, int maximumBlockSize, int numInputChannels, int numOutputChannels)
{
    const auto numInputs = juce::jmax (0, numInputChannels);
    const auto numOutputs = juce::jmax (0, numOutputChannels);
    preparedBlockSize = juce::jmax (1, maximumBlockSize);
    stereoLayout = numInputs == 2 && numOutputs == 2;

    const auto route = analyserRoute.load();
    juce::QvFftBufferSetLayout layout;
    layout.sampleRate = (int) sampleRate;
    layout.maxBlockSize = preparedBlockSize;
    layout.appendLayout (true, numInputs, route == routeInputOnly || route == routeBoth);
    layout.appendLayout (false, numOutputs, route == routeOutputOnly || route == routeBoth);
    fftEngine.prepareBuses (sampleRate, layout);

    auditionController.getFilters().prepare (sampleRate, preparedBlockSize, numOutputs);
    msMatrix.prepare (sampleRate, preparedBlockSize);
}

void CalvexaAudioPath::release() noexcept
{
    fftEngine.releaseResources();
}

//==============================================================================
void CalvexaAudioPath::process (juce::AudioBuffer<float>& buffer, int numInputChannels) noexcept
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    // Channels without an input are silent, not left with stale samples.
    for (auto channel = juce::jmax (0, numInputChannels); channel < numChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    if (preparedBlockSize <= 0)
        return;

    if (numSamples <= preparedBlockSize && numChannels <= maxViewChannels)
    {
        processChunk (buffer);
        return;
    }

    // Buffers are sized for the prepared block: a longer block goes through
    // in pieces rather than past their ends.
    const auto viewChannels = juce::jmin (numChannels, maxViewChannels);

    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), viewChannels, start,
                                        juce::jmin (preparedBlockSize, numSamples - start));
        processChunk (piece);
    }
}

void CalvexaAudioPath::processChunk (juce::AudioBuffer<float>& block) noexcept
{
    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();
    auto& filters = auditionController.getFilters();
    const auto numAuditioned = juce::jmin (numChannels, filters.getNumChannels());
    const auto matrixInUse = stereoLayout && numChannels >= 2 && ! msMatrix.isTransparent();
    const auto focus = numChannels >= 2 ? auditionController.getFocus() : 0;

    for (int channel = 0; channel < numAuditioned; ++channel)
        filters.applyPendingRequests (channel);

    // The analyser's input bus is written straight from the block before the
    // audition can change it, its output bus after: each once, with nothing
    // copied aside.
    const auto feeding = fftEngine.beginFeed (numSamples);

    if (feeding)
        fftEngine.feedBus (inputBus, block);

    if (matrixInUse)
        msMatrix.encode (block);

    // A channel at unity gain with both sections off has nothing to do.
    for (int channel = 0; channel < numAuditioned; ++channel)
    {
        if (filters.isChannelTransparent (channel))
            continue;

        filters.applyMute (block, channel);
        filters.processFilters (block, channel);
    }

    // On the mid and side signals while the matrix is active.
    if (focus == focusMidSideSecond)
        block.copyFrom (0, 0, block, 1, 0, numSamples);
    else if (focus == focusMidSideFirst)
        block.copyFrom (1, 0, block, 0, 0, numSamples);

    if (matrixInUse)
        msMatrix.decode (block);

    if (feeding)
    {
        fftEngine.feedBus (outputBus, block);
        fftEngine.endFeed();
    }
}
