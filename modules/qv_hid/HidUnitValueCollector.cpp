/*
 * A message-thread timer asks each receiver, in the given order, to apply its pending value, then
 * adapts its own interval to whether anything arrived.
 */
#include "qv_hid/HidUnitValueCollector.h"

namespace juce
{

HidUnitValueCollector::HidUnitValueCollector (Array<HidUnitValueReceiver*> receiversInOrder)
    : receivers (std::move (receiversInOrder))
{
    startTimer (intervalMs);
}

HidUnitValueCollector::~HidUnitValueCollector()
{
    stopTimer();
}

int HidUnitValueCollector::collectNow()
{
    int collected = 0;

    for (auto* receiver : receivers)
        if (receiver->collectPendingFromUnit())
            ++collected;

    return collected;
}

void HidUnitValueCollector::timerCallback()
{
    // Any value resets to 10 ms; quiet ticks go 20, 30 and so on, capped at 100.
    const auto newInterval = collectNow() > 0 ? busyIntervalMs
                                              : jmin (idleIntervalMs, intervalMs + busyIntervalMs);

    // startTimer restarts the countdown, so it is called only when the interval changes.
    if (newInterval != intervalMs)
    {
        intervalMs = newInterval;
        startTimer (intervalMs);
    }
}

} // namespace juce
