/*
 * Tests of the vblank component animator, driven by a hand-stepped frame clock so that each
 * frame's elapsed time is set exactly and no real time passes. Frames move or fade components
 * along an eased path; finished animations stay listed until a housekeeping tick, fired directly
 * through the test-access hook, runs their end callbacks and posts the end messages. Messages go
 * out through the action broadcaster and reach the log only once the message queue is drained, so
 * tests drain it before checking the log. The sequence tests run entries one after another, each
 * starting on the housekeeping tick after the previous one ends.
 */
#include "qv_gui/animation/QvVBlankComponentAnimator.h"

#include <gtest/gtest.h>
#include <qv_test/ManualFrameClock.h>
#include <qv_test/MessageLoop.h>
#include <qv_test/GuiTestAccess.h>

using juce::Component;
using juce::QvVBlankComponentAnimator;
using juce::Rectangle;
using AnimatorAccess = QvVBlankComponentAnimator::TestAccess;

namespace
{

// Records every action message the animator broadcasts, in arrival order.
struct MessageLog : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    // Counts exact matches, for tests where other messages may come in between.
    int count (const juce::String& m) const
    {
        int n = 0;
        for (auto& s : messages)
            n += s == m ? 1 : 0;
        return n;
    }
    juce::StringArray messages;
};

/** A visible parent with one named child, an animator on a hand-stepped clock
    and a log of the animator's messages. */
class AnimatorTest : public ::testing::Test
{
protected:
    // The parent is made visible because fadeOut does nothing to a component that is not showing.
    // The child is named so that the messages read "AnimStart: readout" and "AnimEnd: readout".
    AnimatorTest()
    {
        parent.setBounds (0, 0, 400, 300);
        parent.setVisible (true);
        child.setName ("readout");
        child.setBounds (10, 20, 100, 50);
        parent.addAndMakeVisible (child);
        animator = std::make_unique<QvVBlankComponentAnimator> (clock);
        animator->addActionListener (&log);
    }

    // Some tests reset the animator themselves and detach the log first, so there is nothing left
    // to remove here.
    ~AnimatorTest() override
    {
        if (animator != nullptr)
            animator->removeActionListener (&log);
    }

    // Stands in for the animator's own timer, so the tests decide exactly when finished animations
    // are removed and their end callbacks run.
    void housekeeping() { AnimatorAccess::fireTimer (*animator); }

    // Action messages are delivered asynchronously, so the log only holds them after the queue has
    // been drained.
    void deliverMessages() { qv_test::drainMessageQueue(); }

    // Declared before the animator so that it outlives it. The animator detaches from the clock
    // when destroyed, which the tests check with getNumAttached.
    qv_test::ManualFrameClock clock;
    Component parent, child;
    std::unique_ptr<QvVBlankComponentAnimator> animator;
    MessageLog log;
};

//==============================================================================
struct EasingCase
{
    double startSpeed, endSpeed, t, expected;
};

// Checks the easing curve on its own, with no animator or frames involved.
class AnimatorEasing : public ::testing::TestWithParam<EasingCase>
{
};

TEST_P (AnimatorEasing, easedDistanceAtTheKeyPoints)
{
    const auto c = GetParam();
    qv_test::ManualFrameClock clock;
    Component comp;
    QvVBlankComponentAnimator::InternalAnimationTask task (clock, comp, {}, {});
    // A task of 100 ms whose only varying inputs are the start and end speeds. getEasedDistance
    // maps a time fraction in 0..1 to a distance fraction.
    task.reset ({}, 1.0, 100, false, c.startSpeed, c.endSpeed, false, false);

    EXPECT_NEAR (task.getEasedDistance (c.t), c.expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P (Speeds, AnimatorEasing,
                          ::testing::Values (
                              // constant speed: distance equals time
                              EasingCase { 1.0, 1.0, 0.0, 0.0 },
                              EasingCase { 1.0, 1.0, 0.25, 0.25 },
                              EasingCase { 1.0, 1.0, 0.5, 0.5 },
                              EasingCase { 1.0, 1.0, 0.75, 0.75 },
                              EasingCase { 1.0, 1.0, 1.0, 1.0 },
                              // at rest at both ends (k = 2): 2t² in the first half, half way at half time
                              EasingCase { 0.0, 0.0, 0.25, 0.125 },
                              EasingCase { 0.0, 0.0, 0.5, 0.5 },
                              EasingCase { 0.0, 0.0, 0.75, 0.875 },
                              EasingCase { 0.0, 0.0, 1.0, 1.0 },
                              // the snapshot strip's slides: fast start, reaching 1 exactly at t = 1
                              EasingCase { 10.0, 0.0, 0.5, 11.0 / 12.0 },
                              EasingCase { 10.0, 0.0, 1.0, 1.0 },
                              EasingCase { 2.0, 1.0, 0.5, 0.6 },
                              EasingCase { 2.0, 1.0, 1.0, 1.0 },
                              EasingCase { 2.0, 0.0, 1.0, 1.0 }));

//==============================================================================
TEST_F (AnimatorTest, movesAlongTheEasedPathFrameByFrame)
{
    const Rectangle<int> target (110, 20, 100, 50);
    // Moves x from 10 to 110, so 100 px, over 100 ms, at rest at both ends.
    animator->animateComponent (&child, &target, 1.0f, 100, false, 0.0, 0.0);

    clock.step (25);              // t = 0.25 → d = 0.125
    EXPECT_EQ (child.getX(), 22); // 10 + 100 × 0.125 = 22.5, half to even
    clock.step (25);              // t = 0.5 → d = 0.5
    // t = 0.5 gives d = 0.5, so x = 10 + 100 × 0.5 = 60. The animation is still listed as running.
    EXPECT_EQ (child.getX(), 60);
    EXPECT_EQ (animator->getNumRunningAnimations(), 1);
    clock.step (50); // t = 1 → final state
    EXPECT_EQ (child.getBounds(), target);
    EXPECT_EQ (animator->getNumRunningAnimations(), 0);
}

TEST_F (AnimatorTest, elapsedTimeNotFrameCountDrivesTheMotion)
{
    const Rectangle<int> target (210, 20, 100, 50);
    // Linear motion, 200 px in 200 ms, so 1 px per ms of elapsed time whatever the frame lengths.
    animator->animateComponent (&child, &target, 1.0f, 200, false, 1.0, 1.0);

    clock.step (100); // one long frame
    // 100 ms gives 10 + 100 = 110.
    EXPECT_EQ (child.getX(), 110);
    clock.stepFrames (4, 10); // four short ones
    // Four 10 ms frames add 40 ms, making 140 ms in all: 10 + 140 = 150. The same total time in
    // fewer frames would give the same x.
    EXPECT_EQ (child.getX(), 150);
}

TEST_F (AnimatorTest, framesPastFourBillionMillisecondsAndBetweenWholeMillisecondsCountInFull)
{
    // Past the range of a 32-bit millisecond counter, in frames of 12.5 ms: a
    // 200 ms fade ends on its sixteenth frame.
    clock.setTime (4294967296.0 - 50.0);
    animator->fadeOut (&child, 200);
    clock.stepFrames (15, 12.5);
    // Fifteen frames of 12.5 ms add up to 187.5 ms, so the alpha should be 1 − 187.5 / 200 =
    // 0.0625.
    EXPECT_NEAR (child.getAlpha(), 1.0f - 187.5f / 200.0f, 1.0f / 255.0f); // alphas are stored in 8 bits
    clock.step (12.5);
    // The sixteenth frame brings the total to exactly 200 ms, so the fade must end here rather
    // than one frame later.
    EXPECT_EQ (child.getAlpha(), 0.0f);
}

TEST_F (AnimatorTest, finishedAnimationLingersUntilHousekeepingThenAnnouncesItsEnd)
{
    animator->fadeOut (&child, 50);
    deliverMessages();
    EXPECT_EQ (log.messages, juce::StringArray ("AnimStart: readout"));
    // The housekeeping timer starts along with the first animation.
    EXPECT_TRUE (AnimatorAccess::isTimerRunning (*animator));

    // Six 10 ms frames make 60 ms, past the 50 ms fade.
    clock.stepFrames (6, 10);
    EXPECT_EQ (child.getAlpha(), 0.0f);
    EXPECT_TRUE (child.isVisible()) << "the hide is the end callback, run by the housekeeping tick";

    housekeeping();
    deliverMessages();
    EXPECT_FALSE (child.isVisible());
    EXPECT_EQ (log.messages, juce::StringArray ({ "AnimStart: readout", "AnimEnd: readout" }));
    // Once nothing is listed, the timer stops.
    EXPECT_FALSE (AnimatorAccess::isTimerRunning (*animator));
}

TEST_F (AnimatorTest, housekeepingLeavesRunningAnimationsAlone)
{
    animator->fadeOut (&child, 100);
    clock.step (30);
    housekeeping();
    EXPECT_TRUE (child.isVisible());
    EXPECT_EQ (animator->getNumRunningAnimations(), 1);
    EXPECT_TRUE (AnimatorAccess::isTimerRunning (*animator));
}

TEST_F (AnimatorTest, fadeInDuringFadeOutRetargetsWithoutSecondStartAndDropsTheHide)
{
    animator->fadeOut (&child, 100);
    clock.step (50);
    // Halfway through a linear 100 ms fade-out.
    EXPECT_NEAR (child.getAlpha(), 0.5f, 0.005f) << "alpha is stored in 1/255 steps";

    // Retargets the running animation instead of starting a new one. That is why exactly one start
    // and one end are logged below, and why the hide pending from the fade-out never runs.
    animator->fadeIn (&child, 100);
    clock.step (50); // half way from 0.5 back up to 1
    // The fade-in starts from the current 0.5, not from 0, and is halfway after 50 of its 100 ms.
    EXPECT_NEAR (child.getAlpha(), 0.75f, 0.005f);
    // 60 ms more takes the fade-in past its end.
    clock.step (60);
    housekeeping();
    deliverMessages();

    EXPECT_TRUE (child.isVisible());
    EXPECT_EQ (child.getAlpha(), 1.0f);
    EXPECT_EQ (log.count ("AnimStart: readout"), 1);
    EXPECT_EQ (log.count ("AnimEnd: readout"), 1);
}

TEST_F (AnimatorTest, retargetingAFinishedAnimationKeepsItAliveUntilItsNextFrame)
{
    animator->fadeIn (&child, 10); // visible at alpha 1: nothing to do
    child.setAlpha (0.2f);
    // Now there is work to do: 0.2 up to 1 over 10 ms.
    animator->fadeIn (&child, 10);
    clock.step (20); // finished, waiting for housekeeping
    // The finished animation no longer counts as running, but it stays listed until housekeeping.
    ASSERT_EQ (animator->getNumRunningAnimations(), 0);

    // Retargets the finished but still listed animation. Housekeeping must treat it as unfinished
    // until a frame has run it.
    animator->fadeOut (&child, 100);
    housekeeping(); // must not end the new fade-out (and hide the component) early
    EXPECT_TRUE (child.isVisible());
    EXPECT_EQ (child.getAlpha(), 1.0f);
    // Eleven frames make 110 ms, past the 100 ms fade-out, so the next housekeeping tick ends it
    // and hides the child.
    clock.stepFrames (11, 10);
    housekeeping();
    EXPECT_FALSE (child.isVisible());
}

TEST_F (AnimatorTest, zeroLengthFadeEndsOnTheFirstFrame)
{
    animator->fadeOut (&child, 0);
    // A length of 0 must still finish, not divide its way into a stuck state.
    clock.step (16);
    EXPECT_EQ (child.getAlpha(), 0.0f);
    EXPECT_EQ (animator->getNumRunningAnimations(), 0);
}

TEST_F (AnimatorTest, animationToTheCurrentStateEndsOnTheFirstFrame)
{
    const auto here = child.getBounds();
    animator->animateComponent (&child, &here, 1.0f, 1000, false, 1.0, 1.0);
    // Even with nothing to move, the animation is listed until a frame runs it.
    EXPECT_EQ (animator->getNumRunningAnimations(), 1);
    clock.step (1);
    EXPECT_EQ (animator->getNumRunningAnimations(), 0);
    EXPECT_EQ (child.getBounds(), here);
}

TEST_F (AnimatorTest, fadesThatHaveNothingToDo)
{
    // fadeOut of a component that is not showing
    parent.setVisible (false);
    animator->fadeOut (&child, 100);
    EXPECT_EQ (animator->getNumRunningAnimations(), 0);
    parent.setVisible (true);

    // fadeIn of a visible component at alpha 1
    animator->fadeIn (&child, 100);
    EXPECT_EQ (animator->getNumRunningAnimations(), 0);

    // null components
    animator->fadeIn (nullptr, 100);
    animator->fadeOut (nullptr, 100);
    animator->animateComponent (nullptr, nullptr, 0.0f, 100, false, 1.0, 1.0);

    // None of these calls started an animation, so the timer never started and no message was
    // sent.
    EXPECT_FALSE (AnimatorAccess::isTimerRunning (*animator));
    deliverMessages();
    EXPECT_TRUE (log.messages.isEmpty());
}

TEST_F (AnimatorTest, fadeInOfHiddenComponentAtFullAlphaShowsItAtOnce)
{
    child.setVisible (false);
    animator->fadeIn (&child, 100);
    // A hidden child at full alpha is simply shown. The animation it starts finishes on the next
    // frame.
    EXPECT_TRUE (child.isVisible());
    EXPECT_EQ (child.getAlpha(), 1.0f);
    clock.step (1);
    EXPECT_EQ (animator->getNumRunningAnimations(), 0);
}

TEST_F (AnimatorTest, fadeInOfHiddenTransparentComponentShowsItAndFadesUp)
{
    child.setVisible (false);
    child.setAlpha (0.0f);
    animator->fadeIn (&child, 100);
    EXPECT_TRUE (child.isVisible());
    // Shown at its current alpha of 0, then faded up linearly: 40 of 100 ms gives 0.4.
    EXPECT_EQ (child.getAlpha(), 0.0f) << "alpha is not reset first";
    clock.step (40);
    EXPECT_NEAR (child.getAlpha(), 0.4f, 0.005f);
}

TEST_F (AnimatorTest, destroyingTheAnimatorDuringFadeOutHidesTheComponent)
{
    animator->fadeOut (&child, 200);
    clock.step (50);
    animator->removeActionListener (&log);
    // Destruction runs the pending end of the fade-out, which hides the child, and detaches from
    // the clock.
    animator.reset();
    EXPECT_FALSE (child.isVisible());
    EXPECT_EQ (clock.getNumAttached(), 0u);
}

TEST_F (AnimatorTest, componentDeletedBeforeItsFadeEndsIsNeverTouched)
{
    auto doomed = std::make_unique<Component> ("doomed");
    doomed->setBounds (0, 0, 10, 10);
    parent.addAndMakeVisible (*doomed);

    animator->fadeOut (doomed.get(), 100);
    clock.step (30);
    doomed.reset();

    // The deleted child's animation is no longer counted, although it has not finished.
    clock.step (30); // no frame reaches it
    EXPECT_EQ (animator->getNumRunningAnimations(), 0);
    housekeeping(); // still unfinished: stays listed
    EXPECT_TRUE (AnimatorAccess::isTimerRunning (*animator));

    animator->removeActionListener (&log);
    // Attached again before the reset. The fixture's destructor skips the removal once the
    // animator is null.
    animator->addActionListener (&log);
    // The test passes if this and the drain below do not crash.
    animator.reset(); // runs the pending hide on a component that is gone
    deliverMessages();
    SUCCEED();
}

TEST_F (AnimatorTest, componentDeletedAfterItsFadeFinishedEndsWithAnEmptyName)
{
    auto doomed = std::make_unique<Component> ("doomed");
    doomed->setBounds (0, 0, 10, 10);
    parent.addAndMakeVisible (*doomed);

    animator->fadeOut (doomed.get(), 10);
    // The fade of 10 ms ends within the 20 ms step, before the component is deleted.
    clock.step (20);
    doomed.reset();
    housekeeping();
    deliverMessages();
    // The end message is built after the deletion, so the component's name is no longer available.
    EXPECT_EQ (log.messages, juce::StringArray ({ "AnimStart: doomed", "AnimEnd: " }));
}

TEST_F (AnimatorTest, endCallbackMayStartTheNextAnimation)
{
    const Rectangle<int> first (50, 20, 100, 50), second (50, 120, 100, 50);
    // The end callback runs during housekeeping and calls back into the animator, which must
    // accept a new animation of the same component from there.
    animator->animateComponent (&child, &first, 1.0f, 10, false, 1.0, 1.0, {}, [&] { animator->animateComponent (&child, &second, 1.0f, 10, false, 1.0, 1.0); });
    clock.step (20);
    housekeeping(); // ends the first, whose end callback starts the second
    EXPECT_EQ (animator->getNumRunningAnimations(), 1);
    clock.step (20);
    // Both animations run 10 ms, so 20 ms is enough to finish the second.
    EXPECT_EQ (child.getBounds(), second);
    housekeeping();
    EXPECT_FALSE (AnimatorAccess::isTimerRunning (*animator));
}

TEST_F (AnimatorTest, proxyStandsInForTheComponentWhileItMoves)
{
    const Rectangle<int> target (210, 20, 100, 50);
    animator->animateComponent (&child, &target, 1.0f, 100, true, 1.0, 1.0);

    // The proxy is added as a second child of the parent.
    ASSERT_EQ (parent.getNumChildComponents(), 2);
    auto* proxy = dynamic_cast<juce::QvProxyComponent*> (parent.getChildComponent (0));
    ASSERT_NE (proxy, nullptr) << "the proxy sits just behind the component";
    EXPECT_FALSE (child.isVisible());
    EXPECT_TRUE (proxy->isVisible());

    clock.step (50);
    // The proxy moves linearly: after 50 of 100 ms it is at 10 + 200 × 0.5 = 110.
    EXPECT_EQ (proxy->getX(), 110);
    EXPECT_EQ (child.getX(), 10) << "the component itself stays until the end";

    clock.step (60);
    // At the end the real component jumps to the target and is shown again.
    EXPECT_EQ (child.getBounds(), target);
    EXPECT_TRUE (child.isVisible());
    housekeeping();
    // The proxy is only removed by the housekeeping tick.
    EXPECT_EQ (parent.getNumChildComponents(), 1);
    EXPECT_TRUE (child.isVisible());
}

//==============================================================================
/** The fixture's child plus a second named child, for sequences over two components. */
class AnimatorSequenceTest : public AnimatorTest
{
protected:
    AnimatorSequenceTest()
    {
        other.setName ("other");
        other.setBounds (10, 100, 50, 50);
        parent.addAndMakeVisible (other);
    }

    // Linear moves at full alpha with no proxy, 100 ms unless a length is given.
    static QvVBlankComponentAnimator::SequenceEntry entry (Component& c, Rectangle<int> bounds, int ms = 100)
    {
        return { &c, bounds, 1.0f, ms, false, 1.0, 1.0 };
    }

    /** Frames and housekeeping ticks until the animator is idle (or a limit is hit). */
    void runToEnd()
    {
        // Each round is 100 ms of 10 ms frames followed by one housekeeping tick. The loop stops
        // once the animator is idle, or after 50 rounds so that a hang fails the test instead.
        for (int i = 0; i < 50 && AnimatorAccess::isTimerRunning (*animator); ++i)
        {
            clock.stepFrames (10, 10);
            housekeeping();
        }
        deliverMessages();
    }

    Component other;
};

TEST_F (AnimatorSequenceTest, runsEntriesOneAfterTheOtherAndAnnouncesOnlyTheWhole)
{
    const Rectangle<int> first (200, 20, 100, 50), second (200, 100, 50, 50);
    ASSERT_TRUE (animator->animateSequence ("slide", { entry (child, first), entry (other, second) }));
    EXPECT_TRUE (animator->isSequenceRunning());

    // 120 ms is past the first entry's 100 ms.
    clock.step (120); // the first entry is done ...
    EXPECT_EQ (child.getBounds(), first);
    clock.step (50);
    EXPECT_EQ (other.getX(), 10) << "... but the second waits for the housekeeping tick";

    housekeeping(); // removes the first, starts the second
    clock.step (50);
    // The second entry starts at the housekeeping tick: 50 of its 100 ms moves it from 10 to 10 +
    // 190 × 0.5 = 105.
    EXPECT_EQ (other.getX(), 105);
    EXPECT_TRUE (animator->isSequenceRunning());

    runToEnd();
    EXPECT_EQ (other.getBounds(), second);
    EXPECT_FALSE (animator->isSequenceRunning());
    // Only the sequence's own start and end are announced, with no messages for the entries.
    EXPECT_EQ (log.messages, juce::StringArray ({ "AnimSequenceStart: slide", "AnimSequenceEnd: slide" }));
    // All animations of the finished sequence are removed, so the animator has detached from the
    // clock.
    EXPECT_EQ (clock.getNumAttached(), 0u);
}

TEST_F (AnimatorSequenceTest, oneComponentCanMoveThereAndBack)
{
    const auto home = child.getBounds();
    const Rectangle<int> away (300, 20, 100, 50);
    ASSERT_TRUE (animator->animateSequence ("bounce", { entry (child, away, 50), entry (child, home, 50) }));

    clock.step (60);
    EXPECT_EQ (child.getBounds(), away);
    housekeeping();
    clock.step (25);
    // Halfway back from 300 to 10 after 25 of 50 ms: 300 − 290 × 0.5 = 155.
    EXPECT_EQ (child.getX(), 155) << "the way back runs as a fresh animation";

    runToEnd();
    EXPECT_EQ (child.getBounds(), home);
    EXPECT_EQ (log.messages, juce::StringArray ({ "AnimSequenceStart: bounce", "AnimSequenceEnd: bounce" }));
}

TEST_F (AnimatorSequenceTest, refusesAnEmptySequenceAndASecondOneWhileTheFirstRuns)
{
    EXPECT_FALSE (animator->animateSequence ("none", {}));
    // A sequence whose only entry has no component is refused like an empty one.
    EXPECT_FALSE (animator->animateSequence ("null", { { nullptr, {}, 1.0f, 10, false, 1.0, 1.0 } }));
    EXPECT_FALSE (AnimatorAccess::isTimerRunning (*animator));

    const Rectangle<int> target (200, 20, 100, 50);
    ASSERT_TRUE (animator->animateSequence ("first", { entry (child, target) }));
    // Only one sequence may run at a time, and a refused one leaves the other component unmoved.
    EXPECT_FALSE (animator->animateSequence ("second", { entry (other, target) }));

    runToEnd();
    EXPECT_EQ (other.getX(), 10);
    EXPECT_EQ (log.messages, juce::StringArray ({ "AnimSequenceStart: first", "AnimSequenceEnd: first" }));

    EXPECT_TRUE (animator->animateSequence ("second", { entry (other, target) })) << "accepted once the first has ended";
    runToEnd();
    EXPECT_EQ (log.count ("AnimSequenceEnd: second"), 1);
}

TEST_F (AnimatorSequenceTest, entriesWhoseComponentIsDeletedAreSkippedAndTheSequenceStillEnds)
{
    auto runningWhenDeleted = std::make_unique<Component> ("a");
    auto deletedBeforeItsTurn = std::make_unique<Component> ("b");
    runningWhenDeleted->setBounds (0, 0, 10, 10);
    deletedBeforeItsTurn->setBounds (0, 0, 10, 10);
    parent.addAndMakeVisible (*runningWhenDeleted);
    parent.addAndMakeVisible (*deletedBeforeItsTurn);

    const Rectangle<int> target (200, 200, 10, 10);
    ASSERT_TRUE (animator->animateSequence ("gone", { entry (*runningWhenDeleted, target),
                                                      entry (*deletedBeforeItsTurn, target),
                                                      entry (other, target) }));
    clock.step (30);
    // The first entry is deleted mid-run and the second before its turn. Both are skipped, and the
    // third still runs.
    runningWhenDeleted.reset();
    deletedBeforeItsTurn.reset();

    runToEnd();
    EXPECT_EQ (other.getBounds(), target);
    EXPECT_FALSE (animator->isSequenceRunning());
    EXPECT_FALSE (AnimatorAccess::isTimerRunning (*animator));
    EXPECT_EQ (log.messages, juce::StringArray ({ "AnimSequenceStart: gone", "AnimSequenceEnd: gone" }));
}

TEST_F (AnimatorSequenceTest, aHeadThatWasAlreadyAnimatingStillAnnouncesTheStart)
{
    animator->fadeOut (&child, 200);
    clock.step (50);

    const Rectangle<int> target (200, 20, 100, 50);
    ASSERT_TRUE (animator->animateSequence ("takeover", { entry (child, target) }));
    runToEnd();

    EXPECT_EQ (child.getBounds(), target);
    EXPECT_EQ (child.getAlpha(), 1.0f);
    EXPECT_TRUE (child.isVisible()) << "the sequence took the fade over, dropping its hide";
    // The fade's earlier start message stays in the log, but no end is announced for it, since the
    // sequence took that animation over.
    EXPECT_EQ (log.messages, juce::StringArray ({ "AnimStart: readout", "AnimSequenceStart: takeover",
                                                  "AnimSequenceEnd: takeover" }));
}

TEST_F (AnimatorSequenceTest, animationsOutsideTheSequenceKeepTheirOwnMessages)
{
    const Rectangle<int> target (200, 20, 100, 50);
    ASSERT_TRUE (animator->animateSequence ("slide", { entry (child, target) }));
    animator->fadeOut (&other, 30);
    runToEnd();

    EXPECT_FALSE (other.isVisible());
    EXPECT_EQ (log.count ("AnimStart: other"), 1);
    EXPECT_EQ (log.count ("AnimEnd: other"), 1);
    // The child's move is part of the sequence, so no messages are sent for it. The fade of the
    // other component is outside the sequence and keeps its own.
    EXPECT_EQ (log.count ("AnimStart: readout"), 0);
    EXPECT_EQ (log.count ("AnimEnd: readout"), 0);
    EXPECT_EQ (log.count ("AnimSequenceEnd: slide"), 1);
}

TEST_F (AnimatorSequenceTest, destroyingTheAnimatorMidSequenceLeavesTheComponentsAlone)
{
    const Rectangle<int> target (200, 20, 100, 50);
    ASSERT_TRUE (animator->animateSequence ("slide", { entry (child, target), entry (other, target) }));
    clock.step (50);
    animator->removeActionListener (&log);
    animator.reset();

    EXPECT_EQ (clock.getNumAttached(), 0u);
    // The second entry never started, so the other component keeps its original bounds.
    EXPECT_EQ (other.getBounds(), Rectangle<int> (10, 100, 50, 50));
    clock.step (100);
    // 50 of 100 ms moved the child from 10 to 105. With the animator gone, later frames leave it
    // there.
    EXPECT_EQ (child.getX(), 105) << "the stopped animation stays where it was";
}

} // namespace
