/*
 * Derives a header button's text alpha from its state and applies it to headerTextColour.
 */
#include "gui/theme/HeaderButtonColour.h"

#include "gui/theme/Cvx_GUI.h"

namespace Cvx_GUI
{
namespace
{
    constexpr juce::uint8 hoveredAlpha = 140; // 0.55 of full, rounded
    constexpr juce::uint8 restingAlpha = 76;  // 0.3 of full, rounded
} // namespace

juce::uint8 headerButtonAlpha (bool inRadioGroup, bool isOn, bool isDown, bool isHighlighted,
                               juce::uint8 fullAlpha) noexcept
{
    if (inRadioGroup)
    {
        if (isOn || isDown)
            return fullAlpha;
    }
    else
    {
        if (isOn)
            return isDown ? hoveredAlpha : (juce::uint8) 255;

        if (isDown)
            return 255;
    }

    // Reached by an unpressed, unselected radio button and by any off, unpressed plain toggle.
    return isHighlighted ? hoveredAlpha : restingAlpha;
}

void setHeaderButtonColour (const juce::Button* button, juce::Graphics& g, bool isHighlighted, bool isDown)
{
    jassert (button != nullptr);

    // A non-zero radio group id marks the button as part of a radio group.
    const auto alpha = headerButtonAlpha (button->getRadioGroupId() != 0, button->getToggleState(),
                                          isDown, isHighlighted, headerTextColour.getAlpha());
    g.setColour (headerTextColour.withAlpha (alpha));
}

} // namespace Cvx_GUI
