/*
 * Animates components frame by frame and retires finished animations on a slower timer. Each
 * InternalAnimationTask is driven by a frame attachment from the clock. Its frameStep turns the
 * elapsed time into an eased distance and moves the component, or its proxy, by the matching share
 * of the remaining gap. At the end it sets the exact target state and clears stillRunning. The
 * animator owns the tasks; its 100 ms tick deletes finished ones, which runs their end callbacks,
 * and sends the action messages. A sequence is a queue whose head alone animates, and the tick
 * starts the next entry once the head has finished.
 */
#include "qv_gui/animation/QvVBlankComponentAnimator.h"

namespace juce
{

const String QvVBlankComponentAnimator::animationStartMessage ("AnimStart");
const String QvVBlankComponentAnimator::animationEndMessage ("AnimEnd");
const String QvVBlankComponentAnimator::animationCancelledMessage ("AnimCancelled");
const String QvVBlankComponentAnimator::animationAllCancelledMessage ("AnimAllCancelled");
const String QvVBlankComponentAnimator::animationSequenceStartMessage ("AnimSequenceStart");
const String QvVBlankComponentAnimator::animationSequenceEndMessage ("AnimSequenceEnd");

namespace
{
    constexpr int housekeepingIntervalMs = 100;

    String nameOf (const Component* c)
    {
        return c != nullptr ? c->getName() : String();
    }

    /** Rounds to the nearest integer, exact halves to the even one. */
    int roundHalfToEven (double v)
    {
        // std::nearbyint rounds in the current floating-point mode, which by default is to nearest
        // with ties to even: 2.5 gives 2 and 3.5 gives 4.
        return (int) std::nearbyint (v);
    }
} // namespace

//==============================================================================
QvVBlankComponentAnimator::InternalAnimationTask::InternalAnimationTask (QvFrameClock& clockToUse,
                                                                         Component& c,
                                                                         std::function<void()> onStart,
                                                                         std::function<void()> onEnd)
    : clock (clockToUse)
    , component (&c)
    , startCallback (std::move (onStart))
    , endCallback (std::move (onEnd))
{
    lastFrameMs = clock.getMillisecondCounterHiRes();
    frames = clock.attach (c, [this] { frameStep(); });
}

QvVBlankComponentAnimator::InternalAnimationTask::~InternalAnimationTask()
{
    // The end callback runs first, while the proxy and the frame attachment still exist, so a
    // fade-out's hide takes effect as the task is deleted.
    if (endCallback)
        endCallback();

    // Detaching first stops frameStep from running on a half-destroyed task. A visible proxy's
    // destructor then shows the component again, and clearing the master reference makes weak
    // references to this task read null.
    frames.reset();
    delete proxy.getComponent();
    masterReference.clear();
    startCallback = nullptr;
    endCallback = nullptr;
}

void QvVBlankComponentAnimator::InternalAnimationTask::reset (const Rectangle<int>& newTargetBounds,
                                                              double newTargetAlpha,
                                                              int newDurationMs,
                                                              bool useProxy,
                                                              double startSpeed,
                                                              double endSpeed,
                                                              bool allowMove,
                                                              bool setVisibility)
{
    elapsedMs = 0.0;
    // At least 1 ms keeps the division in frameStep defined: a duration of 0 becomes 1 ms, so the
    // first frame a millisecond later finishes the run.
    durationMs = jmax (1, newDurationMs);
    reachedDistance = 0.0;
    targetBounds = newTargetBounds;
    targetAlpha = newTargetAlpha;

    // A retargeted animation has work again, also when it had already finished:
    // the housekeeping tick must not remove it before its next frame.
    stillRunning = true;

    auto* c = component.get();

    if (c == nullptr)
        return;

    // Alpha is compared as a float because the component stores it as one: a target of 1.0 against
    // alpha 1.0f counts as no change.
    movesBounds = allowMove && targetBounds != c->getBounds();
    changesAlpha = (float) targetAlpha != c->getAlpha();

    left = c->getX();
    top = c->getY();
    right = c->getRight();
    bottom = c->getBottom();
    currentAlpha = c->getAlpha();

    // k makes the rate cover a distance of exactly 1, with the rate linear from startRate at t = 0
    // through midRate at 0.5 to endRate at 1: (start + 2*mid + end)/4 = k*(s + e + 2)/4 = 1.
    // Speeds 1, 1 give k = 1 and constant speed; speeds 0, 0 give rates 0, 2, 0.
    const auto k = 4.0 / (startSpeed + endSpeed + 2.0);
    startRate = jmax (0.0, startSpeed * k);
    midRate = k;
    endRate = jmax (0.0, endSpeed * k);

    // Any previous proxy is deleted before a new one is built. A visible one shows the component
    // again as it goes, and the new one hides a visible component while standing in.
    delete proxy.getComponent();
    proxy = nullptr;

    if (useProxy)
        proxy = new QvProxyComponent (*c);

    // With setVisibility the component ends up hidden behind a proxy, or shown at once without
    // one. fadeIn passes null bounds and a callback, so reset skips this step for it.
    if (setVisibility)
        if (auto* stillThere = component.get())
            stillThere->setVisible (! useProxy);
}

double QvVBlankComponentAnimator::InternalAnimationTask::getEasedDistance (double t) const noexcept
{
    // This is the integral of that rate. With rates 0, 2, 0: d(0.25) = 0.25 * (0 + 0.25 * 2) =
    // 0.125, d(0.5) = 0.5, and d(1) = 0.5 + 0.5 * (2 + 0.5 * -2) = 1.
    if (t < 0.5)
        return t * (startRate + t * (midRate - startRate));

    const auto u = t - 0.5;
    return 0.5 * (startRate + 0.5 * (midRate - startRate)) + u * (midRate + u * (endRate - midRate));
}

void QvVBlankComponentAnimator::InternalAnimationTask::frameStep()
{
    const WeakReference<InternalAnimationTask> self (this);

    const auto now = clock.getMillisecondCounterHiRes();
    const auto elapsed = now - lastFrameMs;
    lastFrameMs = now;

    // The proxy, when there is one, is what moves and fades; the component itself only receives
    // the final state.
    Component* acted = proxy != nullptr ? static_cast<Component*> (proxy.getComponent()) : component.get();

    if (acted == nullptr)
    {
        applyFinalState();
        return;
    }

    const Component::SafePointer<Component> target (acted);
    bool finished = false;

    elapsedMs += elapsed;
    const auto t = elapsedMs / (double) durationMs;

    if (t < 0.0 || t >= 1.0)
    {
        finished = true;
    }
    else
    {
        const auto d = getEasedDistance (t);
        // delta is the share of the remaining gap to cover this frame, so moving each value by
        // delta of its own gap lands at d of the whole way. With d going 0, 0.4, 0.7 the deltas
        // are 0.4 and (0.7 - 0.4) / (1 - 0.4) = 0.5. A move from 0 to 100 then reaches 40, then 40
        // + 60 * 0.5 = 70.
        const auto delta = (d - reachedDistance) / (1.0 - reachedDistance);
        reachedDistance = d;

        if (delta >= 1.0)
            finished = true;
        else if (! advance (*acted, delta))
            return; // the task was destroyed while the bounds were set
    }

    if (finished && self != nullptr)
        applyFinalState();

    if (auto* c = target.getComponent())
        c->repaint();
}

bool QvVBlankComponentAnimator::InternalAnimationTask::advance (Component& acted, double delta)
{
    const WeakReference<InternalAnimationTask> self (this);
    const Component::SafePointer<Component> target (&acted);
    bool busy = false;

    if (movesBounds)
    {
        left += (targetBounds.getX() - left) * delta;
        top += (targetBounds.getY() - top) * delta;
        right += (targetBounds.getRight() - right) * delta;
        bottom += (targetBounds.getBottom() - bottom) * delta;

        const Rectangle<int> next (roundHalfToEven (left), roundHalfToEven (top),
                                   roundHalfToEven (right - left), roundHalfToEven (bottom - top));

        // Once the rounded bounds equal the target, nothing is set and the move no longer keeps
        // the task busy; applyFinalState then sets the target exactly.
        if (next != targetBounds)
        {
            acted.setBounds (next);
            busy = true;
        }
    }

    if (self == nullptr)
        return false;

    if (changesAlpha)
    {
        // Alpha keeps the task busy on every frame, so a fade always runs until t reaches 1,
        // whereas a pure move can end earlier.
        currentAlpha += (targetAlpha - currentAlpha) * delta;

        if (auto* c = target.getComponent())
            c->setAlpha ((float) currentAlpha);

        busy = true;
    }

    if (self == nullptr)
        return false;

    stillRunning = busy;

    if (! busy)
        applyFinalState();

    return true;
}

void QvVBlankComponentAnimator::InternalAnimationTask::applyFinalState()
{
    const WeakReference<InternalAnimationTask> self (this);

    if (auto* c = component.get())
    {
        c->setAlpha ((float) targetAlpha);

        if (movesBounds && self != nullptr)
            if (auto* stillThere = component.get())
                stillThere->setBounds (targetBounds);

        // A component hidden behind a proxy is shown again only when its target alpha is above 0,
        // so a fade to 0 leaves it hidden.
        if (self != nullptr && proxy != nullptr)
            if (auto* stillThere = component.get())
                stillThere->setVisible (targetAlpha > 0.0);
    }

    if (self != nullptr)
        stillRunning = false;
}

//==============================================================================
QvVBlankComponentAnimator::QvVBlankComponentAnimator()
    : QvVBlankComponentAnimator (QvFrameClock::getDefault())
{
}

QvVBlankComponentAnimator::QvVBlankComponentAnimator (QvFrameClock& clockToUse)
    : clock (clockToUse)
{
}

QvVBlankComponentAnimator::~QvVBlankComponentAnimator()
{
    // Clearing the sequence first means the end callbacks run below see no sequence running. The
    // loop goes on until the list is empty, so tasks that those callbacks add are removed too.
    sequenceName.clear();
    sequence.clear();

    while (! tasks.isEmpty())
        tasks.remove (tasks.size() - 1);

    stopTimer();
}

QvVBlankComponentAnimator::InternalAnimationTask* QvVBlankComponentAnimator::findTaskFor (const Component* c) const
{
    for (int i = tasks.size(); --i >= 0;)
        if (tasks.getUnchecked (i)->getComponent() == c)
            return tasks.getUnchecked (i);

    return nullptr;
}

void QvVBlankComponentAnimator::animateComponent (Component* component,
                                                  const Rectangle<int>* targetBounds,
                                                  float targetAlpha,
                                                  int durationMs,
                                                  bool useProxy,
                                                  double startSpeed,
                                                  double endSpeed,
                                                  std::function<void()> startCallback,
                                                  std::function<void()> endCallback)
{
    if (component == nullptr)
        return;

    const Component::SafePointer<Component> safeComponent (component);
    const bool noCallbacks = ! startCallback && ! endCallback;
    WeakReference<InternalAnimationTask> task (findTaskFor (component));

    if (task != nullptr)
    {
        // A retarget swaps in the new end callback, which may be empty, and drops the old one
        // without running it.
        task->setEndCallback (std::move (endCallback));
    }
    else
    {
        // The start callback is copied before it is moved into the task, so it can run here once
        // the task is in the list.
        const auto onStart = startCallback;
        task = tasks.add (new InternalAnimationTask (clock, *component, std::move (startCallback), std::move (endCallback)));

        if (onStart)
            onStart();

        if (sequenceStartPending && isSequenceHead (safeComponent.getComponent()))
            announceSequenceStartIfPending();

        // A sequence announces itself as a whole, not per entry.
        if (! isQueued (safeComponent.getComponent()))
            sendActionMessage (animationStartMessage + ": " + nameOf (safeComponent.getComponent()));
    }

    // The start callback may have deleted the component or its task.
    if (safeComponent == nullptr || task == nullptr)
        return;

    task->reset (targetBounds != nullptr ? *targetBounds : component->getBounds(),
                 targetAlpha, durationMs, useProxy, startSpeed, endSpeed,
                 targetBounds != nullptr,
                 targetBounds != nullptr || noCallbacks);

    if (! isTimerRunning())
        startTimer (housekeepingIntervalMs);
}

void QvVBlankComponentAnimator::fadeOut (Component* component, int durationMs, bool, bool)
{
    // The clock decides whether the component is showing, so a test clock works without a window;
    // a component that is not showing is left as it is.
    if (component == nullptr || ! clock.isShowing (*component))
        return;

    // The owner may delete the component before the fade ends: the hide then does nothing.
    auto hide = [safe = Component::SafePointer<Component> (component)] {
        if (auto* c = safe.getComponent())
            c->setVisible (false);
    };

    animateComponent (component, nullptr, 0.0f, durationMs, false, 1.0, 1.0, {}, std::move (hide));
}

void QvVBlankComponentAnimator::fadeIn (Component* component, int durationMs, bool, bool)
{
    // The show runs as the start callback, so only when a new task is created. With null bounds
    // and a callback, reset leaves the visibility alone.
    if (component == nullptr || (component->isVisible() && component->getAlpha() == 1.0f))
        return;

    auto show = [safe = Component::SafePointer<Component> (component)] {
        if (auto* c = safe.getComponent())
            c->setVisible (true);
    };

    animateComponent (component, nullptr, 1.0f, durationMs, false, 1.0, 1.0, std::move (show), {});
}

bool QvVBlankComponentAnimator::animateSequence (const String& name, const Array<SequenceEntry>& entries)
{
    if (isSequenceRunning())
        return false;

    Array<SequenceEntry> live;

    for (const auto& entry : entries)
        if (entry.component != nullptr)
            live.add (entry);

    if (live.isEmpty())
        return false;

    sequence = std::move (live);
    sequenceName = name;
    sequenceStartPending = true;
    startSequenceHead();
    return true;
}

bool QvVBlankComponentAnimator::isQueued (const Component* c) const
{
    if (c == nullptr)
        return false;

    for (const auto& entry : sequence)
        if (entry.component.getComponent() == c)
            return true;

    return false;
}

bool QvVBlankComponentAnimator::isSequenceHead (const Component* c) const
{
    return c != nullptr && ! sequence.isEmpty() && sequence.getReference (0).component.getComponent() == c;
}

void QvVBlankComponentAnimator::announceSequenceStartIfPending()
{
    if (sequenceStartPending.exchange (false))
        sendActionMessage (animationSequenceStartMessage + ": " + sequenceName);
}

void QvVBlankComponentAnimator::startSequenceHead()
{
    // Entries whose component has gone in the meantime are skipped.
    while (! sequence.isEmpty() && sequence.getReference (0).component == nullptr)
        sequence.remove (0);

    if (sequence.isEmpty())
    {
        // Every sequence that was started is announced as started and as ended.
        announceSequenceStartIfPending();
        sendActionMessage (animationSequenceEndMessage + ": " + sequenceName);
        return;
    }

    const auto head = sequence.getFirst();
    animateComponent (head.component.getComponent(), &head.targetBounds, head.targetAlpha, head.durationMs,
                      head.useProxy, head.startSpeed, head.endSpeed);

    // A head that was already animating was retargeted rather than started anew,
    // so animateComponent did not announce the sequence.
    announceSequenceStartIfPending();
    sequenceHeadTask = findTaskFor (head.component.getComponent());
}

bool QvVBlankComponentAnimator::endSequenceHead (InternalAnimationTask& task)
{
    // Deleting the head's task sends no AnimEnd; the sequence reports only its own start and end.
    sequence.remove (0);
    sequenceHeadTask = nullptr;
    tasks.removeObject (&task);

    if (! sequence.isEmpty())
    {
        startSequenceHead();
        return true;
    }

    sendActionMessage (animationSequenceEndMessage + ": " + sequenceName);
    return false;
}

int QvVBlankComponentAnimator::getNumRunningAnimations() const
{
    int running = 0;

    for (auto* task : tasks)
        if (task->isStillRunning() && task->getComponent() != nullptr)
            ++running;

    return running;
}

void QvVBlankComponentAnimator::timerCallback()
{
    // End callbacks may start or retarget animations: walk a copy of the list.
    Array<WeakReference<InternalAnimationTask>> snapshot;

    for (auto* task : tasks)
        snapshot.add (task);

    for (auto& weakTask : snapshot)
    {
        auto* task = weakTask.get();

        if (task == nullptr)
            continue;

        if (task == sequenceHeadTask.get())
        {
            // A head whose component was deleted never finishes: it is dropped so
            // that the rest of the sequence still runs.
            if (task->isStillRunning() && task->getComponent() != nullptr)
                continue;

            if (endSequenceHead (*task))
                break; // the next entry has started; it is looked at on the next tick

            continue;
        }

        if (task->isStillRunning())
            continue;

        // The name is read before removal, since removing deletes the task and runs its end
        // callback, which may delete the component.
        const auto message = animationEndMessage + ": " + nameOf (task->getComponent());
        tasks.removeObject (task);
        sendActionMessage (message);
    }

    if (tasks.isEmpty())
        stopTimer();
}

} // namespace juce
