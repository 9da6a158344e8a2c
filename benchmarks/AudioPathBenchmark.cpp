// The audio callback against a plain copy of the same block.

#include <benchmark/benchmark.h>

#include "parameters/ParamsManager.h"
#include "processor/CalvexaAudioPath.h"
#include "qv_meters/analyser/QvFftChartBuilder.h"

#include <chrono>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;

juce::AudioBuffer<float> noiseBlock (int numSamples)
{
    juce::AudioBuffer<float> block (2, numSamples);
    juce::Random random (1);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            block.setSample (channel, i, random.nextFloat() - 0.5f);

    return block;
}

enum class Analyser
{
    idle,   ///< no editor open: nothing drains the ring, which stays full
    running ///< the FFT thread drains the ring: every block is written into it
};



/** A prepared audio path, optionally auditioning EQ2 in mid/side. The block
    is processed in place, over and over. */
struct PathRig
{
    PathRig (int blockSize, bool audition, Analyser analyser)
        : block (noiseBlock (blockSize))
    {
        path.registerParamListeners();
        manager.setNonAutomatableParamValue (nullptr, ParamData::naAuditingOption, true);

        auto& engine = path.getFftEngine();
        engine.requestAnalyserOn (true);
        engine.requestFftSize (8192); // the default resolution
        engine.requestOverlap (2);
        path.prepare (sampleRate, blockSize, 2, 2);

        if (analyser == Analyser::running)
        {
            builder = std::make_unique<juce::QvFftChartBuilder> (engine);
            builder->plotArea = { 0.0f, 0.0f, 1000.0f, 400.0f };
            builder->updateBounds();
        }

        for (int i = 0; i < 100 && (engine.isPauseRequested() || engine.getFifoCapacity() == 0); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        if (audition)
        {
            manager.setParamValue (nullptr, ParamData::idEqMode, 1.0f);
            manager.setNonAutomatableParamValue (nullptr, ParamData::naFilterAuditionLeft, ParamData::auditionEq2);
        }

        // Past every glide and cross-fade (and, idle, until the ring is full).
        for (int i = 0; i < (int) sampleRate / blockSize; ++i)
            path.process (block, 2);
    }

    ~PathRig() { builder.reset(); }

    CalvexaParamsManager manager;
    CalvexaAudioPath path { manager };
    std::unique_ptr<juce::QvFftChartBuilder> builder;
    juce::AudioBuffer<float> block;
};

void runCallback (benchmark::State& state, bool audition)
{
    PathRig rig ((int) state.range (0), audition, Analyser::idle);

    for (auto _ : state)
    {
        rig.path.process (rig.block, 2);
        benchmark::ClobberMemory();
    }
}

/** Blocks come far faster here than in real time, so the FFT thread is given
    the time to drain the ring between runs of one hop's worth of blocks; the
    time reported is the average per block over such a run, which includes
    one wake-up of the FFT thread, as in real time. */
void runCallbackFeedingTheAnalyser (benchmark::State& state, bool audition)
{
    const auto blockSize = (int) state.range (0);
    PathRig rig (blockSize, audition, Analyser::running);
    auto& engine = rig.path.getFftEngine();
    const auto blocksPerRun = juce::jmax (1, engine.getHop() / blockSize - 1);

    for (auto _ : state)
    {
        while (engine.getNumQueuedSamples() >= engine.getHop())
            std::this_thread::yield();

        const auto start = std::chrono::steady_clock::now();

        for (int i = 0; i < blocksPerRun; ++i)
            rig.path.process (rig.block, 2);

        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (elapsed.count() / blocksPerRun);
    }
}
} // namespace

static void BM_PlainCopyOfTheBlock (benchmark::State& state)
{
    const auto numSamples = (int) state.range (0);
    const auto input = noiseBlock (numSamples);
    juce::AudioBuffer<float> output (2, numSamples);

    for (auto _ : state)
    {
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::copy (output.getWritePointer (channel), input.getReadPointer (channel), numSamples);

        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_PlainCopyOfTheBlock)->Arg (64)->Arg (512)->Arg (1024);

static void BM_PassThroughCallback_AnalyserIdle (benchmark::State& state) { runCallback (state, false); }
BENCHMARK (BM_PassThroughCallback_AnalyserIdle)->Arg (64)->Arg (512)->Arg (1024);

static void BM_PassThroughCallback_AnalyserRunning (benchmark::State& state) { runCallbackFeedingTheAnalyser (state, false); }
BENCHMARK (BM_PassThroughCallback_AnalyserRunning)->Arg (64)->Arg (512)->Arg (1024)->UseManualTime();

static void BM_MidSideAuditionCallback_AnalyserIdle (benchmark::State& state) { runCallback (state, true); }
BENCHMARK (BM_MidSideAuditionCallback_AnalyserIdle)->Arg (64)->Arg (512)->Arg (1024);

static void BM_MidSideAuditionCallback_AnalyserRunning (benchmark::State& state) { runCallbackFeedingTheAnalyser (state, true); }
BENCHMARK (BM_MidSideAuditionCallback_AnalyserRunning)->Arg (64)->Arg (512)->Arg (1024)->UseManualTime();
