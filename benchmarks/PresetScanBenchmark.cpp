// The byte scanner that reads foreign preset files, on an ordinary state and
// on one whose first snapshot holds very many entries: its time must grow
// with the file, not with the square of it.

#include <benchmark/benchmark.h>
#include "processor/PluginInstance.h"
#include "parameters/Preset.h"

namespace
{
std::string ordinaryState()
{
    CalvexaPluginInstance instance;
    juce::MemoryBlock chunk;
    instance.getStateInformation (chunk);
    return { static_cast<const char*> (chunk.getData()), chunk.getSize() };
}

/** The ordinary state with its first entry repeated `copies` more times. */
std::string stateWithRepeatedEntry (int copies)
{
    const auto state = ordinaryState();
    const std::string name ("PARAM\0", 6);
    const auto first = state.find (name);
    const auto second = state.find (name, first + 1);
    const auto entry = state.substr (first, second - first);

    auto result = state.substr (0, second);

    for (int i = 0; i < copies; ++i)
        result += entry;

    return result + state.substr (second);
}

void BM_ScanOrdinaryState (benchmark::State& state)
{
    const auto bytes = ordinaryState();

    for (auto _ : state)
        benchmark::DoNotOptimize (CalvexaPreset::parseVstPresetData (bytes.data(), bytes.size()));
}
BENCHMARK (BM_ScanOrdinaryState)->Unit (benchmark::kMillisecond);

void BM_ScanSnapshotWithManyEntries (benchmark::State& state)
{
    const auto bytes = stateWithRepeatedEntry ((int) state.range (0));

    for (auto _ : state)
        benchmark::DoNotOptimize (CalvexaPreset::parseVstPresetData (bytes.data(), bytes.size()));

    state.SetComplexityN (state.range (0));
}
BENCHMARK (BM_ScanSnapshotWithManyEntries)->RangeMultiplier (10)->Range (1000, 100000)->Complexity()->Unit (benchmark::kMillisecond);
} // namespace
