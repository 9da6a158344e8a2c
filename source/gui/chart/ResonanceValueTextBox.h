#pragma once

#include "gui/chart/HandleValueTextBox.h"

/**
    The resonance box of the HPF read-out. Dragging the resonance of a flat
    filter makes it resonant: the first drag after the resonant switch went
    off turns it on (its own gesture, no source). The read-out keeps extraFlag
    equal to the switch. Message thread only.
*/
class ResonanceValueTextBox : public HandleValueTextBox
{
public:
    /** The value box's arguments, then the resonant-enable parameter. */
    ResonanceValueTextBox (CalvexaParamsManager& manager, int paramIndex, ChartHandle& owningHandle,
                           int xIndex, int yIndex, int curvIndex, ParamData::FilterHandleId filter, int resonantEnableParam);

    void mouseDrag (const juce::MouseEvent& e) override;

    const int extraParamId;
    bool extraFlag = false; ///< the resonant switch is on
};

/**
    The bandwidth box of the parametric read-outs. Dragging the bandwidth
    turns auto-Q off, once each time it was on (its own gesture, no source).
    The read-out keeps extraFlag equal to the auto-Q state. Message thread only.
*/
class BandwidthValueTextBox : public HandleValueTextBox
{
public:
    /** The value box's arguments, then the band's auto-Q parameter. */
    BandwidthValueTextBox (CalvexaParamsManager& manager, int paramIndex, ChartHandle& owningHandle,
                           int xIndex, int yIndex, int curvIndex, ParamData::FilterHandleId filter, int autoQParam);

    void mouseDrag (const juce::MouseEvent& e) override;

    const int extraParamId;
    bool extraFlag = false; ///< auto-Q is on
};
