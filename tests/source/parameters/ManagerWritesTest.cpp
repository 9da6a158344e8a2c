/*
 * Tests how the manager takes writes of every kind. It covers snapping to legal values, ignoring
 * non-finite values and unknown indexes, and the path between host automation, the store and the
 * host. It also covers held host writes while a state is restored and the channel copy on
 * returning to stereo. Further cases are the selected channel in DUAL MONO, the EQ MODE decision
 * for in-between host values, and the linked-engage copy. Each test drives the fixture's manager
 * and reads the store and host recorders, clearing them before the step it checks. The last test
 * checks that queued mirrors, recalls and host writes are discarded along with their manager.
 */
#include "ManagerFixture.h"

using namespace manager_test;
using namespace ParamData;

namespace
{

using ManagerWrites = ManagerFixture;

//==============================================================================
TEST_F (ManagerWrites, aValueThatSnapsToTheStoredOneAnnouncesNothing)
{
    struct Case
    {
        // The parameter, the value stored first and a second value that snaps back onto it.
        int id;
        float stored, written;
    };

    // Stepped parameters: the written value's nearest legal value is already stored.
    const Case cases[] = {
        { idEq2GainL, 3.0f, 3.0f },
        { idEq2GainL, 3.0f, 3.04f },
        { idOutLevelR, -2.5f, -2.46f },
        { idHpfFreqL, 10.0f, 10.4f },
        { idEngageL, 1.0f, 0.8f },
    };

    // Each case stores its value, lets queued work run, then clears both logs, so only the second
    // write is checked. For example, 3.04 on a stepped gain snaps to the 3.0 already stored, and
    // 0.8 on an engage snaps to 1.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (paramName[c.id]);
        write (&editor, c.id, c.stored);
        turn();
        ASSERT_EQ (value (c.id), c.stored);
        store.clear();
        host.clear();

        write (&editor, c.id, c.written);
        turn();

        EXPECT_TRUE (store.events.empty());
        EXPECT_TRUE (host.events.empty());
    }
}

TEST_F (ManagerWrites, aChangeIsSnappedAnnouncedOnceAndLandsInTheCurrentRow)
{
    // DUAL MONO, so the write is not mirrored and adds exactly one store event.
    setMode (dualMono);
    store.clear();

    write (&editor, idEq2GainL, 3.04f);

    // Checked before any turn: the change is stored and announced synchronously, with 3.04 snapped
    // to 3.0.
    ASSERT_EQ (store.events.size(), 1u);
    EXPECT_FLOAT_EQ (store.events[0].value, 3.0f);
    EXPECT_EQ (store.events[0].source, &editor);
    EXPECT_FLOAT_EQ (value (idEq2GainL), 3.0f);
    EXPECT_FLOAT_EQ (row (0)[idEq2GainL], 3.0f);
    EXPECT_EQ (host.count (Kind::value, idEq2GainL), 1);
}

TEST_F (ManagerWrites, nonFiniteValuesAndUnknownIndexesAreIgnored)
{
    // A copy, compared at the end to show that no bad value reached the row.
    const auto rowBefore = row (0);

    for (auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        // Each bad value goes to the mode, a gain and the snapshot index, with and without a
        // source, inside an editor gesture.
        for (int id : { (int) idEqMode, (int) idEq1GainL, (int) idSnapshot })
        {
            manager.beginParamGesture (&editor, id);
            write (&editor, id, bad);
            write (nullptr, id, bad);
            manager.endParamGesture (&editor, id);
        }

        // The host is outside input as well.
        hostParameter (idHpfFreqL).setValue (bad);
        // Hands the held host write to the store at once instead of waiting for the message loop.
        instance.collectHostWritesNow();
    }

    // Indexes just outside the automatable range: writes and gestures are ignored, the value reads
    // as 0 and there is no host parameter.
    for (int id : { -1, numAutomatableParams, numAutomatableParams + 1 })
    {
        write (&editor, id, 1.0f);
        manager.beginParamGesture (&editor, id);
        manager.endParamGesture (&editor, id);
        EXPECT_EQ (manager.getParamValue (id), 0.0f);
        EXPECT_EQ (manager.getHostParameter (id), nullptr);
    }

    for (int id : { -1, numNonAutomatableParams, numNonAutomatableParams + 1 })
    {
        manager.setNonAutomatableParamValue (nullptr, id, 1);
        EXPECT_EQ (manager.getBarrier (id), nullptr);
        // An unknown non-automatable index has no barrier and reads as -1.
        EXPECT_EQ ((int) internalValue (id), -1);
    }

    EXPECT_FALSE (manager.commandListenerCallback (nullptr));
    turn();

    // Only the gestures were heard; nothing was stored anywhere.
    for (const auto& e : store.events)
        EXPECT_NE (e.kind, Kind::value) << "id " << e.id;

    // The row, the current snapshot, the mode and the gain are all unchanged, and the snapshot's
    // begins and ends balanced out.
    EXPECT_EQ (row (0), rowBefore);
    EXPECT_EQ (manager.getCurrentSnapshot(), 0);
    EXPECT_EQ (value (idEqMode), stereo);
    EXPECT_EQ (value (idEq1GainL), 0.0f);
    EXPECT_EQ (manager.getGestureDepth (idSnapshot), 0);
}

//==============================================================================
TEST_F (ManagerWrites, hostAutomationReachesTheStoreOnceAndAnEditorChangeReachesTheHostOnce)
{
    // DUAL MONO, so the left write has no mirror that could add a second write.
    setMode (dualMono);
    store.clear();
    host.clear();

    hostAutomation (idHpfFreqL, 100.0f);

    auto writes = store.forId (idHpfFreqL);
    ASSERT_EQ (writes.size(), 1u);
    // The host parameter itself is the store's source for automation.
    EXPECT_EQ (writes[0].source, &hostParameter (idHpfFreqL));
    EXPECT_FLOAT_EQ (writes[0].value, 100.0f);

    store.clear();
    host.clear();
    drag (&editor, idHpfFreqL, { 150.0f });
    // 150 ms gives any echo from the host parameter back into the store time to arrive.
    qv_test::runMessageLoopFor (150);

    // The host hears begin, value, end once, and the change never comes back
    // to the store as a host write.
    EXPECT_EQ (host.kindsFor (idHpfFreqL), (std::vector<Kind> { Kind::begin, Kind::value, Kind::end }));
    writes = store.forId (idHpfFreqL);
    EXPECT_EQ (std::count_if (writes.begin(), writes.end(), [] (const Event& e) { return e.kind == Kind::value; }), 1);
    EXPECT_FALSE (hostParameter (idHpfFreqL).hasPendingHostWrite());
}

// While a state is restored the host parameters hold their writes, and the
// recall that ends the restore drops them and tells the host the store's
// value; a write that reaches the store anyway is dropped there.
TEST_F (ManagerWrites, whileRestoringStateHostWritesAreDroppedAndEqualEditorWritesStored)
{
    // The left level is stored as 2 before the restore starts, so the equal write below is not a
    // change.
    setMode (dualMono);
    write (&editor, idOutLevelL, 2.0f);
    CalvexaParamsManager::TestAccess::setRestoring (manager, true);
    store.clear();

    // A write whose source is the host parameter reaches the store directly and is dropped there.
    write (&hostParameter (idOutLevelL), idOutLevelL, -4.0f);
    auto& levelR = hostParameter (idOutLevelR);
    // A write on the host side stays pending instead of being handed to the store.
    levelR.setValue ((float) levelR.getNormalisableRange().convertTo0to1 (5.0));
    qv_test::runMessageLoopFor (50);

    EXPECT_TRUE (store.events.empty());
    EXPECT_TRUE (levelR.hasPendingHostWrite()) << "the write was not held through the restore";
    EXPECT_FLOAT_EQ (value (idOutLevelL), 2.0f);
    EXPECT_FLOAT_EQ (value (idOutLevelR), 0.0f);

    // During a restore an editor write equal to the stored value is still announced, unlike the
    // equal writes checked in the first test.
    write (&editor, idOutLevelL, 2.0f);

    ASSERT_EQ (store.events.size(), 1u);
    EXPECT_EQ (store.events[0].source, &editor);
    EXPECT_FLOAT_EQ (store.events[0].value, 2.0f);

    // The recall ends the restore: the held write is dropped, the host is
    // told the store's value, and host writes count again.
    write (nullptr, idSnapshot, 0.0f);
    turn();
    EXPECT_FALSE (manager.isRestoringState());
    EXPECT_FALSE (levelR.hasPendingHostWrite());
    EXPECT_FLOAT_EQ (value (idOutLevelR), 0.0f);
    // The host parameter is reset to the store's value of 0, normalised.
    EXPECT_FLOAT_EQ (levelR.getValue(), (float) levelR.getNormalisableRange().convertTo0to1 (0.0));
    hostAutomation (idOutLevelR, 6.0f);
    EXPECT_FLOAT_EQ (value (idOutLevelR), 6.0f);
}

//==============================================================================
struct ChannelCopyCase
{
    float fromMode;
    // 0 copies the left channel onto the right; 1 copies the right onto the left.
    int selectedChannel;
};

class ChannelCopy : public ManagerFixture,
                    public ::testing::WithParamInterface<ChannelCopyCase>
{
};

TEST_P (ChannelCopy, returningToStereoCopiesTheSelectedChannelFirst)
{
    const auto [fromMode, selected] = GetParam();
    setMode (fromMode);
    // Needs every pair unequal, so a copy shows up as a change.
    makeChannelsDiffer (manager);

    const float locks[] = { value (idEq1Lock), value (idEq2Lock), value (idEq3Lock), value (idEq4Lock) };
    // A lock set with no source must survive the copy.
    write (nullptr, idEq3Lock, 1.0f);
    setSelectedChannel (selected);
    turn();

    const auto& from = selected == 0 ? CalvexaParamsManager::leftIds : CalvexaParamsManager::rightIds;
    const auto& to = selected == 0 ? CalvexaParamsManager::rightIds : CalvexaParamsManager::leftIds;
    std::vector<float> expected;

    for (auto id : from)
        expected.push_back (value (id));

    store.clear();
    host.clear();
    write (&editor, idEqMode, stereo);
    // Found before the turn: the mode is stored synchronously, and every copy event must already
    // sit before it.
    const auto modeStored = store.find (Kind::value, idEqMode);
    turn();

    ASSERT_GE (modeStored, 0);
    EXPECT_EQ (value (idEqMode), stereo);

    for (size_t i = 0; i < to.size(); ++i)
    {
        SCOPED_TRACE (paramName[to[i]]);
        EXPECT_EQ (value (to[i]), expected[i]);
        EXPECT_EQ (value (from[i]), expected[i]);
        EXPECT_EQ (row (0)[(size_t) to[i]], expected[i]);

        // Each copied value inside a gesture with no source, all before the
        // mode is stored.
        const auto begin = store.find (Kind::begin, to[i]);
        const auto set = store.find (Kind::value, to[i]);
        const auto end = store.find (Kind::end, to[i]);
        ASSERT_GE (begin, 0);
        EXPECT_TRUE (begin < set && set < end && end < modeStored);
        // The copy is written with no source.
        EXPECT_EQ (store.events[(size_t) set].source, nullptr);
        EXPECT_EQ (host.kindsFor (to[i]), (std::vector<Kind> { Kind::begin, Kind::value, Kind::end }));
    }

    // The band locks and "SNAPSHOT" are not channel pairs.
    EXPECT_EQ (value (idEq1Lock), locks[0]);
    EXPECT_EQ (value (idEq2Lock), locks[1]);
    EXPECT_EQ (value (idEq3Lock), 1.0f);
    EXPECT_EQ (value (idEq4Lock), locks[3]);
    EXPECT_TRUE (store.forId (idSnapshot).empty());
}

// From MS MODE and DUAL MONO, with each channel selected.
INSTANTIATE_TEST_SUITE_P (BothDirections, ChannelCopy,
                          ::testing::Values (ChannelCopyCase { msMode, 0 }, ChannelCopyCase { msMode, 1 },
                                             ChannelCopyCase { dualMono, 0 }, ChannelCopyCase { dualMono, 1 }));

TEST_F (ManagerWrites, dualMonoRemembersTheSelectedChannelEvenWhenAlreadyDualMono)
{
    setMode (dualMono);
    makeChannelsDiffer (manager);

    // A selection the manager was not told about through its own override:
    // writing DUAL MONO again (an unchanged value) still takes it in.
    manager.QvParamsManager::setNonAutomatableParamValue (nullptr, naSelectedChannel, 1);
    // EQ MODE is already DUAL MONO, yet this write still takes in the selected channel.
    write (&editor, idEqMode, dualMono);

    const auto right = value (idEq1GainR);
    write (&editor, idEqMode, stereo);

    EXPECT_EQ (value (idEq1GainL), right) << "the right channel was copied onto the left";
}

TEST_F (ManagerWrites, aModeWriteBetweenStereoAndMsModeIsDecidedByTheStoredMode)
{
    // Host automation can send any proportion of a choice: 0.25 of "EQ MODE"
    // is 0.5 in real units, which the range snaps to MS MODE. Neither the
    // channel copy nor the selected channel may be decided on another mode.
    setMode (msMode);
    makeChannelsDiffer (manager);
    const auto left = value (idEq2GainL), right = value (idEq2GainR);

    // The 0.25 from the host is collected at once; the editor then writes 0.5 in real units. Both
    // snap to MS MODE, which is already stored.
    hostParameter (idEqMode).setValue (0.25f);
    instance.collectHostWritesNow();
    write (&editor, idEqMode, 0.5f);
    turn();

    EXPECT_EQ (value (idEqMode), msMode);
    // Neither write counts as a mode change, so no channel copy happened.
    EXPECT_EQ (value (idEq2GainL), left);
    EXPECT_EQ (value (idEq2GainR), right);
}

//==============================================================================
struct LinkedEngageCase
{
    float mode;
    int selectedChannel;
    bool linkedEngage;
    // The engages expected after linked engage is switched; the start is left 0, right 1.
    float expectedLeft, expectedRight;
};

class LinkedEngage : public ManagerFixture,
                     public ::testing::WithParamInterface<LinkedEngageCase>
{
};

TEST_P (LinkedEngage, switchingItOnCopiesTheSelectedEngageOnlyOutsideStereo)
{
    const auto c = GetParam();
    setMode (c.mode);
    setSelectedChannel (c.selectedChannel);

    // Unequal engages from the host, which no linker mirrors.
    hostAutomation (idEngageL, 0.0f);
    hostAutomation (idEngageR, 1.0f);
    turn();
    host.clear();

    manager.setNonAutomatableParamValue (nullptr, naLinkedEngage, c.linkedEngage);
    turn();

    EXPECT_EQ (value (idEngageL), c.expectedLeft);
    EXPECT_EQ (value (idEngageR), c.expectedRight);

    // The copy target is left if the left engage moved off 0, right if the right moved off 1, and
    // -1 if neither moved. For example, MS MODE with channel 1 selected expects left 1, so the
    // copy went to the left.
    const auto copiedTo = c.expectedLeft != 0.0f ? (int) idEngageL : c.expectedRight != 1.0f ? (int) idEngageR
                                                                                             : -1;

    if (copiedTo >= 0)
    {
        EXPECT_EQ (host.kindsFor (copiedTo), (std::vector<Kind> { Kind::begin, Kind::value, Kind::end })) << "copied inside a gesture";
    }
}

// Outside stereo with linked engage on, the selected channel's engage is copied to the other. With
// linked engage off, or in stereo, nothing is copied.
INSTANTIATE_TEST_SUITE_P (Modes, LinkedEngage,
                          ::testing::Values (LinkedEngageCase { msMode, 0, true, 0.0f, 0.0f },
                                             LinkedEngageCase { msMode, 1, true, 1.0f, 1.0f },
                                             LinkedEngageCase { dualMono, 1, true, 1.0f, 1.0f },
                                             LinkedEngageCase { msMode, 0, false, 0.0f, 1.0f },
                                             LinkedEngageCase { stereo, 0, true, 0.0f, 1.0f }));

} // namespace

namespace
{

TEST (ManagerLifetime, pendingMirrorsAndRecallsGoWithTheManager)
{
    {
        // The instance is destroyed at the end of this block while an auto-Q change, a mirror, a
        // snapshot recall and a host write are still queued.
        TestInstance instance;
        auto& manager = instance.manager();
        manager.setParamValue (nullptr, idEq1AutoQL, 1.0f);
        manager.beginParamGesture (nullptr, idEq1GainL);
        manager.setParamValue (nullptr, idEq1GainL, 6.0f);
        manager.endParamGesture (nullptr, idEq1GainL);
        manager.setParamValue (nullptr, idSnapshot, 3.0f);
        manager.getHostParameter (idOutLevelL)->setValue (0.9f);
    }

    // The link messages, the recall and the host write were still queued.
    qv_test::runMessageLoopFor (150);
    // Passes only if the loop ran the queued work without touching the destroyed manager.
    SUCCEED();
}

} // namespace
