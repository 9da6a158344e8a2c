/*
 * Two value boxes that run the base box's drag and then flip a companion switch once. The
 * resonance box turns its resonant switch on while its flag is false; the bandwidth box turns
 * auto-Q off while its flag is true. Each switch write is a separate begin/set/end gesture with no
 * source, apart from the drag's own edits.
 */
#include "gui/chart/ResonanceValueTextBox.h"

namespace
{
/** One switch write inside its own gesture, with no source. */
void writeSwitch (CalvexaParamsManager& manager, int id, float value)
{
    manager.beginParamGesture (nullptr, id);
    manager.setParamValue (nullptr, id, value);
    manager.endParamGesture (nullptr, id);
}
} // namespace

ResonanceValueTextBox::ResonanceValueTextBox (CalvexaParamsManager& manager, int paramIndex, ChartHandle& owningHandle,
                                              int xIndex, int yIndex, int curvIndex, ParamData::FilterHandleId filter,
                                              int resonantEnableParam)
    : HandleValueTextBox (manager, paramIndex, owningHandle, xIndex, yIndex, curvIndex, filter)
    , extraParamId (resonantEnableParam)
{
}

void ResonanceValueTextBox::mouseDrag (const juce::MouseEvent& e)
{
    HandleValueTextBox::mouseDrag (e);

    if (extraFlag)
        return;

    // The flag changes before the write, so the following drag events of the same drag skip it.
    extraFlag = true;
    writeSwitch (paramsManager, extraParamId, 1.0f);
}

BandwidthValueTextBox::BandwidthValueTextBox (CalvexaParamsManager& manager, int paramIndex, ChartHandle& owningHandle,
                                              int xIndex, int yIndex, int curvIndex, ParamData::FilterHandleId filter,
                                              int autoQParam)
    : HandleValueTextBox (manager, paramIndex, owningHandle, xIndex, yIndex, curvIndex, filter)
    , extraParamId (autoQParam)
{
}

void BandwidthValueTextBox::mouseDrag (const juce::MouseEvent& e)
{
    HandleValueTextBox::mouseDrag (e);

    // Reversed test: the write happens only while auto-Q is on, and then it writes 0.
    if (! extraFlag)
        return;

    extraFlag = false;
    writeSwitch (paramsManager, extraParamId, 0.0f);
}
