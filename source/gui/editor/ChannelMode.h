#pragma once

#include "gui/editor/HeaderComponent.h"

#include <functional>

/**
    The "CHANNEL MODE" group: three radio toggles "STEREO", "M/S" and "DUAL"
    for "EQ MODE". Choosing another mode asks for confirmation first; the
    toggles show the chosen mode while the question is open, and return to the
    mode in force when it is declined.

    On confirmation, inside one gesture on "EQ MODE": the new mode is written,
    then "SELECTED CHANNEL" is announced again (0 when going to stereo, else its
    current value) so that groups showing one channel re-evaluate. After the
    gesture, going to stereo also switches "CHANNEL FOCUS" off.

    Message thread only.
*/
class ChannelMode : public HeaderComponent,
                    public juce::QvParamsManager::AutomatableParamListener
{
public:
    explicit ChannelMode (CalvexaParamsManager& manager);
    ~ChannelMode() override;

    void resized() override;
    void paramValueChanged (int id, float value) override;

    /** Shows the confirmation question asynchronously. `onResult` is called
        later on the message thread with 1 for YES and 0 for NO (or when the
        question is closed otherwise). Returns the question's window when there
        is one, so that the group can close it if it goes first. */
    using Confirmation = std::function<juce::Component*(const juce::String& title,
                                                        const juce::String& message,
                                                        std::function<void (int result)> onResult)>;

    /** Replaces the question asked before a mode change, which by default is
        the framework's alert window (makeAlertWindowConfirmation); tests
        answer it themselves. */
    void setConfirmation (Confirmation newConfirmation) { confirm = std::move (newConfirmation); }

    static Confirmation makeAlertWindowConfirmation();

    static const juce::String alertTitle;
    static const juce::String alertMessage;

    juce::Button& getModeButton (int mode) const { return *modeButtons[mode]; }

private:
    void buildButtons();
    void buttonClickedInternal (int index);
    void confirmationClosed (int result, int newMode);
    int firstSelectedMode() const;

    /** The question asked before a mode change. */
    Confirmation confirm;

    juce::OwnedArray<HeaderButton> modeButtons;

    /** Questions still open: closed with the answer NO when this group goes,
        so none outlives the editor and blocks a later one. */
    juce::Array<juce::Component::SafePointer<juce::Component>> openQuestions;
    juce::QvParamsManager::Registration modeListening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelMode)
};
