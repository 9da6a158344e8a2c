#pragma once

#include "gui/chart/ChartHandle.h"

/* A handle keeps its audition delay timer private; these accessors let tests
   fire it at once instead of waiting for it, and look at its state. */
struct ChartHandle::TestAccess
{
    /** The audition delay has passed. */
    static void fireAuditionDelay (ChartHandle& h) { h.timerCallback(); }
    static bool isAuditionDelayRunning (const ChartHandle& h) { return h.isTimerRunning(); }
    static int getAuditionDelayMs (const ChartHandle& h) { return h.getTimerInterval(); }
};
