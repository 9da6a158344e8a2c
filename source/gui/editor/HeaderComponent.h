#pragma once

#include "qv_gui/hints/Qv_ComponentWithHint.h"

class CalvexaParamsManager;

/**
    One group of the header bar: an optional title across its upper half and
    its controls in the lower half. The title is the component's name; a group
    with an empty title paints nothing. Groups have no background of their own.

    Message thread only.
*/
class HeaderComponent : public juce::Component
{
public:
    HeaderComponent (const juce::String& title, CalvexaParamsManager& manager);

    void paint (juce::Graphics& g) override;

    /** Lays out the title area. Groups that override this call it first and
        place their controls below titleArea. */
    void resized() override;

    juce::Rectangle<int> getTitleArea() const noexcept { return titleArea; }
    bool hasTitle() const noexcept { return titled; }

protected:
    CalvexaParamsManager& manager;

    /** Whether a group that shows one channel shows the second one for this
        announcement of "SELECTED CHANNEL": only outside stereo, for a channel
        of 0.5 or more. */
    bool showsSecondChannel (const juce::var& selectedChannel) const;

    /** The top of the controls' row: half the group's height. */
    int controlsTop() const { return juce::roundToInt (getHeight() * 0.5); }

private:
    const bool titled;
    juce::Rectangle<int> titleArea;
    juce::Font titleFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderComponent)
};

//==============================================================================
/**
    A text toggle of the header (channel mode, channel and focus). Only its
    text is drawn, in the header toggle colour that shows on, pressed and
    hovered states through alpha alone. A click toggles it.

    Message thread only.
*/
class HeaderButton : public juce::Qv_ComponentWithHint<juce::Button>
{
public:
    explicit HeaderButton (const juce::String& buttonText);

    void resized() override;
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

private:
    juce::Font textFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderButton)
};
