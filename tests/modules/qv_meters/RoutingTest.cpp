// The louder-channel routing on the FFT thread, seen in published frames: a
// sine on one channel, silence on the other, and a bus that is switched off.

#include <gtest/gtest.h>

#include "FftEngineRig.h"

#include <cmath>

using fft_test::EngineRig;

TEST (FftRouting, aSineOnOneChannelIsShownAndADisabledBusIsLeftUntouched)
{
    constexpr int n = 1024, sineBin = 64;
    constexpr double rate = 48000.0;
    EngineRig rig;
    rig.engine.requestFftSize (n);
    rig.engine.requestAnalyserOn (true);
    rig.prepare ({ 2, 2 }, 512, rate);
    rig.attachBuilder();
    ASSERT_TRUE (rig.waitForApply());
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return rig.engine.isThreadRunning(); }));

    rig.engine.setBusEnabled (1, false);

    const auto total = 4 * n;
    std::vector<float> sine ((size_t) total), silence ((size_t) total, 0.0f);
    for (int i = 0; i < total; ++i)
        sine[(size_t) i] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * sineBin * i / n);

    // Bus 0: the sine on the left only. Bus 1: a loud sine, but switched off.
    const std::vector<std::vector<std::vector<float>>> signal { { sine, silence }, { sine, sine } };
    const auto hop = rig.engine.getHop();
    rig.engine.frameRequest = false;
    rig.feed (signal, 0, total - hop, 256);
    rig.engine.frameRequest = true;
    rig.feed (signal, total - hop, hop, 256);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return ! rig.engine.frameRequest.load(); }));

    const auto& slot = *rig.engine.newestSlot.load();
    const auto floorY = rig.floorY();

    // A full-scale sine centred on a bin reads 0 dB: the top of the plot.
    EXPECT_NEAR (slot[0].getSample (0, sineBin), EngineRig::top, 0.05f);

    for (int k = 0; k < n / 2; ++k)
    {
        ASSERT_EQ (slot[0].getSample (1, k), floorY) << "the silent right channel lies on the floor, bin " << k;
        ASSERT_LE (slot[0].getSample (0, k), floorY) << "channel 0 keeps the louder (left) curve, bin " << k;

        for (int channel = 0; channel < 2; ++channel)
            ASSERT_EQ (slot[1].getSample (channel, k), floorY) << "the disabled bus is not touched, bin " << k;
    }

    // Far from the sine, the Blackman-Harris sidelobes keep the left curve
    // more than 90 dB down, so it meets the floor there too.
    EXPECT_EQ (slot[0].getSample (0, sineBin + 40), floorY);
}
