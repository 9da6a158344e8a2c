// One full repaint of the editor at its default size (1150 × 678) with the
// software renderer: every part of the window drawn into an image, as the
// window system asks for after the window was covered. The target is well
// under half a 60 Hz frame (8.3 ms).

#include "gui/editor/PluginEditor.h"
#include "processor/PluginInstance.h"

#include <benchmark/benchmark.h>
#include <qv_test/ManualFrameClock.h>

namespace
{
void BM_EditorFullRepaint (benchmark::State& state)
{
    juce::TemporaryFile presets;
    qv_test::ManualFrameClock clock;
    CalvexaPluginInstance instance ([&clock] (CalvexaPluginInstance& i, CalvexaParamsManager& m) -> juce::AudioProcessorEditor* { return new CalvexaAudioProcessorEditor (i, m, &clock); },
                                    { presets.getFile().getChildFile ("config"), presets.getFile().getChildFile ("Documents") });
    instance.getUnitLink().stopAutoConnectTimer();

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditor());
    juce::Image image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }

    state.counters["width"] = editor->getWidth();
    state.counters["height"] = editor->getHeight();
}
} // namespace

BENCHMARK (BM_EditorFullRepaint)->Unit (benchmark::kMillisecond);
