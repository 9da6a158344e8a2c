#pragma once

#include "gui/chart/HandleValueTextBox.h"

/* A value box keeps its drag state private; these accessors let tests look at
   what a modifier change or a moving frequency left in it. */
struct HandleValueTextBox::TestAccess
{
    /** A modifier change mid-drag makes the box skip the next forwarded drag. */
    static bool skipsNextDrag (const HandleValueTextBox& b) { return b.skipNextDrag; }

    /** The factor a frequency between legal steps dims the text by (1 on a step). */
    static float alphaMultiplier (const HandleValueTextBox& b) { return b.alphaMultiplier; }
};
