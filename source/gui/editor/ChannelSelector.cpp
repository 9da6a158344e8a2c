/*
 * Builds the channel group's two radio buttons and keeps them in step with two parameters. The eq
 * mode picks the buttons' texts and widths from a placement table. The selected channel decides
 * which button is on. A click writes the channel to the manager only when it differs, and the
 * manager's announcement is what sets the toggles. Both listeners are registered with the initial
 * value sent, so texts and toggles are set during construction.
 */
#include "gui/editor/ChannelSelector.h"

#include "parameters/ParamsManager.h"

namespace
{
// Shared by both buttons, so turning one on turns the other off.
constexpr int channelRadioGroup = 109;

struct ButtonPlacement
{
    int firstX, firstWidth, secondWidth;
    const char* firstText;
    const char* secondText;
};

// Indexed by ChMode, so the order must match the enum: row 0 for leftRight, row 1 for midSide.
constexpr ButtonPlacement placements[] = {
    { 1, 39, 48, "LEFT", "RIGHT" }, // left/right
    { 5, 38, 41, "MID", "SIDE" }    // mid/side
};
} // namespace

ChannelSelector::ChannelSelector (CalvexaParamsManager& m)
    : HeaderComponent ("CHANNEL", m)
{
    buildButtons();
}

void ChannelSelector::buildButtons()
{
    for (auto* button : { &firstButton, &secondButton })
    {
        button->setHintParamId (manager, ParamData::naNonAutomatableParamId, ParamData::naSelectedChannel);
        button->setRadioGroupId (channelRadioGroup, juce::dontSendNotification);
        addAndMakeVisible (button);
    }

    // The handler of the button a click turns off runs too, and does nothing.
    firstButton.onClick = [this] {
        if (firstButton.getToggleState())
            buttonClickedInternal (0.0);
    };

    secondButton.onClick = [this] {
        if (secondButton.getToggleState())
            buttonClickedInternal (1.0);
    };

    // Both registrations send the current value at once, so setChannelMode runs while the bounds
    // are still empty and only stores the mode and texts.
    registrations.add (manager.addNonAutomatableParamListener (this, ParamData::naSelectedChannel, juce::QvParamsManager::sendInitialValue));
    registrations.add (manager.addParamListener (this, ParamData::idEqMode, juce::QvParamsManager::sendInitialValue));
}

void ChannelSelector::resized()
{
    HeaderComponent::resized();

    const auto& p = placements[channelMode];
    const auto y = controlsTop();
    firstButton.setBounds (p.firstX, y, p.firstWidth, y);
    secondButton.setBounds (firstButton.getRight() + 1, y, p.secondWidth, y);
}

void ChannelSelector::setChannelMode (ChMode mode)
{
    channelMode = mode;
    firstButton.setButtonText (placements[mode].firstText);
    secondButton.setButtonText (placements[mode].secondText);

    // Lays out again only once the group has a size; before that, the first resized() picks up the
    // stored placement.
    if (! getBounds().isEmpty())
        resized();
}

void ChannelSelector::paramValueChanged (int id, float value)
{
    if (id != ParamData::idEqMode)
        return;

    // Stereo (0) keeps the texts of the last two-channel mode.
    switch (juce::roundToInt (value))
    {
    case 1:
        setChannelMode (midSide);
        break;
    case 2:
        setChannelMode (leftRight);
        break;
    default:
        break;
    }
}

void ChannelSelector::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id != ParamData::naSelectedChannel)
        return;

    // A value rounding to 0 turns the first button on; every other value, 1 or not, turns the
    // second one on.
    const auto firstOn = juce::roundToInt ((double) value) == 0;
    // Set without notification, so the onClick handlers do not run and nothing is written back to
    // the manager.
    firstButton.setToggleState (firstOn, juce::dontSendNotification);
    secondButton.setToggleState (! firstOn, juce::dontSendNotification);
}

void ChannelSelector::buttonClickedInternal (const juce::var& channel)
{
    if (channel != manager.getNonAutomatableParamValue (ParamData::naSelectedChannel))
        manager.setNonAutomatableParamValue (this, ParamData::naSelectedChannel, channel);
}
