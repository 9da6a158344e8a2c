#pragma once

#include "gui/chart/ChartHandle.h"

/* A handle keeps its audition delay timer and its pointer state private; these
   accessors let tests fire the timer at once instead of waiting for it, and look
   at what the handle keeps. */
struct ChartHandle::TestAccess
{
    /** The audition delay has passed. */
    static void fireAuditionDelay (ChartHandle& h) { h.timerCallback(); }
    static bool isAuditionDelayRunning (const ChartHandle& h) { return h.isTimerRunning(); }
    static int getAuditionDelayMs (const ChartHandle& h) { return h.getTimerInterval(); }

    /** Where the read-out's last hit test found the pointer. */
    static ChartTextBox::PointerPlace pointerPlace (const ChartHandle& h) { return h.pointerOnReadOut; }

    /** The read-out component that takes the pointer's events, null for the node. */
    static juce::Component* pointerTarget (const ChartHandle& h) { return h.pointerTarget; }

    static bool isNodeBeingDragged (const ChartHandle& h) { return h.nodeBeingDragged; }
    static bool isInWheelStep (const ChartHandle& h) { return h.inWheelStep; }
    static juce::int64 lastWheelTime (const ChartHandle& h) { return h.lastWheelTime; }

    /** The mouse button held down (or let go) without a press reaching the handle. */
    static void setPointerDown (ChartHandle& h, bool down) { h.pointerDown = down; }
};

using HandleAccess = ChartHandle::TestAccess;
