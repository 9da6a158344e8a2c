#include "qv_hid/parameters/HidNonAutomatableParameter.h"

namespace juce
{

HidNonAutomatableParameter::HidNonAutomatableParameter (QvParamsManager& managerToUse, int valueId,
                                                        std::function<var (int)> hidToVar,
                                                        std::function<int (var)> varToHid,
                                                        std::function<void (char*, int)> writer)
    : manager (&managerToUse)
    , id (valueId)
    , updateFrame (std::move (writer))
{
    hidToValue = [f = std::move (hidToVar)] (int frameValue) {
        return f ? (float) (double) f (frameValue) : -1.0f;
    };

    valueToHid = [f = std::move (varToHid)] (float pluginValue) {
        return f ? f (var ((double) pluginValue)) : HidValueSync::none;
    };

    // A read-only value's conversion gives no frame value for any plug-in value.
    writable = valueToHid (0.0f) != HidValueSync::none;
}

HidNonAutomatableParameter::~HidNonAutomatableParameter()
{
    stopTimer();
}

void HidNonAutomatableParameter::setHeld (const var& newValue)
{
    held = newValue;
    heldAsInt.store ((int) newValue);
}

int HidNonAutomatableParameter::valueToFrameValue (const var& pluginValue) const
{
    return valueToHid ((float) (double) pluginValue);
}

void HidNonAutomatableParameter::nonAutomatableParamValueChanged (int, var newValue)
{
    if (newValue.hasSameTypeAs (held) && newValue == held)
        return;

    setHeld (newValue);
    const auto frameValue = valueToFrameValue (newValue);

    // A read-only value is never written, so it has nothing pending that a
    // later value from the unit would have to yield to.
    if (writable)
        sync.requestSend (frameValue);
}

void HidNonAutomatableParameter::setPendingFrameValue (int frameValue)
{
    sync.requestSend (frameValue);
}

bool HidNonAutomatableParameter::collectPendingFromUnit()
{
    return sync.collectFromUnit ([this] (int frameValue) {
        const auto pluginValue = (double) hidToValue (frameValue);
        setHeld (pluginValue);
        manager->setNonAutomatableParamValue (this, id, pluginValue);
    });
}

bool HidNonAutomatableParameter::discardPendingFromUnit()
{
    if (! writable || ! sync.dropFromUnit())
        return false;

    const auto current = manager->getNonAutomatableParamValue (id);
    setHeld (current);
    sync.requestSend (valueToFrameValue (current));
    return true;
}

void HidNonAutomatableParameter::checkAndSendHidChanges (int frameValue)
{
    switch (sync.receive (frameValue))
    {
    case HidValueSync::Received::echoConfirmed:
        stopTimer();
        break;

    case HidValueSync::Received::changed: // flagged for the collector, which is woken
    case HidValueSync::Received::unchanged:
    case HidValueSync::Received::ignored:
        break;
    }
}

bool HidNonAutomatableParameter::shouldUpdate (char* frame)
{
    int frameValue = HidValueSync::none;

    if (! sync.takeValueToWrite (frameValue))
        return false;

    if (updateFrame)
        updateFrame (frame, frameValue);

    startTimer (echoIntervalMs);
    return true;
}

void HidNonAutomatableParameter::tickTimers (int64 nowMs)
{
    if (echoTicks.takeIfDue (nowMs))
        timerCallback();
}

void HidNonAutomatableParameter::timerCallback()
{
    // Stopped first, so that a write the HID thread makes meanwhile restarts
    // the timer after this point and is not stopped by it.
    stopTimer();

    switch (sync.checkEcho())
    {
    case HidValueSync::EchoCheck::resend:
    case HidValueSync::EchoCheck::newerAwaited:
        startTimer (echoIntervalMs);
        break;

    case HidValueSync::EchoCheck::nothingAwaited:
    case HidValueSync::EchoCheck::confirmed:
        break;
    }
}

} // namespace juce
