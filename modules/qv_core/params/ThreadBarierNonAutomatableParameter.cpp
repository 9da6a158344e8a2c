#include "qv_core/params/ThreadBarierNonAutomatableParameter.h"

#include <thread>

namespace juce
{

ThreadBarierNonAutomatableParameter::ThreadBarierNonAutomatableParameter (QvParamsManager& m, int newId)
    : manager (m)
    , id (newId)
{
    startCollecting();
}

ThreadBarierNonAutomatableParameter::~ThreadBarierNonAutomatableParameter()
{
    stopCollecting();
}

void ThreadBarierNonAutomatableParameter::acquire() noexcept
{
    // The holder only copies one var, but it may have been preempted while
    // doing so: a waiter gives its time slice away rather than spin it out.
    for (int expected = 0; ! busyFlag.compare_exchange_weak (expected, 1, std::memory_order_acquire); expected = 0)
        std::this_thread::yield();
}

void ThreadBarierNonAutomatableParameter::release() noexcept
{
    busyFlag.store (0, std::memory_order_release);
}

void ThreadBarierNonAutomatableParameter::setValue (const var& v)
{
    acquire();
    pendingValue = v;
    hasPendingValue.store (true, std::memory_order_relaxed);
    release();
    wake();
}

int ThreadBarierNonAutomatableParameter::collectPending()
{
    // A value written after this exchange wakes the collector again, so the
    // copy below may be newer than the flag: it is never older.
    if (! hasPendingValue.exchange (false, std::memory_order_acquire))
        return 0;

    acquire();
    const auto value = pendingValue;
    release();

    if (value == manager.getNonAutomatableParamValue (id))
        return 0;

    manager.setNonAutomatableParamValue (nullptr, id, value);
    return 1;
}

} // namespace juce
