#pragma once

#include "gui/chart/BandToggles.h"
#include "gui/chart/FilterSettingsPanel.h"
#include "gui/chart/PopUpFilterSettingsButton.h"
#include "gui/params/FilterOnOffButton.h"
#include "gui/params/Sliders.h"

/**
    The controls of one filter of one channel under the chart: the on/off
    strip on top and the filter's sliders below it in cells of the strip's
    height (the passive section in three columns); the EQ bands add an AUTO-Q
    toggle beside the bandwidth and a LOCK toggle on the strip (in "MS MODE"
    and "DUAL MONO" only), and the HPF, EQ1 and EQ4 a button on the strip that
    opens their option pop-up.

    The box lights up while its filter is hovered anywhere in the editor
    ("MOUSE OVER FILTER"), shows only the controls the filter's mode allows
    (the HPF resonance while resonant, the EQ1/EQ4 bandwidth while a bell),
    and routes the strip's press, hover, release and click to the parameter
    manager. As mouse listener of its children it clears the hovered filter
    when the pointer leaves the box, and hides an open option pop-up when the
    pointer leaves the box or a press lands outside the pop-up.

    Message thread only.
*/
class FilterParamsBox : public juce::Component,
                        public juce::QvParamsManager::AutomatableParamListener,
                        public juce::QvParamsManager::NonAutomatableParamListener,
                        private FilterOnOffButton::Owner,
                        private ChartAutoQToggle::Owner,
                        private EqLockToggle::Owner
{
public:
    /** filterId: the filter of the channel (the passive section by its lo
        boost id); channel 0 is left or mid, 1 right or side. */
    FilterParamsBox (CalvexaParamsManager& manager, int filterId, int channel);
    ~FilterParamsBox() override;

    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Message thread: bypass, mode and band-option parameters. */
    void paramValueChanged (int id, float value) override;

    /** Message thread: "MOUSE OVER FILTER" and, for the passive section, "MOUSE DRAG FILTER". */
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** The gain slider of an EQ box, nullptr for the others. */
    ParamSlider* getGainSlider() const noexcept { return gainSlider; }

    FilterOnOffButton& getOnOffButton() noexcept { return *onOffButton; }
    const juce::OwnedArray<ParamSlider>& getSliders() const noexcept { return sliders; }
    ParamSlider* getSliderFor (int paramIndex) const noexcept;
    int getFilterId() const noexcept { return filterId; }
    juce::Colour getColour() const noexcept { return colour; }
    bool isHighlighted() const noexcept { return hovered; }
    bool isFilterBypassed() const noexcept { return bypassed; }

    /** The optional controls; nullptr where the filter has none. */
    AutoQToggle* getAutoQToggle() const noexcept { return autoQToggle.get(); }
    EqLockToggle* getLockToggle() const noexcept { return lockToggle.get(); }
    PopUpFilterSettingsButton* getPopUpButton() const noexcept { return popUpButton.get(); }
    FilterSettingsPanel* getOptionPopUp() const noexcept { return optionPopUp.get(); }

private:
    bool isPassive() const noexcept { return passiveChannel != 0; }
    bool isPassiveFilterOfChannel (int id) const noexcept;
    int pressId() const noexcept;
    int hoverId() const noexcept;
    // The strip: its press opens a gesture on the bypass and publishes the
    // pressed filter, its release closes the gesture, its click writes.
    void onOffPressed() override;
    void onOffEntered() override;
    void onOffReleased() override;
    void onOffClicked (bool engaged) override;

    // The AUTO-Q toggle: the gesture opens on press and closes on release, before the click writes.
    void autoQPressed() override;
    void autoQEntered() override;
    void autoQReleased() override;
    void autoQClicked (bool on) override;

    // The LOCK toggle: one click, one gesture around its single write.
    void lockClicked (bool on) override;

    void buildAutoQToggle();
    void buildLockToggle();
    void buildPopUpButton();
    void showLockToggle (bool shouldBeShown);
    void hideOptionPopUp();
    AutomatableParamListener* asSource() noexcept { return this; }
    void registerListeners();
    void setHovered (bool shouldBeHovered);
    void showSliderFor (int paramIndex, bool shouldBeVisible);
    void showBellControls (int bandwidthIndex, bool shouldBeVisible);

    CalvexaParamsManager& manager;
    const int filterId;
    const int channel;
    const int bypassIndex;
    const int autoQIndex;
    const int lockIndex;
    const int passiveChannel;
    std::unique_ptr<FilterOnOffButton> onOffButton;
    juce::OwnedArray<ParamSlider> sliders;
    std::unique_ptr<AutoQToggle> autoQToggle;
    std::unique_ptr<EqLockToggle> lockToggle;
    std::unique_ptr<PopUpFilterSettingsButton> popUpButton;
    std::unique_ptr<FilterSettingsPanel> optionPopUp;
    ParamSlider* gainSlider = nullptr;
    juce::Colour colour;
    bool hovered = false;
    bool bypassed = true;
    int draggedPassiveFilter;
    int hoveredPassiveFilter;
    juce::QvParamsManager::Registrations registrations;
    juce::QvParamsManager::Registration lockListening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterParamsBox)
};
