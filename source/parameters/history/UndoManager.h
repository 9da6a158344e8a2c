#pragma once

#include "qv_core/params/QvParamsManager.h"
#include <functional>
#include <vector>

/**
    A short history of complete settings, stepped through by "undo" and "redo".

    It listens to every automatable parameter: each change updates the live
    row, and a gesture that starts after a pause of more than 500 ms (with no
    other gesture open) opens a new step, and so does the first gesture after
    an undo or redo. At most 33 rows are kept.

    It knows the store only through its Owner: the owner applies the rows,
    switches snapshots and publishes whether undo and redo are possible.

    Message thread only.
*/
class CalvexaUndoManager : public juce::QvParamsManager::AutomatableParamListener
{
public:
    /** One complete setting: a value per automatable index. */
    using Row = std::vector<float>;

    /** What the history needs of the store it keeps. Message thread. */
    class Owner
    {
    public:
        virtual ~Owner() = default;

        /** The snapshot whose settings are live. */
        virtual int getLiveSnapshot() const = 0;

        /** Sets every value of the row that differs from the live one, each
            inside a gesture of its own, with no value mirrored or derived
            from it (the row holds them already). */
        virtual void applyHistoryRow (const Row& row) = 0;

        /** Switches to another snapshot, whose stored settings then replace
            the live ones, and calls finishSnapshotRecall() once when they
            have (possibly on a later turn of the message loop). */
        virtual void recallSnapshotThenFinish (int snapshot) = 0;

        /** Publishes whether undo and redo are possible now. */
        virtual void historyAvailabilityChanged (bool canUndo, bool canRedo) = 0;
    };

    /** A history of rows of numValues values, whose column snapshotColumn
        names the snapshot a row was saved under. */
    CalvexaUndoManager (Owner& owner, int numValues, int snapshotColumn);

    /** Message thread: every stored change, from any source. */
    void paramValueChanged (int id, float value) override;

    /** Message thread: opens a history step after a pause. */
    void paramGestureChanged (int id, bool starting) override;

    void undo();
    void redo();

    /** Ends the undo or redo that asked its owner to recall a snapshot. */
    void finishSnapshotRecall();

    int getNumRows() const noexcept { return (int) rows.size(); }
    int getCurrentRow() const noexcept { return currentRow; }

    /** The row the history starts from (the owner writes the defaults into it). */
    Row& getFirstRow() noexcept { return rows.front(); }

    static constexpr int mergeWindowMs = 500;
    static constexpr int maxRows = 33;

    /** Replaces the millisecond clock of the merge window (tests step it by hand). */
    void setClock (std::function<juce::int64()> newClock);

private:
    void openStep();
    void publish();
    void stepTo (int row);
    void finish();

    Owner& owner;
    const int numValues;
    const int snapshotColumn;
    std::function<juce::int64()> clock;
    int openGestures = 0;
    bool isUndoing = false;
    bool startStepAfterHistoryMove = false;
    int currentRow = 0;
    juce::int64 lastGestureMs = 0;
    std::vector<Row> rows;
};
