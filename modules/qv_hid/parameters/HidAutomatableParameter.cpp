/*
 * Ties one automatable store parameter to its value on the unit, across the HID thread and the
 * message thread. On the HID thread, checkAndSendHidChanges hands each frame value to the
 * HidValueSync, and shouldUpdate or forcedUpdate write the value it yields and start the echo
 * timer. On the message thread, collectPendingFromUnit applies a flagged unit value inside a host
 * gesture, and paramValueChanged queues plug-in edits. tickTimers drives the gesture and echo
 * timers, which close the gesture and confirm or resend the last write.
 */
#include "qv_hid/parameters/HidAutomatableParameter.h"

namespace juce
{

int64 HidAutomatableParameter::wallClockMs()
{
    return Time::currentTimeMillis();
}

// An empty clock falls back to wallClockMs, so clock() can always be called.
HidAutomatableParameter::HidAutomatableParameter (QvParamsManager& managerToUse, int paramId,
                                                  std::function<float (int)> toParam,
                                                  std::function<int (float)> toHw,
                                                  std::function<void (char*, int)> writer,
                                                  Clock clockToUse)
    : manager (&managerToUse)
    , id (paramId)
    , hwToParam (std::move (toParam))
    , paramToHw (std::move (toHw))
    , updateFrame (std::move (writer))
    , clock (clockToUse ? std::move (clockToUse) : Clock (&wallClockMs))
{
}

HidAutomatableParameter::~HidAutomatableParameter()
{
    // Both timers are stopped before the gesture is ended, so that a later tick cannot close the
    // gesture a second time.
    stopTimer (gestureTimer);
    stopTimer (echoTimer);

    if (gestureOpen)
        manager->endParamGesture (this, id);
}

void HidAutomatableParameter::checkAndSendHidChanges (int frameValue)
{
    switch (sync.receive (frameValue))
    {
    // The unit reported the written value, so the pending resend is cancelled.
    case HidValueSync::Received::echoConfirmed:
        stopTimer (echoTimer);
        break;

    case HidValueSync::Received::changed: // flagged for the collector, which is woken
    case HidValueSync::Received::unchanged:
    case HidValueSync::Received::ignored:
        break;
    }
}

void HidAutomatableParameter::writeToFrame (char* frame, int frameValue)
{
    if (updateFrame)
        updateFrame (frame, frameValue);

    // Every write, forced or not, restarts the echo interval, so a resend comes 1000 ms after the
    // latest write.
    startTimer (echoTimer, echoIntervalMs);
}

bool HidAutomatableParameter::shouldUpdate (char* frame)
{
    int frameValue = HidValueSync::none;

    if (! sync.takeValueToWrite (frameValue))
        return false;

    writeToFrame (frame, frameValue);
    return true;
}

bool HidAutomatableParameter::forcedUpdate (char* frame)
{
    writeToFrame (frame, sync.takeValueToWriteForced());
    return true;
}

void HidAutomatableParameter::paramValueChanged (int, float newValue)
{
    // An unchanged value is not queued again, which avoids a write and an echo wait for nothing.
    if (newValue == value)
        return;

    value = newValue;

    // A value the unit reported and the collector has not applied yet is
    // older than this change, which now goes to the unit: the sync drops it.
    sync.requestSend (paramToHw (newValue));
}

void HidAutomatableParameter::paramInit (float currentValue)
{
    // Only the frame value is queued; value stays as it was (-1 at start) until a change or a unit
    // value sets it.
    sync.requestSend (paramToHw (currentValue));
}

float HidAutomatableParameter::getValue() const
{
    return value;
}

bool HidAutomatableParameter::collectPendingFromUnit()
{
    return sync.collectFromUnit ([this] (int frameValue) { applyValueFromUnit (frameValue); });
}

bool HidAutomatableParameter::discardPendingFromUnit()
{
    if (! sync.dropFromUnit())
        return false;

    value = manager->getParamValue (id);
    sync.requestSend (paramToHw (value));
    return true;
}

void HidAutomatableParameter::applyValueFromUnit (int frameValue)
{
    stopTimer (gestureTimer);
    const auto now = clock();
    int quietMs = singleValueQuietMs;

    if (gestureOpen)
    {
        // Example: values 50 ms apart give a quiet time of 3 × 50 = 150 ms, while 20 ms apart
        // gives 60, which is raised to 100.
        quietMs = (int) jlimit ((int64) minQuietMs, (int64) maxQuietMs, 3 * (now - lastArrival));
    }
    else
    {
        gestureOpen = true;
        manager->beginParamGesture (this, id);
    }

    lastArrival = now;
    startTimer (gestureTimer, quietMs);

    value = hwToParam (frameValue);
    manager->setParamValue (this, id, value);
}

void HidAutomatableParameter::tickTimers (int64 nowMs)
{
    for (auto timerId : { gestureTimer, echoTimer })
        if (timer (timerId).takeIfDue (nowMs))
            timerCallback (timerId);
}

void HidAutomatableParameter::timerCallback (int timerId)
{
    if (timerId == gestureTimer)
    {
        stopTimer (gestureTimer);

        if (gestureOpen)
        {
            gestureOpen = false;
            manager->endParamGesture (this, id);
        }

        return;
    }

    // Stopped first, so that a write the HID thread makes meanwhile restarts
    // the timer after this point and is not stopped by it.
    stopTimer (echoTimer);

    // resend and newerAwaited both mean an echo is still awaited, so the next check is due one
    // interval later.
    switch (sync.checkEcho())
    {
    case HidValueSync::EchoCheck::resend:
    case HidValueSync::EchoCheck::newerAwaited:
        startTimer (echoTimer, echoIntervalMs);
        break;

    case HidValueSync::EchoCheck::nothingAwaited:
    case HidValueSync::EchoCheck::confirmed:
        break;
    }
}

} // namespace juce
