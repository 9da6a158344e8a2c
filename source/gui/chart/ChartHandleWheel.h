#pragma once

#include "qv_gui/mouse/QvMouseWheelWaitableEvent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/**
    What a handle keeps of the mouse wheel: the wheel-gesture detector of its
    own (for the handles whose wheel steps a value), the chart panel's shared
    detector, the time stamp of the last wheel event it took, and whether a
    wheel event is being handled right now.

    A run of wheel events is one gesture: the own detector's start and end are
    the actions its handle gives, a drag's start and end. An event with the
    last one's time stamp is not taken again. While an event is being handled
    (from beginStep until the chart panel's endStep after the call), the
    handle ignores its part node's echo of the value it steps.

    Owned by its handle. Message thread only, like the detectors.
*/
class ChartHandleWheel
{
public:
    /** A run of wheel events ends 700 to 1400 ms after its last event. */
    static constexpr int gestureMilliseconds = 1400;

    /** `panelGesture` is the chart panel's shared detector (null outside a panel). */
    explicit ChartHandleWheel (juce::QvMouseWheelWaitableEvent* panelGesture) noexcept;
    ~ChartHandleWheel();

    /** Creates the own detector with the given start and end actions (replacing any). */
    void makeGesture (std::function<void()> onStart, std::function<void()> onEnd);

    /** Deletes the own detector, so that its end can act no more. */
    void dropGesture() noexcept { gesture.reset(); }

    /** The own detector (null for none) and the chart panel's shared one (null outside a panel). */
    juce::QvMouseWheelWaitableEvent* getGesture() const noexcept { return gesture.get(); }
    juce::QvMouseWheelWaitableEvent* getPanelGesture() const noexcept { return panelGesture; }

    /** Takes a wheel event with this time stamp: false, and nothing noted, when it
        repeats the last one; otherwise notes the time, tells the own detector,
        begins the step and returns true. */
    bool accept (juce::int64 time);

    /** Notes a time stamp; false (nothing noted) when it repeats the last one. */
    bool takeNewTime (juce::int64 time) noexcept;

    /** Notes a time stamp, whatever it is. */
    void noteTime (juce::int64 time) noexcept { lastTime = time; }
    juce::int64 getLastTime() const noexcept { return lastTime; }

    /** A wheel event is being handled (begin) or has been (end). */
    void beginStep() noexcept { inStep = true; }
    void endStep() noexcept { inStep = false; }
    bool isInStep() const noexcept { return inStep; }

    /** A wheel event's step direction: deltaY, or deltaX when that is larger; negated for a reversed wheel. */
    static float deltaOf (const juce::MouseWheelDetails& wheel) noexcept;

private:
    juce::QvMouseWheelWaitableEvent* const panelGesture;
    std::unique_ptr<juce::QvMouseWheelWaitableEvent> gesture;
    juce::int64 lastTime = 0;
    bool inStep = false;

    JUCE_DECLARE_NON_COPYABLE (ChartHandleWheel)
};
