#pragma once

#include "processor/CVX_DspEqManager.h"
#include "processor/CVX_MsMatrix.h"
#include "qv_meters/analyser/QvFftProcessor.h"

#include <atomic>

/**
    Everything the plug-in's audio callback runs: the audition controller with
    its filters, the mid/side matrix, the analyser's FFT engine and the
    analyser copies of the block.

    The plug-in instance owns one and forwards to it:
    - constructor and registerParamListeners() on the message thread;
    - prepare() from prepareToPlay, release() from releaseResources;
    - process() from processBlock.

    The block passes through unchanged unless a band is auditioned; the input
    and output as they are go to the analyser, each written once straight from
    the block into the engine's ring: the input before the audition changes
    the block, the output after. The callback allocates nothing, takes no
    lock and makes no system call.
*/
class CalvexaAudioPath : private juce::QvParamsManager::NonAutomatableParamListener
{
public:
    /** Builds the controller, the matrix (which registers itself) and the
        engine. Message thread. */
    explicit CalvexaAudioPath (juce::QvParamsManager& paramsManager);

    /** Registers the audition controller and the analyser route listener, each
        delivering the current value at once. Repeating it adds nothing.
        Message thread. */
    void registerParamListeners();

    /** The host's prepare: sizes the analyser copies, hands the engine its
        two-bus layout (input, output), prepares the audition filters and the
        matrix. The host's preparing thread; never alongside process(). */
    void prepare (double sampleRate, int maximumBlockSize, int numInputChannels, int numOutputChannels);

    /** The host's release: the engine waits for the next prepare. */
    void release() noexcept;

    /** The audio callback. Channels beyond the inputs are cleared first; a block
        longer than the prepared size is processed in pieces of at most that
        size. Before the first prepare the block passes through untouched. */
    void process (juce::AudioBuffer<float>& buffer, int numInputChannels) noexcept;

    //==============================================================================
    juce::QvFftProcessor& getFftEngine() noexcept { return fftEngine; }
    CVX_DspEqManager& getAuditionController() noexcept { return auditionController; }
    CVX_MsMatrix<float>& getMsMatrix() noexcept { return msMatrix; }
    bool hasStereoLayout() const noexcept { return stereoLayout; }
    int getPreparedBlockSize() const noexcept { return preparedBlockSize; }

private:
    /** "ANALYSER I/O ROUTE ID" changes. Called on the message thread. */
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    void processChunk (juce::AudioBuffer<float>& block) noexcept;

    juce::QvParamsManager& manager;
    CVX_DspEqManager auditionController;
    CVX_MsMatrix<float> msMatrix;
    juce::QvFftProcessor fftEngine;
    bool stereoLayout = false;
    int preparedBlockSize = 0;
    std::atomic<int> analyserRoute { 2 };
    juce::QvParamsManager::Registration routeListening;

    JUCE_DECLARE_NON_COPYABLE (CalvexaAudioPath)
};
