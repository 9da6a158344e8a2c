#pragma once

#include "parameters/ParamsManager.h"
#include "qv_gui/hints/qv_hint_bar.h"

/**
    The strip across the bottom of the editor that describes the control under
    the mouse pointer.

    Hovered widgets publish the index of the parameter they control in
    "AUTOMATABLE PARAM ID" or "NON AUTOMATABLE PARAM ID" (-1 when the pointer
    leaves them). The bar turns that index into its help text and writes it to
    "HINT DESCRIPTION", which its base shows, with the runs between "<b>" and
    "</b>" in bold.

    Message thread only.
*/
class HintBar : public juce::qv_hint_bar
{
public:
    /** Shows the current "HINT DESCRIPTION" at once; the two index values are
        only watched from now on. The manager must outlive the bar. */
    explicit HintBar (CalvexaParamsManager& manager);

    /** 54 and 55 become a text in "HINT DESCRIPTION"; everything else goes to
        the base, which shows it. */
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** Plain runs in Lato Regular and bold runs in Lato Bold, both at 14. */
    void hintBarResized() override;

    /** The help text of a host parameter, with its bold tokens; empty for any
        index outside 0 ... 85. Each left/right pair shares one text. */
    static juce::String getAutomatableParamHint (int id);

    /** The help text of an internal value, empty for an index without one.
        With formatted false every "<b>" and "</b>" is removed and nothing else
        changes: the analyser settings window uses that form as tooltips. */
    static juce::String getNonAutomatableParamHint (int id, bool formatted);

private:
    juce::QvParamsManager::Registrations registrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HintBar)
};
