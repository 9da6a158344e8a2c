#include "parameters/ParameterLinkers.h"
#include "parameters/ParamData.h"
#include "qv_core/params/QvDawParameter.h"
#include "qv_hid/parameters/HidAutomatableParameter.h"

namespace LinkMessage
{
juce::String make (Command cmd, int id, float value)
{
    const auto valueText = cmd == set ? juce::String (value) : juce::String ("0");
    return juce::String ((int) cmd) + "|" + juce::String (id) + "|" + valueText;
}

void apply (const juce::String& message, juce::QvParamsManager& manager,
            juce::QvParamsManager::AutomatableParamListener* source)
{
    const auto fields = juce::StringArray::fromTokens (message, "|", "\"");

    if (fields.size() < 3)
        return;

    const auto cmd = fields[0].getIntValue();
    const auto id = fields[1].getIntValue();
    const auto value = fields[2].getFloatValue();

    switch (cmd)
    {
    case set: manager.setParamValue (source, id, value); break;
    case beginGesture: manager.beginParamGesture (source, id); break;
    case endGesture: manager.endParamGesture (source, id); break;
    default: break;
    }
}
}

bool isHostOrHardwareSource (const juce::QvParamsManager::AutomatableParamListener* source)
{
    return dynamic_cast<const juce::QvDawParameter*> (source) != nullptr
           || dynamic_cast<const juce::HidAutomatableParameter*> (source) != nullptr;
}

static bool isStereoMode (float eqMode)
{
    return juce::roundToInt (eqMode) == 0;
}

//==============================================================================
StereoParameterLinker::StereoParameterLinker (juce::QvParamsManager& m, int left, int right)
    : manager (m)
    , leftId (left)
    , rightId (right)
{
    manager.addParamListener (this, leftId, juce::QvParamsManager::noInitialValue);
    manager.addParamListener (this, rightId, juce::QvParamsManager::noInitialValue);
    manager.addParamListener (this, ParamData::idEqMode, juce::QvParamsManager::sendInitialValue);
    addActionListener (this);
}

StereoParameterLinker::~StereoParameterLinker()
{
    removeActionListener (this);
    manager.removeParamListener (this, leftId);
    manager.removeParamListener (this, rightId);
    manager.removeParamListener (this, ParamData::idEqMode);
}

void StereoParameterLinker::sendToTwin (LinkMessage::Command cmd, int id, float value)
{
    if (id == leftId)
        sendActionMessage (LinkMessage::make (cmd, rightId, value));
    else if (id == rightId)
        sendActionMessage (LinkMessage::make (cmd, leftId, value));
}

void StereoParameterLinker::actionListenerCallback (const juce::String& message)
{
    // A message sent before the linker was switched off is dropped too.
    if (enabled)
        LinkMessage::apply (message, manager, this);
}

void StereoParameterLinker::paramValueChanged (AutomatableParamListener* source, int id, float value)
{
    if (id == ParamData::idEqMode)
    {
        linked = isStereoMode (value);
        return;
    }

    if (! enabled || ! linked || source == this || isHostOrHardwareSource (source)
        || dynamic_cast<AutoQSetter*> (source) != nullptr)
        return;

    sendToTwin (LinkMessage::set, id, value);
}

void StereoParameterLinker::paramGestureChanged (AutomatableParamListener* source, int id, bool starting)
{
    if (! enabled || ! linked || source == this || dynamic_cast<AutoQSetter*> (source) != nullptr)
        return;

    sendToTwin (starting ? LinkMessage::beginGesture : LinkMessage::endGesture, id, 0.0f);
}

//==============================================================================
EngageParameterLinker::EngageParameterLinker (juce::QvParamsManager& m, int left, int right)
    : StereoParameterLinker (m, left, right)
{
    manager.addNonAutomatableParamListener (this, ParamData::naLinkedEngage, juce::QvParamsManager::sendInitialValue);
}

EngageParameterLinker::~EngageParameterLinker()
{
    manager.removeNonAutomatableParamListener (this, ParamData::naLinkedEngage);
}

void EngageParameterLinker::paramValueChanged (AutomatableParamListener* source, int id, float value)
{
    if (id == ParamData::idEqMode)
    {
        linked = (bool) manager.getNonAutomatableParamValue (ParamData::naLinkedEngage) || isStereoMode (value);
        return;
    }

    // Engage switches from the unit are mirrored as well; only the host's are not.
    if (! enabled || ! linked || source == this || dynamic_cast<juce::QvDawParameter*> (source) != nullptr)
        return;

    sendToTwin (LinkMessage::set, id, value);
}

void EngageParameterLinker::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id == ParamData::naLinkedEngage)
        linked = (bool) value || isStereoMode (manager.getParamValue (ParamData::idEqMode));
}

//==============================================================================
AutoQSetter::AutoQSetter (juce::QvParamsManager& m, int gain, int bandwidth, int autoQ)
    : manager (m)
    , gainId (gain)
    , bandwidthId (bandwidth)
    , autoQId (autoQ)
{
    manager.addParamListener (this, gainId, juce::QvParamsManager::noInitialValue);
    manager.addParamListener (this, autoQId, juce::QvParamsManager::sendInitialValue);
    addActionListener (this);
}

AutoQSetter::~AutoQSetter()
{
    removeActionListener (this);
    manager.removeParamListener (this, gainId);
    manager.removeParamListener (this, autoQId);
}

float AutoQSetter::bandwidthForGain (float gainDb)
{
    const auto& gains = ParamData::eq_GainArray;
    const auto tenths = std::isfinite (gainDb) ? juce::roundToInt (juce::jlimit (-1000.0f, 1000.0f, gainDb) * 10.0f) : 0;

    const auto upper = std::lower_bound (gains.begin(), gains.end(), tenths);
    size_t index;

    if (upper == gains.begin())
        index = 0;
    else if (upper == gains.end())
        index = gains.size() - 1;
    else
    {
        const auto above = (size_t) std::distance (gains.begin(), upper);
        // The closer neighbour; the upper one on a tie.
        index = (tenths - gains[above - 1] < gains[above] - tenths) ? above - 1 : above;
    }

    return (float) ParamData::eq_QArray[(size_t) ParamData::autoQIndexArray[index]] / 10.0f;
}

void AutoQSetter::actionListenerCallback (const juce::String& message)
{
    if (enabled)
        LinkMessage::apply (message, manager, this);
}

void AutoQSetter::paramValueChanged (AutomatableParamListener* source, int id, float value)
{
    if (id == autoQId)
    {
        // The switch is followed also while the setter is silent (a stored
        // row being applied), or gains would go on moving the bandwidth of a
        // band whose auto-Q an undo or a recall has switched off.
        autoQOn = value >= 0.5f;

        // Switching auto-Q on sets the bandwidth from the present gain.
        if (enabled && autoQOn)
        {
            paramGestureChanged (nullptr, gainId, true);
            paramValueChanged (nullptr, gainId, manager.getParamValue (gainId));
            paramGestureChanged (nullptr, gainId, false);
        }

        return;
    }

    if (enabled && autoQOn && id == gainId && ! isHostOrHardwareSource (source))
        sendActionMessage (LinkMessage::make (LinkMessage::set, bandwidthId, bandwidthForGain (value)));
}

void AutoQSetter::paramGestureChanged (AutomatableParamListener*, int id, bool starting)
{
    if (enabled && autoQOn && id == gainId)
        sendActionMessage (LinkMessage::make (starting ? LinkMessage::beginGesture : LinkMessage::endGesture, bandwidthId, 0.0f));
}
