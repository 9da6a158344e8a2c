#pragma once

#include "qv_core/params/QvParamsManager.h"
#include "qv_hid/parameters/HidUnitValueReceiver.h"
#include "qv_hid/parameters/HidValueSync.h"
#include "qv_hid/parameters/HwParameter.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace juce
{

/**
    Ties one non-automatable value of the store to its place in a frame, with
    the same send, echo and resend scheme as HidAutomatableParameter but
    without gestures.

    The unit's values reach the store as doubles with this object as the source:
    the HID thread only stores and flags a new value, and the message thread
    applies it in collectPendingFromUnit (polled by a HidUnitValueCollector).
    A value changed in the plug-in waits for the next answer of its frame kind,
    then for the unit to report it, and is written again every 1000 ms until it
    does.
*/
class HidNonAutomatableParameter : public QvParamsManager::NonAutomatableParamListener,
                                   public Timer,
                                   public HidUnitValueReceiver
{
public:
    static constexpr int echoIntervalMs = 1000;

    /** The conversions are kept as numbers: a frame value becomes a double
        narrowed to float, and a plug-in value reaches `varToHid` as a double
        made from that float. */
    HidNonAutomatableParameter (QvParamsManager& manager, int id,
                                std::function<var (int)> hidToVar,
                                std::function<int (var)> varToHid,
                                std::function<void (char*, int)> updateFrame);
    ~HidNonAutomatableParameter() override;

    /** Message thread: a change of the value made by anyone but this object. */
    void nonAutomatableParamValueChanged (int id, var newValue) override;

    /** Message thread: applies the value last received from the unit when
        one is flagged. Returns true when it did. */
    bool collectPendingFromUnit() override;

    /** Any thread: whether a value from the unit waits for collectPendingFromUnit. */
    bool hasPendingFromUnit() const noexcept { return unitValuePending.load (std::memory_order_acquire); }

    /** Message thread: confirms the echo or writes the value again. */
    void timerCallback() override;

    /** HID thread: a frame value read from a received frame. While a written
        value is not confirmed, other values are ignored. A new value is only
        stored and flagged: nothing is allocated, posted or locked. */
    void checkAndSendHidChanges (int frameValue);

    /** HID thread: writes a pending value (or a due resend) into the frame;
        true if it wrote one. */
    bool shouldUpdate (char* frame);

    /** Makes a frame value pending, as if the plug-in had just set it. */
    void setPendingFrameValue (int frameValue);

    /** Converts a plug-in value to its frame value. */
    int valueToFrameValue (const var& pluginValue) const;

    /** The value last seen on either side (message thread); a double -1.0 at start. */
    const var& getHeldValue() const noexcept { return held; }

    /** The held value as an int, readable on any thread (the HID thread reads
        the bank this way). */
    int getHeldAsInt() const noexcept { return heldAsInt.load(); }

    int getId() const noexcept { return id; }
    const HidValueSync& getSync() const noexcept { return sync; }

private:
    void setHeld (const var& newValue);

    QvParamsManager* const manager;
    const int id;
    HidValueSync sync;
    std::atomic<bool> unitValuePending { false }; // set by the HID thread, taken by the message thread
    var held { -1.0 };                            // message thread
    std::atomic<int> heldAsInt { -1 };
    std::function<float (int)> hidToValue;
    std::function<int (float)> valueToHid;
    const std::function<void (char*, int)> updateFrame;

    JUCE_DECLARE_NON_COPYABLE (HidNonAutomatableParameter)
};

} // namespace juce
