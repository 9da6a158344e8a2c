#pragma once

#include "gui/chart/ChartPopUpFilterSettingsButton.h"
#include "gui/chart/ChartTextBox.h"
#include "gui/chart/FilterSettingsPanel.h"
#include "gui/chart/HandleValueTextBox.h"

/* A read-out keeps its buttons and option panel private, and a value box its
   drag state; these accessors let tests press the buttons, look at the panel
   and look at what a modifier change or a moving frequency left in a box. */
struct ChartTextBox::TestAccess
{
    static FilterEngageButton& engageButton (ChartTextBox& r) { return r.engageButton; }

    /** The option button and its panel, null for a filter without variants. */
    static ChartPopUpFilterSettingsButton* optionButton (const ChartTextBox& r) { return r.popUpButton.get(); }
    static FilterSettingsPanel* optionPanel (const ChartTextBox& r) { return r.settingsPanel.get(); }
};

struct HandleValueTextBox::TestAccess
{
    /** A modifier change mid-drag makes the box skip the next forwarded drag. */
    static bool skipsNextDrag (const HandleValueTextBox& b) { return b.skipNextDrag; }

    /** The factor a frequency between legal steps dims the text by (1 on a step). */
    static float alphaMultiplier (const HandleValueTextBox& b) { return b.alphaMultiplier; }
};

using ReadOutAccess = ChartTextBox::TestAccess;
