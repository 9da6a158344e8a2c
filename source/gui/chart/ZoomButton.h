#pragma once

#include "gui/theme/QVPopupMenu_LAF.h"
#include "parameters/ParamsManager.h"
#include "qv_gui/hints/Qv_ComponentWithHint.h"

#include <functional>
#include <memory>

/**
    The small button at the lower left corner of the chart that chooses the
    gain scale: its pop-up offers "±6dB" and "±15dB" and writes "GRAPH SCALE";
    the button shows the bottom of the current scale, "-15" or "-6", which it
    takes from its own listener of "GRAPH SCALE".

    While its pop-up is open it holds "PopupMenuOpened" true, so the editor
    keeps counting itself hovered when the pointer leaves for the menu. The
    value goes back to false whenever the pop-up closes, also when the button
    is destroyed with its pop-up still open: an editor closed that way would
    otherwise leave the next editor of the instance ignoring pointer exits.

    Message thread only.
*/
class ZoomButton : public juce::Qv_ComponentWithHint<juce::Button>,
                   public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    /** Registers for "GRAPH SCALE" with its current value. The manager must
        outlive the button. */
    explicit ZoomButton (CalvexaParamsManager& manager);
    ~ZoomButton() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void resized() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** The button's click: replaces any previous pop-up with a new one and
        shows it asynchronously over the button's parent. */
    void openZoomSelector();

    /** Item ids of the pop-up. */
    enum ZoomItem
    {
        sixDbItem = 1,
        fifteenDbItem = 2
    };

    int getScaleIndex() const noexcept { return scaleIndex; }
    const juce::String& getButtonText() const noexcept { return buttonText; }
    bool isHovered() const noexcept { return hovered; }
    bool isSelectorOpen() const noexcept { return selectorOpen; }
    juce::PopupMenu* getPopupMenu() const noexcept { return popupMenu.get(); }
    QVPopupMenu_LAF& getPopupLookAndFeel() noexcept { return popupLookAndFeel; }

    static constexpr int popupItemHeight = 30;

private:
    void selectorClosed (int result);
    void retirePopupMenu();
    juce::Component* findOwnMenuWindow();
    void closeOwnMenuWindow();
    void writePopupMenuOpened (bool open);

    std::unique_ptr<juce::PopupMenu> popupMenu;
    int scaleIndex = 0;
    juce::String buttonText;
    CalvexaParamsManager& manager;
    QVPopupMenu_LAF popupLookAndFeel;
    juce::Path backgroundPath;
    juce::Path textPath;
    bool hovered = false;
    bool selectorOpen = false;
    int popupGeneration = 0;
    juce::Component::SafePointer<juce::Component> menuWindow; // the open pop-up's window
    juce::QvParamsManager::Registration scaleListening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoomButton)
};
