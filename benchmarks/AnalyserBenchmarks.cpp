// The spectrum analyser's per-frame costs: the routing of one requested frame
// (two stereo buses, the input corrected), the correction's recalculation,
// and the chart builder's frame.

#include <benchmark/benchmark.h>

#include "gui/analyser/FilterSpectralPlot.h"
#include "parameters/ParamData.h"
#include <qv_test/TestPluginInstance.h>
#include "qv_meters/analyser/QvFftChartBuilder.h"
#include "qv_meters/analyser/QvFftProcessor.h"

using namespace ParamData;

namespace
{
// Pumps the message loop in 5 ms slices until the condition holds, for at most 1000 tries (about
// five seconds). It returns without any error if the condition never holds, and the benchmark then
// runs on whatever state was reached.
template <typename Condition>
void waitUntil (Condition condition)
{
    for (int i = 0; i < 1000 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

using Instance = qv_test::TestPluginInstance;

/** Every section of both channels engaged with audible settings. */
void engageEverySection (CalvexaParamsManager& manager)
{
    // Only left-channel ids are listed. The loop below also writes each value to id + 1, so these
    // 22 pairs set 44 parameters.
    const std::pair<int, float> settings[] = {
        { idHpfBypassL, 0 },
        { idHpfFreqL, 80 },
        { idHpfSlopeL, 1 },
        { idHpfResonantEnableL, 1 },
        { idHpfResonanceL, 40 },
        { idLpfBypassL, 0 },
        { idLpfFreqL, 18000 },
        { idEq1BypassL, 0 },
        { idEq1GainL, 4 },
        { idEq2BypassL, 0 },
        { idEq2GainL, -3 },
        { idEq3BypassL, 0 },
        { idEq3GainL, 2 },
        { idEq4BypassL, 0 },
        { idEq4GainL, 5 },
        { idEq4ShelfEnableL, 1 },
        { idPulBypassL, 0 },
        { idPulLoBoostL, 5 },
        { idPulLoCutL, 3 },
        { idPulHiBoostL, 6 },
        { idPulHiBoostBandwidthL, 4 },
        { idPulHiCutL, 2 },
    };

    for (auto [id, value] : settings)
    {
        manager.setParamValue (nullptr, id, value);
        manager.setParamValue (nullptr, id + 1, value); // the right (or side) channel too
    }
}

/** An applied engine with two stereo buses of noise, the input corrected. */
struct RoutingRig
{
    // The size, overlap and analyser requests come before prepareBuses, which builds two stereo
    // main buses at 48 kHz with 512-sample blocks. Audio is pushed only after the FFT thread runs
    // unpaused.
    explicit RoutingRig (int fftSize)
    {
        engine.requestFftSize (fftSize);
        engine.requestOverlap (2);
        engine.requestAnalyserOn (true);

        const auto layout = juce::QvFftBufferSetLayout::mainBuses (48000, 512, 2, 2);
        engine.prepareBuses (48000.0, layout);

        builder.setPlotArea ({ 0.0f, 0.0f, 1038.0f, 379.0f });
        waitUntil ([this] { return engine.isThreadRunning() && ! engine.isPauseRequested(); });

        engageEverySection (instance.manager());
        // The plot points back at the engine as plot 0, the mirror attaches to the same index, and
        // the engine then takes ownership of the plot.
        auto plot = mirror.createPlot();
        plot->engine = &engine;
        plot->plotIndex = 0;
        mirror.attachTo (&engine, 0);
        engine.setSpectralPlot (0, std::move (plot));

        // Seed 1 makes the noise repeatable; there is one stereo 512-sample copy per bus.
        juce::Random random (1);
        std::vector<juce::AudioBuffer<float>> copies (2, juce::AudioBuffer<float> (2, 512));

        // Pushes at least fftSize + 1024 samples. For 2048 the loop runs for pushed = 0 to 2560,
        // which is six blocks or 3072 samples. After each block it waits until the FFT thread has
        // taken every whole hop.
        for (int pushed = 0; pushed < fftSize + 1024; pushed += 512)
        {
            for (auto& copy : copies)
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < 512; ++i)
                        copy.setSample (channel, i, random.nextFloat() - 0.5f);

            engine.pushAudioBlock (copies, 512);
            waitUntil ([this] { return engine.getNumQueuedSamples() < engine.getHop(); });
        }

        // With the history filled, the builder is detached and the timed loop drives
        // transformNewestFrame itself. The slot holds two stereo buffers of 2 × fftSize samples.
        engine.attachFftPathBuilder (nullptr);
        slot.assign (2, juce::AudioBuffer<float> (2, 2 * fftSize));
    }

    Instance instance;
    juce::QvFftProcessor engine;
    juce::QvFftChartBuilder builder { engine };
    CVX_FilterSpectralPlotMirror mirror { instance.manager() };
    juce::QvFftProcessor::Slot slot;
};
} // namespace

static void BM_AnalyserRoutingPerFrame (benchmark::State& state)
{
    RoutingRig rig ((int) state.range (0));

    for (auto _ : state)
    {
        // Each iteration transforms the same newest frame of the unchanged history into the rig's
        // slot.
        rig.engine.transformNewestFrame (rig.slot);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_AnalyserRoutingPerFrame)->Arg (2048)->Arg (32768)->Unit (benchmark::kMicrosecond);

static void BM_CorrectionRecalculation (benchmark::State& state)
{
    // No engine is involved here, only the plot prepared at 48 kHz, with the FFT size from the
    // argument and 2 channels.
    Instance instance;
    engageEverySection (instance.manager());
    CVX_FilterSpectralPlotMirror mirror (instance.manager());
    auto plot = mirror.createPlot();
    plot->prepareToPlot (48000.0, (int) state.range (0), 2);

    for (auto _ : state)
    {
        // Recomputes into the plot's own value and omega arrays.
        plot->recalculatePlotGraph (plot->plotValues, plot->plotOmegas);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_CorrectionRecalculation)->Arg (32768)->Unit (benchmark::kMillisecond);

static void BM_ChartBuilderFrame (benchmark::State& state)
{
    // Argument 0 is the plot width in pixels, argument 1 the FFT size.
    const auto width = (float) state.range (0);
    const auto fftSize = (int) state.range (1);
    juce::QvFftProcessor engine;
    engine.requestFftSize (fftSize);

    const auto layout = juce::QvFftBufferSetLayout::mainBuses (48000, 512, 2, 2);
    engine.prepareBuses (48000.0, layout);
    // Without an analyser request, this waits only for a ring to exist and for no pause to be
    // pending.
    waitUntil ([&] { return engine.getFifoCapacity() > 0 && ! engine.isPauseRequested(); });

    juce::QvFftChartBuilder builder (engine);
    builder.setFrequencyRange (6.0f, 50000.0f);
    builder.setPlotArea ({ 0.0f, 0.0f, width, 379.0f });
    builder.setEngagedBus (0, true);
    builder.setEngagedBus (1, true);

    // A pink-ish spectrum with noise, in chart coordinates, for both buses.
    std::vector<juce::AudioBuffer<float>> slots[2];
    // Only channel 0 of each bus gets values, in its first fftSize / 2 samples. Bin 0 gets 60 plus
    // up to 20, bin 999 gets 60 + 30 × 3 = 150 plus up to 20.
    juce::Random random (3);

    for (auto& slot : slots)
    {
        slot.assign (2, juce::AudioBuffer<float> (2, 2 * fftSize));

        for (auto& bus : slot)
            for (int bin = 0; bin < fftSize / 2; ++bin)
                bus.setSample (0, bin, 60.0f + 30.0f * std::log10 ((float) bin + 1.0f) + 20.0f * random.nextFloat());
    }

    int frame = 0;

    for (auto _ : state)
    {
        // frame & 1 alternates between the two slots, so consecutive frames differ.
        builder.drawFunction (slots[(frame++) & 1]);
        benchmark::DoNotOptimize (builder.busPaths[0]);
    }
}
// Both widths are crossed with both FFT sizes, giving four runs.
BENCHMARK (BM_ChartBuilderFrame)
    ->Args ({ 1038, 8192 })
    ->Args ({ 2076, 8192 })
    ->Args ({ 1038, 32768 })
    ->Args ({ 2076, 32768 })
    ->Unit (benchmark::kMicrosecond);
