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
    /** One row: a radio toggle with the filter's icon and a label, bound to
        one value of one switch parameter. */
    class ItemButton : public juce::Qv_ComponentWithHint<juce::ToggleButton>
    {
    public:
        /** What a row tells the panel it sits in. Message thread. */
        struct Owner
        {
            virtual ~Owner() = default;

            /** A press on the row, after the button's own press handling. */
            virtual void rowPressed (ItemButton& row) = 0;

            /** The row was clicked on, or switched off by its radio group. */
            virtual void rowClicked (ItemButton& row) = 0;

            /** A release, after the button's own release handling (which runs the click). */
            virtual void rowReleased (ItemButton& row) = 0;
        };

        ItemButton (Owner& owningPanel, const juce::String& label, FilterIconType icon, juce::Colour filterColour,
                    int switchParam, float switchValue);

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void resized() override;
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

        /** The switch parameter the row writes, and the value it writes when chosen. */
        int getSwitchParam() const noexcept { return switchParam; }
        float getSwitchValue() const noexcept { return switchValue; }

        /** The icon as laid out in the row (with its slope number where it has one). */
        const juce::Path& getIconPath() const noexcept { return iconPath; }

    private:
        void clicked() override;

        Owner& owner;
        const FilterIconType iconType;
        const juce::Colour colour;
        const int switchParam;
        const float switchValue;
        juce::Path textPath;
        juce::Path iconPath;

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

    /** A row by index, in the order they are shown (nullptr past the last). */
    ItemButton* getRow (int index) const noexcept { return items[index]; }

    /** Fades the panel out over 200 ms (a showing panel only). */
    void fadeOut();

    /** Makes the panel visible and fades it in over 200 ms. */
    void fadeIn();

    /** Hides the panel now, without a fade, also while a fade runs. */
    void hideAtOnce();

    /** The store the rows write to, and the filter the panel belongs to. */
    CalvexaParamsManager& getParamsManager() const noexcept { return manager; }
    int getFilterType() const noexcept { return filterType; }

    /** The background as laid out: the gradient and the bar between the
        high-pass panel's two pairs of rows (empty for the others). */
    const juce::ColourGradient& getBackgroundGradient() const noexcept { return backgroundGradient; }
    const juce::Path& getSeparatorPath() const noexcept { return separatorPath; }

    static constexpr int fadeMs = 200;
    static constexpr int rowHeight = 32;
    static constexpr int chartPanelWidth = 121;

private:
    struct Row
    {
        const char* text;
        FilterIconType icon;
        int param;
        float value;
        int radioGroup;
    };

    /** The rows' actions: a press opens a gesture on the row's parameter, the
        click that switches a row on writes its value and fades the panel out,
        the release closes the gesture. */
    struct RowActions : ItemButton::Owner
    {
        explicit RowActions (FilterSettingsPanel& p)
            : panel (p) {}
        void rowPressed (ItemButton& row) override;
        void rowClicked (ItemButton& row) override;
        void rowReleased (ItemButton& row) override;
        FilterSettingsPanel& panel;
    };

    void prepareMenuButtons();
    void addRow (const Row& row);

    CalvexaParamsManager& manager;
    const int filterType;
    const juce::Colour colour;
    juce::ColourGradient backgroundGradient;
    juce::Path separatorPath;
    bool hasSeparator = false;
    RowActions rowActions { *this };
    juce::OwnedArray<ItemButton> items;
    juce::QvVBlankComponentAnimator animator;

    /** The one gesture a row's press opened, -1 for none; closed once. */
    int openGestureParam = -1;
    juce::QvParamsManager::Registrations registrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterSettingsPanel)
};
