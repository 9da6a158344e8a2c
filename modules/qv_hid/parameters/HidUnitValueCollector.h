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
    /** Message thread: ties the objects to this collector. */
    explicit HidUnitValueCollector (Array<HidUnitValueReceiver*> receivers);

    /** Message thread: unties the objects again. */
    ~HidUnitValueCollector() override;

private:
    int collectPending() override;

    Array<HidUnitValueReceiver*> receivers;
};

} // namespace juce
