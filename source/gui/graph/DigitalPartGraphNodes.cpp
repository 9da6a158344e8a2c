/*
 * Implements the part nodes that each draw one filter of one channel: the high-pass, the low-pass
 * and the parametric bands. The base class places the handle on a log-frequency, linear-gain grid
 * and registers listeners only while its channel is selected. It routes the pointer values and the
 * "HANDLE XYQ DRAG" array to the subclass, and holds the shared bypass rule. Each subclass keeps
 * its own copy of the filter model, filled by recallAllParams or by single parameter changes. A
 * live drag updates the model first, then writes the parameters back with the node itself as the
 * source.
 */
#include "gui/graph/DigitalPartGraphNodes.h"

#include "gui/theme/Cvx_GUI.h"

#include <cmath>

using namespace ParamData;

namespace
{
// Builds the filter id of a channel: channel 0 keeps the first channel's id, and any other channel
// gets it shifted left by secondChannelShift.
FilterHandleId forChannel (int firstChannelId, int channel) noexcept
{
    return static_cast<FilterHandleId> (channel == 0 ? firstChannelId : firstChannelId << secondChannelShift);
}
} // namespace

//==============================================================================
DigitalPartGraphNode::DigitalPartGraphNode (CalvexaParamsManager& manager, int channelIndex, juce::Colour curveColour, FilterHandleId id,
                                            HandleMaker handleMaker)
    : FilterPartGraphNode (manager, channelIndex, curveColour, id, std::move (handleMaker))
{
}

DigitalPartGraphNode::~DigitalPartGraphNode()
{
    // The node stops listening before its handle goes: the gestures the handle
    // ends as it goes must not reach a node whose subclass is gone.
    setListening (false);

    if (auto* h = getHandle())
        h->updateListeners (false);

    // The handle is released only after both the node and the handle have stopped listening.
    setHandle (nullptr);
}

float DigitalPartGraphNode::readParam (int id) const
{
    // Guards the store against negative or too-large ids, for example the -1 a band without a
    // shelf parameter keeps; those read as 0.
    return juce::isPositiveAndBelow (id, paramsManager.getNumAutomatableParams()) ? paramsManager.getParamValue (id) : 0.0f;
}

void DigitalPartGraphNode::recalculateNodeHandle()
{
    const auto fMin = chartFreqRange.getStart();
    const auto fMax = chartFreqRange.getEnd();
    const auto gMin = chartGainRange.getStart();
    const auto gMax = chartGainRange.getEnd();

    // Without a positive lower frequency and non-empty ranges the logarithms and divisions below
    // are undefined, so the old point is kept.
    if (fMin <= 0.0f || fMax <= fMin || gMax <= gMin)
        return;

    const auto width = static_cast<float> (graphWidth);
    const auto height = static_cast<float> (graphHeight);
    // The x position is log-scaled and rounded to a whole pixel. With 20 to 20000 Hz over 1000 px,
    // 200 Hz gives 1000 * 1 / 3, rounded to 333.
    handlePoint.x = static_cast<float> (juce::roundToInt (width * std::log10 (handleFrequency() / fMin) / std::log10 (fMax / fMin)));
    // The y position is linear with gMax at the top. With -18 to +18 dB over 360 px, +6 dB gives
    // 360 * 12 / 36 = 120.
    handlePoint.y = height * (gMax - handleGainDb()) / (gMax - gMin);

    if (handle == nullptr)
        return;

    handle->setNodePoint (handlePoint);

    // The node is drawn where its point is, also after a resize or a range change.
    if (graphWidth > 0 && graphHeight > 0)
        handle->updateHandlePosition();
}

//==============================================================================
void DigitalPartGraphNode::updateListenersImplementation (bool add)
{
    const auto selected = paramsManager.getNonAutomatableParamValue (naSelectedChannel);
    // A selection value that is not a number or bool maps to -1, which matches no channel, so the
    // node then stops listening.
    const auto selectedIndex = selected.isInt() || selected.isDouble() || selected.isBool() ? static_cast<int> (selected) : -1;
    const auto listen = add && selectedIndex == channel;

    setListening (listen);

    if (auto* h = getHandle())
        h->updateListeners (listen);
}

void DigitalPartGraphNode::setListening (bool add)
{
    if (! add)
    {
        // Dropping the registrations removes every parameter and drag listener at once; the
        // pointer values are dropped separately.
        registrations.clear();
        listenToPointerValues (false);
        return;
    }

    for (auto id : listenedParams())
        registrations.add (paramsManager.addParamListener (this, id, juce::QvParamsManager::sendInitialValue));

    // The HPF and LPF register the drag before the pointer values, and the parametric bands after
    // them, as registersDragLast chooses.
    if (! registersDragLast())
        registrations.add (paramsManager.addNonAutomatableParamListener (this, naHandleXyqDrag, juce::QvParamsManager::noInitialValue));

    listenToPointerValues (true);

    if (registersDragLast())
        registrations.add (paramsManager.addNonAutomatableParamListener (this, naHandleXyqDrag, juce::QvParamsManager::noInitialValue));
}

void DigitalPartGraphNode::nonAutomatableParamValueChanged (int id, juce::var value)
{
    // For the bands, a negative filter id in a pointer value stands for no filter, so
    // takePointerValue is told to treat it that way.
    const auto negativeNamesNone = registersDragLast(); // the bands treat a negative id as none

    // Pointer values are consumed first; any other id that is not the drag array is ignored.
    if (takePointerValue (id, value, negativeNamesNone) || id != naHandleXyqDrag)
        return;

    // Element 0 of the drag array is the filter id. Only an array of this filter's length (3 for
    // the HPF, 2 for the LPF, 4 for a band) with a matching id is applied.
    if (const auto* values = value.getArray();
        values != nullptr && values->size() == dragArrayLength() && static_cast<int> (values->getReference (0)) == static_cast<int> (filterId))
        applyLiveDrag (*values);
}

void DigitalPartGraphNode::setHandleEngaged (bool engaged)
{
    if (auto* h = getHandle())
        h->setEngaged (engaged);
}

void DigitalPartGraphNode::applyBypass (float value)
{
    // A bypass change of a channel that is not shown leaves this node untouched.
    if (selectedChannel != channel)
        return;

    const auto b = isOn (value);

    // An unchanged value returns early, so the colour and the handle are touched only on a real
    // change.
    if (b == bypassed)
        return;

    bypassed = b;

    if (filterEnabled != ! b)
    {
        filterEnabled = ! b;
        updateGraphAlphaColour();
    }

    setHandleEngaged (! b);
}

//==============================================================================
HpfPartGraphNode::HpfPartGraphNode (CalvexaParamsManager& manager, int channelIndex, HandleMaker handleMaker)
    : DigitalPartGraphNode (manager, channelIndex, Cvx_GUI::filterHpfColour, forChannel (filterHpfL, channelIndex), std::move (handleMaker))
    , freqParamId (channelIndex == 0 ? idHpfFreqL : idHpfFreqR)
    , resonanceParamId (channelIndex == 0 ? idHpfResonanceL : idHpfResonanceR)
    , resonantEnableParamId (channelIndex == 0 ? idHpfResonantEnableL : idHpfResonantEnableR)
    , slopeParamId (channelIndex == 0 ? idHpfSlopeL : idHpfSlopeR)
    , freqRange (CalvexaParamsManager::getRangeForParam (freqParamId, false))
{
    // bypassParamId belongs to the base class, so it is set in the body rather than the
    // initialiser list; defineHandle runs after every id is set.
    bypassParamId = channelIndex == 0 ? idHpfBypassL : idHpfBypassR;
    defineHandle();
}

std::vector<int> HpfPartGraphNode::listenedParams() const
{
    return { bypassParamId, freqParamId, resonanceParamId, resonantEnableParamId, slopeParamId };
}

void HpfPartGraphNode::recallAllParams()
{
    bypassed = isOn (readParam (bypassParamId));
    model.setFrequency (readParam (freqParamId));
    // The resonance is rounded to a whole step before it reaches the model.
    model.setResonance (std::nearbyint (readParam (resonanceParamId)));
    model.setEngageResonant (isOn (readParam (resonantEnableParamId)));
    filterEnabled = ! bypassed;
    updateGraphAlphaColour();
    recalculatePath();
    setHandleEngaged (! bypassed);

    if (auto* h = getHandle())
    {
        h->recallPositionForAllParams (model.getFrequency(), 0.0f, model.getResonance());
        // The handle's resonant state (and the resonance box) follow resonant enable only.
        h->setHandleCurv (model.isResonantEngaged() ? 1.0f : 0.0f);
    }
}

void HpfPartGraphNode::paramValueChanged (int id, float value)
{
    auto* h = getHandle();

    if (id == bypassParamId)
    {
        applyBypass (value);
    }
    else if (id == freqParamId)
    {
        // The model reports whether the frequency actually changed, so a repeated value causes no
        // redraw and no handle move.
        if (model.setFrequency (value))
        {
            recalculatePath();

            if (h != nullptr)
                h->setHandleFreq (value);
        }
    }
    else if (id == resonanceParamId)
    {
        if (model.setResonance (value))
            recalculatePath();
    }
    else if (id == resonantEnableParamId)
    {
        if (model.setEngageResonant (isOn (value)))
        {
            recalculatePath();

            if (h != nullptr)
                h->setHandleCurv (value);
        }
        else if (h != nullptr)
        {
            // Also when unchanged (as at registration), so the handle never keeps a stale state.
            h->setHandleCurv (model.isResonantEngaged() ? 1.0f : 0.0f);
        }
    }
    else if (id == slopeParamId)
    {
        // The slope is two-state: any value that rounds to non-zero selects mode 1.
        const auto mode = isOn (value) ? 1 : 0;

        if (mode != model.getSlopeMode())
        {
            model.setSlopeMode (mode);
            recalculatePath();

            // The handle's third value is resonant enable, not the slope.
            if (h != nullptr)
                h->setHandleCurv (model.isResonantEngaged() ? 1.0f : 0.0f);
        }
    }
}

void HpfPartGraphNode::applyLiveDrag (const juce::Array<juce::var>& values)
{
    // values[1] carries the dragged frequency in Hz.
    const auto f = static_cast<float> (static_cast<double> (values.getReference (1)));

    if (! model.setFrequency (f))
        return;

    recalculatePath();
    // The model keeps the raw dragged frequency, while the handle and the store get it snapped to
    // the parameter's legal range.
    const auto s = static_cast<float> (freqRange.snapToLegalValue (static_cast<double> (f)));

    if (auto* h = getHandle())
        h->setHandleFreq (s);

    paramsManager.setParamValue (this, freqParamId, s);
}

//==============================================================================
LpfPartGraphNode::LpfPartGraphNode (CalvexaParamsManager& manager, int channelIndex, HandleMaker handleMaker)
    : DigitalPartGraphNode (manager, channelIndex, Cvx_GUI::filterLpfColour, forChannel (filterLpfL, channelIndex), std::move (handleMaker))
    , freqParamId (channelIndex == 0 ? idLpfFreqL : idLpfFreqR)
    , engageParamId (channelIndex == 0 ? idEngageL : idEngageR)
    , freqRange (CalvexaParamsManager::getRangeForParam (freqParamId, false))
{
    // As for the HPF, the base member bypassParamId is assigned here before defineHandle runs.
    bypassParamId = channelIndex == 0 ? idLpfBypassL : idLpfBypassR;
    defineHandle();
}

int LpfPartGraphNode::tableIndexFor (float hz)
{
    // This also leaves the given frequency in the model, whether or not the step index changes.
    model.setFrequency (hz);
    return model.getStepIndex();
}

void LpfPartGraphNode::recallAllParams()
{
    // bypassed is taken from the bypass parameter alone here; the engage rule applies only in
    // paramValueChanged.
    bypassed = isOn (readParam (bypassParamId));
    frequency = readParam (freqParamId);
    tableIndex = tableIndexFor (frequency);
    filterEnabled = ! bypassed;
    updateGraphAlphaColour();
    recalculatePath();
    setHandleEngaged (! bypassed);

    if (auto* h = getHandle())
        h->recallPositionForAllParams (frequency, 0.0f, 0.0f);
}

void LpfPartGraphNode::paramValueChanged (int id, float value)
{
    if (id == bypassParamId)
    {
        if (selectedChannel != channel)
            return;

        // The low-pass is shown as working only while its channel is engaged too.
        const auto active = isOn (readParam (engageParamId)) && ! isOn (readParam (bypassParamId));

        if (bypassed == ! active)
            return;

        bypassed = ! active;

        if (filterEnabled != active)
        {
            filterEnabled = active;
            updateGraphAlphaColour();
        }

        setHandleEngaged (active);
    }
    else if (id == freqParamId)
    {
        const auto s = static_cast<float> (freqRange.snapToLegalValue (static_cast<double> (value)));
        const auto index = tableIndexFor (value);

        // The curve follows the model's switch steps, so a frequency within the same step changes
        // neither the curve nor the handle.
        if (index == tableIndex)
            return;

        tableIndex = index;
        frequency = s;
        recalculatePath();

        if (auto* h = getHandle())
            h->setHandleFreq (value);
    }
}

void LpfPartGraphNode::applyLiveDrag (const juce::Array<juce::var>& values)
{
    const auto f = static_cast<float> (static_cast<double> (values.getReference (1)));
    const auto index = tableIndexFor (f);

    if (index == tableIndex)
        return;

    frequency = f;
    tableIndex = index;
    // The dragged frequency goes to the store without snapping, and only when it moves to another
    // step.
    paramsManager.setParamValue (this, freqParamId, f);

    if (auto* h = getHandle())
        h->setHandleFreq (frequency);

    recalculatePath();
}

//==============================================================================
ParametricPartGraphNode::ParametricPartGraphNode (CalvexaParamsManager& manager, int channelIndex, juce::Colour curveColour,
                                                  ParametricEqNo band, HandleMaker handleMaker)
    : DigitalPartGraphNode (manager, channelIndex, curveColour, bandParams (band, channelIndex).filter, std::move (handleMaker))
    , eqNo (band)
    , freqParamId (bandParams (band, channelIndex).freq)
    , gainParamId (bandParams (band, channelIndex).gain)
    , bandwidthParamId (bandParams (band, channelIndex).bandwidth)
    , shelfParamId (bandParams (band, channelIndex).shelf)
{
    // For this band bandParams yields a shelf id; it is negative when the band has no shelf
    // switch, which listenedParams and recallAllParams check.
    bypassParamId = bandParams (band, channelIndex).bypass;
    defineHandle();
}

std::vector<int> ParametricPartGraphNode::listenedParams() const
{
    std::vector<int> ids { bypassParamId, freqParamId, gainParamId, bandwidthParamId };

    if (shelfParamId >= 0)
        ids.push_back (shelfParamId);

    return ids;
}

void ParametricPartGraphNode::updateModels()
{
    // The bell always gets the settings. Only EQ1 and EQ4 also feed their low or high shelf, so
    // switching to shelf mode needs no refill.
    setParametricEqValues (&bell, frequency, gain, bandwidth);

    if (eqNo == parametricEq1)
        setLoShelfValues (&loShelf, frequency, gain);
    else if (eqNo == parametricEq4)
        setHiShelfValues (&hiShelf, frequency, gain);
}

void ParametricPartGraphNode::multiplyFilterInto (FilterGraphData& data)
{
    // With shelf mode off the bell is drawn. With it on, EQ1 draws its low shelf and every other
    // band its high shelf.
    if (! shelfOn)
        bell.applyToGraph (&data);
    else if (eqNo == parametricEq1)
        loShelf.applyToGraph (&data);
    else
        hiShelf.applyToGraph (&data);
}

void ParametricPartGraphNode::recallAllParams()
{
    bypassed = isOn (readParam (bypassParamId));
    frequency = readParam (freqParamId);
    gain = readParam (gainParamId);
    bandwidth = readParam (bandwidthParamId);
    // Shelf mode counts as on only when the band has a shelf parameter and that parameter is on.
    shelfOn = shelfParamId >= 0 && isOn (readParam (shelfParamId));
    // The shelves too: a recall before the listeners are registered leaves no change for them to hear.
    updateModels();
    filterEnabled = ! bypassed;
    updateGraphAlphaColour();
    recalculatePath();
    setHandleEngaged (! bypassed);

    if (auto* h = getHandle())
        h->recallPositionForAllParams (frequency, gain, bandwidth);
}

void ParametricPartGraphNode::paramValueChanged (int id, float value)
{
    auto* h = getHandle();

    if (id == bypassParamId)
    {
        applyBypass (value);
        return;
    }

    if (id == shelfParamId)
    {
        if (isOn (value) != shelfOn)
        {
            shelfOn = isOn (value);
            recalculatePath();
        }

        return;
    }

    // Maps the id to the stored field it changes; an id of none of the three yields nullptr and is
    // ignored.
    float* stored = id == freqParamId ? &frequency : (id == gainParamId ? &gain : (id == bandwidthParamId ? &bandwidth : nullptr));

    // An equal value returns early, so an initial value that repeats the stored one causes no
    // redraw.
    if (stored == nullptr || *stored == value)
        return;

    *stored = value;

    // The bandwidth reaches only the bell. Frequency and gain also refresh the shelves through
    // updateModels.
    if (id == bandwidthParamId)
        setParametricEqValues (&bell, frequency, gain, bandwidth);
    else
        updateModels();

    recalculatePath();

    if (h == nullptr)
        return;

    if (id == freqParamId)
        h->setHandleFreq (frequency);
    else if (id == gainParamId)
        h->setHandleGain (gain);
    else
        h->setHandleCurv (bandwidth);
}

void ParametricPartGraphNode::applyLiveDrag (const juce::Array<juce::var>& values)
{
    // The band's drag array holds the filter id, then frequency, gain and bandwidth at indices 1
    // to 3.
    frequency = static_cast<float> (static_cast<double> (values.getReference (1)));
    gain = static_cast<float> (static_cast<double> (values.getReference (2)));
    bandwidth = static_cast<float> (static_cast<double> (values.getReference (3)));
    updateModels();

    // All three values are written with this node as the source, even when only one of them moved.
    paramsManager.setParamValue (this, gainParamId, gain);
    paramsManager.setParamValue (this, bandwidthParamId, bandwidth);
    paramsManager.setParamValue (this, freqParamId, frequency);

    if (auto* h = getHandle())
    {
        h->setHandleGain (gain);
        h->setHandleFreq (frequency);
        h->setHandleCurv (bandwidth);
    }

    recalculatePath();
}
