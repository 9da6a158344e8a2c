/*
 * Tracks one handle's wheel input. accept drops an event whose time stamp repeats the last one
 * (via takeNewTime), tells the own gesture detector when one exists, and marks a step as running
 * until endStep is called.
 */
#include "gui/chart/ChartHandleWheel.h"

ChartHandleWheel::ChartHandleWheel (juce::QvMouseWheelWaitableEvent* panel) noexcept
    : panelGesture (panel)
{
}

ChartHandleWheel::~ChartHandleWheel() = default;

void ChartHandleWheel::makeGesture (std::function<void()> onStart, std::function<void()> onEnd)
{
    gesture = std::make_unique<juce::QvMouseWheelWaitableEvent> (gestureMilliseconds);
    gesture->onWheelStart = std::move (onStart);
    gesture->onWheelEnd = std::move (onEnd);
}

bool ChartHandleWheel::takeNewTime (juce::int64 time) noexcept
{
    if (time == lastTime)
        return false;

    lastTime = time;
    return true;
}

bool ChartHandleWheel::accept (juce::int64 time)
{
    if (! takeNewTime (time))
        return false;

    if (gesture != nullptr)
        gesture->registerWheelEvent();

    beginStep();
    return true;
}

float ChartHandleWheel::deltaOf (const juce::MouseWheelDetails& wheel) noexcept
{
    // The larger magnitude wins and a tie goes to deltaY: deltaX -0.3 with deltaY 0.2 gives -0.3,
    // which becomes 0.3 for a reversed wheel.
    const auto delta = std::abs (wheel.deltaY) < std::abs (wheel.deltaX) ? wheel.deltaX : wheel.deltaY;
    return wheel.isReversed ? -delta : delta;
}
