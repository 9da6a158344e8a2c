// The audio callback on its own thread while the message thread changes
// auditions, channel modes and analyser settings; meant to be run under
// ThreadSanitizer.

#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>

#include "ProcessorRig.h"
#include "processor/CalvexaAudioPath.h"

#include <thread>

using namespace ParamData;

TEST (AudioPathThreaded, auditionAndAnalyserChangesReachTheRunningCallbackSafely)
{
    ManagerHost host;
    auto& manager = host.manager();
    CalvexaAudioPath path (manager);
    path.registerParamListeners();
    manager.setNonAutomatableParamValue (nullptr, naAuditingOption, true);
    path.getFftEngine().requestAnalyserOn (true);
    path.prepare (48000.0, 256, 2, 2);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 300);
        juce::Random random (5);

        while (! stop.load())
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (channel, i, random.nextFloat() - 0.5f);

            path.process (buffer, 2);

            for (int channel = 0; channel < 2; ++channel)
                if (! std::isfinite (buffer.getMagnitude (channel, 0, buffer.getNumSamples())))
                    finite = false;

            ++blocks;
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    // The changes go on for some hundred steps (about two seconds) and until
    // the callback has run as many blocks among them: counted, not timed, so
    // that a loaded machine that starves the audio thread only makes the test
    // take longer.
    constexpr int minimumBlocks = 600;
    juce::Random random (9);
    const auto deadline = juce::Time::getMillisecondCounter() + 120000;
    int steps = 0;

    while ((blocks.load() < minimumBlocks || steps < minimumBlocks) && juce::Time::getMillisecondCounter() < deadline)
    {
        ++steps;

        switch (random.nextInt (7))
        {
        case 0: manager.setParamValue (nullptr, idEqMode, (float) random.nextInt (3)); break;
        case 1: manager.setNonAutomatableParamValue (nullptr, random.nextBool() ? naFilterAuditionLeft : naFilterAuditionRight, random.nextInt (13)); break;
        case 2: manager.setParamValue (nullptr, idEq2FreqL + random.nextInt (2), 200.0f + (float) random.nextInt (2000)); break;
        case 3: manager.setNonAutomatableParamValue (nullptr, naAuditingOption, random.nextInt (4) != 0); break;
        case 4: path.getFftEngine().requestFftSize (1024 << random.nextInt (4)); break;
        case 5: path.getFftEngine().requestAnalyserOn (random.nextBool()); break;
        default: manager.setParamValue (nullptr, idHpfSlopeL, (float) random.nextInt (2)); break;
        }

        qv_test::runMessageLoopFor (3);
    }

    stop = true;
    audio.join();

    EXPECT_GE (blocks.load(), minimumBlocks);
    EXPECT_TRUE (finite.load());
}
