// The audio callback against a bare feed, timed in alternating runs in one
// process (counter callback_over_bare), and a plain copy of the same block.
// Run with --benchmark_repetitions and compare medians.
//
// Where the ring's reader runs decides what a fed block costs: on another core
// every line the writer fills was last read there and must be taken back; on
// the writer's own core the ring stays in that core's cache. Left to the
// scheduler, the placement changes from one repetition to the next, so the
// feed benchmarks place both threads themselves, both ways (second argument:
// 0 the reader on another core, 1 on the writer's core). Give the process at
// least two CPUs (e.g. taskset -c 6,7). On a virtual machine two CPUs can be
// the two threads of one physical core, which share its caches: then "another
// core" reads like the writer's own.

#include <benchmark/benchmark.h>

#include "parameters/ParamsManager.h"
#include "processor/CalvexaAudioPath.h"
#include "qv_meters/analyser/QvFftChartBuilder.h"
#include "qv_meters/analyser/QvRingIndex.h"

#include <algorithm>
#include <chrono>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int analyserFftSize = 8192; // the default resolution
constexpr int analyserHop = analyserFftSize / 2;

juce::AudioBuffer<float> noiseBlock (int numSamples)
{
    juce::AudioBuffer<float> block (2, numSamples);
    juce::Random random (1);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            block.setSample (channel, i, random.nextFloat() - 0.5f);

    return block;
}

/** The ring size the engine picks for a block size at the default resolution. */
int ringCapacityFor (int blockSize)
{
    const auto minimumCapacity = (int) std::ceil (sampleRate * juce::QvFftProcessor::minimumRingMs / 1000.0);
    return std::max ({ 2 * analyserHop, 2 * blockSize, minimumCapacity });
}

/** How many blocks fit into a ring that holds less than a hop. */
int blocksPerRun (int blockSize)
{
    return std::max (1, (ringCapacityFor (blockSize) - analyserHop) / blockSize);
}

double seconds (std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double> (d).count();
}

/** Places the thread that constructs a rig and the threads the rig starts.
    Threads inherit the CPUs of the thread that starts them: the constructing
    thread first moves to the reader's CPU, builds the rig (its draining
    thread, or the engine's FFT thread started by the apply), then moves to
    the writer's CPU. Restores the thread's CPUs when destroyed. Without two
    allowed CPUs it places nothing. */
class ThreadPlacement
{
public:
    enum Kind
    {
        readerOnAnotherCore = 0,
        readerOnWritersCore = 1
    };

    explicit ThreadPlacement (int kind)
    {
#if defined(__linux__)
        CPU_ZERO (&original);

        if (sched_getaffinity (0, sizeof (original), &original) != 0 || CPU_COUNT (&original) < 2)
            return;

        for (int cpu = 0; cpu < CPU_SETSIZE && readerCpu < 0; ++cpu)
            if (CPU_ISSET (cpu, &original))
                (writerCpu < 0 ? writerCpu : readerCpu) = cpu;

        if (kind == readerOnWritersCore)
            readerCpu = writerCpu;

        placed = moveTo (readerCpu);
#else
        juce::ignoreUnused (kind);
#endif
    }

    /** Call once the rig has started its threads. */
    void moveToWriterCpu()
    {
#if defined(__linux__)
        if (placed)
            moveTo (writerCpu);
#endif
    }

    ~ThreadPlacement()
    {
#if defined(__linux__)
        if (placed)
            sched_setaffinity (0, sizeof (original), &original);
#endif
    }

private:
#if defined(__linux__)
    static bool moveTo (int cpu)
    {
        cpu_set_t one;
        CPU_ZERO (&one);
        CPU_SET (cpu, &one);
        return sched_setaffinity (0, sizeof (one), &one) == 0;
    }

    cpu_set_t original;
    int writerCpu = -1, readerCpu = -1;
    bool placed = false;
#endif
};

/** A prepared audio path, optionally auditioning EQ2 in mid/side, with the
    analyser running: a chart builder attached and the FFT thread draining
    the ring. The block is processed in place, over and over. */
struct PathRig
{
    PathRig (int blockSize, bool audition)
        : block (noiseBlock (blockSize))
    {
        path.registerParamListeners();
        manager.setNonAutomatableParamValue (nullptr, ParamData::naAuditingOption, true);

        auto& engine = path.getFftEngine();
        engine.requestAnalyserOn (true);
        engine.requestFftSize (analyserFftSize);
        engine.requestOverlap (2);
        path.prepare (sampleRate, blockSize, 2, 2);

        builder = std::make_unique<juce::QvFftChartBuilder> (engine);
        builder->plotArea = { 0.0f, 0.0f, 1000.0f, 400.0f };
        builder->updateBounds();

        for (int i = 0; i < 100 && (engine.isPauseRequested() || ! engine.isThreadRunning()); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        if (audition)
        {
            manager.setParamValue (nullptr, ParamData::idEqMode, 1.0f);
            manager.setNonAutomatableParamValue (nullptr, ParamData::naFilterAuditionLeft, ParamData::auditionEq2);
        }

        // Past every glide and cross-fade.
        for (int i = 0; i < (int) sampleRate / blockSize; ++i)
        {
            waitForDrain();
            path.process (block, 2);
        }
    }

    ~PathRig() { builder.reset(); }

    /** Until the FFT thread has taken every whole hop. */
    void waitForDrain()
    {
        auto& engine = path.getFftEngine();

        while (engine.getNumQueuedSamples() >= engine.getHop())
            std::this_thread::yield();
    }

    CalvexaParamsManager manager;
    CalvexaAudioPath path { manager };
    std::unique_ptr<juce::QvFftChartBuilder> builder;
    juce::AudioBuffer<float> block;
};

/** The least the feed can be: the two stereo buses copied into a ring of the
    same size with one release store per block, drained hop by hop into a
    history by another thread. */
struct BareFeed
{
    explicit BareFeed (int blockSize)
        : ring (ringCapacityFor (blockSize))
        , block (noiseBlock (blockSize))
    {
        for (auto& bus : buses)
            bus.setSize (2, ring.getCapacity());

        for (auto& bus : history)
            bus.setSize (2, analyserHop);

        drainer = std::thread ([this] { drain(); });
    }

    ~BareFeed()
    {
        stop = true;
        drainer.join();
    }

    void feed() noexcept
    {
        const auto r = ring.prepareToWrite (block.getNumSamples());

        for (auto& bus : buses)
        {
            for (int channel = 0; channel < 2; ++channel)
            {
                const auto* source = block.getReadPointer (channel);
                auto* dest = bus.getWritePointer (channel);
                std::copy (source, source + r.size1, dest + r.start1);
                std::copy (source + r.size1, source + r.size1 + r.size2, dest + r.start2);
            }
        }

        ring.finishedWrite (r.getTotalSize());
    }

    void waitForDrain() const
    {
        while (ring.getNumReady() >= analyserHop)
            std::this_thread::yield();
    }

    void drain()
    {
        while (! stop.load())
        {
            if (ring.getNumReady() < analyserHop)
            {
                std::this_thread::sleep_for (std::chrono::microseconds (200));
                continue;
            }

            const auto r = ring.prepareToRead (analyserHop);

            for (size_t bus = 0; bus < buses.size(); ++bus)
            {
                for (int channel = 0; channel < 2; ++channel)
                {
                    const auto* source = buses[bus].getReadPointer (channel);
                    auto* dest = history[bus].getWritePointer (channel);
                    std::copy (source + r.start1, source + r.start1 + r.size1, dest);
                    std::copy (source + r.start2, source + r.start2 + r.size2, dest + r.size1);
                }
            }

            ring.finishedRead (r.getTotalSize());
        }
    }

    juce::QvRingIndex ring;
    juce::AudioBuffer<float> block;
    std::array<juce::AudioBuffer<float>, 2> buses, history;
    std::atomic<bool> stop { false };
    std::thread drainer;
};

/** Blocks come far faster here than in real time, so each reader is given
    the time to empty its ring between runs of as many blocks as the ring
    holds; only the runs are timed. */
template <typename Rig, typename Feed>
double secondsForDrainedRun (Rig& rig, int runLength, Feed&& feedOneBlock)
{
    rig.waitForDrain();
    const auto start = std::chrono::steady_clock::now();

    for (int i = 0; i < runLength; ++i)
    {
        feedOneBlock();
        benchmark::ClobberMemory();
    }

    return seconds (std::chrono::steady_clock::now() - start);
}

/** The callback with the analyser running and the bare feed, in alternating
    runs. The speed a core gives one thread drifts (other threads on the same
    physical core, a shared virtual machine host), by up to 2x over seconds,
    so the two are only comparable when timed side by side. The iteration time is
    one run of callbacks; the counters give each one's time per block and
    their ratio. */
void runCallbackBesideBareFeed (benchmark::State& state, bool audition)
{
    const auto blockSize = (int) state.range (0);
    ThreadPlacement placement ((int) state.range (1));
    PathRig rig (blockSize, audition);
    BareFeed bare (blockSize);
    placement.moveToWriterCpu();

    const auto runLength = blocksPerRun (blockSize);
    double callbackSeconds = 0.0, bareSeconds = 0.0;

    for (auto _ : state)
    {
        bare.waitForDrain();
        const auto callback = secondsForDrainedRun (rig, runLength, [&] { rig.path.process (rig.block, 2); });
        rig.waitForDrain();
        bareSeconds += secondsForDrainedRun (bare, runLength, [&] { bare.feed(); });

        callbackSeconds += callback;
        state.SetIterationTime (callback);
    }

    const auto blocks = (double) runLength * (double) state.iterations();
    state.counters["callback_ns"] = callbackSeconds / blocks * 1.0e9;
    state.counters["bare_ns"] = bareSeconds / blocks * 1.0e9;
    state.counters["callback_over_bare"] = callbackSeconds / bareSeconds;
}

// The waits between runs last up to a few milliseconds: a fixed number of runs.
constexpr int drainedRuns = 300;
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
BENCHMARK (BM_PlainCopyOfTheBlock)->Arg (64)->Arg (512)->Arg (4096);

static void BM_PassThroughCallbackBesideBareFeed (benchmark::State& state)
{
    runCallbackBesideBareFeed (state, false);
}
BENCHMARK (BM_PassThroughCallbackBesideBareFeed)->ArgsProduct ({ { 64, 512, 4096 }, { 0, 1 } })->UseManualTime()->Iterations (drainedRuns);

static void BM_MidSideAuditionCallbackBesideBareFeed (benchmark::State& state)
{
    runCallbackBesideBareFeed (state, true);
}
BENCHMARK (BM_MidSideAuditionCallbackBesideBareFeed)->ArgsProduct ({ { 64, 512, 4096 }, { 0, 1 } })->UseManualTime()->Iterations (drainedRuns);

/** A long run of the pass-through callback at the pace of real time, each
    block timed on its own while the FFT thread works beside it: the median
    block, the slowest one and their ratio, as counters. */
static void BM_PassThroughCallback_SlowestBlockOfALongRun (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    ThreadPlacement placement (ThreadPlacement::readerOnAnotherCore);
    PathRig rig (blockSize, false);
    placement.moveToWriterCpu();
    const auto blockPeriod = std::chrono::duration<double> (blockSize / sampleRate);
    const auto numBlocks = (int) (4.0 * sampleRate / blockSize); // four seconds of audio
    std::vector<double> times ((size_t) numBlocks);

    for (auto _ : state)
    {
        auto due = std::chrono::steady_clock::now();

        for (auto& t : times)
        {
            due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockPeriod);
            const auto start = std::chrono::steady_clock::now();
            rig.path.process (rig.block, 2);
            t = seconds (std::chrono::steady_clock::now() - start);
            std::this_thread::sleep_until (due);
        }
    }

    std::sort (times.begin(), times.end());
    const auto median = times[times.size() / 2];
    state.counters["median_ns"] = median * 1.0e9;
    state.counters["p99_ns"] = times[times.size() * 99 / 100] * 1.0e9;
    state.counters["slowest_ns"] = times.back() * 1.0e9;
    state.counters["slowest_over_median"] = times.back() / median;
}
BENCHMARK (BM_PassThroughCallback_SlowestBlockOfALongRun)->Arg (64)->Arg (512)->Arg (4096)->Iterations (1)->Unit (benchmark::kMillisecond);
