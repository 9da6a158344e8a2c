/*
 * Connects each passive control group's curve node to the parameter manager. A node registers only
 * while its channel is the selected one. Parameter changes and handle drags update the node's own
 * passive-network model, recompute the curve and move the handle. The base class combines channel
 * engage with passive bypass and places the handle on the curve. Subclasses map their parameter
 * ids per channel, set their group's controls on the model and write dragged values back.
 * Per-channel ids are the left id plus one, and second-channel filter ids are the first-channel id
 * shifted by secondChannelShift.
 */
#include "gui/graph/PassivePartGraphNodes.h"

#include "gui/graph/CurvePaths.h"
#include "gui/graph/PassiveCurvePoint.h"
#include "gui/theme/Cvx_GUI.h"

#include <cmath>

using namespace ParamData;

namespace
{
bool isOn (float value) noexcept
{
    // Rounds before comparing, so 0.4 counts as off and 0.6 as on.
    return std::nearbyint (value) != 0.0f;
}

/** A knob position as the curve draws it: below 0 as 0, above 10 as 10. */
float clampKnob (float value) noexcept
{
    // Example: -0.3 draws as 0, 12 as 10, and 4.5 stays 4.5.
    return value < 0.0f ? 0.0f : juce::jmin (value, 10.0f);
}

/** Stores `value` and returns true when it differs from what was stored. */
bool changeTo (float& stored, float value) noexcept
{
    // Exact float comparison; a repeated value lets the caller skip the model update, the
    // recomputation and the handle call.
    if (stored == value)
        return false;

    stored = value;
    return true;
}

int forChannel (int firstChannelId, int channel) noexcept
{
    // Channel 0 takes the first id and any other channel the next one: for channel 1, idEngageL
    // becomes idEngageL + 1.
    return firstChannelId + (channel == 0 ? 0 : 1);
}

FilterHandleId filterFor (int firstChannelFilter, int channel) noexcept
{
    // Channel 0 keeps the first-channel filter id; any other channel shifts it left by
    // secondChannelShift.
    return static_cast<FilterHandleId> (channel == 0 ? firstChannelFilter : firstChannelFilter << secondChannelShift);
}

float element (const juce::Array<juce::var>& values, int index)
{
    // Reads a drag element as double and then float; callers check the array's length before
    // indexing.
    return static_cast<float> (static_cast<double> (values.getReference (index)));
}
} // namespace

//==============================================================================
PassivePartGraphNode::PassivePartGraphNode (CalvexaParamsManager& manager, int channelIndex, juce::Colour curveColour,
                                            FilterHandleId id, HandleMaker handleMaker)
    : FilterPartGraphNode (manager, channelIndex, curveColour, id, std::move (handleMaker))
    , engageId (forChannel (idEngageL, channelIndex))
    , passiveBypassId (forChannel (idPulBypassL, channelIndex))
{
}

PassivePartGraphNode::~PassivePartGraphNode() = default;

void PassivePartGraphNode::setGraphSize (int width, int height, bool recurse)
{
    // Makes room for the curve at the new width before the base class takes the size.
    curve_paths::reserveCurvePathSpace (curveInDecibels, width);
    FilterPartGraphNode::setGraphSize (width, height, recurse);
}

void PassivePartGraphNode::multiplyFilterInto (FilterGraphData& data)
{
    // Applies the node's own model; the only controls this file sets on it are the group's own.
    applyPultecToGraphData (&data, model.getElements());
}

void PassivePartGraphNode::recalculateNodeHandle()
{
    // Capped at the computed magnitudes, so a graph wider than them never makes the area path read
    // past their end.
    const auto width = juce::jmin (graphWidth, getNumMagnitudes());
    curve_paths::buildAreaPath (curveInDecibels, getMagnitudes(), width, {});
    // The crossing is found in dB on the unmapped curve, and only then mapped to a chart row
    // through dbToY.
    handlePoint = passive_curve_point::pointOnCurveForFreq (handleFrequency(), curveInDecibels, graphWidth, graphHeight, chartFreqRange)
                      .transformedBy (dbToY);

    // The handle moves there with the value setters that follow the recomputation.
    if (handle != nullptr)
        handle->setNodePoint (handlePoint);
}

//==============================================================================
void PassivePartGraphNode::updateListenersImplementation (bool add)
{
    // Selection is read from the manager when registering; a node for another channel registers
    // nothing and falls through to unregistering.
    const auto selected = static_cast<int> (paramsManager.getNonAutomatableParamValue (naSelectedChannel));

    if (add && selected == channel)
    {
        // Ranges come first, because initial values delivered by the registrations below are
        // snapped with them (the lo boost knob and the partner frequency).
        fetchRanges();
        registrations.add (paramsManager.addParamListener (this, engageId, juce::QvParamsManager::sendInitialValue));

        listenToPointerValues (true);
        // The bypass and group handlers check isSelected(), which reads selectedChannel, not the
        // value read above.
        registrations.add (paramsManager.addParamListener (this, passiveBypassId, juce::QvParamsManager::sendInitialValue));

        for (auto id : groupParamIds())
            registrations.add (paramsManager.addParamListener (this, id, juce::QvParamsManager::sendInitialValue));

        // No initial value: only drags that arrive while registered are applied.
        registrations.add (paramsManager.addNonAutomatableParamListener (this, naHandleXyqDrag, juce::QvParamsManager::noInitialValue));

        if (handle != nullptr)
            handle->updateListeners (true);

        return;
    }

    // Reached on removal and also when add is asked for an unselected channel, so a node whose
    // channel lost the selection stops listening.
    registrations.clear();
    listenToPointerValues (false);

    if (handle != nullptr)
        handle->updateListeners (false);
}

void PassivePartGraphNode::paramValueChanged (int id, float value)
{
    if (id == engageId)
    {
        // Engage is taken whatever the selection, unlike the bypass below.
        channelEngaged = isOn (value);
        updateEngaged();
    }
    else if (id == passiveBypassId && isSelected())
    {
        const auto bypassed = isOn (value);

        if (bypassed == passiveBypassed)
            return;

        passiveBypassed = bypassed;
        updateEngaged();
    }
}

void PassivePartGraphNode::updateEngaged()
{
    // Both switches decide together: a bypassed section shows as bypassed in an
    // engaged channel, whichever value arrived last.
    const auto engaged = channelEngaged && ! passiveBypassed;

    // The alpha is updated only on a real change, but the handle is told the engaged state every
    // time.
    if (filterEnabled != engaged)
    {
        filterEnabled = engaged;
        updateGraphAlphaColour();
    }

    if (handle != nullptr)
        handle->setEngaged (engaged);
}

void PassivePartGraphNode::nonAutomatableParamValueChanged (int id, juce::var value)
{
    // Pointer values are consumed first; any other non-drag id is ignored.
    if (takePointerValue (id, value, true) || id != naHandleXyqDrag)
        return;

    // Element 0 is the dragged handle's filter id; each subclass checks the length it needs.
    if (const auto* values = value.getArray(); values != nullptr && ! values->isEmpty())
        applyHandleDrag (static_cast<int> (values->getReference (0)), *values);
}

//==============================================================================
LoPairPartGraphNode::LoPairPartGraphNode (CalvexaParamsManager& manager, int ch, HandleMaker handleMaker, int firstChannelFilter,
                                          int firstChannelKnobId, int firstChannelPartner, void (PultecStructCPP::*knobSetter) (float))
    : PassivePartGraphNode (manager, ch, Cvx_GUI::filterPasColour, filterFor (firstChannelFilter, ch), std::move (handleMaker))
    , knobId (forChannel (firstChannelKnobId, ch))
    , loFreqId (forChannel (idPulLoFreqL, ch))
    , partnerFilterId (filterFor (firstChannelPartner, ch))
    , setKnob (knobSetter)
{
}

void LoPairPartGraphNode::fetchRanges()
{
    // Used to snap frequencies received from the partner handle's drag.
    loFreqRange = CalvexaParamsManager::getRangeForParam (loFreqId, false);
}

void LoPairPartGraphNode::recallAllParams()
{
    // Recall takes the stored values as they are, without knobAsDrawn.
    gain = paramsManager.getParamValue (knobId);
    frequency = paramsManager.getParamValue (loFreqId);
    (model.*setKnob) (gain);
    model.setLoFreq (frequency);
    recompute();

    if (handle != nullptr)
        handle->recallPositionForAllParams (frequency, gain, 0.0f);
}

void LoPairPartGraphNode::paramValueChanged (int id, float value)
{
    PassivePartGraphNode::paramValueChanged (id, value);

    if (! isSelected())
        return;

    // The knob value is snapped or clamped before comparing, so a change that draws the same as
    // before does nothing.
    if (id == knobId && changeTo (gain, knobAsDrawn (value)))
    {
        (model.*setKnob) (gain);
        recompute();
        tellHandle (&GraphNodeHandle::setHandleGain, gain);
    }
    else if (id == loFreqId && changeTo (frequency, value))
    {
        model.setLoFreq (frequency);
        recompute();
        tellHandle (&GraphNodeHandle::setHandleFreq, frequency);
    }
}

void LoPairPartGraphNode::applyHandleDrag (int draggedId, const juce::Array<juce::var>& values)
{
    // Arrays of any other length are ignored, and this applies to the partner's drags as well (id,
    // frequency, knob).
    if (values.size() != 3)
        return;

    if (draggedId == static_cast<int> (filterId))
    {
        // The node's own drag is taken as sent, without snapping, and both values are written
        // back.
        frequency = element (values, 1);
        gain = element (values, 2);
        (model.*setKnob) (gain);
        model.setLoFreq (frequency);
        write (loFreqId, frequency);
        write (knobId, gain);
        recompute();
        tellHandle (&GraphNodeHandle::setHandleGain, gain);
        tellHandle (&GraphNodeHandle::setHandleFreq, frequency);
    }
    else if (draggedId == partnerFilterId)
    {
        // The other lo handle moves the shared frequency; its own node writes it.
        frequency = static_cast<float> (loFreqRange.snapToLegalValue (element (values, 1)));
        // The knob stays where it was; only the shared frequency moves this curve and handle.
        model.setLoFreq (frequency);
        recompute();
        tellHandle (&GraphNodeHandle::setHandleFreq, frequency);
    }
}

LoBoostPartGraphNode::LoBoostPartGraphNode (CalvexaParamsManager& manager, int ch, HandleMaker handleMaker)
    : LoPairPartGraphNode (manager, ch, std::move (handleMaker), filterLoBoostL, idPulLoBoostL, filterLoCutL, &PultecStructCPP::setLoBoostGain)
{
    // Called in the most-derived constructor, after every member of the chain has been
    // constructed.
    defineHandle();
}

void LoBoostPartGraphNode::fetchRanges()
{
    LoPairPartGraphNode::fetchRanges();
    // Fetched after the shared frequency range, and both are fetched before any initial value
    // arrives.
    loBoostRange = CalvexaParamsManager::getRangeForParam (knobId, false);
}

float LoBoostPartGraphNode::knobAsDrawn (float value) const
{
    // Snapped to the boost's legal step, whereas the lo cut is only clamped.
    return static_cast<float> (loBoostRange.snapToLegalValue (value));
}

LoCutPartGraphNode::LoCutPartGraphNode (CalvexaParamsManager& manager, int ch, HandleMaker handleMaker)
    : LoPairPartGraphNode (manager, ch, std::move (handleMaker), filterLoCutL, idPulLoCutL, filterLoBoostL, &PultecStructCPP::setLoCutGain)
{
    defineHandle();
}

float LoCutPartGraphNode::knobAsDrawn (float value) const
{
    // Only clamped to 0..10; for example, 11 draws as 10.
    return clampKnob (value);
}

//==============================================================================
HiBoostPartGraphNode::HiBoostPartGraphNode (CalvexaParamsManager& manager, int ch, HandleMaker handleMaker)
    : PassivePartGraphNode (manager, ch, Cvx_GUI::filterPasColour, filterFor (filterHiBoostL, ch), std::move (handleMaker))
    , hiBoostId (forChannel (idPulHiBoostL, ch))
    , hiBoostFreqId (forChannel (idPulHiBoostFreqL, ch))
    , bandwidthId (forChannel (idPulHiBoostBandwidthL, ch))
{
    defineHandle();
}

void HiBoostPartGraphNode::recallAllParams()
{
    // Stored values are taken unclamped on recall; the handle gets all three, with bandwidth as
    // its third value.
    gain = paramsManager.getParamValue (hiBoostId);
    frequency = paramsManager.getParamValue (hiBoostFreqId);
    bandwidth = paramsManager.getParamValue (bandwidthId);
    model.setHiBoostGain (gain);
    model.setHiBoostFreq (frequency);
    model.setHiBoostQFac (bandwidth);
    recompute();

    if (handle != nullptr)
        handle->recallPositionForAllParams (frequency, gain, bandwidth);
}

void HiBoostPartGraphNode::paramValueChanged (int id, float value)
{
    PassivePartGraphNode::paramValueChanged (id, value);

    if (! isSelected())
        return;

    // Knob and bandwidth are clamped to 0..10 before comparing, while the frequency is compared as
    // received.
    if (id == hiBoostId && changeTo (gain, clampKnob (value)))
    {
        model.setHiBoostGain (gain);
        recompute();
        tellHandle (&GraphNodeHandle::setHandleGain, gain);
    }
    else if (id == bandwidthId && changeTo (bandwidth, clampKnob (value)))
    {
        model.setHiBoostQFac (bandwidth);
        recompute();
        tellHandle (&GraphNodeHandle::setHandleCurv, bandwidth);
    }
    else if (id == hiBoostFreqId && changeTo (frequency, value))
    {
        model.setHiBoostFreq (frequency);
        recompute();
        tellHandle (&GraphNodeHandle::setHandleFreq, frequency);
    }
}

void HiBoostPartGraphNode::applyHandleDrag (int draggedId, const juce::Array<juce::var>& values)
{
    // A hi boost drag carries four elements (id, frequency, knob, bandwidth); drags of other
    // handles are ignored.
    if (values.size() != 4 || draggedId != static_cast<int> (filterId))
        return;

    frequency = element (values, 1);
    gain = element (values, 2);
    bandwidth = element (values, 3);
    model.setHiBoostFreq (frequency);
    model.setHiBoostGain (gain);
    model.setHiBoostQFac (bandwidth);
    // Written with this node as the source; afterwards the handle receives all three values.
    write (hiBoostId, gain);
    write (hiBoostFreqId, frequency);
    write (bandwidthId, bandwidth);
    recompute();
    tellHandle (&GraphNodeHandle::setHandleGain, gain);
    tellHandle (&GraphNodeHandle::setHandleFreq, frequency);
    tellHandle (&GraphNodeHandle::setHandleCurv, bandwidth);
}

//==============================================================================
HiCutPartGraphNode::HiCutPartGraphNode (CalvexaParamsManager& manager, int ch, HandleMaker handleMaker)
    : PassivePartGraphNode (manager, ch, Cvx_GUI::filterPasColour, filterFor (filterHiCutL, ch), std::move (handleMaker))
    , hiCutId (forChannel (idPulHiCutL, ch))
    , hiCutFreqId (forChannel (idPulHiCutFreqL, ch))
{
    defineHandle();
}

void HiCutPartGraphNode::recallAllParams()
{
    gain = paramsManager.getParamValue (hiCutId);
    frequency = paramsManager.getParamValue (hiCutFreqId);
    model.setHiCutGain (gain);
    model.setHiCutFreq (frequency);
    recompute();

    if (handle != nullptr)
        handle->recallPositionForAllParams (frequency, gain, 0.0f);
}

void HiCutPartGraphNode::paramValueChanged (int id, float value)
{
    PassivePartGraphNode::paramValueChanged (id, value);

    if (! isSelected())
        return;

    // The knob is clamped to 0..10 before comparing; the frequency is compared as received.
    if (id == hiCutId && changeTo (gain, clampKnob (value)))
    {
        model.setHiCutGain (gain);
        recompute();
        tellHandle (&GraphNodeHandle::setHandleGain, gain);
    }
    else if (id == hiCutFreqId && changeTo (frequency, value))
    {
        model.setHiCutFreq (frequency);
        recompute();
        tellHandle (&GraphNodeHandle::setHandleFreq, frequency);
    }
}

void HiCutPartGraphNode::applyHandleDrag (int draggedId, const juce::Array<juce::var>& values)
{
    // A hi cut drag carries three elements (id, frequency, knob); drags of other handles are
    // ignored.
    if (values.size() != 3 || draggedId != static_cast<int> (filterId))
        return;

    frequency = element (values, 1);
    gain = element (values, 2);
    model.setHiCutGain (gain);
    model.setHiCutFreq (frequency);
    write (hiCutId, gain);
    write (hiCutFreqId, frequency);
    recompute();
    tellHandle (&GraphNodeHandle::setHandleGain, gain);
    tellHandle (&GraphNodeHandle::setHandleFreq, frequency);
}
