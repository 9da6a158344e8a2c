#pragma once

#include "gui/analyser/CvxFftButtons.h"
#include "gui/analyser/CvxFftSlider.h"
#include "qv_core/params/QvParamsManager.h"

#include <functional>

/**
    The content of the analyser settings window: the power button, the four
    knobs (resolution, speed, slope, zoom) and the Freeze, Input and Output
    buttons, each bound to one analyser value of the parameter manager. It only
    writes those values (with itself as source) and shows the stored ones; the
    analyser view applies them. While hints are visible each control has a
    tooltip with its hint text. Message thread only.
*/
class CvxFftSettingsComponent : public juce::Component,
                                public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    /** `hintText` gives the tooltip of a value index; by default the hint
        bar's text of the value without its bold tokens. */
    CvxFftSettingsComponent (juce::QvParamsManager& manager, std::function<juce::String (int)> hintText = {});
    ~CvxFftSettingsComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** The route after a click on Input or Output (-1: no write). */
    static int routeAfterInputClick (int route) noexcept;
    static int routeAfterOutputClick (int route) noexcept;

    /** Draws the tooltips inside the window, scaled with it. */
    class ToolTipWindow_LAF : public juce::LookAndFeel_V4
    {
    public:
        /** Every length is multiplied by the value `scaleSource` holds at the
            time of drawing; it must outlive the look. */
        explicit ToolTipWindow_LAF (const float& scaleSource);

        juce::Rectangle<int> getTooltipBounds (const juce::String& text, juce::Point<int> screenPos,
                                               juce::Rectangle<int> parentArea) override;
        void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;
        juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour) const;

    private:
        float scale() const noexcept { return scaleSource; }

        const float& scaleSource;
    };

    //==============================================================================
    /** The controls, for the window's opener (the knobs' modifier keys) and tests. */
    juce::Label& getPowerLabel() noexcept { return powerLabel; }
    CvxFftMainButton& getPowerButton() noexcept { return powerButton; }
    KYT_FFT_RotarySlider& getResolutionSlider() noexcept { return resolutionSlider; }
    KYT_FFT_RotarySlider& getSpeedSlider() noexcept { return speedSlider; }
    CvxFftTextButton& getFreezeButton() noexcept { return freezeButton; }
    KYT_FFT_RotarySlider& getSlopeSlider() noexcept { return slopeSlider; }
    KYT_FFT_RotarySlider& getZoomSlider() noexcept { return zoomSlider; }
    CvxFftInputFftButton& getInputButton() noexcept { return inputButton; }
    CvxFftInputFftButton& getOutputButton() noexcept { return outputButton; }

    /** The scale the controls were last laid out at ("SCALE FACTOR"). */
    float getUiScale() const noexcept { return uiScale; }

    /** The tooltip window: present only while hints are visible. */
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }

    static constexpr int tooltipDelayMs = 500;

private:
    void defineSliderTextBoxes();
    void bindKnob (KYT_FFT_RotarySlider& knob, int id, bool writesInteger);
    void showControlValue (int id);
    void setHintsVisible (bool visible);
    void writeRoute (int route);
    float storedNumber (int id) const;

    juce::QvParamsManager& manager;
    juce::Label powerLabel;
    CvxFftMainButton powerButton;
    KYT_FFT_RotarySlider resolutionSlider, speedSlider;
    CvxFftTextButton freezeButton;
    KYT_FFT_RotarySlider slopeSlider, zoomSlider;
    CvxFftInputFftButton inputButton, outputButton;
    float uiScale = 1.25f;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<ToolTipWindow_LAF> tooltipLaf;

    juce::QvParamsManager::Registrations registrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CvxFftSettingsComponent)
};

//==============================================================================
/**
    The small desktop window "QV vKYT Analyser Settings". The close button or
    Escape alone call onCloseButtonClick and then delete the window: whoever
    keeps it must hold it through a reference that notices deletion.
*/
class CvxFftSettingsWindow : public juce::DocumentWindow
{
public:
    /** `onCloseButtonClick` runs when the close button or Escape closes the
        window, just before it deletes itself; not when someone else deletes it. */
    explicit CvxFftSettingsWindow (juce::QvParamsManager& manager, std::function<void()> onCloseButtonClick = {},
                                   std::function<juce::String (int)> hintText = {});
    ~CvxFftSettingsWindow() override;

    bool keyPressed (const juce::KeyPress& key) override;
    void closeButtonPressed() override;

    /** The window's content: the controls. */
    CvxFftSettingsComponent& getSettings() noexcept { return content; }

    static constexpr const char* title = "QV vKYT Analyser Settings";

private:
    std::function<void()> onCloseButtonClick;
    CvxFftSettingsComponent content;
};
