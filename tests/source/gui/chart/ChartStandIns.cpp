/*
 * Provides a chart handle and a part node for each filter. paramsOf maps a filter id to its
 * frequency, gain and third parameter indexes and its audition band, and the handle places itself
 * on a logarithmic frequency axis and a linear gain axis from its stored values. The part node
 * creates the handle, listens to the bypass, the handle's parameters and naHandleXyqDrag, and
 * routes each change to the matching handle setter before notifying its parent. During a drag the
 * handle ignores incoming frequency and gain, turns the pointer centre back into values and
 * publishes them. A naHandleXyqDrag array whose first element is the node's filter id is written
 * back to the parameters in the order frequency, gain, third value.
 */
#include "ChartStandIns.h"

#include "gui/chart/ChartPanel.h"

#include <cmath>

using namespace ParamData;

namespace
{
/** A filter's value indexes (first channel, -1 for none) and its audition band. */
struct FilterParams
{
    // Indexes of the first channel, -1 when the filter lacks that parameter.
    int freq, gain, curv;
    AuditionFilterId band;
};

int firstChannelIdOf (int id) noexcept
{
    // If the low 10 bits are non-zero they are the first-channel id; otherwise the id is taken
    // from the bits at secondChannelShift. So 5 and 5 << secondChannelShift both give 5.
    return (id & 0x3ff) != 0 ? (id & 0x3ff) : (id >> secondChannelShift) & 0x3ff;
}

FilterParams paramsOf (int id) noexcept
{
    // Unknown ids give all -1 and auditionNone.
    switch (firstChannelIdOf (id))
    {
    case filterHpfL:
        return { idHpfFreqL, -1, idHpfResonanceL, auditionHpf };
    case filterLpfL:
        return { idLpfFreqL, -1, -1, auditionLpf };
    case filterEq1L:
        return { idEq1FreqL, idEq1GainL, idEq1BandwidthL, auditionEq1Bell };
    case filterEq2L:
        return { idEq2FreqL, idEq2GainL, idEq2BandwidthL, auditionEq2 };
    case filterEq3L:
        return { idEq3FreqL, idEq3GainL, idEq3BandwidthL, auditionEq3 };
    case filterEq4L:
        return { idEq4FreqL, idEq4GainL, idEq4BandwidthL, auditionEq4Bell };
    // Lo boost and lo cut share one frequency parameter and differ in gain parameter and audition
    // band.
    case filterLoBoostL:
        return { idPulLoFreqL, idPulLoBoostL, -1, auditionLoBoost };
    case filterLoCutL:
        return { idPulLoFreqL, idPulLoCutL, -1, auditionLoCut };
    case filterHiBoostL:
        return { idPulHiBoostFreqL, idPulHiBoostL, idPulHiBoostBandwidthL, auditionHiBoost };
    case filterHiCutL:
        return { idPulHiCutFreqL, idPulHiCutL, -1, auditionHiCut };
    default:
        return { -1, -1, -1, auditionNone };
    }
}

int forChannel (int firstChannelIndex, int channel) noexcept
{
    // Adds the channel to the first-channel index (10 with channel 1 gives 11); -1 stays -1, so
    // absent parameters stay absent.
    return firstChannelIndex < 0 ? -1 : firstChannelIndex + channel;
}

juce::Range<double> rangeOf (int id)
{
    const auto range = CalvexaParamsManager::getRangeForParam (id, false);
    // The end is raised to the start when below it, so the range is never inverted: start 20 with
    // end 10 gives 20..20.
    return { range.start, juce::jmax (range.start, range.end) };
}
} // namespace

//==============================================================================
StandInHandle::StandInHandle (ChartPanel& panel, FilterHandleId id, int channelIndex, juce::Colour filterColour)
    : DigitalFilterHandle (panel.getParamsManager(), &panel.getWheelEvent(), id, channelIndex, filterColour)
{
    const auto params = paramsOf (id);
    // Parameter ids are set first because the bypass toggle, the limits and the wheel gesture all
    // read them.
    setParamIds (forChannel (params.freq, channelIndex), forChannel (params.gain, channelIndex), forChannel (params.curv, channelIndex));
    toggleOnDoubleClick (getBypassParamId());

    if (getFreqParamId() >= 0)
        setLimits (rangeOf (getFreqParamId()), getGainLimits());

    // Only EQ1 to EQ4 take the gain parameter's range, and their allowed gain range starts as the
    // full range from gain_lock::fullRangeOf.
    if (followsGain())
    {
        setLimits (getFreqLimits(), rangeOf (getGainParamId()));
        allowedGainRange = gain_lock::fullRangeOf ({ 0.0f, getGainLimits().getStart(), getGainLimits().getEnd() });
    }

    // The two handles sharing one frequency get opposite vertical hover offsets of +5 and -5.
    if (firstChannelIdOf (id) == filterLoBoostL)
        setHoverOffset ({ 0.0f, 5.0f });
    else if (firstChannelIdOf (id) == filterLoCutL)
        setHoverOffset ({ 0.0f, -5.0f });

    if (getCurvParamId() >= 0)
        makeWheelGesture();

    defaultResizeImpl (0.0f);
}

bool StandInHandle::followsGain() const noexcept
{
    const auto first = firstChannelIdOf (getFilterId());
    // A range check, so it holds for every id from filterEq1L to filterEq4L inclusive.
    return first >= filterEq1L && first <= filterEq4L;
}

AuditionFilterId StandInHandle::auditionBand() const noexcept
{
    return paramsOf (getFilterId()).band;
}

void StandInHandle::updateListeners (bool add)
{
    if (! add)
    {
        // Removing clears every registration; adding registers the four mouse-state ids, each
        // sending its current value at once.
        registrations.clear();
        return;
    }

    for (auto id : { naMouseOverEditor, naMouseOverFilter, naMouseDragFilter, naMouseOverChart })
        registrations.add (paramsManager.addNonAutomatableParamListener (this, id, juce::QvParamsManager::sendInitialValue));
}

void StandInHandle::setHandleFreq (const float& value)
{
    // While dragged the handle keeps its own values, so incoming values cannot move it under the
    // pointer; an equal value skips repositioning.
    if (isNodeBeingDragged() || value == getHandleFreq())
        return;

    storeFreq (value);

    if (canPlace())
        updateHandlePosition();
}

void StandInHandle::setHandleGain (const float& value)
{
    if (isNodeBeingDragged() || value == getHandleGain())
        return;

    storeGain (value);

    if (canPlace())
        updateHandlePosition();
}

void StandInHandle::setHandleCurv (const float& value)
{
    // A value arriving during the handle's own wheel step is ignored.
    if (! isInWheelStep())
        storeCurv (value);
}

void StandInHandle::recallPositionForAllParams (const float& freq, const float& gain, const float& curv)
{
    // All three are stored before a single placement; absent parameters arrive as -1.
    storeFreq (freq);
    storeGain (gain);
    storeCurv (curv);

    if (canPlace())
        updateHandlePosition();
}

void StandInHandle::updateHandlePosition()
{
    const auto width = static_cast<float> (getChartWidth());
    const auto height = static_cast<float> (getChartHeight());
    const auto logSpan = std::log (getChartFreqRange().getEnd() / getChartFreqRange().getStart());
    // x = width × ln(f / start) / ln(end / start): with a 20..20000 chart 1000 wide, 632 Hz gives
    // about 0.5, so x ≈ 500. A frequency of 0 or below, such as -1, sits at x 0.
    const auto x = getHandleFreq() > 0.0f ? width * std::log (getHandleFreq() / getChartFreqRange().getStart()) / logSpan : 0.0f;
    const auto gain = followsGain() ? getHandleGain() : 0.0f;
    // y = (top − gain) / length × height; handles that do not follow gain use gain 0. With -15..15
    // and height 379, gain 0 gives 189.5.
    const auto y = (getChartGainRange().getEnd() - gain) / getChartGainRange().getLength() * height;

    centreNodeOn ({ x, y });
    // The read-out flag is set only for EQ handles lying below the rounded middle of the chart.
    placeReadOut (followsGain() && std::nearbyint (y) > std::nearbyint (height / 2.0f));
}

void StandInHandle::publishValues()
{
    // Only present values are published, in the order frequency, gain, third value, which is the
    // order nonAutomatableParamValueChanged reads them back.
    if (getGainParamId() >= 0 && getCurvParamId() >= 0)
        publishHandleDrag ({ getHandleFreq(), getHandleGain(), getHandleCurv() });
    else if (getGainParamId() >= 0)
        publishHandleDrag ({ getHandleFreq(), getHandleGain() });
    else if (getCurvParamId() >= 0)
        publishHandleDrag ({ getHandleFreq(), getHandleCurv() });
    else
        publishHandleDrag ({ getHandleFreq() });
}

void StandInHandle::onDragStartCallback()
{
    // Reloads from the store at drag start so the drag begins from the current parameter values.
    storeFreq (paramsManager.getParamValue (getFreqParamId()));

    if (getGainParamId() >= 0)
        storeGain (paramsManager.getParamValue (getGainParamId()));

    if (getCurvParamId() >= 0)
        storeCurv (paramsManager.getParamValue (getCurvParamId()));

    beginOwnGestures ({ getFreqParamId(), getGainParamId(), getCurvParamId() });
    publishValues();
}

void StandInHandle::onDragEndCallback()
{
    endOwnGestures();
}

void StandInHandle::performDragStart (const juce::MouseEvent& e)
{
    // With a pointer target, the event is forwarded in the target's coordinates and the handle
    // does not drag itself.
    if (auto* target = getPointerTarget())
    {
        target->mouseDown (e.getEventRelativeTo (target));
        return;
    }

    setNodeBeingDragged (true);
    startDragGesture();
}

void StandInHandle::performDragging (const juce::Point<float>& centre, const juce::MouseEvent& e)
{
    if (auto* target = getPointerTarget())
    {
        target->mouseDrag (e.getEventRelativeTo (target));
        return;
    }

    if (! canPlace())
        return;

    if (! isFrequencyLocked())
    {
        // The inverse of updateHandlePosition: f = start × (end / start)^(x / width), so half the
        // width gives the geometric mean of the chart range, clipped to the frequency limits.
        const auto proportion = centre.x / static_cast<float> (getChartWidth());
        const auto freq = getChartFreqRange().getStart() * std::pow (getChartFreqRange().getEnd() / getChartFreqRange().getStart(), proportion);
        storeFreq (static_cast<float> (getFreqLimits().clipValue (freq)));
    }

    if (followsGain() && ! isGainLocked())
    {
        // gain = top − y / height × length, clipped first to the gain limits and then to the
        // allowed gain range.
        const auto gain = getChartGainRange().getEnd() - centre.y / static_cast<float> (getChartHeight()) * getChartGainRange().getLength();
        storeGain (allowedGainRange.clipValue (static_cast<float> (getGainLimits().clipValue (gain))));
    }

    // Published before repositioning, while incoming values are ignored because the node is being
    // dragged.
    publishValues();
    updateHandlePosition();
}

void StandInHandle::performDragEnd (const juce::MouseEvent& e)
{
    if (auto* target = getPointerTarget())
        target->mouseUp (e.getEventRelativeTo (target));

    endDragGesture();
    setNodeBeingDragged (false);
}

void StandInHandle::wheelMoved (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The hi boost handle also drives the chart panel's shared detector, for every event.
    if (firstChannelIdOf (getFilterId()) == filterHiBoostL && getPanelWheelGesture() != nullptr)
        getPanelWheelGesture()->registerWheelEvent();

    // Handles without a third parameter, and events the handle refuses, stop here.
    if (getCurvParamId() < 0 || ! acceptWheelEvent (e))
        return;

    const auto range = CalvexaParamsManager::getRangeForParam (getCurvParamId(), false);
    // Each event moves one hundredth of the range from the stored value, up for positive deltaY
    // and otherwise down, clamped to the range.
    const auto step = (range.end - range.start) / 100.0;
    const auto current = static_cast<double> (paramsManager.getParamValue (getCurvParamId()));
    storeCurv (static_cast<float> (juce::jlimit (range.start, range.end, current + (wheel.deltaY > 0.0f ? step : -step))));
    publishValues();
}

gain_lock::Control StandInHandle::getGainLockControl() const
{
    // From the store: a handle of the channel not shown does not hear its gain.
    return { paramsManager.getParamValue (getGainParamId()), getGainLimits().getStart(), getGainLimits().getEnd() };
}

void StandInHandle::setAllowedGainRange (juce::Range<float> allowed)
{
    allowedGainRange = allowed;
}

//==============================================================================
StandInPartNode::StandInPartNode (ChartPanel& chartPanel, int channelIndex, FilterHandleId id, juce::Colour curveColour)
    : CVX_GraphPartNode (curveColour, id)
    , panel (chartPanel)
    , manager (chartPanel.getParamsManager())
    , channel (channelIndex)
{
    // The handle is created at construction, so listeners registered later find it.
    defineHandle();
}

void StandInPartNode::defineHandle()
{
    setHandle (std::make_unique<StandInHandle> (panel, getFilterId(), channel, colour));
}

std::vector<int> StandInPartNode::watchedIds() const
{
    // The bypass comes first, then each of the handle's parameters that exists.
    std::vector<int> ids { getBypassParamForFilter (getFilterId()) };

    if (auto* h = chartHandleOf (this))
        for (auto id : { h->getFreqParamId(), h->getGainParamId(), h->getCurvParamId() })
            if (id >= 0)
                ids.push_back (id);

    return ids;
}

void StandInPartNode::updateListenersImplementation (bool add)
{
    if (add)
    {
        for (auto id : watchedIds())
            registrations.add (manager.addParamListener (this, id, juce::QvParamsManager::sendInitialValue));

        registrations.add (manager.addNonAutomatableParamListener (this, naHandleXyqDrag, juce::QvParamsManager::noInitialValue));
    }
    else
    {
        registrations.clear();
    }

    // The handle's listeners are added and removed together with the node's.
    if (handle != nullptr)
        handle->updateListeners (add);
}

void StandInPartNode::updateEngaged()
{
    if (handle == nullptr)
        return;

    // Engaged when the bypass value rounds to 0.
    handle->setEngaged (std::nearbyint (manager.getParamValue (getBypassParamForFilter (getFilterId()))) == 0.0f);
}

void StandInPartNode::recalculateNodeHandle()
{
    auto* h = chartHandleOf (this);

    if (h == nullptr)
        return;

    // Absent parameters are passed as -1.
    const auto value = [this] (int id) { return id >= 0 ? manager.getParamValue (id) : -1.0f; };
    h->recallPositionForAllParams (value (h->getFreqParamId()), value (h->getGainParamId()), value (h->getCurvParamId()));
}

void StandInPartNode::recallAllParams()
{
    updateEngaged();
    recalculateNodeHandle();
}

void StandInPartNode::paramValueChanged (int id, float value)
{
    auto* h = chartHandleOf (this);

    if (h == nullptr)
        return;

    if (id == getBypassParamForFilter (getFilterId()))
        updateEngaged();
    else if (id == h->getFreqParamId())
        h->setHandleFreq (value);
    else if (id == h->getGainParamId())
        h->setHandleGain (value);
    else if (id == h->getCurvParamId())
        h->setHandleCurv (value);

    // The parent is notified for every id received, matched or not.
    notifyParent();
}

void StandInPartNode::nonAutomatableParamValueChanged (int id, juce::var value)
{
    const auto* drag = value.getArray();

    auto* h = chartHandleOf (this);

    // Ignores other ids, values that are not arrays, empty arrays and drags of other filters.
    if (id != naHandleXyqDrag || h == nullptr || drag == nullptr || drag->isEmpty() || static_cast<int> ((*drag)[0]) != static_cast<int> (getFilterId()))
        return;

    // The values follow the filter id in the order frequency, gain or level, third value.
    int index = 1;

    // index advances only for present parameters, so an EQ message reads [id, f, g, q] and an LPF
    // message [id, f]; missing trailing entries are skipped.
    for (auto paramId : { h->getFreqParamId(), h->getGainParamId(), h->getCurvParamId() })
    {
        if (paramId < 0)
            continue;

        if (index < drag->size())
            manager.setParamValue (this, paramId, static_cast<float> ((*drag)[index]));

        ++index;
    }

    notifyParent();
}
