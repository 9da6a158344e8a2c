#include "gui/chart/PassiveFilterHandles.h"

#include "gui/chart/PassiveChartTextBoxes.h"
#include "gui/chart/PassiveKnobLaws.h"

#include <cmath>

using namespace ParamData;

namespace
{
int forChannel (int firstChannelId, int channel) noexcept
{
    if (firstChannelId < 0)
        return -1;

    return firstChannelId + (channel == 0 ? 0 : 1);
}

float snapped (const juce::NormalisableRange<double>& range, float value)
{
    return static_cast<float> (range.snapToLegalValue (static_cast<double> (value)));
}

/** A diamond inside (0, 0, w, h) whose side corners sit a tenth of the width in, inset by `inset`. */
juce::Path diamond (float w, float h, float inset)
{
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
    juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt).createStrokedPath (outline, path);
    return outline;
}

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
    freqParamId = forChannel (kind.frequencyId, channel);
    gainParamId = forChannel (kind.knobId, channel);
    curvParamId = forChannel (kind.bandwidthId, channel);
    toggleParamId = bypassParamId;

    freqRange = CalvexaParamsManager::getRangeForParam (freqParamId, false);
    gainRange = CalvexaParamsManager::getRangeForParam (gainParamId, false);
    freqLimits = { freqRange.start, juce::jmax (freqRange.start, freqRange.end) };
    gainLimits = kind.levelLimits;
}

void PassiveFilterHandle::setNodePoint (juce::Point<float> pointOnCurve)
{
    handlePoint = pointOnCurve;
}

//==============================================================================
void PassiveFilterHandle::setHandleFreq (const float& value)
{
    if (value == lastParamFreq)
        return;

    lastParamFreq = value;

    if (isNodeBeingDragged())
        return;

    handleFreq = value;
    updateHandlePosition();
}

void PassiveFilterHandle::setHandleGain (const float& value)
{
    if (value == handleGain || isNodeBeingDragged())
        return;

    handleGain = value;
    updateHandlePosition();
}

void PassiveFilterHandle::recallPositionForAllParams (const float& freq, const float& gain, const float&)
{
    handleFreq = lastParamFreq = freq;
    handleGain = gain;
    updateHandlePosition();
}

//==============================================================================
void PassiveFilterHandle::readCurrentValues()
{
    handleFreq = currentValue (freqParamId);
    handleGain = currentValue (gainParamId);
}

void PassiveFilterHandle::snapValues()
{
    handleFreq = snapped (freqRange, handleFreq);
    handleGain = snapped (gainRange, handleGain);
}

void PassiveFilterHandle::publish()
{
    publishHandleDrag ({ static_cast<double> (handleFreq), static_cast<double> (handleGain) });
}

void PassiveFilterHandle::openGesturesAndPublish()
{
    beginOwnGestures ({ freqParamId, gainParamId, curvParamId });
    publish();
}

//==============================================================================
void PassiveFilterHandle::onDragStartCallback()
{
    readCurrentValues();
    openGesturesAndPublish();
    updateHandlePosition();
    armAuditionTimer();
}

void PassiveFilterHandle::onDragEndCallback()
{
    releasePointerTarget();
    snapValues();

    // The drag is over: the read-out shows the snapped frequency plainly and
    // follows the parameter again, whoever changes it next.
    if (auto* box = getPassiveReadOut())
    {
        box->setNodeDragInProgress (false);
        box->setFrequencyTextBox (handleFreq);
    }

    publish();
    endOwnGestures();
    updateHandlePosition();
    endAudition();
}

void PassiveFilterHandle::performDragStart (const juce::MouseEvent& e)
{
    if (auto* target = getPointerTarget())
    {
        setNodeBeingDragged (false);
        target->mouseDown (e);
        return;
    }

    onDragStartCallback();

    if (auto* box = getPassiveReadOut())
        box->setNodeDragInProgress (true);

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
        handleFreq = passive_knob_laws::frequencyForX (centre.x, chartFreqRange, chartWidth, freqLimits);

    if (! isGainLocked())
        handleGain = knobForLevel (passive_knob_laws::levelForY (centre.y, chartGainRange, chartHeight, gainLimits));

    // Shown also while the frequency is locked: the box keeps the drag's text style.
    if (auto* box = getPassiveReadOut())
        box->setFrequencyTextBox (handleFreq);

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
    nodeBounds.setPosition (handlePoint.x - nodeBounds.getWidth() / 2.0f, handlePoint.y - nodeBounds.getHeight() / 2.0f);
    nodeTransform = juce::AffineTransform::translation (nodeBounds.getX(), nodeBounds.getY());

    if (readOut != nullptr)
        readOut->setTopLeftPosition (readOutPositionFor ({ readOut->getWidth(), readOut->getHeight() }));
}

juce::Point<int> PassiveFilterHandle::readOutPositionFor (juce::Point<int> size) const noexcept
{
    const auto limit = [] (int v, int low, int high) { return v < low ? low : juce::jmin (v, high); };
    const auto w = size.x, h = size.y;
    const auto x = limit (juce::roundToInt (handlePoint.x - static_cast<float> (w) / 2.0f), readOutArea.getX(),
                          readOutArea.getX() + readOutArea.getWidth() - w - kind.readOutMargin);

    const auto above = juce::roundToInt (handlePoint.y - readOutGap - static_cast<float> (h));
    const auto below = juce::roundToInt (handlePoint.y + readOutGap);
    const auto bottom = readOutArea.getY() + readOutArea.getHeight() - h;
    const auto y = kind.readOutAbove ? (readOutArea.getY() < above ? above : below)
                                     : (below < bottom ? below : above);

    return { x, limit (y, readOutArea.getY(), bottom - kind.readOutMargin) };
}

//==============================================================================
void PassiveFilterHandle::attachReadOut (std::unique_ptr<PassiveChartTextBox> box)
{
    readOutRows = box->getNumRows();
    readOut = std::move (box);
}

PassiveChartTextBox* PassiveFilterHandle::getPassiveReadOut() const noexcept
{
    return static_cast<PassiveChartTextBox*> (readOut.get());
}

//==============================================================================
void PassiveFilterHandle::setDefaultSize (float width, float height)
{
    nodeBounds.setSize (width, height);
    readOutGap = 5.0f * uiScale + 0.5f * height;

    const auto outerWidth = 1.2f * uiScale;
    const auto innerWidth = 0.48f * uiScale;
    const auto outerInset = outerWidth / 2.0f;
    const auto innerInset = (outerWidth + innerWidth) / 2.0f + outerInset;

    outlinePath = diamond (width, height, 0.0f);
    outerRingPath = strokeOutline (diamond (width, height, outerInset), outerWidth);
    innerRingPath = strokeOutline (diamond (width, height, innerInset), innerWidth);

    auto shape = outlinePath;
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
    hoverOffset = { 0.0f, 5.0f };
    defaultResizeImpl (0.0f);
    attachReadOut (std::make_unique<PassiveLobChartTextBox> (m, ch, *this));
}

float PassiveLoBoostFilterHandle::knobForLevel (float decibels) const noexcept
{
    return passive_knob_laws::loBoostKnobForLevel (decibels);
}

void PassiveLoBoostFilterHandle::openGesturesAndPublish()
{
    publish();
    beginOwnGestures ({ freqParamId, gainParamId });
}

//==============================================================================
PassiveLoCutFilterHandle::PassiveLoCutFilterHandle (CalvexaParamsManager& m, juce::QvMouseWheelWaitableEvent* w,
                                                    FilterHandleId id, int ch, juce::Colour c)
    : PassiveFilterHandle (m, w, id, ch, c, loCutKind)
{
    hoverOffset = { 0.0f, -5.0f };
    defaultResizeImpl (0.0f);
    attachReadOut (std::make_unique<PassiveLocChartTextBox> (m, ch, *this));
}

void PassiveLoCutFilterHandle::setDefaultSize (float width, float height)
{
    PassiveFilterHandle::setDefaultSize (width * 0.725f, height * 0.725f);
}

float PassiveLoCutFilterHandle::knobForLevel (float decibels) const noexcept
{
    return passive_knob_laws::loCutKnobForLevel (decibels);
}

void PassiveLoCutFilterHandle::openGesturesAndPublish()
{
    publish();
    beginOwnGestures ({ freqParamId, gainParamId });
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
    bandwidthRange = CalvexaParamsManager::getRangeForParam (curvParamId, false);
    defaultResizeImpl (0.0f);
    attachReadOut (std::make_unique<PassiveHibChartTextBox> (m, ch, *this));

    // A run of wheel steps is one gesture; a press held on the node ends it itself.
    wheelGesture = std::make_unique<juce::QvMouseWheelWaitableEvent> (wheelGestureMilliseconds);
    wheelGesture->onWheelStart = [this] { onDragStartCallback(); };
    wheelGesture->onWheelEnd = [this] {
        if (! isPointerDown())
            onDragEndCallback();
    };
}

PassiveHiBoostFilterHandle::~PassiveHiBoostFilterHandle()
{
    wheelGesture.reset();
}

float PassiveHiBoostFilterHandle::knobForLevel (float decibels) const noexcept
{
    return passive_knob_laws::hiBoostKnobForLevel (decibels, handleCurv);
}

void PassiveHiBoostFilterHandle::publish()
{
    publishHandleDrag ({ static_cast<double> (handleFreq), static_cast<double> (handleGain), static_cast<double> (handleCurv) });
}

void PassiveHiBoostFilterHandle::readCurrentValues()
{
    PassiveFilterHandle::readCurrentValues();
    handleCurv = currentValue (curvParamId);
}

void PassiveHiBoostFilterHandle::snapValues()
{
    PassiveFilterHandle::snapValues();
    handleCurv = snapped (bandwidthRange, handleCurv);
}

void PassiveHiBoostFilterHandle::setHandleCurv (const float& value)
{
    if (value == handleCurv || isInWheelStep())
        return;

    handleCurv = wheelBandwidth = value;
    updateHandlePosition();
}

void PassiveHiBoostFilterHandle::recallPositionForAllParams (const float& freq, const float& gain, const float& curv)
{
    handleCurv = curv;
    PassiveFilterHandle::recallPositionForAllParams (freq, gain, curv);
}

void PassiveHiBoostFilterHandle::wheelMoved (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (isPointerOverReadOut())
        return;

    if (panelWheelGesture != nullptr)
        panelWheelGesture->registerWheelEvent();

    markWheelStep();

    if (! takeNewWheelTime (e.eventTime.toMilliseconds()))
        return;

    const auto delta = wheelDelta (wheel);

    if (delta == 0.0f)
        return;

    wheelGesture->registerWheelEvent();

    const auto q = juce::jlimit (0.1f, 10.0f, wheelBandwidth);
    const auto position = juce::jlimit (0.0, 1.0, bandwidthRange.convertTo0to1 (q) + 0.15 * delta);
    const auto step = juce::jmax (0.01f, std::abs (static_cast<float> (bandwidthRange.convertFrom0to1 (position)) - q));

    wheelBandwidth = handleCurv = juce::jlimit (0.1f, 10.0f, delta > 0.0f ? q + step : q - step);
    publish();
    updateHandlePosition();
}
