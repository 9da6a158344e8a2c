#pragma once

#include "gui/editor/HeaderComponent.h"

/**
    The focus group: one plain toggle "FOCUS" for "CHANNEL FOCUS". Shown only
    in the two-channel modes (the header hides it in stereo).

    Message thread only.
*/
class FocusComponent : public HeaderComponent,
                       public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    explicit FocusComponent (CalvexaParamsManager& manager);

    void resized() override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    juce::Button& getFocusButton() noexcept { return focusButton; }

private:
    void buildButton();

    HeaderButton focusButton { "FOCUS" };
    juce::QvParamsManager::Registration focusListening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FocusComponent)
};
