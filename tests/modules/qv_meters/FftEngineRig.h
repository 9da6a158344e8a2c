#pragma once

#include <qv_test/MessageLoop.h>

#include "qv_meters/analyser/QvDummyFilterSpectralPlot.h"
#include "qv_meters/analyser/QvFftChartBuilder.h"
#include "qv_meters/analyser/QvFftProcessor.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace fft_test
{
/** A correction model of constant dB that records where it was destroyed. */
struct ConstantPlot : public juce::QvFilterSpectralPlot
{
    explicit ConstantPlot (float dB, std::function<void (bool onMessageThread)> onDestroyed = {})
        : level (dB)
        , destroyed (std::move (onDestroyed))
    {
    }

    ~ConstantPlot() override
    {
        if (destroyed)
            destroyed (juce::MessageManager::existsAndIsCurrentThread());
    }

    int ploterInit (double, int count, std::vector<juce::MemoryBlock>& values, std::vector<juce::MemoryBlock>&) override
    {
        for (auto& block : values)
        {
            block.setSize ((size_t) count * sizeof (float));
            juce::FloatVectorOperations::fill (static_cast<float*> (block.getData()), level, count);
        }

        return count;
    }

    float level;
    std::function<void (bool)> destroyed;
};

/** An engine, optionally with a chart builder, and the steps tests take
    with it. The test's own thread plays the audio thread. */
struct EngineRig
{
    static constexpr float top = 10.0f;
    static constexpr float height = 300.0f;
    static constexpr float minDb = -90.0f;

    ~EngineRig()
    {
        builder.reset();
    }

    void prepare (const std::vector<int>& channelsPerBus, int maxBlockSize = 512, double sampleRate = 48000.0)
    {
        juce::QvFftBufferSetLayout layout;
        layout.sampleRate = (int) sampleRate;
        layout.maxBlockSize = maxBlockSize;

        for (auto channels : channelsPerBus)
            layout.appendLayout (true, channels, true);

        engine.prepareBuses (sampleRate, layout);
    }

    void attachBuilder()
    {
        builder = std::make_unique<juce::QvFftChartBuilder> (engine);
        builder->plotArea = { 0.0f, top, 500.0f, height };
        builder->minDb = minDb;
        builder->maxDb = 0.0f;
        builder->updateBounds();
    }

    float floorY() const { return engine.getChartGeometry().floorY; }

    /** Runs the message loop until no reconfiguration is pending. */
    bool waitForApply (int timeoutMs = 3000)
    {
        return qv_test::runMessageLoopUntil ([this] { return engine.getFifoCapacity() > 0 && ! engine.isPauseRequested(); }, timeoutMs);
    }

    /** Pushes `numSamples` of every bus channel's signal in blocks. With the
        FFT thread running it waits after each block until the thread has
        taken every whole hop. */
    void feed (const std::vector<std::vector<std::vector<float>>>& signal, int from, int numSamples, int blockSize)
    {
        const auto waitForThread = engine.isThreadRunning();

        for (int start = from; start < from + numSamples; start += blockSize)
        {
            const auto n = juce::jmin (blockSize, from + numSamples - start);
            std::vector<juce::AudioBuffer<float>> copies;

            for (const auto& bus : signal)
            {
                juce::AudioBuffer<float> copy ((int) bus.size(), n);

                for (int channel = 0; channel < (int) bus.size(); ++channel)
                    copy.copyFrom (channel, 0, bus[(size_t) channel].data() + start, n);

                copies.push_back (std::move (copy));
            }

            engine.pushAudioBlock (copies, n);

            if (waitForThread)
                qv_test::runMessageLoopUntil ([this] { return engine.getNumQueuedSamples() < engine.getHop(); }, 2000);
        }
    }

    juce::QvFftProcessor engine;
    std::unique_ptr<juce::QvFftChartBuilder> builder;
};
} // namespace fft_test
