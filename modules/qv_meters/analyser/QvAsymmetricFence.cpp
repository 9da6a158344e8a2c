/*
 * Decides once, at static initialisation, whether the fence is asymmetric: only on Linux, and only
 * if the kernel reports private expedited membarrier and accepts this process's registration for
 * it. light() then costs a compiler barrier when asymmetric and a full fence otherwise, and the
 * default heavy() runs the expedited command or a plain fence to match. A fence given its own
 * barrier skips that default, but light() still follows the load-time decision.
 */
#include "qv_meters/analyser/QvAsymmetricFence.h"

#include <atomic>
#include <utility>

#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace juce
{

namespace
{
#if defined(__linux__)
    long membarrier (int command) noexcept
    {
        return syscall (__NR_membarrier, command, 0, 0);
    }

    bool registerExpeditedBarrier() noexcept
    {
        // A zero or negative result, or a mask without the expedited bit, leaves the fence
        // symmetric.
        const auto supported = membarrier (MEMBARRIER_CMD_QUERY);
        return supported > 0
               && (supported & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0
               && membarrier (MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
    }
#else
    bool registerExpeditedBarrier() noexcept
    {
        return false;
    }
#endif

    /** Decided once, before any handshake runs (static initialisation of the
    library that holds the engine). */
    const bool asymmetric = registerExpeditedBarrier();

    bool processBarrier() noexcept
    {
#if defined(__linux__)
        if (asymmetric)
            return membarrier (MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0;
#endif

        // light() is a real fence here, so a plain one on this side suffices.
        std::atomic_thread_fence (std::memory_order_seq_cst);
        return true;
    }
} // namespace

QvAsymmetricFence::QvAsymmetricFence()
    : barrier (processBarrier)
{
}

QvAsymmetricFence::QvAsymmetricFence (ProcessBarrier b)
    : barrier (std::move (b))
{
}

bool QvAsymmetricFence::isAsymmetric() noexcept
{
    return asymmetric;
}

void QvAsymmetricFence::light() noexcept
{
    if (asymmetric)
        std::atomic_signal_fence (std::memory_order_seq_cst);
    else
        std::atomic_thread_fence (std::memory_order_seq_cst);
}

bool QvAsymmetricFence::heavy() const
{
    return barrier != nullptr && barrier();
}

} // namespace juce
