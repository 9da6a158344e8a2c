/*
 * Tests the undo history of CalvexaParamsManager through the undo and redo commands of
 * ManagerFixture. The UndoHistory helpers send a command and then run a turn so its effects apply;
 * canUndo and canRedo read the published naCanUndo and naCanRedo values. later advances the time
 * between edits, which decides whether consecutive edits merge into one step, while a drag or an
 * open gesture groups its values. The tests cover mirrored channels, the merge window, the row
 * limit, the loss of the redo tail, snapshot switches and paste.
 */
#include "ManagerFixture.h"

using namespace manager_test;
using namespace ParamData;

namespace
{

class UndoHistory : public ManagerFixture
{
protected:
    void undo()
    {
        // Both helpers expect the command to be answered, then run a turn so the change is applied
        // before the next check.
        EXPECT_TRUE (command (Ids::qvCalvexa::undo));
        turn();
    }

    void redo()
    {
        EXPECT_TRUE (command (Ids::qvCalvexa::redo));
        turn();
    }

    bool canUndo() const { return (bool) internalValue (naCanUndo); }
    bool canRedo() const { return (bool) internalValue (naCanRedo); }
};

//==============================================================================
TEST_F (UndoHistory, aDragIsOneStepAndItsMirrorBelongsToIt)
{
    // The right channel differs before the edit (host automation is not mirrored).
    hostAutomation (idEq2GainR, 5.0f);
    // Host automation alone makes no undo step.
    EXPECT_FALSE (canUndo());

    // The gap keeps the drag from merging with earlier changes.
    later (1000);
    drag (&editor, idEq2GainL, { 1.0f, 2.0f, 3.0f });
    turn();
    ASSERT_EQ (value (idEq2GainR), 3.0f) << "mirrored";
    EXPECT_TRUE (canUndo());
    EXPECT_FALSE (canRedo());

    undo();

    // Both channels as they were: the left value applied by the undo is not
    // mirrored onto the right.
    EXPECT_EQ (value (idEq2GainL), 0.0f);
    EXPECT_EQ (value (idEq2GainR), 5.0f);
    EXPECT_EQ (row (0)[idEq2GainR], 5.0f);
    EXPECT_FALSE (canUndo());
    EXPECT_TRUE (canRedo());

    redo();

    EXPECT_EQ (value (idEq2GainL), 3.0f);
    EXPECT_EQ (value (idEq2GainR), 3.0f);
    EXPECT_TRUE (canUndo());
    EXPECT_FALSE (canRedo());
}

TEST_F (UndoHistory, appliedValuesReachTheHostEachInAGesture)
{
    setMode (dualMono);
    separateEdit (idOutLevelL, 2.0f);
    host.clear();

    undo();

    EXPECT_EQ (host.kindsFor (idOutLevelL), (std::vector<Kind> { Kind::begin, Kind::value, Kind::end }));
    // Only the value that differs between the two rows is sent to the host.
    EXPECT_TRUE (host.kindsFor (idOutLevelR).empty()) << "unchanged values are not applied";
}

struct MergeCase
{
    // The pause between the two drags, in milliseconds.
    int gapMs;
    // How many undo steps the two drags must make.
    int expectedSteps;
};

class MergeWindow : public UndoHistory,
                    public ::testing::WithParamInterface<MergeCase>
{
};

TEST_P (MergeWindow, editsCloserThanTheWindowAreOneStep)
{
    setMode (dualMono);
    later (1000);
    drag (&editor, idOutLevelL, { 1.0f });
    later (GetParam().gapMs);
    drag (&editor, idOutLevelR, { 2.0f });
    turn();

    int steps = 0;

    // The limit of 10 stops the loop if canUndo never turns false.
    while (canUndo() && steps < 10)
    {
        undo();
        ++steps;
    }

    EXPECT_EQ (steps, GetParam().expectedSteps);
    EXPECT_EQ (value (idEqMode), dualMono) << "a change without a gesture belongs to the live row";
    EXPECT_EQ (value (idOutLevelL), 0.0f);
    EXPECT_EQ (value (idOutLevelR), 0.0f);
}

// Gaps of 500 ms or less merge the drags into one step; at 501 ms they are separate.
INSTANTIATE_TEST_SUITE_P (Gaps, MergeWindow,
                          ::testing::Values (MergeCase { 300, 1 }, MergeCase { 500, 1 },
                                             MergeCase { 501, 2 }, MergeCase { 600, 2 }));

TEST_F (UndoHistory, anEditInsideAnotherGestureJoinsItsStep)
{
    setMode (dualMono);
    later (1000);
    manager.beginParamGesture (&unit, idOutLevelL);
    write (&unit, idOutLevelL, 1.0f);
    later (2000);
    // Even 2000 ms after the first write, this drag joins the gesture that is still open, so one
    // undo reverts both channels.
    drag (&editor, idOutLevelR, { 4.0f });
    later (2000);
    manager.endParamGesture (&unit, idOutLevelL);

    undo();

    EXPECT_EQ (value (idOutLevelL), 0.0f);
    EXPECT_EQ (value (idOutLevelR), 0.0f);
    EXPECT_EQ (value (idEqMode), dualMono);
}

TEST_F (UndoHistory, atMost33RowsAreKept)
{
    setMode (dualMono);

    // The 40 edits set the value to 0.1, 0.2 and so on up to 4.0.
    for (int i = 0; i < 40; ++i)
        separateEdit (idEq1GainL, 0.1f * (float) (i + 1));

    EXPECT_EQ (manager.getUndoManager().getNumRows(), CalvexaUndoManager::maxRows);
    EXPECT_FLOAT_EQ (value (idEq1GainL), 4.0f);

    // 33 kept rows allow 32 undo steps: from 4.0 back 32 edits gives 0.1 × 8 = 0.8.
    for (int i = 0; i < 32; ++i)
    {
        ASSERT_TRUE (canUndo()) << "undo " << i;
        undo();
    }

    // The oldest row kept is the one from before the 9th edit.
    EXPECT_FALSE (canUndo());
    EXPECT_FLOAT_EQ (value (idEq1GainL), 0.8f);
    // An undo with nothing left to undo changes no value and keeps redo available.
    undo();
    EXPECT_FLOAT_EQ (value (idEq1GainL), 0.8f);
    EXPECT_TRUE (canRedo());
}

TEST_F (UndoHistory, anEditAfterAnUndoDiscardsTheRedoTail)
{
    setMode (dualMono);
    separateEdit (idOutLevelL, 1.0f);
    separateEdit (idOutLevelL, 2.0f);
    undo();
    ASSERT_TRUE (canRedo());

    separateEdit (idOutLevelL, 5.0f);

    EXPECT_FALSE (canRedo());
    // The redo finds nothing to redo and leaves 5.0 in place.
    redo();
    EXPECT_EQ (value (idOutLevelL), 5.0f);
    undo();
    EXPECT_EQ (value (idOutLevelL), 1.0f);
}

TEST_F (UndoHistory, aQuickEditAfterAnUndoIsAStepOfItsOwn)
{
    setMode (dualMono);
    separateEdit (idOutLevelL, 1.0f);
    separateEdit (idOutLevelL, 2.0f);

    // Undo and a new edit within the merge window of the last edit.
    later (100);
    undo();
    later (100);
    drag (&editor, idOutLevelL, { 5.0f });

    EXPECT_FALSE (canRedo()) << "the undone edit is gone";
    undo();
    EXPECT_EQ (value (idOutLevelL), 1.0f) << "the settings the undo went back to";
}

TEST_F (UndoHistory, undoingASnapshotSwitchRecallsThatSnapshot)
{
    separateEdit (idEq1GainL, 3.0f);
    later (1000);
    write (&editor, idSnapshot, 4.0f);
    turn();
    separateEdit (idEq1GainL, -2.0f);
    ASSERT_EQ (value (idEq1GainR), -2.0f);

    undo();
    EXPECT_EQ (manager.getCurrentSnapshot(), 4);
    EXPECT_EQ (value (idEq1GainL), 0.0f);

    InternalValueRecorder published (manager, { naCanUndo, naCanRedo });
    // This undo reverts the switch to snapshot 4, which is only finished by the recall on the next
    // turn.
    command (Ids::qvCalvexa::undo);

    // The switch is under way: nothing published, and a second undo waits.
    EXPECT_TRUE (published.events.empty());
    command (Ids::qvCalvexa::undo);
    turn();

    EXPECT_EQ (manager.getCurrentSnapshot(), 0);
    EXPECT_EQ (value (idSnapshot), 0.0f);
    EXPECT_EQ (value (idEq1GainL), 3.0f);
    EXPECT_EQ (value (idEq1GainR), 3.0f);
    ASSERT_EQ (published.events.size(), 2u);
    EXPECT_TRUE ((bool) published.events[0].second) << "CAN UNDO";
    EXPECT_TRUE ((bool) published.events[1].second) << "CAN REDO";
    EXPECT_EQ (manager.getGestureDepth (idSnapshot), 0);

    // Redo goes back to snapshot 4 and shows its current settings: those the
    // first undo left in it.
    redo();
    EXPECT_EQ (manager.getCurrentSnapshot(), 4);
    EXPECT_EQ (value (idEq1GainL), 0.0f);
    EXPECT_EQ (row (4)[idEq1GainL], 0.0f);
}

TEST_F (UndoHistory, aPasteIsOneStep)
{
    setMode (dualMono);
    separateEdit (idEq3FreqL, legalValue (idEq3FreqL, 0.8));
    separateEdit (idEq3GainR, -4.0f);
    command (Ids::qvCalvexa::copy);
    const auto copied = row (0);

    separateEdit (idEq3FreqL, legalValue (idEq3FreqL, 0.2));
    separateEdit (idEq3GainR, 7.0f);
    const auto beforePaste = row (0);

    later (1000);
    command (Ids::qvCalvexa::paste);
    turn();
    // The paste changed several ids at once; the single undo below must restore all of them.
    ASSERT_EQ (row (0), copied);

    undo();
    EXPECT_EQ (row (0), beforePaste);

    redo();
    EXPECT_EQ (row (0), copied);
}

} // namespace
