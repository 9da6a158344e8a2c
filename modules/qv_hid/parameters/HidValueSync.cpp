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
        fromUnitWaiting.store (true, std::memory_order_release);

        if (auto* c = collector.load (std::memory_order_acquire))
            c->wake();

        return Received::changed;
    }

    if (frameValue == echo)
    {
        last.store (frameValue);
        awaitedEcho.compare_exchange_strong (echo, none);
        return Received::echoConfirmed;
    }

    // The plug-in's value wins, but the unit does hold this one now: the
    // echo check must not take the written value for confirmed because the
    // unit held it before, or it would never be written again (a settings
    // frame that does not change is not offered a second time).
    last.store (frameValue);
    return Received::ignored;
}

HidValueSync::FromUnit HidValueSync::takeFromUnit (int& frameValue) noexcept
{
    if (! fromUnitWaiting.exchange (false, std::memory_order_acq_rel))
        return FromUnit::nothing;

    // The HID thread moves a value from pending to awaited in two steps; one
    // seen halfway would look like neither. A write under way counts as a
    // plug-in value on its way.
    const auto writesBefore = writeSequence.load();
    const auto pluginValueOnItsWay = pending.load() || awaitedEcho.load() != none;

    if (pluginValueOnItsWay || (writesBefore & 1u) != 0 || writeSequence.load() != writesBefore)
        return FromUnit::superseded;

    frameValue = received.load();
    return FromUnit::apply;
}

void HidValueSync::requestSend (int frameValue) noexcept
{
    // Pending is raised before the waiting unit value is dropped: a unit
    // value flagged in between meets the pending value when it is taken.
    toSend.store (frameValue);
    pending.store (true);
    fromUnitWaiting.store (false, std::memory_order_release);
}

bool HidValueSync::takeValueToWrite (int& frameValue) noexcept
{
    // Most values have nothing to write in most answers.
    if (! pending.load() && ! resendRequested.load())
        return false;

    const WriteInProgress writing (writeSequence);

    if (pending.exchange (false))
    {
        frameValue = toSend.load();
        resendRequested.store (false); // the new value supersedes any resend
        awaitedEcho.store (frameValue);
        fromUnitWaiting.store (false, std::memory_order_release);
        return true;
    }

    if (resendRequested.exchange (false))
    {
        frameValue = awaitedEcho.load();

        if (frameValue == none)
            return false;

        fromUnitWaiting.store (false, std::memory_order_release);
        return true;
    }

    return false;
}

int HidValueSync::takeValueToWriteForced() noexcept
{
    const WriteInProgress writing (writeSequence);
    pending.store (false);
    resendRequested.store (false);
    const auto frameValue = toSend.load();
    awaitedEcho.store (frameValue);
    fromUnitWaiting.store (false, std::memory_order_release);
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
