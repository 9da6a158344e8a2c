// One analyser frame against FFTW's bare transform of the same size, timed in
// alternating batches in one process; the counter frame_over_bare is the
// ratio. Run with --benchmark_repetitions and compare medians.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <mutex>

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

/** FFTW alone: a measured out-of-place real-to-complex plan on FFTW's own
    aligned buffers, executed over and over on the same noise. Planned under
    the planner lock after the engine's plan: FFTW's wisdom is process-wide,
    so both run the same plan. */
struct BareFftwTransform
{
    explicit BareFftwTransform (int size)
        : input (fftwf_alloc_real ((size_t) size))
        , bins (fftwf_alloc_complex ((size_t) size / 2 + 1))
    {
        {
            const std::lock_guard<std::mutex> lock (juce::QvRealFft::getPlannerLock());
            plan = fftwf_plan_dft_r2c_1d (size, input, bins, FFTW_MEASURE);
        }

        juce::Random random (1);

        for (int i = 0; i < size; ++i)
            input[i] = random.nextFloat() - 0.5f;
    }

    ~BareFftwTransform()
    {
        {
            const std::lock_guard<std::mutex> lock (juce::QvRealFft::getPlannerLock());
            fftwf_destroy_plan (plan);
        }

        fftwf_free (bins);
        fftwf_free (input);
    }

    void execute() noexcept { fftwf_execute (plan); }

    float* input;
    fftwf_complex* bins;
    fftwf_plan plan = nullptr;
};

template <typename Work>
double secondsForBatchOf (int count, Work&& work)
{
    const auto start = std::chrono::steady_clock::now();

    for (int i = 0; i < count; ++i)
    {
        work();
        benchmark::ClobberMemory();
    }

    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}
} // namespace

/** One frame (window while copying out of the history, transform, map every
    bin below N/2 onto the chart: what the FFT thread does for one bus
    channel) against FFTW's bare transform of the same size, in alternating
    batches. The speed a core gives one thread drifts (other threads on the
    same physical core, a shared virtual machine host), by up to 2x over
    seconds, so the two are only comparable when timed side by side: the
    iteration time is one frame's, the counters give the bare transform's and
    the ratio. */
static void BM_FftEngineFrameBesideBareFftw (benchmark::State& state)
{
    const auto size = (int) state.range (0);
    EngineRig rig (size);
    BareFftwTransform bare (size);
    constexpr int batch = 16;
    double frameSeconds = 0.0, bareSeconds = 0.0;

    for (auto _ : state)
    {
        const auto frame = secondsForBatchOf (batch, [&] { rig.engine.transformNewestFrame (rig.slot); });
        bareSeconds += secondsForBatchOf (batch, [&] { bare.execute(); });
        frameSeconds += frame;
        state.SetIterationTime (frame / batch);
    }

    const auto transforms = (double) batch * (double) state.iterations();
    state.counters["frame_ns"] = frameSeconds / transforms * 1.0e9;
    state.counters["bare_ns"] = bareSeconds / transforms * 1.0e9;
    state.counters["frame_over_bare"] = frameSeconds / bareSeconds;
}
BENCHMARK (BM_FftEngineFrameBesideBareFftw)->Arg (4096)->Arg (8192)->Arg (16384)->UseManualTime()->Iterations (200);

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
