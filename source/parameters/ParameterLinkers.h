#pragma once

#include "qv_core/params/QvParamsManager.h"
#include "qv_core/threads/QvPostedCalls.h"
#include <atomic>
#include <map>
#include <optional>

/**
    The link message that linkers and auto-Q setters send to themselves, so
    that every mirrored or derived write happens one message-loop turn after
    the change that caused it: "cmd|id|value", cmd 1 set, 2 gesture begin,
    3 gesture end.
*/
namespace LinkMessage
{
enum Command
{
    set = 1,
    beginGesture = 2,
    endGesture = 3
};

juce::String make (Command cmd, int id, float value);

/** The three fields of a message. */
struct Fields
{
    int cmd;
    int id;
    float value;
};

/** The fields of a message; nothing for a malformed one (fewer than three
    fields). Unreadable numbers read as 0. */
std::optional<Fields> read (const juce::String& message);

/** Carries a received message out on `manager` with `source` as the
        writer. Malformed messages are ignored; unreadable numbers read as 0. */
void apply (const juce::String& message, juce::QvParamsManager& manager,
            juce::QvParamsManager::AutomatableParamListener* source);
}

//==============================================================================
/**
    The on/off switch of a linker or an auto-Q setter, switched off while
    stored rows are applied (a load, a recall, undo and redo). It also counts
    how often the values that link messages are worked out from were
    replaced wholesale (a load, undo and redo, a paste or a channel copy, a
    snapshot switch, whose recall applies the row it switched to): a link
    message sent before the latest replacement was worked out from values
    that are gone, and is dropped even when the switch is on by the time it
    arrives. An edit made after a snapshot switch is stored in the row its
    recall applies, so a message sent for it still stands after the recall.

    Switched on the message thread; read anywhere.
*/
class LinkSwitch
{
public:
    LinkSwitch() = default;

    LinkSwitch& operator= (bool on) noexcept
    {
        state = on;
        return *this;
    }

    bool load() const noexcept { return state.load(); }
    operator bool() const noexcept { return load(); }

    /** The link messages sent so far are dropped when they arrive. */
    void noteValuesReplaced() noexcept { ++replacements; }

    /** How often the values were replaced so far (a count that wraps). */
    juce::uint32 countReplacements() const noexcept { return replacements.load(); }

private:
    std::atomic<bool> state { true };
    std::atomic<juce::uint32> replacements { 0 };

    JUCE_DECLARE_NON_COPYABLE (LinkSwitch)
};

//==============================================================================
/**
    Sends the link messages of a linker or an auto-Q setter to itself and
    carries them out when they arrive, keeping count of the gestures it passes
    on, per target, so that every gesture it begins on a target is ended there
    exactly once:

    - an end is sent only for a begin that was sent, whatever the link or the
      owner's switch did in between;
    - a value or a begin that arrives while the owner is switched off, or
      that was sent before the values were last replaced (see LinkSwitch),
      is dropped, and so is the end of a dropped begin; an end whose begin
      was carried out is carried out even while the owner is switched off.

    The messages travel as posted framework messages, so they arrive one
    message-loop turn later in the order they were sent, among everything else
    posted to the message thread. Once stop() has returned none arrives, and
    one being carried out on the message thread has ended: a host may drop
    the instance on its own thread while messages are queued.

    Message thread only (or the thread that tears the instance down, once the
    relay has stopped).
*/
class LinkRelay
{
public:
    /** `ownerSwitch` is the owner's switch, read when a message arrives. */
    LinkRelay (const LinkSwitch& ownerSwitch, juce::QvParamsManager& manager,
               juce::QvParamsManager::AutomatableParamListener& writer);

    void sendValue (int target, float value);
    void sendBegin (int target);

    /** Sends an end to `target` when a begin sent there has none yet. */
    void sendEndIfBegun (int target);

    /** Whether begins sent to `target` still wait for their ends. */
    bool hasBegun (int target) const;

    /** Carries out an arriving message; `enabled`: the owner's switch is on
        and the values were not replaced since the message was sent. */
    void deliver (const juce::String& message, bool enabled);

    /** Any thread but the audio thread: from now on nothing is sent and
        nothing that arrives is carried out; a message being carried out on
        the message thread is waited for. */
    void stop();

    /** Ends, on their targets, the gestures carried out and not ended yet. */
    void endDeliveredGestures();

private:
    struct Counts
    {
        int sent = 0;      // begins sent whose ends are not sent yet
        int delivered = 0; // begins carried out whose ends are not carried out yet
    };

    void send (LinkMessage::Command cmd, int target, float value);

    const LinkSwitch& ownerSwitch;
    juce::QvParamsManager& manager;
    juce::QvParamsManager::AutomatableParamListener& writer;
    std::map<int, Counts> counts;
    std::atomic<bool> stopped { false }; // set by an instance going on a host thread
    juce::QvPostedCalls messages;        // last: it stops first
};

/** True for writes from the host or the unit, which linkers and auto-Q do not
    turn into further writes. */
bool isHostOrHardwareSource (const juce::QvParamsManager::AutomatableParamListener* source);

//==============================================================================
/**
    Keeps a left/right (or mid/side) pair equal while the channel mode is
    STEREO: a change on one channel is written to the other one message-loop
    turn later, with the linker as source. Values from the host, from the unit
    and from auto-Q setters are not mirrored; gestures are (the unit's too),
    and every mirrored gesture is ended on the twin once (see LinkRelay).

    Message thread only.
*/
class StereoParameterLinker : public juce::QvParamsManager::AutomatableParamListener
{
public:
    StereoParameterLinker (juce::QvParamsManager& manager, int leftId, int rightId);
    ~StereoParameterLinker() override;

    /** Message thread. */
    void paramValueChanged (AutomatableParamListener* source, int id, float value) override;
    void paramGestureChanged (AutomatableParamListener* source, int id, bool starting) override;

    /** While the instance goes: nothing is mirrored or carried out any more,
        and a message being carried out on the message thread is waited
        for. */
    void stopRelaying() { relay.stop(); }

    /** While the instance goes: ends on the twins the gestures this linker
        began there. */
    void endMirroredGestures() { relay.endDeliveredGestures(); }

    LinkSwitch enabled;
    std::atomic<bool> linked { false };

protected:
    /** Sends the write on to the twin of `id`. */
    void sendValueToTwin (int id, float value);

    /** The other index of the pair; -1 when `id` is not in the pair. */
    int twinOf (int id) const noexcept;

    juce::QvParamsManager& manager;
    const int leftId, rightId;

private:
    LinkRelay relay { enabled, manager, *this };
    juce::QvParamsManager::Registrations registrations;
};

//==============================================================================
/**
    The linker of "ENGAGE L" / "ENGAGE R": it also links in the other channel
    modes while "LINKED ENGAGE" is on, and mirrors the unit's engage switches.
*/
class EngageParameterLinker : public StereoParameterLinker,
                              public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    EngageParameterLinker (juce::QvParamsManager& manager, int leftId, int rightId);

    /** Message thread. */
    void paramValueChanged (AutomatableParamListener* source, int id, float value) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

private:
    juce::QvParamsManager::Registration linkedEngageListening;
};

//==============================================================================
/**
    Makes a band's bandwidth follow its gain while the band's auto-Q switch is
    on, one message-loop turn later, with the setter as source. Gains from the
    host or the unit leave the bandwidth alone, but their gestures are passed
    on as bandwidth gestures, each ended once (see LinkRelay).

    Message thread only.
*/
class AutoQSetter : public juce::QvParamsManager::AutomatableParamListener
{
public:
    AutoQSetter (juce::QvParamsManager& manager, int gainId, int bandwidthId, int autoQId);
    ~AutoQSetter() override;

    /** Message thread. The auto-Q switch is followed even while the setter is
        switched off; only the bandwidth is then left alone. */
    void paramValueChanged (AutomatableParamListener* source, int id, float value) override;
    void paramGestureChanged (AutomatableParamListener* source, int id, bool starting) override;

    /** The bandwidth the unit's auto-Q gives a gain in dB. */
    static float bandwidthForGain (float gainDb);

    /** While the instance goes: nothing is passed on or carried out any
        more, and a message being carried out on the message thread is
        waited for. */
    void stopRelaying() { relay.stop(); }

    /** While the instance goes: ends the bandwidth gestures this setter began. */
    void endBandwidthGestures() { relay.endDeliveredGestures(); }

    LinkSwitch enabled;
    std::atomic<bool> autoQOn { false };

private:
    juce::QvParamsManager& manager;
    const int gainId, bandwidthId, autoQId;
    LinkRelay relay { enabled, manager, *this };
    juce::QvParamsManager::Registrations registrations;
};
