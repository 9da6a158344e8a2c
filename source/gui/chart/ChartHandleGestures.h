#pragma once

#include "qv_core/params/QvParamsManager.h"

#include <initializer_list>
#include <vector>

/**
    The parameter gestures a handle has open.

    begin opens a gesture on each parameter, the handle as source, and
    remembers it; endAll closes exactly those, in reverse order, once. So a
    drag end that runs twice, or after a value box has closed its own gesture,
    cannot close a gesture that someone else opened. Whatever is still open
    when the ledger goes is closed then.

    Owned by its handle. Message thread only, like the parameter store.
*/
class ChartHandleGestures
{
public:
    using Source = juce::QvParamsManager::AutomatableParamListener;

    ChartHandleGestures (juce::QvParamsManager& manager, Source& source) noexcept;
    ~ChartHandleGestures();

    /** Opens a gesture on each index (negative ones are skipped) and remembers it. */
    void begin (std::initializer_list<int> ids);

    /** Closes the gestures begin opened and forgets them: a second call does nothing. */
    void endAll();

    bool anyOpen() const noexcept { return ! open.empty(); }

private:
    juce::QvParamsManager& manager;
    Source& source;
    std::vector<int> open;

    JUCE_DECLARE_NON_COPYABLE (ChartHandleGestures)
};
