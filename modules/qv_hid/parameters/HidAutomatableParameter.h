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
    Ties one automatable parameter of the store to its value on the unit.

    A value the unit reports (checkAndSendHidChanges, HID thread) is stored and
    flagged without locking or allocating, and its HidUnitValueCollector is
    woken; the message thread picks it up in collectPendingFromUnit and applies
    it with this object as the source, inside a host gesture that it opens at
    the first value and closes once the unit has been quiet: 300 ms after a
    single value, or three times the last interval between values, kept within
    100..1000 ms. The pick-up rule is HidValueSync's, the same for every value
    the unit reports: a newer plug-in value always wins over a unit value not
    applied yet.

    A value changed in the plug-in (paramValueChanged, message thread) waits
    until the bridge writes it into an answer (shouldUpdate, HID thread), then
    until the unit reports it back; it is written again every 1000 ms until it
    does. Meanwhile other values from the unit are ignored.

    Both timers run on the tick of the HidUnitValueCollector (tickTimers), not
    on framework timers, so that the collector's end stops them.

    Listeners that must not react to the unit's values (the stereo linker and
    the auto-Q setters) recognise this class as the source.
*/
class HidAutomatableParameter : public HwParameter,
                                public QvParamsManager::AutomatableParamListener,
                                public HidUnitValueReceiver
{
public:
    /** Milliseconds of the wall clock; injectable so that tests need no waiting. */
    using Clock = std::function<int64()>;

    enum TimerId
    {
        gestureTimer = 0,
        echoTimer = 1
    };

    static constexpr int echoIntervalMs = 1000;
    static constexpr int singleValueQuietMs = 300;
    static constexpr int minQuietMs = 100;
    static constexpr int maxQuietMs = 1000;

    /** The wall clock: seconds × 1000 plus microseconds ÷ 1000 of the time of day. */
    static int64 wallClockMs();

    HidAutomatableParameter (QvParamsManager& manager, int id,
                             std::function<float (int)> hwToParam,
                             std::function<int (float)> paramToHw,
                             std::function<void (char*, int)> updateFrame,
                             Clock clock = &wallClockMs);

    /** Closes a gesture it still holds open, so the host never keeps one. */
    ~HidAutomatableParameter() override;

    /** HID thread: a frame value decoded from a settings frame. A new value
        is only stored and flagged for collectPendingFromUnit, and the
        collector is woken: nothing is allocated, posted or locked. */
    virtual void checkAndSendHidChanges (int frameValue);

    /** HID thread: writes a pending value (or a due resend) into the frame;
        true if it wrote one. */
    virtual bool shouldUpdate (char* frame);

    /** Writes the value to send whether it is pending or not. */
    virtual bool forcedUpdate (char* frame);

    /** Message thread: a change made by anyone but this object. It is newer
        than a value from the unit not applied yet, which is dropped. */
    void paramValueChanged (int id, float newValue) override;

    /** Message thread: makes the parameter's current value pending without
        changing getValue(). Called once when the bridge is built. */
    virtual void paramInit (float currentValue);

    /** The value in real units last known on either side; -1 at start. */
    virtual float getValue() const;

    /** Message thread: applies the value last received from the unit when
        one is flagged. A value that meets a plug-in value still pending or
        awaiting its echo is dropped: the plug-in's value is the newer one and
        is on its way to the unit. Returns true when one was flagged. */
    bool collectPendingFromUnit() override;

    /** Message thread, before a state or preset replaces the values: a value
        from the unit not applied yet is dropped and the plug-in's current
        value is made pending instead, so the unit follows what the load
        leaves. Returns true when one was dropped. */
    bool discardPendingFromUnit();

    /** Any thread: whether a value from the unit waits for collectPendingFromUnit. */
    bool hasPendingFromUnit() const noexcept { return sync.hasFromUnit(); }

    void setCollector (QvWakeableCollector* collector) override { sync.setCollector (collector); }

    /** Message thread: runs the timers that are due. */
    void tickTimers (int64 nowMs) override;

    int getId() const noexcept { return id; }
    bool isGestureOpen() const noexcept { return gestureOpen; }
    const HidValueSync& getSync() const noexcept { return sync; }

    /** Lets tests fire and inspect the timers without waiting; defined by the
        tests only. */
    struct TestAccess;

private:
    /** Message thread: gestureTimer closes the gesture, echoTimer confirms or
        writes the value again. */
    void timerCallback (int timerId);

    QvTickedTimer& timer (int timerId) noexcept { return timerId == gestureTimer ? gestureTicks : echoTicks; }
    const QvTickedTimer& timer (int timerId) const noexcept { return timerId == gestureTimer ? gestureTicks : echoTicks; }
    void startTimer (int timerId, int intervalMs) noexcept { timer (timerId).startTimer (intervalMs); }
    void stopTimer (int timerId) noexcept { timer (timerId).stopTimer(); }
    bool isTimerRunning (int timerId) const noexcept { return timer (timerId).isTimerRunning(); }
    int getTimerInterval (int timerId) const noexcept { return timer (timerId).getTimerInterval(); }

    void writeToFrame (char* frame, int frameValue);

    /** Message thread: opens or extends the gesture and applies the received value. */
    void applyValueFromUnit (int frameValue);

    QvParamsManager* const manager;
    const int id;
    HidValueSync sync;
    float value = -1.0f;      // message thread
    bool gestureOpen = false; // message thread
    int64 lastArrival = 0;    // message thread
    const std::function<float (int)> hwToParam;
    const std::function<int (float)> paramToHw;
    const std::function<void (char*, int)> updateFrame;
    const Clock clock;
    QvTickedTimer gestureTicks, echoTicks; // the echo timer is started on the HID thread

    JUCE_DECLARE_NON_COPYABLE (HidAutomatableParameter)
};

} // namespace juce
