#pragma once

#include <functional>

namespace juce
{

/**
    A store-then-load handshake between a thread that runs often and must stay
    cheap (the audio callback) and one that runs rarely (the message thread).

    Each side stores its own flag and then loads the other's; the handshake is
    only sound if the two loads cannot both miss the other side's store. A
    sequentially consistent fence on both sides would ensure that, but costs
    the audio thread a locked instruction on every block. Instead the frequent
    side calls light() (only a compiler barrier) and the rare side calls
    heavy(), which on Linux makes every running thread of the process execute
    a full memory barrier (membarrier). Where the kernel does not offer that at
    load, light() falls back to a real fence and heavy() to a plain one.

    The light side is decided once, at load; the heavy side can still fail
    later (a sandbox's system-call filter installed after load, or the kernel
    out of memory). A plain fence on this side would then order nothing
    against a compiler barrier on the other, so heavy() reports the failure
    instead and its caller must treat the other side as possibly busy.
*/
class QvAsymmetricFence
{
public:
    /** Makes every running thread of the process execute a full memory
        barrier; returns false when it could not. */
    using ProcessBarrier = std::function<bool()>;

    /** The fence of this process: membarrier where it was registered at load,
        a plain fence where light() is a real one. */
    QvAsymmetricFence();

    /** A fence whose rare side runs `barrier` instead, for callers that stand
        in for the kernel. Whenever `barrier` returns true it must have ordered
        every running thread, as the default one does. */
    explicit QvAsymmetricFence (ProcessBarrier barrier);

    /** Between the frequent side's store and its load. */
    static void light() noexcept;

    /** Between the rare side's store and its load. Returns false when the
        barrier failed: the loads after it then prove nothing about what the
        frequent side stored. */
    [[nodiscard]] bool heavy() const;

    /** True when heavy() does the work and light() costs nothing at run time. */
    static bool isAsymmetric() noexcept;

private:
    ProcessBarrier barrier;
};

} // namespace juce
