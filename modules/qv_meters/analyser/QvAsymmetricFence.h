#pragma once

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
    a full memory barrier (membarrier). Where the kernel does not offer that,
    light() falls back to a real fence and heavy() to a plain one.
*/
struct QvAsymmetricFence
{
    /** Between the frequent side's store and its load. */
    static void light() noexcept;

    /** Between the rare side's store and its load. */
    static void heavy() noexcept;

    /** True when heavy() does the work and light() costs nothing at run time. */
    static bool isAsymmetric() noexcept;
};

} // namespace juce
