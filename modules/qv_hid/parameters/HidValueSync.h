#pragma once

#include <atomic>

namespace juce
{

/** The lock-free hand-over of one hardware value between the HID thread and
    the message thread, shared by the automatable and non-automatable hardware
    parameter objects.

    Values are frame values (ints). It remembers the value last known to be on
    the unit, the value received for the message thread, the value waiting to
    be written into the next answer, and the value written but not yet reported
    back by the unit (the awaited echo). While an echo is awaited, other values
    from the unit are ignored; an echo that does not come is written again.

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
        changed,       ///< a new value from the unit: apply getReceived() on the message thread
        echoConfirmed, ///< the unit reports the written value: stop the resend timer
        ignored        ///< another value while an echo is awaited
    };

    /** HID thread: a value read from a frame. */
    Received receive (int frameValue) noexcept;

    /** The last value handed to the message thread. */
    int getReceived() const noexcept { return received.load(); }

    /** Message thread: makes a value pending for the next answer; a newer
        call before the answer replaces it. */
    void requestSend (int frameValue) noexcept;

    /** HID thread, while building an answer: the pending value, or else a
        requested resend of the awaited echo. Returns false when there is
        nothing to write. A value returned becomes the awaited echo. */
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

    bool isPending() const noexcept { return pending.load(); }
    int getLast() const noexcept { return last.load(); }
    int getToSend() const noexcept { return toSend.load(); }
    int getAwaitedEcho() const noexcept { return awaitedEcho.load(); }

private:
    std::atomic<int> last { none }, received { none }, toSend { none }, awaitedEcho { none };
    std::atomic<bool> pending { false }, resendRequested { false };
};

} // namespace juce
