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

std::optional<Fields> read (const juce::String& message)
{
    const auto fields = juce::StringArray::fromTokens (message, "|", "\"");

    if (fields.size() < 3)
        return std::nullopt;

    return Fields { fields[0].getIntValue(), fields[1].getIntValue(), fields[2].getFloatValue() };
}

void apply (const juce::String& message, juce::QvParamsManager& manager,
            juce::QvParamsManager::AutomatableParamListener* source)
{
    const auto fields = read (message);

    if (! fields)
        return;

    switch (fields->cmd)
    {
    case set: manager.setParamValue (source, fields->id, fields->value); break;
    case beginGesture: manager.beginParamGesture (source, fields->id); break;
    case endGesture: manager.endParamGesture (source, fields->id); break;
    default: break;
    }
}
}

//==============================================================================
LinkRelay::LinkRelay (const LinkSwitch& owner, juce::QvParamsManager& m,
                      juce::QvParamsManager::AutomatableParamListener& w)
    : ownerSwitch (owner)
    , manager (m)
    , writer (w)
{
}

void LinkRelay::send (LinkMessage::Command cmd, int target, float value)
{
    messages.post ([this, message = LinkMessage::make (cmd, target, value), replacements = ownerSwitch.countReplacements()] {
        deliver (message, ownerSwitch && ownerSwitch.countReplacements() == replacements);
    });
}

void LinkRelay::stop()
{
    stopped = true;
    messages.stop();
}

void LinkRelay::sendValue (int target, float value)
{
    if (! stopped)
        send (LinkMessage::set, target, value);
}

void LinkRelay::sendBegin (int target)
{
    if (stopped)
        return;

    ++counts[target].sent;
    send (LinkMessage::beginGesture, target, 0.0f);
}

void LinkRelay::sendEndIfBegun (int target)
{
    if (stopped)
        return;

    const auto found = counts.find (target);

    if (found == counts.end() || found->second.sent <= 0)
        return;

    --found->second.sent;
    send (LinkMessage::endGesture, target, 0.0f);
}

bool LinkRelay::hasBegun (int target) const
{
    const auto found = counts.find (target);
    return found != counts.end() && found->second.sent > 0;
}

void LinkRelay::deliver (const juce::String& message, bool enabled)
{
    const auto fields = LinkMessage::read (message);

    if (stopped || ! fields)
        return;

    switch (fields->cmd)
    {
    case LinkMessage::set:
        // Also one sent before the values were last replaced: it was worked
        // out from values that are gone.
        if (enabled)
            manager.setParamValue (&writer, fields->id, fields->value);

        break;

    case LinkMessage::beginGesture:
        if (enabled)
        {
            ++counts[fields->id].delivered;
            manager.beginParamGesture (&writer, fields->id);
        }

        break;

    case LinkMessage::endGesture:
        // Ends what its begin opened, switched off or not; the end of a
        // dropped begin is dropped with it.
        if (auto found = counts.find (fields->id); found != counts.end() && found->second.delivered > 0)
        {
            --found->second.delivered;
            manager.endParamGesture (&writer, fields->id);
        }

        break;

    default:
        break;
    }
}

void LinkRelay::endDeliveredGestures()
{
    for (auto& [target, count] : counts)
    {
        for (; count.delivered > 0; --count.delivered)
            manager.endParamGesture (&writer, target);

        count.sent = 0;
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
    registrations.add (manager.addParamListener (this, leftId, juce::QvParamsManager::noInitialValue));
    registrations.add (manager.addParamListener (this, rightId, juce::QvParamsManager::noInitialValue));
    registrations.add (manager.addParamListener (this, ParamData::idEqMode, juce::QvParamsManager::sendInitialValue));
}

StereoParameterLinker::~StereoParameterLinker()
{
    // First, before anything a message uses goes.
    relay.stop();
}

int StereoParameterLinker::twinOf (int id) const noexcept
{
    if (id == leftId)
        return rightId;

    return id == rightId ? leftId : -1;
}

void StereoParameterLinker::sendValueToTwin (int id, float value)
{
    if (const auto twin = twinOf (id); twin >= 0)
        relay.sendValue (twin, value);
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

    sendValueToTwin (id, value);
}

void StereoParameterLinker::paramGestureChanged (AutomatableParamListener* source, int id, bool starting)
{
    const auto twin = twinOf (id);

    if (twin < 0)
        return;

    // Every mirrored begin gets its end, from whichever source the gesture
    // ends and whatever the mode or the switch did meanwhile.
    if (! starting)
    {
        relay.sendEndIfBegun (twin);
        return;
    }

    if (! enabled || ! linked || source == this || dynamic_cast<AutoQSetter*> (source) != nullptr)
        return;

    // A gesture on a channel that already has one mirrored from its twin (or
    // on its way) belongs to that one: mirrored back, each channel would hold
    // the other's gesture open for good.
    if (! relay.hasBegun (id))
        relay.sendBegin (twin);
}

//==============================================================================
EngageParameterLinker::EngageParameterLinker (juce::QvParamsManager& m, int left, int right)
    : StereoParameterLinker (m, left, right)
{
    linkedEngageListening = manager.addNonAutomatableParamListener (this, ParamData::naLinkedEngage, juce::QvParamsManager::sendInitialValue);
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

    sendValueToTwin (id, value);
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
    registrations.add (manager.addParamListener (this, gainId, juce::QvParamsManager::noInitialValue));
    registrations.add (manager.addParamListener (this, autoQId, juce::QvParamsManager::sendInitialValue));
}

AutoQSetter::~AutoQSetter()
{
    // First, before anything a message uses goes.
    relay.stop();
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
        relay.sendValue (bandwidthId, bandwidthForGain (value));
}

void AutoQSetter::paramGestureChanged (AutomatableParamListener*, int id, bool starting)
{
    if (id != gainId)
        return;

    // A bandwidth gesture begun for a gain gesture ends with it, also when
    // auto-Q or the setter was switched off meanwhile.
    if (! starting)
        relay.sendEndIfBegun (bandwidthId);
    else if (enabled && autoQOn)
        relay.sendBegin (bandwidthId);
}
