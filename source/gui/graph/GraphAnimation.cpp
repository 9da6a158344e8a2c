/*
 * Drives a node's fades from the frame clock. start resets the elapsed time and attaches only
 * once; each frame steps the node by the measured time since the previous frame. The first frame
 * at or after 250 ms snaps the fades and detaches.
 */
#include "gui/graph/GraphAnimation.h"

GraphFadeAnimation::GraphFadeAnimation (juce::QvFrameClock& c, juce::Component& comp, GraphNode& n)
    : clock (c)
    , component (comp)
    , node (n)
{
}

void GraphFadeAnimation::start()
{
    elapsedMs = 0.0;

    // Already attached: only the 250 ms window starts again.
    if (attachment != nullptr)
        return;

    lastFrameMs = clock.getMillisecondCounterHiRes();
    attachment = clock.attach (component, [this] { frame(); });
}

void GraphFadeAnimation::frame()
{
    const auto now = clock.getMillisecondCounterHiRes();
    const auto dt = now - lastFrameMs;
    lastFrameMs = now;
    elapsedMs += dt;

    if (elapsedMs < fadeMilliseconds)
    {
        node.performAnimation (dt);
        component.repaint();
        return;
    }

    node.onAnimationEnd();
    component.repaint();

    // Detaching ends the callbacks; nothing of the callback is used after this.
    attachment.reset();
}
