/*
 * Implements the round chart handles for the high-pass, low-pass and parametric-band filters,
 * which turn pointer drags and wheel steps into published filter values. A press either goes to a
 * read-out component under the pointer or starts a node drag. At drag start the handle reads the
 * stored values and opens one gesture per parameter. Each move converts the node centre to a
 * frequency on a log scale (and, for parametric bands, a gain), then publishes and re-places the
 * node. Drag end snaps the values, publishes again and closes the gestures, while the wheel steps
 * resonance or bandwidth after flipping a switch parameter in its own gesture.
 */
#include "gui/chart/DigitalFilterHandles.h"

#include "gui/chart/DigitalChartTextBoxes.h"

#include <cmath>

using namespace ParamData;

namespace
{
/** A double limited as the handles limit dragged values: below the start the start, else at most the end. */
double limitTo (juce::Range<double> limits, double v) noexcept
{
    // Only the upper end goes through jmin; e.g. with limits {20, 20000}, 5 gives 20, 30000 gives
    // 20000 and 440 stays 440.
    return v < limits.getStart() ? limits.getStart() : juce::jmin (v, limits.getEnd());
}

juce::Range<double> limitsOf (const juce::NormalisableRange<double>& range) noexcept
{
    // The end is raised to the start when the parameter range runs backwards, so limitTo always
    // gets start <= end; e.g. start 20 and end 10 give {20, 20}.
    return { range.start, juce::jmax (range.start, range.end) };
}

float snapped (const juce::NormalisableRange<double>& range, float v)
{
    // Snaps in double precision to the range's legal values, then narrows the result back to
    // float.
    return static_cast<float> (range.snapToLegalValue (static_cast<double> (v)));
}

} // namespace

namespace digital_handle_ids
{
float nextWheelBandwidth (float q, float delta) noexcept
{
    q = juce::jlimit (0.1f, 10.0f, q);
    // After q is clamped to 0.1 ... 10, the target is about q times 10^(0.3 delta): q = 1 and
    // delta = 1 give 2 * (0.5 * 1 + 0.15) = 1.3, and 10^1.3 / 10 is about 1.995, so the step is
    // about 0.995; delta = -1 gives 10^0.7 / 10, about 0.501. Only the step's size is kept, with a
    // floor of 0.01 so a tiny delta still moves q, and its direction comes from delta's sign.
    const auto stepped = std::pow (10.0f, 2.0f * (0.5f * std::log10 (10.0f * q) + 0.15f * delta)) / 10.0f;
    const auto step = juce::jmax (std::abs (stepped - q), 0.01f);
    return juce::jlimit (0.1f, 10.0f, delta > 0.0f ? q + step : q - step);
}
} // namespace digital_handle_ids

//==============================================================================
RoundFilterHandle::RoundFilterHandle (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel, FilterHandleId id,
                                      int channelIndex, juce::Colour filterColour)
    : DigitalFilterHandle (manager, panelWheel, id, channelIndex, filterColour)
{
    defaultResizeImpl (0.0f);
    // A double-click on the node toggles this filter's bypass parameter.
    toggleOnDoubleClick (getBypassParamId());
}

void RoundFilterHandle::setNodePoint (juce::Point<float> pointOnChart)
{
    handlePoint = pointOnChart;
}

void RoundFilterHandle::setHandleFreq (const float& value)
{
    // An equal value changes nothing. While the node is dragged, the drag's own frequency must
    // stand, or a value reported mid-drag would make the node jump back.
    if (value == getHandleFreq() || isNodeBeingDragged())
        return;

    storeFreq (value);
    updateHandlePosition();
}

//==============================================================================
float RoundFilterHandle::frequencyAtX (float x) const noexcept
{
    const auto logMin = std::log10 (getChartFreqRange().getStart());
    const auto logMax = std::log10 (getChartFreqRange().getEnd());
    // The width is held at 1 or more so an unsized chart never divides by zero. The mapping is
    // logarithmic: with a chart range of 20 ... 20000 and a width of 1000, x = 500 gives 10^(1.301
    // + 3 * 0.5), about 632, before the frequency limits apply.
    const auto width = static_cast<float> (juce::jmax (1, getChartWidth()));
    const auto f = std::pow (10.0f, logMin + (logMax - logMin) * x / width);
    return static_cast<float> (limitTo (getFreqLimits(), static_cast<double> (f)));
}

float RoundFilterHandle::gainAtY (float y) const noexcept
{
    const auto top = getChartGainRange().getEnd();
    const auto bottom = getChartGainRange().getStart();
    const auto height = static_cast<float> (juce::jmax (1, getChartHeight()));
    // y = 0 is the chart's top. For example, top 18, bottom -18, height 200 and y = 50 give 18 -
    // 36 * 0.25 = 9; the height is floored at 1 like the width.
    const auto g = top - (top - bottom) * (y / height);
    return static_cast<float> (limitTo (getGainLimits(), static_cast<double> (g)));
}

void RoundFilterHandle::readCurrentValues()
{
    storeFreq (currentValue (getFreqParamId()));
}

void RoundFilterHandle::snapValues()
{
    storeFreq (snapped (freqRange, getHandleFreq()));
}

bool RoundFilterHandle::forwardDrag (const juce::MouseEvent& e)
{
    auto* target = getPointerTarget();

    if (target == nullptr)
        return false;

    // The event is re-expressed in the target's coordinates so the read-out component sees
    // positions relative to itself.
    target->mouseDrag (e.getEventRelativeTo (target));
    return true;
}

void RoundFilterHandle::performDragging (const juce::Point<float>& centre, const juce::MouseEvent& e)
{
    // While a read-out component holds the press, the drag belongs to it and the node does not
    // move.
    if (forwardDrag (e))
        return;

    // A locked frequency keeps its stored value, but the handle still publishes and re-places.
    if (! isFrequencyLocked())
        storeFreq (frequencyAtX (centre.x));

    publish();
    updateHandlePosition();
}

//==============================================================================
void RoundFilterHandle::onDragStartCallback()
{
    // Reading the store first makes the drag start from the parameters' present values, not from
    // what the handle last held.
    readCurrentValues();

    // One gesture is opened for each parameter, in the order dragParamIds lists them, before
    // anything is published.
    for (auto id : dragParamIds())
        beginOwnGestures ({ id });

    publish();
    updateHandlePosition();
}

void RoundFilterHandle::onDragEndCallback()
{
    // The pointer target is dropped first, so the next drag is not forwarded to a read-out
    // component.
    releasePointerTarget();
    // Snapping before the publish makes the last published values legal ones, and the gestures
    // close only after that publish.
    snapValues();
    publish();
    endOwnGestures();
    updateHandlePosition();
}

void RoundFilterHandle::performDragStart (const juce::MouseEvent& e)
{
    if (auto* target = getPointerTarget())
    {
        // A press taken by a read-out component leaves the node not dragged, so setHandleFreq and
        // setHandleGain keep accepting reported values.
        setNodeBeingDragged (false);
        target->mouseDown (e.getEventRelativeTo (target));
        return;
    }

    // Otherwise the drag gesture starts, and the node counts as dragged until the drag ends.
    startDragGesture();
    setNodeBeingDragged (true);
}

void RoundFilterHandle::performDragEnd (const juce::MouseEvent& e)
{
    if (auto* target = getPointerTarget())
        target->mouseUp (e.getEventRelativeTo (target));

    // The drag gesture ends in both cases, after any target has had its mouseUp.
    endDragGesture();
}

//==============================================================================
void RoundFilterHandle::updateHandlePosition()
{
    centreNodeOn (handlePoint);

    // The read-out is optional; without one, only the node is re-centred.
    if (getReadOut() != nullptr)
        placeReadOutBesideNode();
}

void RoundFilterHandle::placeReadOutBesideNode()
{
    placeReadOutAbove();
}

//==============================================================================
DigitalChartTextBox* RoundFilterHandle::getTextBox() const noexcept
{
    return static_cast<DigitalChartTextBox*> (getReadOut());
}

//==============================================================================
bool RoundFilterHandle::acceptWheelStep (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel, float& delta)
{
    delta = wheelDelta (wheel);

    // A non-zero step is accepted or refused by acceptWheelEvent.
    if (delta != 0.0f)
        return acceptWheelEvent (e);

    // A still wheel changes nothing, but its time stamp counts as seen.
    if (! isPointerOverReadOut())
    {
        markWheelStep();
        noteWheelTime (e.eventTime.toMilliseconds());
    }

    // False stops the caller, so a zero delta never writes a value.
    return false;
}

void RoundFilterHandle::writeSwitch (int id, float value)
{
    // Begin, set and end run back to back, so the switch is one self-contained gesture with this
    // handle as source, apart from any drag gesture.
    paramsManager.beginParamGesture (this, id);
    paramsManager.setParamValue (this, id, value);
    paramsManager.endParamGesture (this, id);
}

//==============================================================================
HpfFilterHandle::HpfFilterHandle (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel, FilterHandleId id,
                                  int channelIndex, juce::Colour filterColour)
    : RoundFilterHandle (manager, panelWheel, id, channelIndex, filterColour)
    , resonantEnableParamId (channelIndex == 0 ? idHpfResonantEnableL : idHpfResonantEnableR)
{
    // The high-pass handle has no gain parameter (-1), and its third parameter is the resonance;
    // channelIndex 0 picks the L ids, any other index the R ids.
    setParamIds (channelIndex == 0 ? idHpfFreqL : idHpfFreqR, -1, channelIndex == 0 ? idHpfResonanceL : idHpfResonanceR);
    freqRange = CalvexaParamsManager::getRangeForParam (getFreqParamId(), false);
    resonanceRange = CalvexaParamsManager::getRangeForParam (getCurvParamId(), false);
    // Gain limits {0, 0} make limitTo return 0 for every gain.
    setLimits (limitsOf (freqRange), { 0.0, 0.0 });
    makeWheelGesture();
    setReadOut (std::make_unique<HpfChartTextBox> (paramsManager, channelIndex, *this), 2);
}

void HpfFilterHandle::setResonanceBoxEnabled (bool shouldBeEnabled)
{
    if (auto* textBox = static_cast<HpfChartTextBox*> (getTextBox()); textBox != nullptr && textBox->getResonanceBox() != nullptr)
        if (textBox->getResonanceBox()->isEnabled() != shouldBeEnabled)
            textBox->getResonanceBox()->setEnabled (shouldBeEnabled);
}

void HpfFilterHandle::setHandleCurv (const float& value)
{
    // Rounded, so 0.4 counts as off and 0.6 as on.
    resonantEnabled = juce::roundToInt (value) != 0;
    setResonanceBoxEnabled (resonantEnabled);
}

void HpfFilterHandle::recallPositionForAllParams (const float& freq, const float&, const float& curv)
{
    storeFreq (freq);
    storeCurv (curv);
    updateHandlePosition();
}

void HpfFilterHandle::publish()
{
    // Two values are published, the second fixed at 0, beside one for the low-pass and three for a
    // parametric band.
    publishHandleDrag ({ static_cast<double> (getHandleFreq()), 0.0 });
}

void HpfFilterHandle::wheelMoved (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (isPointerOverReadOut())
        return;

    // The resonance is read from the store before the step is accepted and before resonant mode
    // may be switched on, so the step starts from the stored value.
    const auto resonance = currentValue (getCurvParamId());
    float delta = 0.0f;

    if (! acceptWheelStep (e, wheel, delta))
        return;

    // A flat filter has no resonance to step: the first wheel step makes it resonant.
    if (! resonantEnabled)
    {
        resonantEnabled = true;
        writeSwitch (resonantEnableParamId, 1.0f);
    }

    // The target moves 0.15 of the normalised range per unit of delta, clamped to 0 ... 1. Only
    // the size of the change is kept, at least 0.1, and applied in delta's direction, then
    // snapped. For example, a linear range 0 ... 10 at 5 with delta 1 targets 6.5; at 10 the
    // target equals the value and the step becomes 0.1.
    const auto normalised = resonanceRange.convertTo0to1 (static_cast<double> (resonance));
    const auto target = resonanceRange.convertFrom0to1 (juce::jlimit (0.0, 1.0, normalised + static_cast<double> (delta) * 0.15));
    const auto step = juce::jmax (std::abs (static_cast<float> (target) - resonance), 0.1f);
    const auto next = delta > 0.0f ? resonance + step : resonance - step;
    // The resonance is written directly with a null source, outside any gesture this handle opens.
    paramsManager.setParamValue (nullptr, getCurvParamId(), snapped (resonanceRange, next));
}

//==============================================================================
LpfFilterHandle::LpfFilterHandle (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel, FilterHandleId id,
                                  int channelIndex, juce::Colour filterColour)
    : RoundFilterHandle (manager, panelWheel, id, channelIndex, filterColour)
{
    setParamIds (channelIndex == 0 ? idLpfFreqL : idLpfFreqR, -1, -1);
    freqRange = CalvexaParamsManager::getRangeForParam (getFreqParamId(), false);
    setLimits (limitsOf (freqRange), { 0.0, 0.0 });
    setReadOut (std::make_unique<LpfChartTextBox> (paramsManager, channelIndex, *this), 1);
}

void LpfFilterHandle::recallPositionForAllParams (const float& freq, const float&, const float&)
{
    storeFreq (freq);
    updateHandlePosition();
}

void LpfFilterHandle::publish()
{
    publishHandleDrag ({ static_cast<double> (getHandleFreq()) });
}

//==============================================================================
ParametricFilterHandle::ParametricFilterHandle (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel,
                                                FilterHandleId id, int channelIndex, juce::Colour filterColour, ParametricEqNo band)
    : RoundFilterHandle (manager, panelWheel, id, channelIndex, filterColour)
    , eqNo (band)
    , autoQParamId (bandParams (band, channelIndex).autoQ)
    , shelfParamId (bandParams (band, channelIndex).shelf)
{
    const auto ids = bandParams (band, channelIndex);
    setParamIds (ids.freq, ids.gain, ids.bandwidth);
    freqRange = CalvexaParamsManager::getRangeForParam (ids.freq, false);
    gainRange = CalvexaParamsManager::getRangeForParam (ids.gain, false);
    bandwidthRange = CalvexaParamsManager::getRangeForParam (ids.bandwidth, false);
    setLimits (limitsOf (freqRange), limitsOf (gainRange));
    // Until the gain lock sends a range, a drag may reach the whole gain parameter range.
    gainLockLimits = { static_cast<float> (getGainLimits().getStart()), static_cast<float> (getGainLimits().getEnd()) };
    makeWheelGesture();
    setReadOut (std::make_unique<ParametricChartTextBox> (paramsManager, channelIndex, band, *this), 3);
}

void ParametricFilterHandle::setListening (bool add)
{
    if (! add)
    {
        // Clearing the registrations removes both switch listeners at once.
        registrations.clear();
        return;
    }

    // A negative id means the band has no such switch, so no listener is added for it.
    for (auto id : { autoQParamId, shelfParamId })
        if (id >= 0)
            registrations.add (paramsManager.addParamListener (this, id, juce::QvParamsManager::sendInitialValue));
}

void ParametricFilterHandle::updateListeners (bool add)
{
    setListening (add);
    ChartHandle::updateListeners (add);
}

void ParametricFilterHandle::paramValueChanged (int id, float value)
{
    // All three parameters are switches, read as on when they round to a non-zero value.
    const auto on = juce::roundToInt (value) != 0;

    if (id == shelfParamId)
        shelfEnabled = on;
    else if (id == autoQParamId)
        autoQEnabled = on;
    else if (id == getBypassParamId())
        noteBypassed (on);
}

void ParametricFilterHandle::setHandleGain (const float& value)
{
    if (value == getHandleGain() || isNodeBeingDragged())
        return;

    storeGain (value);
    updateHandlePosition();
}

void ParametricFilterHandle::setHandleCurv (const float& value)
{
    // During a wheel step the wheel has already stored its own bandwidth, so a value reported
    // meanwhile must not overwrite wheelBandwidth.
    if (value == getHandleCurv() || isInWheelStep())
        return;

    wheelBandwidth = value;
    storeCurv (value);
    updateHandlePosition();
}

void ParametricFilterHandle::recallPositionForAllParams (const float& freq, const float& gain, const float& curv)
{
    storeFreq (freq);
    storeGain (gain);
    // The wheel steps from the shown bandwidth, also before the first change reaches the handle.
    wheelBandwidth = curv;
    storeCurv (curv);
    updateHandlePosition();
}

void ParametricFilterHandle::readCurrentValues()
{
    storeFreq (currentValue (getFreqParamId()));
    // Kept apart from the stored gain, which each drag move overwrites.
    gainAtDragStart = currentValue (getGainParamId());
    storeGain (gainAtDragStart);
    storeCurv (currentValue (getCurvParamId()));
}

void ParametricFilterHandle::snapValues()
{
    storeFreq (snapped (freqRange, getHandleFreq()));
    storeGain (snapped (gainRange, getHandleGain()));
    storeCurv (snapped (bandwidthRange, getHandleCurv()));
}

AuditionFilterId ParametricFilterHandle::auditionId() const
{
    // The range check covers a negative shelfParamId or one beyond the automatable parameters.
    // Only bands 1 and 4 switch their audition between shelf and bell; bands 2 and 3 ignore the
    // shelf.
    const auto shelfOn = juce::isPositiveAndBelow (shelfParamId, paramsManager.getNumAutomatableParams()) && juce::roundToInt (paramsManager.getParamValue (shelfParamId)) != 0;

    switch (eqNo)
    {
    case parametricEq1:
        return shelfOn ? auditionEq1LowShelf : auditionEq1Bell;
    case parametricEq2:
        return auditionEq2;
    case parametricEq3:
        return auditionEq3;
    case parametricEq4:
    // Any other band number falls through to band 4's audition.
    default:
        return shelfOn ? auditionEq4HighShelf : auditionEq4Bell;
    }
}

void ParametricFilterHandle::publish()
{
    publishHandleDrag ({ static_cast<double> (getHandleFreq()), static_cast<double> (getHandleGain()), static_cast<double> (getHandleCurv()) });
}

gain_lock::Control ParametricFilterHandle::getGainLockControl() const
{
    // From the store: the nodes of the channel not shown do not listen, so
    // getHandleGain() may be stale there.
    return { currentValue (getGainParamId()), gainRange.start, gainRange.end };
}

void ParametricFilterHandle::setAllowedGainRange (juce::Range<float> allowed)
{
    // The limits are stored first, so the next drag uses them even when the read-out has no gain
    // box.
    gainLockLimits = allowed;

    // The gain box is the second value box; the size check skips read-outs with fewer than two
    // boxes.
    if (auto* textBox = getTextBox(); textBox != nullptr && textBox->getValueBoxes().size() > 1)
        textBox->getValueBoxes()[1]->setAllowedRange (allowed);
}

bool ParametricFilterHandle::isInLowerHalf() const noexcept
{
    // For example, height 301 puts the middle at 150.5, which rounds to 150, and a node at 150.6
    // rounds to 151 and counts as the lower half.
    return std::nearbyint (getNodePoint().y) > std::nearbyint (static_cast<float> (getChartHeight()) * 0.5f);
}

void ParametricFilterHandle::placeReadOutBesideNode()
{
    // The side is chosen by the half of the chart the node is in, whichever side
    // the read-out lands on: the option pop-up then opens towards the chart's
    // middle (upwards from the lower half), never past the chart's edge.
    const auto lowerHalf = isInLowerHalf();
    placeReadOut (lowerHalf);

    if (auto* textBox = getTextBox())
        textBox->setOptionPopUpAbove (lowerHalf);
}

void ParametricFilterHandle::performDragging (const juce::Point<float>& centre, const juce::MouseEvent& e)
{
    if (forwardDrag (e))
        return;

    if (! isFrequencyLocked())
        storeFreq (frequencyAtX (centre.x));

    if (! isGainLocked())
        storeGain (static_cast<float> (gain_lock::limitMove (gainLockLimits, gainAtDragStart, gainAtY (centre.y))));

    publish();
    updateHandlePosition();

    // The delay stops when it fires, so during a long drag the band's audition
    // is written again 200 ms after the first move that follows.
    if (isDragGestureRunning())
        armAuditionTimer();
}

void ParametricFilterHandle::wheelMoved (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A shelf has no bandwidth, so the wheel does nothing while the shelf switch is on; over the
    // read-out the wheel is also left alone.
    if (isPointerOverReadOut() || shelfEnabled)
        return;

    float delta = 0.0f;

    if (! acceptWheelStep (e, wheel, delta))
        return;

    // Auto-Q is switched off in its own gesture before the bandwidth is stepped; later steps find
    // it off and skip the write.
    if (autoQEnabled)
    {
        autoQEnabled = false;
        writeSwitch (autoQParamId, 0.0f);
    }

    // Steps from wheelBandwidth, not from the stored curve value; e.g. 1.0 with delta 1 becomes
    // about 1.995. Because setHandleCurv ignores reports during a wheel step, this value stands.
    wheelBandwidth = digital_handle_ids::nextWheelBandwidth (wheelBandwidth, delta);
    storeCurv (wheelBandwidth);
    publish();
    updateHandlePosition();
}
