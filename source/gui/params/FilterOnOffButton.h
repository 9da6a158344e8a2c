#pragma once

#include "gui/theme/Cvx_LAF_Elements.h"
#include "parameters/ParamsManager.h"
#include "qv_gui/hints/Qv_ComponentWithHint.h"

#include <vector>

/**
    The strip at the top of a band box: the filter's icon on a tab, engaging
    or bypassing the filter when clicked.

    The toggle state is "engaged" and follows the filter's bypass parameter;
    a click flips it before the click action (installed by the owner) writes
    it. The icon follows the filter's variant: high-pass slope and resonance,
    bell or shelf. Icon and tint are in the filter's colour while engaged and
    in the theme's label grey while bypassed. Hover, press, release and click
    go to its Owner, so the box can write the bypass and publish which filter
    the pointer is on.

    Message thread only.
*/
class FilterOnOffButton : public juce::Qv_ComponentWithHint<juce::Button>,
                          public juce::QvParamsManager::AutomatableParamListener
{
public:
    /** What the strip tells the band box it sits in, each before the button's
        own handling. Message thread. */
    struct Owner
    {
        virtual ~Owner() = default;

        /** A press on the strip begins. */
        virtual void onOffPressed() = 0;

        /** The pointer entered the strip. */
        virtual void onOffEntered() = 0;

        /** A press ends; the click it makes (if any) comes after this. */
        virtual void onOffReleased() = 0;

        /** A click flipped the strip: engaged is its new state. */
        virtual void onOffClicked (bool engaged) = 0;
    };

    /** Listens to the filter's bypass and variant parameters with immediate
        delivery. `filterId` is a filter of one channel; a passive box passes
        its lo boost id. */
    FilterOnOffButton (Owner& owner, CalvexaParamsManager& manager, int filterId, juce::Colour filterColour);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void resized() override;
    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

    /** Message thread: bypass sets the toggle state (without notification),
        the variant parameters choose the icon. */
    void paramValueChanged (int id, float value) override;

    /** Sets the icon and its slope label ("12" or "24" for the high-pass icons). */
    void setFilterIcon (FilterIconType type);

    /** Set by the band box while the box itself is highlighted: the button then
        leaves out its own engaged tint. */
    void setBoxHighlighted (bool shouldBeHighlighted);

    FilterIconType getIconType() const noexcept { return iconType; }
    const juce::String& getIconLabel() const noexcept { return iconLabel; }
    float getHoverAlpha() const noexcept { return hoverAlpha; }
    int getBypassParam() const noexcept { return bypassParam; }

    /** The colour the icon is filled with now. */
    juce::Colour getIconColour() const;

private:
    void clicked() override;
    void updateHighPassIcon (int slopeId, int resonantId);
    void updateShelfIcon (float value, FilterIconType shelf);

    Owner& owner;
    CalvexaParamsManager& manager;
    FilterIconType iconType = bell;
    juce::Colour filterColour;
    juce::Path tabPath, iconPath, drawnIconPath;
    bool boxHighlighted = false;
    juce::String iconLabel;
    int bypassParam = -1;
    float hoverAlpha = 0.6f;
    juce::QvParamsManager::Registrations registrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterOnOffButton)
};
