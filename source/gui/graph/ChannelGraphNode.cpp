#include "gui/graph/ChannelGraphNode.h"

#include "gui/graph/CurvePaths.h"
#include "gui/theme/Cvx_GUI.h"

#include <cmath>

using namespace ParamData;

namespace
{
constexpr int firstChannelMask = 0x3ff;

bool setBellFrequency (ParametricEqStructCPP& band, float hz) noexcept
{
    if (band.frequency == hz)
        return false;

    setParametricEqValues (&band, hz, band.gain, band.q);
    return true;
}

bool setBellGain (ParametricEqStructCPP& band, float db) noexcept
{
    if (band.gain == db)
        return false;

    setParametricEqValues (&band, band.frequency, db, band.q);
    return true;
}

bool setBellQ (ParametricEqStructCPP& band, float q) noexcept
{
    if (band.q == q)
        return false;

    setParametricEqValues (&band, band.frequency, band.gain, q);
    return true;
}

bool setLoShelfFrequency (LoShelfStructCPP& shelf, float hz) noexcept
{
    if (shelf.frequency == hz)
        return false;

    setLoShelfValues (&shelf, hz, shelf.gain);
    return true;
}

bool setLoShelfGain (LoShelfStructCPP& shelf, float db) noexcept
{
    if (shelf.gain == db)
        return false;

    setLoShelfValues (&shelf, shelf.frequency, db);
    return true;
}

bool setHiShelfFrequency (HiShelfStructCPP& shelf, float hz) noexcept
{
    if (shelf.frequency == hz)
        return false;

    setHiShelfValues (&shelf, hz, shelf.gain);
    return true;
}

bool setHiShelfGain (HiShelfStructCPP& shelf, float db) noexcept
{
    if (shelf.gain == db)
        return false;

    setHiShelfValues (&shelf, shelf.frequency, db);
    return true;
}

/** Stores a flag; true when it changed. */
bool setFlag (bool& flag, bool newValue) noexcept
{
    if (flag == newValue)
        return false;

    flag = newValue;
    return true;
}
} // namespace

const std::array<int, 35> ChannelGraphNode::watchedParams {
    idEngageL, idHpfBypassL, idHpfFreqL, idHpfResonanceL, idHpfResonantEnableL, idHpfSlopeL,
    idLpfBypassL, idLpfFreqL,
    idEq1BypassL, idEq1FreqL, idEq1GainL, idEq1BandwidthL, idEq1ShelfEnableL,
    idEq2BypassL, idEq2FreqL, idEq2GainL, idEq2BandwidthL,
    idEq3BypassL, idEq3FreqL, idEq3GainL, idEq3BandwidthL,
    idEq4BypassL, idEq4FreqL, idEq4GainL, idEq4BandwidthL, idEq4ShelfEnableL,
    idPulBypassL, idPulLoCutL, idPulLoBoostL, idPulLoFreqL, idPulHiCutL, idPulHiCutFreqL,
    idPulHiBoostL, idPulHiBoostBandwidthL, idPulHiBoostFreqL
};

ChannelGraphNode::ChannelGraphNode (CalvexaParamsManager& manager, int channelIndex)
    : paramsManager (&manager)
    , channel (channelIndex)
{
    lineThickness = 1.25f;
    strokeFade = GraphAlphaFade (isOn (manager.getParamValue (idEngageL + channel)) ? 1.0f : 0.7f);
    paintOrder.reserve (16);
}

ChannelGraphNode::~ChannelGraphNode()
{
    updateListeners (false);
}

bool ChannelGraphNode::isOn (float value) const noexcept
{
    return std::nearbyint (value) != 0.0f;
}

void ChannelGraphNode::addNode (std::unique_ptr<GraphNode> child)
{
    auto* part = dynamic_cast<CVX_GraphPartNode*> (child.get());
    GraphMainNode::addNode (std::move (child));

    if (part != nullptr && part->getParentNode() == this)
    {
        partNodes[part->getFilterId()] = part;
        paintOrder.push_back (part->getFilterId());
    }
}

void ChannelGraphNode::setChartGainRange_Impl (juce::Range<float> range, bool recurse)
{
    GraphMainNode::setChartGainRange_Impl (range, recurse);
}

void ChannelGraphNode::setChartFrequencyRange_Impl (juce::Range<float> range, bool recurse)
{
    GraphMainNode::setChartFrequencyRange_Impl (range, recurse);

    if (graphWidth > 0 && getNumSamples() == graphWidth)
    {
        rebuildFrequencyGrid();
        recallAllParams();
    }
}

void ChannelGraphNode::setGraphSize (int width, int height, bool recurse)
{
    GraphMainNode::setGraphSize (width, height, recurse);

    if (height > 0 && chartGainRange.getLength() > 0.0f)
        curve_paths::reserveCurvePathSpace (pathC, width);

    const auto bytes = static_cast<size_t> (juce::jmax (0, width)) * sizeof (float);
    magnitudeBlock.setSize (bytes, false);
    omegaBlock.setSize (bytes, false);
    rebuildFrequencyGrid();
    recallAllParams();
}

void ChannelGraphNode::rebuildFrequencyGrid()
{
    setFrequencyGrid (graphData, static_cast<float*> (magnitudeBlock.getData()), static_cast<float*> (omegaBlock.getData()),
                      getNumSamples(), chartFreqRange.getStart(), chartFreqRange.getEnd());
}

void ChannelGraphNode::recalculatePath()
{
    if (magnitudeBlock.isEmpty())
        return;

    auto* magnitudes = static_cast<float*> (magnitudeBlock.getData());
    const auto count = getNumSamples();
    juce::FloatVectorOperations::fill (magnitudes, 1.0f, count);

    if (channelEngaged)
    {
        if (! hpfBypassed)
            hpf.applyToGraph (&graphData);

        if (lpfEnabled)
            lpf.applyToGraph (&graphData);

        if (eq1Enabled)
        {
            if (eq1IsShelf)
                eq1Shelf.applyToGraph (&graphData);
            else
                eq1Bell.applyToGraph (&graphData);
        }

        if (eq2Enabled)
            eq2Bell.applyToGraph (&graphData);

        if (eq3Enabled)
            eq3Bell.applyToGraph (&graphData);

        if (eq4Enabled)
        {
            if (eq4IsShelf)
                eq4Shelf.applyToGraph (&graphData);
            else
                eq4Bell.applyToGraph (&graphData);
        }

        if (passiveEnabled)
            passive.applyToGraph (&graphData);
    }

    convertMagnitudesToDecibels (magnitudes, count);

    const auto width = juce::jmin (graphWidth, count);
    curve_paths::buildAreaFromZeroPath (pathC, magnitudes, width, dbToY);
    curve_paths::buildStrokeOutline (pathA, magnitudes, width, dbToY, lineThickness * 1.5f);
    notifyParent();
}

void ChannelGraphNode::recallAllParams()
{
    for (auto* child : children)
        child->recallAllParams();

    const auto value = [this] (int leftId) { return paramsManager->getParamValue (leftId + channel); };
    const auto on = [this, &value] (int leftId) { return isOn (value (leftId)); };

    channelEngaged = on (idEngageL);
    hpfBypassed = on (idHpfBypassL);
    lpfEnabled = ! on (idLpfBypassL);
    eq1Enabled = ! on (idEq1BypassL);
    eq1IsShelf = on (idEq1ShelfEnableL);
    eq2Enabled = ! on (idEq2BypassL);
    eq3Enabled = ! on (idEq3BypassL);
    eq4Enabled = ! on (idEq4BypassL);
    eq4IsShelf = on (idEq4ShelfEnableL);
    passiveEnabled = ! on (idPulBypassL);

    hpf.setFrequency (value (idHpfFreqL));
    hpf.setResonance (value (idHpfResonanceL));
    hpf.setEngageResonant (value (idHpfResonantEnableL) != 0.0f);
    hpf.slopeMode = on (idHpfSlopeL) ? 1 : 0;

    lpf.setFrequency (value (idLpfFreqL));

    setBellFrequency (eq1Bell, value (idEq1FreqL));
    setBellGain (eq1Bell, value (idEq1GainL));
    setBellQ (eq1Bell, value (idEq1BandwidthL));
    setLoShelfFrequency (eq1Shelf, value (idEq1FreqL));
    setLoShelfGain (eq1Shelf, value (idEq1GainL));

    setBellFrequency (eq2Bell, value (idEq2FreqL));
    setBellGain (eq2Bell, value (idEq2GainL));
    setBellQ (eq2Bell, value (idEq2BandwidthL));

    setBellFrequency (eq3Bell, value (idEq3FreqL));
    setBellGain (eq3Bell, value (idEq3GainL));
    setBellQ (eq3Bell, value (idEq3BandwidthL));

    setBellFrequency (eq4Bell, value (idEq4FreqL));
    setBellGain (eq4Bell, value (idEq4GainL));
    setBellQ (eq4Bell, value (idEq4BandwidthL));
    setHiShelfFrequency (eq4Shelf, value (idEq4FreqL));
    setHiShelfGain (eq4Shelf, value (idEq4GainL));

    const auto knob = [&value] (int leftId) { return juce::jlimit (0.0f, 10.0f, value (leftId)); };
    loBoost = knob (idPulLoBoostL);
    loCut = knob (idPulLoCutL);
    hiBoost = knob (idPulHiBoostL);
    hiBoostWidth = knob (idPulHiBoostBandwidthL);
    hiCut = knob (idPulHiCutL);
    loFreq = value (idPulLoFreqL);
    hiBoostFreq = value (idPulHiBoostFreqL);
    hiCutFreq = value (idPulHiCutFreqL);

    passive.setLoCutGain (loCut);
    passive.setLoBoostGain (loBoost);
    passive.setLoFreq (loFreq);
    passive.setHiCutGain (hiCut);
    passive.setHiCutFreq (hiCutFreq);
    passive.setHiBoostGain (hiBoost);
    passive.setHiBoostQFac (hiBoostWidth);
    passive.setHiBoostFreq (hiBoostFreq);

    setNodeEngaged (channelEngaged);
    recalculatePath();
}

bool ChannelGraphNode::applyPassiveKnob (float& stored, float value, void (PultecStructCPP::*setter) (float))
{
    const auto knob = juce::jlimit (0.0f, 10.0f, value);

    if (stored == knob)
        return false;

    stored = knob;
    (passive.*setter) (knob);
    return true;
}

bool ChannelGraphNode::applyPassiveFrequency (float& stored, float value, void (PultecStructCPP::*setter) (float))
{
    if (stored == value)
        return false;

    stored = value;
    (passive.*setter) (value);
    return true;
}

void ChannelGraphNode::paramValueChanged (int id, float value)
{
    const auto on = isOn (value);
    bool changed = false;

    switch (id - channel)
    {
    case idEngageL:
        changed = setFlag (channelEngaged, on);
        if (changed)
            setNodeEngaged (on);
        break;

    case idHpfBypassL:
        changed = setFlag (hpfBypassed, on);
        break;
    case idHpfFreqL:
        changed = hpf.setFrequency (value);
        break;
    case idHpfResonanceL:
        changed = hpf.setResonance (value);
        break;
    case idHpfResonantEnableL:
        changed = hpf.setEngageResonant (on);
        break;

    case idHpfSlopeL:
        if (hpf.slopeMode != (on ? 1 : 0))
        {
            hpf.slopeMode = on ? 1 : 0;
            changed = true;
        }
        break;

    case idLpfBypassL:
        changed = setFlag (lpfEnabled, ! on);
        break;
    case idLpfFreqL:
        changed = lpf.setFrequency (value);
        break;

    case idEq1BypassL:
        changed = setFlag (eq1Enabled, ! on);
        break;
    case idEq2BypassL:
        changed = setFlag (eq2Enabled, ! on);
        break;
    case idEq3BypassL:
        changed = setFlag (eq3Enabled, ! on);
        break;
    case idEq4BypassL:
        changed = setFlag (eq4Enabled, ! on);
        break;

    case idEq1FreqL:
        changed = setBellFrequency (eq1Bell, value);
        changed = setLoShelfFrequency (eq1Shelf, value) || changed;
        break;

    case idEq1GainL:
        changed = setBellGain (eq1Bell, value);
        changed = setLoShelfGain (eq1Shelf, value) || changed;
        break;

    case idEq1BandwidthL:
        changed = setBellQ (eq1Bell, value);
        break;
    case idEq2FreqL:
        changed = setBellFrequency (eq2Bell, value);
        break;
    case idEq2GainL:
        changed = setBellGain (eq2Bell, value);
        break;
    case idEq2BandwidthL:
        changed = setBellQ (eq2Bell, value);
        break;
    case idEq3FreqL:
        changed = setBellFrequency (eq3Bell, value);
        break;
    case idEq3GainL:
        changed = setBellGain (eq3Bell, value);
        break;
    case idEq3BandwidthL:
        changed = setBellQ (eq3Bell, value);
        break;

    case idEq4FreqL:
        changed = setBellFrequency (eq4Bell, value);
        changed = setHiShelfFrequency (eq4Shelf, value) || changed;
        break;

    case idEq4GainL:
        changed = setBellGain (eq4Bell, value);
        changed = setHiShelfGain (eq4Shelf, value) || changed;
        break;

    case idEq4BandwidthL:
        changed = setBellQ (eq4Bell, value);
        break;
    case idEq1ShelfEnableL:
        changed = setFlag (eq1IsShelf, on);
        break;
    case idEq4ShelfEnableL:
        changed = setFlag (eq4IsShelf, on);
        break;
    case idPulBypassL:
        changed = setFlag (passiveEnabled, ! on);
        break;

    case idPulLoBoostL:
        changed = applyPassiveKnob (loBoost, value, &PultecStructCPP::setLoBoostGain);
        break;
    case idPulLoCutL:
        changed = applyPassiveKnob (loCut, value, &PultecStructCPP::setLoCutGain);
        break;
    case idPulHiBoostL:
        changed = applyPassiveKnob (hiBoost, value, &PultecStructCPP::setHiBoostGain);
        break;
    case idPulHiBoostBandwidthL:
        changed = applyPassiveKnob (hiBoostWidth, value, &PultecStructCPP::setHiBoostQFac);
        break;
    case idPulHiCutL:
        changed = applyPassiveKnob (hiCut, value, &PultecStructCPP::setHiCutGain);
        break;
    case idPulLoFreqL:
        changed = applyPassiveFrequency (loFreq, value, &PultecStructCPP::setLoFreq);
        break;
    case idPulHiBoostFreqL:
        changed = applyPassiveFrequency (hiBoostFreq, value, &PultecStructCPP::setHiBoostFreq);
        break;
    case idPulHiCutFreqL:
        changed = applyPassiveFrequency (hiCutFreq, value, &PultecStructCPP::setHiCutFreq);
        break;

    default:
        break;
    }

    if (changed)
        recalculatePath();
}

void ChannelGraphNode::nonAutomatableParamValueChanged (int id, juce::var value)
{
    switch (id)
    {
    case naSelectedChannel:
        selectedChannel = static_cast<int> (value);
        break;

    case naMouseOverEditor:
        if (setFlag (mouseOverEditor, static_cast<bool> (value)))
            notifyParent();
        break;

    case naMouseOverFilter:
        if (selectedChannel == channel)
        {
            const auto filter = static_cast<int> (value);
            reorderPaintOrder (filter);
            setNodeHighlighted (filter == filterNone);
        }
        break;

    default:
        break;
    }
}

void ChannelGraphNode::reorderPaintOrder (int filterUnderPointer)
{
    const auto mask = firstChannelMask << (secondChannelShift * channel);
    const auto pointed = juce::jmax (filterUnderPointer, 0) & mask;

    // Ascending ids; the filter under the pointer last, so that it is drawn on top.
    paintOrder.clear();

    for (const auto& entry : partNodes)
        if ((entry.first & pointed) == 0)
            paintOrder.push_back (entry.first);

    for (const auto& entry : partNodes)
        if ((entry.first & pointed) != 0)
            paintOrder.push_back (entry.first);
}

void ChannelGraphNode::paintGraph (juce::Graphics& g)
{
    for (auto id : paintOrder)
        if (auto found = partNodes.find (id); found != partNodes.end())
            found->second->paintGraph (g);

    if (getFillAlpha() > 0.0f)
    {
        g.setColour (Cvx_GUI::chartMainNodeColour.withAlpha (getFillAlpha()));
        g.fillPath (pathC);
    }

    g.setColour (Cvx_GUI::chartMainNodeColour.withAlpha (getStrokeAlpha()));
    g.fillPath (pathA);

    for (auto id : paintOrder)
        if (auto found = partNodes.find (id); found != partNodes.end())
            found->second->paintHandle (g);
}

void ChannelGraphNode::registerAll()
{
    for (auto id : watchedParams)
        paramsManager->addParamListener (this, id + channel, juce::QvParamsManager::sendInitialValue);

    for (auto id : { naSelectedChannel, naMouseOverEditor, naMouseOverFilter })
        paramsManager->addNonAutomatableParamListener (this, id, juce::QvParamsManager::sendInitialValue);
}

void ChannelGraphNode::unregisterAll()
{
    for (auto id : watchedParams)
        for (int c = 0; c < 2; ++c)
            paramsManager->removeParamListener (this, id + c);

    for (auto id : { naSelectedChannel, naMouseOverEditor, naMouseOverFilter })
        paramsManager->removeNonAutomatableParamListener (this, id);
}

void ChannelGraphNode::updateListenersImplementation (bool add)
{
    // The store answers -1 when it has no such value.
    const auto selectedIndex = static_cast<int> (paramsManager->getNonAutomatableParamValue (naSelectedChannel));

    unregisterAll();

    if (add && selectedIndex == channel)
        registerAll();
}

void ChannelGraphNode::startFade()
{
    const auto newFillTarget = highlighted ? (engaged ? 0.1f : 0.05f) : 0.0f;
    const auto newStrokeTarget = engaged ? 1.0f : 0.7f;

    if (newFillTarget == fillFade.getTarget() && newStrokeTarget == strokeFade.getTarget())
        return;

    fillFade.fadeTo (newFillTarget);
    strokeFade.fadeTo (newStrokeTarget);
    notifyParent();
}

void ChannelGraphNode::setNodeHighlighted (bool shouldBeHighlighted)
{
    GraphMainNode::setNodeHighlighted (shouldBeHighlighted);
    startFade();
}

void ChannelGraphNode::setNodeEngaged (bool shouldBeEngaged)
{
    GraphMainNode::setNodeEngaged (shouldBeEngaged);
    startFade();
}

void ChannelGraphNode::performAnimation (double milliseconds)
{
    GraphMainNode::performAnimation (milliseconds);

    const auto dt = static_cast<float> (milliseconds);
    fillFade.step (dt);
    strokeFade.step (dt);
}

void ChannelGraphNode::onAnimationEnd()
{
    GraphMainNode::onAnimationEnd();

    fillFade.finish();
    strokeFade.finish();
}

//==============================================================================
ChannelSwitchGraphNode::ChannelSwitchGraphNode (CalvexaParamsManager& manager)
    : paramsManager (&manager)
{
    selectedIndex = -1;
    lineThickness = 1.25f;
}

ChannelSwitchGraphNode::~ChannelSwitchGraphNode()
{
    paramsManager->removeNonAutomatableParamListener (this, naSelectedChannel);
}

void ChannelSwitchGraphNode::addNode (std::unique_ptr<GraphNode> child)
{
    GraphSwitchNode::addNode (std::move (child));
}

void ChannelSwitchGraphNode::updateListenersImplementation (bool add)
{
    if (add)
        paramsManager->addNonAutomatableParamListener (this, naSelectedChannel, juce::QvParamsManager::sendInitialValue);
    else
        paramsManager->removeNonAutomatableParamListener (this, naSelectedChannel);
}

void ChannelSwitchGraphNode::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id != naSelectedChannel)
        return;

    const auto index = static_cast<int> (value);

    if (index == lastSelectedChannel)
        return;

    paramsManager->setNonAutomatableParamValue (nullptr, naMouseDragFilter, static_cast<int> (filterNone));
    lastSelectedChannel = index;

    if (index != selectedIndex)
    {
        selectedIndex = index;

        if (juce::isPositiveAndBelow (index, children.size()))
        {
            for (int i = 0; i < children.size(); ++i)
                children.getUnchecked (i)->updateListeners (i == index);

            children.getUnchecked (index)->recallAllParams();
        }
    }

    notifyParent();
}

ChannelGraphNode* ChannelSwitchGraphNode::getSelectedChannelNode() const noexcept
{
    if (juce::isPositiveAndBelow (selectedIndex, children.size()))
        return dynamic_cast<ChannelGraphNode*> (children.getUnchecked (selectedIndex));

    return nullptr;
}
