#pragma once

#include "qv_hid/HidUnitValueReceiver.h"

#include <juce_events/juce_events.h>

namespace juce
{

/**
    Picks up the values the HID thread has received from the unit and applies
    them on the message thread, so that handing a value over never posts a
    message from the HID thread (posting locks the queue and may grow it).

    A message-thread timer polls the objects' "pending" flags, in the order
    given (the order in which frames carry the values): every 10 ms while
    values arrive, backing off by 10 ms per quiet tick to 100 ms. The objects
    must outlive the collector.
*/
class HidUnitValueCollector : private Timer
{
public:
    static constexpr int busyIntervalMs = 10;
    static constexpr int idleIntervalMs = 100;

    /** Message thread: starts polling. */
    explicit HidUnitValueCollector (Array<HidUnitValueReceiver*> receivers);
    ~HidUnitValueCollector() override;

    /** Message thread: applies every value from the unit that waits now.
        Returns how many there were. */
    int collectNow();

private:
    /** Message thread: collects and adapts the polling interval. */
    void timerCallback() override;

    Array<HidUnitValueReceiver*> receivers;
    int intervalMs = busyIntervalMs;

    JUCE_DECLARE_NON_COPYABLE (HidUnitValueCollector)
};

} // namespace juce
