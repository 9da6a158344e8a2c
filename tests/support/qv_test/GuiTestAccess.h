#pragma once

#include "qv_gui/animation/QvVBlankComponentAnimator.h"
#include "qv_gui/menubar/MenuBarUsbButton.h"
#include "qv_gui/mouse/QvMouseWheelWaitableEvent.h"
#include "qv_gui/snapshots/QvSnapshotsAnimated.h"

/* The toolkit's widgets keep their timers private; these accessors let tests
   fire a timer at once instead of waiting for it, and look at its state. */

struct juce::QvMouseWheelWaitableEvent::TestAccess
{
    /** One quiet period; two in a row end the gesture. */
    static void fireTimer (QvMouseWheelWaitableEvent& e) { e.timerCallback(); }
    static int getTimerInterval (const QvMouseWheelWaitableEvent& e) { return e.getTimerInterval(); }
};

struct juce::MenuBarUsbButton::TestAccess
{
    /** One blink phase. */
    static void fireTimer (MenuBarUsbButton& b) { b.timerCallback(); }
    static bool isTimerRunning (const MenuBarUsbButton& b) { return b.isTimerRunning(); }
    static int getTimerInterval (const MenuBarUsbButton& b) { return b.getTimerInterval(); }
    static void setBlinkPeriodMs (MenuBarUsbButton& b, int ms) { b.blinkPeriodMs = ms; }
};

struct juce::QvSnapshotsAnimated::TestAccess
{
    static bool isTimerRunning (const QvSnapshotsAnimated& s) { return s.isTimerRunning(); }
    static int getTimerInterval (const QvSnapshotsAnimated& s) { return s.getTimerInterval(); }
};

struct juce::QvVBlankComponentAnimator::TestAccess
{
    /** The housekeeping tick, at once. */
    static void fireTimer (QvVBlankComponentAnimator& a) { a.timerCallback(); }
    static bool isTimerRunning (const QvVBlankComponentAnimator& a) { return a.isTimerRunning(); }
};
