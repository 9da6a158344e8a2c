#pragma once

#include "parameters/ParamData.h"

#include <optional>

/**
    What the automatable parameters are on the unit: for each section of each
    channel (the channel's engage switch and output level, the HPF, the LPF,
    the four parametric bands and the passive section), the parameter of each
    of its settings; for each parameter, its section, channel and role; the
    settings each chart filter shows; and the band each audition id lets
    through.

    The catalogue numbers the parameters; this says, once, what the numbers
    stand for. The curve models, the analyser's correction and the audition
    path look parameters up here instead of counting on the order of the
    catalogue, so a band's parameters are described in one place.

    Constant data and pure functions, safe on any thread.
*/
namespace ParamLayout
{
/** The parts of one channel that own parameters. */
enum class Section
{
    channelStrip, ///< the channel's engage switch and output level
    hpf,
    lpf,
    eq1,
    eq2,
    eq3,
    eq4,
    passive ///< the passive section: one bypass over its four control groups
};

/** What a parameter sets within its section. */
enum class Role
{
    none, ///< no parameter (a filter without a gain or a width)

    engage,
    outputLevel,

    bypass,
    frequency,
    gain,
    bandwidth,

    resonance,
    slope,
    resonantEnable,

    shelfEnable,
    autoQ,
    lock, ///< one switch for both channels

    loBoost,
    loCut,
    loFrequency, ///< shared by the lo boost and lo cut groups
    hiBoost,
    hiBoostBandwidth,
    hiBoostFrequency,
    hiCut,
    hiCutFrequency
};

/** The channel of a parameter that serves both channels (a band's lock). */
constexpr int bothChannels = -1;

/** Where a parameter sits. */
struct Place
{
    Section section;
    Role role;
    int channel; ///< 0 first (left or mid), 1 second (right or side), or bothChannels

    constexpr bool operator== (const Place& other) const noexcept
    {
        return section == other.section && role == other.role && channel == other.channel;
    }
};

/** One setting of a section: its parameter on the first channel and on the
    second (the same parameter for a switch of both channels). */
struct Entry
{
    Section section;
    Role role;
    int first, second;
};

/** The layout: every automatable parameter but "EQ MODE" and "SNAPSHOT", once,
    section by section and, within a section, in catalogue order. */
inline constexpr Entry entries[] = {
    { Section::channelStrip, Role::engage, ParamData::idEngageL, ParamData::idEngageR },
    { Section::channelStrip, Role::outputLevel, ParamData::idOutLevelL, ParamData::idOutLevelR },

    { Section::hpf, Role::bypass, ParamData::idHpfBypassL, ParamData::idHpfBypassR },
    { Section::hpf, Role::frequency, ParamData::idHpfFreqL, ParamData::idHpfFreqR },
    { Section::hpf, Role::resonance, ParamData::idHpfResonanceL, ParamData::idHpfResonanceR },
    { Section::hpf, Role::slope, ParamData::idHpfSlopeL, ParamData::idHpfSlopeR },
    { Section::hpf, Role::resonantEnable, ParamData::idHpfResonantEnableL, ParamData::idHpfResonantEnableR },

    { Section::lpf, Role::bypass, ParamData::idLpfBypassL, ParamData::idLpfBypassR },
    { Section::lpf, Role::frequency, ParamData::idLpfFreqL, ParamData::idLpfFreqR },

    { Section::eq1, Role::bypass, ParamData::idEq1BypassL, ParamData::idEq1BypassR },
    { Section::eq1, Role::frequency, ParamData::idEq1FreqL, ParamData::idEq1FreqR },
    { Section::eq1, Role::gain, ParamData::idEq1GainL, ParamData::idEq1GainR },
    { Section::eq1, Role::bandwidth, ParamData::idEq1BandwidthL, ParamData::idEq1BandwidthR },
    { Section::eq1, Role::lock, ParamData::idEq1Lock, ParamData::idEq1Lock },
    { Section::eq1, Role::autoQ, ParamData::idEq1AutoQL, ParamData::idEq1AutoQR },
    { Section::eq1, Role::shelfEnable, ParamData::idEq1ShelfEnableL, ParamData::idEq1ShelfEnableR },

    { Section::eq2, Role::bypass, ParamData::idEq2BypassL, ParamData::idEq2BypassR },
    { Section::eq2, Role::frequency, ParamData::idEq2FreqL, ParamData::idEq2FreqR },
    { Section::eq2, Role::gain, ParamData::idEq2GainL, ParamData::idEq2GainR },
    { Section::eq2, Role::bandwidth, ParamData::idEq2BandwidthL, ParamData::idEq2BandwidthR },
    { Section::eq2, Role::lock, ParamData::idEq2Lock, ParamData::idEq2Lock },
    { Section::eq2, Role::autoQ, ParamData::idEq2AutoQL, ParamData::idEq2AutoQR },

    { Section::eq3, Role::bypass, ParamData::idEq3BypassL, ParamData::idEq3BypassR },
    { Section::eq3, Role::frequency, ParamData::idEq3FreqL, ParamData::idEq3FreqR },
    { Section::eq3, Role::gain, ParamData::idEq3GainL, ParamData::idEq3GainR },
    { Section::eq3, Role::bandwidth, ParamData::idEq3BandwidthL, ParamData::idEq3BandwidthR },
    { Section::eq3, Role::lock, ParamData::idEq3Lock, ParamData::idEq3Lock },
    { Section::eq3, Role::autoQ, ParamData::idEq3AutoQL, ParamData::idEq3AutoQR },

    { Section::eq4, Role::bypass, ParamData::idEq4BypassL, ParamData::idEq4BypassR },
    { Section::eq4, Role::frequency, ParamData::idEq4FreqL, ParamData::idEq4FreqR },
    { Section::eq4, Role::gain, ParamData::idEq4GainL, ParamData::idEq4GainR },
    { Section::eq4, Role::bandwidth, ParamData::idEq4BandwidthL, ParamData::idEq4BandwidthR },
    { Section::eq4, Role::lock, ParamData::idEq4Lock, ParamData::idEq4Lock },
    { Section::eq4, Role::autoQ, ParamData::idEq4AutoQL, ParamData::idEq4AutoQR },
    { Section::eq4, Role::shelfEnable, ParamData::idEq4ShelfEnableL, ParamData::idEq4ShelfEnableR },

    { Section::passive, Role::bypass, ParamData::idPulBypassL, ParamData::idPulBypassR },
    { Section::passive, Role::loBoost, ParamData::idPulLoBoostL, ParamData::idPulLoBoostR },
    { Section::passive, Role::loCut, ParamData::idPulLoCutL, ParamData::idPulLoCutR },
    { Section::passive, Role::loFrequency, ParamData::idPulLoFreqL, ParamData::idPulLoFreqR },
    { Section::passive, Role::hiBoost, ParamData::idPulHiBoostL, ParamData::idPulHiBoostR },
    { Section::passive, Role::hiBoostBandwidth, ParamData::idPulHiBoostBandwidthL, ParamData::idPulHiBoostBandwidthR },
    { Section::passive, Role::hiBoostFrequency, ParamData::idPulHiBoostFreqL, ParamData::idPulHiBoostFreqR },
    { Section::passive, Role::hiCut, ParamData::idPulHiCutL, ParamData::idPulHiCutR },
    { Section::passive, Role::hiCutFrequency, ParamData::idPulHiCutFreqL, ParamData::idPulHiCutFreqR },
};

/** The parameter of a section's setting on a channel (0 or 1); a switch of
    both channels answers any channel, bothChannels included. -1 when the
    section has no such setting or the channel is neither. */
constexpr int paramId (Section section, Role role, int channel) noexcept
{
    for (const auto& entry : entries)
    {
        if (entry.section != section || entry.role != role)
            continue;

        if (entry.first == entry.second)
            return entry.first;

        if (channel == 0)
            return entry.first;

        return channel == 1 ? entry.second : -1;
    }

    return -1;
}

/** Where an automatable parameter sits; nothing for "EQ MODE", "SNAPSHOT"
    and any index outside the catalogue. */
constexpr std::optional<Place> placeOf (int id) noexcept
{
    for (const auto& entry : entries)
    {
        if (id == entry.first)
            return Place { entry.section, entry.role, entry.first == entry.second ? bothChannels : 0 };

        if (id == entry.second)
            return Place { entry.section, entry.role, 1 };
    }

    return std::nullopt;
}

//==============================================================================
constexpr bool isParametricBand (Section section) noexcept
{
    return section == Section::eq1 || section == Section::eq2 || section == Section::eq3 || section == Section::eq4;
}

/** The section of a parametric band, EQ1 ... EQ4 for band 0 ... 3 (ParamData::ParametricEqNo). */
constexpr Section bandSection (int band) noexcept
{
    constexpr Section bands[] = { Section::eq1, Section::eq2, Section::eq3, Section::eq4 };
    return bands[band];
}

/** The band number (0 ... 3) of a parametric band's section, -1 for any other section. */
constexpr int bandIndex (Section section) noexcept
{
    for (int band = 0; band < 4; ++band)
        if (bandSection (band) == section)
            return band;

    return -1;
}

//==============================================================================
/** The settings a filter of the chart stands for: its section (whose bypass
    governs it) and the roles of its frequency, gain and width (Role::none
    where it has none). The passive section's four control groups share its
    bypass, and lo boost and lo cut share the lo frequency. */
struct FilterRoles
{
    ParamData::FilterHandleId filter; ///< the first channel's id
    Section section;
    Role frequency, gain, width;
};

inline constexpr FilterRoles filterRoles[] = {
    { ParamData::filterHpfL, Section::hpf, Role::frequency, Role::none, Role::resonance },
    { ParamData::filterLpfL, Section::lpf, Role::frequency, Role::none, Role::none },
    { ParamData::filterEq1L, Section::eq1, Role::frequency, Role::gain, Role::bandwidth },
    { ParamData::filterEq2L, Section::eq2, Role::frequency, Role::gain, Role::bandwidth },
    { ParamData::filterEq3L, Section::eq3, Role::frequency, Role::gain, Role::bandwidth },
    { ParamData::filterEq4L, Section::eq4, Role::frequency, Role::gain, Role::bandwidth },
    { ParamData::filterLoBoostL, Section::passive, Role::loFrequency, Role::loBoost, Role::none },
    { ParamData::filterLoCutL, Section::passive, Role::loFrequency, Role::loCut, Role::none },
    { ParamData::filterHiBoostL, Section::passive, Role::hiBoostFrequency, Role::hiBoost, Role::hiBoostBandwidth },
    { ParamData::filterHiCutL, Section::passive, Role::hiCutFrequency, Role::hiCut, Role::none },
};

/** A filter's id on a channel (0 or 1). */
constexpr int filterOnChannel (ParamData::FilterHandleId firstChannelFilter, int channel) noexcept
{
    return channel == 0 ? firstChannelFilter : firstChannelFilter << ParamData::secondChannelShift;
}

/** The roles of one filter, given its id on either channel; nullptr for
    filterNone, combinations and anything else. */
constexpr const FilterRoles* rolesOfFilter (int filterId) noexcept
{
    for (const auto& roles : filterRoles)
        if (filterId == filterOnChannel (roles.filter, 0) || filterId == filterOnChannel (roles.filter, 1))
            return &roles;

    return nullptr;
}

//==============================================================================
/** Where an auditioned band lets the signal through. */
enum class Heard
{
    belowFrequency, ///< up to the band's frequency: what a high-pass filter, a low shelf or the lo controls act on
    aboveFrequency, ///< from the band's frequency up: what a low-pass filter, a high shelf or the hi cut act on
    aroundBell,     ///< a band around a bell's frequency, as wide as its bandwidth
    hiBoostWindow   ///< a window around the hi boost's frequency, as wide as its bandwidth knob
};

/** The band an audition id lets through: the filter it belongs to, whether it
    is that filter's shelf form, and where it is heard. Its frequency and width
    are the filter's own settings. */
struct AuditionBand
{
    ParamData::AuditionFilterId audition;
    ParamData::FilterHandleId filter; ///< the first channel's id
    bool shelfForm;                   ///< the band while its shelf switch is on
    Heard heard;

    constexpr const FilterRoles& roles() const noexcept { return *rolesOfFilter (filter); }
    constexpr Section section() const noexcept { return roles().section; }
    constexpr Role frequencyRole() const noexcept { return roles().frequency; }

    /** The role of the band's width: a bell's bandwidth or the hi boost's; none for a one-sided band. */
    constexpr Role widthRole() const noexcept
    {
        return heard == Heard::aroundBell || heard == Heard::hiBoostWindow ? roles().width : Role::none;
    }
};

inline constexpr AuditionBand auditionBands[] = {
    { ParamData::auditionHpf, ParamData::filterHpfL, false, Heard::belowFrequency },
    { ParamData::auditionEq1LowShelf, ParamData::filterEq1L, true, Heard::belowFrequency },
    { ParamData::auditionEq1Bell, ParamData::filterEq1L, false, Heard::aroundBell },
    { ParamData::auditionEq2, ParamData::filterEq2L, false, Heard::aroundBell },
    { ParamData::auditionEq3, ParamData::filterEq3L, false, Heard::aroundBell },
    { ParamData::auditionEq4Bell, ParamData::filterEq4L, false, Heard::aroundBell },
    { ParamData::auditionEq4HighShelf, ParamData::filterEq4L, true, Heard::aboveFrequency },
    { ParamData::auditionLoBoost, ParamData::filterLoBoostL, false, Heard::belowFrequency },
    { ParamData::auditionLoCut, ParamData::filterLoCutL, false, Heard::belowFrequency },
    { ParamData::auditionHiBoost, ParamData::filterHiBoostL, false, Heard::hiBoostWindow },
    { ParamData::auditionHiCut, ParamData::filterHiCutL, false, Heard::aboveFrequency },
    { ParamData::auditionLpf, ParamData::filterLpfL, false, Heard::aboveFrequency },
};

/** The band of an audition id; nullptr for auditionNone and ids outside the table. */
constexpr const AuditionBand* auditionBand (int audition) noexcept
{
    for (const auto& band : auditionBands)
        if (band.audition == audition)
            return &band;

    return nullptr;
}

/** The audition id of a filter's band, given the filter's id on either
    channel: its shelf form while shelfOn (a band without one ignores it);
    auditionNone for anything but a single filter. */
constexpr ParamData::AuditionFilterId auditionOf (int filterId, bool shelfOn) noexcept
{
    const auto* roles = rolesOfFilter (filterId);
    auto onlyForm = ParamData::auditionNone;

    if (roles == nullptr)
        return onlyForm;

    for (const auto& band : auditionBands)
    {
        if (band.filter != roles->filter)
            continue;

        if (band.shelfForm == shelfOn)
            return band.audition;

        onlyForm = band.audition;
    }

    return onlyForm;
}
} // namespace ParamLayout
