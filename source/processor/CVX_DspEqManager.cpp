/*
 * Turns the plug-in's filter-audition settings into requests for the audition filters, so that
 * while a band is auditioned only the frequency region it shapes is heard. registerParamListeners
 * subscribes to the auditing option, the listed band settings of both channels and the EQ mode;
 * switching the option on then subscribes to the two per-channel audition selections. When a
 * selection or a relevant setting changes, the band's frequency and width are read from the
 * parameter manager, turned into high-pass and low-pass edges and slopes, and written as requests
 * before markChannelChanged flags them. The EQ mode decides the stored focus value and, in dual
 * mono, mutes the channel that is not auditioned.
 */
#include "processor/CVX_DspEqManager.h"

#include "parameters/ParamData.h"

#include <cmath>
#include <utility>

namespace
{
using namespace ParamData;
using ParamLayout::Heard;
using ParamLayout::Role;
using ParamLayout::Section;
using Eq = CVX_DspEq<float>;

/** The settings the controller listens to, each on both channels, in
    registration order ("EQ MODE" follows them). The shelf switches are heard
    but change nothing. */
constexpr std::pair<Section, Role> registeredSettings[] = {
    { Section::hpf, Role::frequency }, { Section::lpf, Role::frequency }, { Section::eq1, Role::frequency }, { Section::eq2, Role::frequency }, { Section::eq3, Role::frequency }, { Section::eq4, Role::frequency }, { Section::eq1, Role::bandwidth }, { Section::eq2, Role::bandwidth }, { Section::eq3, Role::bandwidth }, { Section::eq4, Role::bandwidth }, { Section::passive, Role::loFrequency }, { Section::passive, Role::hiBoostBandwidth }, { Section::passive, Role::hiBoostFrequency }, { Section::passive, Role::hiCutFrequency }, { Section::hpf, Role::slope }, { Section::eq1, Role::shelfEnable }, { Section::eq4, Role::shelfEnable }
};

// Visits 17 setting pairs times 2 channels, which is 34 ids, then the EQ mode, for 35 ids in all.
template <typename Visitor>
void forEachRegisteredParam (Visitor&& visit)
{
    for (const auto& [section, role] : registeredSettings)
        for (int channel = 0; channel < 2; ++channel)
            visit (ParamLayout::paramId (section, role, channel));

    visit (idEqMode);
}

// Values of the rounded EQ mode; any other value takes the last branch in applyFocusStep and
// eqModeChanged.
constexpr int stereoMode = 0;
constexpr int dualMonoMode = 2;

// The chart's frequency axis: 6 Hz (log10 6 = 0.7781513) to 50 kHz, a span of
// 3.9208186 decades.
constexpr float axisStartLog = 0.7781513f;
constexpr float axisDecades = 3.9208186f;

// Where a channel's sections are left, switched off, when its audition ends.
constexpr double parkedHighPassHz = 20.0;
constexpr double parkedLowPassHz = 30000.0;
// Edge offsets added to the band frequency: 50 Hz above it for the passive low bands, and for the
// high cut 200 Hz below it at first, then 2000 Hz below once its frequency moves.
constexpr float passiveLowOffsetHz = 50.0f;
constexpr float hiCutStartOffsetHz = 200.0f;
constexpr float hiCutChangeOffsetHz = 2000.0f;

int slopeOfHpfAudition (float hpfSlope) noexcept
{
    // Rounded, so 0.4 gives 12 dB/octave and 0.6 or more gives 24 dB/octave.
    return juce::roundToInt (hpfSlope) != 0 ? Eq::slope24dB : Eq::slope12dB;
}

/** A change of any parametric band's frequency or bandwidth moves an
    auditioned parametric band, with the auditioned band's other setting; any
    other band follows only its own section. */
bool shapesBand (Section changed, const ParamLayout::AuditionBand& band) noexcept
{
    // For example, while eq2 is auditioned, a change to eq3's frequency counts when
    // ParamLayout::isParametricBand holds for both sections. A passive setting counts only when
    // the auditioned band's section is passive.
    return changed == band.section() || (ParamLayout::isParametricBand (changed) && ParamLayout::isParametricBand (band.section()));
}
} // namespace

//==============================================================================
CVX_DspEqManager::CVX_DspEqManager (juce::QvParamsManager& paramsManager)
    : manager (&paramsManager)
{
}

void CVX_DspEqManager::registerParamListeners()
{
    using juce::QvParamsManager;
    // Every handle is kept in registrations; the audition selections are added only while the
    // auditing option is on.
    registrations.add (manager->addNonAutomatableParamListener (this, naAuditingOption, QvParamsManager::sendInitialValue));
    forEachRegisteredParam ([this] (int id) { registrations.add (manager->addParamListener (this, id, QvParamsManager::sendInitialValue)); });
}

float CVX_DspEqManager::param (Section section, Role role, int channel) const
{
    // Reads the manager's current value for the channel's id, not a value passed to a callback.
    return manager->getParamValue (ParamLayout::paramId (section, role, channel));
}

//==============================================================================
CVX_DspEqManager::BandEdges CVX_DspEqManager::getBellBandEdges (float frequency, float bandwidth) noexcept
{
    // A bandwidth below 0.1 counts as q 1, which also keeps log10 away from 0; otherwise q is 10
    // times the bandwidth, capped at 100.
    const auto q = bandwidth < 0.1f ? 1.0f : 10.0f * juce::jmin (bandwidth, 10.0f);
    // Half the band's width as a percentage of the chart axis, narrowing as q rises: 26.25 % at q
    // 1, 14.22 % at q 10 and 2.19 % at q 100.
    const auto halfWidth = 12.5f * (0.175f + 1.925f * (1.0f - 0.5f * std::log10 (q)));
    // Edges are found as percentages along the log axis and mapped back, so they lie at equal
    // ratios either side. For example, 1000 Hz with bandwidth 1 sits at 56.67 %, and ±14.22 %
    // gives about 277 Hz and 3610 Hz.
    const auto position = (std::log10 (frequency) - axisStartLog) * 100.0f / axisDecades;

    auto toFrequency = [] (float percent) { return std::pow (10.0f, percent * axisDecades / 100.0f + axisStartLog); };
    return { toFrequency (position - halfWidth), toFrequency (position + halfWidth) };
}

CVX_DspEqManager::BandEdges CVX_DspEqManager::getHiBoostWindow (float frequency, float bandwidthKnob) noexcept
{
    // For example, 10 kHz with the knob at 0 gives w0 ≈ 5378 and a window of about 6016 to 19412
    // Hz. With the knob at 10, 75 % of w0 is added, giving about 3028 to 26471 Hz before the
    // filters' own clamp.
    const auto w0 = 0.5345455f * frequency + 32.727264f;
    const auto w = w0 + (bandwidthKnob / 10.0f * 7.5f / 10.0f) * w0;
    return { frequency - w / 1.35f, frequency + 1.75f * w };
}

//==============================================================================
void CVX_DspEqManager::writeHighPass (int channel, double frequency, int mode)
{
    // Frequency is written before slope; the audio thread sees neither until the caller's
    // markChannelChanged.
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
    // A bell is heard between its two edges at 24 dB/octave on both sides; writeBand's edge
    // argument plays no part here.
    writeHighPass (channel, edges.lower, Eq::slope24dB);
    writeLowPass (channel, edges.upper, Eq::slope24dB);
}

void CVX_DspEqManager::writeHiBoostWindow (int channel, float frequency, float bandwidthKnob)
{
    const auto window = getHiBoostWindow (frequency, bandwidthKnob);
    writeHighPass (channel, window.lower, Eq::slope24dB);
    writeLowPass (channel, window.upper, Eq::slope24dB);
}

CVX_DspEqManager::EdgeFilter CVX_DspEqManager::edgeFilterFor (int channel, int audition, bool afterChange) const
{
    switch (audition)
    {
    case auditionHpf:
        // What the high-pass removes is heard through the slope it removes it with.
        return { 0.0f, slopeOfHpfAudition (param (Section::hpf, Role::slope, channel)) };

    case auditionEq1LowShelf:
    case auditionEq4HighShelf:
        // A shelf starts gentle and is heard steeper once its frequency moves.
        return { 0.0f, afterChange ? Eq::slope24dB : Eq::slope12dB };

    case auditionLoBoost:
    case auditionLoCut:
        // The edge sits 50 Hz above the band frequency, at 12 dB/octave.
        return { passiveLowOffsetHz, Eq::slope12dB };

    case auditionHiCut:
        // For example, a high cut at 8000 Hz puts its edge at 7800 Hz when selected and at 6000 Hz
        // after a frequency change.
        return { afterChange ? -hiCutChangeOffsetHz : -hiCutStartOffsetHz, Eq::slope12dB };

    default:
        // Also returned for bells and the high-boost window, which writeBand handles without using
        // the edge.
        return { 0.0f, Eq::slope12dB };
    }
}

void CVX_DspEqManager::writeBand (int channel, const ParamLayout::AuditionBand& band, float frequency, float width, EdgeFilter edge)
{
    switch (band.heard)
    {
    // Only the region below the edge is kept: the high-pass is switched off and the low-pass sits
    // at the frequency plus the offset. aboveFrequency mirrors this.
    case Heard::belowFrequency:
        filters.requestHighPassSlope (channel, Eq::slopeOff);
        writeLowPass (channel, frequency + edge.offsetHz, edge.mode);
        break;

    case Heard::aboveFrequency:
        filters.requestLowPassSlope (channel, Eq::slopeOff);
        writeHighPass (channel, frequency + edge.offsetHz, edge.mode);
        break;

    case Heard::aroundBell:
        writeBellEdges (channel, frequency, width);
        break;

    case Heard::hiBoostWindow:
        writeHiBoostWindow (channel, frequency, width);
        break;
    }
}

//==============================================================================
void CVX_DspEqManager::nonAutomatableParamValueChanged (int id, juce::var value)
{
    // The var holds an audition id for the left (channel 0) or right (channel 1) selection, or the
    // option's on/off state.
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
        auditionListening[0] = manager->addNonAutomatableParamListener (this, naFilterAuditionLeft, QvParamsManager::sendInitialValue);
        auditionListening[1] = manager->addNonAutomatableParamListener (this, naFilterAuditionRight, QvParamsManager::sendInitialValue);
        return;
    }

    // Every listener, this controller included, hears the audition end
    // before the controller stops listening.
    for (int side = 0; side < 2; ++side)
    {
        const auto id = side == 0 ? naFilterAuditionLeft : naFilterAuditionRight;

        // Only a side still auditioning is set back to none, so an idle side triggers no change.
        if ((int) manager->getNonAutomatableParamValue (id) != auditionNone)
            manager->setNonAutomatableParamValue (nullptr, id, auditionNone);

        auditionListening[side].reset();
    }
}

void CVX_DspEqManager::auditionChanged (int channel, int filterId)
{
    auto& stored = auditionedFilter[(size_t) channel];

    if (filterId == stored)
        return;

    stored = filterId;

    // Ending one side parks that side's sections off and unmutes both channels, since a dual-mono
    // audition may have muted the other one. Both channels are flagged because both mutes were
    // written.
    if (filterId == auditionNone)
    {
        writeHighPass (channel, parkedHighPassHz, Eq::slopeOff);
        writeLowPass (channel, parkedLowPassHz, Eq::slopeOff);

        for (int c = 0; c < 2; ++c)
        {
            filters.requestMute (c, false);
            filters.markChannelChanged (c);
        }

        // Focus returns to 0 only when neither side is auditioning.
        if (auditionedFilter[0] == auditionNone && auditionedFilter[1] == auditionNone)
            focus.store (0);

        return;
    }

    const auto* band = ParamLayout::auditionBand (filterId);

    // An id without an audition band leaves the filters as they were; the new id stays stored.
    if (band == nullptr)
        return;

    const auto widthRole = band->widthRole();
    // The band's width setting is read only where the band has one; otherwise the width is 0.
    writeBand (channel, *band, param (band->section(), band->frequencyRole(), channel),
               widthRole == Role::none ? 0.0f : param (band->section(), widthRole, channel),
               edgeFilterFor (channel, filterId, false));

    // Flagged only after every item is written; the focus and any mute then follow the EQ mode.
    filters.markChannelChanged (channel);
    applyFocusStep (channel);
}

void CVX_DspEqManager::applyFocusStep (int channel)
{
    // Focus becomes 0 in stereo, 1 or 2 in dual mono (left or right side), and 3 or 4 in any other
    // mode.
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
    // The other channel fades to the mute gain and stays there until an audition ends with none.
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

    // Ids outside the layout, or whose channel is not 0 or 1, are ignored.
    if (const auto place = ParamLayout::placeOf (id); place && juce::isPositiveAndBelow (place->channel, 2))
        settingChanged (place->channel, place->section, place->role, value);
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
        // When both sides are auditioning, the left side wins: focus 1 and the right channel
        // muted.
        const auto channel = firstAuditioned ? 0 : 1;
        focus.store (channel + 1);
        muteOtherChannel (channel);
    }
    else
    {
        // In any other mode, focus is 3 when the left side auditions, else 4.
        focus.store (firstAuditioned ? 3 : 4);
    }
}

void CVX_DspEqManager::settingChanged (int channel, Section section, Role role, float value)
{
    // Nothing happens when the channel auditions nothing, or when the changed section cannot shape
    // the auditioned band.
    const auto* band = ParamLayout::auditionBand (auditionedFilter[(size_t) channel]);

    if (band == nullptr || ! shapesBand (section, *band))
        return;

    const auto widthRole = band->widthRole();

    // The high-pass audition is rewritten with the slope from the new value, because it is heard
    // through that slope.
    if (band->audition == auditionHpf && role == Role::slope)
        writeBand (channel, *band, param (Section::hpf, Role::frequency, channel), 0.0f, { 0.0f, slopeOfHpfAudition (value) });
    else if (role == band->frequencyRole())
        writeBand (channel, *band, value, widthRole == Role::none ? 0.0f : param (band->section(), widthRole, channel),
                   edgeFilterFor (channel, band->audition, true));
    else if (widthRole != Role::none && role == widthRole)
        writeBand (channel, *band, param (band->section(), band->frequencyRole(), channel), value, {});
    else
        return;

    filters.markChannelChanged (channel);
}
