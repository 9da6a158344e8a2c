#pragma once

#include "qv_hid/parameters/HidUnitValueReceiver.h"

#include "qv_core/threads/QvPollingCollector.h"
#include "qv_core/threads/QvWakeableCollector.h"

namespace juce
{

/**
    Picks up the values the HID thread has received from the unit and applies
    them on the message thread, in the order given (the order in which frames
    carry the values). The HID thread wakes it when a new value arrives, so a
    value reaches the store right after its frame rather than at the next poll.

    It also runs the objects' timers (knob gestures closing, echoes awaited
    and resent) on the roster's tick, so that everything the message thread
    does for the objects stops, and a step under way is waited for, when the
    collector goes: a host may drop the plug-in instance, and with it the
    objects, on its own thread.

    The objects must outlive the collector.
*/
class HidUnitValueCollector : public QvWakeableCollector
{
public:
    /** Any thread but the audio thread: ties the objects to this collector.
        The HID thread may wake it once this returns. */
    explicit HidUnitValueCollector (Array<HidUnitValueReceiver*> receivers);

    /** Any thread but the audio thread: stops collecting and ticking (waiting
        for a collection or a tick under way on the message thread to end),
        then unties the objects again. The objects must no longer be
        receiving values from the HID thread (their owner has left the
        device). */
    ~HidUnitValueCollector() override;

private:
    int collectPending() override;

    /** Message thread: runs the objects' timers that are due. */
    void tickTimers();

    Array<HidUnitValueReceiver*> receivers;
    QvRosterTicker timerTicks { [this] { tickTimers(); } };
};

} // namespace juce
