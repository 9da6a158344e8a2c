#include "qv_core/params/QvDawParameter.h"
#include <cstring>
#include <utility>

namespace juce
{

QvDawParameter::QvDawParameter (QvParamsManager& s, int newId, const String& newName,
                                NormalisableRange<double> newRange, float defaultValue, const String& newLabel)
    : store (s)
    , id (newId)
    , range (std::move (newRange))
    , name (newName)
    , label (newLabel)
{
    defaultNormalisedValue = realToNormalised (range.snapToLegalValue ((double) defaultValue));
    hostSide.store (pack (defaultNormalisedValue, 0));
}

uint64 QvDawParameter::pack (float normalised, uint32 writesMade) noexcept
{
    uint32 bits = 0;
    std::memcpy (&bits, &normalised, sizeof (bits));
    return ((uint64) writesMade << 32) | bits;
}

float QvDawParameter::valueOf (uint64 word) noexcept
{
    const auto bits = (uint32) (word & 0xffffffffu);
    float normalised = 0.0f;
    std::memcpy (&normalised, &bits, sizeof (normalised));
    return normalised;
}

uint64 QvDawParameter::guardWord (uint32 restore, size_t numGuarded) noexcept
{
    return ((uint64) restore << 32) | (uint32) jmin (numGuarded, numHeardNoticesKept);
}

float QvDawParameter::realToNormalised (double realValue) const
{
    const auto proportion = range.convertTo0to1 (realValue);

    // A NaN proportion (from a NaN value) must never reach the host.
    if (! std::isfinite (proportion))
        return 0.0f;

    return (float) jlimit (0.0, 1.0, proportion);
}

float QvDawParameter::snapToLegalValue (float realValue) const
{
    return (float) range.snapToLegalValue ((double) realValue);
}

float QvDawParameter::getValueInRealUnits() const
{
    return normalisedToReal (getValue());
}

float QvDawParameter::normalisedToReal (float normalised) const
{
    return (float) range.convertFrom0to1 ((double) normalised);
}

//==============================================================================
void QvDawParameter::setValue (float newValue)
{
    // Hosts are outside input: a value that is not a number never replaces
    // the one the host reads back, and the host is told that one.
    if (! std::isfinite (newValue))
    {
        answerHostWrite();
        return;
    }

    // Compared as sent: the notice comes back as the very value it told.
    if (takeNoticeHandedBackAfterRestore (newValue))
    {
        answerHostWrite();
        return;
    }

    const auto snapped = snapNormalised (newValue);

    // The VST3 client sets the value of a notice it is given: not a write.
    // Taken for one, it would put an older value over a host write that
    // overtook the notice.
    if (isEchoOfNotice (snapped))
        return;

    // The host keeps the value it wrote until it hears the snapped one; a
    // store change that lands meanwhile tells it anyway.
    if (snapped != newValue)
        answerHostWrite();

    // The value and its count in one step: whoever sees the count sees the
    // value, and an announcement of the store's value in between cannot
    // overwrite the write unnoticed. Writing the value already held counts
    // nothing.
    auto word = hostSide.load (std::memory_order_acquire);

    while (valueOf (word) != snapped
           && ! hostSide.compare_exchange_weak (word, pack (snapped, writesOf (word) + 1), std::memory_order_acq_rel))
    {
    }
}

float QvDawParameter::snapNormalised (float normalised) const
{
    const auto proportion = std::isnan (normalised) ? 0.0 : jlimit (0.0, 1.0, (double) normalised);
    return realToNormalised (range.snapToLegalValue (range.convertFrom0to1 (proportion)));
}

bool QvDawParameter::forwardPendingHostWrite()
{
    // Held, the writes stay pending: the store decides about them once, as a
    // whole, at the end of its restore.
    if (store.areHostWritesHeld())
        return false;

    const auto answer = hostOwedItsValue.exchange (false, std::memory_order_acq_rel);
    const auto side = getHostSide();
    const auto forward = side.writesMade != hostWritesTaken.load (std::memory_order_relaxed);

    if (forward)
    {
        // Taken before the store sees them, so that whatever the store
        // publishes from now on accounts for them. The value is the one
        // those writes left; a write made meanwhile stays pending and is
        // forwarded next time.
        hostWritesTaken.store (side.writesMade, std::memory_order_release);
        store.setParamValue (this, id, normalisedToReal (side.normalisedValue));
    }

    // After the store had its say: a write it dropped (during a restore)
    // has been put back to the store's value by then.
    if (answer)
        tellHostItsValue();

    return forward || answer;
}

void QvDawParameter::beginHostStateRestore (const HostStateCall& call)
{
    // Every restore starts from a clean guard: what an earlier one left
    // would otherwise drop writes this state does not know of.
    dropRestoreGuard();

    // On the message thread, the host takes notices over at once.
    if (call.thread == std::thread::id() || call.thread == std::this_thread::get_id())
        return;

    handBackThread.store (call.thread, std::memory_order_relaxed);

    // The newest notice given well before the call began was heard; of those
    // given just before it, any may have been dropped by the host's side,
    // which begins its restore a moment before the call reaches the store.
    size_t guarded = 0;

    while (guarded < numHeardNotices)
    {
        const auto& notice = heardNotices[guarded];
        guardedValues[guarded++].store (notice.value, std::memory_order_relaxed);

        if (notice.givenAtMs < call.beganAtMs - noticesUnsureBeforeCallMs)
            break;
    }

    // Published with the values: a host thread that sees the count sees them.
    const auto restore = restoreOf (restoreGuard.load (std::memory_order_relaxed));
    restoreGuard.store (guardWord (restore, guarded), std::memory_order_release);
    guardTicksLeft = guardTicksAfterCalls;
}

void QvDawParameter::tickRestoreGuard()
{
    if (numGuardedOf (restoreGuard.load (std::memory_order_relaxed)) == 0)
        return;

    // The host's side may still be inside the call, or about to flush its
    // queue once it is out: counted only from then on.
    if (store.isHostStateCallUnderway())
        return;

    if (--guardTicksLeft <= 0)
        dropRestoreGuard();
}

void QvDawParameter::dropRestoreGuard() noexcept
{
    // A new restore number, holding nothing: a host thread that read the
    // values of the last one can no longer use it up.
    const auto restore = restoreOf (restoreGuard.load (std::memory_order_relaxed)) + 1;
    restoreGuard.store (guardWord (restore, 0), std::memory_order_release);
    guardTicksLeft = 0;
}

bool QvDawParameter::takeNoticeHandedBackAfterRestore (float value) noexcept
{
    auto guard = restoreGuard.load (std::memory_order_acquire);

    if (numGuardedOf (guard) == 0 || handBackThread.load (std::memory_order_relaxed) != std::this_thread::get_id())
        return false;

    // Writing the value the host reads changes nothing: no hand-back.
    if (snapNormalised (value) == getValue())
        return false;

    while (numGuardedOf (guard) != 0)
    {
        auto found = false;

        for (size_t i = 0; i < numGuardedOf (guard) && ! found; ++i)
            found = guardedValues[i].load (std::memory_order_relaxed) == value;

        if (! found)
            return false;

        // Used up by the first write that matches, as long as the guard is
        // still the one the values were read for; otherwise look again.
        if (restoreGuard.compare_exchange_weak (guard, guardWord (restoreOf (guard), 0), std::memory_order_acq_rel))
            return true;
    }

    return false;
}

void QvDawParameter::rememberHeardNotice (float normalised)
{
    // Newest first; the oldest kept falls out.
    numHeardNotices = jmin (numHeardNotices + 1, numHeardNoticesKept);

    for (auto i = numHeardNotices - 1; i > 0; --i)
        heardNotices[i] = heardNotices[i - 1];

    heardNotices[0] = { normalised, Time::getMillisecondCounterHiRes() };
}

bool QvDawParameter::discardPendingHostWrite()
{
    const auto owedAnswer = hostOwedItsValue.exchange (false, std::memory_order_acq_rel);
    const auto made = getNumHostWritesMade();
    const auto dropped = hostWritesTaken.exchange (made, std::memory_order_acq_rel) != made;
    return dropped || owedAnswer;
}

bool QvDawParameter::keepOnlyHostWritesMadeSince (uint32 writesMade)
{
    if (getNumHostWritesMade() == writesMade)
        return discardPendingHostWrite();

    // The newest value is one of the later writes: it waits (again), and the
    // host's side keeps it through the state's announcements. A write that
    // comes meanwhile only counts on from here.
    hostWritesTaken.store (writesMade, std::memory_order_release);
    return false;
}

void QvDawParameter::announceStoreValue (float realValue)
{
    paramValueChanged (id, realValue);
}

void QvDawParameter::paramValueChanged (int, float value)
{
    const auto snapped = range.snapToLegalValue ((double) value);
    const auto normalised = realToNormalised (snapped);
    auto word = hostSide.load (std::memory_order_acquire);

    do
    {
        // A host write the store has not taken yet is newer than this change:
        // the host's side keeps it, and the store takes it next.
        if (writesOf (word) != hostWritesTaken.load (std::memory_order_relaxed))
            return;
    } while (! hostSide.compare_exchange_weak (word, pack (normalised, writesOf (word)), std::memory_order_acq_rel));

    tellHost (normalised, writesOf (word));
}

void QvDawParameter::tellHostItsValue()
{
    const auto side = getHostSide();

    if (side.writesMade == hostWritesTaken.load (std::memory_order_relaxed))
        tellHost (side.normalisedValue, side.writesMade);
}

void QvDawParameter::tellHost (float normalised, uint32 writesMade)
{
    // Overtaken before it is sent: the host wrote a newer value itself, which
    // the store takes next.
    if (getHostSide().writesMade != writesMade)
        return;

    for (int notices = 0; notices < maxNoticesPerChange; ++notices)
    {
        deliverNotice (normalised);
        const auto side = getHostSide();

        if (side.writesMade == writesMade)
            return;

        // Overtaken while it was delivered: the host may have taken the older
        // value over as its newest. It hears the value of its own write now.
        normalised = side.normalisedValue;
        writesMade = side.writesMade;
    }
}

void QvDawParameter::deliverNotice (float normalised)
{
    // A notice delivered from inside another one (a listener that changes
    // the store) hands the echo back to the outer one when it ends.
    const auto outerThread = noticeThread.load (std::memory_order_relaxed);
    const auto outerValue = noticeValue.load (std::memory_order_relaxed);
    noticeValue.store (normalised, std::memory_order_relaxed);
    noticeThread.store (std::this_thread::get_id(), std::memory_order_relaxed);

    // JUCE's VST3 client drops what it is told while the host's state call
    // runs through it.
    if (! store.isHostStateCallUnderway())
        rememberHeardNotice (normalised);

    // Told without going through setValue, which would count the store's
    // value as a host write.
    sendValueChangedMessageToListeners (normalised);

    noticeThread.store (outerThread, std::memory_order_relaxed);
    noticeValue.store (outerValue, std::memory_order_relaxed);
}

bool QvDawParameter::isEchoOfNotice (float normalised) const noexcept
{
    return noticeThread.load (std::memory_order_relaxed) == std::this_thread::get_id()
           && noticeValue.load (std::memory_order_relaxed) == normalised;
}

void QvDawParameter::paramGestureChanged (int, bool starting)
{
    // The store announces only the outermost begin and end, so one flag
    // pairs them: an end is shown exactly when its begin was.
    if (starting)
    {
        if (hostGestureShown || store.areHostGesturesHeld())
            return;

        hostGestureShown = true;
        beginChangeGesture();
    }
    else if (std::exchange (hostGestureShown, false))
    {
        endChangeGesture();
    }
}

//==============================================================================
String QvDawParameter::getName (int) const
{
    return name;
}

String QvDawParameter::getText (float normalised, int) const
{
    // Hosts may ask for the text of any float, NaN and infinities included.
    const auto safe = snapNormalised (normalised);

    if (valueToTextFunction)
        return valueToTextFunction (safe);

    return String (range.convertFrom0to1 ((double) safe), decimalPlaces);
}

float QvDawParameter::getValueForText (const String& text) const
{
    if (double value = 0.0; textToValueFunction && textToValueFunction (text, value))
        return realToNormalised (value);

    auto t = text.trimStart();

    if (label.isNotEmpty() && t.endsWith (label))
        t = t.dropLastCharacters (label.length());

    while (t.startsWithChar ('+'))
        t = t.substring (1).trimStart();

    t = t.initialSectionContainingOnly ("0123456789.,-").replaceCharacter (',', '.');

    // A long run of digits reads as infinity: it clamps to the range's end.
    const auto value = t.getDoubleValue();
    return realToNormalised (std::isnan (value) ? 0.0 : jlimit (range.start, range.end, value));
}

//==============================================================================
QvDawParameterChoice::QvDawParameterChoice (QvParamsManager& s, int newId, const String& newName,
                                            const StringArray& newChoices, int defaultIndex, const String& newLabel)
    : QvDawParameter (s, newId, newName,
                      NormalisableRange<double> (0.0, (double) jmax (1, newChoices.size()) - 1.0, 1.0),
                      (float) defaultIndex, newLabel)
    , choices (newChoices)
{
}

String QvDawParameterChoice::getText (float normalised, int) const
{
    // Snapped through the normalised form first, so that NaN and infinities
    // become a choice before anything is converted to an int.
    const auto i = roundToInt (range.convertFrom0to1 ((double) snapNormalised (normalised)));
    return isPositiveAndBelow (i, choices.size()) ? choices[i] : String();
}

float QvDawParameterChoice::getValueForText (const String& text) const
{
    // An unknown text (-1) reads as the first choice.
    return realToNormalised (jlimit (range.start, range.end, (double) choices.indexOf (text)));
}

//==============================================================================
QvDawParameterBool::QvDawParameterBool (QvParamsManager& s, int newId, const String& newName, bool defaultOn, const String& newLabel)
    : QvDawParameterChoice (s, newId, newName, StringArray { "OFF", "ON" }, defaultOn ? 1 : 0, newLabel)
{
}

//==============================================================================
QvHostParameterCollector::QvHostParameterCollector (Array<QvDawParameter*> p)
    : parameters (std::move (p))
{
    startPolling();
}

QvHostParameterCollector::~QvHostParameterCollector()
{
    stopPolling();
}

int QvHostParameterCollector::collectPending()
{
    int forwarded = 0;

    for (auto* p : parameters)
    {
        if (p->forwardPendingHostWrite())
            ++forwarded;

        p->tickRestoreGuard();
    }

    return forwarded;
}

} // namespace juce
