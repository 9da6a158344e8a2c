#pragma once

#include "parameters/Preset.h"
#include "qv_core/params/QvParamsManager.h"

class CalvexaParamsManager;

/**
    A short history of complete settings, stepped through by "undo" and "redo".

    It listens to every automatable parameter: each change updates the live
    row, and a gesture that starts after a pause of more than 500 ms (with no
    other gesture open) opens a new step, and so does the first gesture after
    an undo or redo. At most 33 rows are kept. Whether undo and redo are
    possible is published as "CAN UNDO" and "CAN REDO".

    Message thread only.
*/
class CalvexaUndoManager : public juce::QvParamsManager::AutomatableParamListener
{
public:
    explicit CalvexaUndoManager (CalvexaParamsManager& manager);

    /** Message thread: every stored change, from any source. */
    void paramValueChanged (int id, float value) override;

    /** Message thread: opens a history step after a pause. */
    void paramGestureChanged (int id, bool starting) override;

    void undo();
    void redo();

    /** Ends an undo or redo (also the one that switched snapshots). */
    void endUndoAction();
    void endRedoAction() { endUndoAction(); }

    bool isApplyingHistory() const noexcept { return isUndoing; }
    int getNumRows() const noexcept { return (int) rows.size(); }
    int getCurrentRow() const noexcept { return currentRow; }

    /** The row the history starts from (the builder writes the defaults into it). */
    SnapshotRow& getFirstRow() noexcept { return rows.front(); }

    static constexpr int mergeWindowMs = 500;
    static constexpr int maxRows = 33;

    /** Replaces the millisecond clock of the merge window (tests step it by hand). */
    void setClock (std::function<juce::int64()> newClock);

private:
    void openStep();
    void publish();
    void stepTo (int row);

    CalvexaParamsManager& manager;
    std::function<juce::int64()> clock;
    int openGestures = 0;
    bool isUndoing = false;
    bool startStepAfterHistoryMove = false;
    int currentRow = 0;
    juce::int64 lastGestureMs = 0;
    std::vector<SnapshotRow> rows;
};
