#pragma once

#include "gui/chart/ChartHandle.h"
#include "gui/chart/GainLock.h"

class DigitalChartTextBox;
class HpfChartTextBox;
class LpfChartTextBox;
class ParametricChartTextBox;

/**
    What the three round handles (HPF, LPF, the parametric bands) share: the
    point their part node places them on, turning pointer positions into
    values, publishing them as "HANDLE XYQ DRAG" for the part node to apply,
    the gestures of a drag or wheel gesture, the double-click bypass toggle,
    the 200 ms audition delay and the placing of the read-out.

    A handle never writes its filter's frequency, gain or bandwidth itself:
    the part node of the same filter hears the published values, snaps them
    and writes the parameters. The handle opens and closes the gestures around
    those writes (each gesture it opened is closed exactly once).

    Message thread only.
*/
class RoundFilterHandle : public DigitalFilterHandle
{
public:
    /** `panelWheel` is the chart panel's shared wheel-gesture detector (may be null). */
    RoundFilterHandle (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel, ParamData::FilterHandleId id,
                       int channelIndex, juce::Colour filterColour);

    /** Keeps the point the part node places the node on (see updateHandlePosition). */
    void setNodePoint (juce::Point<float> pointOnChart) override;

    /** Stores a frequency the part node reports and re-places; ignored while the node is dragged. */
    void setHandleFreq (const float& value) override;

    /** Reads the current values, opens the gestures, publishes, places the read-out and arms the audition. */
    void onDragStartCallback() override;

    /** Snaps, publishes the snapped values, closes the gestures and stops the audition. */
    void onDragEndCallback() override;

    /** A press on a read-out button or value box goes to that component; otherwise a node drag starts. */
    void performDragStart (const juce::MouseEvent& e) override;

    /** Forwards the release to the pressed read-out component (if any), then ends the drag. */
    void performDragEnd (const juce::MouseEvent& e) override;

    /** Centres the node on its point and places the read-out beside it. */
    void updateHandlePosition() override;

    /** The read-out as the digital read-out it is (null before it is made). */
    DigitalChartTextBox* getTextBox() const noexcept;

    /** Forwards to the pressed read-out component, or sets the frequency from the
        centre's x (unless the pointer was over a gain or third-value box) and publishes. */
    void performDragging (const juce::Point<float>& centre, const juce::MouseEvent& e) override;

    //==============================================================================
    /** The frequency at a chart x coordinate, limited to the frequency limits. */
    float frequencyAtX (float x) const noexcept;

    /** The gain at a chart y coordinate, limited to the gain limits. */
    float gainAtY (float y) const noexcept;

    /** Publishes the handle's values as "HANDLE XYQ DRAG" for the part node. */
    virtual void publish() = 0;

    /** The point the part node places the node on, in chart pixels. */
    juce::Point<float> getNodePoint() const noexcept { return handlePoint; }

protected:
    /** The legal values of the frequency parameter. */
    juce::NormalisableRange<double> freqRange;

    /** The parameters a drag opens gestures on, in order (-1 entries are skipped). */
    virtual std::vector<int> dragParamIds() const = 0;

    /** Reads the handle's values from the store at drag start (the frequency in the base). */
    virtual void readCurrentValues();

    /** Snaps the handle's values to their parameters' legal values at drag end (the frequency in the base). */
    virtual void snapValues();

    /** Forwards a drag to the pressed read-out component; false when there is none. */
    bool forwardDrag (const juce::MouseEvent& e);

    /** The band auditioned while this handle is dragged. */
    ParamData::AuditionFilterId auditionId() const override = 0;

    /** Places the read-out beside the node: the HPF and LPF always above it. */
    virtual void placeReadOutBesideNode();

    /** Common start of a wheel step: false when it must be ignored (over the read-out,
        same time stamp, or zero delta, whose time is still taken). */
    bool acceptWheelStep (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel, float& delta);

    /** Switches a two-state parameter within its own gesture, this handle as source. */
    void writeSwitch (int id, float value);

private:
    juce::Point<float> handlePoint;
};

//==============================================================================
/**
    The high-pass handle: dragged sideways it sets the frequency, the wheel
    steps the resonance (switching resonant mode on first). setHandleCurv
    carries the resonant-enable state, which also enables the read-out's
    resonance box.
*/
class HpfFilterHandle : public RoundFilterHandle
{
public:
    HpfFilterHandle (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel, ParamData::FilterHandleId id,
                     int channelIndex, juce::Colour filterColour);

    void setHandleGain (const float&) override {}

    /** The resonant-enable state (non-zero = resonant). */
    void setHandleCurv (const float& value) override;
    void recallPositionForAllParams (const float& freq, const float& gain, const float& curv) override;

    /** Steps the resonance by at least 0.1, switching resonant mode on first. */
    void wheelMoved (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    void publish() override;

    /** Resonant mode is on, as the part node last reported it or the wheel switched it. */
    bool isResonant() const noexcept { return resonantEnabled; }

protected:
    std::vector<int> dragParamIds() const override { return { getFreqParamId(), getCurvParamId() }; }
    ParamData::AuditionFilterId auditionId() const override { return ParamData::auditionHpf; }

    /** Enables the read-out's resonance box exactly while resonant mode is on. */
    void setResonanceBoxEnabled (bool shouldBeEnabled);

private:
    juce::NormalisableRange<double> resonanceRange;
    const int resonantEnableParamId;
    bool resonantEnabled = false;
};

//==============================================================================
/** The low-pass handle: dragged sideways it sets the frequency; it has no wheel. */
class LpfFilterHandle : public RoundFilterHandle
{
public:
    LpfFilterHandle (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel, ParamData::FilterHandleId id,
                     int channelIndex, juce::Colour filterColour);

    void setHandleGain (const float&) override {}
    void setHandleCurv (const float&) override {}
    void recallPositionForAllParams (const float& freq, const float& gain, const float& curv) override;

    void publish() override;

protected:
    std::vector<int> dragParamIds() const override { return { getFreqParamId() }; }
    ParamData::AuditionFilterId auditionId() const override { return ParamData::auditionLpf; }
};

//==============================================================================
/**
    The handle of one parametric band: sideways the frequency, up and down the
    gain (within the gain lock's limits), the wheel the bandwidth (switching
    auto-Q off first; a shelf has no bandwidth and ignores the wheel).
*/
class ParametricFilterHandle : public RoundFilterHandle,
                               public gain_lock::Target
{
public:
    ParametricFilterHandle (CalvexaParamsManager& manager, juce::QvMouseWheelWaitableEvent* panelWheel, ParamData::FilterHandleId id,
                            int channelIndex, juce::Colour filterColour, ParamData::ParametricEqNo band);

    /** Also listens to the band's auto-Q and shelf switches. */
    void updateListeners (bool add) override;

    void setHandleGain (const float& value) override;

    /** The bandwidth; ignored during a wheel step (the wheel's own value stands). */
    void setHandleCurv (const float& value) override;
    void recallPositionForAllParams (const float& freq, const float& gain, const float& curv) override;

    /** Message thread: shelf and auto-Q switches and the bypass. */
    void paramValueChanged (int id, float value) override;

    void performDragging (const juce::Point<float>& centre, const juce::MouseEvent& e) override;

    /** Steps the bandwidth by about a factor of 10^(0.3 delta), at least 0.01, within 0.1 ... 10. */
    void wheelMoved (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    void publish() override;

    /** The handle's gain and the gain parameter's range, for the chart's gain lock. */
    gain_lock::Control getGainLockControl() const override;

    /** The gain range the gain lock allows: gain drags, and gains typed or dragged in the read-out's gain box, stay inside it. */
    void setAllowedGainRange (juce::Range<float> allowed) override;

    /** The gains a drag may reach, as the gain lock last allowed them; a gain
        that lies outside them when the drag starts may move back, never further out. */
    juce::Range<float> getGainLockLimits() const noexcept { return gainLockLimits; }

protected:
    std::vector<int> dragParamIds() const override { return { getFreqParamId(), getGainParamId(), getCurvParamId() }; }
    void readCurrentValues() override;
    void snapValues() override;
    ParamData::AuditionFilterId auditionId() const override;
    /** Below the node in the chart's lower half, above it otherwise (each giving way
        where there is no room); the option pop-up opens upwards in the lower half. */
    void placeReadOutBesideNode() override;

    /** The node's centre lies below the chart's middle row (both rounded, halves to even). */
    bool isInLowerHalf() const noexcept;

private:
    void setListening (bool add);

    const ParamData::ParametricEqNo eqNo;
    juce::NormalisableRange<double> gainRange, bandwidthRange;
    const int autoQParamId;
    bool autoQEnabled = false;
    const int shelfParamId;
    bool shelfEnabled = false;
    float wheelBandwidth = 0.0f;
    juce::Range<float> gainLockLimits;
    float gainAtDragStart = 0.0f; ///< the gain lock measures a drag from here
    juce::QvParamsManager::Registrations registrations;
};

//==============================================================================
namespace digital_handle_ids
{
/** The bandwidth step of one wheel event from q (the rule of ParametricFilterHandle::wheelMoved). */
float nextWheelBandwidth (float q, float delta) noexcept;
} // namespace digital_handle_ids
