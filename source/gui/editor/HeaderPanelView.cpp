/*
 * Builds the header panel, creating each group in its constructor and placing them at fixed
 * offsets. It hides the channel and focus groups in stereo, enables the signature's label for
 * connected device serials in a fixed range, and fills the background with a vertical gradient
 * sized to the panel.
 */
#include "gui/editor/HeaderPanelView.h"

#include "gui/theme/Cvx_GUI.h"
#include "parameters/ParamsManager.h"

namespace
{
constexpr int groupRowHeight = 56;
constexpr int signatureWidth = 212;
constexpr juce::uint64 firstEditionSerial = 1000;
constexpr juce::uint64 numEditionSerials = 50;
} // namespace

// Creates a group bound to the shared manager and adds it as a visible child; the caller keeps
// ownership.
template <class Group>
std::unique_ptr<Group> HeaderPanelView::makeGroup()
{
    auto group = std::make_unique<Group> (manager);
    addAndMakeVisible (*group);
    return group;
}

HeaderPanelView::HeaderPanelView (CalvexaParamsManager& m)
    : manager (m)
{
    engageGroup = makeGroup<EngageButton>();
    outputGroup = makeGroup<MasterGain>();
    focusGroup = makeGroup<FocusComponent>();
    channelGroup = makeGroup<ChannelSelector>();
    channelModeGroup = makeGroup<ChannelMode>();
    signature = std::make_unique<PluginSignature>();
    addAndMakeVisible (*signature);

    registrations.add (manager.addParamListener (this, ParamData::idEqMode, juce::QvParamsManager::sendInitialValue));
    registrations.add (manager.addNonAutomatableParamListener (this, ParamData::naConnectedDevSn, juce::QvParamsManager::sendInitialValue));
}

// Worked cases: 1000 and 1049 pass, and 1050 fails. A serial of -1 wraps to a huge unsigned value
// and fails too.
bool HeaderPanelView::isEditionSerial (juce::int64 serial) noexcept
{
    // One unsigned comparison: negative serials wrap to huge numbers.
    return (juce::uint64) serial - firstEditionSerial < numEditionSerials;
}

void HeaderPanelView::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    engageGroup->setBounds (16, 4, 68, h - 8);

    // The row of groups: 12 units above the vertical centre of a 56-unit box.
    const auto rowTop = juce::roundToInt ((h - groupRowHeight) * 0.5) - 12;
    // The output group is right-aligned, with its left edge at w - 149.
    outputGroup->setBounds (w - 106 - 12 - 31, rowTop, 106, 68);
    channelModeGroup->setBounds (engageGroup->getRight() + 25, rowTop, 150, groupRowHeight);
    channelGroup->setBounds (channelModeGroup->getRight() + 21, rowTop, 90, groupRowHeight);
    focusGroup->setBounds (channelGroup->getRight() + 19, rowTop, 51, groupRowHeight);
    signature->setBounds (juce::roundToInt ((w - signatureWidth) * 0.5), 2, signatureWidth, 85);

    // The gradient depends on the height, so it is rebuilt on every resize.
    background = juce::ColourGradient::vertical (Cvx_GUI::headerBackgroundColour, 0.0f,
                                                 Cvx_GUI::backgroundColour, (float) h);
}

void HeaderPanelView::paint (juce::Graphics& g)
{
    g.setGradientFill (background);
    g.fillAll();
}

void HeaderPanelView::paramValueChanged (int id, float value)
{
    if (id != ParamData::idEqMode)
        return;

    // Channel and focus controls are shown only when the mode is not 0.
    const auto twoChannelMode = juce::roundToInt (value) != 0;
    focusGroup->setVisible (twoChannelMode);
    channelGroup->setVisible (twoChannelMode);
}

void HeaderPanelView::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id != ParamData::naConnectedDevSn || signature == nullptr)
        return;

    // The connected serial arrives as a var and is converted to a 64-bit integer before the range
    // check.
    signature->enableAurelleLabel (isEditionSerial ((juce::int64) value));
}
