#pragma once

#include "gui/chart/FilterSettingsPanel.h"

/**
    The button in a band box under the chart that fades the filter's option
    pop-up in: a small down-pointing triangle, in the filter's colour while
    the filter is engaged and in the label grey while it is bypassed. It does
    not close the panel; the panel fades itself out and the band box hides it.

    Message thread only.
*/
class PopUpFilterSettingsButton : public juce::Button,
                                  public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    /** The button of `panelToOpen` (which must outlive it), drawn in the filter's colour. */
    PopUpFilterSettingsButton (FilterSettingsPanel& panelToOpen, juce::Colour filterColour);

    void resized() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** Message thread: "MOUSE OVER EDITOR" repaints. */
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

private:
    FilterSettingsPanel& panel;
    CalvexaParamsManager& manager;
    const int bypassParam;
    const juce::Colour colour;
    juce::Path trianglePath;
    juce::QvParamsManager::Registration hoverListening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopUpFilterSettingsButton)
};
