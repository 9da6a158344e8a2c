/*
 * Maps a filter identifier to its theme colour. The low bit field picks the filter, or, when that
 * field is zero, the same field after shifting by secondChannelShift, so either channel's ids
 * match the left-channel cases. The four passive boost and cut filters share one colour; any other
 * value gives transparent black.
 */
#include "gui/chart/FilterColours.h"

#include "gui/theme/Cvx_GUI.h"
#include "parameters/ParamData.h"

using namespace ParamData;

juce::Colour filterColourFor (int filterId) noexcept
{
    const auto first = (filterId & 0x3ff) != 0 ? (filterId & 0x3ff) : (filterId >> secondChannelShift) & 0x3ff;

    switch (first)
    {
    case filterHpfL:
        return Cvx_GUI::filterHpfColour;
    case filterLpfL:
        return Cvx_GUI::filterLpfColour;
    case filterEq1L:
        return Cvx_GUI::filterEq1Colour;
    case filterEq2L:
        return Cvx_GUI::filterEq2Colour;
    case filterEq3L:
        return Cvx_GUI::filterEq3Colour;
    case filterEq4L:
        return Cvx_GUI::filterEq4Colour;
    case filterLoBoostL:
    case filterLoCutL:
    case filterHiBoostL:
    case filterHiCutL:
        return Cvx_GUI::filterPasColour;
    default:
        return juce::Colours::transparentBlack;
    }
}
