#pragma once

#include "qv_core/params/QvParamsManager.h"
#include "qv_core/threads/QvPollingCollector.h"
#include <array>
#include <atomic>
#include <thread>

namespace juce
{

/**
    The host-facing twin of one automatable parameter of the store.

    It keeps the value the host sees as a normalised float, hands host writes to
    the store on the message thread and reports every store change back to the
    host.

    Host writes arrive on whatever thread the host uses (the audio thread in
    JUCE's VST3 client). That path only changes one atomic word, which holds
    the value and the count of writes made together: it never allocates,
    locks or posts a message. A message-thread collector
    (QvHostParameterCollector) picks the waiting writes up and calls
    forwardPendingHostWrite(). The two counts (writes made, writes the store
    has taken) let another thread tell whether a copy of the store's
    settings accounts for every write made so far.

    The store's changes reach the host through the same word, and never
    overwrite a host write that the store has not taken yet: that write is
    the newer one, and wins once it is forwarded. Value and count change in
    one step, so a write that lands while the store announces its value is
    never lost to the announcement.

    Nor is it lost to the notice that tells the host the announced value.
    JUCE's VST3 client answers a notice on the message thread by setting the
    parameter to the value it was told and passing it to the host as an
    edit, which the host then sends back. A notice that a host write has
    overtaken carries an older value than that write: it is not sent when
    the write came first, and is followed at once by the value the host's
    side holds when the write came while it was delivered; the client's
    setting of the notice's own value (its echo) is never taken for a host
    write.

    Nor is a notice that comes back after a restore of the host's state.
    The client drops the notices it is given while it restores a state, and
    a host that queues the edits arriving off its own message thread (JUCE's
    hosting keeps the newest value of each parameter, and hands it back to
    the plug-in on its next flush) may still hold the newest notice sent
    before the restore. Handed back after it, that older value would win
    over the state. When the host's state calls come from another thread
    than the message thread, the first host write of exactly that value on
    the thread of those calls (where such a host flushes its queue) is taken
    for the hand-back, for a while after the call (see
    beginHostStateRestore). Writes on other threads (automation with the
    audio blocks) are taken as ever.

    Every host write that is not taken (a hand-back, a value that is not a
    number) and every write off the legal steps is answered: on the
    collector's next tick the host is told the value that stands, so that
    the host, which shows what it wrote, comes back to the store's value.
*/
class QvDawParameter : public AudioProcessorParameter,
                       public QvParamsManager::AutomatableParamListener
{
public:
    QvDawParameter (QvParamsManager& store, int id, const String& name,
                    NormalisableRange<double> range, float defaultValue, const String& label);

    //==============================================================================
    float getValue() const override { return valueOf (hostSide.load()); }

    /** Any thread, lock-free: snaps the host's value to the parameter's legal
        step, stores it and flags it for the message thread. Writing the value
        already held hands nothing over. A value off the legal steps, a value
        that is not a number and a notice handed back after a restore are
        answered: the host is told the value that stands (on the message
        thread: a host's own write cannot be answered from inside it). */
    void setValue (float newValue) override;

    float getDefaultValue() const override { return defaultNormalisedValue; }
    String getName (int maximumStringLength) const override;
    String getLabel() const override { return label; }
    String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const String& text) const override;
    Category getCategory() const override { return genericParameter; }

    //==============================================================================
    /** Message thread: store changes made by any other source. The host is
        told the value, unless a host write waits for the store: the host's
        side then keeps that write, which the store takes next. */
    void paramValueChanged (int id, float value) override;

    /** Message thread: gestures open and close host gestures, except while
        the store holds them back (then a gesture begun is not shown, and
        neither is its end). */
    void paramGestureChanged (int id, bool starting) override;

    /** Message thread: when a host write is pending, hands the newest value to
        the store with this parameter as source, and answers a host write that
        is owed an answer (see setValue). Returns true when it did either. The
        writes count as taken from the moment the store is handed them,
        whether it applies or drops them. While the store holds host writes
        (QvParamsManager::areHostWritesHeld()), nothing is done. */
    bool forwardPendingHostWrite();

    /** Message thread, when a state or a preset is applied and when its
        restore ends: a host write that has not reached the store yet is
        dropped, so that it cannot land after the values that replace it.
        Returns true when one was waiting, or when a host write was still
        owed its answer: then the host's side may differ from the store until
        the store's value is announced. */
    bool discardPendingHostWrite();

    /** Message thread: shows the host the value the store holds now, also
        when it equals what the host reads (a dropped write may have left the
        host's side apart); not while a newer host write waits. */
    void announceStoreValue (float realValue);

    /** A host's state call, as the store saw it begin. */
    struct HostStateCall
    {
        std::thread::id thread; ///< the thread it came on; none when no call was seen
        double beganAtMs = 0.0; ///< Time::getMillisecondCounterHiRes
    };

    /** Message thread, when the state of `call` begins to replace the
        values. Whatever guard an earlier restore left goes. When the call
        came on another thread than this (the message thread), the newest
        notice the host heard before the call (and any given just before it,
        which the host may or may not have heard) may still wait in its
        queue, to be handed back on the call's thread: the first host write
        of one of those values on that thread is then not taken but
        answered. The guard goes with that write, or once the collector has
        ticked guardTicksAfterCalls times with no host state call under
        way. */
    void beginHostStateRestore (const HostStateCall& call);

    /** Message thread, on the collector's tick only: counts the guard of a
        restore down (see beginHostStateRestore). */
    void tickRestoreGuard();

    /** How many of the collector's ticks with no host state call under way
        the guard of a restore lasts: well beyond the host's first flush
        after its call (JUCE's hosting flushes at 60 Hz), also when the
        host's thread is held up for a while between the plug-in's return
        and the end of the client's restore, which wraps it. */
    static constexpr int guardTicksAfterCalls = 50;

    /** Message thread, when a host's state replaces the values later than
        the host expected: the host writes made up to the count `writesMade`
        are older than the state and dropped, as discardPendingHostWrite()
        does; the writes made since are newer and wait for the store again,
        also when it has taken them already, so that they land after the
        state. Returns true when a write was dropped. */
    bool keepOnlyHostWritesMadeSince (uint32 writesMade);

    /** Any thread: whether a host write waits for the store to take it. */
    bool hasPendingHostWrite() const noexcept { return getNumHostWritesMade() != getNumHostWritesTaken(); }

    /** Any thread: how many host writes have changed the value so far (a
        count that wraps). */
    uint32 getNumHostWritesMade() const noexcept { return writesOf (hostSide.load (std::memory_order_acquire)); }

    /** Any thread: the host's side at one moment: the normalised value with
        the count of writes that made it. */
    struct HostSide
    {
        float normalisedValue;
        uint32 writesMade;
    };

    HostSide getHostSide() const noexcept
    {
        const auto word = hostSide.load (std::memory_order_acquire);
        return { valueOf (word), writesOf (word) };
    }

    /** Any thread: how many of them the store has taken. */
    uint32 getNumHostWritesTaken() const noexcept { return hostWritesTaken.load (std::memory_order_acquire); }

    /** Any thread: the normalised value of the legal step nearest a host
        value; NaN gives the range start. */
    float snapNormalised (float normalised) const;

    //==============================================================================
    float snapToLegalValue (float realValue) const;
    float getValueInRealUnits() const;
    float normalisedToReal (float normalised) const;
    const NormalisableRange<double>& getNormalisableRange() const noexcept { return range; }
    int getParamId() const noexcept { return id; }

    /** The display text of a normalised value; set once by the store's builder. */
    std::function<String (float)> valueToTextFunction;

    /** Reads a host's text into a value in real units; set once by the store's
        builder for parameters whose texts carry units, prefixes or names.
        Returns false for text it cannot read, which then falls back to the
        plain reading of the leading number. */
    std::function<bool (const String&, double&)> textToValueFunction;

protected:
    /** The range's own normalisation, clamped to 0..1. */
    float realToNormalised (double realValue) const;

    QvParamsManager& store;
    const int id;
    NormalisableRange<double> range;
    float defaultNormalisedValue = 0.0f;
    String name, label;
    int decimalPlaces = 2;

private:
    static uint64 pack (float normalised, uint32 writesMade) noexcept;
    static float valueOf (uint64 word) noexcept;
    static uint32 writesOf (uint64 word) noexcept { return (uint32) (word >> 32); }

    // The guard word of a restore: its number and how many values it holds.
    static uint64 guardWord (uint32 restore, size_t numGuarded) noexcept;
    static uint32 restoreOf (uint64 guard) noexcept { return (uint32) (guard >> 32); }
    static size_t numGuardedOf (uint64 guard) noexcept { return (size_t) (guard & 0xffffffffu); }

    /** Message thread: a notice given while the host hears notices. */
    void rememberHeardNotice (float normalised);

    /** Message thread: tells the host the value its side holds now, unless a
        host write waits for the store. */
    void tellHostItsValue();

    /** Message thread: tells the host `normalised`, the value its side holds
        with `writesMade` host writes; see the class comment for a host write
        that overtakes it. */
    void tellHost (float normalised, uint32 writesMade);

    /** Message thread: one notice to the host, during which a setting of
        `normalised` on this thread is its echo. */
    void deliverNotice (float normalised);

    /** Any thread: the host is told the value that stands on the
        collector's next tick. */
    void answerHostWrite() noexcept { hostOwedItsValue.store (true, std::memory_order_release); }

    /** Message thread: the guard of a restore goes; a new one may be set. */
    void dropRestoreGuard() noexcept;

    /** Any thread: whether a host write of `value` on this thread is the
        host handing back a notice it held queued through a restore of its
        state. The first one found uses the guard up. */
    bool takeNoticeHandedBackAfterRestore (float value) noexcept;

    /** Any thread: whether a host write of `normalised` is the echo of the
        notice being delivered on this thread. */
    bool isEchoOfNotice (float normalised) const noexcept;

    /** How many notices a store change sends at most while host writes keep
        overtaking them. */
    static constexpr int maxNoticesPerChange = 16;

    /** How long before a host's state call reaches the store the host's side
        may already drop notices: JUCE's VST3 client begins its restore a
        moment earlier, on the host's thread. Generous, since a notice given
        within it is only guarded against too. */
    static constexpr double noticesUnsureBeforeCallMs = 10.0;

    /** How many of the latest notices the host heard are kept, and so how
        many a restore guards against at most. */
    static constexpr size_t numHeardNoticesKept = 4;

    // The host's side: the normalised value's bits in the low half, and the
    // host writes that changed it (counted on the host's threads, wrapping)
    // in the high half. How many of those writes the store has taken is
    // written on the message thread.
    std::atomic<uint64> hostSide { 0 };
    std::atomic<uint32> hostWritesTaken { 0 };

    // Set by a host write that the host is to hear answered (see the class
    // comment); cleared on the message thread when the host is told.
    std::atomic<bool> hostOwedItsValue { false };

    // The notice being delivered: the thread delivering it (none outside a
    // notice) and its value. Written on the message thread, read by setValue
    // on any thread: only that thread ever finds its own id here.
    std::atomic<std::thread::id> noticeThread {};
    std::atomic<float> noticeValue { 0.0f };
    static_assert (std::atomic<std::thread::id>::is_always_lock_free, "host writes must not lock");

    // Message thread: whether the host was shown the gesture that is open.
    bool hostGestureShown = false;

    // Message thread: the latest notices given while the host heard
    // notices, newest first, each with the time it was given.
    struct HeardNotice
    {
        float value;
        double givenAtMs;
    };

    std::array<HeardNotice, numHeardNoticesKept> heardNotices {};
    size_t numHeardNotices = 0;

    // The guard of a restore of the host's state: which restore it belongs
    // to (counted on the message thread, wrapping) in the high half, and how
    // many of guardedValues it holds in the low half; none once it is used
    // up or gone. The values and the thread the host hands its queue back
    // on are written on the message thread while the guard holds none, and
    // read by setValue on any thread, which uses the guard up by clearing
    // the count of the very restore it read them for.
    std::atomic<uint64> restoreGuard { 0 };
    std::array<std::atomic<float>, numHeardNoticesKept> guardedValues {};
    std::atomic<std::thread::id> handBackThread {};

    // Message thread: the collector's ticks the guard has left.
    int guardTicksLeft = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvDawParameter)
};

//==============================================================================
/** A parameter with a list of named choices ("EQ MODE", "SNAPSHOT"). */
class QvDawParameterChoice : public QvDawParameter
{
public:
    QvDawParameterChoice (QvParamsManager& store, int id, const String& name,
                          const StringArray& choices, int defaultIndex, const String& label);

    int getNumSteps() const override { return choices.size(); }
    bool isDiscrete() const override { return true; }
    String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const String& text) const override;

    const StringArray choices;
};

//==============================================================================
/** A two-state switch shown to the host as "OFF" and "ON". */
class QvDawParameterBool : public QvDawParameterChoice
{
public:
    QvDawParameterBool (QvParamsManager& store, int id, const String& name, bool defaultOn, const String& label);

    bool isBoolean() const override { return true; }
};

//==============================================================================
/** Forwards host writes to the store on the message thread: the host's
    thread only raises each parameter's pending flag. */
class QvHostParameterCollector : public QvPollingCollector
{
public:
    /** Any thread. */
    explicit QvHostParameterCollector (Array<QvDawParameter*> parameters);

    /** Any thread: stops collecting before the list goes. */
    ~QvHostParameterCollector() override;

private:
    int collectPending() override;

    Array<QvDawParameter*> parameters;
};

} // namespace juce
