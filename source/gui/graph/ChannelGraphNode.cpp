/*
 * Draws one channel's combined frequency-response curve from that channel's filter settings, and
 * switches which channel's curve is live. A setting change arrives in paramValueChanged, goes
 * through applySetting to a section helper that updates the HPF, LPF, bell, shelf or passive
 * model, and the helper reports whether anything changed. Only a change triggers recalculatePath,
 * which starts a unity magnitude grid, applies each enabled filter in turn, converts the result to
 * decibels, builds the fill and outline paths and notifies the parent. recallAllParams rereads
 * every setting at once after a resize or a new frequency range. A channel node registers
 * listeners only while its channel is selected, and ChannelSwitchGraphNode moves the listening to
 * the newly selected child and makes it recall its settings.
 */
#include "gui/graph/ChannelGraphNode.h"

#include "gui/graph/CurvePaths.h"
#include "gui/theme/Cvx_GUI.h"

#include <cmath>

using namespace ParamData;

namespace
{
using ParamLayout::Role;
using ParamLayout::Section;

// Shifted by secondChannelShift times the channel index in reorderPaintOrder, this picks out the
// bits of a filter id that belong to that channel.
constexpr int firstChannelMask = 0x3ff;

// Each setter below returns false when the stored value already equals the new one (exact float
// comparison), so callers can skip a redraw. Only the changed value is replaced; the others are
// passed back unchanged.
bool setBellFrequency (ParametricEqStructCPP& band, float hz) noexcept
{
    if (band.getFrequency() == hz)
        return false;

    setParametricEqValues (&band, hz, band.getGain(), band.getQ());
    return true;
}

bool setBellGain (ParametricEqStructCPP& band, float db) noexcept
{
    if (band.getGain() == db)
        return false;

    setParametricEqValues (&band, band.getFrequency(), db, band.getQ());
    return true;
}

bool setBellQ (ParametricEqStructCPP& band, float q) noexcept
{
    if (band.getQ() == q)
        return false;

    setParametricEqValues (&band, band.getFrequency(), band.getGain(), q);
    return true;
}

bool setLoShelfFrequency (LoShelfStructCPP& shelf, float hz) noexcept
{
    if (shelf.getFrequency() == hz)
        return false;

    setLoShelfValues (&shelf, hz, shelf.getGain());
    return true;
}

bool setLoShelfGain (LoShelfStructCPP& shelf, float db) noexcept
{
    if (shelf.getGain() == db)
        return false;

    setLoShelfValues (&shelf, shelf.getFrequency(), db);
    return true;
}

bool setHiShelfFrequency (HiShelfStructCPP& shelf, float hz) noexcept
{
    if (shelf.getFrequency() == hz)
        return false;

    setHiShelfValues (&shelf, hz, shelf.getGain());
    return true;
}

bool setHiShelfGain (HiShelfStructCPP& shelf, float db) noexcept
{
    if (shelf.getGain() == db)
        return false;

    setHiShelfValues (&shelf, shelf.getFrequency(), db);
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

/** The channel's settings the node follows, in the order it registers for them. */
constexpr std::pair<Section, Role> followedSettings[] = {
    { Section::channelStrip, Role::engage },
    { Section::hpf, Role::bypass },
    { Section::hpf, Role::frequency },
    { Section::hpf, Role::resonance },
    { Section::hpf, Role::resonantEnable },
    { Section::hpf, Role::slope },
    { Section::lpf, Role::bypass },
    { Section::lpf, Role::frequency },
    { Section::eq1, Role::bypass },
    { Section::eq1, Role::frequency },
    { Section::eq1, Role::gain },
    { Section::eq1, Role::bandwidth },
    { Section::eq1, Role::shelfEnable },
    { Section::eq2, Role::bypass },
    { Section::eq2, Role::frequency },
    { Section::eq2, Role::gain },
    { Section::eq2, Role::bandwidth },
    { Section::eq3, Role::bypass },
    { Section::eq3, Role::frequency },
    { Section::eq3, Role::gain },
    { Section::eq3, Role::bandwidth },
    { Section::eq4, Role::bypass },
    { Section::eq4, Role::frequency },
    { Section::eq4, Role::gain },
    { Section::eq4, Role::bandwidth },
    { Section::eq4, Role::shelfEnable },
    { Section::passive, Role::bypass },
    { Section::passive, Role::loCut },
    { Section::passive, Role::loBoost },
    { Section::passive, Role::loFrequency },
    { Section::passive, Role::hiCut },
    { Section::passive, Role::hiCutFrequency },
    { Section::passive, Role::hiBoost },
    { Section::passive, Role::hiBoostBandwidth },
    { Section::passive, Role::hiBoostFrequency }
};

// The bands with a shelf form: EQ1 as a low shelf, EQ4 as a high shelf.
constexpr size_t eq1Band = 0, eq4Band = 3;
} // namespace

// The stroke fade starts at the same target startFade would pick (1.0 engaged, 0.7 not), so the
// first fade has nothing to move.
ChannelGraphNode::ChannelGraphNode (CalvexaParamsManager& manager, int channelIndex)
    : paramsManager (&manager)
    , channel (channelIndex)
{
    lineThickness = 1.25f;
    strokeFade = GraphAlphaFade (isOn (settingValue (Section::channelStrip, Role::engage)) ? 1.0f : 0.7f);
    paintOrder.reserve (16);
}

ChannelGraphNode::~ChannelGraphNode()
{
    // Drops every registration before the node goes away.
    updateListeners (false);
}

bool ChannelGraphNode::isOn (float value) const noexcept
{
    // Rounds to the nearest integer, so 0.4 counts as off and 0.6 as on.
    return std::nearbyint (value) != 0.0f;
}

float ChannelGraphNode::settingValue (Section section, Role role) const
{
    return paramsManager->getParamValue (ParamLayout::paramId (section, role, channel));
}

void ChannelGraphNode::addNode (std::unique_ptr<GraphNode> child)
{
    // The pointer is taken before the move, because the unique_ptr is empty afterwards.
    auto* part = dynamic_cast<CVX_GraphPartNode*> (child.get());
    GraphMainNode::addNode (std::move (child));

    // Only parts whose parent is now this node are tracked for painting, keyed and ordered by
    // filter id.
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

    // The grid is rebuilt only when the node has a width and the sample count matches it.
    // Otherwise setGraphSize rebuilds it once the buffers are sized.
    if (graphWidth > 0 && getNumSamples() == graphWidth)
    {
        rebuildFrequencyGrid();
        recallAllParams();
    }
}

void ChannelGraphNode::setGraphSize (int width, int height, bool recurse)
{
    GraphMainNode::setGraphSize (width, height, recurse);

    // Path space is reserved only when there is a height and a non-empty gain range to map onto.
    if (height > 0 && chartGainRange.getLength() > 0.0f)
        curve_paths::reserveCurvePathSpace (pathC, width);

    // One float per pixel column for both the magnitude and the frequency buffers. A negative
    // width is clamped to an empty buffer.
    const auto bytes = static_cast<size_t> (juce::jmax (0, width)) * sizeof (float);
    magnitudeBlock.setSize (bytes, false);
    omegaBlock.setSize (bytes, false);
    rebuildFrequencyGrid();
    // The grid and every filter are recomputed so the curve matches the new width.
    recallAllParams();
}

void ChannelGraphNode::rebuildFrequencyGrid()
{
    setFrequencyGrid (graphData, static_cast<float*> (magnitudeBlock.getData()), static_cast<float*> (omegaBlock.getData()),
                      getNumSamples(), chartFreqRange.getStart(), chartFreqRange.getEnd());
}

void ChannelGraphNode::recalculatePath()
{
    // An empty buffer (zero width) leaves nothing to draw.
    if (magnitudeBlock.isEmpty())
        return;

    auto* magnitudes = static_cast<float*> (magnitudeBlock.getData());
    const auto count = getNumSamples();
    // Starts at unity, which becomes 0 dB after conversion, so a disengaged channel draws a flat
    // line at 0 dB.
    juce::FloatVectorOperations::fill (magnitudes, 1.0f, count);

    if (channelEngaged)
    {
        // hpfBypassed is true when the HPF is off, while lpfEnabled and passiveEnabled are true
        // when their filters are on.
        if (! hpfBypassed)
            hpf.applyToGraph (&graphData);

        if (lpfEnabled)
            lpf.applyToGraph (&graphData);

        for (size_t band = 0; band < bells.size(); ++band)
            if (bandEnabled[band])
                applyBandToGraph (band);

        if (passiveEnabled)
            passive.applyToGraph (&graphData);
    }

    convertMagnitudesToDecibels (magnitudes, count);

    // Uses the smaller of the width and the sample count so the paths never read past the buffer.
    const auto width = juce::jmin (graphWidth, count);
    curve_paths::buildAreaFromZeroPath (pathC, magnitudes, width, dbToY);
    curve_paths::buildStrokeOutline (pathA, magnitudes, width, dbToY, lineThickness * 1.5f);
    notifyParent();
}

void ChannelGraphNode::applyBandToGraph (size_t band)
{
    // EQ1 and EQ4 draw their shelf form when its flag is on. Every other case draws the bell.
    if (band == eq1Band && eq1IsShelf)
        eq1Shelf.applyToGraph (&graphData);
    else if (band == eq4Band && eq4IsShelf)
        eq4Shelf.applyToGraph (&graphData);
    else
        bells[band].applyToGraph (&graphData);
}

void ChannelGraphNode::recallAllParams()
{
    // Children recall their own settings first, before this node rebuilds its combined curve.
    for (auto* child : children)
        child->recallAllParams();

    const auto value = [this] (Section section, Role role) { return settingValue (section, role); };
    const auto on = [this, &value] (Section section, Role role) { return isOn (value (section, role)); };

    channelEngaged = on (Section::channelStrip, Role::engage);
    hpfBypassed = on (Section::hpf, Role::bypass);
    lpfEnabled = ! on (Section::lpf, Role::bypass);
    eq1IsShelf = on (Section::eq1, Role::shelfEnable);
    eq4IsShelf = on (Section::eq4, Role::shelfEnable);
    passiveEnabled = ! on (Section::passive, Role::bypass);

    hpf.setFrequency (value (Section::hpf, Role::frequency));
    hpf.setResonance (value (Section::hpf, Role::resonance));
    hpf.setEngageResonant (value (Section::hpf, Role::resonantEnable) != 0.0f);
    hpf.setSlopeMode (on (Section::hpf, Role::slope) ? 1 : 0);

    lpf.setFrequency (value (Section::lpf, Role::frequency));

    for (size_t band = 0; band < bells.size(); ++band)
    {
        const auto section = ParamLayout::bandSection ((int) band);
        const auto hz = value (section, Role::frequency);
        const auto db = value (section, Role::gain);

        bandEnabled[band] = ! on (section, Role::bypass);
        // The change flags are ignored here, because the whole curve is redrawn at the end anyway.
        setBellFrequency (bells[band], hz);
        setBellGain (bells[band], db);
        setBellQ (bells[band], value (section, Role::bandwidth));

        // The shelves follow the band's frequency and gain even while the bell form is shown, so
        // toggling shelfEnable alone gives the right curve.
        if (band == eq1Band)
        {
            setLoShelfFrequency (eq1Shelf, hz);
            setLoShelfGain (eq1Shelf, db);
        }
        else if (band == eq4Band)
        {
            setHiShelfFrequency (eq4Shelf, hz);
            setHiShelfGain (eq4Shelf, db);
        }
    }

    // The passive knobs are clamped to 0 to 10, matching applyPassiveKnob. The frequencies are
    // taken as they are.
    const auto knob = [&value] (Role role) { return juce::jlimit (0.0f, 10.0f, value (Section::passive, role)); };
    loBoost = knob (Role::loBoost);
    loCut = knob (Role::loCut);
    hiBoost = knob (Role::hiBoost);
    hiBoostWidth = knob (Role::hiBoostBandwidth);
    hiCut = knob (Role::hiCut);
    loFreq = value (Section::passive, Role::loFrequency);
    hiBoostFreq = value (Section::passive, Role::hiBoostFrequency);
    hiCutFreq = value (Section::passive, Role::hiCutFrequency);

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
    // The value is clamped before the comparison. With 10 already stored, an incoming 12 counts as
    // no change.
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
    // Ids that have no place, or that belong to another channel, are ignored. A redraw happens
    // only when the setting actually changed something.
    const auto place = ParamLayout::placeOf (id);

    if (place && place->channel == channel && applySetting (place->section, place->role, value))
        recalculatePath();
}

bool ChannelGraphNode::applySetting (Section section, Role role, float value)
{
    switch (section)
    {
    case Section::channelStrip:
        // Any role of the channel strip other than engage is ignored.
        if (role != Role::engage || ! setFlag (channelEngaged, isOn (value)))
            return false;

        setNodeEngaged (channelEngaged);
        return true;

    case Section::hpf:
        return applyHpfSetting (role, value);

    case Section::lpf:
        if (role == Role::bypass)
            return setFlag (lpfEnabled, ! isOn (value));

        return role == Role::frequency && lpf.setFrequency (value);

    case Section::eq1:
    case Section::eq2:
    case Section::eq3:
    case Section::eq4:
        return applyBandSetting (section, role, value);

    case Section::passive:
        return applyPassiveSetting (role, value);
    }

    return false;
}

bool ChannelGraphNode::applyHpfSetting (Role role, float value)
{
    const auto on = isOn (value);

    switch (role)
    {
    case Role::bypass:
        return setFlag (hpfBypassed, on);
    case Role::frequency:
        return hpf.setFrequency (value);
    case Role::resonance:
        return hpf.setResonance (value);
    case Role::resonantEnable:
        return hpf.setEngageResonant (on);

    // The slope is stored as mode 1 when on and 0 when off. An unchanged mode reports no change.
    case Role::slope:
        if (hpf.getSlopeMode() == (on ? 1 : 0))
            return false;

        hpf.setSlopeMode (on ? 1 : 0);
        return true;

    default:
        return false;
    }
}

bool ChannelGraphNode::applyBandSetting (Section section, Role role, float value)
{
    const auto band = (size_t) ParamLayout::bandIndex (section);
    auto& bell = bells[band];

    // EQ1's low shelf and EQ4's high shelf follow the band's frequency and gain whichever form is on.
    switch (role)
    {
    case Role::bypass:
        return setFlag (bandEnabled[band], ! isOn (value));

    case Role::frequency:
    {
        // The shelf setter is called on the left of the || so it always runs. With changed on the
        // left, a changed bell would skip the shelf update.
        auto changed = setBellFrequency (bell, value);

        if (band == eq1Band)
            changed = setLoShelfFrequency (eq1Shelf, value) || changed;
        else if (band == eq4Band)
            changed = setHiShelfFrequency (eq4Shelf, value) || changed;

        return changed;
    }

    case Role::gain:
    {
        auto changed = setBellGain (bell, value);

        if (band == eq1Band)
            changed = setLoShelfGain (eq1Shelf, value) || changed;
        else if (band == eq4Band)
            changed = setHiShelfGain (eq4Shelf, value) || changed;

        return changed;
    }

    // Only the bell uses the bandwidth. The shelves have no Q.
    case Role::bandwidth:
        return setBellQ (bell, value);

    case Role::shelfEnable:
        if (band == eq1Band)
            return setFlag (eq1IsShelf, isOn (value));

        // shelfEnable has no effect on EQ2 and EQ3.
        return band == eq4Band && setFlag (eq4IsShelf, isOn (value));

    default:
        return false;
    }
}

bool ChannelGraphNode::applyPassiveSetting (Role role, float value)
{
    switch (role)
    {
    case Role::bypass:
        return setFlag (passiveEnabled, ! isOn (value));
    case Role::loBoost:
        return applyPassiveKnob (loBoost, value, &PultecStructCPP::setLoBoostGain);
    case Role::loCut:
        return applyPassiveKnob (loCut, value, &PultecStructCPP::setLoCutGain);
    case Role::hiBoost:
        return applyPassiveKnob (hiBoost, value, &PultecStructCPP::setHiBoostGain);
    case Role::hiBoostBandwidth:
        return applyPassiveKnob (hiBoostWidth, value, &PultecStructCPP::setHiBoostQFac);
    case Role::hiCut:
        return applyPassiveKnob (hiCut, value, &PultecStructCPP::setHiCutGain);
    case Role::loFrequency:
        return applyPassiveFrequency (loFreq, value, &PultecStructCPP::setLoFreq);
    case Role::hiBoostFrequency:
        return applyPassiveFrequency (hiBoostFreq, value, &PultecStructCPP::setHiBoostFreq);
    case Role::hiCutFrequency:
        return applyPassiveFrequency (hiCutFreq, value, &PultecStructCPP::setHiCutFreq);
    default:
        return false;
    }
}

void ChannelGraphNode::nonAutomatableParamValueChanged (int id, juce::var value)
{
    switch (id)
    {
    case naSelectedChannel:
        // Only recorded here. It gates the naMouseOverFilter case below.
        selectedChannel = static_cast<int> (value);
        break;

    case naMouseOverEditor:
        if (setFlag (mouseOverEditor, static_cast<bool> (value)))
            notifyParent();
        break;

    case naMouseOverFilter:
        // Hover changes matter only on the selected channel. With no filter under the pointer, the
        // whole curve is highlighted.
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
    // A negative filter value becomes 0, so nothing is treated as pointed at. Example: parts 1, 2
    // and 4 with the pointer on 2 give the order 1, 4, 2. The test is bitwise, so any id sharing a
    // bit with the pointed value goes last.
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
    // Part curves are drawn first, then the main fill and outline over them, then the part handles
    // last so they stay on top.
    for (auto id : paintOrder)
        if (auto found = partNodes.find (id); found != partNodes.end())
            found->second->paintGraph (g);

    // The fill is skipped while it is fully transparent.
    if (getFillAlpha() > 0.0f)
    {
        g.setColour (Cvx_GUI::chartMainNodeColour.withAlpha (getFillAlpha()));
        g.fillPath (pathC);
    }

    g.setColour (Cvx_GUI::chartMainNodeColour.withAlpha (getStrokeAlpha()));
    // pathA is already an outline shape, so it is filled rather than stroked.
    g.fillPath (pathA);

    for (auto id : paintOrder)
        if (auto found = partNodes.find (id); found != partNodes.end())
            found->second->paintHandle (g);
}

void ChannelGraphNode::registerAll()
{
    // Registers for every followed setting of this channel, plus the selection and the two hover
    // values.
    for (const auto& [section, role] : followedSettings)
        registrations.add (paramsManager->addParamListener (this, ParamLayout::paramId (section, role, channel), juce::QvParamsManager::sendInitialValue));

    for (auto id : { naSelectedChannel, naMouseOverEditor, naMouseOverFilter })
        registrations.add (paramsManager->addNonAutomatableParamListener (this, id, juce::QvParamsManager::sendInitialValue));
}

void ChannelGraphNode::updateListenersImplementation (bool add)
{
    // The store answers -1 when it has no such value.
    const auto selectedIndex = static_cast<int> (paramsManager->getNonAutomatableParamValue (naSelectedChannel));

    // Always cleared first, so calling this again never doubles the registrations, and a node that
    // is not selected keeps none.
    registrations.clear();

    if (add && selectedIndex == channel)
        registerAll();
}

void ChannelGraphNode::startFade()
{
    // Fill is 0.1 when highlighted and engaged, 0.05 when highlighted but not engaged, and
    // otherwise 0. Stroke is 1.0 when engaged and 0.7 when not.
    const auto newFillTarget = highlighted ? (engaged ? 0.1f : 0.05f) : 0.0f;
    const auto newStrokeTarget = engaged ? 1.0f : 0.7f;

    // Unchanged targets return early, without restarting the fades or notifying the parent.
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

    // Both fades advance by the elapsed milliseconds of this frame.
    const auto dt = static_cast<float> (milliseconds);
    fillFade.step (dt);
    strokeFade.step (dt);
}

void ChannelGraphNode::onAnimationEnd()
{
    GraphMainNode::onAnimationEnd();

    // Snaps both fades to their targets when the animation stops.
    fillFade.finish();
    strokeFade.finish();
}

//==============================================================================
ChannelSwitchGraphNode::ChannelSwitchGraphNode (CalvexaParamsManager& manager)
    : paramsManager (&manager)
{
    // Starting at -1 makes any valid first selection count as a change.
    selectedIndex = -1;
    lineThickness = 1.25f;
}

void ChannelSwitchGraphNode::addNode (std::unique_ptr<GraphNode> child)
{
    GraphSwitchNode::addNode (std::move (child));
}

void ChannelSwitchGraphNode::updateListenersImplementation (bool add)
{
    if (add)
        channelListening = paramsManager->addNonAutomatableParamListener (this, naSelectedChannel, juce::QvParamsManager::sendInitialValue);
    else
        channelListening.reset();
}

void ChannelSwitchGraphNode::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id != naSelectedChannel)
        return;

    const auto index = static_cast<int> (value);

    // A repeated selection value does nothing.
    if (index == lastSelectedChannel)
        return;

    // Any filter drag is reset to none, so it does not carry over to the newly selected channel.
    paramsManager->setNonAutomatableParamValue (nullptr, naMouseDragFilter, static_cast<int> (filterNone));
    lastSelectedChannel = index;

    if (index != selectedIndex)
    {
        selectedIndex = index;

        // An index outside the children, such as -1, is recorded but leaves every child's
        // listeners as they were.
        if (juce::isPositiveAndBelow (index, children.size()))
        {
            // Only the selected child listens. The others drop their registrations.
            for (int i = 0; i < children.size(); ++i)
                children.getUnchecked (i)->updateListeners (i == index);

            // The new channel rereads its settings at once, so its curve is current before any
            // change arrives.
            children.getUnchecked (index)->recallAllParams();
        }
    }

    notifyParent();
}

ChannelGraphNode* ChannelSwitchGraphNode::getSelectedChannelNode() const noexcept
{
    // Returns nullptr when no valid channel is selected or the selected child is not a
    // ChannelGraphNode.
    if (juce::isPositiveAndBelow (selectedIndex, children.size()))
        return dynamic_cast<ChannelGraphNode*> (children.getUnchecked (selectedIndex));

    return nullptr;
}
