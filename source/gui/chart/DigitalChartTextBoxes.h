#pragma once

#include "gui/chart/BandToggles.h"
#include "gui/chart/ChartTextBox.h"
#include "gui/theme/Cvx_LAF_Elements.h"

#include <functional>

/** The resonance box of the HPF read-out: its first drag while the filter is flat switches resonant mode on. */
class ResonanceValueTextBox : public HandleValueTextBox
{
public:
    /** A value box (see HandleValueTextBox) and the HPF's resonant-enable parameter. */
    ResonanceValueTextBox (CalvexaParamsManager& manager, int paramIndex, Owner& owningReadOut, int xIndex, int yIndex,
                           int curvIndex, ParamData::FilterHandleId filter, int resonantEnableIndex);

    /** The box's drag, then, once per time resonant mode was off, resonant enable on (no source). */
    void mouseDrag (const juce::MouseEvent& e) override;

    /** Resonant mode as the read-out hears it from the parameter. */
    void setResonantMode (bool on) noexcept { resonantOn = on; }
    bool isResonantModeOn() const noexcept { return resonantOn; }

private:
    const int resonantEnableId;
    bool resonantOn = false;
};

/** The bandwidth box of a band's read-out: dragging it switches the band's auto-Q off. */
class BandwidthValueTextBox : public HandleValueTextBox
{
public:
    /** A value box (see HandleValueTextBox) and the band's auto-Q parameter. */
    BandwidthValueTextBox (CalvexaParamsManager& manager, int paramIndex, Owner& owningReadOut, int xIndex, int yIndex,
                           int curvIndex, ParamData::FilterHandleId filter, int autoQIndex);

    /** The box's drag, then, once per time auto-Q was on, auto-Q off (no source). */
    void mouseDrag (const juce::MouseEvent& e) override;

    /** Auto-Q as the read-out hears it from the parameter or its toggle. */
    void setAutoQ (bool on) noexcept { autoQOn = on; }
    bool isAutoQOn() const noexcept { return autoQOn; }

private:
    const int autoQId;
    bool autoQOn = false;
};

//==============================================================================
/** The texts the digital read-outs show. "Whole" rounds to the nearest integer. */
namespace digital_readout_text
{
juce::String hertz (float hz);          ///< whole, " Hz"
juce::String percent (float value);     ///< whole, " %"
juce::String wholeKilohertz (float hz); ///< hz / 1000 whole, " kHz"
juce::String kilohertzShown (float hz); ///< (hz - 5) / 1000, two decimals, " kHz"
juce::String kilohertzTyped (float hz); ///< hz / 1000, two decimals, " kHz"
juce::String decibels (float db);       ///< one decimal, " dB"
juce::String bandwidth (float q);       ///< one decimal, " BW"
juce::String oneDecimal (float value);  ///< one decimal, no unit
} // namespace digital_readout_text

//==============================================================================
/**
    What the HPF, LPF and band read-outs share: the engage button's actions,
    the cached background pictures, the hover test with the option button and
    the AUTO-Q toggle between the engage button and the value boxes, and typed
    entry.

    Typed entry: the text is read as a number in the box's unit; an accepted
    number is snapped to the parameter's legal values (and, for a gain, kept
    within the gain lock's limits by gain_lock::limitMove from the current
    gain), shown and written inside one gesture with the read-out as source. Anything else restores the text of the current
    value and writes nothing.

    Message thread only.
*/
class DigitalChartTextBox : public ChartTextBox
{
public:
    DigitalChartTextBox (CalvexaParamsManager& manager, int channelIndex, Owner& owningHandle, ParamIds ids,
                         juce::Colour accentColour, int engagedImageKey, int bypassedImageKey);
    ~DigitalChartTextBox() override;

    /** The hover test: engage button, option button, AUTO-Q toggle, then the value boxes. */
    juce::Component* mouseEntered (const juce::Point<int>& point) override;

    /** How a typed text becomes a value and what the box shows after it. */
    struct TypedEntry
    {
        juce::String unit;                             ///< the unit isFormattedToNumber reads
        std::function<juce::String (float)> textAfter; ///< the box's text after the entry
        bool wholeNumber = false;                      ///< the value is rounded to an integer before it is written
        bool limitToBox = false;                       ///< the value stays within the box's (gain-lock) limits
    };

    /** Makes a box's typed text go through the given rule. */
    void setTypedEntry (HandleValueTextBox& box, TypedEntry entry);

    /** Applies the text now in a box as typed entry; true when it was accepted and written. */
    bool applyTypedText (HandleValueTextBox& box, const TypedEntry& entry);

    /** The bypass as engaged or bypassed: background, engage toggle (no notification), greyed texts. */
    void showBypass (bool bypassed);

protected:
    const juce::Colour accent;
    const int engagedKey, bypassedKey;

    /** The band read-outs' AUTO-Q toggle, hit-tested between the option button and the value boxes. */
    void useAutoQToggle (ChartAutoQToggle& toggle) noexcept { autoQToggle = &toggle; }

    /** A hidden read-out fades its option panel out instead of hiding it at once. */
    void fadeOptionPanelWhenHidden() noexcept { hidePanelWithReadOut = false; }

    /** Lays the boxes out in rows right of a strip as wide as a row is high, and renders the backgrounds. */
    void layOutRows (int rows);

    /** Looks up both background pictures in the image cache, rendering them when either is missing. */
    void renderBackgrounds();

    // The engage button: a press opens a bypass gesture, the click writes and
    // shows the bypass, the release closes the gesture.
    void engagePressed() override;
    void engageClicked (bool engaged) override;
    void engageReleased() override;

    /** Called when a click changes the bypass (the band read-out's AUTO-Q toggle follows it). */
    virtual void bypassChangedByClick (bool bypassed) { juce::ignoreUnused (bypassed); }

    /** The current value of a parameter, 0 for an index outside the store. */
    float currentValue (int id) const;

private:
    void unhoverButtons (juce::Component* except);
    void takeButton (juce::Component& button);

    ChartAutoQToggle* autoQToggle = nullptr;
    bool hidePanelWithReadOut = true;
};

//==============================================================================
/** The HPF read-out: frequency and resonance, the engage button and the slope/resonance option button. */
class HpfChartTextBox : public DigitalChartTextBox
{
public:
    HpfChartTextBox (CalvexaParamsManager& manager, int channelIndex, Owner& owningHandle);
    ~HpfChartTextBox() override;

    void resized() override;
    void paramValueChanged (int id, float value) override;

    /** The option icon for a slope and a resonant-enable value: slope + 4 x resonant. */
    static FilterIconType iconFor (float slope, float resonant) noexcept;

    /** The resonance box, enabled only in resonant mode. */
    ResonanceValueTextBox* getResonanceBox() const noexcept { return resonanceBox; }

private:
    const int slopeParamId, resonantParamId;
    ResonanceValueTextBox* resonanceBox = nullptr;
};

//==============================================================================
/** The LPF read-out: the frequency in kilohertz and the engage button. */
class LpfChartTextBox : public DigitalChartTextBox
{
public:
    LpfChartTextBox (CalvexaParamsManager& manager, int channelIndex, Owner& owningHandle);
    ~LpfChartTextBox() override;

    void resized() override;
    void paramValueChanged (int id, float value) override;
};

//==============================================================================
/**
    A band's read-out: frequency, gain and bandwidth, the engage button, the
    AUTO-Q toggle and, for EQ1 and EQ4, the bell/shelf option button. A shelf
    hides the bandwidth box and the AUTO-Q toggle; auto-Q on disables the
    bandwidth box.
*/
class ParametricChartTextBox : public DigitalChartTextBox,
                               private ChartAutoQToggle::Owner
{
public:
    ParametricChartTextBox (CalvexaParamsManager& manager, int channelIndex, ParamData::ParametricEqNo band,
                            ChartTextBox::Owner& owningHandle);
    ~ParametricChartTextBox() override;

    void resized() override;
    void paramValueChanged (int id, float value) override;

    /** The AUTO-Q toggle and the bandwidth box it disables. */
    ChartAutoQToggle& getAutoQToggle() noexcept { return autoQ; }
    BandwidthValueTextBox* getBandwidthBox() const noexcept { return bandwidthBox; }

protected:
    void bypassChangedByClick (bool bypassed) override;

private:
    // The AUTO-Q toggle: press and release bracket the click with a gesture;
    // the click writes auto-Q when it differs from the stored value and
    // disables the bandwidth box while it is on.
    void autoQPressed() override;
    void autoQEntered() override {}
    void autoQReleased() override;
    void autoQClicked (bool on) override;

    const ParamData::ParametricEqNo eqNo;
    const int autoQParamId, shelfParamId;
    ChartAutoQToggle autoQ;
    BandwidthValueTextBox* bandwidthBox = nullptr;
};
