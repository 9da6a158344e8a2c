#pragma once

#include "gui/chart/ChartTextBox.h"

/**
    The read-out beside a handle of the passive section: an engage toggle for
    the whole section and one value box per control (frequency, knob and, for
    the hi boost, bandwidth).

    The boxes show the values as the unit's panel names them ("60 Hz", "7.5",
    "SHARP"), take typed values (written here, inside one gesture, with the
    read-out as source) and follow every change made elsewhere. While the
    handle is dragged (setNodeDragInProgress) the frequency box shows the moving
    frequency with one decimal and ignores the parameter; the drag's end
    clears the flag and shows the snapped frequency, so later changes from the
    host, the unit or the band controls show again.

    The background (a rounded panel with two soft inner glows) is rendered once
    per control into the image cache, shared by both channels.

    Message thread only.
*/
class PassiveChartTextBox : public ChartTextBox
{
public:
    /** One control's filter and ids (first channel; the second channel's ids are one
        higher, its filter shifted by ParamData::secondChannelShift) and picture keys. */
    struct Row
    {
        ParamData::FilterHandleId filter;
        int frequencyId, knobId, bandwidthId;
        juce::int64 engagedKey, bypassedKey;
    };

    ~PassiveChartTextBox() override;

    /** Lays out the toggle and the rows and takes (or renders) the two backgrounds. */
    void resized() override;

    /** Message thread: the bypass, the frequency (unless a drag shows it), the knob or the bandwidth. */
    void paramValueChanged (int id, float value) override;

    /** The number of value rows (2, or 3 for the hi boost). */
    int getNumRows() const noexcept { return getValueBoxes().size(); }

    /** The passive section is bypassed, as the read-out last heard or its toggle wrote. */
    bool isBypassed() const noexcept { return bypassed; }

protected:
    PassiveChartTextBox (CalvexaParamsManager& manager, int channel, Owner& handle, const Row& row);

    // The engage button brackets its click with one gesture on the section's bypass.
    void engagePressed() override;
    void engageClicked (bool engaged) override;
    void engageReleased() override;

private:
    void addRow (int paramId, juce::Justification justification);
    void applyTypedText (HandleValueTextBox& box, int paramId, const juce::NormalisableRange<double>& range);
    void showBypassed (bool isOff);
    void renderBackgrounds();

    const Row row;
    bool bypassed = true;
    bool bypassGestureOpen = false;
};

//==============================================================================
/** The hi boost's read-out: frequency, boost and bandwidth ("SHARP" .. "BROAD"). */
class PassiveHibChartTextBox : public PassiveChartTextBox
{
public:
    PassiveHibChartTextBox (CalvexaParamsManager& manager, int channel, Owner& handle);
};

/** The hi cut's read-out: frequency and attenuation. */
class PassiveHicChartTextBox : public PassiveChartTextBox
{
public:
    PassiveHicChartTextBox (CalvexaParamsManager& manager, int channel, Owner& handle);
};

/** The lo boost's read-out: the shared lo frequency and the boost. */
class PassiveLobChartTextBox : public PassiveChartTextBox
{
public:
    PassiveLobChartTextBox (CalvexaParamsManager& manager, int channel, Owner& handle);

    /** The lo frequency counts as on a step to a tenth of a hertz. */
    void setFrequencyTextBox (float frequency) override;
};

/** The lo cut's read-out: the shared lo frequency and the cut. */
class PassiveLocChartTextBox : public PassiveChartTextBox
{
public:
    PassiveLocChartTextBox (CalvexaParamsManager& manager, int channel, Owner& handle);

    /** The lo frequency counts as on a step to a tenth of a hertz. */
    void setFrequencyTextBox (float frequency) override;
};
