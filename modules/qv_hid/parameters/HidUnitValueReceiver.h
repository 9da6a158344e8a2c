#pragma once

namespace juce
{

/** An object that takes values from the unit on the HID thread and applies
    them on the message thread when a HidUnitValueCollector asks. */
class HidUnitValueReceiver
{
public:
    virtual ~HidUnitValueReceiver() = default;

    /** Message thread: applies the value last received from the unit when
        one is flagged. Returns true when it did. */
    virtual bool collectPendingFromUnit() = 0;
};

} // namespace juce
