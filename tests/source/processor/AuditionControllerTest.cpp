/*
 * Checks CVX_DspEqManager, which turns audition choices and later parameter changes into high-pass
 * and low-pass requests, mute requests and a focus value on its CVX_DspEq<float> filters. It also
 * checks the static maths for bell band edges and the hi-boost window. The fixture registers the
 * controller's listeners, then turns auditing on. Tests write parameters through the manager, or
 * call paramValueChanged directly, and read back the requested slopes and frequencies for each
 * channel. No audio is processed, so only the requests are checked, never the sound.
 */
#include <gtest/gtest.h>

#include "ProcessorRig.h"
#include "processor/CVX_DspEqManager.h"

#include <optional>

using namespace ParamData;

namespace
{
using Eq = CVX_DspEq<float>;

// Values written to idEqMode to pick the channel mode.
constexpr int stereo = 0;
constexpr int msMode = 1;
constexpr int dualMono = 2;

struct AuditionController : public ::testing::Test
{
    AuditionController()
    {
        // Listeners come first, so the auditing switch set next reaches the controller.
        controller.registerParamListeners();
        manager.setNonAutomatableParamValue (nullptr, naAuditingOption, true);
    }

    void audition (int channel, int filterId)
    {
        // Channel 0 writes the left audition parameter and any other value writes the right one.
        manager.setNonAutomatableParamValue (nullptr, channel == 0 ? naFilterAuditionLeft : naFilterAuditionRight, filterId);
    }

    void set (int id, float value) { manager.setParamValue (nullptr, id, value); }

    Eq& filters() { return controller.getFilters(); }

    ManagerHost host;
    CalvexaParamsManager& manager { host.manager() };
    // Built after host and manager, in declaration order, on the same manager the tests write to.
    CVX_DspEqManager controller { manager };
};

// One channel's expected request: a slope mode and a frequency for each of the high-pass and
// low-pass sections.
struct Request
{
    int highPassMode;
    double highPassHz; // checked only when the mode is not off
    int lowPassMode;
    double lowPassHz;
};

// Slopes must match exactly. A frequency is compared, within the tolerance, only when its section
// is not off, because an off section's frequency is not part of the request.
void expectRequest (Eq& eq, int channel, const Request& r, double tolerance = 0.01)
{
    EXPECT_EQ (eq.getRequestedHighPassSlope (channel), r.highPassMode);
    EXPECT_EQ (eq.getRequestedLowPassSlope (channel), r.lowPassMode);

    if (r.highPassMode != Eq::slopeOff)
    {
        EXPECT_NEAR (eq.getRequestedHighPassFrequency (channel), r.highPassHz, tolerance);
    }

    if (r.lowPassMode != Eq::slopeOff)
    {
        EXPECT_NEAR (eq.getRequestedLowPassFrequency (channel), r.lowPassHz, tolerance);
    }
}
} // namespace

//==============================================================================
struct BellEdgeCase
{
    float frequency, bandwidth, lower, upper;
};

class BellBandEdges : public ::testing::TestWithParam<BellEdgeCase>
{
};

TEST_P (BellBandEdges, lieAFixedRatioEitherSideOfTheFrequency)
{
    const auto c = GetParam();
    // Each case's edges are a common ratio below and above the frequency. At 537 Hz, bandwidth 1.6
    // gives a ratio of about 2.89 (185.68 and 1553.02), 10 gives about 1.22 and 0.1 gives about
    // 10.7; the higher the bandwidth value, the narrower the band.
    const auto edges = CVX_DspEqManager::getBellBandEdges (c.frequency, c.bandwidth);
    EXPECT_NEAR (edges.lower, c.lower, 0.01f);
    EXPECT_NEAR (edges.upper, c.upper, 0.01f);
}

INSTANTIATE_TEST_SUITE_P (AuditionController, BellBandEdges,
                          ::testing::Values (BellEdgeCase { 537.0f, 1.6f, 185.68f, 1553.02f },
                                             BellEdgeCase { 537.0f, 10.0f, 440.76f, 654.25f },
                                             BellEdgeCase { 537.0f, 0.1f, 50.21f, 5743.67f }));

TEST (AuditionControllerMaths, hiBoostWindowWidensWithTheBandwidthKnob)
{
    // The window is not symmetric about the frequency: at 3000 Hz with the knob at 0 it runs from
    // 1787.88 Hz, a ratio of about 1.68 below, to 5863.64 Hz, about 1.95 above.
    const auto narrow = CVX_DspEqManager::getHiBoostWindow (3000.0f, 0.0f);
    EXPECT_NEAR (narrow.lower, 1787.88f, 0.01f);
    EXPECT_NEAR (narrow.upper, 5863.64f, 0.01f);

    // Knob at 10 widens both sides; the upper edge gets a looser tolerance of 0.02.
    const auto wide = CVX_DspEqManager::getHiBoostWindow (3000.0f, 10.0f);
    EXPECT_NEAR (wide.lower, 878.79f, 0.01f);
    EXPECT_NEAR (wide.upper, 8011.36f, 0.02f);
}

//==============================================================================
TEST_F (AuditionController, startingEachKindOfAuditionRequestsItsBandEdges)
{
    set (idHpfFreqL, 100.0f);
    set (idLpfFreqL, 12000.0f);
    set (idEq1FreqL, 132.0f);
    set (idEq4FreqL, 7026.0f);
    set (idPulLoFreqL, 60.0f);
    set (idPulHiCutFreqL, 10000.0f);

    struct Case
    {
        int filterId;
        Request request;
    };

    // The bell case uses 537 Hz and 1.6 without setting them, so it relies on these being the EQ2
    // values already stored.
    const auto bell = CVX_DspEqManager::getBellBandEdges (537.0f, 1.6f);
    const auto hiBoost = CVX_DspEqManager::getHiBoostWindow (3000.0f, 0.0f);
    // Each filter id maps to the band it lets through. For example, the lo-boost and lo-cut
    // auditions low-pass 50 Hz above the lo frequency, so 60 Hz gives 110 Hz, and the hi-boost
    // audition passes only its window.
    const Case cases[] = {
        { auditionHpf, { Eq::slopeOff, 0, Eq::slope24dB, manager.getParamValue (idHpfFreqL) } },
        { auditionEq1LowShelf, { Eq::slopeOff, 0, Eq::slope12dB, manager.getParamValue (idEq1FreqL) } },
        { auditionEq2, { Eq::slope24dB, bell.lower, Eq::slope24dB, bell.upper } },
        { auditionEq4HighShelf, { Eq::slope12dB, manager.getParamValue (idEq4FreqL), Eq::slopeOff, 0 } },
        { auditionLoBoost, { Eq::slopeOff, 0, Eq::slope12dB, manager.getParamValue (idPulLoFreqL) + 50.0 } },
        { auditionLoCut, { Eq::slopeOff, 0, Eq::slope12dB, manager.getParamValue (idPulLoFreqL) + 50.0 } },
        { auditionHiBoost, { Eq::slope24dB, hiBoost.lower, Eq::slope24dB, hiBoost.upper } },
        { auditionHiCut, { Eq::slope12dB, manager.getParamValue (idPulHiCutFreqL) - 200.0, Eq::slopeOff, 0 } },
        { auditionLpf, { Eq::slope12dB, manager.getParamValue (idLpfFreqL), Eq::slopeOff, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.filterId);
        audition (0, c.filterId);
        expectRequest (filters(), 0, c.request);
        // Each audition is ended before the next, so every case starts from the parked state.
        audition (0, auditionNone);
    }
}

TEST_F (AuditionController, hpfAuditionListensThroughTheSlopeTheHighPassRemoves)
{
    // HPF slope 1 gives a 24 dB low-pass; changing it to 0 while auditioning turns the request
    // into 12 dB without restarting the audition.
    set (idHpfSlopeL, 1.0f);
    audition (0, auditionHpf);
    expectRequest (filters(), 0, { Eq::slopeOff, 0, Eq::slope24dB, manager.getParamValue (idHpfFreqL) });

    set (idHpfSlopeL, 0.0f);
    expectRequest (filters(), 0, { Eq::slopeOff, 0, Eq::slope12dB, manager.getParamValue (idHpfFreqL) });
}

TEST_F (AuditionController, laterChangesFollowTheBandWithTheChangeRowsOwnSettings)
{
    audition (1, auditionEq1LowShelf);
    // The right channel's low-shelf audition starts with a 12 dB low-pass.
    EXPECT_EQ (filters().getRequestedLowPassSlope (1), Eq::slope12dB);

    set (idEq1FreqR, 200.0f);
    // After the right EQ1 frequency moves to 200 Hz, the expected low-pass is 24 dB at 200 Hz.
    expectRequest (filters(), 1, { Eq::slopeOff, 0, Eq::slope24dB, manager.getParamValue (idEq1FreqR) });

    audition (1, auditionHiCut);
    set (idPulHiCutFreqR, 10000.0f);
    // The expected high-pass sits below the right hi-cut frequency by the offset written in this
    // row.
    expectRequest (filters(), 1, { Eq::slope12dB, manager.getParamValue (idPulHiCutFreqR) - 2000.0, Eq::slopeOff, 0 });

    // Nothing of the other channel moved.
    EXPECT_EQ (filters().getRequestedHighPassSlope (0), Eq::slopeOff);
    EXPECT_EQ (filters().getRequestedLowPassSlope (0), Eq::slopeOff);
}

TEST_F (AuditionController, bellBandwidthChangeMovesTheEdges)
{
    audition (0, auditionEq2);
    set (idEq2BandwidthL, 10.0f);
    // The bell's frequency is the stored 537 Hz; only the bandwidth changed.
    const auto edges = CVX_DspEqManager::getBellBandEdges (537.0f, manager.getParamValue (idEq2BandwidthL));
    expectRequest (filters(), 0, { Eq::slope24dB, edges.lower, Eq::slope24dB, edges.upper });
}

TEST_F (AuditionController, dualMonoAuditionMutesTheOtherChannelUntilItEnds)
{
    set (idEqMode, dualMono);
    audition (1, auditionEq3);

    // In dual mono, auditioning channel 1 gives focus 2 and requests a mute on channel 0 only.
    EXPECT_EQ (controller.getFocus(), 2);
    EXPECT_TRUE (filters().isMuteRequested (0));
    EXPECT_FALSE (filters().isMuteRequested (1));

    audition (1, auditionNone);
    // Ending the audition returns focus to 0 and lifts both mutes.
    EXPECT_EQ (controller.getFocus(), 0);
    EXPECT_FALSE (filters().isMuteRequested (0));
    EXPECT_FALSE (filters().isMuteRequested (1));
}

TEST_F (AuditionController, focusFollowsTheModeAndEqModeChangesKeepEarlierMutes)
{
    audition (0, auditionEq2);
    EXPECT_EQ (controller.getFocus(), 0);
    EXPECT_FALSE (filters().isMuteRequested (1));

    // Focus follows the EQ mode while the audition runs: 3 in mid/side, 1 in dual mono.
    set (idEqMode, msMode);
    EXPECT_EQ (controller.getFocus(), 3);

    set (idEqMode, dualMono);
    EXPECT_EQ (controller.getFocus(), 1);
    EXPECT_TRUE (filters().isMuteRequested (1));

    set (idEqMode, stereo);
    EXPECT_EQ (controller.getFocus(), 0);
    // Going back to stereo sets focus 0 but leaves the mute requested in dual mono on channel 1.
    EXPECT_TRUE (filters().isMuteRequested (1));
}

TEST_F (AuditionController, endingAnAuditionParksBothSectionsOff)
{
    audition (0, auditionEq2);
    audition (0, auditionNone);
    // Ending an audition parks both sections off, the high-pass at 20 Hz and the low-pass at 30000
    // Hz.
    expectRequest (filters(), 0, { Eq::slopeOff, 0, Eq::slopeOff, 0 });
    EXPECT_DOUBLE_EQ (filters().getRequestedHighPassFrequency (0), 20.0);
    EXPECT_DOUBLE_EQ (filters().getRequestedLowPassFrequency (0), 30000.0);
}

TEST_F (AuditionController, switchingAuditingOffEndsTheAuditionAndOnDoesNotRestartIt)
{
    audition (0, auditionEq2);
    manager.setNonAutomatableParamValue (nullptr, naAuditingOption, false);

    // Switching auditing off also writes none back to the left audition parameter.
    EXPECT_EQ ((int) manager.getNonAutomatableParamValue (naFilterAuditionLeft), auditionNone);
    EXPECT_EQ (controller.getAuditionedFilter (0), auditionNone);
    EXPECT_EQ (filters().getRequestedHighPassSlope (0), Eq::slopeOff);

    // While off, audition values are not heard at all.
    audition (0, auditionEq3);
    // While auditing is off, a new audition value is not taken up.
    EXPECT_EQ (controller.getAuditionedFilter (0), auditionNone);

    // The parameter is reset to none before auditing goes back on, so switching on finds no
    // audition to start.
    manager.setNonAutomatableParamValue (nullptr, naFilterAuditionLeft, auditionNone);
    manager.setNonAutomatableParamValue (nullptr, naAuditingOption, true);
    EXPECT_EQ (controller.getAuditionedFilter (0), auditionNone);
    EXPECT_EQ (filters().getRequestedHighPassSlope (0), Eq::slopeOff);
}

TEST_F (AuditionController, outOfRangeAndRepeatedIdsRequestNothing)
{
    // An id out of range is stored as the audition but requests nothing.
    audition (0, 13);
    EXPECT_EQ (controller.getAuditionedFilter (0), 13);
    expectRequest (filters(), 0, { Eq::slopeOff, 0, Eq::slopeOff, 0 });

    audition (0, auditionLpf);
    // Disturbing the request and repeating the same id shows that the repeat writes nothing: the
    // disturbed value stays.
    filters().requestHighPassSlope (0, Eq::slopeOff); // disturb, then repeat the id
    audition (0, auditionLpf);
    EXPECT_EQ (filters().getRequestedHighPassSlope (0), Eq::slopeOff);
}

TEST_F (AuditionController, registeringTwiceAddsNoSecondListener)
{
    controller.registerParamListeners();
    const auto& listeners = manager.getAutomatableParameter (idEq2FreqL)->listeners;
    // The controller appears exactly once in this parameter's listener list after two
    // registrations.
    EXPECT_EQ (std::count (listeners.begin(), listeners.end(), &controller), 1);
}

//==============================================================================
TEST_F (AuditionController, startingOnTheSecondChannelReadsTheSecondChannelsBand)
{
    // The second channel's bands sit elsewhere than the first channel's, so a
    // band read from the wrong channel shows.
    const std::pair<int, float> settings[] = {
        { idHpfFreqL, 60.0f }, { idHpfFreqR, 150.0f }, { idHpfSlopeR, 0.0f }, { idLpfFreqL, 20000.0f }, { idLpfFreqR, 9000.0f }, { idEq1FreqR, 200.0f }, { idEq1BandwidthR, 3.6f }, { idEq2FreqR, 801.0f }, { idEq2BandwidthR, 0.5f }, { idEq3FreqR, 3011.0f }, { idEq3BandwidthR, 7.0f }, { idEq4FreqR, 4998.0f }, { idEq4BandwidthR, 2.8f }, { idPulLoFreqR, 100.0f }, { idPulHiBoostFreqR, 8000.0f }, { idPulHiBoostBandwidthR, 4.0f }, { idPulHiCutFreqR, 5000.0f }
    };

    // Each value is read back after setting it, so every value used below is a legal step of its
    // parameter.
    for (auto [id, value] : settings)
    {
        set (id, value);
        ASSERT_EQ (manager.getParamValue (id), value) << "not a legal value of " << id;
    }

    const auto bell = [] (float hz, float bandwidth) {
        const auto e = CVX_DspEqManager::getBellBandEdges (hz, bandwidth);
        return Request { Eq::slope24dB, e.lower, Eq::slope24dB, e.upper };
    };
    const auto window = CVX_DspEqManager::getHiBoostWindow (8000.0f, 4.0f);

    // Expected requests for the right channel. For example, a lo frequency of 100 Hz gives a
    // low-pass at 150 Hz, and an HPF slope of 0 gives 12 dB.
    const std::pair<int, Request> cases[] = {
        { auditionHpf, { Eq::slopeOff, 0, Eq::slope12dB, 150.0 } },
        { auditionEq1LowShelf, { Eq::slopeOff, 0, Eq::slope12dB, 200.0 } },
        { auditionEq1Bell, bell (200.0f, 3.6f) },
        { auditionEq2, bell (801.0f, 0.5f) },
        { auditionEq3, bell (3011.0f, 7.0f) },
        { auditionEq4Bell, bell (4998.0f, 2.8f) },
        { auditionEq4HighShelf, { Eq::slope12dB, 4998.0, Eq::slopeOff, 0 } },
        { auditionLoBoost, { Eq::slopeOff, 0, Eq::slope12dB, 150.0 } },
        { auditionLoCut, { Eq::slopeOff, 0, Eq::slope12dB, 150.0 } },
        { auditionHiBoost, { Eq::slope24dB, window.lower, Eq::slope24dB, window.upper } },
        { auditionHiCut, { Eq::slope12dB, 4800.0, Eq::slopeOff, 0 } },
        { auditionLpf, { Eq::slope12dB, 9000.0, Eq::slopeOff, 0 } },
    };

    for (const auto& [filterId, request] : cases)
    {
        SCOPED_TRACE (filterId);
        audition (1, filterId);
        expectRequest (filters(), 1, request);
        // The left channel must stay parked off for every audition on the right.
        expectRequest (filters(), 0, { Eq::slopeOff, 0, Eq::slopeOff, 0 });
        audition (1, auditionNone);
    }
}

TEST_F (AuditionController, aParameterChangeMovesOnlyTheAuditionItShapes)
{
    // Stored settings that the change rows read for the auditioned band's other value, such as the
    // 2.0 hi-boost bandwidth used when only the frequency changes.
    for (auto [id, value] : { std::pair<int, float> { idHpfFreqL, 100.0f }, { idHpfSlopeL, 1.0f }, { idEq2FreqL, 537.0f }, { idEq3FreqL, 2018.0f }, { idEq4FreqL, 7026.0f }, { idEq4BandwidthL, 1.6f }, { idPulHiBoostFreqL, 3000.0f }, { idPulHiBoostBandwidthL, 2.0f }, { idEq2FreqR, 801.0f } })
        set (id, value);

    const auto bell = [] (float hz, float bandwidth) {
        const auto e = CVX_DspEqManager::getBellBandEdges (hz, bandwidth);
        return Request { Eq::slope24dB, e.lower, Eq::slope24dB, e.upper };
    };
    const auto window = [] (float hz, float knob) {
        const auto w = CVX_DspEqManager::getHiBoostWindow (hz, knob);
        return Request { Eq::slope24dB, w.lower, Eq::slope24dB, w.upper };
    };

    // The change is fed to the listener as the store would (values need not be
    // legal steps); the auditioned band's other setting comes from the store.
    struct Case
    {
        const char* what;
        int channel, audition, id;
        float value;
        // Rows with a request expect exactly those writes. Rows without one expect the change to
        // leave the sentinel requests as they were.
        std::optional<Request> request; // none: the change writes nothing
    };

    // Some changes to another band's setting still move the audition. For example, an EQ3
    // frequency of 1500 Hz moves the low-shelf audition's low-pass to 24 dB at 1500 Hz.
    const Case cases[] = {
        { "HPF frequency", 0, auditionHpf, idHpfFreqL, 150.0f, Request { Eq::slopeOff, 0, Eq::slope24dB, 150.0 } },
        { "HPF slope", 0, auditionHpf, idHpfSlopeL, 0.0f, Request { Eq::slopeOff, 0, Eq::slope12dB, 100.0 } },
        { "LPF frequency", 1, auditionLpf, idLpfFreqR, 9000.0f, Request { Eq::slope12dB, 9000.0, Eq::slopeOff, 0 } },
        { "another band's frequency moves the low shelf", 0, auditionEq1LowShelf, idEq3FreqL, 1500.0f, Request { Eq::slopeOff, 0, Eq::slope24dB, 1500.0 } },
        { "another band's frequency moves a bell", 0, auditionEq4Bell, idEq1FreqL, 100.0f, bell (100.0f, 1.6f) },
        { "the bell's own bandwidth", 1, auditionEq2, idEq2BandwidthR, 4.0f, bell (801.0f, 4.0f) },
        { "another band's bandwidth moves a bell", 1, auditionEq2, idEq3BandwidthR, 0.5f, bell (801.0f, 0.5f) },
        { "another band's frequency moves the high shelf", 0, auditionEq4HighShelf, idEq2FreqL, 800.0f, Request { Eq::slope24dB, 800.0, Eq::slopeOff, 0 } },
        { "lo frequency", 1, auditionLoCut, idPulLoFreqR, 100.0f, Request { Eq::slopeOff, 0, Eq::slope12dB, 150.0 } },
        { "hi boost bandwidth", 0, auditionHiBoost, idPulHiBoostBandwidthL, 10.0f, window (3000.0f, 10.0f) },
        { "hi boost frequency", 0, auditionHiBoost, idPulHiBoostFreqL, 8000.0f, window (8000.0f, 2.0f) },
        { "hi cut frequency", 1, auditionHiCut, idPulHiCutFreqR, 20000.0f, Request { Eq::slope12dB, 18000.0, Eq::slopeOff, 0 } },

        { "a shelf has no bandwidth", 0, auditionEq1LowShelf, idEq1BandwidthL, 3.0f, std::nullopt },
        { "a gain", 0, auditionEq2, idEq2GainL, 3.0f, std::nullopt },
        { "the HPF resonance", 0, auditionHpf, idHpfResonanceL, 50.0f, std::nullopt },
        { "the slope outside an HPF audition", 0, auditionLpf, idHpfSlopeL, 0.0f, std::nullopt },
        { "the HPF frequency in an LPF audition", 1, auditionLpf, idHpfFreqR, 150.0f, std::nullopt },
        { "the hi boost frequency in a lo boost audition", 0, auditionLoBoost, idPulHiBoostFreqL, 8000.0f, std::nullopt },
        { "the lo frequency in a hi boost audition", 1, auditionHiBoost, idPulLoFreqR, 100.0f, std::nullopt },
        { "the lo frequency in a hi cut audition", 0, auditionHiCut, idPulLoFreqL, 100.0f, std::nullopt },
        { "a passive knob", 0, auditionLoBoost, idPulLoBoostL, 5.0f, std::nullopt },
        { "the other channel's band", 0, auditionEq2, idEq2FreqR, 990.0f, std::nullopt },
        { "a shelf switch", 0, auditionEq1LowShelf, idEq1ShelfEnableL, 0.0f, std::nullopt },
        { "engage", 0, auditionEq2, idEngageL, 0.0f, std::nullopt },
    };

    // Sentinel values no real request uses, so any write by the controller shows up.
    constexpr double untouchedHz = 1234.0;
    constexpr int untouchedMode = 7;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        audition (c.channel, c.audition);

        for (int channel = 0; channel < 2; ++channel)
        {
            // Both channels are loaded with the sentinels after the audition starts, so only the
            // writes that paramValueChanged makes are seen.
            filters().requestHighPassFrequency (channel, untouchedHz);
            filters().requestHighPassSlope (channel, untouchedMode);
            filters().requestLowPassFrequency (channel, untouchedHz);
            filters().requestLowPassSlope (channel, untouchedMode);
        }

        // Called directly rather than through the manager, so values that are not legal steps
        // reach the listener unchanged.
        controller.paramValueChanged (c.id, c.value);
        const Request untouched { untouchedMode, untouchedHz, untouchedMode, untouchedHz };
        expectRequest (filters(), c.channel, c.request.value_or (untouched));
        // The other channel must never change, whatever the row.
        expectRequest (filters(), 1 - c.channel, untouched);
        // Ending the audition resets the channel before the next row.
        audition (c.channel, auditionNone);
    }
}
