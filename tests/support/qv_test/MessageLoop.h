#pragma once

#include <functional>
#include <juce_events/juce_events.h>
#include <thread>

namespace qv_test
{

/** Runs message-loop turns on the calling (message) thread until `condition`
    holds or `timeoutMs` has passed. Returns the condition's last value.
    Timers and async updates, also those triggered from other threads, are
    delivered while it runs. */
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = 2000);

/** Any thread but the message thread: waits for `condition` without
    sleeping a fixed time. Returns the condition's last value. */
inline bool waitUntil (const std::function<bool()>& condition, double timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return condition();

        std::this_thread::yield();
    }

    return true;
}

/** Runs the message loop for a fixed time: for tests that must show that
    something does *not* happen. */
void runMessageLoopFor (int milliseconds);

/** Dispatches every message that is already queued, and the ones those post,
    until the queue has stayed empty for a short moment. */
void drainMessageQueue();

} // namespace qv_test
