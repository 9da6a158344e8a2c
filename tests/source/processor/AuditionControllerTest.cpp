#include <gtest/gtest.h>

#include "ProcessorRig.h"
#include "processor/CVX_DspEqManager.h"

using namespace ParamData;

namespace
{
using Eq = CVX_DspEq<float>;

constexpr int stereo = 0;
constexpr int msMode = 1;
constexpr int dualMono = 2;

struct AuditionController : public ::testing::Test
{
    AuditionController()
    {
        controller.registerParamListeners();
        manager.setNonAutomatableParamValue (nullptr, naAuditingOption, true);
    }

    void audition (int channel, int filterId)
    {
        manager.setNonAutomatableParamValue (nullptr, channel == 0 ? naFilterAuditionLeft : naFilterAuditionRight, filterId);
    }

    void set (int id, float value) { manager.setParamValue (nullptr, id, value); }

    Eq& filters() { return controller.getFilters(); }

    ManagerHost host;
    CalvexaParamsManager& manager { host.manager() };
    CVX_DspEqManager controller { manager };
};

struct Request
{
    int highPassMode;
    double highPassHz; // checked only when the mode is not off
    int lowPassMode;
    double lowPassHz;
};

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
    const auto narrow = CVX_DspEqManager::getHiBoostWindow (3000.0f, 0.0f);
    EXPECT_NEAR (narrow.lower, 1787.88f, 0.01f);
    EXPECT_NEAR (narrow.upper, 5863.64f, 0.01f);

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

    const auto bell = CVX_DspEqManager::getBellBandEdges (537.0f, 1.6f);
    const auto hiBoost = CVX_DspEqManager::getHiBoostWindow (3000.0f, 0.0f);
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
        audition (0, auditionNone);
    }
}

TEST_F (AuditionController, hpfAuditionListensThroughTheSlopeTheHighPassRemoves)
{
    set (idHpfSlopeL, 1.0f);
    audition (0, auditionHpf);
    expectRequest (filters(), 0, { Eq::slopeOff, 0, Eq::slope24dB, manager.getParamValue (idHpfFreqL) });

    set (idHpfSlopeL, 0.0f);
    expectRequest (filters(), 0, { Eq::slopeOff, 0, Eq::slope12dB, manager.getParamValue (idHpfFreqL) });
}

TEST_F (AuditionController, laterChangesFollowTheBandWithTheChangeRowsOwnSettings)
{
    audition (1, auditionEq1LowShelf);
    EXPECT_EQ (filters().getRequestedLowPassSlope (1), Eq::slope12dB);

    set (idEq1FreqR, 200.0f);
    expectRequest (filters(), 1, { Eq::slopeOff, 0, Eq::slope24dB, manager.getParamValue (idEq1FreqR) });

    audition (1, auditionHiCut);
    set (idPulHiCutFreqR, 10000.0f);
    expectRequest (filters(), 1, { Eq::slope12dB, manager.getParamValue (idPulHiCutFreqR) - 2000.0, Eq::slopeOff, 0 });

    // Nothing of the other channel moved.
    EXPECT_EQ (filters().getRequestedHighPassSlope (0), Eq::slopeOff);
    EXPECT_EQ (filters().getRequestedLowPassSlope (0), Eq::slopeOff);
}

TEST_F (AuditionController, bellBandwidthChangeMovesTheEdges)
{
    audition (0, auditionEq2);
    set (idEq2BandwidthL, 10.0f);
    const auto edges = CVX_DspEqManager::getBellBandEdges (537.0f, manager.getParamValue (idEq2BandwidthL));
    expectRequest (filters(), 0, { Eq::slope24dB, edges.lower, Eq::slope24dB, edges.upper });
}

TEST_F (AuditionController, dualMonoAuditionMutesTheOtherChannelUntilItEnds)
{
    set (idEqMode, dualMono);
    audition (1, auditionEq3);

    EXPECT_EQ (controller.getFocus(), 2);
    EXPECT_TRUE (filters().isMuteRequested (0));
    EXPECT_FALSE (filters().isMuteRequested (1));

    audition (1, auditionNone);
    EXPECT_EQ (controller.getFocus(), 0);
    EXPECT_FALSE (filters().isMuteRequested (0));
    EXPECT_FALSE (filters().isMuteRequested (1));
}

TEST_F (AuditionController, focusFollowsTheModeAndEqModeChangesKeepEarlierMutes)
{
    audition (0, auditionEq2);
    EXPECT_EQ (controller.getFocus(), 0);
    EXPECT_FALSE (filters().isMuteRequested (1));

    set (idEqMode, msMode);
    EXPECT_EQ (controller.getFocus(), 3);

    set (idEqMode, dualMono);
    EXPECT_EQ (controller.getFocus(), 1);
    EXPECT_TRUE (filters().isMuteRequested (1));

    set (idEqMode, stereo);
    EXPECT_EQ (controller.getFocus(), 0);
    EXPECT_TRUE (filters().isMuteRequested (1));
}

TEST_F (AuditionController, endingAnAuditionParksBothSectionsOff)
{
    audition (0, auditionEq2);
    audition (0, auditionNone);
    expectRequest (filters(), 0, { Eq::slopeOff, 0, Eq::slopeOff, 0 });
    EXPECT_DOUBLE_EQ (filters().getRequestedHighPassFrequency (0), 20.0);
    EXPECT_DOUBLE_EQ (filters().getRequestedLowPassFrequency (0), 30000.0);
}

TEST_F (AuditionController, switchingAuditingOffEndsTheAuditionAndOnDoesNotRestartIt)
{
    audition (0, auditionEq2);
    manager.setNonAutomatableParamValue (nullptr, naAuditingOption, false);

    EXPECT_EQ ((int) manager.getNonAutomatableParamValue (naFilterAuditionLeft), auditionNone);
    EXPECT_EQ (controller.getAuditionedFilter (0), auditionNone);
    EXPECT_EQ (filters().getRequestedHighPassSlope (0), Eq::slopeOff);

    // While off, audition values are not heard at all.
    audition (0, auditionEq3);
    EXPECT_EQ (controller.getAuditionedFilter (0), auditionNone);

    manager.setNonAutomatableParamValue (nullptr, naFilterAuditionLeft, auditionNone);
    manager.setNonAutomatableParamValue (nullptr, naAuditingOption, true);
    EXPECT_EQ (controller.getAuditionedFilter (0), auditionNone);
    EXPECT_EQ (filters().getRequestedHighPassSlope (0), Eq::slopeOff);
}

TEST_F (AuditionController, outOfRangeAndRepeatedIdsRequestNothing)
{
    audition (0, 13);
    EXPECT_EQ (controller.getAuditionedFilter (0), 13);
    expectRequest (filters(), 0, { Eq::slopeOff, 0, Eq::slopeOff, 0 });

    audition (0, auditionLpf);
    filters().requestHighPassSlope (0, Eq::slopeOff); // disturb, then repeat the id
    audition (0, auditionLpf);
    EXPECT_EQ (filters().getRequestedHighPassSlope (0), Eq::slopeOff);
}

TEST_F (AuditionController, registeringTwiceAddsNoSecondListener)
{
    controller.registerParamListeners();
    const auto& listeners = manager.getAutomatableParameter (idEq2FreqL)->listeners;
    EXPECT_EQ (std::count (listeners.begin(), listeners.end(), &controller), 1);
}
