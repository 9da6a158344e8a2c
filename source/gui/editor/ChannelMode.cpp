#include "gui/editor/ChannelMode.h"

#include "parameters/ParamsManager.h"

namespace
{
constexpr int channelRadioGroup = 109;
constexpr int stereoMode = 0;

const char* const modeTexts[] = { "STEREO", "M/S", "DUAL" };

/** x offset from the previous button's right edge (the first from the
    group's left edge) and width of each mode button. */
constexpr int modeButtonGaps[] = { 2, 1, 1 };
constexpr int modeButtonWidths[] = { 58, 38, 50 };
} // namespace

const juce::String ChannelMode::alertTitle = "You are about to change channel mode.";
const juce::String ChannelMode::alertMessage = "Do you want to proceed?";

ChannelMode::ChannelMode (CalvexaParamsManager& m)
    : HeaderComponent ("CHANNEL MODE", m)
    , confirm (makeAlertWindowConfirmation())
{
    buildButtons();
}

ChannelMode::~ChannelMode()
{
    // Answering a question after the group is gone must not act on it: the
    // answer's callback checks for the group, and the question is closed here
    // (its callback then runs later, with the group already gone).
    for (auto& question : openQuestions)
        if (auto* window = question.getComponent())
            window->exitModalState (0);
}

ChannelMode::Confirmation ChannelMode::makeAlertWindowConfirmation()
{
    return [] (const juce::String& title, const juce::String& message, std::function<void (int)> onResult) -> juce::Component* {
        // The first button answers 1, the second 0; closing it otherwise answers 0.
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::NoIcon)
                                          .withTitle (title)
                                          .withMessage (message)
                                          .withButton ("YES")
                                          .withButton ("NO"),
                                      std::move (onResult));

        // Shown at once on the message thread: the newest modal window is it.
        return dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    };
}

void ChannelMode::buildButtons()
{
    for (int i = 0; i < 3; ++i)
    {
        auto* button = modeButtons.add (new HeaderButton (modeTexts[i]));
        addAndMakeVisible (button);
        button->setHintParamId (manager, ParamData::naAutomatableParamId, ParamData::idEqMode);
        button->setRadioGroupId (channelRadioGroup, juce::dontSendNotification);
        button->onClick = [this, i] { buttonClickedInternal (i); };
    }

    modeListening = manager.addParamListener (this, ParamData::idEqMode, juce::QvParamsManager::sendInitialValue);
}

void ChannelMode::resized()
{
    HeaderComponent::resized();

    const auto y = controlsTop();
    int x = 0;

    for (int i = 0; i < modeButtons.size(); ++i)
    {
        x += modeButtonGaps[i];
        modeButtons[i]->setBounds (x, y, modeButtonWidths[i], y);
        x += modeButtonWidths[i];
    }
}

void ChannelMode::paramValueChanged (int id, float value)
{
    if (id != ParamData::idEqMode)
        return;

    for (int i = 0; i < modeButtons.size(); ++i)
        modeButtons[i]->setToggleState (juce::roundToInt (value) == i, juce::dontSendNotification);

    repaint();
}

int ChannelMode::firstSelectedMode() const
{
    for (int i = 0; i < modeButtons.size(); ++i)
        if (modeButtons[i]->getToggleState())
            return i;

    return stereoMode;
}

void ChannelMode::buttonClickedInternal (int index)
{
    // A click on an unselected radio toggle first turns the selected one off,
    // which runs that one's handler too: it stops here.
    if (! modeButtons[index]->getToggleState())
    {
        repaint();
        return;
    }

    const auto newMode = firstSelectedMode();

    if (newMode == juce::roundToInt (manager.getParamValue (ParamData::idEqMode)))
    {
        repaint();
        return;
    }

    // The editor may close while the question is open: the answer then finds
    // no group and does nothing.
    auto onAnswer = [group = juce::Component::SafePointer<ChannelMode> (this), newMode] (int result) {
        if (auto* self = group.getComponent())
            self->confirmationClosed (result, newMode);
    };

    auto* question = confirm (alertTitle, alertMessage, std::move (onAnswer));

    if (question != nullptr)
        openQuestions.add (question);

    repaint();
}

void ChannelMode::confirmationClosed (int result, int newMode)
{
    openQuestions.removeIf ([] (const auto& q) { return q == nullptr || ! q->isCurrentlyModal (false); });

    if (result != 1)
    {
        paramValueChanged (ParamData::idEqMode, manager.getParamValue (ParamData::idEqMode));
        return;
    }

    manager.beginParamGesture (this, ParamData::idEqMode);
    manager.setParamValue (this, ParamData::idEqMode, (float) newMode);

    // Announced again also when unchanged: the groups that show one channel
    // decide which one only when they hear the selected channel.
    if (newMode == stereoMode)
        manager.setNonAutomatableParamValue (nullptr, ParamData::naSelectedChannel, 0);
    else
        manager.setNonAutomatableParamValue (nullptr, ParamData::naSelectedChannel,
                                             manager.getNonAutomatableParamValue (ParamData::naSelectedChannel));

    manager.endParamGesture (this, ParamData::idEqMode);

    const auto focus = (double) manager.getNonAutomatableParamValue (ParamData::naChannelFocus);

    if (firstSelectedMode() == stereoMode && juce::roundToInt (focus) != 0)
        manager.setNonAutomatableParamValue (nullptr, ParamData::naChannelFocus, 0);
}
