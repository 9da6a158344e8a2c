#include "gui/graph/AuditionGraphNode.h"

#include "gui/theme/Cvx_GUI.h"

#include <cmath>

using namespace ParamData;

namespace
{
constexpr float shadedFillAlpha = 0.65f;
constexpr float edgeLineAlpha = 1.0f;

bool isParametricId (int id) noexcept
{
    for (auto band : { filterEq1L, filterEq2L, filterEq3L, filterEq4L })
        if (id == band || id == (band << secondChannelShift))
            return true;

    return false;
}

/** True when id is the first channel's filter or the same filter of the second channel. */
bool isFilter (int id, int firstChannelId) noexcept
{
    return id == firstChannelId || id == (firstChannelId << secondChannelShift);
}
} // namespace

AuditionGraphNode::AuditionGraphNode (CalvexaParamsManager& manager, int channelIndex, juce::QvFrameClock& frameClock)
    : GraphColouredNode (Cvx_GUI::auditionFilterColour)
    , paramsManager (manager)
    , channel (channelIndex)
    , animation (frameClock, *this, *this)
{
    animation.onFrameDone = [this] (bool) { repaint(); };

    for (int i = 0; i < numAutomatableParams; ++i)
        ranges.emplace (i, CalvexaParamsManager::getRangeForParam (i, false));

    setInterceptsMouseClicks (false, false);
    paramsManager.addNonAutomatableParamListener (this, naSelectedChannel, juce::QvParamsManager::sendInitialValue);
}

AuditionGraphNode::~AuditionGraphNode()
{
    paramsManager.removeNonAutomatableParamListener (this, naSelectedChannel);
    updateListenersImplementation (false);
    animation.stop();
}

//==============================================================================
float AuditionGraphNode::storeValue (int id) const
{
    return paramsManager.getParamValue (id);
}

float AuditionGraphNode::snappedStoreValue (int id) const
{
    const auto found = ranges.find (id);
    const auto value = storeValue (id);
    return found != ranges.end() ? static_cast<float> (found->second.snapToLegalValue (value)) : value;
}

int AuditionGraphNode::storeInt (int naId) const
{
    return static_cast<int> (paramsManager.getNonAutomatableParamValue (naId));
}

int AuditionGraphNode::frequencyToX (float hz) const noexcept
{
    const auto low = chartFreqRange.getStart();
    const auto high = chartFreqRange.getEnd();
    const auto position = std::log10 (hz / low) / std::log10 (high / low);
    const auto x = static_cast<float> (graphWidth) * position;

    // A frequency that is not positive (or a broken range) has no place on the axis.
    return std::isfinite (x) ? juce::roundToInt (juce::jlimit (-1.0e6f, 1.0e6f, x)) : 0;
}

float AuditionGraphNode::bellHalfWidth (float q, int width) noexcept
{
    const auto limitedQ = juce::jlimit (0.1f, 10.0f, std::isfinite (q) ? q : 0.1f);
    const auto decades = std::log10 (10.0f * limitedQ); // 0 .. 2
    return (static_cast<float> (width) / 8.0f) * ((1.0f - 0.5f * decades) * 1.925f + 0.175f);
}

float AuditionGraphNode::hiBoostHalfWidth (float bandwidth, int width) noexcept
{
    return (bandwidth / 10.0f + 1.0f) * static_cast<float> (width) / 8.0f;
}

//==============================================================================
void AuditionGraphNode::recalculatePath()
{
    pathA.clear();
    pathB.clear();

    const auto width = static_cast<float> (graphWidth);
    const auto height = static_cast<float> (graphHeight);

    if (shadeBelow != 0)
    {
        const auto xL = static_cast<float> (static_cast<int> (static_cast<float> (frequencyToX (f1)) - halfWidth));
        pathB.addRectangle (xL - 1.0f, 0.0f, 2.0f, height);
        pathA.addRectangle (0.0f, 0.0f, xL, height);
    }

    if (shadeAbove != 0)
    {
        const auto xR = static_cast<float> (static_cast<int> (static_cast<float> (frequencyToX (f2)) + halfWidth));
        pathB.addRectangle (xR - 1.0f, 0.0f, 2.0f, height);
        pathA.addRectangle (xR, 0.0f, width - xR, height);
    }
}

void AuditionGraphNode::paint (juce::Graphics& g)
{
    paintGraph (g);
}

void AuditionGraphNode::resized()
{
    setGraphSize (getWidth(), getHeight(), false);
}

//==============================================================================
void AuditionGraphNode::setGraphSize (int width, int height, bool recurse)
{
    GraphNodeWithPath::setGraphSize (width, height, recurse);
    recallAllParams();
}

void AuditionGraphNode::setChartGainRange_Impl (juce::Range<float> range, bool)
{
    chartGainRange = range;
    recallAllParams();

    if (updateDbToY())
        recallAllParams();
}

void AuditionGraphNode::setChartFrequencyRange_Impl (juce::Range<float> range, bool recurse)
{
    GraphNode::setChartFrequencyRange_Impl (range, recurse);

    if (graphWidth > 0)
        recalculatePath();
}

void AuditionGraphNode::recallAllParams()
{
    const auto option = static_cast<double> (paramsManager.getNonAutomatableParamValue (naAuditingOption));

    // Only the selected channel's overlay listens to the audition values; the
    // other one would be left showing a band it never hears the end of.
    if (std::nearbyint (option) == 0.0 || selectedChannel != channel)
        return;

    currentAudition = noBand;
    const auto id = channel == 0 ? naFilterAuditionLeft : naFilterAuditionRight;
    nonAutomatableParamValueChanged (id, storeInt (id));
}

//==============================================================================
void AuditionGraphNode::updateListenersImplementation (bool add)
{
    const auto slopeId = idHpfSlopeL + channel;

    if (add)
    {
        paramsManager.addNonAutomatableParamListener (this, naAuditingOption, juce::QvParamsManager::sendInitialValue);
        paramsManager.addParamListener (this, slopeId, juce::QvParamsManager::sendInitialValue);
        return;
    }

    paramsManager.removeParamListener (this, slopeId);
    paramsManager.removeNonAutomatableParamListener (this, naAuditingOption);
    paramsManager.removeNonAutomatableParamListener (this, naFilterAuditionLeft);
    paramsManager.removeNonAutomatableParamListener (this, naFilterAuditionRight);
    paramsManager.removeNonAutomatableParamListener (this, naHandleXyqDrag);
}

void AuditionGraphNode::paramValueChanged (int id, float)
{
    if (id != idHpfSlopeL + channel || currentAudition != auditionHpf)
        return;

    setEdges (f1, storeValue (idHpfFreqL + channel), false, true, 0.0f);
    recalculatePath();
}

void AuditionGraphNode::nonAutomatableParamValueChanged (int id, juce::var value)
{
    switch (id)
    {
    case naSelectedChannel:
        selectedChannel = static_cast<int> (value);

        if (selectedChannel == channel)
        {
            updateListenersImplementation (true);
        }
        else
        {
            setVisible (false);
            updateListenersImplementation (false);
        }
        break;

    case naAuditingOption:
        setAuditingOption (static_cast<bool> (value));
        break;

    case naFilterAuditionLeft:
        applyAudition (static_cast<int> (value), 0);
        break;

    case naFilterAuditionRight:
        applyAudition (static_cast<int> (value), 1);
        break;

    case naHandleXyqDrag:
        applyDrag (value);
        break;

    default:
        break;
    }
}

void AuditionGraphNode::setAuditingOption (bool on)
{
    if (on)
    {
        paramsManager.addNonAutomatableParamListener (this, naFilterAuditionLeft, juce::QvParamsManager::sendInitialValue);
        paramsManager.addNonAutomatableParamListener (this, naFilterAuditionRight, juce::QvParamsManager::sendInitialValue);
        paramsManager.addNonAutomatableParamListener (this, naHandleXyqDrag, juce::QvParamsManager::noInitialValue);
        return;
    }

    engaged = false;
    updateGraphAlphaColour();
    startAnimation();
    recalculatePath();
    paramsManager.removeNonAutomatableParamListener (this, naHandleXyqDrag);

    for (auto auditionId : { naFilterAuditionLeft, naFilterAuditionRight })
    {
        if (storeInt (auditionId) != 0)
            paramsManager.setNonAutomatableParamValue (nullptr, auditionId, static_cast<int> (auditionNone));

        paramsManager.removeNonAutomatableParamListener (this, auditionId);
    }
}

void AuditionGraphNode::setEdges (float lower, float upper, bool below, bool above, float newHalfWidth)
{
    f1 = lower;
    f2 = upper;
    shadeBelow = below ? 1 : 0;
    shadeAbove = above ? 1 : 0;
    halfWidth = newHalfWidth;
}

void AuditionGraphNode::applyAudition (int auditionId, int side)
{
    if (auditionId == currentAudition)
        return;

    currentAudition = auditionId;

    if (auditionId == auditionNone)
    {
        engaged = false;
        updateGraphAlphaColour();
        startAnimation();
        recalculatePath();
        return;
    }

    const auto selected = selectedChannel == channel;
    const auto value = [this, side] (int leftId) { return storeValue (leftId + side); };
    const auto snapped = [this, side] (int leftId) { return snappedStoreValue (leftId + side); };
    const auto width = graphWidth;

    const auto bell = [&] (int freqId, int qId) {
        const auto hz = value (freqId);
        setEdges (hz, hz, true, true, bellHalfWidth (value (qId), width));
    };

    switch (auditionId)
    {
    case auditionHpf:
        if (! selected)
            return;
        setEdges (f1, value (idHpfFreqL), false, true, 0.0f);
        break;
    case auditionEq1LowShelf:
        if (! selected)
            return;
        setEdges (f1, value (idEq1FreqL), false, true, 0.0f);
        break;
    case auditionEq1Bell:
        if (! selected)
            return;
        bell (idEq1FreqL, idEq1BandwidthL);
        break;
    case auditionEq2:
        if (! selected)
            return;
        bell (idEq2FreqL, idEq2BandwidthL);
        break;
    case auditionEq3:
        if (! selected)
            return;
        bell (idEq3FreqL, idEq3BandwidthL);
        break;
    case auditionEq4Bell:
        if (! selected)
            return;
        bell (idEq4FreqL, idEq4BandwidthL);
        break;
    case auditionEq4HighShelf:
        if (! selected)
            return;
        setEdges (value (idEq4FreqL), f2, true, false, 0.0f);
        break;

    case auditionLoBoost:
    case auditionLoCut:
        setEdges (f1, snapped (idPulLoFreqL), false, true, static_cast<float> (width) / 8.0f);
        break;

    case auditionHiBoost:
    {
        const auto hz = snapped (idPulHiBoostFreqL);
        setEdges (hz, hz, true, true, hiBoostHalfWidth (value (idPulHiBoostBandwidthL), width));
        break;
    }

    case auditionHiCut:
        setEdges (snapped (idPulHiCutFreqL), f2, true, false, static_cast<float> (width) / 8.0f);
        break;

    case auditionLpf:
        if (! selected)
            return;
        setEdges (value (idLpfFreqL), f2, true, false, 0.0f);
        break;

    default:
        return; // outside the table: only the current audition changes
    }

    engaged = true;
    updateGraphAlphaColour();
    recalculatePath();
    startAnimation();
}

void AuditionGraphNode::applyDrag (const juce::var& value)
{
    const auto audition = currentAudition.load();
    const auto* elements = value.getArray();

    if (audition == auditionNone || elements == nullptr || elements->isEmpty())
        return;

    const auto& first = elements->getReference (0);

    if (! (first.isInt() || first.isInt64()))
        return;

    const auto id = static_cast<int> (first);
    const auto size = elements->size();

    const auto number = [elements] (int index, float& out) {
        const auto& element = elements->getReference (index);

        if (! (element.isDouble() || element.isInt() || element.isInt64()))
            return false;

        out = static_cast<float> (static_cast<double> (element));
        return std::isfinite (out);
    };

    float hz = 0.0f, third = 0.0f;
    const auto width = graphWidth;

    switch (audition)
    {
    case auditionHpf:
        if (! isFilter (id, filterHpfL) || size != 3 || ! number (1, hz))
            return;
        setEdges (f1, hz, false, true, 0.0f);
        break;

    case auditionEq1LowShelf:
        if (! isFilter (id, filterEq1L) || size != 4 || ! number (1, hz))
            return;
        setEdges (f1, hz, false, true, 0.0f);
        break;

    case auditionEq1Bell:
    case auditionEq2:
    case auditionEq3:
    case auditionEq4Bell:
        if (! isParametricId (id) || size != 4 || ! number (1, hz) || ! number (3, third))
            return;
        setEdges (hz, hz, true, true, bellHalfWidth (third, width));
        break;

    case auditionEq4HighShelf:
        if (! isFilter (id, filterEq4L) || size != 4 || ! number (1, hz))
            return;
        setEdges (hz, f2, true, false, 0.0f);
        break;

    case auditionLoBoost:
    case auditionLoCut:
        if (! (isFilter (id, filterLoBoostL) || isFilter (id, filterLoCutL)) || size != 3 || ! number (1, hz))
            return;
        setEdges (f1, hz, false, true, static_cast<float> (width) / 8.0f);
        break;

    case auditionHiBoost:
        if (! isFilter (id, filterHiBoostL) || size != 4 || ! number (1, hz) || ! number (3, third))
            return;
        setEdges (hz, hz, true, true, hiBoostHalfWidth (third, width));
        break;

    case auditionHiCut:
        if (! isFilter (id, filterHiCutL) || size != 3 || ! number (1, hz))
            return;
        setEdges (hz, f2, true, false, static_cast<float> (width) / 8.0f);
        break;

    case auditionLpf:
        if (! isFilter (id, filterLpfL) || size != 2 || ! number (1, hz))
            return;
        setEdges (hz, f2, true, false, 0.0f);
        break;

    default:
        return;
    }

    recalculatePath();
}

//==============================================================================
void AuditionGraphNode::updateGraphAlphaColour()
{
    if (engaged == shown)
        return;

    shown = engaged;
    fadeTo ({ shown ? shadedFillAlpha : 0.0f, shown ? edgeLineAlpha : 0.0f });
}

void AuditionGraphNode::onAnimationEnd()
{
    GraphColouredNode::onAnimationEnd();

    if (! shown)
        setVisible (false);
}

void AuditionGraphNode::startAnimation()
{
    setVisible (true);
    animation.start();
}
