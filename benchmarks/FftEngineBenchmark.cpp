// One analyser frame against FFTW's bare transform of the same size. Run with
// --benchmark_repetitions and compare medians: other work on the machine
// moves single runs.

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

/** Window while copying out of the history, transform, map every bin below
    N/2 onto the chart: what the FFT thread does for one bus channel. */
static void BM_FftEngineFrame (benchmark::State& state)
{
    EngineRig rig ((int) state.range (0));

    for (auto _ : state)
    {
        rig.engine.transformNewestFrame (rig.slot);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_FftEngineFrame)->Arg (4096)->Arg (8192)->Arg (16384);

/** FFTW alone: a measured out-of-place real-to-complex plan on FFTW's own
    aligned buffers, executed over and over on the same noise. */
static void BM_BareFftwMeasuredTransform (benchmark::State& state)
{
    const auto size = (int) state.range (0);
    auto* input = fftwf_alloc_real ((size_t) size);
    auto* bins = fftwf_alloc_complex ((size_t) size / 2 + 1);
    auto plan = fftwf_plan_dft_r2c_1d (size, input, bins, FFTW_MEASURE);
    juce::Random random (1);

    for (int i = 0; i < size; ++i)
        input[i] = random.nextFloat() - 0.5f;

    for (auto _ : state)
    {
        fftwf_execute (plan);
        benchmark::ClobberMemory();
    }

    fftwf_destroy_plan (plan);
    fftwf_free (bins);
    fftwf_free (input);
}
BENCHMARK (BM_BareFftwMeasuredTransform)->Arg (4096)->Arg (8192)->Arg (16384);

namespace
{
/** Noise in a cache-line-aligned array, as the engine keeps its history,
    window and transform buffers. */
juce::QvAlignedFloats benchmarkNoise (size_t n)
{
    juce::Random random (2);
    juce::QvAlignedFloats values (n);

    for (size_t i = 0; i < n; ++i)
        values[i] = random.nextFloat() - 0.5f;

    return values;
}
} // namespace

/** The frame's fixed costs beside the transform, each on its own: the window
    pass (the history's two runs, split in the middle) ... */
static void BM_FrameWindowPass (benchmark::State& state)
{
    const auto size = (int) state.range (0);
    const auto history = benchmarkNoise ((size_t) size);
    const auto window = benchmarkNoise ((size_t) size);
    juce::QvAlignedFloats input ((size_t) size);
    const auto half = size / 2;

    for (auto _ : state)
    {
        juce::QvSpectrumMath::multiplyByWindow (input.data(), history.data() + half, window.data(), size - half, 1.0f, false);
        juce::QvSpectrumMath::multiplyByWindow (input.data() + size - half, history.data(), window.data() + size - half, half, 1.0f, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_FrameWindowPass)->Arg (4096)->Arg (16384);

/** ... and the mapping of the N/2 bins onto chart y values. */
static void BM_FrameChartMapping (benchmark::State& state)
{
    const auto size = (int) state.range (0);
    const auto bins = benchmarkNoise ((size_t) size + 2);
    juce::QvAlignedFloats y ((size_t) size / 2);
    juce::QvSpectrumMath::LevelMapping mapping { -90.0f, -4.0f, 400.0f, 400.0f };

    for (auto _ : state)
    {
        juce::QvSpectrumMath::binsToChartY (bins.data(), y.data(), size / 2, nullptr, 0, mapping);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_FrameChartMapping)->Arg (4096)->Arg (16384);
