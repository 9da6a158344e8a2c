#pragma once

#include "qv_hid/parameters/HidUnitValueReceiver.h"

#include "qv_core/threads/QvPollingCollector.h"

namespace juce
{

/**
    Picks up the values the HID thread has received from the unit and applies
    them on the message thread, in the order given (the order in which frames
    carry the values). The objects must outlive the collector.
*/
class HidUnitValueCollector : public QvPollingCollector
{
public:
    /** Message thread: starts polling. */
    explicit HidUnitValueCollector (Array<HidUnitValueReceiver*> receivers);

private:
    int collectPending() override;

    Array<HidUnitValueReceiver*> receivers;
};

} // namespace juce
