#pragma once

#include "qv_hid/parameters/HidUnitValueReceiver.h"

#include "qv_core/threads/QvWakeableCollector.h"

namespace juce
{

/**
    Picks up the values the HID thread has received from the unit and applies
    them on the message thread, in the order given (the order in which frames
    carry the values). The HID thread wakes it when a new value arrives, so a
    value reaches the store right after its frame rather than at the next poll.
    The objects must outlive the collector.
*/
class HidUnitValueCollector : public QvWakeableCollector
{
public:
    /** Any thread but the audio thread: ties the objects to this collector.
        The HID thread may wake it once this returns. */
    explicit HidUnitValueCollector (Array<HidUnitValueReceiver*> receivers);

    /** Any thread but the audio thread: stops collecting (waiting for a
        collection under way on the message thread to end), then unties the
        objects again. The objects must no longer be receiving values from
        the HID thread (their owner has left the device). */
    ~HidUnitValueCollector() override;

private:
    int collectPending() override;

    Array<HidUnitValueReceiver*> receivers;
};

} // namespace juce
