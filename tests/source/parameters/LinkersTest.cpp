/*
 * Tests the links between a left and a right parameter: the stereo mirror, the auto-Q bandwidth
 * and the engage link, plus the string form of link messages. Each test drives the fixture's
 * manager through one kind of writer (editor, host automation, unit knob or auto-Q setter). It
 * then lets queued link messages arrive with turn() or runMessageLoopFor(). Finally it checks
 * values, the store recorder's ordered events and the host recorder's kinds. A mirror lands a
 * message-loop turn after the write, so checks on the twin come after the loop has run. Some tests
 * switch the linkers off through TestAccess to show that messages on their way are dropped.
 */
#include "ManagerFixture.h"

using namespace manager_test;
using namespace ParamData;

namespace
{

// Tells a linker's mirror apart from the original writer's event; dynamic_cast gives nullptr for
// any other listener type and for a null source.
bool isLinker (const Listener* source)
{
    return dynamic_cast<const StereoParameterLinker*> (source) != nullptr;
}

// The four sources a change can come from, so a parametrised case can pick one.
enum class Writer
{
    editor,
    host,
    unit,
    autoQ
};

// Label for SCOPED_TRACE; the trailing empty string is reached only for a value outside the four
// enumerators.
const char* writerName (Writer w)
{
    switch (w)
    {
    case Writer::editor: return "editor";
    case Writer::host: return "host";
    case Writer::unit: return "unit";
    case Writer::autoQ: return "auto-Q";
    }

    return "";
}

class Linkers : public ManagerFixture
{
protected:
    /** A value change from one kind of writer, without a gesture. */
    void writeFrom (Writer writer, int id, float v)
    {
        // Editor and unit write straight to the store with their own object as source. Host
        // automation waits until the message thread has handed the normalised write over. Auto-Q
        // writes with spareSetter as its source.
        switch (writer)
        {
        case Writer::editor: write (&editor, id, v); break;
        case Writer::host: hostAutomation (id, v); break;
        case Writer::unit: write (&unit, id, v); break;
        case Writer::autoQ: write (&spareSetter, id, v); break;
        }
    }

    /** An auto-Q setter as a source, on a band whose switch stays off. */
    AutoQSetter spareSetter { manager, idEq1GainL, idEq1BandwidthL, idEq1AutoQL };
};

//==============================================================================
class StereoMirror : public Linkers,
                     public ::testing::WithParamInterface<std::pair<int, int>>
{
};

TEST_P (StereoMirror, aDragIsMirroredOneTurnLaterInsideAMirroredGesture)
{
    // Instantiated below for both directions, so `from` is the dragged channel and `to` its twin.
    const auto [from, to] = GetParam();

    drag (&editor, from, { 3.0f });

    // The mirror is posted, not applied inside the drag, so right after the drag the twin is
    // unchanged and has no events at all.
    EXPECT_EQ (value (to), 0.0f) << "not yet";
    EXPECT_TRUE (store.forId (to).empty());

    qv_test::runMessageLoopFor (50);

    EXPECT_EQ (value (to), 3.0f);
    // The mirrored value is also stored in row 0, the current snapshot's row.
    EXPECT_EQ (row (0)[(size_t) to], 3.0f);

    // Editor's gesture and value first, the linker's mirror behind it, and
    // nothing comes back.
    std::vector<std::tuple<Kind, int, bool>> seen;

    // Kind, id and whether a linker was the source are enough to compare the whole order of
    // events.
    for (const auto& e : store.events)
        seen.emplace_back (e.kind, e.id, isLinker (e.source));

    const std::vector<std::tuple<Kind, int, bool>> expected {
        { Kind::begin, from, false },
        { Kind::value, from, false },
        { Kind::end, from, false },
        { Kind::begin, to, true },
        { Kind::value, to, true },
        { Kind::end, to, true },
    };

    // No event for `from` follows the twin's gesture, so the mirror does not bounce back onto the
    // channel it came from.
    EXPECT_EQ (seen, expected);
    // The host hears the mirror as a full gesture of its own on the twin's index.
    EXPECT_EQ (host.kindsFor (to), (std::vector<Kind> { Kind::begin, Kind::value, Kind::end }));
}

INSTANTIATE_TEST_SUITE_P (BothWays, StereoMirror,
                          ::testing::Values (std::make_pair ((int) idEq2GainL, (int) idEq2GainR),
                                             std::make_pair ((int) idEq2GainR, (int) idEq2GainL)));

TEST_F (Linkers, everyPairIsMirroredAndNothingElse)
{
    // Even pairs are written on the left and odd pairs on the right, so both directions are
    // covered in one turn; the value comes from the left id's range in both cases.
    for (size_t i = 0; i < CalvexaParamsManager::leftIds.size(); ++i)
    {
        const auto left = CalvexaParamsManager::leftIds[i], right = CalvexaParamsManager::rightIds[i];
        write (&editor, (i % 2) == 0 ? left : right, legalValue (left, 0.7));
    }

    // One turn delivers every queued mirror at once.
    turn();

    for (size_t i = 0; i < CalvexaParamsManager::leftIds.size(); ++i)
    {
        const auto left = CalvexaParamsManager::leftIds[i], right = CalvexaParamsManager::rightIds[i];
        EXPECT_EQ (value (left), value (right)) << paramName[left];
    }

    // A band lock has no twin: its neighbour (the band's auto-Q) stays put.
    setMode (msMode);
    // Set in MS MODE, where the editor's write is not mirrored, so only the lock write in stereo
    // below could move the auto-Q.
    write (&editor, idEq1AutoQL, 0.0f);
    setMode (stereo);
    write (&editor, idEq1Lock, 1.0f);
    turn();
    // The lock write in stereo leaves the band's auto-Q and the other band's lock as they were.
    EXPECT_EQ (value (idEq1AutoQL), 0.0f);
    EXPECT_EQ (value (idEq2Lock), 0.0f);
}

//==============================================================================
struct NoMirrorCase
{
    // An EQ MODE value: stereo, msMode or dualMono.
    float mode;
    Writer writer;
};

class NoMirror : public Linkers,
                 public ::testing::WithParamInterface<NoMirrorCase>
{
};

TEST_P (NoMirror, theTwinStaysWhereItIs)
{
    const auto c = GetParam();
    SCOPED_TRACE (writerName (c.writer));
    setMode (c.mode);
    // Read after the mode change, so anything the mode change moved is not counted; the host log
    // is cleared for the same reason.
    const auto twinBefore = value (idHpfFreqR);
    host.clear();

    writeFrom (c.writer, idHpfFreqL, 120.0f);
    qv_test::runMessageLoopFor (50);

    // Guards the case: if the write had not landed, an unchanged twin would show nothing.
    ASSERT_NE (value (idHpfFreqL), twinBefore);
    EXPECT_EQ (value (idHpfFreqR), twinBefore);
    EXPECT_TRUE (host.kindsFor (idHpfFreqR).empty());
}

// In stereo, writes from the host, the unit and an auto-Q setter are not mirrored; outside stereo,
// even the editor's writes are not.
INSTANTIATE_TEST_SUITE_P (Sources, NoMirror,
                          ::testing::Values (NoMirrorCase { stereo, Writer::host },
                                             NoMirrorCase { stereo, Writer::unit },
                                             NoMirrorCase { stereo, Writer::autoQ },
                                             NoMirrorCase { msMode, Writer::editor },
                                             NoMirrorCase { dualMono, Writer::editor }));

TEST_F (Linkers, noGestureIsMirroredOutsideStereo)
{
    for (auto mode : { msMode, dualMono })
    {
        setMode (mode);
        host.clear();
        // The two channels get different proportions per mode, so both writes are real changes in
        // each pass.
        drag (&editor, idEq4FreqL, { legalValue (idEq4FreqL, mode == msMode ? 0.4 : 0.3) });
        drag (&unit, idEq4FreqR, { legalValue (idEq4FreqR, mode == msMode ? 0.6 : 0.7) });
        turn();

        // Exactly one begin, value and end per index: a mirrored gesture would add a second begin
        // and end.
        EXPECT_EQ (host.kindsFor (idEq4FreqL), (std::vector<Kind> { Kind::begin, Kind::value, Kind::end }));
        EXPECT_EQ (host.kindsFor (idEq4FreqR), (std::vector<Kind> { Kind::begin, Kind::value, Kind::end }));
    }
}

TEST_F (Linkers, aKnobTurnedOnTheUnitMirrorsItsGestureButNotItsValue)
{
    // Two values inside one gesture; the twin gets the gesture but neither value, so it stays at
    // 0.
    drag (&unit, idEq3GainR, { 2.0f, 4.0f });
    turn();

    EXPECT_EQ (value (idEq3GainL), 0.0f);

    const auto twin = store.forId (idEq3GainL);
    // Only the begin and the end, both from the linker.
    ASSERT_EQ (twin.size(), 2u);
    EXPECT_EQ (twin[0].kind, Kind::begin);
    EXPECT_EQ (twin[1].kind, Kind::end);
    EXPECT_TRUE (isLinker (twin[0].source));
    EXPECT_EQ (host.kindsFor (idEq3GainL), (std::vector<Kind> { Kind::begin, Kind::end }));
}

TEST_F (Linkers, aBandwidthSetByAutoQIsNotMirrored)
{
    // Auto-Q switched on for the left band only, by the host (not mirrored).
    hostAutomation (idEq1AutoQL, 1.0f);
    // The host's write is not mirrored, so only the left band has auto-Q on.
    turn();
    ASSERT_EQ (value (idEq1AutoQR), 0.0f);

    write (&editor, idEq1GainL, 6.0f);
    turn();

    // The editor's gain is mirrored, so both gains are 6.
    EXPECT_EQ (value (idEq1GainR), 6.0f);
    // The left band's auto-Q derives 1.9 from gain 6. The right bandwidth keeps its default
    // because the setter's write is not mirrored and the right auto-Q is off.
    EXPECT_FLOAT_EQ (value (idEq1BandwidthL), 1.9f);
    EXPECT_FLOAT_EQ (value (idEq1BandwidthR), getParamDefaultValue (idEq1BandwidthR));
}

// A message that arrives while the linkers are switched off is dropped, and
// so is one sent before they were switched off and on again (stored rows were
// applied in between): a mirror or a bandwidth worked out from the values
// before a load, a recall or an undo never lands after it.
TEST_F (Linkers, aLinkMessageSentBeforeTheLinkersWereSwitchedOffIsDropped)
{
    // false: the messages arrive while the linkers are off. true: the linkers are switched off and
    // on again before the messages arrive.
    for (const auto switchedOnAgainBeforeItArrives : { false, true })
    {
        SCOPED_TRACE (switchedOnAgainBeforeItArrives ? "switched on again before it arrives" : "arrives while switched off");
        // Written with no source to reset the follower values. The bandwidth is set after a turn,
        // so any work queued by switching auto-Q on has already run.
        write (nullptr, idOutLevelR, 0.0f);
        write (nullptr, idEq2AutoQL, 1.0f);
        turn();
        write (nullptr, idEq2BandwidthL, 0.1f);
        store.clear();

        // Different values per pass: the second pass would announce nothing if it wrote the 6 the
        // first pass stored.
        drag (&editor, idOutLevelL, { switchedOnAgainBeforeItArrives ? 3.0f : 6.0f });
        drag (&editor, idEq2GainL, { switchedOnAgainBeforeItArrives ? 3.0f : 6.0f });
        // Drops the messages on their way, then switches the linkers off.
        CalvexaParamsManager::TestAccess::setLinkersEnabled (manager, false);

        if (switchedOnAgainBeforeItArrives)
            CalvexaParamsManager::TestAccess::setLinkersEnabled (manager, true);

        // The first turn runs while the linkers are in the state under test; the second turn,
        // after switching them on, delivers anything still queued.
        turn();
        CalvexaParamsManager::TestAccess::setLinkersEnabled (manager, true);
        turn();

        EXPECT_EQ (value (idOutLevelR), 0.0f);
        EXPECT_TRUE (store.forId (idOutLevelR).empty());
        EXPECT_FLOAT_EQ (value (idEq2BandwidthL), 0.1f) << "auto-Q";
        EXPECT_TRUE (store.forId (idEq2BandwidthL).empty()) << "auto-Q";
        // A dropped begin or end leaves no gesture open on the follower.
        EXPECT_EQ (manager.getGestureDepth (idOutLevelR), 0);
        EXPECT_EQ (manager.getGestureDepth (idEq2BandwidthL), 0);
    }
}

// An edit made after a snapshot switch and before the recall that switch
// queues goes into the row the recall applies: the edit stands, and so does
// what it sets off. In STEREO the other channel follows it; a band whose
// auto-Q is on (in both rows) follows its gain.
TEST_F (Linkers, anEditBetweenASnapshotSwitchAndItsRecallIsStillMirroredOrAutoQd)
{
    struct Case
    {
        const char* what;
        int edited, follower;
        float expected; // the follower's value
    };

    // For the auto-Q case the follower should end at the bandwidth that auto-Q derives from the
    // edited gain of 3.
    const Case cases[] = {
        { "mirror", idOutLevelL, idOutLevelR, 3.0f },
        { "auto-Q", idEq2GainL, idEq2BandwidthL, AutoQSetter::bandwidthForGain (3.0f) },
    };

    // Switches to snapshot 0 and then 3, turning band 2's left auto-Q on in each, so auto-Q is on
    // in both rows and snapshot 3 is current at the end.
    for (const auto snapshot : { 0, 3 })
    {
        write (&editor, idSnapshot, (float) snapshot);
        turn();
        write (&editor, idEq2AutoQL, 1.0f);
        turn();
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Switches to the other snapshot: the first case goes from 3 to 0, the second from 0 back
        // to 3.
        const auto switchedTo = (int) value (idSnapshot) == 0 ? 3.0f : 0.0f;
        // Guards the case: a follower already at the expected value would prove nothing.
        ASSERT_NE (value (c.follower), c.expected) << "the case shows nothing";

        // The recall is queued by the snapshot write, so the drag lands between the switch and its
        // recall, and only the turn applies the row.
        write (&editor, idSnapshot, switchedTo);
        drag (&editor, c.edited, { 3.0f });
        turn();

        EXPECT_EQ (value (idSnapshot), switchedTo);
        EXPECT_EQ (value (c.edited), 3.0f);
        EXPECT_FLOAT_EQ (value (c.follower), c.expected);
        // The follower's value is in the row switched to, not only live.
        EXPECT_FLOAT_EQ (row ((int) switchedTo)[(size_t) c.follower], c.expected);
        EXPECT_EQ (manager.getGestureDepth (c.follower), 0);
        EXPECT_EQ (manager.getGestureDepth (idSnapshot), 0);
    }
}

TEST_F (Linkers, aModeChangeIsFollowedAlsoWhileSwitchedOff)
{
    CalvexaParamsManager::TestAccess::setLinkersEnabled (manager, false);
    write (nullptr, idEqMode, msMode);
    // The mode was written while the linkers were off, yet the linkers still act as in MS MODE
    // once switched on: no mirror follows.
    CalvexaParamsManager::TestAccess::setLinkersEnabled (manager, true);

    write (&editor, idOutLevelL, 6.0f);
    turn();

    EXPECT_EQ (value (idOutLevelR), 0.0f);
}

//==============================================================================
struct EngageCase
{
    float mode;
    // The non-automatable switch that links the two engages outside stereo.
    bool linkedEngage;
    Writer writer;
    // Whether the other engage is expected to follow the write.
    bool mirrored;
};

class EngageLink : public Linkers,
                   public ::testing::WithParamInterface<EngageCase>
{
};

TEST_P (EngageLink, followsTheModeAndLinkedEngage)
{
    const auto c = GetParam();
    SCOPED_TRACE (writerName (c.writer));
    setMode (c.mode);
    manager.setNonAutomatableParamValue (nullptr, naLinkedEngage, c.linkedEngage);
    turn();
    // The right engage starts on, so writing 0 is a real change.
    ASSERT_EQ (value (idEngageR), 1.0f);

    writeFrom (c.writer, idEngageR, 0.0f);
    qv_test::runMessageLoopFor (50);

    ASSERT_EQ (value (idEngageR), 0.0f);
    EXPECT_EQ (value (idEngageL), c.mirrored ? 0.0f : 1.0f);
}

// In stereo the editor and unit are mirrored and the host is not. Outside stereo the engage
// follows only with linked engage on, and never from the host.
INSTANTIATE_TEST_SUITE_P (Modes, EngageLink,
                          ::testing::Values (EngageCase { stereo, false, Writer::editor, true },
                                             EngageCase { stereo, false, Writer::unit, true },
                                             EngageCase { stereo, false, Writer::host, false },
                                             EngageCase { msMode, true, Writer::editor, true },
                                             EngageCase { msMode, true, Writer::unit, true },
                                             EngageCase { dualMono, true, Writer::host, false },
                                             EngageCase { msMode, false, Writer::editor, false },
                                             EngageCase { dualMono, false, Writer::unit, false }));

TEST_F (Linkers, engageLinkFollowsLinkedEngageSwitchedOffAgain)
{
    setMode (msMode);
    manager.setNonAutomatableParamValue (nullptr, naLinkedEngage, true);
    // Switched on and off again; the link must follow the latest setting, so the left write is not
    // copied.
    manager.setNonAutomatableParamValue (nullptr, naLinkedEngage, false);

    write (&editor, idEngageL, 0.0f);
    turn();

    EXPECT_EQ (value (idEngageR), 1.0f);
}

//==============================================================================
TEST_F (Linkers, linkMessagesCarryEveryLegalValueExactly)
{
    // DUAL MONO, so no mirror adds writes to the bandwidth.
    setMode (dualMono);

    for (auto tenths : ParamData::eq_QArray)
    {
        // Each entry of eq_QArray is a bandwidth in tenths, e.g. 19 gives 1.9. The snapped value
        // must survive make() and apply() bit for bit.
        const auto bandwidth = (float) (tenths / 10.0);
        const auto snapped = manager.getAutomatableParameter (idEq2BandwidthL)->snapToLegalValue (bandwidth);
        LinkMessage::apply (LinkMessage::make (LinkMessage::set, idEq2BandwidthL, snapped), manager, &editor);
        EXPECT_EQ (value (idEq2BandwidthL), snapped) << tenths;
    }

    // A gesture message writes 0 in its value field whatever value is passed.
    EXPECT_EQ (LinkMessage::make (LinkMessage::beginGesture, 7, 3.5f), "2|7|0");
    EXPECT_EQ (LinkMessage::make (LinkMessage::endGesture, 7, 3.5f), "3|7|0");
}

TEST_F (Linkers, malformedLinkMessagesAreIgnored)
{
    setMode (dualMono);
    store.clear();

    // Empty, too short, an unknown kind 9, empty fields, and ids 999 and -4: none may produce an
    // event or leave a gesture open.
    for (const char* message : { "", "1", "1|7", "9|7|100", "|||", "2|999|0", "1|-4|3" })
        LinkMessage::apply (message, manager, &editor);

    EXPECT_TRUE (store.events.empty());
    EXPECT_EQ (manager.getGestureDepth (idHpfFreqL), 0);
}

} // namespace
