#pragma once

#include <qv_test/MessageLoop.h>

#include "qv_meters/analyser/QvDummyFilterSpectralPlot.h"
#include "qv_meters/analyser/QvFftChartBuilder.h"
#include "qv_meters/analyser/QvFftProcessor.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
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

    EngineRig() = default;

    explicit EngineRig (juce::QvAsymmetricFence pauseFence)
        : engine (std::move (pauseFence)) {}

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

    /** Runs the message loop until no reconfiguration is pending, including
        the apply that swaps in the plan of a new size (the first measurement
        of a large size can take seconds on a loaded machine). */
    bool waitForApply (int timeoutMs = 20000)
    {
        return qv_test::runMessageLoopUntil ([this] { return engine.getFifoCapacity() > 0 && ! engine.isPauseRequested() && ! engine.isWaitingForPlan(); }, timeoutMs);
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

inline std::vector<float> noise (int numSamples, int seed, float amplitude = 1.0f)
{
    juce::Random random (seed);
    std::vector<float> s ((size_t) numSamples);

    for (auto& v : s)
        v = amplitude * (random.nextFloat() * 2.0f - 1.0f);

    return s;
}

/** Chart y of every bin below N/2 for the last N samples of `x`, by a plain
    DFT in double precision: normalised Blackman-Harris window, 2/N scale,
    20 log10 magnitude (+ correction), mapped onto the rig's chart. */
inline std::vector<double> referenceChartY (const std::vector<float>& x, int n, float floorY, double correctionDb = 0.0)
{
    const auto pi = juce::MathConstants<double>::pi;
    std::vector<double> window ((size_t) n);
    double sum = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const auto phase = (double) i / (double) (n - 1);
        window[(size_t) i] = 0.35875 - 0.48829 * std::cos (2 * pi * phase) + 0.14128 * std::cos (4 * pi * phase) - 0.01168 * std::cos (6 * pi * phase);
        sum += window[(size_t) i];
    }

    const auto offset = x.size() - (size_t) n;
    std::vector<double> y ((size_t) n / 2);

    for (int k = 0; k < n / 2; ++k)
    {
        std::complex<double> bin;

        for (int i = 0; i < n; ++i)
            bin += (double) x[offset + (size_t) i] * window[(size_t) i] * n / sum * (2.0 / n) * std::polar (1.0, -2 * pi * k * i / n);

        const auto dB = 20.0 * std::log10 (std::abs (bin)) + correctionDb;
        const auto mapped = (dB - EngineRig::minDb) * (-EngineRig::height / (0.0 - EngineRig::minDb)) + EngineRig::top + EngineRig::height;
        y[(size_t) k] = std::min (mapped, (double) floorY);
    }

    return y;
}
} // namespace fft_test
