#pragma once

#include "gui/chart/ChartHandle.h"

class PassiveChartTextBox;

/**
    What the four handles of the passive section share.

    The passive controls are knob positions 0..10, not levels: dragged up and
    down, a handle reads the level the pointer height stands for on the chart
    and turns it into the knob position that gives that level on the unit, by
    its control's law (PassiveKnobLaws.h). Sideways it sets its frequency. It
    never writes these values itself: it publishes them as "HANDLE XYQ DRAG"
    and the part node of the same control applies them to its curve and writes
    them. The handle opens and closes the gestures around those writes (each
    gesture it opened is closed exactly once), starts the audition of its
    band after 200 ms, and a double-click outside its read-out's value boxes
    bypasses or engages the whole passive section of its channel.

    The node is a diamond drawn from a picture rendered once per control into
    the image cache, shared by both channels.

    Unlike the round handles, a passive handle's press and release (and its hi
    boost wheel gesture) call onDragStartCallback / onDragEndCallback directly,
    so every release runs the drag end (snapped values published, the read-out's
    frequency shown plainly, the audition stopped), also after a press that went
    to a read-out component. The base's drag sequence does not run for it, so
    publishing does not re-arm the audition delay: it is armed once per drag.

    Message thread only.
*/
class PassiveFilterHandle : public PultecHandle
{
public:
    /** The constants of one control (first-channel ids; the second channel's are one higher). */
    struct Kind
    {
        int frequencyId, knobId, bandwidthId;
        juce::Range<double> levelLimits;
        ParamData::AuditionFilterId audition;
        juce::int64 pictureKey;
        bool readOutAbove;
        int readOutMargin; ///< kept clear at the read-out area's right and bottom edges
    };

    PassiveFilterHandle (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel,
                         ParamData::FilterHandleId id, int channelIndex, juce::Colour filterColour, const Kind& kind);

    /** Keeps the point on the curve the part node found (see updateHandlePosition). */
    void setNodePoint (juce::Point<float> pointOnCurve) override;

    /** A frequency the part node reports; re-places unless the node is being dragged.
        The lo pair moves together this way, each through its own node. */
    void setHandleFreq (const float& value) override;

    /** A knob position the part node reports; ignored while the node is dragged. */
    void setHandleGain (const float& value) override;

    void setHandleCurv (const float& value) override { juce::ignoreUnused (value); }

    /** Takes the part node's values as they are and re-places. */
    void recallPositionForAllParams (const float& freq, const float& gain, const float& curv) override;

    /** Reads the current values, opens the gestures, publishes, re-places and arms the audition. */
    void onDragStartCallback() override;

    /** Snaps, shows the snapped frequency, publishes, closes the gestures and stops the audition. */
    void onDragEndCallback() override;

    /** The diamond of the given size and its picture from the image cache. */
    void setDefaultSize (float width, float height) override;

    /** Frequency from x, knob position from y by the control's law (each unless locked); publishes. */
    void performDragging (const juce::Point<float>& centre, const juce::MouseEvent& e) override;

    /** Centres the node on its point and puts the read-out beside it. */
    void updateHandlePosition() override;

    /** Where a read-out of the given size goes: the boosts' above the node, the cuts'
        below it (so the lo pair's two read-outs stay apart), each moving to the other
        side when there is no room, and kept inside readOutArea (the lo cut's a
        further 10 pixels from its right and bottom edges). */
    juce::Point<int> readOutPositionFor (juce::Point<int> size) const noexcept;

    /** A press on a read-out component goes to it; otherwise a node drag starts. */
    void performDragStart (const juce::MouseEvent& e) override;

    /** Forwards the release to the pressed read-out component (if any), then ends the drag. */
    void performDragEnd (const juce::MouseEvent& e) override;

    /** The read-out beside the node (null before it is made). */
    PassiveChartTextBox* getPassiveReadOut() const noexcept;

    /** The knob position for a level in dB on the chart, by this control's law. */
    virtual float knobForLevel (float decibels) const noexcept = 0;

    /** Publishes the current values as "HANDLE XYQ DRAG": [id, frequency, knob]. */
    virtual void publish();

    /** The point on the curve the part node places the node on, in chart pixels. */
    juce::Point<float> getNodePoint() const noexcept { return handlePoint; }

protected:
    const Kind kind;

    /** Reads the handle's values from the store (0 for an index outside it). */
    virtual void readCurrentValues();

    /** Snaps the handle's values to their parameters' legal values. */
    virtual void snapValues();

    /** Opens the drag's gestures and publishes, in the order the control needs. */
    virtual void openGesturesAndPublish();

    ParamData::AuditionFilterId auditionId() const override { return kind.audition; }

    /** Takes the read-out the concrete handle made for its control. */
    void attachReadOut (std::unique_ptr<PassiveChartTextBox> box);

private:
    juce::Point<float> handlePoint;
    float lastParamFreq = -1.0f;
    juce::NormalisableRange<double> freqRange, gainRange;
};

//==============================================================================
/** The lo boost: its read-out sits above the node. */
class PassiveLoBoostFilterHandle : public PassiveFilterHandle
{
public:
    PassiveLoBoostFilterHandle (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel,
                                ParamData::FilterHandleId id, int channelIndex, juce::Colour filterColour);

    float knobForLevel (float decibels) const noexcept override;

protected:
    /** The shared lo frequency may already be written by the other lo node: publish first. */
    void openGesturesAndPublish() override;
};

/** The lo cut: a smaller diamond with a dark border; its read-out sits below the node. */
class PassiveLoCutFilterHandle : public PassiveFilterHandle
{
public:
    PassiveLoCutFilterHandle (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel,
                              ParamData::FilterHandleId id, int channelIndex, juce::Colour filterColour);

    /** 0.725 of the given size. */
    void setDefaultSize (float width, float height) override;

    float knobForLevel (float decibels) const noexcept override;

protected:
    void openGesturesAndPublish() override;
};

/** The hi cut: its read-out sits below the node. */
class PassiveHiCutFilterHandle : public PassiveFilterHandle
{
public:
    PassiveHiCutFilterHandle (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel,
                              ParamData::FilterHandleId id, int channelIndex, juce::Colour filterColour);

    float knobForLevel (float decibels) const noexcept override;
};

/**
    The hi boost: its knob law depends on the bandwidth, which the wheel steps
    (published like a drag, within one wheel gesture of its own detector).
*/
class PassiveHiBoostFilterHandle : public PassiveFilterHandle
{
public:
    PassiveHiBoostFilterHandle (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel,
                                ParamData::FilterHandleId id, int channelIndex, juce::Colour filterColour);
    ~PassiveHiBoostFilterHandle() override;

    /** A bandwidth the part node reports; ignored while a wheel event is handled. */
    void setHandleCurv (const float& value) override;

    void recallPositionForAllParams (const float& freq, const float& gain, const float& curv) override;

    /** Steps the bandwidth by at least 0.01 within 0.1..10 and publishes it. */
    void wheelMoved (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    float knobForLevel (float decibels) const noexcept override;

    /** Publishes [id, frequency, knob, bandwidth]. */
    void publish() override;

protected:
    void readCurrentValues() override;
    void snapValues() override;

private:
    juce::NormalisableRange<double> bandwidthRange;
    float wheelBandwidth = 0.0f;
};
