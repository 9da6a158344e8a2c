/*
 * Routes chart mouse input to filter handles, which are not components themselves. The constructor
 * builds one ChannelGraphNode per channel under a shared ChannelSwitchGraphNode, fills eqHandles,
 * makes one audition overlay per channel, hooks the shared wheel detector and only then registers
 * listeners. Each mouse handler first checks for an open value editor and, in most handlers, a
 * running wheel gesture, then forwards to the handle findHandle returns for hoveredFilterId in the
 * selected channel. hoveredFilterId, hoveredHandle and the two read-out flags are the state the
 * handlers share, and wheelGestureActive freezes hover until the detector ends its gesture.
 */
#include "gui/chart/ChartPanel.h"

#include "gui/chart/ChartPartFactory.h"
#include "gui/chart/ChartTextBox.h"

#include <cmath>
#include <limits>

using namespace ParamData;

namespace
{
// Indexed by band 0-3, and paramValueChanged and applyBandLock rely on this order to map a lock
// parameter to its row in eqHandles.
constexpr std::array<int, 4> bandLockIds { idEq1Lock, idEq2Lock, idEq3Lock, idEq4Lock };

bool isOn (float value) noexcept
{
    // Rounds before comparing, so a stored 0.4 counts as off and 0.6 as on.
    return std::nearbyint (value) != 0.0f;
}

int channelShifted (FilterHandleId id, int channel) noexcept
{
    // Channel 0 keeps the id unchanged, while channel 1 shifts its bits left by
    // secondChannelShift.
    return static_cast<int> (id) << (secondChannelShift * channel);
}
} // namespace

const std::array<FilterHandleId, 10> ChartPanel::partOrder { filterEq1L, filterEq2L, filterEq3L, filterEq4L,
                                                             filterLoBoostL, filterLoCutL, filterHiBoostL, filterHiCutL,
                                                             filterHpfL, filterLpfL };

ChartPanel::ChartPanel (CalvexaParamsManager& paramsManager, PartNodeFactory makePartNode, juce::QvFrameClock& frameClock)
    : manager (paramsManager)
    , graphRoot (frameClock)
{
    // An empty factory falls back to makeChartPartNode, passing it the panel's manager and shared
    // wheel detector.
    if (! makePartNode)
        makePartNode = [] (ChartPanel& panel, int channel, FilterHandleId id) {
            return makeChartPartNode (panel.getParamsManager(), &panel.getWheelEvent(), channel, id);
        };

    // The root passes clicks through to the panel, but its children (the read-outs) may take them.
    graphRoot.setInterceptsMouseClicks (false, true);

    auto channelSwitch = std::make_unique<ChannelSwitchGraphNode> (manager);

    for (int channel = 0; channel < 2; ++channel)
        buildChannel (channel, makePartNode, *channelSwitch, frameClock);

    graphRoot.addNode (std::move (channelSwitch));
    installWheelCallbacks();

    // The overlays first, so that the curves and handles lie above them.
    for (auto& overlay : auditionNodes)
        addChildComponent (overlay.get());

    graphRoot.setVisible (true);
    addAndMakeVisible (graphRoot);
    // Registered last because sendInitialValue delivers current values at once, and
    // paramValueChanged needs eqHandles already filled.
    registerListeners();
}

ChartPanel::~ChartPanel()
{
    // The gesture is cancelled and both callbacks are cleared first, because the callbacks capture
    // this and must not run into a panel being torn down.
    wheelEvent.cancelGesture();
    wheelEvent.onWheelStart = nullptr;
    wheelEvent.onWheelEnd = nullptr;

    while (! auditionNodes.empty())
        auditionNodes.pop_back();
}

void ChartPanel::buildChannel (int channel, const PartNodeFactory& makePartNode, ChannelSwitchGraphNode& channelSwitch,
                               juce::QvFrameClock& frameClock)
{
    auto channelNode = std::make_unique<ChannelGraphNode> (manager, channel);

    for (auto firstChannelId : partOrder)
    {
        // partOrder holds channel 0 ids, so for channel 1 each id is shifted to that channel's id
        // before the factory is called.
        const auto id = static_cast<FilterHandleId> (channelShifted (firstChannelId, channel));
        auto node = makePartNode (*this, channel, id);

        if (node == nullptr)
            continue;

        if (auto* handle = chartHandleOf (node.get()))
        {
            // The read-out joins graphRoot as a hidden child, which lets it take the clicks the
            // root passes through.
            if (auto* readOut = handle->getReadOut())
                graphRoot.addChildComponent (readOut);

            // Only the four EQ bands feed the gain lock: band b matches when the channel 0 id
            // equals filterEq1L shifted left by b, and a handle that is not a gain_lock::Target is
            // stored as null.
            for (size_t band = 0; band < bandLockIds.size(); ++band)
                if (firstChannelId == (filterEq1L << band))
                    eqHandles[band][static_cast<size_t> (channel)] = dynamic_cast<gain_lock::Target*> (handle);
        }

        channelNode->addNode (std::move (node));
    }

    channelSwitch.addNode (std::move (channelNode));

    // The overlay ignores the mouse entirely and is added as a child by the constructor only after
    // both channels are built.
    auto overlay = std::make_unique<AuditionGraphNode> (manager, channel, frameClock);
    overlay->setInterceptsMouseClicks (false, false);
    auditionNodes.push_back (std::move (overlay));
}

void ChartPanel::installWheelCallbacks()
{
    // While this is true, the mouse handlers stop changing hover and ignore press, drag, release
    // and double-click.
    wheelEvent.onWheelStart = [this] { wheelGestureActive = true; };

    wheelEvent.onWheelEnd = [this] {
        // The hi boost handle closes the same gestures with its own detector;
        // ending a drag twice does nothing the second time.
        if (hoveredHandle != nullptr)
        {
            // The read-out hit is refreshed here because refreshReadOut left the pointer flags
            // untouched for as long as the gesture ran.
            hoveredHandle->wheelRunEnded();
            takeReadOutHit (*hoveredHandle);
        }

        wheelGestureActive = false;
    };
}

void ChartPanel::registerListeners()
{
    for (auto id : { naMouseOverEditor, naMouseOverFilter, naMouseDragFilter, naGraphScale })
        registrations.add (manager.addNonAutomatableParamListener (&graphRoot, id, juce::QvParamsManager::sendInitialValue));

    for (auto id : { idEngageL, idEngageR })
        registrations.add (manager.addParamListener (&graphRoot, id, juce::QvParamsManager::sendInitialValue));

    // Only these five ids reach paramValueChanged, and each delivers its current value now, which
    // applies the initial gain locks.
    for (auto id : { idEq1Lock, idEq2Lock, idEq3Lock, idEq4Lock, idEqMode })
        registrations.add (manager.addParamListener (this, id, juce::QvParamsManager::sendInitialValue));
}

//==============================================================================
const std::map<int, CVX_GraphPartNode*>* ChartPanel::selectedPartNodes() const
{
    if (auto* channelSwitch = graphRoot.getSwitchNode())
        if (auto* channelNode = channelSwitch->getSelectedChannelNode())
            return &channelNode->getPartNodes();

    return nullptr;
}

ChartHandle* ChartPanel::findHandle (int filterId) const
{
    if (const auto* nodes = selectedPartNodes())
    {
        // Only the selected channel is searched, and an id with no part node, or a node without a
        // ChartHandle, yields null.
        const auto found = nodes->find (filterId);

        if (found != nodes->end())
            return chartHandleOf (found->second);
    }

    return nullptr;
}

CVX_GraphPartNode* ChartPanel::findPartNode (int filterId) const
{
    auto* channelSwitch = graphRoot.getSwitchNode();

    // Scans every channel node in child order and returns the first match, skipping children that
    // are not ChannelGraphNode.
    for (int i = 0; channelSwitch != nullptr && i < channelSwitch->getNumChildNodes(); ++i)
    {
        if (auto* channelNode = dynamic_cast<ChannelGraphNode*> (channelSwitch->getChildNode (i)))
        {
            const auto& nodes = channelNode->getPartNodes();
            const auto found = nodes.find (filterId);

            if (found != nodes.end())
                return found->second;
        }
    }

    return nullptr;
}

bool ChartPanel::isValueEditorOpen() const
{
    if (const auto* nodes = selectedPartNodes())
        for (const auto& entry : *nodes)
            if (auto* handle = chartHandleOf (entry.second); handle != nullptr && handle->isValueEditorOpen())
                return true;

    return false;
}

bool ChartPanel::isHovering() const noexcept
{
    // -1 is the state before the first hover lookup, and both it and filterNone mean that no
    // handle is hovered.
    return hoveredFilterId != -1 && hoveredFilterId != filterNone;
}

bool ChartPanel::isPointerOverPanelOrChild (const juce::MouseEvent& e)
{
    // Hit-tests from the top-level component, so a pointer over a child such as a read-out still
    // counts as inside the panel.
    auto* top = getTopLevelComponent();
    const auto position = top->getLocalPoint (e.eventComponent, e.position).roundToInt();
    auto* under = top->getComponentAt (position);
    return under == this || isParentOf (under);
}

void ChartPanel::publishCursor (const juce::MouseEvent& e)
{
    const auto position = e.getEventRelativeTo (this).position;
    manager.setNonAutomatableParamValue (nullptr, naChartCursorXyCoord,
                                         juce::Array<juce::var> { static_cast<double> (position.x), static_cast<double> (position.y) });
}

//==============================================================================
int ChartPanel::findFilterUnder (juce::Point<float> position) const
{
    const auto* nodes = selectedPartNodes();

    if (nodes == nullptr)
        return filterNone;

    // A visible read-out under the rounded pixel wins at once; otherwise the nearest handle
    // strictly within hoverRadius is chosen. For example, distances of 150 and 120 pick the second
    // handle, and a lone distance of 200 picks none.
    const auto pixel = position.roundToInt();
    auto bestDistance = std::numeric_limits<float>::max();
    int result = filterNone;

    // Ascending filter ids with strict comparisons: at equal distance the lower id stays.
    for (const auto& [id, node] : *nodes)
    {
        const auto* handle = chartHandleOf (node);

        if (handle == nullptr)
            continue;

        if (const auto* readOut = handle->getReadOut(); readOut != nullptr && readOut->isVisible())
        {
            const auto* parent = readOut->getParentComponent();
            // The read-out's bounds are in its parent's space, so they are converted to panel
            // coordinates before the test.
            const auto bounds = parent != nullptr ? getLocalArea (parent, readOut->getBounds()) : readOut->getBounds();

            if (bounds.contains (pixel))
                return id;
        }

        const auto distance = handle->hoverDistanceTo (position);

        if (distance < hoverRadius && distance < bestDistance)
        {
            bestDistance = distance;
            result = id;
        }
    }

    return result;
}

void ChartPanel::setHoveredFilter (int filterId)
{
    hoveredFilterId = filterId;
    // Cached because the wheel end callback uses it without a lookup; it is null when the id has
    // no handle in the selected channel.
    hoveredHandle = findHandle (filterId);
    manager.setNonAutomatableParamValue (nullptr, naMouseOverFilter, filterId);
}

void ChartPanel::takeReadOutHit (ChartHandle& handle)
{
    // Both flags come from the handle's routing result, and mouseMove and mouseWheelMove consult
    // them later.
    const auto hit = handle.routePointerToReadOut();
    pointerOverReadout = hit.inside;
    pointerOverReadoutButton = hit.overButton;
}

void ChartPanel::refreshReadOut (juce::Point<int> position, bool waitForFade)
{
    auto* handle = findHandle (hoveredFilterId);

    if (handle == nullptr)
        return;

    // During a wheel gesture only a move to a different pixel reaches the handle, and that move
    // also ends the gesture; the read-out flags stay as they were.
    if (wheelEvent.isGestureRunning())
    {
        // Moving the pointer to another pixel ends a wheel gesture at once.
        if (position != handle->getPointerPosition())
        {
            handle->pointerMovedTo (position);
            wheelEvent.endGestureNow();
        }

        return;
    }

    handle->pointerMovedTo (position);

    // With waitForFade, a fading read-out leaves the flags untouched, while mouseUp passes false
    // to refresh them regardless.
    if (! waitForFade || ! handle->isReadOutFading())
        takeReadOutHit (*handle);
}

//==============================================================================
void ChartPanel::mouseMove (const juce::MouseEvent& e)
{
    // Published before any early return, so the cursor is tracked even while an editor is open.
    publishCursor (e);

    if (isValueEditorOpen())
        return;

    const auto position = e.getEventRelativeTo (this).position;

    // Hover is recomputed only outside a wheel gesture and while the pointer is not over a
    // read-out, so the read-out's handle stays hovered.
    if (! wheelGestureActive)
    {
        if (pointerOverReadout)
        {
            if (! isHovering())
                return;
        }
        else
        {
            const auto found = findFilterUnder (position);

            if (found != hoveredFilterId)
                setHoveredFilter (found);

            if (found == filterNone)
                return;
        }
    }

    refreshReadOut (position.roundToInt(), true);
}

void ChartPanel::mouseEnter (const juce::MouseEvent& e)
{
    // mouseInside blocks a second enter while the pointer is already inside, for example when it
    // comes back from a read-out that never counted as an exit.
    if (mouseInside || wheelGestureActive || ! isPointerOverPanelOrChild (e))
        return;

    mouseInside = true;
    publishCursor (e);

    if (isValueEditorOpen())
        return;

    manager.setNonAutomatableParamValue (nullptr, naMouseOverChart, true);
    mouseMove (e);
}

void ChartPanel::mouseExit (const juce::MouseEvent& e)
{
    pointerOverReadout = false;

    // Moving onto a read-out is no exit.
    if (isPointerOverPanelOrChild (e) || wheelGestureActive)
        return;

    mouseInside = false;

    if (isValueEditorOpen())
        return;

    manager.setNonAutomatableParamValue (nullptr, naMouseOverChart, false);
    hoveredFilterId = filterNone;
    hoveredHandle = nullptr;
    manager.setNonAutomatableParamValue (nullptr, naMouseOverFilter, static_cast<int> (filterNone));
}

void ChartPanel::mouseDown (const juce::MouseEvent& e)
{
    if (isValueEditorOpen() || wheelGestureActive)
        return;

    // Published even without a hover, as filterNone, so a press on an empty part of the chart
    // reports no drag target.
    manager.setNonAutomatableParamValue (nullptr, naMouseDragFilter, isHovering() ? hoveredFilterId : static_cast<int> (filterNone));

    if (! isHovering())
        return;

    if (auto* handle = findHandle (hoveredFilterId))
    {
        handle->pointerPressed (e, e.getEventRelativeTo (this).position);
    }

    repaint();
}

void ChartPanel::mouseDrag (const juce::MouseEvent& e)
{
    publishCursor (e);

    if (isValueEditorOpen() || wheelGestureActive || ! isHovering())
        return;

    auto* handle = findHandle (hoveredFilterId);

    if (handle == nullptr)
        return;

    handle->pointerDragged (e.getEventRelativeTo (this));
}

void ChartPanel::mouseUp (const juce::MouseEvent& e)
{
    if (isValueEditorOpen() || wheelGestureActive || ! isHovering())
        return;

    if (auto* handle = findHandle (hoveredFilterId))
    {
        handle->pointerReleased (e);
        // Passes false for waitForFade, so the read-out flags reflect the pointer right after
        // release.
        refreshReadOut (e.getEventRelativeTo (this).getPosition(), false);
    }

    repaint();
}

void ChartPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isValueEditorOpen() || wheelGestureActive || ! isHovering())
        return;

    if (auto* handle = findHandle (hoveredFilterId); handle != nullptr && ! handle->isPointerOnReadOutButton())
        handle->doubleClicked (e);
}

// A read-out button under the pointer blocks the wheel, whereas the other handlers check
// wheelGestureActive instead.
void ChartPanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A running wheel gesture does not block the wheel itself.
    if (isValueEditorOpen() || pointerOverReadoutButton || ! isHovering())
        return;

    auto* handle = findHandle (hoveredFilterId);

    if (handle == nullptr)
        return;

    handle->wheelTurned (e, wheel, e.getEventRelativeTo (this).position);
}

void ChartPanel::paint (juce::Graphics&)
{
}

void ChartPanel::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    if (! isHovering())
        return;

    if (auto* handle = findHandle (hoveredFilterId); handle != nullptr && handle->getReadOut() != nullptr)
        handle->forwardModifierKeys (modifiers);
}

void ChartPanel::resized()
{
    graphRoot.setBounds (getLocalBounds());

    for (auto& overlay : auditionNodes)
        overlay->setBounds (getLocalBounds());
}

//==============================================================================
void ChartPanel::paramValueChanged (int id, float)
{
    // A mode change can alter the effect of every lock, so all four bands are re-applied, while a
    // lock change re-applies only its own band.
    if (id == idEqMode)
    {
        for (int band = 0; band < 4; ++band)
            applyBandLock (band);

        return;
    }

    for (int band = 0; band < 4; ++band)
        if (id == bandLockIds[static_cast<size_t> (band)])
            applyBandLock (band);
}

void ChartPanel::applyBandLock (int band)
{
    // Locks act only while the channels are not linked in STEREO mode.
    const auto locked = isOn (manager.getParamValue (bandLockIds[static_cast<size_t> (band)])) && isOn (manager.getParamValue (idEqMode));
    const auto& handles = eqHandles[static_cast<size_t> (band)];
    // Example: lock 1.0 with mode 0.0 gives locked false, so both targets, either of which may be
    // null, get the lock cleared.
    applyGainLock (handles[0], handles[1], locked);
}

void applyGainLock (gain_lock::Target* a, gain_lock::Target* b, bool locked)
{
    gain_lock::apply (a, b, locked);
}
