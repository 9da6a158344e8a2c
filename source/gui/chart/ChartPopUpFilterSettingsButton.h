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
    beside the read-out (its Owner), 2 px below the button, or with its bottom
    2 px above the button while the read-out opens its option pop-up above; a
    click on a showing panel fades it out.

    Message thread only.
*/
class ChartPopUpFilterSettingsButton : public juce::Button,
                                       public juce::QvParamsManager::NonAutomatableParamListener,
                                       public juce::QvParamsManager::AutomatableParamListener
{
public:
    /** What the button asks the read-out it sits in about where the panel
        opens. Message thread. */
    struct Owner
    {
        virtual ~Owner() = default;

        /** The owner's top left in the coordinates of the panel's parent (the
            chart): the panel opens at the owner's left edge, beside the button. */
        virtual juce::Point<int> getPanelAnchor() const = 0;

        /** The panel opens above the button rather than below it. */
        virtual bool opensOptionPopUpAbove() const = 0;
    };

    /** The button of the panel, inside `owningReadOut`; both must outlive it. */
    ChartPopUpFilterSettingsButton (FilterSettingsPanel& panelToOpen, Owner& owningReadOut);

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

    FilterIconType getIconType() const noexcept { return iconType; }

    /** The icon as drawn: fitted, stroked, with its slope label ("12", "24" or none). */
    const juce::Path& getDrawnIconPath() const noexcept { return drawnIconPath; }
    const juce::String& getIconLabel() const noexcept { return iconLabel; }

    /** The colour the icon is painted in: the filter's while it is engaged, grey while bypassed. */
    juce::Colour getIconColour() const noexcept { return currentColour; }

private:
    /** Opens the panel beside the owner, or fades a showing one out. */
    void togglePanel();

    bool isInside (const juce::MouseEvent& e);

    FilterSettingsPanel& panel;
    Owner& owner;
    CalvexaParamsManager& manager;
    const int bypassParam;
    const juce::Colour filterColour;
    FilterIconType iconType = highPassGentle;
    juce::Path iconPath;
    juce::Path drawnIconPath;
    juce::String iconLabel;
    juce::Colour currentColour { 0 };
    juce::QvParamsManager::Registrations registrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChartPopUpFilterSettingsButton)
};
