#pragma once

#include "qv_gui/snapshots/QvSnapshots.h"

#include <functional>

namespace juce
{

/** Holds the snapshot strip and slides it in from above and out again, with the
    desktop's component animator.

    Opening shows the strip (still above the holder) and tells the owner at once,
    waits delayMs, then slides it down over slideMs. Closing slides it up over
    slideMs, waits delayMs / 2, then hides it and tells the owner. A request
    against a running slide reverses it; a request during a pending wait closes at
    once or (re)starts the opening wait.

    Message thread only: the holder's timer and the animator's change messages arrive there.
*/
class QvSnapshotsAnimated : public Component,
                            public ChangeListener,
                            private Timer
{
public:
    enum State
    {
        open = 0,
        closed = 1,
        opening = 2,
        closing = 3
    };

    /** Registers with the desktop's component animator. */
    QvSnapshotsAnimated();
    ~QvSnapshotsAnimated() override;

    /** Called on the message thread when the strip is made visible to open and
        after it has been hidden; empty by default. The owner resizes its window here. */
    std::function<void()> onOpenStateChanged;

    /** Opens or closes the strip, sliding it when animate is true. */
    void setShouldBeOpened (bool shouldBeOpen, bool animate);

    QvSnapshots& getStrip() noexcept { return strip; }
    int getState() const noexcept { return state; }

    /** Duration of a full slide, and wait before an opening slide. */
    int slideMs = 350;
    int delayMs = 200;

    void paint (Graphics&) override;
    void resized() override;

    /** Message thread: the desktop animator started, ended or cancelled an animation. */
    void changeListenerCallback (ChangeBroadcaster*) override;

    /** Lets tests look at the holder's wait; defined by the tests only. */
    struct TestAccess;

private:
    /** Message thread: the end of a wait. */
    void timerCallback() override;

    static ComponentAnimator& animator();
    void slideStrip (int y, int durationMs, double startSpeed, double endSpeed);
    void slideOnFromHere();
    void hideClosedStrip();
    void notifyOwner();

    QvSnapshots strip;
    int state = open;
    bool reversePending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvSnapshotsAnimated)
};

} // namespace juce
