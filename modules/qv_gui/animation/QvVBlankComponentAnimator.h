#pragma once

#include "qv_gui/animation/QvFrameClock.h"
#include "qv_gui/animation/QvProxyComponent.h"

#include <atomic>
#include <functional>

namespace juce
{

/** Moves and fades components in step with the display refresh.

    Every running animation advances once per frame of the display that shows its
    component, by the real time that passed since the previous frame, so motion is
    smooth at any refresh rate. A 100 ms housekeeping timer removes finished
    animations, runs their end callbacks and announces starts and ends as action
    messages ("AnimStart: <component name>", "AnimEnd: <component name>").

    A sequence runs several animations one after the other (animateSequence):
    each entry starts when the previous one has been removed by the housekeeping
    tick, and the sequence is announced as a whole ("AnimSequenceStart: <name>",
    "AnimSequenceEnd: <name>") instead of per entry.

    There is at most one animation per component: animating a component that is
    already animating retargets the running animation.

    Everything, the callbacks included, runs on the message thread.
*/
class QvVBlankComponentAnimator : public ActionBroadcaster,
                                  private Timer
{
public:
    /** Animates on the default frame clock (the display refresh). */
    QvVBlankComponentAnimator();

    /** Animates on the given clock, which must outlive the animator. */
    explicit QvVBlankComponentAnimator (QvFrameClock& clockToUse);

    /** Ends every animation, last first, running its end callback (a fade-out thus
        hides its component at once), then stops the timer. */
    ~QvVBlankComponentAnimator() override;

    /** Starts an animation of the component, or retargets the one that runs.

        targetBounds may be null to keep the bounds. Speeds are relative: 1 and 1
        move at constant speed, 0 starts or ends at rest. Both callbacks run on the
        message thread: startCallback at once when a new animation is created (not
        on a retarget), endCallback when the finished animation is removed by the
        housekeeping tick, or when the animator is destroyed. A
        retarget replaces the end callback without calling the old one. A null
        component does nothing.
    */
    void animateComponent (Component* component,
                           const Rectangle<int>* targetBounds,
                           float targetAlpha,
                           int durationMs,
                           bool useProxy,
                           double startSpeed,
                           double endSpeed,
                           std::function<void()> startCallback = {},
                           std::function<void()> endCallback = {});

    /** Fades a showing component to alpha 0 and hides it at the end; the two flags are not used. */
    void fadeOut (Component* component, int durationMs, bool = false, bool = false);

    /** Makes the component visible at once and fades it to alpha 1, unless it is
        already visible at alpha 1; the two flags are not used. */
    void fadeIn (Component* component, int durationMs, bool = false, bool = false);

    /** One step of a sequence: the component moves to targetBounds and fades to
        targetAlpha over durationMs, like animateComponent with those arguments. */
    struct SequenceEntry
    {
        Component::SafePointer<Component> component;
        Rectangle<int> targetBounds;
        float targetAlpha = 1.0f;
        int durationMs = 0;
        bool useProxy = false;
        double startSpeed = 1.0;
        double endSpeed = 1.0;
    };

    /** Runs the entries one after the other and announces the whole run as
        "AnimSequenceStart: <name>" and "AnimSequenceEnd: <name>"; its entries send
        no "AnimStart" or "AnimEnd" of their own. An entry starts when the
        housekeeping tick has removed the previous one's finished animation.

        Entries without a component are dropped, and an entry whose component is
        deleted before or while it runs is skipped, so the sequence always ends.
        Returns false, changing nothing, when no entry has a component or while
        another sequence is still running.
    */
    bool animateSequence (const String& name, const Array<SequenceEntry>& entries);

    /** True from animateSequence until the sequence's end has been announced. */
    bool isSequenceRunning() const noexcept { return ! sequence.isEmpty(); }

    /** How many animations still advance (0 when idle). An animation whose final
        state has been reached, or whose component is gone, no longer counts. */
    int getNumRunningAnimations() const;

    /** Lets tests run the housekeeping tick at once; defined by the tests only. */
    struct TestAccess;

    static const String animationStartMessage;
    static const String animationEndMessage;
    static const String animationCancelledMessage;
    static const String animationAllCancelledMessage;
    static const String animationSequenceStartMessage;
    static const String animationSequenceEndMessage;

    /** One animation: the state that the frame step advances. */
    class InternalAnimationTask
    {
    public:
        InternalAnimationTask (QvFrameClock& clock,
                               Component& component,
                               std::function<void()> startCallback,
                               std::function<void()> endCallback);

        /** Runs the end callback, detaches from the frames and deletes the proxy. */
        ~InternalAnimationTask();

        /** Begins a new run towards the targets, from the component's current state. */
        void reset (const Rectangle<int>& targetBounds, double targetAlpha, int durationMs, bool useProxy,
                    double startSpeed, double endSpeed, bool allowMove, bool setVisibility);

        /** The fraction of the way, 0 to 1, covered at normalised time t. */
        double getEasedDistance (double t) const noexcept;

        /** One frame: advances by the time that passed since the previous one. */
        void frameStep();

        Component* getComponent() const noexcept { return component.get(); }
        bool isStillRunning() const noexcept { return stillRunning.load(); }
        void setEndCallback (std::function<void()> f) { endCallback = std::move (f); }

    private:
        bool advance (Component& target, double delta);
        void applyFinalState();

        QvFrameClock& clock;
        std::unique_ptr<QvFrameClock::Attachment> frames;

        WeakReference<Component> component;
        Component::SafePointer<QvProxyComponent> proxy;
        Rectangle<int> targetBounds;
        double targetAlpha = 1.0;
        double elapsedMs = 0.0;
        int durationMs = 1;
        double startRate = 1.0, midRate = 1.0, endRate = 1.0;
        double reachedDistance = 0.0;
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
        double currentAlpha = 1.0;
        bool movesBounds = false;
        bool changesAlpha = false;
        double lastFrameMs = 0.0;
        std::atomic<bool> stillRunning { true };
        std::function<void()> startCallback;
        std::function<void()> endCallback;

        JUCE_DECLARE_WEAK_REFERENCEABLE (InternalAnimationTask)
        JUCE_DECLARE_NON_COPYABLE (InternalAnimationTask)
    };

private:
    /** Housekeeping tick, every 100 ms on the message thread. */
    void timerCallback() override;

    InternalAnimationTask* findTaskFor (const Component*) const;
    bool isQueued (const Component*) const;
    bool isSequenceHead (const Component*) const;
    void startSequenceHead();
    /** Removes the finished head; true when the next entry has been started. */
    bool endSequenceHead (InternalAnimationTask&);
    void announceSequenceStartIfPending();

    QvFrameClock& clock;
    OwnedArray<InternalAnimationTask> tasks;

    /** The queue of the running sequence; the head entry is the one animating. */
    Array<SequenceEntry> sequence;
    String sequenceName;
    WeakReference<InternalAnimationTask> sequenceHeadTask;

    /** Set when a sequence starts, cleared once its start has been announced. */
    std::atomic<bool> sequenceStartPending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvVBlankComponentAnimator)
};

} // namespace juce
