#pragma once

#include "qv_gui/hints/Qv_ComponentWithHint.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The AUTO-Q toggle of a parametric band: two meshing gears that move apart
    while auto-Q is off. It draws no text ("AUTO-Q" is only its button text).

    One class serves both places it appears:
    - on the chart (Style::chart), inside a band's read-out: the chart panel
      forwards press, drag and release to it, and the read-out's hit test says
      when the pointer is over it; pressed it shows the down state while the
      pointer is inside, and releasing inside flips it and reports the click.
      No background; the gears are dimmed, not tinted.
    - in the band boxes (Style::bandBox): it takes the mouse itself, lights a
      tinted background while hovered or pressed and reports the pointer
      entering.

    The toggle only draws and holds the click: it tells its Owner of the press,
    the click and the release, and the owner keeps the toggle state equal to
    the parameter and says when to use the filter colour.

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

    /** What the toggle tells the read-out or band box it sits in. Message thread. */
    struct Owner
    {
        virtual ~Owner() = default;

        /** A press on the toggle begins, before the toggle shows it. */
        virtual void autoQPressed() = 0;

        /** The pointer entered the toggle (the band-box style only). */
        virtual void autoQEntered() = 0;

        /** A press ends; the click it makes (if any) comes after this. */
        virtual void autoQReleased() = 0;

        /** A release over the pressed toggle flipped it: on is its new state. */
        virtual void autoQClicked (bool on) = 0;
    };

    ChartAutoQToggle (Owner& owningControl, juce::Colour colour, Style placement = Style::chart);
    ~ChartAutoQToggle() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

    /** The chart's hit test found the pointer on the toggle (or not): its
        hover alpha and over state, and the hint told when this changes. */
    void setPointerOver (bool over);

    /** Draws in the filter's colour (the filter is engaged) or in the label grey. */
    void setUsesFilterColour (bool shouldUse);
    bool usesFilterColour() const noexcept { return useFilterColour; }

    /** How far each gear is moved sideways: 0 while on, apart while off. */
    float gearShift() const noexcept;

    /** The gears' alpha for the given button state. */
    float gearAlpha (bool isHighlighted, bool isDown) const noexcept;

    /** The drawing colour: the filter colour while it is used, else the label grey. */
    juce::Colour drawColour() const noexcept;

    float getHoverAlpha() const noexcept { return hoverAlpha; }

private:
    void clicked() override;

    /** The button state a press or move inside may show: normal while another modal component blocks it. */
    juce::Button::ButtonState allowedState (juce::Button::ButtonState wanted) const;

    Owner& owner;
    const Style style;
    const juce::Colour filterColour;
    bool useFilterColour = false;
    bool hintShown = false; ///< the chart style's hover last given to the hint
    float hoverAlpha = 0.7f;
    juce::Path bigGearPath, smallGearPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChartAutoQToggle)
};

/** The band boxes' AUTO-Q toggle: the band-box style of ChartAutoQToggle. */
class AutoQToggle : public ChartAutoQToggle
{
public:
    AutoQToggle (Owner& owningBox, juce::Colour colour)
        : ChartAutoQToggle (owningBox, colour, Style::bandBox)
    {
    }
};

//==============================================================================
/**
    The LOCK toggle of a parametric band in the band boxes: two chain links
    joined by a bar. It takes the mouse itself and tells its Owner of a click;
    the owner holds its own gesture around the single write.

    Message thread only.
*/
class EqLockToggle : public juce::Qv_ComponentWithHint<juce::ToggleButton>
{
public:
    /** What the toggle tells the band box it sits in. Message thread. */
    struct Owner
    {
        virtual ~Owner() = default;

        /** A click flipped the toggle: on is its new state. */
        virtual void lockClicked (bool on) = 0;
    };

    EqLockToggle (Owner& owningBox, juce::Colour colour);
    ~EqLockToggle() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void resized() override;
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

    /** Draws in the filter's colour (the filter is engaged) or in the label grey. */
    void setUsesFilterColour (bool shouldUse);
    bool usesFilterColour() const noexcept { return useFilterColour; }

    /** The icon's alpha: the hover alpha, halved while off. */
    float iconAlpha() const noexcept { return hoverAlpha * (getToggleState() ? 1.0f : 0.5f); }

private:
    void clicked() override;

    Owner& owner;
    const juce::Colour filterColour;
    bool useFilterColour = false;
    float hoverAlpha = 0.7f;
    juce::Path linkPath;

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
