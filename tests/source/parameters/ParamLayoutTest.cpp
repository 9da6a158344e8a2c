// The parameter layout against the catalogue: every parameter has one place,
// places and indexes look each other up, the catalogue's names say the same,
// the chart filters and the audition ids reach the settings they always did.

#include <gtest/gtest.h>

#include "parameters/ParamLayout.h"

#include <limits>
#include <map>
#include <set>
#include <string>

using namespace ParamLayout;

namespace
{
// Every Section, so the loops below try each one; a section added to the enum but not here goes
// unchecked.
constexpr Section allSections[] = { Section::channelStrip, Section::hpf, Section::lpf, Section::eq1,
                                    Section::eq2, Section::eq3, Section::eq4, Section::passive };

// Every Role, Role::none included so it can be shown to map to no parameter.
constexpr Role allRoles[] = { Role::none, Role::engage, Role::outputLevel, Role::bypass, Role::frequency, Role::gain,
                              Role::bandwidth, Role::resonance, Role::slope, Role::resonantEnable, Role::shelfEnable,
                              Role::autoQ, Role::lock, Role::loBoost, Role::loCut, Role::loFrequency, Role::hiBoost,
                              Role::hiBoostBandwidth, Role::hiBoostFrequency, Role::hiCut, Role::hiCutFrequency };

// Failure message built from the enum values as plain integers.
std::string describe (const Place& place)
{
    return "section " + std::to_string ((int) place.section) + " role " + std::to_string ((int) place.role)
           + " channel " + std::to_string (place.channel);
}
} // namespace

//==============================================================================
TEST (ParamLayout, everyParameterButTheTwoGlobalOnesHasExactlyOnePlace)
{
    // operator[] default-constructs a count of 0, so an id never listed reads as 0 below.
    std::map<int, int> timesListed;
    std::set<std::pair<Section, Role>> settings;

    for (const auto& entry : entries)
    {
        // Each (section, role) pair appears in at most one entry; a second one fails and names the
        // entry's first id.
        EXPECT_TRUE (settings.insert ({ entry.section, entry.role }).second) << "setting listed twice: " << ParamData::paramName[entry.first];
        ++timesListed[entry.first];

        // An entry whose two ids are equal stands for one switch shared by both channels and is
        // counted only once.
        if (entry.second != entry.first)
            ++timesListed[entry.second];
    }

    for (int id = 0; id < ParamData::numAutomatableParams; ++id)
    {
        // EQ MODE and SNAPSHOT have no place; every other id must be listed exactly once.
        const auto global = id == ParamData::idEqMode || id == ParamData::idSnapshot;
        EXPECT_EQ (timesListed[id], global ? 0 : 1) << ParamData::paramName[id];
        EXPECT_EQ (placeOf (id).has_value(), ! global) << ParamData::paramName[id];
    }

    // Ids just outside the table and at both ends of int have no place.
    for (int id : { -1, ParamData::numAutomatableParams, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() })
        EXPECT_FALSE (placeOf (id).has_value()) << id;
}

TEST (ParamLayout, placesAndIndexesLookEachOtherUp)
{
    for (int id = 0; id < ParamData::numAutomatableParams; ++id)
    {
        // Global ids have no place and are skipped here.
        if (const auto place = placeOf (id))
        {
            EXPECT_EQ (paramId (place->section, place->role, place->channel), id) << ParamData::paramName[id];
        }
    }

    int numIds = 0;

    for (auto section : allSections)
    {
        for (auto role : allRoles)
        {
            // Besides the two channels, bothChannels and 2 are asked too; paramId answers a
            // negative id where no parameter sits, and those are skipped.
            for (int channel : { 0, 1, bothChannels, 2 })
            {
                const auto id = paramId (section, role, channel);
                const auto what = describe ({ section, role, channel });

                if (id < 0)
                    continue;

                const auto place = placeOf (id);
                ASSERT_TRUE (place.has_value()) << what;
                EXPECT_EQ (place->section, section) << what;
                EXPECT_EQ (place->role, role) << what;

                // A switch of both channels answers every channel; the others only their own.
                if (place->channel != bothChannels)
                {
                    // Only per-channel places are counted, each once for its own channel.
                    EXPECT_EQ (place->channel, channel) << what;
                    ++numIds;
                }
            }
        }
    }

    // With 86 parameters this is 86 - 2 - 4 = 80: the four locks answer bothChannels and are not
    // counted.
    EXPECT_EQ (numIds, ParamData::numAutomatableParams - 2 - 4) << "every parameter but the globals and the four locks, once";
    EXPECT_EQ (paramId (Section::eq2, Role::shelfEnable, 0), -1) << "EQ2 has no shelf";
    // Role::none never names a parameter.
    EXPECT_EQ (paramId (Section::hpf, Role::none, 0), -1);
}

TEST (ParamLayout, theCataloguesNamesSayWhereEachParameterSits)
{
    const std::map<Section, std::string> sectionWords {
        { Section::hpf, "HPF" }, { Section::lpf, "LPF" }, { Section::eq1, "EQ1" }, { Section::eq2, "EQ2" }, { Section::eq3, "EQ3" }, { Section::eq4, "EQ4" }, { Section::passive, "PUL" }
    };

    // The channel's own settings are named by the role alone ("ENGAGE L").
    const std::map<Role, std::string> roleWords {
        { Role::engage, "ENGAGE" }, { Role::outputLevel, "OUT LEVEL" }, { Role::bypass, "bypass" }, { Role::frequency, "frequency" }, { Role::gain, "gain" }, { Role::bandwidth, "bandwidth" }, { Role::resonance, "resonance" }, { Role::slope, "slope" }, { Role::resonantEnable, "resonant enable" }, { Role::shelfEnable, "shelf enable" }, { Role::autoQ, "autoQ" }, { Role::lock, "lock" }, { Role::loBoost, "lo boost" }, { Role::loCut, "lo cut" }, { Role::loFrequency, "lo frequency" }, { Role::hiBoost, "hi boost" }, { Role::hiBoostBandwidth, "hi boost bandwidth" }, { Role::hiBoostFrequency, "hi boost frequency" }, { Role::hiCut, "hi cut" }, { Role::hiCutFrequency, "hi cut frequency" }
    };

    // Rebuilds each name from its place and compares it with the catalogue.
    for (int id = 0; id < ParamData::numAutomatableParams; ++id)
    {
        const auto place = placeOf (id);

        if (! place)
            continue;

        // A both-channel place gets no letter, e.g. "EQ1 lock".
        const std::string letter = place->channel == 0 ? " L" : (place->channel == 1 ? " R" : "");
        // Channel-strip names are the role and letter ("OUT LEVEL R"); others are section, letter,
        // role ("HPF R resonance").
        const auto expected = place->section == Section::channelStrip
                                  ? roleWords.at (place->role) + letter
                                  : sectionWords.at (place->section) + letter + " " + roleWords.at (place->role);
        EXPECT_EQ (std::string (ParamData::paramName[id]), expected) << "index " << id;
    }
}

//==============================================================================
TEST (ParamLayout, chartFiltersStandForTheSettingsTheyAlwaysHad)
{
    // Filter id (either channel), then its bypass, frequency, gain and width parameters (-1: none).
    struct Case
    {
        int filter, bypass, frequency, gain, width;
    };

    // The four PUL filters (0x40 to 0x200) share bypass 47/48 but read different frequency and
    // gain ids; HPF has a width and no gain, LPF neither.
    const Case cases[] = {
        { 0x1, 5, 7, -1, 9 },
        { 0x400, 6, 8, -1, 10 },
        { 0x2, 11, 13, -1, -1 },
        { 0x800, 12, 14, -1, -1 },
        { 0x4, 15, 17, 19, 21 },
        { 0x1000, 16, 18, 20, 22 },
        { 0x8, 23, 25, 27, 29 },
        { 0x2000, 24, 26, 28, 30 },
        { 0x10, 31, 33, 35, 37 },
        { 0x4000, 32, 34, 36, 38 },
        { 0x20, 39, 41, 43, 45 },
        { 0x8000, 40, 42, 44, 46 },
        { 0x40, 47, 53, 49, -1 },
        { 0x10000, 48, 54, 50, -1 },
        { 0x80, 47, 53, 51, -1 },
        { 0x20000, 48, 54, 52, -1 },
        { 0x100, 47, 59, 55, 57 },
        { 0x40000, 48, 60, 56, 58 },
        { 0x200, 47, 63, 61, -1 },
        { 0x80000, 48, 64, 62, -1 },
    };

    for (const auto& c : cases)
    {
        // Gives the section and roles of a single filter bit on either channel, or nullptr for
        // anything else.
        const auto* roles = rolesOfFilter (c.filter);
        ASSERT_NE (roles, nullptr) << std::hex << c.filter;

        // Every right-channel bit is at or above filterHpfR (0x400), every left one below it.
        const auto channel = c.filter >= ParamData::filterHpfR ? 1 : 0;
        const auto id = [&] (Role role) { return paramId (roles->section, role, channel); };
        EXPECT_EQ (std::vector<int> ({ id (Role::bypass), id (roles->frequency), id (roles->gain), id (roles->width) }),
                   std::vector<int> ({ c.bypass, c.frequency, c.gain, c.width }))
            << "filter 0x" << std::hex << c.filter;

        // The layout and ParamData's own bypass look-up must name the same id.
        EXPECT_EQ (id (Role::bypass), ParamData::getBypassParamForFilter (c.filter)) << "the catalogue's own look-up agrees";
        // roles->filter holds the first-channel bit; filterOnChannel moves it back to the bit
        // under test.
        EXPECT_EQ (filterOnChannel (roles->filter, channel), c.filter);
    }

    // Mixed bits, filterNone and bits above the range give nullptr, even where
    // getBypassParamForFilter maps 0x3C0 or 0x401 to a bypass.
    for (int notOneFilter : { 0, -1, (int) ParamData::filterNone, 0x3C0, 0x401, 0x3, 0x100000 })
        EXPECT_EQ (rolesOfFilter (notOneFilter), nullptr) << std::hex << notOneFilter;
}

TEST (ParamLayout, everyAuditionIdReadsTheBandItAlwaysDid)
{
    // Audition id, the band's filter (first channel), where it is heard, and
    // the parameters of its frequency and width on the first and second channel.
    struct Case
    {
        int audition, filter;
        Heard heard;
        int frequencyL, frequencyR, widthL, widthR;
    };

    // EQ1 and EQ4 each have two ids, a shelf form and a bell form; only the bells and the hi boost
    // window carry a width.
    const Case cases[] = {
        { 1, 0x1, Heard::belowFrequency, 7, 8, -1, -1 },
        { 2, 0x4, Heard::belowFrequency, 17, 18, -1, -1 },
        { 3, 0x4, Heard::aroundBell, 17, 18, 21, 22 },
        { 4, 0x8, Heard::aroundBell, 25, 26, 29, 30 },
        { 5, 0x10, Heard::aroundBell, 33, 34, 37, 38 },
        { 6, 0x20, Heard::aroundBell, 41, 42, 45, 46 },
        { 7, 0x20, Heard::aboveFrequency, 41, 42, -1, -1 },
        { 8, 0x40, Heard::belowFrequency, 53, 54, -1, -1 },
        { 9, 0x80, Heard::belowFrequency, 53, 54, -1, -1 },
        { 10, 0x100, Heard::hiBoostWindow, 59, 60, 57, 58 },
        { 11, 0x200, Heard::aboveFrequency, 63, 64, -1, -1 },
        { 12, 0x2, Heard::aboveFrequency, 13, 14, -1, -1 },
    };

    for (const auto& c : cases)
    {
        const auto* band = auditionBand (c.audition);
        ASSERT_NE (band, nullptr) << c.audition;
        // The band's own audition field must equal the id it was found by.
        EXPECT_EQ ((int) band->audition, c.audition);
        EXPECT_EQ ((int) band->filter, c.filter) << c.audition;
        EXPECT_EQ (band->heard, c.heard) << c.audition;

        // Ids come from the band's section and roles on each channel, not from a table of ids.
        const auto id = [band] (Role role, int channel) { return paramId (band->section(), role, channel); };
        EXPECT_EQ (std::vector<int> ({ id (band->frequencyRole(), 0), id (band->frequencyRole(), 1), id (band->widthRole(), 0), id (band->widthRole(), 1) }),
                   std::vector<int> ({ c.frequencyL, c.frequencyR, c.widthL, c.widthR }))
            << "audition " << c.audition;
    }

    // 0 and 13 bracket the valid ids 1 to 12.
    for (int notABand : { 0, 13, -1, std::numeric_limits<int>::min() })
        EXPECT_EQ (auditionBand (notABand), nullptr) << notABand;
}

TEST (ParamLayout, aFiltersAuditionIsItsBandInTheFormItsShelfSwitchGives)
{
    // Filter (first channel), its audition id with the shelf switch off and on.
    struct Case
    {
        int filter, audition, shelfAudition;
    };

    // Only EQ1 (3 to 2) and EQ4 (6 to 7) change form with the shelf switch; every other filter
    // keeps its audition.
    const Case cases[] = {
        { 0x1, 1, 1 },
        { 0x2, 12, 12 },
        { 0x4, 3, 2 },
        { 0x8, 4, 4 },
        { 0x10, 5, 5 },
        { 0x20, 6, 7 },
        { 0x40, 8, 8 },
        { 0x80, 9, 9 },
        { 0x100, 10, 10 },
        { 0x200, 11, 11 },
    };

    for (const auto& c : cases)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            // Channel 1 moves the first-channel bit up by secondChannelShift, so both channels
            // must give the same audition.
            const auto filter = c.filter << (ParamData::secondChannelShift * channel);
            EXPECT_EQ ((int) auditionOf (filter, false), c.audition) << std::hex << filter;
            EXPECT_EQ ((int) auditionOf (filter, true), c.shelfAudition) << std::hex << filter;
        }
    }

    // Mixed bits, filterNone and a bit paired with its twin give auditionNone.
    for (int notOneFilter : { 0, (int) ParamData::filterNone, 0x3C0, 0x401 })
        EXPECT_EQ (auditionOf (notOneFilter, false), ParamData::auditionNone) << std::hex << notOneFilter;
}
