#include "qv_gui/snapshots/QvSnapshotsAnimated.h"

namespace juce
{

ComponentAnimator& QvSnapshotsAnimated::animator()
{
    return Desktop::getInstance().getAnimator();
}

QvSnapshotsAnimated::QvSnapshotsAnimated()
{
    addAndMakeVisible (strip);
    animator().addChangeListener (this);
}

QvSnapshotsAnimated::~QvSnapshotsAnimated()
{
    animator().removeChangeListener (this);
    animator().cancelAnimation (&strip, false);
}

void QvSnapshotsAnimated::notifyOwner()
{
    if (onOpenStateChanged)
        onOpenStateChanged();
}

void QvSnapshotsAnimated::slideStrip (int y, int durationMs, double startSpeed, double endSpeed)
{
    animator().animateComponent (&strip, strip.getBounds().withY (y), 1.0f, durationMs, false, startSpeed, endSpeed);
}

void QvSnapshotsAnimated::slideOnFromHere()
{
    // Lasts as long as a full slide would take for the distance left.
    const auto shownFraction = 1.0 - std::abs ((double) strip.getY()) / (double) jmax (1, getHeight());

    if (state == opening)
        slideStrip (0, roundToInt ((1.0 - shownFraction) * slideMs), 2.0, 0.0);
    else if (state == closing)
        slideStrip (-strip.getHeight(), roundToInt (shownFraction * slideMs), 2.0, 0.0);
}

void QvSnapshotsAnimated::hideClosedStrip()
{
    strip.setVisible (false);
    state = closed;
    notifyOwner();
    strip.setBounds (0, -getHeight(), getWidth(), getHeight());
}

void QvSnapshotsAnimated::setShouldBeOpened (bool shouldBeOpen, bool animate)
{
    if (! animate)
    {
        // A slide or a wait still running would otherwise move or hide the strip
        // afterwards, against the state set here.
        stopTimer();
        reversePending = false;
        animator().cancelAnimation (&strip, false);

        strip.setTopLeftPosition (0, shouldBeOpen ? 0 : -getHeight());
        strip.setVisible (shouldBeOpen);
        state = shouldBeOpen ? open : closed;
        notifyOwner();
        return;
    }

    if (isTimerRunning())
    {
        if (! shouldBeOpen)
        {
            stopTimer();
            hideClosedStrip();
        }
        else if (state == closing)
        {
            stopTimer();
            state = opening;
            startTimer (jmax (1, delayMs));
        }

        return;
    }

    if (reversePending)
    {
        // The slide was cancelled and its reversal waits for the animator's message:
        // a second request must not be taken for one made at rest.
        if (shouldBeOpen == (state == closing))
            return;

        reversePending = false;
        slideOnFromHere();
        return;
    }

    if (animator().isAnimating (&strip))
    {
        if (shouldBeOpen == (state == opening))
            return;

        reversePending = true;
        animator().cancelAnimation (&strip, false);
        return;
    }

    if (! shouldBeOpen)
    {
        state = closing;
        slideStrip (-strip.getHeight(), slideMs, 2.0, 1.0);
    }
    else
    {
        state = opening;
        strip.setVisible (true);
        notifyOwner();
        startTimer (jmax (1, delayMs));
    }
}

void QvSnapshotsAnimated::paint (Graphics& g)
{
    g.fillAll (strip.stripColour);
}

void QvSnapshotsAnimated::resized()
{
    if (state == closed)
        strip.setBounds (0, -getHeight(), getWidth(), getHeight());
    else if (state == open)
        strip.setBounds (0, 0, getWidth(), getHeight());
}

void QvSnapshotsAnimated::timerCallback()
{
    stopTimer();

    if (state == opening)
        slideStrip (0, slideMs, 10.0, 0.0);
    else if (state == closing)
        hideClosedStrip();
}

void QvSnapshotsAnimated::changeListenerCallback (ChangeBroadcaster*)
{
    if (reversePending)
    {
        reversePending = false;

        if (state == closing)
            state = opening;
        else if (state == opening)
            state = closing;

        slideOnFromHere();
        return;
    }

    // Other components' animations on the shared animator end too: while a wait is
    // pending no slide of the strip is under way, and such a message must neither
    // cut the opening wait short nor restart the closing one.
    if (animator().isAnimating (&strip) || isTimerRunning())
        return;

    if (state == opening)
    {
        strip.setBounds (0, 0, getWidth(), getHeight());
        state = open;
    }
    else if (state == closing)
    {
        startTimer (delayMs / 2);
    }
}

} // namespace juce
