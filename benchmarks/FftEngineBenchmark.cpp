// The analyser's cost per frame against FFTW's bare transform of the same size.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include "qv_meters/analyser/QvFftChartBuilder.h"
#include "qv_meters/analyser/QvFftProcessor.h"

namespace
{
/** An applied engine with one mono bus whose history holds noise. */
struct EngineRig
{
    explicit EngineRig (int fftSize)
    {
        engine.requestFftSize (fftSize);
        engine.requestOverlap (2);
        engine.requestAnalyserOn (true);

        juce::QvFftBufferSetLayout layout;
        layout.sampleRate = 48000;
        layout.maxBlockSize = 512;
        layout.appendLayout (true, 1, true);
        engine.prepareBuses (48000.0, layout);

        builder.plotArea = { 0.0f, 0.0f, 1000.0f, 400.0f };
        builder.updateBounds();
        waitUntil ([this] { return engine.isThreadRunning() && ! engine.isPauseRequested(); });

        // Noise through the ring into the history, then stop the FFT thread.
        juce::Random random (1);
        juce::AudioBuffer<float> block (1, 512);
        std::vector<juce::AudioBuffer<float>> copies { block };

        for (int pushed = 0; pushed < fftSize + 512; pushed += 512)
        {
            for (int i = 0; i < 512; ++i)
                copies[0].setSample (0, i, random.nextFloat() - 0.5f);

            engine.pushAudioBlock (copies, 512);
            waitUntil ([this] { return engine.getNumQueuedSamples() < engine.getHop(); });
        }

        engine.attachFftPathBuilder (nullptr);
        slot.emplace_back (1, 2 * fftSize);
    }

    template <typename Condition>
    static void waitUntil (Condition condition)
    {
        for (int i = 0; i < 500 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    juce::QvFftProcessor engine;
    juce::QvFftChartBuilder builder { engine };
    juce::QvFftProcessor::Slot slot;
};
} // namespace

static void BM_FftEngineFrame (benchmark::State& state)
{
    EngineRig rig ((int) state.range (0));

    for (auto _ : state)
    {
        rig.engine.transformNewestFrame (rig.slot);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_FftEngineFrame)->Arg (2048)->Arg (8192)->Arg (32768);

static void BM_BareFftwRealTransform (benchmark::State& state)
{
    // Planned as JUCE plans its FFTW engine: in place, estimated, unaligned.
    // The frame is copied in first each time, as the engine copies its frame
    // into the transform buffer.
    const auto size = (int) state.range (0);
    std::vector<float> frame ((size_t) size);
    std::vector<float> data ((size_t) size + 2);
    auto* bins = reinterpret_cast<fftwf_complex*> (data.data());
    juce::Random random (1);

    for (auto& v : frame)
        v = random.nextFloat() - 0.5f;

    auto plan = fftwf_plan_dft_r2c_1d (size, data.data(), bins, FFTW_ESTIMATE | FFTW_UNALIGNED);

    for (auto _ : state)
    {
        std::copy (frame.begin(), frame.end(), data.begin());
        fftwf_execute_dft_r2c (plan, data.data(), bins);
        benchmark::ClobberMemory();
    }

    fftwf_destroy_plan (plan);
}
BENCHMARK (BM_BareFftwRealTransform)->Arg (2048)->Arg (8192)->Arg (32768);
