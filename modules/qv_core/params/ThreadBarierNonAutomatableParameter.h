#pragma once

#include "qv_core/params/QvParamsManager.h"
#include "qv_core/threads/QvWakeableCollector.h"
#include <atomic>

namespace juce
{

/**
    Carries a non-automatable value written on another thread (the HID thread,
    the host's thread) to the message thread.

    Writes before the message thread runs coalesce: only the last value is
    applied, once, and a value equal to the store's current one is dropped
    there. The spin flag is held on either side only for the copy of one var.

    It is made and destroyed on any thread: once it is destroyed, the message
    thread applies nothing more for it, also when it was applying a value
    just then (see QvWakeableCollector). Do not write from the audio thread:
    waking the message thread is a system call.
*/
class ThreadBarierNonAutomatableParameter : private QvWakeableCollector
{
public:
    /** Any thread but the audio thread. */
    ThreadBarierNonAutomatableParameter (QvParamsManager& manager, int id);

    /** Any thread but the audio thread: a value not applied yet is dropped. */
    ~ThreadBarierNonAutomatableParameter() override;

    /** Any thread but the audio thread. */
    void setValue (const var& v);

    /** Any thread but the audio thread, when the owner goes: nothing is
        applied from now on, and an application running on the message
        thread has ended (see QvWakeableCollector::stopCollecting). */
    void stopApplying() { stopCollecting(); }

    int getId() const noexcept { return id; }

private:
    /** Message thread: applies the newest value when it differs from the
        store's; returns how many values it applied. */
    int collectPending() override;

    void acquire() noexcept;
    void release() noexcept;

    QvParamsManager& manager;
    const int id;
    std::atomic<int> busyFlag { 0 };
    std::atomic<bool> hasPendingValue { false };
    var pendingValue;

    JUCE_DECLARE_NON_COPYABLE (ThreadBarierNonAutomatableParameter)
};

} // namespace juce
