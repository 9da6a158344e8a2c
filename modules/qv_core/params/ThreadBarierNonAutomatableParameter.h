#pragma once

#include "qv_core/params/QvParamsManager.h"
#include <atomic>

namespace juce
{

/**
    Carries a non-automatable value written on another thread (the HID thread,
    the host's thread) to the message thread.

    Writes before the message thread runs coalesce: only the last value is
    applied, once, and a value equal to the store's current one is dropped
    there. The spin flag is held on either side only for the copy of one var.

    Do not write from the audio thread: triggering the update posts a message.
*/
class ThreadBarierNonAutomatableParameter : private AsyncUpdater
{
public:
    ThreadBarierNonAutomatableParameter (QvParamsManager& manager, int id);
    ~ThreadBarierNonAutomatableParameter() override;

    /** Any thread. */
    void setValue (const var& v);

    int getId() const noexcept { return id; }

private:
    /** Message thread: applies the newest value when it differs from the store's. */
    void handleAsyncUpdate() override;

    void acquire() noexcept;
    void release() noexcept;

    QvParamsManager& manager;
    const int id;
    std::atomic<int> busyFlag { 0 };
    var pendingValue;

    JUCE_DECLARE_NON_COPYABLE (ThreadBarierNonAutomatableParameter)
};

} // namespace juce
