/*
 * Checks auto-Q in two layers: first the setter's bandwidth-for-gain curve against an
 * independently written table, then, through the manager fixture, how auto-Q answers gains from
 * the editor, the host and the unit, stereo mirroring, switching on and off, snapshot recall, and
 * undo and redo. The AutoQ fixture starts in dual mono with EQ2 L auto-Q on, runs one turn so that
 * switch has settled, and clears the store and host recorders, so each test sees only the events
 * it causes.
 */
#include "ManagerFixture.h"

using namespace manager_test;
using namespace ParamData;

namespace
{

// Lets a test tell a bandwidth write made by the auto-Q setter apart from one made by the editor
// or another listener.
bool isAutoQSetter (const Listener* source)
{
    return dynamic_cast<const AutoQSetter*> (source) != nullptr;
}

/** The unit's auto-Q curve, written down independently as gain ranges in
    tenths of a dB (ends included) per bandwidth in tenths. */
struct CurveRange
{
    // Bandwidth and gains are in tenths. A zero gain lies in both the boost and the cut range of
    // bandwidth 1 (0..3 and -3..0), so either branch finds it.
    int bandwidth, boostFrom, boostTo, cutFrom, cutTo;
};

// clang-format off
constexpr CurveRange autoQCurve[] = {
    { 1, 0, 3, -3, 0 },         { 2, 4, 5, -6, -4 },       { 3, 6, 7, -8, -7 },
    { 4, 8, 10, -11, -9 },      { 5, 11, 13, -14, -12 },   { 6, 14, 16, -17, -15 },
    { 7, 17, 20, -20, -18 },    { 8, 21, 23, -24, -21 },   { 9, 24, 25, -26, -25 },
    { 10, 26, 28, -28, -27 },   { 11, 29, 31, -31, -29 },  { 12, 32, 35, -35, -32 },
    { 13, 36, 38, -38, -36 },   { 14, 39, 41, -41, -39 },  { 15, 42, 45, -45, -42 },
    { 16, 46, 49, -49, -46 },   { 17, 50, 53, -53, -50 },  { 18, 54, 57, -57, -54 },
    { 19, 58, 61, -61, -58 },   { 20, 62, 66, -66, -62 },  { 21, 67, 71, -70, -67 },
    { 22, 72, 76, -75, -71 },   { 23, 77, 81, -79, -76 },  { 24, 82, 87, -85, -80 },
    { 25, 88, 93, -91, -86 },   { 26, 94, 98, -97, -92 },  { 28, 99, 106, -102, -98 },
    { 36, 108, 114, -112, -104 }, { 48, 116, 122, -120, -114 }, { 70, 124, 134, -130, -122 },
    { 100, 136, 150, -150, -132 },
};
// clang-format on

int expectedBandwidthTenths (int gainTenths)
{
    // Scans in table order and returns the first match. For example, 60 tenths (6.0 dB) falls in
    // boost 58..61 and gives 19, which is 1.9; -60 falls in cut -61..-58 and also gives 19.
    for (const auto& r : autoQCurve)
        if ((gainTenths >= 0 && gainTenths >= r.boostFrom && gainTenths <= r.boostTo)
            || (gainTenths <= 0 && gainTenths >= r.cutFrom && gainTenths <= r.cutTo))
            return r.bandwidth;

    // Reached for gains in a gap between ranges, such as 107, 115 or 135. The test below treats -1
    // as a failure, so every legal gain must land in some range.
    return -1;
}

// eq_GainArray holds gains in tenths of a dB. They are divided by 10 before being passed to the
// setter, and the expected tenths are divided by 10 before comparing.
TEST (AutoQCurve, everyLegalGainGivesTheUnitsBandwidth)
{
    for (auto gain : ParamData::eq_GainArray)
    {
        const auto expected = expectedBandwidthTenths (gain);
        ASSERT_GT (expected, 0) << "gain " << gain << " is in no range";
        EXPECT_FLOAT_EQ (AutoQSetter::bandwidthForGain ((float) gain / 10.0f), (float) expected / 10.0f) << "gain " << gain;
    }
}

// Gains of 20, -20 and 1e9 all lie beyond the table's ±15.0 dB ends, so they take the widest
// bandwidth, 10.0. NaN takes the narrowest, 0.1.
TEST (AutoQCurve, gainsBetweenAndBeyondTheEntriesGoToTheNearestOne)
{
    const std::pair<float, float> cases[] = {
        { 6.04f, 1.9f },  // rounds to 6.0
        { 10.7f, 3.6f },  // halfway between 10.6 and 10.8: the upper entry
        { -10.3f, 2.8f }, // halfway between -10.4 and -10.2: the upper entry
        { 20.0f, 10.0f },
        { -20.0f, 10.0f },
        { 1.0e9f, 10.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.1f },
    };

    for (const auto& [gain, bandwidth] : cases)
        EXPECT_FLOAT_EQ (AutoQSetter::bandwidthForGain (gain), bandwidth) << gain;
}

//==============================================================================
class AutoQ : public ManagerFixture
{
protected:
    AutoQ()
    {
        setMode (dualMono);
        write (&editor, idEq2AutoQL, 1.0f);
        turn();
        store.clear();
        host.clear();
    }
};

class AutoQFromTheEditor : public AutoQ,
                           public ::testing::WithParamInterface<std::pair<float, float>>
{
};

// The bandwidth moves only after a turn. It arrives in its own begin, value, end gesture, which
// opens after the gain's gesture has closed. Row 0 records the new bandwidth too.
TEST_P (AutoQFromTheEditor, theBandwidthFollowsTheGainOneTurnLater)
{
    const auto [gain, bandwidth] = GetParam();
    const auto before = value (idEq2BandwidthL);

    drag (&editor, idEq2GainL, { gain });
    EXPECT_EQ (value (idEq2BandwidthL), before) << "not yet";

    turn();

    EXPECT_FLOAT_EQ (value (idEq2BandwidthL), bandwidth);
    EXPECT_FLOAT_EQ (row (0)[idEq2BandwidthL], bandwidth);
    // In dual mono the R bandwidth has its own auto-Q, which is off here, so it stays at its
    // default.
    EXPECT_FLOAT_EQ (value (idEq2BandwidthR), getParamDefaultValue (idEq2BandwidthR)) << "the other channel has its own";

    // The gain's gesture, then the bandwidth's, from the setter.
    const auto bandwidthEvents = store.forId (idEq2BandwidthL);
    ASSERT_EQ (bandwidthEvents.size(), 3u);
    EXPECT_EQ (bandwidthEvents[0].kind, Kind::begin);
    EXPECT_EQ (bandwidthEvents[1].kind, Kind::value);
    EXPECT_EQ (bandwidthEvents[2].kind, Kind::end);
    EXPECT_TRUE (isAutoQSetter (bandwidthEvents[1].source));
    EXPECT_GT (store.find (Kind::begin, idEq2BandwidthL), store.find (Kind::end, idEq2GainL));
    EXPECT_EQ (host.kindsFor (idEq2BandwidthL), (std::vector<Kind> { Kind::begin, Kind::value, Kind::end }));
}

// Traced through the table: -0.4 dB is -4 tenths, in cut -6..-4, giving 0.2; 12.0 dB is 120, in
// 116..122, giving 4.8; -15.0 dB is -150, giving 10.0.
INSTANTIATE_TEST_SUITE_P (Gains, AutoQFromTheEditor,
                          ::testing::Values (std::make_pair (6.0f, 1.9f), std::make_pair (-6.0f, 1.9f),
                                             std::make_pair (-0.4f, 0.2f), std::make_pair (0.4f, 0.2f),
                                             std::make_pair (12.0f, 4.8f), std::make_pair (-15.0f, 10.0f)));

TEST_F (AutoQ, aGainFromTheHostOrTheUnitKeepsTheBandwidthButPassesItsGestureOn)
{
    const auto before = value (idEq2BandwidthL);

    // host is cleared on each pass, so the begin and end checked below come only from that pass's
    // source.
    for (Listener* source : { static_cast<Listener*> (&hostParameter (idEq2GainL)), static_cast<Listener*> (&unit) })
    {
        host.clear();
        drag (source, idEq2GainL, { 6.0f, 7.0f });
        turn();
        write (source, idEq2GainL, -3.0f);
        turn();

        EXPECT_EQ (value (idEq2BandwidthL), before);
        EXPECT_EQ (host.kindsFor (idEq2BandwidthL), (std::vector<Kind> { Kind::begin, Kind::end }));
    }

    hostAutomation (idEq2GainL, 9.0f);
    turn();
    EXPECT_EQ (value (idEq2BandwidthL), before);
}

// The L bandwidth is first set to 3.6, so reaching 1.9 shows the mirrored -6 dB gain reset it.
TEST_F (AutoQ, aGainMirroredFromTheOtherChannelSetsThisChannelsBandwidth)
{
    setMode (stereo);
    write (&editor, idEq2AutoQR, 1.0f);
    write (&editor, idEq2BandwidthL, 3.6f);
    turn();

    drag (&editor, idEq2GainR, { -6.0f });
    turn();

    EXPECT_EQ (value (idEq2GainL), -6.0f);
    EXPECT_FLOAT_EQ (value (idEq2BandwidthR), 1.9f);
    EXPECT_FLOAT_EQ (value (idEq2BandwidthL), 1.9f);
}

// EQ3 auto-Q starts off, so the 12 dB gain leaves the bandwidth at its default until the switch.
// Once the switch is on, 120 tenths gives 4.8.
TEST_F (AutoQ, switchingOnSetsTheBandwidthFromThePresentGainInsideAGesture)
{
    write (&editor, idEq3GainL, 12.0f);
    turn();
    ASSERT_EQ (value (idEq3BandwidthL), getParamDefaultValue (idEq3BandwidthL));
    store.clear();
    host.clear();

    write (&editor, idEq3AutoQL, 1.0f);
    EXPECT_EQ (value (idEq3BandwidthL), getParamDefaultValue (idEq3BandwidthL)) << "not yet";
    turn();

    EXPECT_FLOAT_EQ (value (idEq3BandwidthL), 4.8f);
    EXPECT_EQ (host.kindsFor (idEq3BandwidthL), (std::vector<Kind> { Kind::begin, Kind::value, Kind::end }));

    // Switching off leaves the bandwidth where it is, and gains no longer move it.
    write (&editor, idEq3AutoQL, 0.0f);
    turn();
    // With auto-Q on, a 1.0 dB gain would give 0.4; the bandwidth instead stays at 4.8.
    drag (&editor, idEq3GainL, { 1.0f });
    turn();
    EXPECT_FLOAT_EQ (value (idEq3BandwidthL), 4.8f);
}

// At 6 dB auto-Q would give 1.9, so keeping 3.6 after recall shows the row's stored bandwidth wins
// over recomputing it.
TEST_F (AutoQ, aRecalledRowKeepsItsBandwidth)
{
    // A bandwidth the host set with auto-Q on is part of the snapshot.
    drag (&editor, idEq2GainL, { 6.0f });
    turn();
    hostAutomation (idEq2BandwidthL, 3.6f);
    turn();
    ASSERT_FLOAT_EQ (value (idEq2BandwidthL), 3.6f);

    write (nullptr, idSnapshot, 1.0f);
    turn();
    write (nullptr, idSnapshot, 0.0f);
    turn();

    EXPECT_FLOAT_EQ (value (idEq2BandwidthL), 3.6f);
    EXPECT_EQ (value (idEq2AutoQL), 1.0f);

    // ... and auto-Q still follows the gain afterwards.
    drag (&editor, idEq2GainL, { -0.4f });
    turn();
    EXPECT_FLOAT_EQ (value (idEq2BandwidthL), 0.2f);
}

TEST_F (AutoQ, undoAndRedoApplyRowsAsStoredAndTheSwitchIsFollowed)
{
    write (&editor, idEq2AutoQL, 0.0f);
    write (&editor, idEq2BandwidthL, 3.6f);
    turn();
    separateEdit (idEq2AutoQL, 1.0f);
    separateEdit (idEq2GainL, 6.0f);
    ASSERT_FLOAT_EQ (value (idEq2BandwidthL), 1.9f);

    command (Ids::qvCalvexa::undo);
    turn();
    command (Ids::qvCalvexa::undo);
    turn();

    // Auto-Q off again with the bandwidth as stored, and a gain no longer moves it.
    EXPECT_EQ (value (idEq2AutoQL), 0.0f);
    EXPECT_FLOAT_EQ (value (idEq2BandwidthL), 3.6f);
    write (&editor, idEq2GainL, 3.0f);
    turn();
    EXPECT_FLOAT_EQ (value (idEq2BandwidthL), 3.6f);

    // Redo into the row with auto-Q on: the bandwidth as stored, then it
    // follows the gain again.
    command (Ids::qvCalvexa::redo);
    turn();
    EXPECT_EQ (value (idEq2AutoQL), 1.0f);
    EXPECT_FLOAT_EQ (value (idEq2BandwidthL), 0.1f);
    write (&editor, idEq2GainL, -0.4f);
    turn();
    EXPECT_FLOAT_EQ (value (idEq2BandwidthL), 0.2f);
}

} // namespace
