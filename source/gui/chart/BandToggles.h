#pragma once

#include "qv_gui/hints/Qv_ComponentWithHint.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The AUTO-Q toggle of a parametric band: two meshing gears that move apart
    while auto-Q is off. It draws no text ("AUTO-Q" is only its button text).

    One class serves both places it appears:
    - on the chart (Style::chart), inside a band's read-out: the chart panel
      forwards press, drag and release to it; pressed it shows the down state
      while the pointer is inside, and releasing inside flips it and runs the
      click action. No background; the gears are dimmed, not tinted.
    - in the band boxes (Style::bandBox): it takes the mouse itself, lights a
      tinted background while hovered or pressed and calls onMouseEnterFunc.

    The toggle only draws and holds the click: the owner installs what a click,
    press and release do (onClick, onMouseDownFunc, onMouseUpFunc), keeps the
    toggle state equal to the parameter and says when to use the filter colour.

    Message thread only.
*/
class ChartAutoQToggle : public juce::Qv_ComponentWithHint<juce::ToggleButton>
{
public:
    enum class Style
    {
        chart,
        bandBox
    };

    explicit ChartAutoQToggle (juce::Colour colour, Style placement = Style::chart);
    ~ChartAutoQToggle() override;

    std::function<void()> onMouseDownFunc = [] {};
    std::function<void()> onMouseEnterFunc = [] {};
    std::function<void()> onMouseUpFunc = [] {};

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

    /** How far each gear is moved sideways: 0 while on, apart while off. */
    float gearShift() const noexcept;

    /** The gears' alpha for the given button state. */
    float gearAlpha (bool isHighlighted, bool isDown) const noexcept;

    /** The drawing colour: the filter colour when useFilterColour, else the label grey. */
    juce::Colour drawColour() const noexcept;

    const Style style;
    bool useFilterColour = false;
    juce::Colour filterColour;
    float hoverAlpha = 0.7f;
    juce::Path bigGearPath, smallGearPath;

private:
    /** The button state a press or move inside may show: normal while another modal component blocks it. */
    juce::Button::ButtonState allowedState (juce::Button::ButtonState wanted) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChartAutoQToggle)
};

/** The band boxes' AUTO-Q toggle: the band-box style of ChartAutoQToggle. */
class AutoQToggle : public ChartAutoQToggle
{
public:
    explicit AutoQToggle (juce::Colour colour)
        : ChartAutoQToggle (colour, Style::bandBox)
    {
    }
};

//==============================================================================
/**
    The LOCK toggle of a parametric band in the band boxes: two chain links
    joined by a bar. It takes the mouse itself and has no hooks: its owner's
    click action holds its own gesture around the single write.

    Message thread only.
*/
class EqLockToggle : public juce::Qv_ComponentWithHint<juce::ToggleButton>
{
public:
    explicit EqLockToggle (juce::Colour colour);
    ~EqLockToggle() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void resized() override;
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

    /** The icon's alpha: hoverAlpha, halved while off. */
    float iconAlpha() const noexcept { return hoverAlpha * (getToggleState() ? 1.0f : 0.5f); }

    bool useFilterColour = false;
    juce::Colour filterColour;
    float hoverAlpha = 0.7f;
    juce::Path linkPath;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqLockToggle)
};

namespace band_toggle_shapes
{
/** An eight-tooth gear of tip radius 1 about the origin (root 0.745, hole 0.366,
    teeth about 47 % of the pitch circle), turned by `rotation` radians. */
juce::Path makeGear (float rotation);

/** The alpha byte of an alpha: 0 at or below 0, 255 at or above 1, else rounded. */
juce::uint8 alphaByte (float alpha) noexcept;
} // namespace band_toggle_shapes
