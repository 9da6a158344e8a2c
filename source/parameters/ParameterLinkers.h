#pragma once

#include "qv_core/params/QvParamsManager.h"
#include <atomic>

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

/** Carries a received message out on `manager` with `source` as the
        writer. Malformed messages are ignored; unreadable numbers read as 0. */
void apply (const juce::String& message, juce::QvParamsManager& manager,
            juce::QvParamsManager::AutomatableParamListener* source);
}

/** True for writes from the host or the unit, which linkers and auto-Q do not
    turn into further writes. */
bool isHostOrHardwareSource (const juce::QvParamsManager::AutomatableParamListener* source);

//==============================================================================
/**
    Keeps a left/right (or mid/side) pair equal while the channel mode is
    STEREO: a change on one channel is written to the other one message-loop
    turn later, with the linker as source. Values from the host, from the unit
    and from auto-Q setters are not mirrored; gestures are (the unit's too).

    Message thread only.
*/
class StereoParameterLinker : public juce::ActionListener,
                              public juce::ActionBroadcaster,
                              public juce::QvParamsManager::AutomatableParamListener
{
public:
    StereoParameterLinker (juce::QvParamsManager& manager, int leftId, int rightId);
    ~StereoParameterLinker() override;

    /** Message thread: delivers this linker's own link messages. */
    void actionListenerCallback (const juce::String& message) override;

    /** Message thread. */
    void paramValueChanged (AutomatableParamListener* source, int id, float value) override;
    void paramGestureChanged (AutomatableParamListener* source, int id, bool starting) override;

    std::atomic<bool> enabled { true };
    std::atomic<bool> linked { false };

protected:
    /** Sends the write or gesture on to the twin of `id`. */
    void sendToTwin (LinkMessage::Command cmd, int id, float value);

    juce::QvParamsManager& manager;
    const int leftId, rightId;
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
    ~EngageParameterLinker() override;

    /** Message thread. */
    void paramValueChanged (AutomatableParamListener* source, int id, float value) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;
};

//==============================================================================
/**
    Makes a band's bandwidth follow its gain while the band's auto-Q switch is
    on, one message-loop turn later, with the setter as source. Gains from the
    host or the unit leave the bandwidth alone, but their gestures are passed
    on as bandwidth gestures.

    Message thread only.
*/
class AutoQSetter : public juce::ActionListener,
                    public juce::ActionBroadcaster,
                    public juce::QvParamsManager::AutomatableParamListener
{
public:
    AutoQSetter (juce::QvParamsManager& manager, int gainId, int bandwidthId, int autoQId);
    ~AutoQSetter() override;

    /** Message thread: delivers this setter's own link messages. */
    void actionListenerCallback (const juce::String& message) override;

    /** Message thread. The auto-Q switch is followed even while the setter is
        switched off; only the bandwidth is then left alone. */
    void paramValueChanged (AutomatableParamListener* source, int id, float value) override;
    void paramGestureChanged (AutomatableParamListener* source, int id, bool starting) override;

    /** The bandwidth the unit's auto-Q gives a gain in dB. */
    static float bandwidthForGain (float gainDb);

    std::atomic<bool> enabled { true };
    std::atomic<bool> autoQOn { false };

private:
    juce::QvParamsManager& manager;
    const int gainId, bandwidthId, autoQId;
};
