#pragma once

#include "gui/graph/GraphNode.h"
#include "qv_gui/animation/QvFrameClock.h"

/**
    Runs a node's fades on the display refresh of a component: every frame
    advances them by the real time since the previous frame, and the first
    frame at or after 250 ms since the last start snaps them to their targets
    and detaches from the refresh. The component is repainted after every
    frame, the last one too.

    Starting again while running only moves the end 250 ms on. Message thread only.
*/
class GraphFadeAnimation
{
public:
    /** Steps `node` on the frames of `component`, read from `clock`, and
        repaints `component` after each. */
    GraphFadeAnimation (juce::QvFrameClock& clock, juce::Component& component, GraphNode& node);

    static constexpr double fadeMilliseconds = 250.0;

    void start();
    bool isRunning() const noexcept { return attachment != nullptr; }

    /** Stops without snapping the fades. */
    void stop() { attachment.reset(); }

private:
    void frame();

    juce::QvFrameClock& clock;
    juce::Component& component;
    GraphNode& node;
    std::unique_ptr<juce::QvFrameClock::Attachment> attachment;
    double lastFrameMs = 0.0;
    double elapsedMs = 0.0;
};
