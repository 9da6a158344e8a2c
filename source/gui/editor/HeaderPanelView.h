#pragma once

#include "gui/editor/ChannelMode.h"
#include "gui/editor/ChannelSelector.h"
#include "gui/editor/EngageButton.h"
#include "gui/editor/FocusComponent.h"
#include "gui/editor/MasterGain.h"
#include "gui/editor/PluginSignature.h"

/**
    The header bar across the top of the main view. It owns the groups
    (engage, output, focus, channel, channel mode) and the signature, lays them
    out in design units, hides the channel and focus groups in stereo, and
    shows the signature's edition line while the remembered unit's serial
    number is one of the special edition's (1000 to 1049).

    Message thread only.
*/
class HeaderPanelView : public juce::Component,
                        public juce::QvParamsManager::AutomatableParamListener,
                        public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    explicit HeaderPanelView (CalvexaParamsManager& manager);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void paramValueChanged (int id, float value) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** Whether a unit's serial number belongs to the special edition. */
    static bool isEditionSerial (juce::int64 serial) noexcept;

    EngageButton& getEngageGroup() noexcept { return *engageGroup; }
    MasterGain& getOutputGroup() noexcept { return *outputGroup; }
    ChannelMode& getChannelModeGroup() noexcept { return *channelModeGroup; }
    ChannelSelector& getChannelGroup() noexcept { return *channelGroup; }
    FocusComponent& getFocusGroup() noexcept { return *focusGroup; }
    PluginSignature& getSignature() noexcept { return *signature; }

private:
    template <class Group>
    std::unique_ptr<Group> makeGroup();

    CalvexaParamsManager& manager;
    std::unique_ptr<EngageButton> engageGroup;
    std::unique_ptr<MasterGain> outputGroup;
    std::unique_ptr<FocusComponent> focusGroup;
    std::unique_ptr<ChannelSelector> channelGroup;
    std::unique_ptr<ChannelMode> channelModeGroup;
    std::unique_ptr<PluginSignature> signature;
    juce::ColourGradient background;
    juce::QvParamsManager::Registrations registrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderPanelView)
};
