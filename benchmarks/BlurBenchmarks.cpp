#include "qv_gui/drawing/QvStackBlur.h"

#include <benchmark/benchmark.h>

// Blur of a one-channel 1000 × 600 mask (the editor's size at scale 1) at the
// radii the shadows use, and at the largest radius.
static void BM_StackBlur1000x600 (benchmark::State& state)
{
    juce::Image mask (juce::Image::SingleChannel, 1000, 600, true);
    {
        juce::Graphics g (mask);
        g.setColour (juce::Colours::white);
        g.fillEllipse (100.0f, 100.0f, 800.0f, 400.0f);
    }

    const auto radius = (unsigned int) state.range (0);

    for (auto _ : state)
    {
        juce::applyStackBlur (mask, radius);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * 1000 * 600);
}

BENCHMARK (BM_StackBlur1000x600)->Arg (2)->Arg (5)->Arg (10)->Arg (254)->Unit (benchmark::kMillisecond);
