/*
 * Draws one channel's audition overlay on the EQ graph. While a band is auditioned, it shades the
 * chart outside the heard range and draws 2-pixel lines at its edges, fading in and out. The
 * selected-channel setting adds or drops this node's other registrations. The auditing option
 * starts listening to both audition settings and to handle drags. An audition id is looked up in
 * the layout's band table, and shadeBand and setEdges turn it into edge frequencies and a half
 * width. recalculatePath then turns those into the fill path and the line path. Drags move the
 * edges without touching stored values.
 */
#include "gui/graph/AuditionGraphNode.h"

#include "gui/theme/Cvx_GUI.h"

#include <cmath>

using namespace ParamData;

namespace
{
using ParamLayout::Heard;
using ParamLayout::Role;
using ParamLayout::Section;

// These are the alphas faded to when shown. Hiding fades both to 0.
constexpr float shadedFillAlpha = 0.65f;
constexpr float edgeLineAlpha = 1.0f;

/** True when a dragged handle moves the auditioned band's edge: a handle of
    the band's own frequency setting (lo boost and lo cut share the lo
    frequency), and for a bell any band's handle, as the audition filters
    follow any band's frequency. */
bool dragMovesBand (int draggedFilter, const ParamLayout::AuditionBand& band) noexcept
{
    // Null means the dragged id is not a filter, so the drag is ignored.
    const auto* dragged = ParamLayout::rolesOfFilter (draggedFilter);

    if (dragged == nullptr)
        return false;

    // A bell follows any parametric band's handle.
    if (band.heard == Heard::aroundBell)
        return ParamLayout::isParametricBand (dragged->section);

    // Other bands need both the same section and their own frequency role.
    return dragged->section == band.section() && dragged->frequency == band.frequencyRole();
}

/** The length of the "HANDLE XYQ DRAG" array a band's handles publish: the
    filter id, then the values its kind of handle has. */
int dragArraySize (const ParamLayout::AuditionBand& band) noexcept
{
    // The count is the filter id plus the handle's values. The LPF has 2 elements, the HPF, lo
    // boost, lo cut and hi cut have 3, and every other filter has 4.
    switch (band.filter)
    {
    case filterLpfL:
        return 2;
    case filterHpfL:
    case filterLoBoostL:
    case filterLoCutL:
    case filterHiCutL:
        return 3;
    default:
        return 4;
    }
}
} // namespace

AuditionGraphNode::AuditionGraphNode (CalvexaParamsManager& manager, int channelIndex, juce::QvFrameClock& frameClock)
    : GraphColouredNode (Cvx_GUI::auditionFilterColour)
    , paramsManager (manager)
    , channel (channelIndex)
    , animation (frameClock, *this, *this)
{
    // A range is cached for every automatable parameter, so snappedStoreValue can snap values
    // without asking the manager.
    for (int i = 0; i < numAutomatableParams; ++i)
        ranges.emplace (i, CalvexaParamsManager::getRangeForParam (i, false));

    // The node is only drawn, so clicks pass through to the handles beneath it.
    setInterceptsMouseClicks (false, false);
    // This registration is kept for the node's lifetime. The selected channel decides whether the
    // other registrations are made.
    channelListening = paramsManager.addNonAutomatableParamListener (this, naSelectedChannel, juce::QvParamsManager::sendInitialValue);
}

AuditionGraphNode::~AuditionGraphNode()
{
    // The animation is stopped first, while the node it drives is still whole.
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
    // Ids with no cached range return the raw value.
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
    // Example with a 20 to 20000 Hz range and 800 pixels: 632 Hz gives log10(31.6) / log10(1000) =
    // 0.5, so x = 400. A value of 0 Hz gives -infinity, and a negative one gives NaN, so both map
    // to 0.
    const auto position = std::log10 (hz / low) / std::log10 (high / low);
    const auto x = static_cast<float> (graphWidth) * position;

    // A frequency that is not positive (or a broken range) has no place on the axis.
    return std::isfinite (x) ? juce::roundToInt (juce::jlimit (-1.0e6f, 1.0e6f, x)) : 0;
}

float AuditionGraphNode::bellHalfWidth (float q, int width) noexcept
{
    // Q is limited to 0.1 to 10, and a non-finite Q counts as 0.1.
    const auto limitedQ = juce::jlimit (0.1f, 10.0f, std::isfinite (q) ? q : 0.1f);
    const auto decades = std::log10 (10.0f * limitedQ); // 0 .. 2
    // For a width of 800, Q = 0.1 gives 100 * 2.1 = 210, Q = 1 gives 113.75, and Q = 10 gives
    // 17.5. A higher Q narrows the heard window.
    return (static_cast<float> (width) / 8.0f) * ((1.0f - 0.5f * decades) * 1.925f + 0.175f);
}

float AuditionGraphNode::hiBoostHalfWidth (float bandwidth, int width) noexcept
{
    // A bandwidth of 0 gives an eighth of the width. For a width of 800, a bandwidth of 10 gives
    // 200.
    return (bandwidth / 10.0f + 1.0f) * static_cast<float> (width) / 8.0f;
}

//==============================================================================
void AuditionGraphNode::recalculatePath()
{
    // Both paths are rebuilt from scratch, so edges that were removed leave nothing behind.
    pathA.clear();
    pathB.clear();

    const auto width = static_cast<float> (graphWidth);
    const auto height = static_cast<float> (graphHeight);

    if (shadeBelow != 0)
    {
        // The left edge is f1 minus the half width, truncated to a whole pixel. The line is 2
        // pixels wide and centred on that edge, and the fill runs from 0 to the edge.
        const auto xL = static_cast<float> (static_cast<int> (static_cast<float> (frequencyToX (f1)) - halfWidth));
        pathB.addRectangle (xL - 1.0f, 0.0f, 2.0f, height);
        pathA.addRectangle (0.0f, 0.0f, xL, height);
    }

    if (shadeAbove != 0)
    {
        // The right edge mirrors the left, and its fill runs to the right end of the graph.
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
    // The audition is re-applied, so its edges are recomputed for the new pixel size.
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

    // The path is built only once the width is known.
    if (graphWidth > 0)
        recalculatePath();
}

void AuditionGraphNode::recallAllParams()
{
    // The option is read as a number and rounded, so 0 means off.
    const auto option = static_cast<double> (paramsManager.getNonAutomatableParamValue (naAuditingOption));

    // Only the selected channel's overlay listens to the audition values; the
    // other one would be left showing a band it never hears the end of.
    if (std::nearbyint (option) == 0.0 || selectedChannel != channel)
        return;

    // The current audition is reset to noBand so that the stored id never matches it, and
    // applyAudition does not return early.
    currentAudition = noBand;
    // Channel 0 reads the left audition value, and any other channel reads the right one.
    const auto id = channel == 0 ? naFilterAuditionLeft : naFilterAuditionRight;
    nonAutomatableParamValueChanged (id, storeInt (id));
}

//==============================================================================
void AuditionGraphNode::updateListenersImplementation (bool add)
{
    const auto slopeId = ParamLayout::paramId (Section::hpf, Role::slope, channel);

    if (add)
    {
        // These registrations exist only while this channel is selected.
        selectedRegistrations.add (paramsManager.addNonAutomatableParamListener (this, naAuditingOption, juce::QvParamsManager::sendInitialValue));
        selectedRegistrations.add (paramsManager.addParamListener (this, slopeId, juce::QvParamsManager::sendInitialValue));
        return;
    }

    // Deselecting drops every registration except the one for the selected channel.
    selectedRegistrations.clear();

    for (auto& listening : auditionListening)
        listening.reset();

    dragListening.reset();
}

void AuditionGraphNode::paramValueChanged (int id, float)
{
    // Only this channel's HPF slope matters, and only while the HPF is auditioned.
    if (id != ParamLayout::paramId (Section::hpf, Role::slope, channel) || currentAudition != auditionHpf)
        return;

    // The lower edge is kept, the upper edge moves to the HPF frequency, and only the part above
    // it is shaded, with no half width.
    setEdges (f1, storeValue (ParamLayout::paramId (Section::hpf, Role::frequency, channel)), false, true, 0.0f);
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
            // The overlay is hidden at once, without a fade, when another channel is selected.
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
        // Both audition values are requested at once. Drags need no initial value, because only a
        // new drag should move the edges.
        auditionListening[0] = paramsManager.addNonAutomatableParamListener (this, naFilterAuditionLeft, juce::QvParamsManager::sendInitialValue);
        auditionListening[1] = paramsManager.addNonAutomatableParamListener (this, naFilterAuditionRight, juce::QvParamsManager::sendInitialValue);
        dragListening = paramsManager.addNonAutomatableParamListener (this, naHandleXyqDrag, juce::QvParamsManager::noInitialValue);
        return;
    }

    // Turning the option off fades the overlay out and rebuilds the path before the listeners go.
    engaged = false;
    updateGraphAlphaColour();
    startAnimation();
    recalculatePath();
    dragListening.reset();

    // Each side hears its own reset to none before it stops listening.
    for (int side = 0; side < 2; ++side)
    {
        const auto auditionId = side == 0 ? naFilterAuditionLeft : naFilterAuditionRight;

        // The value is written only when it is not already none, so an idle side causes no change.
        if (storeInt (auditionId) != 0)
            paramsManager.setNonAutomatableParamValue (nullptr, auditionId, static_cast<int> (auditionNone));

        auditionListening[side].reset();
    }
}

// The shade flags are stored as 0 or 1.
void AuditionGraphNode::setEdges (float lower, float upper, bool below, bool above, float newHalfWidth)
{
    f1 = lower;
    f2 = upper;
    shadeBelow = below ? 1 : 0;
    shadeAbove = above ? 1 : 0;
    halfWidth = newHalfWidth;
}

void AuditionGraphNode::shadeBand (const ParamLayout::AuditionBand& band, float frequency, float width)
{
    const auto columns = graphWidth;

    // The passive section's bands keep an eighth of the chart clear beside their frequency.
    const auto margin = band.section() == Section::passive ? static_cast<float> (columns) / 8.0f : 0.0f;

    switch (band.heard)
    {
    // The band is heard below its frequency, so only the part above it is shaded, and the lower
    // edge stays as it was. A passive band's margin is an eighth of the width, for example 100
    // pixels out of 800.
    case Heard::belowFrequency:
        setEdges (f1, frequency, false, true, margin);
        break;
    // This mirrors the case above: the band is heard above its frequency, so only the part below
    // it is shaded.
    case Heard::aboveFrequency:
        setEdges (frequency, f2, true, false, margin);
        break;
    // Both edges start at the centre frequency and are spread by the Q-derived half width.
    case Heard::aroundBell:
        setEdges (frequency, frequency, true, true, bellHalfWidth (width, columns));
        break;
    case Heard::hiBoostWindow:
        setEdges (frequency, frequency, true, true, hiBoostHalfWidth (width, columns));
        break;
    }
}

void AuditionGraphNode::applyAudition (int auditionId, int side)
{
    // Receiving the same id again does nothing.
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

    const auto* band = ParamLayout::auditionBand (auditionId);

    if (band == nullptr)
        return; // outside the table: only the current audition changes

    // The passive section's bands show on either channel's overlay, the
    // digital filters' only on the selected channel's; the passive
    // frequencies are read as the unit's legal steps.
    const auto passive = band->section() == Section::passive;

    // For a digital band on an unselected channel, only the current id changes and nothing is
    // drawn.
    if (! passive && selectedChannel != channel)
        return;

    // Ids are formed from the side the audition came from, not from this node's channel.
    const auto id = [band, side] (Role role) { return ParamLayout::paramId (band->section(), role, side); };
    const auto frequencyId = id (band->frequencyRole());
    const auto widthRole = band->widthRole();

    // A band without a width role gets a width of 0.
    shadeBand (*band, passive ? snappedStoreValue (frequencyId) : storeValue (frequencyId),
               widthRole == Role::none ? 0.0f : storeValue (id (widthRole)));

    engaged = true;
    updateGraphAlphaColour();
    recalculatePath();
    startAnimation();
}

void AuditionGraphNode::applyDrag (const juce::var& value)
{
    // The current audition is read with an explicit load.
    const auto* band = ParamLayout::auditionBand (currentAudition.load());
    const auto* elements = value.getArray();

    if (band == nullptr || elements == nullptr || elements->isEmpty())
        return;

    const auto& first = elements->getReference (0);

    // The first element must be an integer filter id.
    if (! (first.isInt() || first.isInt64()))
        return;

    // The helper rejects any element that is not a number, and any value that is not finite after
    // conversion.
    const auto number = [elements] (int index, float& out) {
        const auto& element = elements->getReference (index);

        if (! (element.isDouble() || element.isInt() || element.isInt64()))
            return false;

        out = static_cast<float> (static_cast<double> (element));
        return std::isfinite (out);
    };

    float frequency = 0.0f, width = 0.0f;

    // The dragged values are taken as they come (not snapped); the width is the handle's Q.
    if (! dragMovesBand (static_cast<int> (first), *band) || elements->size() != dragArraySize (*band)
        || ! number (1, frequency) || (band->widthRole() != Role::none && ! number (3, width)))
        return;

    // A drag changes only the drawn edges. A later recall redraws them from the stored values.
    shadeBand (*band, frequency, width);
    recalculatePath();
}

//==============================================================================
void AuditionGraphNode::updateGraphAlphaColour()
{
    // The fade starts only when the state flips, so repeated engagement does not restart it.
    if (engaged == shown)
        return;

    shown = engaged;
    fadeTo ({ shown ? shadedFillAlpha : 0.0f, shown ? edgeLineAlpha : 0.0f });
}

void AuditionGraphNode::onAnimationEnd()
{
    GraphColouredNode::onAnimationEnd();

    // The node is hidden once the fade-out ends, so an invisible overlay is not painted.
    if (! shown)
        setVisible (false);
}

void AuditionGraphNode::startAnimation()
{
    // The node is made visible before the animation starts, so both fade-ins and fade-outs can be
    // seen.
    setVisible (true);
    animation.start();
}
