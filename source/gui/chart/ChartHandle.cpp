/*
 * Makes each filter's draggable node on the EQ chart: it follows the filter's bypass parameter and
 * four shared pointer values, turns them into an alpha state that fades the node's outline,
 * picture and rings, and places the node's value read-out above or below it inside the chart.
 * Press, drag, release and wheel events arrive from the chart panel and become one drag gesture,
 * opened by startDragGesture and closed once by endDragGesture whichever input began it. A double
 * click toggles toggleParamId in a single begin/set/end write. DigitalFilterHandle and
 * PultecHandle build their ellipse shapes and share cached node pictures keyed by filter id.
 */
#include "gui/chart/ChartHandle.h"

#include "gui/graph/GraphPaintNodes.h"
#include "gui/theme/Cvx_GUI.h"
#include "qv_gui/drawing/FigmaShadow.h"

#include <cmath>

using namespace ParamData;

namespace
{
// The pointer values each handle registers for in updateListeners (true);
// nonAutomatableParamValueChanged switches over the same four.
constexpr int pointerValues[] = { naMouseOverEditor, naMouseOverFilter, naMouseDragFilter, naMouseOverChart };

/** Pixel positions round to the nearest integer, halves to the even neighbour. */
int roundHalfEven (float value) noexcept
{
    // With the default rounding mode std::nearbyint gives 2 for 2.5 and 4 for 3.5, not the
    // away-from-zero result of roundToInt.
    return static_cast<int> (std::nearbyint (value));
}
} // namespace

ChartHandle::ChartHandle (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel,
                          FilterHandleId id, int channelIndex, juce::Colour filterColour)
    : paramsManager (manager)
    , filterId (id)
    , bypassParamId (getBypassParamForFilter (id))
    , channel (channelIndex)
    , colour (filterColour)
    , wheelInput (panelWheel)
    , audition (manager, channelIndex, *this, [this] { return auditionId(); })
    , gestures (manager, *this)
{
    // Sets the first alpha state from the default flags before any pointer value has arrived.
    updateGraphAlphaColour();
    // With sendInitialValue the listener is asked for the current bypass value as well, so
    // bypassed starts in step with the parameter.
    bypassListening = paramsManager.addParamListener (this, bypassParamId, juce::QvParamsManager::sendInitialValue);
}

ChartHandle::~ChartHandle()
{
    // Nothing the gestures' ends below set off reaches a handle that is going.
    pointerRegistrations.clear();
    bypassListening.reset();

    // The ledger would close them as it goes; closing them here does it before
    // the read-out and the handle's other members go.
    endOwnGestures();
}

//==============================================================================
void ChartHandle::updateListeners (bool add)
{
    // Removing drops every pointer registration at once; each add registers all four again, so
    // calls should alternate add and remove.
    if (! add)
    {
        pointerRegistrations.clear();
        return;
    }

    for (auto id : pointerValues)
        pointerRegistrations.add (paramsManager.addNonAutomatableParamListener (this, id, juce::QvParamsManager::sendInitialValue));
}

void ChartHandle::nonAutomatableParamValueChanged (int id, juce::var value)
{
    // Editor and filter hover only change the alpha state; a drag changes the alpha and the
    // read-out fade; chart hover only the fade, since alphaStateFor does not use it.
    switch (id)
    {
    case naMouseOverEditor:
        editorHovered = static_cast<bool> (value);
        break;
    case naMouseOverFilter:
        // An exact match: the hover value names one filter, and any other id clears this handle's
        // hover.
        nodeHovered = static_cast<int> (value) == static_cast<int> (filterId);
        break;
    case naMouseDragFilter:
        // Equality here but a bit test in updateReadOutFade, so a drag naming several filters
        // fades this read-out in without giving the node its pressed alpha.
        nodePressed = static_cast<int> (value) == static_cast<int> (filterId);
        updateGraphAlphaColour();
        updateReadOutFade();
        return;
    case naMouseOverChart:
        updateReadOutFade();
        return;
    default:
        return;
    }

    updateGraphAlphaColour();
}

void ChartHandle::updateReadOutFade()
{
    if (readOut == nullptr)
        return;

    // A bit test: the pressed value may name several filters at once.
    const auto pressed = static_cast<int> (paramsManager.getNonAutomatableParamValue (naMouseDragFilter));
    const auto overChart = static_cast<bool> (paramsManager.getNonAutomatableParamValue (naMouseOverChart));

    // For example, with pressed = filterId | another filter and the pointer over the chart the
    // read-out fades in; leaving the chart mid-drag fades it out.
    if ((pressed & static_cast<int> (filterId)) != 0 && overChart)
        readOutAnimator.fadeIn (readOut.get(), readOutFadeMilliseconds);
    else
        readOutAnimator.fadeOut (readOut.get(), readOutFadeMilliseconds);
}

void ChartHandle::paramValueChanged (int id, float value)
{
    if (id == bypassParamId)
        bypassed = std::nearbyint (value) != 0.0f;
}

float ChartHandle::currentValue (int id) const
{
    // Ids outside the automatable range, such as a negative unset id, read as 0 instead of
    // reaching the manager.
    return juce::isPositiveAndBelow (id, paramsManager.getNumAutomatableParams()) ? paramsManager.getParamValue (id) : 0.0f;
}

void ChartHandle::setParamIds (int freq, int gain, int curv) noexcept
{
    freqParamId = freq;
    gainParamId = gain;
    curvParamId = curv;
}

void ChartHandle::setLimits (juce::Range<double> frequency, juce::Range<double> gain) noexcept
{
    freqLimits = frequency;
    gainLimits = gain;
}

void ChartHandle::setNodeShape (juce::Point<float> size, float gapToReadOut, juce::Path outline, juce::Path outerRing, juce::Path innerRing)
{
    nodeBounds.setSize (size.x, size.y);
    readOutGap = gapToReadOut;
    outlinePath = std::move (outline);
    outerRingPath = std::move (outerRing);
    innerRingPath = std::move (innerRing);
}

void ChartHandle::centreNodeOn (juce::Point<float> centre)
{
    nodeBounds.setCentre (centre);
    nodeTransform = juce::AffineTransform::translation (nodeBounds.getX(), nodeBounds.getY());
}

void ChartHandle::moveNodeTo (juce::Point<float> topLeft)
{
    nodeBounds.setPosition (topLeft);
    nodeTransform = juce::AffineTransform::translation (nodeBounds.getX(), nodeBounds.getY());
}

void ChartHandle::setReadOut (std::unique_ptr<ChartTextBox> box, int rows)
{
    readOut = std::move (box);
    readOutRows = rows;
}

float ChartHandle::hoverDistanceTo (juce::Point<float> position) const noexcept
{
    // A handle beyond the chart's edge is measured from the edge.
    const auto centre = nodeBounds.getCentre();
    const juce::Point<float> clamped { juce::jlimit (0.0f, static_cast<float> (chartWidth), centre.x),
                                       juce::jlimit (0.0f, static_cast<float> (chartHeight), centre.y) };
    return clamped.getDistanceFrom (position + hoverOffset);
}

bool ChartHandle::canPlace() const noexcept
{
    return ! chartFreqRange.isEmpty() && ! chartGainRange.isEmpty() && chartWidth > 0 && chartHeight > 0;
}

void ChartHandle::setChartGainRange (juce::Range<float> newRange)
{
    chartGainRange = newRange;

    if (canPlace())
        updateHandlePosition();
}

void ChartHandle::setChartFreqRange (juce::Range<float> newRange)
{
    chartFreqRange = newRange;

    if (canPlace())
        updateHandlePosition();
}

void ChartHandle::setChartSize (int width, int height)
{
    chartWidth = width;
    chartHeight = height;
    // Insets of 45 at the left and 10 on the other sides: the area's right edge is width - 10 and
    // its bottom height - 10.
    readOutArea = { 45, 10, width - 55, height - 20 };

    if (readOut != nullptr)
    {
        // A single row is 25.6 units tall, more rows 19.2 each; three rows at uiScale 1 give 57.6,
        // rounded to 58, by 75 wide.
        const auto rowHeight = readOutRows == 1 ? 25.6f : 19.2f;
        readOut->setSize (juce::roundToInt (75.0f * uiScale),
                          juce::roundToInt (static_cast<float> (readOutRows) * rowHeight * uiScale));
    }

    if (canPlace())
        updateHandlePosition();
}

void ChartHandle::wheelMoved (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    if (! isPointerOverReadOut())
        markWheelStep();
}

void ChartHandle::doubleClicked (const juce::MouseEvent&)
{
    // A double click on a read-out value opens its editor and nothing else; with no toggle id
    // (negative) nothing happens.
    if (openValueEditorUnderPointer() || toggleParamId < 0)
        return;

    const auto newValue = std::nearbyint (paramsManager.getParamValue (toggleParamId)) != 0.0f ? 0.0f : 1.0f;

    // The handle writes as its own source, so it is not told of the change.
    if (toggleParamId == bypassParamId)
        bypassed = newValue != 0.0f;

    paramsManager.beginParamGesture (this, toggleParamId);
    paramsManager.setParamValue (this, toggleParamId, newValue);
    paramsManager.endParamGesture (this, toggleParamId);
}

//==============================================================================
bool ChartHandle::isValueEditorOpen() const
{
    return readOut != nullptr && readOut->isValueEditorOpen();
}

ChartHandle::ReadOutHit ChartHandle::hitTestReadOut (juce::Point<int> position)
{
    if (readOut != nullptr)
        return readOut->hitTest (position);

    // Without a read-out the stored pointer place is reset, so no earlier hover stays recorded.
    readOutPointerChanged ({});
    return {};
}

void ChartHandle::readOutPointerChanged (const ChartTextBox::PointerPlace& place)
{
    pointerOnReadOut = place;
}

ChartHandle::ReadOutHit ChartHandle::routePointerToReadOut()
{
    const auto hit = hitTestReadOut (pointerPosition);
    // Kept so engageBeforeDrag can tell whether the press landed on the read-out's engage button.
    pointerTarget = hit.target;
    return hit;
}

//==============================================================================
void ChartHandle::pointerPressed (const juce::MouseEvent& e, juce::Point<float> position)
{
    // Drags are measured from this snapshot, not step by step, so rounding in one move never
    // accumulates.
    dragStartBounds = nodeBounds;
    dragStartPointer = position;
    pointerDown = true;
    performDragStart (e);
}

void ChartHandle::engageBeforeDrag()
{
    // A drag on a bypassed filter engages it first, unless the pointer is on the engage button.
    if (! bypassed || (pointerTarget != nullptr && isEngageButton (pointerTarget)))
        return;

    // Written as the handle, which therefore is not told: it clears its flag itself.
    bypassed = false;
    auto* source = static_cast<juce::QvParamsManager::AutomatableParamListener*> (this);
    paramsManager.beginParamGesture (source, bypassParamId);
    paramsManager.setParamValue (source, bypassParamId, 0.0f);
    paramsManager.endParamGesture (source, bypassParamId);
}

void ChartHandle::pointerDragged (const juce::MouseEvent& e)
{
    engageBeforeDrag();
    // New centre = start centre + pointer travel: start centre (100, 50), press at (102, 48),
    // pointer now at (112, 40) gives (110, 42).
    performDragging (dragStartBounds.getCentre() + (e.position - dragStartPointer), e);
}

void ChartHandle::pointerReleased (const juce::MouseEvent& e)
{
    // Cleared before performDragEnd, so code run by the end that checks pointerDown
    // (wheelRunEnded, the wheel start lambda) sees the press over.
    pointerDown = false;
    performDragEnd (e);
    nodeBeingDragged = false;
}

void ChartHandle::wheelTurned (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel, juce::Point<float> position)
{
    wheelMoved (e, wheel);
    // Rebases the drag origin to where the wheel left the node, so a following press drags from
    // there.
    dragStartBounds = nodeBounds;
    dragStartPointer = position;
    wheelInput.endStep();
}

void ChartHandle::wheelRunEnded()
{
    // While a press is held the wheel run leaves the gesture open; pointerReleased closes it
    // instead.
    if (! pointerDown)
        endDragGesture();
}

bool ChartHandle::isEngageButton (const juce::Component* component) const
{
    return readOut != nullptr && readOut->isEngageButton (component);
}

void ChartHandle::forwardModifierKeys (const juce::ModifierKeys& modifiers)
{
    if (readOut != nullptr)
        readOut->forwardModifierKeys (modifiers);
}

bool ChartHandle::openValueEditorUnderPointer()
{
    // A hidden read-out has no box under the pointer.
    return readOut != nullptr && readOut->isVisible() && readOut->openValueEditorAt (pointerPosition);
}

int ChartHandle::readOutLeft() const noexcept
{
    const auto width = readOut->getWidth();
    const auto x = roundHalfEven (nodeBounds.getCentreX() - static_cast<float> (width) / 2.0f);
    // The jmax keeps the upper bound at or above the left edge when the box is wider than the
    // area, pinning it left; e.g. area 45..1040, width 75, node centre 30 gives x -8, clamped to
    // 45.
    return juce::jlimit (readOutArea.getX(), juce::jmax (readOutArea.getX(), readOutArea.getRight() - width), x);
}

int ChartHandle::readOutTopAboveNode() const noexcept
{
    // The box's bottom edge sits readOutGap above the node's centre.
    return roundHalfEven (nodeBounds.getCentreY() - readOutGap) - readOut->getHeight();
}

void ChartHandle::placeReadOut (bool below)
{
    if (readOut == nullptr)
        return;

    const auto aboveY = readOutTopAboveNode();
    const auto belowY = roundHalfEven (nodeBounds.getCentreY() + readOutGap);
    const auto top = readOutArea.getY();
    // The lowest top that keeps the box inside the area, but never above the area's top.
    const auto lowest = juce::jmax (top, readOutArea.getBottom() - readOut->getHeight());

    // A side counts as full when the read-out would touch the area's edge there.
    auto y = below ? belowY : aboveY;

    // The box flips only from the side that is full; the final jlimit still clamps when both sides
    // are full, e.g. belowY at or past lowest flips to aboveY, then stays at least top.
    if (! below && aboveY <= top)
        y = belowY;
    else if (below && belowY >= lowest)
        y = aboveY;

    readOut->setTopLeftPosition (readOutLeft(), juce::jlimit (top, lowest, y));
}

void ChartHandle::placeReadOutAbove()
{
    // Only the x is clamped; the y is never flipped or kept inside the area.
    if (readOut != nullptr)
        readOut->setTopLeftPosition (readOutLeft(), readOutTopAboveNode());
}

//==============================================================================
void ChartHandle::startDragGesture()
{
    // A second start while one runs is ignored, so the callback and the audition timer fire once
    // per gesture.
    if (dragGestureRunning)
        return;

    dragGestureRunning = true;
    onDragStartCallback();
    armAuditionTimer();
}

void ChartHandle::endDragGesture()
{
    // A handle may also have opened its gestures in its own callbacks; either way
    // the end runs once, and a second end finds nothing left to close.
    if (! dragGestureRunning && ! hasOpenGestures())
        return;

    dragGestureRunning = false;
    onDragEndCallback();
    endAudition();
}

void ChartHandle::publishHandleDrag (std::initializer_list<double> values)
{
    // Payload [filterId, values...]: publishHandleDrag ({ f, g, q }) sends [id, f, g, q].
    juce::Array<juce::var> drag;
    drag.add (static_cast<int> (filterId));

    for (auto v : values)
        drag.add (v);

    paramsManager.setNonAutomatableParamValue (this, naHandleXyqDrag, drag);
}

void ChartHandle::makeWheelGesture()
{
    // A wheel run opens the drag gesture only when no press already holds one, and leaves its end
    // to wheelRunEnded.
    makeWheelGesture (
        [this] {
            if (! pointerDown)
                startDragGesture();
        },
        [this] { wheelRunEnded(); });
}

void ChartHandle::makeWheelGesture (std::function<void()> onStart, std::function<void()> onEnd)
{
    wheelInput.makeGesture (std::move (onStart), std::move (onEnd));
}

bool ChartHandle::acceptWheelEvent (const juce::MouseEvent& e)
{
    // Over the read-out the wheel is the read-out's: the event is not even noted.
    return ! isPointerOverReadOut() && wheelInput.accept (e.eventTime.toMilliseconds());
}

//==============================================================================
int ChartHandle::alphaStateFor (bool overEditor, bool engaged, bool hovered, bool dragged) noexcept
{
    // Engaged and dragged give state 2 whatever the editor hover; bypassed, over the editor,
    // hovered and not dragged give 6.
    if (engaged && dragged)
        return 2;

    if (! overEditor)
        return engaged ? 7 : 0;

    if (engaged)
        return hovered ? 3 : 1;

    return dragged ? 5 : (hovered ? 6 : 4);
}

void ChartHandle::updateGraphAlphaColour()
{
    const auto state = alphaStateFor (editorHovered, filterEngaged, nodeHovered, nodePressed);

    // An unchanged state does not restart the three fades.
    if (state == alphaState)
        return;

    alphaState = state;
    // Each part fades toward its own target in the row alphaTable holds for the state.
    ringFade.fadeTo (alphaTable[state].ring);
    imageFade.fadeTo (alphaTable[state].image);
    outlineFade.fadeTo (alphaTable[state].outline);
}

void ChartHandle::setEngaged (bool isOn)
{
    filterEngaged = isOn;
    updateGraphAlphaColour();
}

// Left empty: the handle is placed by centreNodeOn and moveNodeTo, not by this point.
void ChartHandle::setNodePoint (juce::Point<float>)
{
}

void ChartHandle::performAnimation (double milliseconds)
{
    const auto ms = static_cast<float> (milliseconds);

    // The three fades advance by the same elapsed milliseconds; onAnimationEnd calls finish on
    // each.
    for (auto* fade : { &ringFade, &imageFade, &outlineFade })
        fade->step (ms);
}

void ChartHandle::onAnimationEnd()
{
    for (auto* fade : { &ringFade, &imageFade, &outlineFade })
        fade->finish();
}

void ChartHandle::paintHandle (juce::Graphics& g)
{
    const auto outlineAlpha = outlineFade.getAlpha();
    const auto imageAlpha = imageFade.getAlpha();
    const auto ringAlpha = ringFade.getAlpha();

    // Outline backdrop first, then the picture, then the rings on top; a part at zero alpha is
    // skipped.
    if (! outlinePath.isEmpty() && outlineAlpha > 0.0f)
    {
        g.setColour (Cvx_GUI::backgroundColour.withAlpha (outlineAlpha));
        g.fillPath (outlinePath, nodeTransform);
    }

    if (nodeImage.isValid() && imageAlpha > 0.0f)
    {
        // The opacity is clamped to 0..1 and reset to 1 afterwards so later drawing in g is not
        // faded.
        g.setOpacity (juce::jlimit (0.0f, 1.0f, imageAlpha));
        g.drawImage (nodeImage, nodeBounds, juce::RectanglePlacement::stretchToFit);
        g.setOpacity (1.0f);
    }

    if (ringAlpha > 0.0f)
    {
        if (! outerRingPath.isEmpty())
        {
            // The white outer and black inner ring share one alpha.
            g.setColour (juce::Colours::white.withAlpha (ringAlpha));
            g.fillPath (outerRingPath, nodeTransform);
        }

        if (! innerRingPath.isEmpty())
        {
            g.setColour (juce::Colours::black.withAlpha (ringAlpha));
            g.fillPath (innerRingPath, nodeTransform);
        }
    }
}

//==============================================================================
void ChartHandle::useCachedNodePicture (juce::int64 key, juce::Point<float> nodeSize, const juce::Path& backdrop, const juce::Path& shape)
{
    // Handles with the same key share one cached picture; only a miss draws it, at twice the
    // node's size.
    nodeImage = juce::ImageCache::getFromHashCode (key);

    if (nodeImage.isValid())
        return;

    juce::Image picture (juce::Image::ARGB, juce::roundToInt (2.0f * nodeSize.x), juce::roundToInt (2.0f * nodeSize.y), true);
    {
        // The Graphics lives in the inner block, so it is destroyed before the picture is cached
        // and copied.
        juce::Graphics g (picture);
        g.setColour (Cvx_GUI::backgroundColour);
        g.fillPath (backdrop);
        g.setColour (colour);
        g.fillPath (shape);
        juce::FigmaShadow { juce::Colours::white, 0, 0, 6, 1 }.drawInnerShadowForPath (g, shape);
    }

    juce::ImageCache::addImageToCache (picture, key);
    nodeImage = picture;
}

ChartHandle* chartHandleOf (const CVX_GraphPartNode* node) noexcept
{
    // A null node, or a handle that is not a ChartHandle, gives nullptr.
    return node != nullptr ? dynamic_cast<ChartHandle*> (node->getHandle()) : nullptr;
}

//==============================================================================
juce::int64 DigitalFilterHandle::imageCacheKeyFor (int id) noexcept
{
    // The low 10 bits hold the first channel's filter id; when they are zero the id is read from
    // the second channel's field.
    const auto firstChannelId = (id & 0x3ff) != 0 ? (id & 0x3ff) : (id >> secondChannelShift) & 0x3ff;

    switch (firstChannelId)
    {
    case filterHpfL:
        return 27;
    case filterEq1L:
        return 28;
    case filterEq2L:
        return 29;
    case filterEq3L:
        return 30;
    case filterEq4L:
        return 31;
    case filterLpfL:
        return 32;
    default:
        // Key 0 means no picture: setDefaultSize leaves the node without one.
        return 0;
    }
}

void DigitalFilterHandle::setDefaultSize (float width, float height)
{
    juce::Path outline, outerRing, innerRing;
    const auto outerWidth = 1.2f * uiScale;
    const auto innerWidth = 0.48f * uiScale;
    const juce::Rectangle<float> ellipse (0.0f, 0.0f, width, height);
    outline.addEllipse (ellipse);

    const juce::PathStrokeType outerStroke (outerWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    juce::Path ring;
    ring.addEllipse (ellipse.reduced (outerWidth / 2.0f));
    outerStroke.createStrokedPath (outerRing, ring);

    // The outer ring spans 0..outerWidth from the edge; this centres the inner ring just inside
    // it: at uiScale 1, 0.6 + 0.84 = 1.44, a ring from 1.2 to 1.68.
    const auto innerInset = (outerWidth + innerWidth) / 2.0f + outerWidth / 2.0f;
    ring.clear();
    ring.addEllipse (ellipse.reduced (innerInset));
    juce::PathStrokeType (innerWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt).createStrokedPath (innerRing, ring);

    // The gap is measured from the node's centre, so the read-out keeps 5 scaled units clear of
    // the node's edge.
    setNodeShape ({ width, height }, 5.0f * uiScale + height / 2.0f, outline, outerRing, innerRing);

    const auto key = imageCacheKeyFor (getFilterId());
    // The old picture is dropped first, so a handle whose key is 0 shows none rather than a stale
    // one.
    clearNodePicture();

    if (key == 0)
        return;

    juce::Path disc;
    // The disc fills the twice-size picture and serves as both backdrop and shape.
    disc.addEllipse (0.0f, 0.0f, 2.0f * width, 2.0f * height);
    useCachedNodePicture (key, { width, height }, disc, disc);
}

void DigitalFilterHandle::defaultResizeImpl (float)
{
    // Digital filter nodes are 10 scaled units across; PultecHandle uses 14.
    setDefaultSize (10.0f * uiScale, 10.0f * uiScale);
}

void PultecHandle::defaultResizeImpl (float)
{
    setDefaultSize (14.0f * uiScale, 14.0f * uiScale);
}
