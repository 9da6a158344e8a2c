#include "qv_core/params/ThreadBarierNonAutomatableParameter.h"

namespace juce
{

ThreadBarierNonAutomatableParameter::ThreadBarierNonAutomatableParameter (QvParamsManager& m, int newId)
    : manager (m)
    , id (newId)
{
}

ThreadBarierNonAutomatableParameter::~ThreadBarierNonAutomatableParameter()
{
    cancelPendingUpdate();
}

void ThreadBarierNonAutomatableParameter::acquire() noexcept
{
    for (int expected = 0; ! busyFlag.compare_exchange_weak (expected, 1, std::memory_order_acquire); expected = 0)
    {
    }
}

void ThreadBarierNonAutomatableParameter::release() noexcept
{
    busyFlag.store (0, std::memory_order_release);
}

void ThreadBarierNonAutomatableParameter::setValue (const var& v)
{
    acquire();
    pendingValue = v;
    release();
    triggerAsyncUpdate();
}

void ThreadBarierNonAutomatableParameter::handleAsyncUpdate()
{
    acquire();
    const auto value = pendingValue;
    release();

    if (value != manager.getNonAutomatableParamValue (id))
        manager.setNonAutomatableParamValue (nullptr, id, value);
}

} // namespace juce
