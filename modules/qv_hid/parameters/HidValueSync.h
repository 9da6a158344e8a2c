#pragma once

#include "qv_core/threads/QvWakeableCollector.h"

#include <atomic>

namespace juce
{

/** The lock-free hand-over of one hardware value between the HID thread and
    the message thread, shared by the automatable and non-automatable hardware
    parameter objects, so that every value the unit reports follows one rule.

    Values are frame values (ints). It remembers the value last known to be on
    the unit, the value received for the message thread, the value waiting to
    be written into the next answer, and the value written but not yet reported
    back by the unit (the awaited echo). While an echo is awaited, other values
    from the unit do not reach the plug-in (they are still noted as the unit's
    last value); an echo that does not come is written again.

    The pick-up rule: a value from the unit waits, flagged, until the message
    thread takes it (takeFromUnit). The plug-in's own value is always the
    newer one once it is set: a plug-in edit (requestSend) drops a waiting
    unit value, so does writing the plug-in's value into an answer, and a unit
    value taken while a plug-in value is still pending or awaiting its echo is
    dropped rather than applied.

    A resend is requested by the message thread and carried out by the HID
    thread, which alone decides what the awaited echo is, so a resend can never
    replace a newer value that the HID thread has just written.
*/
class HidValueSync
{
public:
    /** No value (also the start value of every field). */
    static constexpr int none = -1;

    enum class Received
    {
        unchanged,     ///< equal to the value last known: nothing to do
        changed,       ///< a new value from the unit, flagged for the message thread
        echoConfirmed, ///< the unit reports the written value: stop the resend timer
        ignored        ///< another value while an echo is awaited: noted as the unit's, not applied
    };

    /** HID thread: a value read from a frame. A new value is flagged and the
        collector set with setCollector is woken. */
    Received receive (int frameValue) noexcept;

    /** The last value handed to the message thread. */
    int getReceived() const noexcept { return received.load(); }

    enum class FromUnit
    {
        nothing,    ///< no value waits
        superseded, ///< one waited, but a newer plug-in value is on its way: dropped
        apply       ///< apply the value given
    };

    /** Message thread: takes the value from the unit that waits, if any. */
    FromUnit takeFromUnit (int& frameValue) noexcept;

    /** Message thread: takes the value from the unit that waits and hands it
        to `applyFrameValue` unless a newer plug-in value superseded it. True
        if a value waited, applied or dropped. */
    template <typename ApplyFrameValue>
    bool collectFromUnit (ApplyFrameValue&& applyFrameValue)
    {
        int frameValue = none;

        switch (takeFromUnit (frameValue))
        {
        case FromUnit::apply:
            applyFrameValue (frameValue);
            return true;

        case FromUnit::superseded:
            return true;

        case FromUnit::nothing:
            break;
        }

        return false;
    }

    /** Message thread: drops the value from the unit that waits; true if one did. */
    bool dropFromUnit() noexcept { return fromUnitWaiting.exchange (false, std::memory_order_acq_rel); }

    /** Any thread: whether a value from the unit waits for the message thread. */
    bool hasFromUnit() const noexcept { return fromUnitWaiting.load (std::memory_order_acquire); }

    /** Message thread: makes a plug-in value pending for the next answer; a
        newer call before the answer replaces it. A unit value still waiting
        is older and is dropped. */
    void requestSend (int frameValue) noexcept;

    /** HID thread, while building an answer: the pending value, or else a
        requested resend of the awaited echo. Returns false when there is
        nothing to write. A value returned becomes the awaited echo, and a
        unit value still waiting is dropped: the unit takes this answer. */
    bool takeValueToWrite (int& frameValue) noexcept;

    /** HID thread: as takeValueToWrite, but returns the value to send whether
        it is pending or not. */
    int takeValueToWriteForced() noexcept;

    enum class EchoCheck
    {
        nothingAwaited, ///< stop the resend timer
        confirmed,      ///< the unit already reports the written value: stop the timer
        resend,         ///< written again with the next answer: keep the timer running
        newerAwaited    ///< a newer value was written meanwhile: keep the timer running
    };

    /** Message thread, on each tick of the resend timer. */
    EchoCheck checkEcho() noexcept;

    /** The thread that makes or drops the collector, while no value arrives:
        the collector that applies this value, woken by receive() when a new
        one is flagged; null for none. It must outlive the calls to receive()
        or be unset first. */
    void setCollector (QvWakeableCollector* collectorToWake) noexcept { collector.store (collectorToWake, std::memory_order_release); }

    bool isPending() const noexcept { return pending.load(); }
    int getLast() const noexcept { return last.load(); }
    int getToSend() const noexcept { return toSend.load(); }
    int getAwaitedEcho() const noexcept { return awaitedEcho.load(); }

private:
    /** Odd while the HID thread writes a value into an answer. */
    struct WriteInProgress
    {
        explicit WriteInProgress (std::atomic<unsigned>& s) noexcept
            : sequence (s) { sequence.fetch_add (1); }
        ~WriteInProgress() { sequence.fetch_add (1); }
        std::atomic<unsigned>& sequence;
    };

    std::atomic<int> last { none }, received { none }, toSend { none }, awaitedEcho { none };
    std::atomic<bool> pending { false }, resendRequested { false };
    std::atomic<bool> fromUnitWaiting { false }; // set by the HID thread, taken or dropped by the message thread
    std::atomic<unsigned> writeSequence { 0 };
    std::atomic<QvWakeableCollector*> collector { nullptr };
};

} // namespace juce
