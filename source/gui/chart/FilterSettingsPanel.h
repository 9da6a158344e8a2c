#pragma once

#include "gui/theme/Cvx_LAF_Elements.h"
#include "parameters/ParamsManager.h"
#include "qv_gui/animation/QvVBlankComponentAnimator.h"
#include "qv_gui/hints/Qv_ComponentWithHint.h"

#include <functional>

/**
    The small fading list in which the user picks a filter's variant: the
    high-pass filter's slope ("12 dB/oct", "24 dB/oct") and peak ("Flat",
    "Resonant"), or "Bell" and "Shelf" for the first and the fourth band.

    Each row is a radio toggle bound to one switch parameter. A choice made
    with the mouse is one gesture holding one write (the panel as source),
    after which the panel fades out; the rows follow their parameters at all
    times, also while the panel is open or hidden, without writing anything.
    The panel also fades out when the pointer leaves it.

    It is built hidden at alpha 0; its owner adds it where it is to appear and
    the pop-up buttons fade it in and out through its animator.

    Message thread only.
*/
class FilterSettingsPanel : public juce::Component,
                            public juce::QvParamsManager::AutomatableParamListener
{
public:
    /** One row: a radio toggle with the filter's icon and a label. */
    class ItemButton : public juce::Qv_ComponentWithHint<juce::ToggleButton>
    {
    public:
        ItemButton (const juce::String& label, FilterIconType icon, juce::Colour filterColour);

        /** Called after the button's own press handling. */
        std::function<void()> onMouseDown = [] {};

        /** Called after the button's own release handling (which runs the click). */
        std::function<void()> onMouseUp = [] {};

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void resized() override;
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

        const FilterIconType iconType;
        const juce::Colour colour;
        juce::Path textPath;
        juce::Path iconPath;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ItemButton)
    };

    /** filterType: a filter identifier (HPF, EQ1 or EQ4 of either channel);
        any other gives a panel without rows. */
    FilterSettingsPanel (CalvexaParamsManager& manager, int filterType, juce::Colour colour);
    ~FilterSettingsPanel() override;

    /** Message thread: keeps the row states in step with their parameters. */
    void paramValueChanged (int id, float value) override;

    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override { juce::ignoreUnused (e); }
    void visibilityChanged() override {}
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    int getNumRows() const noexcept { return items.size(); }

    /** Fades the panel out over 200 ms (a showing panel only). */
    void fadeOut();

    /** Makes the panel visible and fades it in over 200 ms. */
    void fadeIn();

    /** Hides the panel now, without a fade, also while a fade runs. */
    void hideAtOnce();

    static constexpr int fadeMs = 200;
    static constexpr int rowHeight = 32;
    static constexpr int chartPanelWidth = 121;

    CalvexaParamsManager& manager;
    const int filterType;
    const juce::Colour colour;
    juce::ColourGradient backgroundGradient;
    juce::Path separatorPath;
    bool hasSeparator = false;
    juce::OwnedArray<ItemButton> items;
    juce::QvVBlankComponentAnimator animator;

private:
    struct Row
    {
        const char* text;
        FilterIconType icon;
        int param;
        float value;
        int radioGroup;
    };

    void prepareMenuButtons();
    void addRow (const Row& row);

    /** The one gesture a row's press opened, -1 for none; closed once. */
    int openGestureParam = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterSettingsPanel)
};
