#include "processor/CVX_DspEqManager.h"

#include "parameters/ParamData.h"

#include <cmath>

namespace
{
using namespace ParamData;
using Eq = CVX_DspEq<float>;

static_assert (idHpfFreqL == 7 && idLpfFreqL == 13 && idEq1FreqL == 17 && idEq4BandwidthL == 45
                   && idPulLoFreqL == 53 && idPulHiCutFreqL == 63 && idHpfSlopeL == 65
                   && idEq1ShelfEnableL == 72 && idEq4ShelfEnableL == 83,
               "audition indexes out of step with the catalogue");

/** Every automatable index the controller listens to, in registration order.
    The shelf switches are heard but change nothing (indexes above 66 are
    ignored). */
constexpr int registeredParams[] = {
    idHpfFreqL, idHpfFreqR, idLpfFreqL, idLpfFreqR,
    idEq1FreqL, idEq1FreqR, idEq2FreqL, idEq2FreqR, idEq3FreqL, idEq3FreqR, idEq4FreqL, idEq4FreqR,
    idEq1BandwidthL, idEq1BandwidthR, idEq2BandwidthL, idEq2BandwidthR,
    idEq3BandwidthL, idEq3BandwidthR, idEq4BandwidthL, idEq4BandwidthR,
    idPulLoFreqL, idPulLoFreqR, idPulHiBoostBandwidthL, idPulHiBoostBandwidthR,
    idPulHiBoostFreqL, idPulHiBoostFreqR, idPulHiCutFreqL, idPulHiCutFreqR,
    idHpfSlopeL, idHpfSlopeR, idEq1ShelfEnableL, idEq1ShelfEnableR, idEq4ShelfEnableL, idEq4ShelfEnableR,
    idEqMode
};

constexpr int lastAuditionedParam = idHpfSlopeR; // 66
constexpr int stereoMode = 0;
constexpr int dualMonoMode = 2;

// The chart's frequency axis: 6 Hz (log10 6 = 0.7781513) to 50 kHz, a span of
// 3.9208186 decades.
constexpr float axisStartLog = 0.7781513f;
constexpr float axisDecades = 3.9208186f;

constexpr double parkedHighPassHz = 20.0;
constexpr double parkedLowPassHz = 30000.0;
constexpr float passiveLowOffsetHz = 50.0f;
constexpr float hiCutStartOffsetHz = 200.0f;
constexpr float hiCutChangeOffsetHz = 2000.0f;

constexpr int frequencyIdOfBell[] = { idEq1FreqL, idEq2FreqL, idEq3FreqL, idEq4FreqL };
constexpr int bandwidthIdOfBell[] = { idEq1BandwidthL, idEq2BandwidthL, idEq3BandwidthL, idEq4BandwidthL };

bool isBell (int filterId) noexcept
{
    return filterId >= auditionEq1Bell && filterId <= auditionEq4Bell;
}

int bellIndex (int filterId) noexcept
{
    return filterId - auditionEq1Bell;
}

int slopeOfHpfAudition (float hpfSlope) noexcept
{
    return juce::roundToInt (hpfSlope) != 0 ? Eq::slope24dB : Eq::slope12dB;
}
} // namespace

//==============================================================================
CVX_DspEqManager::CVX_DspEqManager (juce::QvParamsManager& paramsManager)
    : manager (&paramsManager)
{
}

CVX_DspEqManager::~CVX_DspEqManager()
{
    removeAllParamListeners();
}

void CVX_DspEqManager::registerParamListeners()
{
    using juce::QvParamsManager;
    manager->addNonAutomatableParamListener (this, naAuditingOption, QvParamsManager::sendInitialValue);

    for (auto id : registeredParams)
        manager->addParamListener (this, id, QvParamsManager::sendInitialValue);
}

void CVX_DspEqManager::removeAllParamListeners()
{
    for (auto id : { naAuditingOption, naFilterAuditionLeft, naFilterAuditionRight })
        manager->removeNonAutomatableParamListener (this, id);

    for (auto id : registeredParams)
        manager->removeParamListener (this, id);
}

float CVX_DspEqManager::param (int id, int channel) const
{
    return manager->getParamValue (id + channel);
}

//==============================================================================
CVX_DspEqManager::BandEdges CVX_DspEqManager::getBellBandEdges (float frequency, float bandwidth) noexcept
{
    const auto q = bandwidth < 0.1f ? 1.0f : 10.0f * juce::jmin (bandwidth, 10.0f);
    const auto halfWidth = 12.5f * (0.175f + 1.925f * (1.0f - 0.5f * std::log10 (q)));
    const auto position = (std::log10 (frequency) - axisStartLog) * 100.0f / axisDecades;

    auto toFrequency = [] (float percent) { return std::pow (10.0f, percent * axisDecades / 100.0f + axisStartLog); };
    return { toFrequency (position - halfWidth), toFrequency (position + halfWidth) };
}

CVX_DspEqManager::BandEdges CVX_DspEqManager::getHiBoostWindow (float frequency, float bandwidthKnob) noexcept
{
    const auto w0 = 0.5345455f * frequency + 32.727264f;
    const auto w = w0 + (bandwidthKnob / 10.0f * 7.5f / 10.0f) * w0;
    return { frequency - w / 1.35f, frequency + 1.75f * w };
}

//==============================================================================
void CVX_DspEqManager::writeHighPass (int channel, double frequency, int mode)
{
    filters.requestHighPassFrequency (channel, frequency);
    filters.requestHighPassSlope (channel, mode);
}

void CVX_DspEqManager::writeLowPass (int channel, double frequency, int mode)
{
    filters.requestLowPassFrequency (channel, frequency);
    filters.requestLowPassSlope (channel, mode);
}

void CVX_DspEqManager::writeSlopes (int channel, int highPassMode, int lowPassMode)
{
    filters.requestHighPassSlope (channel, highPassMode);
    filters.requestLowPassSlope (channel, lowPassMode);
}

void CVX_DspEqManager::writeBellEdges (int channel, float frequency, float bandwidth)
{
    const auto edges = getBellBandEdges (frequency, bandwidth);
    writeHighPass (channel, edges.lower, Eq::slope24dB);
    writeLowPass (channel, edges.upper, Eq::slope24dB);
}

void CVX_DspEqManager::writeHiBoostWindow (int channel, float frequency, float bandwidthKnob)
{
    const auto window = getHiBoostWindow (frequency, bandwidthKnob);
    writeHighPass (channel, window.lower, Eq::slope24dB);
    writeLowPass (channel, window.upper, Eq::slope24dB);
}

//==============================================================================
void CVX_DspEqManager::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id == naFilterAuditionLeft)
        auditionChanged (0, (int) value);
    else if (id == naFilterAuditionRight)
        auditionChanged (1, (int) value);
    else if (id == naAuditingOption)
        auditingOptionChanged ((bool) value);
}

void CVX_DspEqManager::auditingOptionChanged (bool isOn)
{
    using juce::QvParamsManager;

    if (isOn)
    {
        manager->addNonAutomatableParamListener (this, naFilterAuditionLeft, QvParamsManager::sendInitialValue);
        manager->addNonAutomatableParamListener (this, naFilterAuditionRight, QvParamsManager::sendInitialValue);
        return;
    }

    // Every listener, this controller included, hears the audition end
    // before the controller stops listening.
    for (auto id : { naFilterAuditionLeft, naFilterAuditionRight })
    {
        if ((int) manager->getNonAutomatableParamValue (id) != auditionNone)
            manager->setNonAutomatableParamValue (nullptr, id, auditionNone);

        manager->removeNonAutomatableParamListener (this, id);
    }
}

void CVX_DspEqManager::auditionChanged (int channel, int filterId)
{
    auto& stored = auditionedFilter[(size_t) channel];

    if (filterId == stored)
        return;

    stored = filterId;

    if (filterId < auditionNone || filterId > auditionLpf)
        return;

    switch (filterId)
    {
    case auditionNone:
        writeHighPass (channel, parkedHighPassHz, Eq::slopeOff);
        writeLowPass (channel, parkedLowPassHz, Eq::slopeOff);

        for (int c = 0; c < 2; ++c)
        {
            filters.requestMute (c, false);
            filters.markChannelChanged (c);
        }

        if (auditionedFilter[0] == auditionNone && auditionedFilter[1] == auditionNone)
            focus.store (0);

        return;

    case auditionHpf:
        filters.requestHighPassSlope (channel, Eq::slopeOff);
        writeLowPass (channel, param (idHpfFreqL, channel), slopeOfHpfAudition (param (idHpfSlopeL, channel)));
        break;

    case auditionEq1LowShelf:
        filters.requestHighPassSlope (channel, Eq::slopeOff);
        writeLowPass (channel, param (idEq1FreqL, channel), Eq::slope12dB);
        break;

    case auditionEq1Bell:
    case auditionEq2:
    case auditionEq3:
    case auditionEq4Bell:
    {
        const auto band = (size_t) bellIndex (filterId);
        writeBellEdges (channel, param (frequencyIdOfBell[band], channel), param (bandwidthIdOfBell[band], channel));
        break;
    }

    case auditionEq4HighShelf:
        filters.requestLowPassSlope (channel, Eq::slopeOff);
        writeHighPass (channel, param (idEq4FreqL, channel), Eq::slope12dB);
        break;

    case auditionLoBoost:
    case auditionLoCut:
        filters.requestHighPassSlope (channel, Eq::slopeOff);
        writeLowPass (channel, param (idPulLoFreqL, channel) + passiveLowOffsetHz, Eq::slope12dB);
        break;

    case auditionHiBoost:
        writeHiBoostWindow (channel, param (idPulHiBoostFreqL, channel), param (idPulHiBoostBandwidthL, channel));
        break;

    case auditionHiCut:
        filters.requestLowPassSlope (channel, Eq::slopeOff);
        writeHighPass (channel, param (idPulHiCutFreqL, channel) - hiCutStartOffsetHz, Eq::slope12dB);
        break;

    case auditionLpf:
        filters.requestLowPassSlope (channel, Eq::slopeOff);
        writeHighPass (channel, param (idLpfFreqL, channel), Eq::slope12dB);
        break;

    default:
        return;
    }

    filters.markChannelChanged (channel);
    applyFocusStep (channel);
}

void CVX_DspEqManager::applyFocusStep (int channel)
{
    const auto mode = juce::roundToInt (manager->getParamValue (idEqMode));

    if (mode == stereoMode)
    {
        focus.store (0);
    }
    else if (mode == dualMonoMode)
    {
        focus.store (channel + 1);
        muteOtherChannel (channel);
    }
    else
    {
        focus.store (channel + 3);
    }
}

void CVX_DspEqManager::muteOtherChannel (int channel)
{
    const auto other = 1 - channel;
    filters.requestMute (other, true);
    filters.markChannelChanged (other);
}

//==============================================================================
void CVX_DspEqManager::paramValueChanged (int id, float value)
{
    if (id == idEqMode)
    {
        eqModeChanged (value);
        return;
    }

    if (id < 1 || id > lastAuditionedParam)
        return;

    // Pairs start at odd indexes: the first channel's parameter is odd.
    const auto channel = (id % 2 == 1) ? 0 : 1;
    bandParameterChanged (channel, id - channel, value);
}

void CVX_DspEqManager::eqModeChanged (float value)
{
    const auto mode = juce::roundToInt (value);
    const auto firstAuditioned = auditionedFilter[0] != auditionNone;
    const auto secondAuditioned = auditionedFilter[1] != auditionNone;

    // Mutes set earlier stay until the audition ends.
    if (mode == stereoMode || ! (firstAuditioned || secondAuditioned))
    {
        focus.store (0);
    }
    else if (mode == dualMonoMode)
    {
        const auto channel = firstAuditioned ? 0 : 1;
        focus.store (channel + 1);
        muteOtherChannel (channel);
    }
    else
    {
        focus.store (firstAuditioned ? 3 : 4);
    }
}

void CVX_DspEqManager::bandParameterChanged (int channel, int baseId, float value)
{
    const auto auditioned = auditionedFilter[(size_t) channel];

    switch (baseId)
    {
    case idHpfFreqL:
        if (auditioned != auditionHpf)
            return;

        filters.requestHighPassSlope (channel, Eq::slopeOff);
        writeLowPass (channel, value, slopeOfHpfAudition (param (idHpfSlopeL, channel)));
        break;

    case idHpfSlopeL:
        if (auditioned != auditionHpf)
            return;

        filters.requestHighPassSlope (channel, Eq::slopeOff);
        writeLowPass (channel, param (idHpfFreqL, channel), slopeOfHpfAudition (value));
        break;

    case idLpfFreqL:
        if (auditioned != auditionLpf)
            return;

        filters.requestLowPassSlope (channel, Eq::slopeOff);
        writeHighPass (channel, value, Eq::slope12dB);
        break;

    case idEq1FreqL:
    case idEq2FreqL:
    case idEq3FreqL:
    case idEq4FreqL:
        // Any band's frequency combines with the auditioned band's other
        // parameter, as the chart's audition curve does.
        if (auditioned == auditionEq1LowShelf)
        {
            filters.requestHighPassSlope (channel, Eq::slopeOff);
            writeLowPass (channel, value, Eq::slope24dB);
        }
        else if (isBell (auditioned))
        {
            writeBellEdges (channel, value, param (bandwidthIdOfBell[(size_t) bellIndex (auditioned)], channel));
        }
        else if (auditioned == auditionEq4HighShelf)
        {
            filters.requestLowPassSlope (channel, Eq::slopeOff);
            writeHighPass (channel, value, Eq::slope24dB);
        }
        else
        {
            return;
        }
        break;

    case idEq1BandwidthL:
    case idEq2BandwidthL:
    case idEq3BandwidthL:
    case idEq4BandwidthL:
        if (! isBell (auditioned))
            return;

        writeBellEdges (channel, param (frequencyIdOfBell[(size_t) bellIndex (auditioned)], channel), value);
        break;

    case idPulLoFreqL:
        if (auditioned != auditionLoBoost && auditioned != auditionLoCut)
            return;

        filters.requestHighPassSlope (channel, Eq::slopeOff);
        writeLowPass (channel, value + passiveLowOffsetHz, Eq::slope12dB);
        break;

    case idPulHiBoostBandwidthL:
        if (auditioned != auditionHiBoost)
            return;

        writeHiBoostWindow (channel, param (idPulHiBoostFreqL, channel), value);
        break;

    case idPulHiBoostFreqL:
        if (auditioned != auditionHiBoost)
            return;

        writeHiBoostWindow (channel, value, param (idPulHiBoostBandwidthL, channel));
        break;

    case idPulHiCutFreqL:
        if (auditioned != auditionHiCut)
            return;

        filters.requestLowPassSlope (channel, Eq::slopeOff);
        writeHighPass (channel, value - hiCutChangeOffsetHz, Eq::slope12dB);
        break;

    default:
        return;
    }

    filters.markChannelChanged (channel);
}
