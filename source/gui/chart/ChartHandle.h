#pragma once

#include "gui/chart/ChartHandleAudition.h"
#include "gui/chart/ChartHandleGestures.h"
#include "gui/chart/ChartHandleWheel.h"
#include "gui/chart/ChartTextBox.h"
#include "gui/graph/GraphAlphaFade.h"
#include "gui/graph/GraphNodeHandle.h"
#include "parameters/ParamsManager.h"
#include "qv_gui/animation/QvVBlankComponentAnimator.h"

#include <functional>
#include <memory>

class CVX_GraphPartNode;

/**
    The draggable node of one filter of one channel on the response chart.

    A handle is not a component: the chart panel does the hit testing and
    routes mouse events to it, and the curve-tree part node that owns it hands
    it the chart's ranges and size, steps its fades with the tree's animation
    and asks it to paint itself into the chart. The base holds what every kind
    of handle shares: identity and parameter indexes, chart geometry, three
    faded alphas (rings, node image, background disc) driven by hover, drag and
    engage state, the painting of the node, the read-out beside it and the
    drag sequence. Its parts keep the rest: the gestures it has open
    (ChartHandleGestures), the audition delay (ChartHandleAudition) and the
    wheel (ChartHandleWheel). Subclasses turn positions into values.

    Message thread only.
*/
class ChartHandle : public GraphNodeHandle,
                    public juce::QvParamsManager::NonAutomatableParamListener,
                    public juce::QvParamsManager::AutomatableParamListener,
                    public ChartTextBox::Owner
{
public:
    /** Listens to the filter's bypass at once; hover and drag values reach it
        after updateListeners (true). `panelWheel` is the chart panel's shared
        wheel-gesture detector (may be null). */
    ChartHandle (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel,
                 ParamData::FilterHandleId id, int channelIndex, juce::Colour filterColour);

    ~ChartHandle() override;

    //==============================================================================
    /** Message thread: "MOUSE OVER EDITOR", "MOUSE OVER FILTER" and "MOUSE DRAG FILTER"
        set the hover, drag and over-editor flags and the alpha state; "MOUSE DRAG
        FILTER" and "MOUSE OVER CHART" fade the read-out in (the pressed filter
        names this one and the pointer is over the chart) or out. */
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** The chart's vertical axis in dB; re-places the node when both ranges and the size are known. */
    void setChartGainRange (juce::Range<float> newRange) override;

    /** The chart's horizontal axis in Hz; re-places as setChartGainRange. */
    void setChartFreqRange (juce::Range<float> newRange) override;

    /** Registers (true) or removes (false) the pointer values the handle's looks
        follow: "MOUSE OVER EDITOR", "MOUSE OVER FILTER", "MOUSE DRAG FILTER" and
        "MOUSE OVER CHART", current values delivered at once. A handle that listens
        to more extends it. */
    void updateListeners (bool add) override;

    /** Advances the three alphas by the time since the previous frame. */
    void performAnimation (double milliseconds) override;

    /** Snaps the alphas to their targets. */
    void onAnimationEnd() override;

    /** Sets the engaged look and recomputes the alphas. */
    void setEngaged (bool isOn) override;

    /** The filter is engaged, as the part node last said. */
    bool isEngaged() const noexcept { return filterEngaged; }

    /** Ignored here: the round and passive handles, centred on the point, keep it themselves. */
    void setNodePoint (juce::Point<float> pointOnChart) override;

    /** Start of a node drag (parameter gestures, first published values, audition timer). */
    virtual void onDragStartCallback() {}

    /** End of a node drag (snapped values, gestures closed, audition stopped). */
    virtual void onDragEndCallback() {}

    /** Builds the node's geometry for a node of the given size in pixels. */
    virtual void setDefaultSize (float width, float height) = 0;

    /** Message thread: the bypass parameter sets the bypassed state; other indexes are ignored. */
    void paramValueChanged (int id, float value) override;

    virtual void performDragging (const juce::Point<float>& centre, const juce::MouseEvent& e) = 0;
    virtual void performDragStart (const juce::MouseEvent& e) { juce::ignoreUnused (e); }
    virtual void performDragEnd (const juce::MouseEvent& e) { juce::ignoreUnused (e); }

    /** Opens the value editor of the read-out's value box under the pointer; with
        none there, toggles the parameter of toggleOnDoubleClick inside one gesture. */
    virtual void doubleClicked (const juce::MouseEvent& e);

    /** Unless the pointer is over the read-out, marks a wheel event as being handled. */
    virtual void wheelMoved (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);

    /** Paints the background disc, the node image and, while dragged, the rings. */
    void paintHandle (juce::Graphics& g) override;

    virtual void defaultResizeImpl (float unused) = 0;

    //==============================================================================
    // What the chart panel asks of the handle's read-out. Without a read-out the
    // answers are "nothing there".

    /** The read-out (a hidden child of the chart's graph root), null for none. */
    ChartTextBox* getReadOut() const noexcept { return readOut.get(); }

    /** True while a value box of the read-out has its text editor open. */
    virtual bool isValueEditorOpen() const;

    /** What lies under a pointer position (chart coordinates) in the read-out. */
    using ReadOutHit = ChartTextBox::Hit;

    /** Hit-tests the read-out (ChartTextBox::mouseEntered), which also tells the
        handle where the pointer is on it. */
    virtual ReadOutHit hitTestReadOut (juce::Point<int> position);

    /** True when the component is the read-out's engage button. */
    virtual bool isEngageButton (const juce::Component* component) const;

    /** Passes new modifier keys to the first hovered value box. */
    virtual void forwardModifierKeys (const juce::ModifierKeys& modifiers);

    /** Opens the text editor of the value box under the pointer's position (when the
        box is enabled); false when no box is there. */
    virtual bool openValueEditorUnderPointer();

    /** The read-out's hit test found the pointer here: sets the lock and over flags. */
    void readOutPointerChanged (const ChartTextBox::PointerPlace& place) override;

    /** A value box of the read-out began a drag: arms the audition delay. */
    void valueDragStarted() override { armAuditionTimer(); }

    /** A value box's drag ended; it is not the handle's drag sequence, so the box's end stops the audition. */
    void valueDragEnded() override { endAudition(); }

    //==============================================================================
    // The pointer, as the chart panel routes it to the hovered handle. Positions
    // are in the chart's coordinates; events come as the panel received them,
    // except for a drag's, which is in the chart's coordinates too.

    /** A press on the node or its read-out at `position`: remembers where the node
        and the pointer were, marks the button down, then performDragStart. */
    void pointerPressed (const juce::MouseEvent& e, juce::Point<float> position);

    /** A drag: a bypassed filter is engaged first (unless the press went to the
        read-out's engage button), then the node follows the pointer's way since
        the press or the last wheel step (performDragging). */
    void pointerDragged (const juce::MouseEvent& e);

    /** The release: marks the button up, performDragEnd, and no node drag runs any more. */
    void pointerReleased (const juce::MouseEvent& e);

    /** A wheel step with the pointer at `position`: wheelMoved; a later drag starts
        from where the node and the pointer are now. */
    void wheelTurned (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel, juce::Point<float> position);

    /** The chart's wheel run has ended: the drag ends too, unless the button is
        down (a press owns the drag). */
    void wheelRunEnded();

    /** The pointer is at this position of the chart; the read-out is hit-tested there. */
    void pointerMovedTo (juce::Point<int> position) noexcept { pointerPosition = position; }
    juce::Point<int> getPointerPosition() const noexcept { return pointerPosition; }

    /** Hit-tests the read-out at the pointer's position; the value box or button
        found there takes the pointer's later presses, drags and releases. */
    ReadOutHit routePointerToReadOut();

    /** The last hit test found the pointer on one of the read-out's buttons. */
    bool isPointerOnReadOutButton() const noexcept { return pointerOnReadOut.overEngageButton; }

    /** The mouse button is down on the handle or its read-out. */
    bool isPointerDown() const noexcept { return pointerDown; }

    /** The filter is bypassed, as the handle last heard or wrote it. */
    bool isBypassed() const noexcept { return bypassed; }

    /** True while the read-out's fade runs. */
    bool isReadOutFading() const { return readOutAnimator.getNumRunningAnimations() > 0; }

    /** Puts the read-out next to the node centre, inside the read-out area: above the
        node (readOutGap from its centre) or, with `below`, under it. A side where
        the read-out would reach the area's edge (its top at or above the area's
        top, or its top at or below the lowest top the area allows) gives way to
        the other side, and the result is kept inside the area. */
    void placeReadOut (bool below);

    /** Puts the read-out above the node, kept inside the read-out area sideways only:
        it never changes sides and may reach past the area's top. */
    void placeReadOutAbove();

    //==============================================================================
    // The drag sequence. The chart panel, the handle's own wheel-gesture detector
    // and the concrete handles start and end drags only through these, so the
    // gestures of a drag open once and close once however many of them end it.

    /** Starts a drag: onDragStartCallback, then the audition delay. Nothing while one runs. */
    void startDragGesture();

    /** Ends the drag: onDragEndCallback, then stops the audition. Nothing when no
        drag runs and no gesture of the handle is open. */
    void endDragGesture();

    bool isDragGestureRunning() const noexcept { return dragGestureRunning; }

    /** Publishes "HANDLE XYQ DRAG" = [filterId, values...] (the handle as source) for
        the owning part node. */
    void publishHandleDrag (std::initializer_list<double> values);

    /** With "AUDITING OPTION" on, starts the audition delay unless it runs. */
    void armAuditionTimer() { audition.arm(); }

    /** Stops the audition delay and writes 0 to both audition values: the end of
        every drag, of the node or of one of its read-out's value boxes. */
    void endAudition() { audition.end(); }

    /** Creates the handle's own wheel-gesture detector: its start begins a drag and
        its end ends it, unless the mouse button is down (a press owns the drag). */
    void makeWheelGesture();

    /** The common test of a wheel event: ignored over the read-out and for a
        repeated time stamp; otherwise notes it with the wheel-gesture detector,
        marks the wheel step and returns true. */
    bool acceptWheelEvent (const juce::MouseEvent& e);

    static constexpr int readOutFadeMilliseconds = 250;

    //==============================================================================
    /** The chart's size in pixels; the read-out area follows it. Re-places as setChartGainRange. */
    void setChartSize (int width, int height) override;

    /** With "AUDITING OPTION" on, writes the band to this channel's audition value
        (and in stereo mode to the other channel's too), the handle as source. */
    void startFilterAudition (ParamData::AuditionFilterId band) { audition.start (band); }

    /** Writes 0 to both audition values, the handle as source. */
    void stopFilterAudition() { audition.stop(); }

    /** The state 0-7 of the three alphas for the given flags. */
    static int alphaStateFor (bool overEditor, bool engaged, bool hovered, bool dragged) noexcept;

    struct Alphas
    {
        float ring, image, outline;
    };

    static constexpr Alphas alphaTable[8] = {
        { 0.0f, 0.0f, 0.0f }, { 0.0f, 0.6f, 1.0f }, { 1.0f, 1.0f, 1.0f }, { 0.0f, 1.0f, 1.0f }, { 0.0f, 0.4f, 1.0f }, { 0.6f, 0.6f, 1.0f }, { 0.0f, 0.6f, 1.0f }, { 0.0f, 0.6f, 1.0f }
    };

    //==============================================================================
    /** Opens a gesture on each index (source: this handle) and remembers it. */
    void beginOwnGestures (std::initializer_list<int> ids) { gestures.begin (ids); }

    /** Closes exactly the gestures beginOwnGestures opened, once: a second call does nothing. */
    void endOwnGestures() { gestures.endAll(); }

    bool hasOpenGestures() const noexcept { return gestures.anyOpen(); }

    //==============================================================================
    // What the handle shows and stands for, for the chart panel and the tests.

    ParamData::FilterHandleId getFilterId() const noexcept { return filterId; }
    int getChannel() const noexcept { return channel; }
    int getBypassParamId() const noexcept { return bypassParamId; }

    /** The filter's frequency, y value (gain or knob position) and third value
        parameters, -1 for none. */
    int getFreqParamId() const noexcept { return freqParamId; }
    int getGainParamId() const noexcept { return gainParamId; }
    int getCurvParamId() const noexcept { return curvParamId; }

    /** The values the handle is placed by and publishes while dragged. */
    float getHandleFreq() const noexcept { return handleFreq; }
    float getHandleGain() const noexcept { return handleGain; }
    float getHandleCurv() const noexcept { return handleCurv; }

    /** The node's bounds in the chart, in pixels. */
    juce::Rectangle<float> getNodeBounds() const noexcept { return nodeBounds; }

    /** The picture the node is drawn with (the filter's colour on the chart's background). */
    const juce::Image& getNodePicture() const noexcept { return nodeImage; }

    /** How far the read-out sits from the node's centre, above or below it. */
    float getReadOutGap() const noexcept { return readOutGap; }

    /** The part of the chart the read-out is kept inside. */
    juce::Rectangle<int> getReadOutArea() const noexcept { return readOutArea; }

    int getChartWidth() const noexcept { return chartWidth; }
    int getChartHeight() const noexcept { return chartHeight; }

    /** The distance the chart panel picks the hovered handle by: from the pointer,
        shifted by the handle's hover offset, to the node's centre held inside the chart. */
    float hoverDistanceTo (juce::Point<float> position) const noexcept;

    /** The handle's own wheel-gesture detector (null for none) and the chart
        panel's shared one (null outside a panel). */
    juce::QvMouseWheelWaitableEvent* getWheelGesture() const noexcept { return wheelInput.getGesture(); }
    juce::QvMouseWheelWaitableEvent* getPanelWheelGesture() const noexcept { return wheelInput.getPanelGesture(); }

    /** Lets tests look at the handle's fades and pointer state, set its looks and
        fire the audition delay; defined by the tests only. */
    struct TestAccess;

protected:
    //==============================================================================
    // Where the pointer is, for the concrete handles' drags and wheel.

    /** The pointer is over a box of the y or the third value: a node drag keeps its frequency. */
    bool isFrequencyLocked() const noexcept { return pointerOnReadOut.lockFrequency; }

    /** The pointer is over the frequency box: a node drag keeps its y value. */
    bool isGainLocked() const noexcept { return pointerOnReadOut.lockGain; }

    /** The pointer is over a value box or a button of the read-out: the wheel is the read-out's. */
    bool isPointerOverReadOut() const noexcept { return pointerOnReadOut.overReadOut; }

    /** The read-out component that takes the pointer's events, null for the node itself. */
    juce::Component* getPointerTarget() const noexcept { return pointerTarget; }

    /** The drag has ended: the pointer's events go to the node again. */
    void releasePointerTarget() noexcept { pointerTarget = nullptr; }

    /** A press began (true) a drag of the node itself, or went to the read-out (false). */
    void setNodeBeingDragged (bool dragged) noexcept { nodeBeingDragged = dragged; }
    bool isNodeBeingDragged() const noexcept { return nodeBeingDragged; }

    /** A wheel event is being handled: the part node's echo of the value it steps is ignored until it ends. */
    void markWheelStep() noexcept { wheelInput.beginStep(); }
    bool isInWheelStep() const noexcept { return wheelInput.isInStep(); }

    /** Notes a wheel event's time stamp; false (nothing noted) when it repeats the last one. */
    bool takeNewWheelTime (juce::int64 time) noexcept { return wheelInput.takeNewTime (time); }

    /** Notes a wheel event's time stamp, whatever it is. */
    void noteWheelTime (juce::int64 time) noexcept { wheelInput.noteTime (time); }

    /** A handle that hears its bypass itself keeps the state here. */
    void noteBypassed (bool isOff) noexcept { bypassed = isOff; }

    //==============================================================================
    // What the concrete handles set up and keep.

    CalvexaParamsManager& paramsManager;
    static constexpr float uiScale = 1.25f;

    /** The filter's frequency, y value and third value parameters (-1 for none). */
    void setParamIds (int freq, int gain, int curv) noexcept;

    /** The parameter a double-click outside the read-out's boxes toggles (-1 for none). */
    void toggleOnDoubleClick (int paramId) noexcept { toggleParamId = paramId; }

    /** The values a drag may reach, before the chart's own limits. */
    void setLimits (juce::Range<double> frequency, juce::Range<double> gain) noexcept;
    juce::Range<double> getFreqLimits() const noexcept { return freqLimits; }
    juce::Range<double> getGainLimits() const noexcept { return gainLimits; }

    /** The handle's own values; the caller re-places and publishes. */
    void storeFreq (float value) noexcept { handleFreq = value; }
    void storeGain (float value) noexcept { handleGain = value; }
    void storeCurv (float value) noexcept { handleCurv = value; }

    juce::Range<float> getChartGainRange() const noexcept { return chartGainRange; }
    juce::Range<float> getChartFreqRange() const noexcept { return chartFreqRange; }

    /** The node's shape for a node of `size` pixels: the outline the background
        disc fills, the two rings shown while it is dragged, and the read-out's
        gap from the node's centre. */
    void setNodeShape (juce::Point<float> size, float gapToReadOut, juce::Path outline, juce::Path outerRing, juce::Path innerRing);

    /** Moves the node so that its centre lies on the point. */
    void centreNodeOn (juce::Point<float> centre);

    /** Moves the node so that its top left corner lies on the point. */
    void moveNodeTo (juce::Point<float> topLeft);

    /** The node has no picture (a filter without one). */
    void clearNodePicture() { nodeImage = {}; }

    /** Where the pointer is taken to be when the chart panel picks the nearest handle. */
    void setHoverOffset (juce::Point<float> offset) noexcept { hoverOffset = offset; }

    /** Takes the handle's read-out and the number of value rows it is sized for. */
    void setReadOut (std::unique_ptr<ChartTextBox> box, int rows);

    /** Creates the handle's own wheel-gesture detector with the given start and end actions. */
    void makeWheelGesture (std::function<void()> onStart, std::function<void()> onEnd);

    /** Deletes the handle's own wheel-gesture detector, so that it cannot end a drag any more. */
    void dropWheelGesture() { wheelInput.dropGesture(); }

    /** True when both ranges are non-empty and the chart has a size: the node can be placed. */
    bool canPlace() const noexcept;

    /** The band auditioned while this handle is dragged (none in the base). */
    virtual ParamData::AuditionFilterId auditionId() const { return ParamData::auditionNone; }

    /** The value of a parameter, 0 for an index outside the store. */
    float currentValue (int id) const;

    /** A wheel event's step direction: deltaY, or deltaX when that is larger; negated for a reversed wheel. */
    static float wheelDelta (const juce::MouseWheelDetails& wheel) noexcept { return ChartHandleWheel::deltaOf (wheel); }

    /** Sets the node's picture to the one cached under `key`. When there is none, draws it
        at twice the node's size (so that it stays sharp on dense displays) and caches
        it: `backdrop` in the chart's background colour, then `shape` in the filter's
        colour with a white inner shadow, both in the picture's coordinates. */
    void useCachedNodePicture (juce::int64 key, juce::Point<float> nodeSize, const juce::Path& backdrop, const juce::Path& shape);

private:
    /** The read-out's x: centred on the node, kept inside readOutArea. */
    int readOutLeft() const noexcept;

    /** The read-out's y when it sits above the node. */
    int readOutTopAboveNode() const noexcept;

    void updateReadOutFade();

    /** Recomputes the alpha state from the flags; on a change starts a 250 ms fade. */
    void updateGraphAlphaColour();

    /** Before the first drag step of a bypassed filter's node: engages the filter,
        written with the handle as source (so it clears its own flag). Not when the
        press went to the read-out's engage button. */
    void engageBeforeDrag();

    juce::Path outlinePath, outerRingPath, innerRingPath;
    juce::AffineTransform nodeTransform;
    juce::Rectangle<float> nodeBounds;
    float readOutGap = 0.0f;

    const ParamData::FilterHandleId filterId;
    const int bypassParamId;
    const int channel;
    juce::Image nodeImage;
    int freqParamId = -1, gainParamId = -1, curvParamId = -1, toggleParamId = -1;
    float handleFreq = -1.0f, handleGain = -1.0f, handleCurv = -1.0f;
    juce::Range<float> chartGainRange { -20.0f, 20.0f };
    juce::Range<float> chartFreqRange { 10.0f, 5000.0f };
    juce::Range<double> gainLimits { -20.0, 20.0 };
    juce::Range<double> freqLimits { 10.0, 5000.0 };
    int chartWidth = 0, chartHeight = 0;
    juce::Rectangle<int> readOutArea { 10, 10, 100, 100 };
    juce::Point<float> hoverOffset;
    juce::Colour colour;
    GraphAlphaFade ringFade, imageFade, outlineFade;
    int alphaState = 0;
    bool nodePressed = false, filterEngaged = false, nodeHovered = false, editorHovered = false;

    // The handle's parts; the audition and the gesture ledger name the handle as
    // the source of what they write.
    ChartHandleWheel wheelInput;
    ChartHandleAudition audition;
    ChartHandleGestures gestures;

    /** The filter's read-out; its rows set its height in setChartSize. */
    std::unique_ptr<ChartTextBox> readOut;
    int readOutRows = 0;

    /** Fades the read-out; declared after it, so it goes first. */
    juce::QvVBlankComponentAnimator readOutAnimator;

    ChartTextBox::PointerPlace pointerOnReadOut;
    bool bypassed = true, nodeBeingDragged = false, pointerDown = false;
    juce::Component* pointerTarget = nullptr;
    juce::Point<int> pointerPosition;
    juce::Point<float> dragStartPointer;
    juce::Rectangle<float> dragStartBounds;
    bool dragGestureRunning = false;

    juce::QvParamsManager::Registration bypassListening;
    juce::QvParamsManager::Registrations pointerRegistrations;
};

/** The chart handle a part node owns: null for no node, no handle or a handle of another kind. */
ChartHandle* chartHandleOf (const CVX_GraphPartNode* node) noexcept;

//==============================================================================
/** The round node of the HPF, the LPF and the four bands. */
class DigitalFilterHandle : public ChartHandle
{
public:
    using ChartHandle::ChartHandle;

    /** A disc with a white outer and a black inner ring; the node picture is
        rendered once per filter kind into the image cache. */
    void setDefaultSize (float width, float height) override;

    /** A node of 10 x uiScale pixels. */
    void defaultResizeImpl (float unused) override;

    /** The image-cache key of a filter's node picture (27 HPF, 28-31 EQ1-EQ4, 32 LPF), 0 for none. */
    static juce::int64 imageCacheKeyFor (int filterId) noexcept;
};

//==============================================================================
/** The nodes of the passive section; each kind builds and paints its own shape. */
class PultecHandle : public ChartHandle
{
public:
    using ChartHandle::ChartHandle;

    /** A node of 14 x uiScale pixels. */
    void defaultResizeImpl (float unused) override;
};
