#pragma once

#include "qv_hid/device/HidManager.h"
#include "qv_hid/parameters/HidAutomatableParameter.h"
#include "qv_hid/parameters/HidNonAutomatableParameter.h"

/* The HID classes keep their thread and timers private; these accessors let
   tests fire a timer at once instead of waiting for it, and look at its state. */

struct juce::HidManager::TestAccess
{
    static bool isThreadRunning (const HidManager& m) { return m.isThreadRunning(); }
    static String getThreadName (const HidManager& m) { return m.getThreadName(); }

    /** Shortens the open retry's back-off, so that a test need not wait seconds. */
    static void setOpenRetryDelays (HidManager& m, uint32 firstMs, uint32 maxMs)
    {
        m.openRetryDelayMs.store (firstMs);
        m.openRetryDelayLimitMs.store (maxMs);
    }
};

struct juce::HidAutomatableParameter::TestAccess
{
    static void fireTimer (HidAutomatableParameter& p, int timerId) { p.timerCallback (timerId); }
    static bool isTimerRunning (const HidAutomatableParameter& p, int timerId) { return p.isTimerRunning (timerId); }
    static int getTimerInterval (const HidAutomatableParameter& p, int timerId) { return p.getTimerInterval (timerId); }
};

struct juce::HidNonAutomatableParameter::TestAccess
{
    static void fireTimer (HidNonAutomatableParameter& p) { p.timerCallback(); }
    static bool isTimerRunning (const HidNonAutomatableParameter& p) { return p.isTimerRunning(); }
};
