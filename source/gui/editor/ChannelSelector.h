#pragma once

#include "gui/editor/HeaderComponent.h"

/**
    The "CHANNEL" group: two radio toggles choosing the channel the editor
    works on ("SELECTED CHANNEL" 0 or 1), reading "LEFT" / "RIGHT" in dual mono
    and "MID" / "SIDE" in mid/side. In stereo the header hides it, and it keeps
    the texts of the last two-channel mode (none before the first one).

    Message thread only.
*/
class ChannelSelector : public HeaderComponent,
                        public juce::QvParamsManager::NonAutomatableParamListener,
                        public juce::QvParamsManager::AutomatableParamListener
{
public:
    enum ChMode : juce::int32
    {
        leftRight = 0,
        midSide = 1
    };

    explicit ChannelSelector (CalvexaParamsManager& manager);

    void resized() override;
    void paramValueChanged (int id, float value) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** Sets the texts (and layout) of the two buttons for a two-channel mode. */
    void setChannelMode (ChMode mode);
    ChMode getChannelMode() const noexcept { return channelMode; }

    juce::Button& getFirstButton() noexcept { return firstButton; }
    juce::Button& getSecondButton() noexcept { return secondButton; }

private:
    void buildButtons();

    /** Writes the chosen channel unless it is the one already selected. */
    void buttonClickedInternal (const juce::var& channel);

    ChMode channelMode = leftRight;
    HeaderButton firstButton { {} };
    HeaderButton secondButton { {} };
    juce::QvParamsManager::Registrations registrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelSelector)
};
