#include "parameters/history/UndoManager.h"

CalvexaUndoManager::CalvexaUndoManager (Owner& o, int values, int snapshot)
    : owner (o)
    , numValues (values)
    , snapshotColumn (snapshot)
{
    jassert (juce::isPositiveAndBelow (snapshotColumn, numValues));

    setClock ([] { return (juce::int64) juce::Time::getMillisecondCounter(); });
    rows.emplace_back ((size_t) numValues, 0.0f);
}

void CalvexaUndoManager::setClock (std::function<juce::int64()> newClock)
{
    clock = std::move (newClock);
    lastGestureMs = clock();
}

void CalvexaUndoManager::paramValueChanged (int id, float value)
{
    if (juce::isPositiveAndBelow (id, numValues))
        rows[(size_t) currentRow][(size_t) id] = value;
}

void CalvexaUndoManager::paramGestureChanged (int, bool starting)
{
    // Gestures made by undo and redo themselves are not history.
    if (isUndoing)
        return;

    const auto now = clock();

    // The first edit after an undo or redo always opens a step of its own:
    // merged into the live row it would overwrite the settings the user went
    // back to and leave a redo tail that no longer follows from them.
    if (openGestures == 0 && (startStepAfterHistoryMove || now - lastGestureMs > mergeWindowMs))
    {
        openStep();
        startStepAfterHistoryMove = false;
    }

    lastGestureMs = now;
    openGestures += starting ? 1 : -1;
    publish();
}

void CalvexaUndoManager::openStep()
{
    rows.erase (rows.begin() + currentRow + 1, rows.end());

    const auto hadRows = (int) rows.size();
    rows.push_back (rows[(size_t) currentRow]);
    ++currentRow;

    if (hadRows >= maxRows)
    {
        rows.erase (rows.begin());
        --currentRow;
    }
}

void CalvexaUndoManager::publish()
{
    owner.historyAvailabilityChanged (currentRow > 0 && ! isUndoing,
                                      currentRow + 1 < (int) rows.size() && ! isUndoing);
}

void CalvexaUndoManager::undo()
{
    if (currentRow <= 0 || isUndoing)
        return;

    stepTo (currentRow - 1);
}

void CalvexaUndoManager::redo()
{
    if (currentRow + 1 >= (int) rows.size() || isUndoing)
        return;

    stepTo (currentRow + 1);
}

void CalvexaUndoManager::stepTo (int row)
{
    isUndoing = true;
    startStepAfterHistoryMove = true;
    currentRow = juce::jlimit (0, (int) rows.size() - 1, row);

    // Copied first: applying a value writes back into the live row.
    const auto target = rows[(size_t) currentRow];
    const auto targetSnapshot = juce::roundToInt (target[(size_t) snapshotColumn]);

    // A row saved under another snapshot: switching snapshots recalls that
    // snapshot's stored settings, and the step ends when the recall has run.
    if (targetSnapshot != owner.getLiveSnapshot())
    {
        owner.recallSnapshotThenFinish (targetSnapshot);
        return;
    }

    owner.applyHistoryRow (target);
    finish();
}

void CalvexaUndoManager::finishSnapshotRecall()
{
    jassert (isUndoing);

    if (isUndoing)
        finish();
}

void CalvexaUndoManager::finish()
{
    isUndoing = false;
    publish();
}
