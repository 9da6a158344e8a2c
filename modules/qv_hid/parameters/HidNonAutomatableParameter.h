#pragma once

#include "qv_core/params/QvParamsManager.h"
#include "qv_hid/parameters/HidUnitValueReceiver.h"
#include "qv_hid/parameters/HidValueSync.h"
#include "qv_hid/parameters/HwParameter.h"
#include "qv_core/threads/QvTickedTimer.h"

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
    the HID thread only stores and flags a new value and wakes its
    HidUnitValueCollector, and the message thread applies it in
    collectPendingFromUnit. A value changed in the plug-in waits for the next
    answer of its frame kind, then for the unit to report it, and is written
    again every 1000 ms until it does. The pick-up rule is HidValueSync's, the
    same as for the automatable parameters: a plug-in edit, a restore or a load
    drops a unit value not applied yet, and a unit value never overwrites a
    newer plug-in value that is pending or awaiting its echo.

    A value whose conversion gives no frame value (the meters) is read-only:
    it only ever flows from the unit to the store.

    The echo timer runs on the tick of the HidUnitValueCollector (tickTimers),
    not on a framework timer, so that the collector's end stops it.
*/
class HidNonAutomatableParameter : public QvParamsManager::NonAutomatableParamListener,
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

    /** Message thread: a change of the value made by anyone but this object.
        It is newer than a value from the unit not applied yet, which is
        dropped, and goes to the unit (unless the value is read-only). */
    void nonAutomatableParamValueChanged (int id, var newValue) override;

    /** Message thread: applies the value last received from the unit when
        one is flagged. A value that meets a plug-in value still pending or
        awaiting its echo is dropped. Returns true when one was flagged. */
    bool collectPendingFromUnit() override;

    /** Message thread, before a state or preset replaces the values: a value
        from the unit not applied yet is dropped and the plug-in's current
        value is made pending instead, so the unit follows what the load
        leaves. Read-only values are left alone. Returns true when one was
        dropped. */
    bool discardPendingFromUnit();

    /** Any thread: whether a value from the unit waits for collectPendingFromUnit. */
    bool hasPendingFromUnit() const noexcept { return sync.hasFromUnit(); }

    void setCollector (QvWakeableCollector* collector) override { sync.setCollector (collector); }

    /** Message thread: runs the echo timer when it is due. */
    void tickTimers (int64 nowMs) override;

    /** Whether plug-in values are written to the unit (false for the meters). */
    bool isWritable() const noexcept { return writable; }

    /** HID thread: a frame value read from a received frame. While a written
        value is not confirmed, other values are ignored. A new value is only
        stored and flagged, and the collector is woken: nothing is allocated,
        posted or locked. */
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

    /** Lets tests fire and inspect the echo timer without waiting; defined by
        the tests only. */
    struct TestAccess;

private:
    /** Message thread: confirms the echo or writes the value again. */
    void timerCallback();

    void startTimer (int intervalMs) noexcept { echoTicks.startTimer (intervalMs); }
    void stopTimer() noexcept { echoTicks.stopTimer(); }
    bool isTimerRunning() const noexcept { return echoTicks.isTimerRunning(); }

    void setHeld (const var& newValue);

    QvParamsManager* const manager;
    const int id;
    HidValueSync sync;
    var held { -1.0 }; // message thread
    std::atomic<int> heldAsInt { -1 };
    std::function<float (int)> hidToValue;
    std::function<int (float)> valueToHid;
    bool writable = false;
    const std::function<void (char*, int)> updateFrame;
    QvTickedTimer echoTicks; // started on the HID thread

    JUCE_DECLARE_NON_COPYABLE (HidNonAutomatableParameter)
};

} // namespace juce
