#pragma once

#include "gui/chart/FilterSettingsPanel.h"

/**
    The button in a chart read-out that opens and closes the filter's option
    pop-up. It shows the filter's current variant as an icon (with "12" or
    "24" for the high-pass slopes), in the filter's colour while the filter is
    engaged and in the label grey while it is bypassed.

    It takes no mouse events from the window system: the handle forwards the
    chart panel's press, drag and release to it, and the read-out sets its over
    and normal states from its hit test. A click on a hidden panel opens it
    beside the read-out, 2 px below the button, or with its bottom 2 px above
    the button while the read-out opens its option pop-up above; a click on a
    showing panel fades it out.

    Message thread only.
*/
class ChartPopUpFilterSettingsButton : public juce::Button,
                                       public juce::QvParamsManager::NonAutomatableParamListener,
                                       public juce::QvParamsManager::AutomatableParamListener
{
public:
    explicit ChartPopUpFilterSettingsButton (FilterSettingsPanel& panelToOpen);
    ~ChartPopUpFilterSettingsButton() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** Message thread: "MOUSE OVER EDITOR" and "PopupMenuOpened" repaint. */
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** Message thread: the bypass switches the icon between the filter's colour and grey. */
    void paramValueChanged (int id, float value) override;

    /** The filter's variant: 0, 1, 4 or 5 for the high-pass filter, 6 bell, 7 low shelf, 8 high shelf. */
    void setFilterIcon (FilterIconType type);

    /** Over or normal, as the read-out's hit test finds the pointer. */
    void showOverState (bool over);

    FilterSettingsPanel& panel;
    CalvexaParamsManager& manager;
    const int bypassParam;
    const juce::Colour filterColour;
    FilterIconType iconType = highPassGentle;
    juce::Path iconPath;
    juce::Path drawnIconPath;
    juce::String iconLabel;
    juce::Colour currentColour { 0 };

private:
    /** Opens the panel beside the read-out, or fades a showing one out. */
    void togglePanel();

    bool isInside (const juce::MouseEvent& e);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChartPopUpFilterSettingsButton)
};
