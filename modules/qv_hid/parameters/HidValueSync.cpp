#include "qv_hid/parameters/HidValueSync.h"

namespace juce
{

HidValueSync::Received HidValueSync::receive (int frameValue) noexcept
{
    if (frameValue == last.load())
        return Received::unchanged;

    auto echo = awaitedEcho.load();

    if (echo == none)
    {
        last.store (frameValue);
        received.store (frameValue);
        return Received::changed;
    }

    if (frameValue == echo)
    {
        last.store (frameValue);
        awaitedEcho.compare_exchange_strong (echo, none);
        return Received::echoConfirmed;
    }

    return Received::ignored;
}

void HidValueSync::requestSend (int frameValue) noexcept
{
    toSend.store (frameValue);
    pending.store (true);
}

bool HidValueSync::takeValueToWrite (int& frameValue) noexcept
{
    if (pending.exchange (false))
    {
        frameValue = toSend.load();
        resendRequested.store (false); // the new value supersedes any resend
        awaitedEcho.store (frameValue);
        return true;
    }

    if (resendRequested.exchange (false))
    {
        frameValue = awaitedEcho.load();
        return frameValue != none;
    }

    return false;
}

int HidValueSync::takeValueToWriteForced() noexcept
{
    pending.store (false);
    resendRequested.store (false);
    const auto frameValue = toSend.load();
    awaitedEcho.store (frameValue);
    return frameValue;
}

HidValueSync::EchoCheck HidValueSync::checkEcho() noexcept
{
    auto echo = awaitedEcho.load();

    if (echo == none)
        return EchoCheck::nothingAwaited;

    if (echo == last.load())
    {
        // The unit already had the value, so no change was ever seen.
        if (! awaitedEcho.compare_exchange_strong (echo, none))
            return EchoCheck::newerAwaited;

        // A queued resend of this value is no longer needed; a newer pending
        // value still goes out.
        resendRequested.store (false);
        return EchoCheck::confirmed;
    }

    resendRequested.store (true);
    return EchoCheck::resend;
}

} // namespace juce
