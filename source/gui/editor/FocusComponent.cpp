/*
 * Connects the header's single "FOCUS" toggle to the channel-focus parameter in both directions.
 * Clicks write 1 or 0, and announcements set the toggle without notification and repaint.
 */
#include "gui/editor/FocusComponent.h"

#include "parameters/ParamsManager.h"

FocusComponent::FocusComponent (CalvexaParamsManager& m)
    : HeaderComponent ({}, m)
{
    buildButton();
}

void FocusComponent::buildButton()
{
    focusButton.setHintParamId (manager, ParamData::naNonAutomatableParamId, ParamData::naChannelFocus);
    addAndMakeVisible (focusButton);

    focusButton.onClick = [this] {
        manager.setNonAutomatableParamValue (this, ParamData::naChannelFocus, focusButton.getToggleState() ? 1 : 0);
        repaint();
    };

    // Places the button before the listener's initial value arrives.
    resized();
    focusListening = manager.addNonAutomatableParamListener (this, ParamData::naChannelFocus, juce::QvParamsManager::sendInitialValue);
}

void FocusComponent::resized()
{
    HeaderComponent::resized();

    const auto y = controlsTop();
    // Height equals the top offset, so the button fills the lower half of the group.
    focusButton.setBounds (1, y, getWidth() - 2, y);
}

void FocusComponent::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id != ParamData::naChannelFocus)
        return;

    // Any positive value counts as on.
    focusButton.setToggleState ((float) (double) value > 0.0f, juce::dontSendNotification);
    repaint();
}
