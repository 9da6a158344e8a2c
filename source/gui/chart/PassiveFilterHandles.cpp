/*
 * Implements the four diamond handles of the passive section. A Kind table gives each control's
 * first-channel ids, level limits, audition id, picture key and read-out placement; the
 * constructor moves the ids to its channel and reads the parameter ranges used for snapping. A
 * node drag runs onDragStartCallback, then performDragging for each move (frequency from x, knob
 * from the level at y by the control's law), then onDragEndCallback, which snaps, publishes and
 * closes gestures. Presses on read-out components are forwarded to them instead. The part node
 * reports values back through the setHandle methods and setNodePoint, and updateHandlePosition
 * centres the diamond on that point and places the read-out.
 */
#include "gui/chart/PassiveFilterHandles.h"

#include "gui/chart/PassiveChartTextBoxes.h"
#include "gui/chart/PassiveKnobLaws.h"

#include <cmath>

using namespace ParamData;

namespace
{
int forChannel (int firstChannelId, int channel) noexcept
{
    // A negative id, meaning no such control, stays -1; otherwise channel 0 keeps the id and any
    // other channel adds one.
    if (firstChannelId < 0)
        return -1;

    return firstChannelId + (channel == 0 ? 0 : 1);
}

float snapped (const juce::NormalisableRange<double>& range, float value)
{
    // Rounds to the nearest value the parameter's range allows.
    return static_cast<float> (range.snapToLegalValue (static_cast<double> (value)));
}

/** A diamond inside (0, 0, w, h) whose side corners sit a tenth of the width in, inset by `inset`. */
juce::Path diamond (float w, float h, float inset)
{
    // The margin is a tenth of the width: for w 20 it is 2, so the side corners sit at x 2 + inset
    // and 18 - inset.
    const auto margin = (w - 0.8f * w) / 2.0f;
    juce::Path p;
    p.startNewSubPath (margin + inset, h / 2.0f);
    p.lineTo (w / 2.0f, inset);
    p.lineTo (w - margin - inset, h / 2.0f);
    p.lineTo (w / 2.0f, h - inset);
    p.closeSubPath();
    return p;
}

juce::Path strokeOutline (const juce::Path& path, float thickness)
{
    juce::Path outline;
    // Produces the filled outline of a stroke of the given thickness centred on the path, with
    // mitered joins and butt ends.
    juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt).createStrokedPath (outline, path);
    return outline;
}

// Fields are frequency, knob and bandwidth ids, level limits in dB, audition, picture key,
// read-out above the node and read-out margin. The boosts place their read-out above the node;
// only the lo cut keeps a 10-pixel margin.
const PassiveFilterHandle::Kind loBoostKind { idPulLoFreqL, idPulLoBoostL, -1, { 0.0, 15.0 }, auditionLoBoost, 33, true, 0 };
const PassiveFilterHandle::Kind loCutKind { idPulLoFreqL, idPulLoCutL, -1, { -20.0, 0.0 }, auditionLoCut, 34, false, 10 };
const PassiveFilterHandle::Kind hiBoostKind { idPulHiBoostFreqL, idPulHiBoostL, idPulHiBoostBandwidthL, { 0.0, 20.0 }, auditionHiBoost, 35, true, 0 };
const PassiveFilterHandle::Kind hiCutKind { idPulHiCutFreqL, idPulHiCutL, -1, { -15.0, 0.0 }, auditionHiCut, 36, false, 0 };
} // namespace

//==============================================================================
PassiveFilterHandle::PassiveFilterHandle (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel,
                                          FilterHandleId id, int channelIndex, juce::Colour filterColour, const Kind& k)
    : PultecHandle (manager, panelWheel, id, channelIndex, filterColour)
    , kind (k)
{
    // The cuts and the lo boost have no bandwidth, so their curv id stays -1.
    setParamIds (forChannel (kind.frequencyId, channelIndex), forChannel (kind.knobId, channelIndex),
                 forChannel (kind.bandwidthId, channelIndex));
    toggleOnDoubleClick (getBypassParamId());

    freqRange = CalvexaParamsManager::getRangeForParam (getFreqParamId(), false);
    gainRange = CalvexaParamsManager::getRangeForParam (getGainParamId(), false);
    // The frequency limit's end is raised to at least its start, so a reversed range becomes an
    // empty range at its start.
    setLimits ({ freqRange.start, juce::jmax (freqRange.start, freqRange.end) }, kind.levelLimits);
}

void PassiveFilterHandle::setNodePoint (juce::Point<float> pointOnCurve)
{
    // Only stored here; updateHandlePosition places the node from it.
    handlePoint = pointOnCurve;
}

//==============================================================================
void PassiveFilterHandle::setHandleFreq (const float& value)
{
    // lastParamFreq starts at -1, so the first report is always taken. It is updated even while
    // dragging, so after the drag a report of the same frequency is skipped.
    if (value == lastParamFreq)
        return;

    lastParamFreq = value;

    if (isNodeBeingDragged())
        return;

    storeFreq (value);
    updateHandlePosition();
}

void PassiveFilterHandle::setHandleGain (const float& value)
{
    // Compared with the handle's own knob value; a report while the node is dragged is dropped.
    if (value == getHandleGain() || isNodeBeingDragged())
        return;

    storeGain (value);
    updateHandlePosition();
}

void PassiveFilterHandle::recallPositionForAllParams (const float& freq, const float& gain, const float&)
{
    // Applied even during a drag, unlike setHandleFreq and setHandleGain.
    lastParamFreq = freq;
    storeFreq (freq);
    storeGain (gain);
    updateHandlePosition();
}

//==============================================================================
void PassiveFilterHandle::readCurrentValues()
{
    // Reads from the store, so a drag starts from the written values and not from whatever the
    // handle last held.
    storeFreq (currentValue (getFreqParamId()));
    storeGain (currentValue (getGainParamId()));
}

void PassiveFilterHandle::snapValues()
{
    storeFreq (snapped (freqRange, getHandleFreq()));
    storeGain (snapped (gainRange, getHandleGain()));
}

void PassiveFilterHandle::publish()
{
    publishHandleDrag ({ static_cast<double> (getHandleFreq()), static_cast<double> (getHandleGain()) });
}

void PassiveFilterHandle::openGesturesAndPublish()
{
    // Gestures are opened before the first publish; the lo handles override this to publish first.
    // The curv id is -1 except for the hi boost.
    beginOwnGestures ({ getFreqParamId(), getGainParamId(), getCurvParamId() });
    publish();
}

//==============================================================================
void PassiveFilterHandle::onDragStartCallback()
{
    readCurrentValues();
    openGesturesAndPublish();
    updateHandlePosition();
    // Armed once here; publishing during the drag does not re-arm it.
    armAuditionTimer();
}

void PassiveFilterHandle::onDragEndCallback()
{
    releasePointerTarget();
    // Snapped before publishing, so the last values written are legal ones.
    snapValues();

    // The drag is over: the read-out shows the snapped frequency plainly and
    // follows the parameter again, whoever changes it next.
    if (auto* box = getPassiveReadOut())
    {
        // The flag is cleared before the frequency is shown, so the box shows it plainly and
        // follows the parameter again.
        box->setNodeDragInProgress (false);
        box->setFrequencyTextBox (getHandleFreq());
    }

    // The snapped values are published before the gestures close, so their write lands inside
    // them.
    publish();
    endOwnGestures();
    updateHandlePosition();
    endAudition();
}

void PassiveFilterHandle::performDragStart (const juce::MouseEvent& e)
{
    // A press taken by a read-out component does not drag the node and skips the drag-start
    // callback. The release still runs the drag end.
    if (auto* target = getPointerTarget())
    {
        setNodeBeingDragged (false);
        target->mouseDown (e);
        return;
    }

    onDragStartCallback();

    if (auto* box = getPassiveReadOut())
        box->setNodeDragInProgress (true);

    // Set last; from here setHandleFreq and setHandleGain ignore the part node's reports until the
    // drag ends.
    setNodeBeingDragged (true);
}

void PassiveFilterHandle::performDragging (const juce::Point<float>& centre, const juce::MouseEvent& e)
{
    if (auto* target = getPointerTarget())
    {
        target->mouseDrag (e);
        return;
    }

    if (! isFrequencyLocked())
        storeFreq (passive_knob_laws::frequencyForX (centre.x, getChartFreqRange(), getChartWidth(), getFreqLimits()));

    if (! isGainLocked())
        storeGain (knobForLevel (passive_knob_laws::levelForY (centre.y, getChartGainRange(), getChartHeight(), getGainLimits())));

    // Shown also while the frequency is locked: the box keeps the drag's text style.
    if (auto* box = getPassiveReadOut())
        box->setFrequencyTextBox (getHandleFreq());

    publish();
    updateHandlePosition();
}

void PassiveFilterHandle::performDragEnd (const juce::MouseEvent& e)
{
    if (auto* target = getPointerTarget())
        target->mouseUp (e);

    onDragEndCallback();
}

void PassiveFilterHandle::updateHandlePosition()
{
    const auto node = getNodeBounds();
    // Centres the node on its point: a 20×20 node at (100, 50) gets top-left (90, 40).
    moveNodeTo ({ handlePoint.x - node.getWidth() / 2.0f, handlePoint.y - node.getHeight() / 2.0f });

    if (auto* box = getReadOut())
        box->setTopLeftPosition (readOutPositionFor ({ box->getWidth(), box->getHeight() }));
}

juce::Point<int> PassiveFilterHandle::readOutPositionFor (juce::Point<int> size) const noexcept
{
    const auto limit = [] (int v, int low, int high) { return v < low ? low : juce::jmin (v, high); };
    const auto w = size.x, h = size.y;
    const auto area = getReadOutArea();
    const auto gap = getReadOutGap();
    // Centred horizontally on the node, then kept inside the area, with the kind's margin at the
    // right.
    const auto x = limit (juce::roundToInt (handlePoint.x - static_cast<float> (w) / 2.0f), area.getX(),
                          area.getX() + area.getWidth() - w - kind.readOutMargin);

    // above puts the box's bottom one gap above the point; below puts its top one gap under it.
    const auto above = juce::roundToInt (handlePoint.y - gap - static_cast<float> (h));
    const auto below = juce::roundToInt (handlePoint.y + gap);
    const auto bottom = area.getY() + area.getHeight() - h;
    // A boost goes above when that still starts below the area's top, and a cut goes below when
    // that still starts above bottom. For example, with area top 0, h 40, gap 10 and the point at
    // y 30, above is -20, so a boost's read-out goes below at 40.
    const auto y = kind.readOutAbove ? (area.getY() < above ? above : below)
                                     : (below < bottom ? below : above);

    return { x, limit (y, area.getY(), bottom - kind.readOutMargin) };
}

//==============================================================================
void PassiveFilterHandle::attachReadOut (std::unique_ptr<PassiveChartTextBox> box)
{
    // The row count is read before the box is moved into setReadOut, which leaves box empty.
    const auto rows = box->getNumRows();
    setReadOut (std::move (box), rows);
}

PassiveChartTextBox* PassiveFilterHandle::getPassiveReadOut() const noexcept
{
    // The cast relies on the read-out having come in through attachReadOut.
    return static_cast<PassiveChartTextBox*> (getReadOut());
}

//==============================================================================
void PassiveFilterHandle::setDefaultSize (float width, float height)
{
    // Stroke widths scale with uiScale. At uiScale 1 the outer stroke is 1.2 wide, inset 0.6; the
    // inner stroke is 0.48 wide, inset 1.44, just inside the outer one.
    const auto outerWidth = 1.2f * uiScale;
    const auto innerWidth = 0.48f * uiScale;
    const auto outerInset = outerWidth / 2.0f;
    const auto innerInset = (outerWidth + innerWidth) / 2.0f + outerInset;
    const auto outline = diamond (width, height, 0.0f);

    setNodeShape ({ width, height }, 5.0f * uiScale + 0.5f * height, outline,
                  strokeOutline (diamond (width, height, outerInset), outerWidth),
                  strokeOutline (diamond (width, height, innerInset), innerWidth));

    // The picture is drawn at twice the node size.
    auto shape = outline;
    shape.applyTransform (juce::AffineTransform::scale (2.0f));
    auto background = shape;

    // The small lo cut diamond gets a dark border: its background shape reaches further out.
    if (kind.pictureKey == loCutKind.pictureKey)
        background.applyTransform (juce::AffineTransform::scale (1.2f, 1.2f, (float) juce::roundToInt (2.0f * width) / 2.0f,
                                                                 (float) juce::roundToInt (2.0f * height) / 2.0f));

    useCachedNodePicture (kind.pictureKey, { width, height }, background, shape);
}

//==============================================================================
PassiveLoBoostFilterHandle::PassiveLoBoostFilterHandle (CalvexaParamsManager& m, juce::QvMouseWheelWaitableEvent* w,
                                                        FilterHandleId id, int ch, juce::Colour c)
    : PassiveFilterHandle (m, w, id, ch, c, loBoostKind)
{
    setHoverOffset ({ 0.0f, 5.0f });
    defaultResizeImpl (0.0f);
    attachReadOut (std::make_unique<PassiveLobChartTextBox> (m, ch, *this));
}

float PassiveLoBoostFilterHandle::knobForLevel (float decibels) const noexcept
{
    return passive_knob_laws::loBoostKnobForLevel (decibels);
}

void PassiveLoBoostFilterHandle::openGesturesAndPublish()
{
    // Publishes first because the other lo node may already have written the shared lo frequency.
    publish();
    beginOwnGestures ({ getFreqParamId(), getGainParamId() });
}

//==============================================================================
PassiveLoCutFilterHandle::PassiveLoCutFilterHandle (CalvexaParamsManager& m, juce::QvMouseWheelWaitableEvent* w,
                                                    FilterHandleId id, int ch, juce::Colour c)
    : PassiveFilterHandle (m, w, id, ch, c, loCutKind)
{
    setHoverOffset ({ 0.0f, -5.0f });
    defaultResizeImpl (0.0f);
    attachReadOut (std::make_unique<PassiveLocChartTextBox> (m, ch, *this));
}

void PassiveLoCutFilterHandle::setDefaultSize (float width, float height)
{
    // A 20×20 size becomes 14.5×14.5.
    PassiveFilterHandle::setDefaultSize (width * 0.725f, height * 0.725f);
}

float PassiveLoCutFilterHandle::knobForLevel (float decibels) const noexcept
{
    return passive_knob_laws::loCutKnobForLevel (decibels);
}

void PassiveLoCutFilterHandle::openGesturesAndPublish()
{
    publish();
    beginOwnGestures ({ getFreqParamId(), getGainParamId() });
}

//==============================================================================
PassiveHiCutFilterHandle::PassiveHiCutFilterHandle (CalvexaParamsManager& m, juce::QvMouseWheelWaitableEvent* w,
                                                    FilterHandleId id, int ch, juce::Colour c)
    : PassiveFilterHandle (m, w, id, ch, c, hiCutKind)
{
    defaultResizeImpl (0.0f);
    attachReadOut (std::make_unique<PassiveHicChartTextBox> (m, ch, *this));
}

float PassiveHiCutFilterHandle::knobForLevel (float decibels) const noexcept
{
    return passive_knob_laws::hiCutKnobForLevel (decibels);
}

//==============================================================================
PassiveHiBoostFilterHandle::PassiveHiBoostFilterHandle (CalvexaParamsManager& m, juce::QvMouseWheelWaitableEvent* w,
                                                        FilterHandleId id, int ch, juce::Colour c)
    : PassiveFilterHandle (m, w, id, ch, c, hiBoostKind)
{
    // Read before any wheel step, which converts the bandwidth through this range.
    bandwidthRange = CalvexaParamsManager::getRangeForParam (getCurvParamId(), false);
    defaultResizeImpl (0.0f);
    attachReadOut (std::make_unique<PassiveHibChartTextBox> (m, ch, *this));

    // A run of wheel steps is one gesture; a press held on the node ends it itself.
    makeWheelGesture ([this] { onDragStartCallback(); },
                      [this] {
                          if (! isPointerDown())
                              onDragEndCallback();
                      });
}

PassiveHiBoostFilterHandle::~PassiveHiBoostFilterHandle()
{
    // The wheel gesture's callbacks capture this, so it is dropped before the handle goes away.
    dropWheelGesture();
}

float PassiveHiBoostFilterHandle::knobForLevel (float decibels) const noexcept
{
    // The hi boost's law takes the current bandwidth, so the same level can give a different knob
    // position after a wheel step.
    return passive_knob_laws::hiBoostKnobForLevel (decibels, getHandleCurv());
}

void PassiveHiBoostFilterHandle::publish()
{
    publishHandleDrag ({ static_cast<double> (getHandleFreq()), static_cast<double> (getHandleGain()), static_cast<double> (getHandleCurv()) });
}

void PassiveHiBoostFilterHandle::readCurrentValues()
{
    PassiveFilterHandle::readCurrentValues();
    storeCurv (currentValue (getCurvParamId()));
}

void PassiveHiBoostFilterHandle::snapValues()
{
    PassiveFilterHandle::snapValues();
    storeCurv (snapped (bandwidthRange, getHandleCurv()));
}

void PassiveHiBoostFilterHandle::setHandleCurv (const float& value)
{
    // Reports are ignored while a wheel step runs, so a stale value cannot undo the step.
    // wheelBandwidth follows the reported value, so the next step starts from it.
    if (value == getHandleCurv() || isInWheelStep())
        return;

    wheelBandwidth = value;
    storeCurv (value);
    updateHandlePosition();
}

void PassiveHiBoostFilterHandle::recallPositionForAllParams (const float& freq, const float& gain, const float& curv)
{
    // Stored before the base recall re-places the node, so all three values are set when it does.
    storeCurv (curv);
    PassiveFilterHandle::recallPositionForAllParams (freq, gain, curv);
}

void PassiveHiBoostFilterHandle::wheelMoved (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (isPointerOverReadOut())
        return;

    if (auto* shared = getPanelWheelGesture())
        shared->registerWheelEvent();

    // Marked before the time check, so setHandleCurv ignores reports during this event either way.
    markWheelStep();

    if (! takeNewWheelTime (e.eventTime.toMilliseconds()))
        return;

    const auto delta = wheelDelta (wheel);

    // A zero delta returns before the gesture is registered, so it opens none.
    if (delta == 0.0f)
        return;

    getWheelGesture()->registerWheelEvent();

    // The step is taken in normalised range space: 0.15 × delta along the range, then turned back
    // into a distance in bandwidth, at least 0.01. For example, if q 1 sits at 0.5 and 0.65 maps
    // to 1.5, one step up gives 1.5.
    const auto q = juce::jlimit (0.1f, 10.0f, wheelBandwidth);
    const auto position = juce::jlimit (0.0, 1.0, bandwidthRange.convertTo0to1 (q) + 0.15 * delta);
    const auto step = juce::jmax (0.01f, std::abs (static_cast<float> (bandwidthRange.convertFrom0to1 (position)) - q));

    // Only the step's size is used; the sign of delta chooses the direction, and the result stays
    // within 0.1..10.
    wheelBandwidth = juce::jlimit (0.1f, 10.0f, delta > 0.0f ? q + step : q - step);
    storeCurv (wheelBandwidth);
    publish();
    updateHandlePosition();
}
