// The analyser's input correction: the curve it computes from the unit's
// settings, and when its parameter mirror asks the FFT thread to recompute it.

#include <gtest/gtest.h>

#include <qv_test/TestPluginInstance.h>

#include "parameters/ParamData.h"
#include "gui/analyser/FilterSpectralPlot.h"
#include "qv_meters/analyser/QvFftProcessor.h"

#include <cmath>

using namespace ParamData;

namespace
{
// Every plot is prepared at this rate, and binOf and the omega checks divide by it, so at 4096
// bins one bin is 48000 / 4096 = 11.71875 Hz wide.
constexpr double sampleRate = 48000.0;

/** A parameter manager and a correction mirror on it. */
struct CorrectionRig
{
    // Starts each rig from a flat curve, so a test only has to write the settings it changes;
    // every later write goes through the mirror and not through the manager.
    CorrectionRig()
    {
        // Everything bypassed, both channels engaged at 0 dB: a flat curve.
        for (auto id : { idHpfBypassL, idLpfBypassL, idEq1BypassL, idEq2BypassL, idEq3BypassL, idEq4BypassL, idPulBypassL })
        {
            // Each right-channel parameter has the id just after its left one; the last mirror
            // test relies on this too, through firstChannelId + channel.
            set (id, 1.0f);
            set (id + 1, 1.0f);
        }

        // Both channels must be engaged here, because a disengaged channel reads exactly zero
        // whatever its other settings are.
        set (idEngageL, 1.0f);
        set (idEngageR, 1.0f);
        set (idOutLevelL, 0.0f);
        set (idOutLevelR, 0.0f);
    }

    /** Writes through the mirror's listener entry, so values off the legal
        steps (a bandwidth of 3) reach the model as given. */
    void set (int id, float value) { mirror.paramValueChanged (id, value); }

    /** A fresh plot of the mirror, prepared for `bins` values and computed. */
    std::unique_ptr<CVX_FilterSpectralPlot> compute (int bins, int resolution = 10)
    {
        // The resolution is written before createPlot, so the new plot carries it. The default of
        // 10 matches what a freshly registered mirror reads from the manager.
        mirror.nonAutomatableParamValueChanged (naAnalyserResolution, resolution);
        // Each call builds a new plot with its own buffers for two channels, so plots from earlier
        // calls keep their values; the softening test compares two such plots bin by bin.
        auto plot = mirror.createPlot();
        plot->prepareToPlot (sampleRate, bins, 2);
        plot->recalculatePlotGraph (plot->plotValues, plot->plotOmegas);
        return plot;
    }

    // Channel 0 is the left (mid) curve and channel 1 the right (side) curve; bin must be below
    // the count given to compute.
    static float value (const CVX_FilterSpectralPlot& plot, int channel, int bin)
    {
        return plot.getPlotValues (channel)[bin];
    }

    // Nearest bin for a frequency, rounded: 1000 Hz at 4096 bins gives 1000 * 4096 / 48000 =
    // 85.33, so bin 85, about 996 Hz.
    static int binOf (float hz, int bins) { return juce::roundToInt (hz * (float) bins / (float) sampleRate); }

    // The instance is declared before the mirror, so it is built first and destroyed last, and the
    // mirror never outlives the manager it listens to.
    qv_test::TestPluginInstance instance;
    CVX_FilterSpectralPlotMirror mirror { instance.manager() };
};

// Gives each TEST_F body the rig's set, compute and value helpers directly, on a rig already
// flattened by its constructor.
struct CorrectionFixture : public ::testing::Test,
                           public CorrectionRig
{
};
} // namespace

// With every section bypassed, the correction is the output level alone at every bin, on both
// channels. A zero and a non-zero level are used so that an output level that is ignored also
// shows.
TEST_F (CorrectionFixture, FlatSettingsGiveTheOutputLevelAtEveryBin)
{
    for (auto level : { 0.0f, 3.0f })
    {
        set (idOutLevelL, level);
        set (idOutLevelR, level);
        const auto plot = compute (1024);
        // The count follows the bins passed to prepareToPlot and not the resolution, which stays
        // at 10.
        ASSERT_EQ (plot->plotValueCount, 1024);

        for (int channel = 0; channel < 2; ++channel)
            for (int bin = 0; bin < 1024; ++bin)
                ASSERT_FLOAT_EQ (value (*plot, channel, bin), level) << "channel " << channel << " bin " << bin;
    }
}

// Checked with exact equality: a boosted output, an EQ2 boost of 12 and an active high-pass at 200
// Hz must all leave no trace on the left channel.
TEST_F (CorrectionFixture, ADisengagedChannelIsZeroWhateverItsSettings)
{
    set (idEngageL, 0.0f);
    set (idOutLevelL, 6.0f);
    set (idEq2BypassL, 0.0f);
    set (idEq2GainL, 12.0f);
    set (idHpfBypassL, 0.0f);
    set (idHpfFreqL, 200.0f);

    const auto plot = compute (2048);

    for (int bin = 0; bin < 2048; ++bin)
        ASSERT_EQ (value (*plot, 0, bin), 0.0f) << bin;
}

TEST_F (CorrectionFixture, ABellBoostIsCorrectedDownWithQOfAThirdOfItsBandwidth)
{
    // Left only: EQ2 +6 dB at 1 kHz with bandwidth 3, which the curve takes as Q 0.999.
    set (idEq2BypassL, 0.0f);
    // Only EQ2 of the left channel is active, so any deviation on that channel comes from this
    // band alone.
    set (idEq2FreqL, 1000.0f);
    set (idEq2GainL, 6.0f);
    set (idEq2BandwidthL, 3.0f);

    constexpr int bins = 4096;
    const auto plot = compute (bins);
    // The tolerance covers bin 85 sitting at about 996 Hz and not at exactly 1000 Hz.
    EXPECT_NEAR (value (*plot, 0, binOf (1000.0f, bins)), -6.0f, 0.05f);

    // A reference band is built at the same frequency and gain with Q 0.999. The plot must be its
    // inverse: minus its magnitude in dB at each checked bin.
    ParametricEqStructCPP reference;
    setParametricEqValues (&reference, 1000.0f, 6.0f, 0.999f);

    for (auto hz : { 50.0f, 300.0f, 700.0f, 1500.0f, 4000.0f, 15000.0f })
    {
        const auto bin = binOf (hz, bins);
        // Omega is found as in the plot, bin times bin width; for 300 Hz that is bin 26, at 304.69
        // Hz.
        float magnitude = 1.0f, omega = twoPiFloat * (float) bin * (float) (sampleRate / bins);
        // A one-point graph: the expected correction is -20 log10 of the magnitude the reference
        // leaves in it.
        FilterGraphData one { 0, 0, 1, &magnitude, &omega };
        reference.applyToGraph (&one);
        EXPECT_NEAR (value (*plot, 0, bin), -20.0f * std::log10 (magnitude), 1.0e-4f) << hz;
        EXPECT_LT (value (*plot, 0, bin), 0.0f) << "a boost is corrected downwards at " << hz;
    }

    // The right channel (side in mid/side) has its own settings: still flat.
    for (int bin = 0; bin < bins; bin += 7)
        ASSERT_FLOAT_EQ (value (*plot, 1, bin), 0.0f);
}

// Each case switches on one left-channel section. It must move the correction by more than 3 dB
// where it acts and by less than 0.5 dB where it should be quiet.
TEST_F (CorrectionFixture, EverySectionContributesInItsOwnPlace)
{
    // One section at a time: where it acts the correction moves, elsewhere not.
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, float>> settings;
        float actsAt, quietAt;
    };

    const Case cases[] = {
        { "HPF", { { idHpfBypassL, 0 }, { idHpfFreqL, 240 } }, 60.0f, 10000.0f },
        { "LPF", { { idLpfBypassL, 0 }, { idLpfFreqL, 2000 } }, 12000.0f, 100.0f },
        { "EQ1 shelf", { { idEq1BypassL, 0 }, { idEq1ShelfEnableL, 1 }, { idEq1FreqL, 200 }, { idEq1GainL, -8 } }, 40.0f, 10000.0f },
        { "EQ4 shelf", { { idEq4BypassL, 0 }, { idEq4ShelfEnableL, 1 }, { idEq4FreqL, 5000 }, { idEq4GainL, 8 } }, 18000.0f, 100.0f },
        { "passive", { { idPulBypassL, 0 }, { idPulLoBoostL, 8 }, { idPulLoFreqL, 60 } }, 30.0f, 10000.0f },
    };

    constexpr int bins = 8192;

    for (const auto& c : cases)
    {
        // A fresh rig per case, so one section's settings never carry into the next case; the
        // fixture's own rig stays flat and unused.
        CorrectionRig fresh;
        fresh.mirror.paramValueChanged (idEngageL, 1.0f);

        for (auto [id, v] : c.settings)
            fresh.set (id, v);

        const auto plot = fresh.compute (bins);
        // binOf at 8192 bins puts 60 Hz at bin 10 and 10 kHz at bin 1707, far apart on either side
        // of a 240 Hz corner.
        EXPECT_GT (std::abs (value (*plot, 0, binOf (c.actsAt, bins))), 3.0f) << c.name;
        EXPECT_LT (std::abs (value (*plot, 0, binOf (c.quietAt, bins))), 0.5f) << c.name;
    }
}

// Resolution 5 is the reference the softened plots are compared against. Resolutions 6, 10 and 12
// scale the high-pass correction by a factor that is the same at bins 0, 1, 5 and 169, and 13
// leaves it whole.
TEST_F (CorrectionFixture, ResolutionSoftensOnlyTheHighPassBelowAThirdOfTheRate)
{
    set (idHpfBypassL, 0.0f);
    set (idHpfFreqL, 240.0f);
    constexpr int bins = 512;
    // 512 bins make a third of the count 170.67, so bin 169 still lies inside the softened range.
    const auto unsoftened = compute (bins, 5);

    struct Case
    {
        int resolution;
        float factor;
    };

    for (auto c : { Case { 6, 0.6f / 169.0f + 0.4f }, Case { 10, 0.15f / 169.0f + 0.8f },
                    Case { 12, 0.05f / 169.0f + 0.95f }, Case { 13, 1.0f } })
    {
        const auto plot = compute (bins, c.resolution);

        for (auto bin : { 0, 1, 5, 169 })
            EXPECT_NEAR (value (*plot, 0, bin), value (*unsoftened, 0, bin) * c.factor, 1.0e-3f)
                << "resolution " << c.resolution << " bin " << bin;

        // Bin 170 is the first bin past the softened range and must match the reference exactly.
        EXPECT_FLOAT_EQ (value (*plot, 0, 170), value (*unsoftened, 0, 170)) << c.resolution;
    }

    // Too few bins for the factor (a third of 4 is one bin): left as it is.
    const auto tiny = compute (4, 6);
    // With 4 bins, resolution 6 must give the same bin 0 as resolution 5 and stay finite, so the
    // softening adds no division by a range that is too small.
    const auto tinyPlain = compute (4, 5);
    EXPECT_FLOAT_EQ (value (*tiny, 0, 0), value (*tinyPlain, 0, 0));
    EXPECT_TRUE (std::isfinite (value (*tiny, 0, 0)));
}

// Bin 0 is evaluated half a bin up, at 23.4375 Hz for 1024 bins, and not at zero. Other bins sit
// at their own index: bin 3 is at 140.625 Hz.
TEST_F (CorrectionFixture, BinZeroIsTakenAtHalfABin)
{
    const auto plot = compute (1024);
    const auto* omegas = static_cast<const float*> (plot->plotOmegas[0].getData());
    EXPECT_FLOAT_EQ (omegas[0], twoPiFloat * 0.5f * (float) (sampleRate / 1024));
    EXPECT_FLOAT_EQ (omegas[3], twoPiFloat * 3.0f * (float) (sampleRate / 1024));
}

TEST (CorrectionMirror, AsksForARecalculationOnlyWhenTheCurveChanges)
{
    qv_test::TestPluginInstance instance;
    auto& manager = instance.manager();
    juce::QvFftProcessor engine;
    CVX_FilterSpectralPlotMirror mirror (manager);
    // Building the mirror reads every current value, but without an engine attached this must not
    // count as a request.
    EXPECT_EQ (mirror.getNumRequests(), 0) << "registration delivers values without asking";

    // From here each change to the curve counts one request, until the mirror is detached with a
    // null engine.
    mirror.attachTo (&engine, 0);

    struct Case
    {
        const char* what;
        int id;
        float value;
        bool asks;
    };

    // Each write follows the previous ones in the table.
    const Case cases[] = {
        { "EQ2 gain changed", idEq2GainL, 4.0f, true },
        { "EQ2 gain unchanged", idEq2GainL, 4.0f, false },
        { "HPF frequency to a new step", idHpfFreqL, 120.0f, true },
        { "HPF frequency unchanged", idHpfFreqL, 120.0f, false },
        { "output level changed", idOutLevelR, -3.0f, true },
        { "EQ1 shelf switched", idEq1ShelfEnableR, 1.0f, true },
        { "passive lo boost unchanged", idPulLoBoostL, 0.0f, true },
        { "passive bypass unchanged", idPulBypassR, manager.getParamValue (idPulBypassR), true },
        { "EQ MODE", idEqMode, 1.0f, false },
    };

    // Only the difference in the count is checked, so each row tests its own write, against the
    // settings the rows before it left.
    for (const auto& c : cases)
    {
        const auto before = mirror.getNumRequests();
        mirror.paramValueChanged (c.id, c.value);
        EXPECT_EQ (mirror.getNumRequests() - before, c.asks ? 1 : 0) << c.what;
    }

    const auto before = mirror.getNumRequests();
    // Written through the manager and not the mirror, which shows that non-automatable changes
    // reach the mirror's listener too.
    manager.setNonAutomatableParamValue (nullptr, naAnalyserResolution, 8);
    EXPECT_EQ (mirror.getNumRequests(), before + 1) << "resolution always asks";
    EXPECT_EQ (mirror.getSettings().resolution, 8);

    // Detached, changes are kept but nothing is asked.
    mirror.attachTo (nullptr, -1);
    // Once detached, the write still reaches the settings (eqGain[2] is EQ3), but the request
    // count stays where it was.
    manager.setParamValue (nullptr, idEq3GainL, 5.0f);
    EXPECT_EQ (mirror.getNumRequests(), before + 1);
    EXPECT_FLOAT_EQ (mirror.getSettings().channels[0].eqGain[2], 5.0f);
}

// The mirror is registered inside the inner scope. The writes after that scope only check that the
// manager no longer calls into it; SUCCEED just records that nothing failed.
TEST (CorrectionMirror, FollowsTheManagerAndLetsGoOfItWhenDestroyed)
{
    qv_test::TestPluginInstance instance;
    auto& manager = instance.manager();
    manager.setParamValue (nullptr, idEq3GainR, -4.0f);

    {
        CVX_FilterSpectralPlotMirror mirror (manager);
        // channels[1] is the right channel and eqGain[2] is EQ3, so the value set before
        // construction is read at registration.
        EXPECT_FLOAT_EQ (mirror.getSettings().channels[1].eqGain[2], -4.0f) << "current values at registration";
        EXPECT_EQ (mirror.getSettings().resolution, 10);

        manager.setParamValue (nullptr, idEq3GainR, 2.0f);
        EXPECT_FLOAT_EQ (mirror.getSettings().channels[1].eqGain[2], 2.0f);
    }

    // A write after the mirror is gone reaches no dangling listener.
    manager.setParamValue (nullptr, idEq3GainR, 1.0f);
    manager.setNonAutomatableParamValue (nullptr, naAnalyserResolution, 9);
    SUCCEED();
}

// Each parameter must change exactly one setting, on its own channel only, and leave the other
// channel as it was.
TEST (CorrectionMirror, EveryParameterReachesItsOwnSettingOfItsOwnChannel)
{
    using Channel = CorrectionSettings::Channel;
    using P = CorrectionSettings;

    // The first channel's parameter, a value away from its default, and the
    // setting it lands in (switches as 0 or 1) with what it reads then: a band
    // or passive bypass of 0 means engaged.
    struct Case
    {
        int firstChannelId;
        float value, settingValue;
        // Each reader flattens one setting to a float; the captureless lambdas in the table
        // convert to this pointer type.
        float (*setting) (const Channel&);
    };

    // The band and passive bypass rows expect 1 where 0 is written, because those settings store
    // engaged, the inverse of bypass. The HPF and LPF rows store bypassed as written.
    const Case cases[] = {
        { idEngageL, 0.0f, 0.0f, [] (const Channel& s) { return (float) s.engaged; } },
        { idOutLevelL, -3.0f, -3.0f, [] (const Channel& s) { return s.outputLevel; } },
        { idHpfBypassL, 0.0f, 0.0f, [] (const Channel& s) { return (float) s.hpfBypassed; } },
        { idHpfFreqL, 120.0f, 120.0f, [] (const Channel& s) { return s.hpfFrequency; } },
        { idHpfResonanceL, 40.0f, 40.0f, [] (const Channel& s) { return s.hpfResonance; } },
        { idHpfResonantEnableL, 1.0f, 1.0f, [] (const Channel& s) { return (float) s.hpfResonant; } },
        { idHpfSlopeL, 0.0f, 0.0f, [] (const Channel& s) { return (float) s.hpfSteep; } },
        { idLpfBypassL, 0.0f, 0.0f, [] (const Channel& s) { return (float) s.lpfBypassed; } },
        { idLpfFreqL, 9000.0f, 9000.0f, [] (const Channel& s) { return s.lpfFrequency; } },
        { idEq1BypassL, 0.0f, 1.0f, [] (const Channel& s) { return (float) s.eqEngaged[0]; } },
        { idEq1FreqL, 200.0f, 200.0f, [] (const Channel& s) { return s.eqFrequency[0]; } },
        { idEq1GainL, 3.0f, 3.0f, [] (const Channel& s) { return s.eqGain[0]; } },
        { idEq1BandwidthL, 2.5f, 2.5f, [] (const Channel& s) { return s.eqBandwidth[0]; } },
        { idEq1ShelfEnableL, 1.0f, 1.0f, [] (const Channel& s) { return (float) s.eq1Shelf; } },
        { idEq2BypassL, 0.0f, 1.0f, [] (const Channel& s) { return (float) s.eqEngaged[1]; } },
        { idEq2FreqL, 801.0f, 801.0f, [] (const Channel& s) { return s.eqFrequency[1]; } },
        { idEq2GainL, -2.0f, -2.0f, [] (const Channel& s) { return s.eqGain[1]; } },
        { idEq2BandwidthL, 0.5f, 0.5f, [] (const Channel& s) { return s.eqBandwidth[1]; } },
        { idEq3BypassL, 0.0f, 1.0f, [] (const Channel& s) { return (float) s.eqEngaged[2]; } },
        { idEq3FreqL, 3011.0f, 3011.0f, [] (const Channel& s) { return s.eqFrequency[2]; } },
        { idEq3GainL, 5.0f, 5.0f, [] (const Channel& s) { return s.eqGain[2]; } },
        { idEq3BandwidthL, 7.0f, 7.0f, [] (const Channel& s) { return s.eqBandwidth[2]; } },
        { idEq4BypassL, 0.0f, 1.0f, [] (const Channel& s) { return (float) s.eqEngaged[3]; } },
        { idEq4FreqL, 4998.0f, 4998.0f, [] (const Channel& s) { return s.eqFrequency[3]; } },
        { idEq4GainL, -6.0f, -6.0f, [] (const Channel& s) { return s.eqGain[3]; } },
        { idEq4BandwidthL, 2.8f, 2.8f, [] (const Channel& s) { return s.eqBandwidth[3]; } },
        { idEq4ShelfEnableL, 1.0f, 1.0f, [] (const Channel& s) { return (float) s.eq4Shelf; } },
        { idPulBypassL, 0.0f, 1.0f, [] (const Channel& s) { return (float) s.passiveEngaged; } },
        { idPulLoBoostL, 4.0f, 4.0f, [] (const Channel& s) { return s.passive[P::loBoost]; } },
        { idPulLoCutL, 6.0f, 6.0f, [] (const Channel& s) { return s.passive[P::loCut]; } },
        { idPulLoFreqL, 100.0f, 100.0f, [] (const Channel& s) { return s.passive[P::loFrequency]; } },
        { idPulHiBoostL, 3.0f, 3.0f, [] (const Channel& s) { return s.passive[P::hiBoost]; } },
        { idPulHiBoostBandwidthL, 7.0f, 7.0f, [] (const Channel& s) { return s.passive[P::hiBoostBandwidth]; } },
        { idPulHiBoostFreqL, 12000.0f, 12000.0f, [] (const Channel& s) { return s.passive[P::hiBoostFrequency]; } },
        { idPulHiCutL, 5.0f, 5.0f, [] (const Channel& s) { return s.passive[P::hiCut]; } },
        { idPulHiCutFreqL, 10000.0f, 10000.0f, [] (const Channel& s) { return s.passive[P::hiCutFrequency]; } },
    };

    // Lays a channel out in table order, so a change shows as a difference at one index of the
    // vector.
    const auto settingsOf = [&cases] (const Channel& s) {
        std::vector<float> values;
        for (const auto& c : cases)
            values.push_back (c.setting (s));
        return values;
    };

    qv_test::TestPluginInstance instance;

    for (int channel = 0; channel < 2; ++channel)
    {
        for (size_t row = 0; row < std::size (cases); ++row)
        {
            // The right-channel parameter is the left id plus one, so the same table covers both
            // channels.
            const auto id = cases[row].firstChannelId + channel;
            SCOPED_TRACE (paramName[id]);
            // A new mirror for each row, so only this row's write sets after apart from before.
            CVX_FilterSpectralPlotMirror mirror (instance.manager());
            const auto before = mirror.getSettings();

            mirror.paramValueChanged (id, cases[row].value);
            const auto& after = mirror.getSettings();
            auto expected = settingsOf (before.channels[(size_t) channel]);
            // The expected settings are before with only this row's entry replaced.
            expected[row] = cases[row].settingValue;

            EXPECT_EQ (settingsOf (after.channels[(size_t) channel]), expected);
            EXPECT_EQ (settingsOf (after.channels[(size_t) (1 - channel)]), settingsOf (before.channels[(size_t) (1 - channel)]));
        }
    }

    // The locks, the auto-Q switches, "EQ MODE" and "SNAPSHOT" leave every setting alone.
    CVX_FilterSpectralPlotMirror mirror (instance.manager());
    const auto before = mirror.getSettings();

    // Parameters the curve does not depend on: each is written with 1, and neither channel's
    // settings may change.
    for (auto id : { idEqMode, idEq1Lock, idEq1AutoQL, idEq2AutoQR, idEq3Lock, idEq4AutoQL, idEq4Lock, idSnapshot })
        mirror.paramValueChanged (id, 1.0f);

    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (settingsOf (mirror.getSettings().channels[(size_t) channel]), settingsOf (before.channels[(size_t) channel]));
}

TEST (CorrectionMirror, ListensToTheCurvesParametersInTheUnitsOrder)
{
    // The mode switch comes first, then each curve parameter's left and right ids side by side.
    std::vector<int> expected { idEqMode, idEngageL, idEngageR, idOutLevelL, idOutLevelR, idHpfBypassL, idHpfBypassR,
                                idHpfFreqL, idHpfFreqR, idHpfResonanceL, idHpfResonanceR,
                                idHpfSlopeL, idHpfSlopeR, idHpfResonantEnableL, idHpfResonantEnableR };

    // Every id between the two ends is expected, so a parameter added inside this span has to be
    // watched too.
    for (int id = idLpfBypassL; id <= idEq1BandwidthR; ++id)
        expected.push_back (id);

    expected.insert (expected.end(), { idEq1ShelfEnableL, idEq1ShelfEnableR });

    for (int id = idEq2BypassL; id <= idEq4BandwidthR; ++id)
        expected.push_back (id);

    expected.insert (expected.end(), { idEq4ShelfEnableL, idEq4ShelfEnableR });

    for (int id = idPulBypassL; id <= idPulHiCutFreqR; ++id)
        expected.push_back (id);

    // Compared as whole vectors, so a missing, extra, repeated or reordered id all fail.
    EXPECT_EQ (CVX_FilterSpectralPlotMirror::getWatchedParameters(), expected);
}
