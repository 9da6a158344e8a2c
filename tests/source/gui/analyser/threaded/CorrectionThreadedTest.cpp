// Parameter writes on the message thread while the FFT thread recalculates
// the input correction; meant to be run under ThreadSanitizer.

#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>

#include <qv_test/TestPluginInstance.h>

#include "parameters/ParamData.h"
#include "gui/analyser/FilterSpectralPlot.h"
#include "qv_meters/analyser/QvFftChartBuilder.h"
#include "qv_meters/analyser/QvFftProcessor.h"

#include <atomic>
#include <thread>

using namespace ParamData;

TEST (CorrectionThreaded, ParameterWritesWhileTheFftThreadRecalculates)
{
    qv_test::TestPluginInstance instance;
    auto& manager = instance.manager();
    juce::QvFftProcessor engine;

    const auto layout = juce::QvFftBufferSetLayout::mainBuses (48000, 256, 2, 2);
    engine.requestFftSize (4096);
    engine.requestAnalyserOn (true);
    engine.prepareBuses (48000.0, layout);

    auto builder = std::make_unique<juce::QvFftChartBuilder> (engine);
    builder->setPlotArea ({ 0.0f, 0.0f, 1038.0f, 379.0f });
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return engine.isThreadRunning() && ! engine.isPauseRequested(); }, 20000));

    auto mirror = std::make_unique<CVX_FilterSpectralPlotMirror> (manager);
    const auto handOver = [&] {
        auto plot = mirror->createPlot();
        plot->engine = &engine;
        plot->plotIndex = 0;
        mirror->attachTo (&engine, 0);
        engine.setSpectralPlot (0, std::move (plot));
    };
    handOver();

    // The audio thread keeps the FFT thread busy with hops meanwhile.
    std::atomic<bool> stop { false };
    std::thread audio ([&] {
        std::vector<juce::AudioBuffer<float>> copies (2, juce::AudioBuffer<float> (2, 256));
        juce::Random random (5);
        for (auto& c : copies)
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    c.setSample (ch, i, random.nextFloat() - 0.5f);

        while (! stop.load())
        {
            engine.pushAudioBlock (copies, 256);
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    for (auto id : { idEq1BypassL, idEq2BypassR, idHpfBypassL, idPulBypassR })
        manager.setParamValue (nullptr, id, 0.0f);

    juce::Random random (11);
    const int gains[] = { idEq1GainL, idEq2GainR, idEq3GainL, idEq4GainR };

    for (int round = 0; round < 400; ++round)
    {
        for (int i = 0; i < 10; ++i)
        {
            manager.setParamValue (nullptr, gains[random.nextInt (4)], random.nextFloat() * 30.0f - 15.0f);
            manager.setParamValue (nullptr, idHpfFreqL, 10.0f + random.nextFloat() * 230.0f);
            manager.setParamValue (nullptr, idPulLoBoostR, random.nextFloat() * 10.0f);
        }

        if (round % 50 == 10)
            manager.setNonAutomatableParamValue (nullptr, naAnalyserResolution, 6 + random.nextInt (7));

        if (round % 100 == 60)
        {
            // A new mirror and plot replace the old ones while the thread runs.
            mirror = std::make_unique<CVX_FilterSpectralPlotMirror> (manager);
            handOver();
        }

        qv_test::runMessageLoopFor (1);
    }

    // The last settings reach the plot: stop the thread once it has taken the
    // last request (however long a loaded machine keeps it from running),
    // then compare with a plot computed here.
    stop = true;
    audio.join();
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return ! engine.hasPendingPlotRequests(); }, 20000));
    engine.requestAnalyserOn (false);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return ! engine.isThreadRunning() && ! engine.isPauseRequested(); }, 5000));

    const auto* running = engine.getPlot (0);
    ASSERT_NE (running, nullptr);
    ASSERT_GT (running->plotValueCount, 0);

    auto reference = mirror->createPlot();
    reference->prepareToPlot (engine.getSampleRate(), running->plotValueCount, 2);
    reference->recalculatePlotGraph (reference->plotValues, reference->plotOmegas);

    for (int channel = 0; channel < 2; ++channel)
        for (int bin = 0; bin < running->plotValueCount; bin += 13)
            ASSERT_FLOAT_EQ (running->getPlotValues (channel)[bin], reference->getPlotValues (channel)[bin]) << channel << " " << bin;

    builder.reset();
}
