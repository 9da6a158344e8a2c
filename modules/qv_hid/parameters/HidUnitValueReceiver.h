#pragma once

#include <juce_core/juce_core.h>

namespace juce
{

class QvWakeableCollector;

/** An object that takes values from the unit on the HID thread and applies
    them on the message thread when a HidUnitValueCollector asks. */
class HidUnitValueReceiver
{
public:
    virtual ~HidUnitValueReceiver() = default;

    /** Message thread: applies the value last received from the unit when
        one waits and no newer plug-in value is on its way to the unit.
        Returns true when one waited (applied or dropped). */
    virtual bool collectPendingFromUnit() = 0;

    /** The thread that makes or drops the collector, while no value arrives:
        the collector to wake when a value from the unit arrives; null for
        none. */
    virtual void setCollector (QvWakeableCollector* collector) = 0;

    /** Message thread, on every tick of the collector's timers: runs the
        object's timers that are due at `nowMs` (QvTickedTimer::nowMs). */
    virtual void tickTimers (int64 nowMs) = 0;
};

} // namespace juce
