/*
 * Tests snapshot switching and the clipboard commands against a CalvexaParamsManager set up by
 * ManagerFixture. The fixture supplies write, hostAutomation, turn, row, value and command
 * helpers, plus the store and host recorders of listener and host events. A switch is a write to
 * idSnapshot, and the recall of the new row only happens on a later turn. That is why switchTo
 * drains the message queue before anything is checked. The clipboard tests copy a row and then
 * paste it into the current snapshot or into all of them, checking gestures, unequal channels and
 * the published naCanPaste value.
 */
#include "ManagerFixture.h"

using namespace manager_test;
using namespace ParamData;

namespace
{

using Snapshots = ManagerFixture;
using Clipboard = ManagerFixture;

void switchTo (CalvexaParamsManager& manager, int snapshot)
{
    // A null source makes this act like a write that comes from no editor; draining the queue lets
    // the recall that follows the switch run before the caller looks at any value.
    manager.setParamValue (nullptr, idSnapshot, (float) snapshot);
    qv_test::drainMessageQueue();
}

//==============================================================================
TEST_F (Snapshots, switchingAwayAndBackRestoresTheRowButKeepsTheChannelMode)
{
    write (&editor, idEq1GainL, 3.0f);
    write (&editor, idHpfFreqR, 100.0f);
    turn();
    const auto row0 = row (0);

    switchTo (manager, 1);
    EXPECT_EQ (manager.getCurrentSnapshot(), 1);
    // Snapshot 1 was never edited, so it still holds the default values.
    EXPECT_EQ (value (idEq1GainL), 0.0f) << "row 1 holds the defaults";
    EXPECT_EQ (value (idHpfFreqR), getParamDefaultValue (idHpfFreqR));

    // The mode change and the edit below land in row 1 and must not leak into row 0 when it is
    // recalled.
    setMode (msMode);
    write (&editor, idEq1GainL, -2.0f);

    switchTo (manager, 0);

    EXPECT_EQ (value (idEqMode), msMode);
    EXPECT_EQ (row (0)[idEqMode], msMode) << "the recalled row takes the current mode";

    // Every id from 1 up to, but not including, idSnapshot must come back exactly as row 0 held it
    // before the switch.
    for (int id = 1; id < idSnapshot; ++id)
        EXPECT_EQ (value (id), row0[(size_t) id]) << paramName[id];

    EXPECT_EQ (row (1)[idEq1GainL], -2.0f);

    // The snapshot number is written into every row, so after switching back to 0 each row holds 0
    // there.
    for (int r = 0; r < CalvexaParamsManager::numSnapshots; ++r)
        EXPECT_EQ (row (r)[idSnapshot], 0.0f) << "row " << r;
}

TEST_F (Snapshots, listenersSeeTheGestureAroundTheValueAndTheRecall)
{
    // Row 0 gets a non-default value, while row 5 keeps its defaults, so the recall of row 5 below
    // must send a value event for this id.
    write (nullptr, idEq2FreqL, legalValue (idEq2FreqL, 0.9));
    turn();
    switchTo (manager, 5);
    switchTo (manager, 0);
    store.clear();
    host.clear();

    write (&editor, idSnapshot, 5.0f);

    // Before the next turn: gesture open, value stored in every row, nothing recalled.
    ASSERT_EQ (store.events.size(), 2u);
    EXPECT_EQ (store.events[0].kind, Kind::begin);
    EXPECT_EQ (store.events[1].kind, Kind::value);
    EXPECT_EQ (store.events[1].value, 5.0f);
    EXPECT_EQ (manager.getCurrentSnapshot(), 5);
    // Row 17 shows that the snapshot number is already written into rows other than the current
    // one before any recall.
    EXPECT_EQ (row (17)[idSnapshot], 5.0f);

    turn();

    const auto recalled = store.find (Kind::value, idEq2FreqL);
    const auto end = store.find (Kind::end, idSnapshot);
    ASSERT_GE (recalled, 0);
    // The gesture must end after the recalled values, and as the very last event.
    EXPECT_GT (end, recalled);
    EXPECT_EQ (end, (int) store.events.size() - 1) << "the gesture ends after the whole recall";
    EXPECT_EQ (host.kindsFor (idSnapshot), (std::vector<Kind> { Kind::begin, Kind::value, Kind::end }));
    EXPECT_EQ (manager.getGestureDepth (idSnapshot), 0);
}

TEST_F (Snapshots, switchesThatComeFasterThanTheRecallStillCloseTheirGesture)
{
    write (&editor, idSnapshot, 5.0f);
    write (&editor, idSnapshot, 6.0f);
    write (&editor, idSnapshot, 7.0f);
    turn();

    EXPECT_EQ (manager.getCurrentSnapshot(), 7);
    EXPECT_EQ (manager.getGestureDepth (idSnapshot), 0);
    // Three switches before one turn still give the host exactly one begin and one end.
    EXPECT_EQ (host.count (Kind::begin, idSnapshot), 1);
    EXPECT_EQ (host.count (Kind::end, idSnapshot), 1);

    // A recall that no switch asked for closes no gesture of anybody else's.
    manager.beginParamGesture (&editor, idSnapshot);
    manager.recallCurrentSnapshot();
    EXPECT_EQ (manager.getGestureDepth (idSnapshot), 1);
    manager.endParamGesture (&editor, idSnapshot);
    EXPECT_EQ (host.count (Kind::end, idSnapshot), 2);
}

TEST_F (Snapshots, aRowWithUnequalChannelsComesBackAsStored)
{
    // In STEREO the host can still make the channels differ (its writes are
    // not mirrored); a recall must not mirror the row's own values.
    hostAutomation (idHpfFreqL, 120.0f);
    hostAutomation (idOutLevelR, 4.0f);
    turn();
    const auto row0 = row (0);
    // The test depends on the channels differing; if the host writes had been mirrored, it would
    // prove nothing.
    ASSERT_NE (row0[idHpfFreqL], row0[idHpfFreqR]);

    switchTo (manager, 1);
    switchTo (manager, 0);

    for (int id = 1; id < idSnapshot; ++id)
        EXPECT_EQ (value (id), row0[(size_t) id]) << paramName[id];

    // Recalling must not rewrite the stored row either.
    EXPECT_EQ (row (0), row0);
}

TEST_F (Snapshots, aRecallAfterAStateLoadAppliesTheModeAndClearsTheLoadFlags)
{
    auto settings = manager.getSavedSettings();
    settings.rows[3][idEqMode] = dualMono;
    settings.rows[3][idEq4GainR] = -7.0f;
    settings.rows[3][idEq4GainL] = 2.0f;

    // Every row carries snapshot number 3, so loading these settings selects snapshot 3.
    for (auto& r : settings.rows)
        r[idSnapshot] = 3.0f;

    // A preset's load: it drops host writes, silences the linkers, marks the
    // load and switches snapshots; the recall ends it.
    manager.beginPresetLoad();
    manager.loadSettings (settings, CalvexaParamsManager::SettingsSource::plugIn);
    EXPECT_TRUE (manager.isRestoringState());
    turn();

    // The recall applies row 3 as stored: its mode and its unequal channel gains.
    EXPECT_EQ (value (idEqMode), dualMono);
    EXPECT_EQ (value (idEq4GainR), -7.0f);
    EXPECT_EQ (value (idEq4GainL), 2.0f);
    EXPECT_FALSE (manager.isRestoringState());
    EXPECT_FALSE (CalvexaParamsManager::TestAccess::isStateJustLoaded (manager));
    EXPECT_FALSE (manager.isPresetLoading());

    // The linkers are back on: in STEREO a change is mirrored again.
    setMode (stereo);
    write (&editor, idEq4GainL, 5.0f);
    turn();
    EXPECT_EQ (value (idEq4GainR), 5.0f);
}

//==============================================================================
TEST_F (Clipboard, theFiveCommandsAreAnsweredAndNoOthers)
{
    // Each command identifier must be answered with true.
    for (const auto* name : { &Ids::qvCalvexa::copy, &Ids::qvCalvexa::paste, &Ids::qvCalvexa::pasteToAll,
                              &Ids::qvCalvexa::undo, &Ids::qvCalvexa::redo })
        EXPECT_TRUE (command (*name)) << name->toString();

    for (const auto* name : { &Ids::qvCalvexa::resetPreset, &Ids::qvCalvexa::showDeviceSelector,
                              &Ids::qvCalvexa::revertHardwareSettings })
        EXPECT_FALSE (command (*name)) << name->toString();

    // A name that is no command of the manager is refused as well.
    EXPECT_FALSE (command (juce::Identifier ("Save preset as default")));
}

TEST_F (Clipboard, pasteBeforeAnyCopyDoesNothingAndCanPasteStaysTrueAfterACopy)
{
    write (&editor, idOutLevelL, 3.0f);
    turn();
    const auto before = row (0);
    store.clear();

    // Before any copy, both paste commands still answer true but must change nothing and send no
    // events.
    EXPECT_TRUE (command (Ids::qvCalvexa::paste));
    EXPECT_TRUE (command (Ids::qvCalvexa::pasteToAll));
    turn();
    EXPECT_TRUE (store.events.empty());
    EXPECT_EQ (row (0), before);
    EXPECT_FALSE ((bool) internalValue (naCanPaste));

    // The recorder only notes values published after this point, so exactly one event is expected
    // from the copy.
    InternalValueRecorder canPaste (manager, { naCanPaste });
    command (Ids::qvCalvexa::copy);
    ASSERT_EQ (canPaste.events.size(), 1u);
    EXPECT_TRUE ((bool) canPaste.events[0].second);

    // Neither pastes, a switch nor an undo may clear the clipboard.
    command (Ids::qvCalvexa::paste);
    command (Ids::qvCalvexa::pasteToAll);
    switchTo (manager, 9);
    command (Ids::qvCalvexa::undo);
    turn();

    EXPECT_TRUE ((bool) internalValue (naCanPaste));
    EXPECT_TRUE (manager.isClipboardValid());
}

TEST_F (Clipboard, pasteLandsInTheCurrentSnapshotOnlyEachValueInAGesture)
{
    switchTo (manager, 3);
    write (&editor, idEq3GainL, 4.0f);
    write (&editor, idLpfFreqL, 20000.0f);
    turn();
    command (Ids::qvCalvexa::copy);
    const auto row3 = row (3);

    switchTo (manager, 7);
    // All rows are kept so that every snapshot other than 7 can be checked for being untouched by
    // the paste.
    const auto otherRows = manager.getPreset().getSnapshotRows();
    store.clear();
    host.clear();

    command (Ids::qvCalvexa::paste);
    turn();

    // The paste leaves the current snapshot number as it is and does not take snapshot 3 from the
    // copied row.
    EXPECT_EQ (value (idSnapshot), 7.0f);
    EXPECT_EQ (manager.getCurrentSnapshot(), 7);

    // Here the loop starts at 0: a paste copies every id below idSnapshot, including id 0.
    for (int id = 0; id < idSnapshot; ++id)
        EXPECT_EQ (row (7)[(size_t) id], row3[(size_t) id]) << paramName[id];

    for (int r = 0; r < CalvexaParamsManager::numSnapshots; ++r)
    {
        if (r == 7)
            continue;

        EXPECT_EQ (row (r), otherRows[(size_t) r]) << "row " << r;
    }

    EXPECT_EQ (host.kindsFor (idEq3GainL), (std::vector<Kind> { Kind::begin, Kind::value, Kind::end }));
    // Index 1 is the value event after the begin; it carries no source.
    EXPECT_EQ (store.forId (idEq3GainL)[1].source, nullptr);
    EXPECT_TRUE (store.forId (idSnapshot).empty());
}

TEST_F (Clipboard, pasteToAllFollowedByAnySwitchChangesNothing)
{
    write (&editor, idEq1FreqL, legalValue (idEq1FreqL, 0.6));
    write (&editor, idPulHiBoostL, legalValue (idPulHiBoostL, 0.3));
    turn();
    command (Ids::qvCalvexa::copy);
    const auto clipboard = row (0);

    // Snapshots 2 and 20 hold something else first.
    switchTo (manager, 2);
    write (&editor, idEq1FreqL, legalValue (idEq1FreqL, 0.1));
    switchTo (manager, 20);
    write (&editor, idOutLevelR, -3.0f);
    turn();

    command (Ids::qvCalvexa::pasteToAll);
    turn();

    // Snapshots 2 and 20 held other values and 31 was never touched; after pasteToAll, all of them
    // must show the clipboard.
    for (int snapshot : { 0, 2, 31, 20 })
    {
        switchTo (manager, snapshot);

        for (int id = 1; id < idSnapshot; ++id)
            EXPECT_EQ (value (id), clipboard[(size_t) id]) << "snapshot " << snapshot << ", " << paramName[id];
    }
}

TEST_F (Clipboard, aPastedRowWithUnequalChannelsLandsAsCopied)
{
    hostAutomation (idEq2GainL, 6.0f);
    hostAutomation (idEq2GainR, -3.0f);
    turn();
    command (Ids::qvCalvexa::copy);

    write (&editor, idEq2GainL, 1.0f);
    turn();
    // In this mode an editor write to the left channel is mirrored to the right, so the two
    // channels now agree.
    ASSERT_EQ (value (idEq2GainR), 1.0f);

    command (Ids::qvCalvexa::paste);
    turn();

    // The paste restores both channels as copied, without mirroring the left value onto the right.
    EXPECT_EQ (value (idEq2GainL), 6.0f);
    EXPECT_EQ (value (idEq2GainR), -3.0f);
}

} // namespace
