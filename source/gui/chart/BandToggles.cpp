/*
 * Draws and drives two small icon toggles: an auto-Q switch shown as two gears and a lock switch
 * shown as a chain link. Each builds its icon paths in component coordinates on every resize, and
 * paintButton only fills them, with an alpha taken from hover and toggle state. The auto-Q toggle
 * has two styles. In bandBox it behaves as a normal ToggleButton, while in chart it tracks press,
 * drag and release itself and flips its state only on a release inside. In both styles its owner
 * is told of each press, each release and each resulting toggle state.
 */
#include "gui/chart/BandToggles.h"

#include "gui/theme/Cvx_GUI.h"

#include <cmath>

namespace band_toggle_shapes
{
juce::uint8 alphaByte (float alpha) noexcept
{
    // Clamps to 0 ... 255 before rounding, so an out-of-range alpha cannot wrap; 0.2 gives 51.
    if (alpha <= 0.0f)
        return 0;

    if (alpha >= 1.0f)
        return 255;

    return static_cast<juce::uint8> (juce::roundToInt (alpha * 255.0f));
}

juce::Path makeGear (float rotation)
{
    constexpr int teeth = 8;
    // Radii are relative to a tip radius of 1; fitAndTurn scales the finished path later.
    constexpr float tip = 1.0f, root = 0.745f, hole = 0.366f;
    // Angle per tooth: 2π / 8, about 0.785 rad; the tooth half-widths below come to about 0.214
    // rad at the root and 0.155 rad at the tip.
    const auto pitch = juce::MathConstants<float>::twoPi / static_cast<float> (teeth);
    // Teeth fill about 47 % of the pitch circle: a little wider at the root than at the tip.
    const auto rootHalf = pitch * 0.47f * 0.58f;
    const auto tipHalf = pitch * 0.47f * 0.42f;

    auto at = [] (float radius, float angle) { return juce::Point<float> (radius * std::cos (angle), radius * std::sin (angle)); };

    juce::Path gear;

    for (int i = 0; i < teeth; ++i)
    {
        const auto centre = rotation + pitch * static_cast<float> (i);
        // Each tooth starts on the root circle half a pitch back from its centre, the middle of
        // the gap before it, then climbs one flank, crosses the tip and descends the other.
        const auto p0 = at (root, centre - pitch / 2.0f);
        const auto p1 = at (root, centre - rootHalf);
        const auto p2 = at (tip, centre - tipHalf);
        const auto p3 = at (tip, centre + tipHalf);
        const auto p4 = at (root, centre + rootHalf);

        // Only the first tooth starts the subpath; the later ones continue it, so the rim is one
        // closed outline.
        if (i == 0)
            gear.startNewSubPath (p0);
        else
            gear.lineTo (p0);

        gear.lineTo (p1);
        gear.lineTo (p2);
        gear.lineTo (p3);
        gear.lineTo (p4);
    }

    gear.closeSubPath();

    // The centre hole, wound the other way so that it stays open with the non-zero rule.
    constexpr int holeSteps = 24;
    gear.startNewSubPath (at (hole, 0.0f));

    // 24 straight segments approximate the hole's circle, and closeSubPath adds the last one back
    // to the start.
    for (int i = 1; i < holeSteps; ++i)
        gear.lineTo (at (hole, -juce::MathConstants<float>::twoPi * static_cast<float> (i) / holeSteps));

    gear.closeSubPath();
    gear.setUsingNonZeroWinding (true);
    return gear;
}
} // namespace band_toggle_shapes

using band_toggle_shapes::alphaByte;

namespace
{
/** Fits a path into a square keeping its proportions, then turns it about the square's centre. */
void fitAndTurn (juce::Path& path, juce::Rectangle<float> square, float radians)
{
    // Scaling is skipped for an empty square or an empty path, but the rotation about the square's
    // centre still applies.
    if (square.getWidth() > 0.0f && square.getHeight() > 0.0f && ! path.getBounds().isEmpty())
        path.applyTransform (path.getTransformToScaleToFit (square, true, juce::Justification::centred));

    path.applyTransform (juce::AffineTransform::rotation (radians, square.getCentreX(), square.getCentreY()));
}
} // namespace

//==============================================================================
ChartAutoQToggle::ChartAutoQToggle (Owner& owningControl, juce::Colour colour, Style placement)
    : owner (owningControl)
    , style (placement)
    , filterColour (colour)
{
    setButtonText ("AUTO-Q");
    // Only the band-box style lets Button toggle on click; the chart style flips the state itself
    // in mouseUp.
    setClickingTogglesState (style == Style::bandBox);
}

ChartAutoQToggle::~ChartAutoQToggle() = default;

void ChartAutoQToggle::clicked()
{
    // Button's own mouseUp leads here only in band-box style, since chart style does not pass
    // mouseUp on and calls autoQClicked itself.
    owner.autoQClicked (getToggleState());
}

void ChartAutoQToggle::setPointerOver (bool over)
{
    hoverAlpha = over ? 1.0f : 0.7f;
    setState (over ? buttonOver : buttonNormal);

    // std::exchange returns the previous flag, so the hint function runs only when the pointer
    // state actually changes, not on repeated calls with the same value.
    if (std::exchange (hintShown, over) != over && hintFunction)
        hintFunction (over);
}

void ChartAutoQToggle::setUsesFilterColour (bool shouldUse)
{
    useFilterColour = shouldUse;
    repaint();
}

juce::Button::ButtonState ChartAutoQToggle::allowedState (juce::Button::ButtonState wanted) const
{
    auto* modal = juce::Component::getCurrentlyModalComponent();

    // While a modal component is open that is neither this button nor an ancestor of it, and does
    // not accept its events, the button stays drawn as normal.
    if (modal == nullptr || modal == this || modal->isParentOf (this) || modal->canModalEventBeSentToComponent (this))
        return wanted;

    return juce::Button::buttonNormal;
}

void ChartAutoQToggle::mouseEnter (const juce::MouseEvent& e)
{
    if (style == Style::bandBox)
    {
        owner.autoQEntered();
        hoverAlpha = 1.0f;
    }

    Qv_ComponentWithHint::mouseEnter (e);
}

void ChartAutoQToggle::mouseExit (const juce::MouseEvent& e)
{
    if (style == Style::bandBox)
        hoverAlpha = 0.7f;

    Qv_ComponentWithHint::mouseExit (e);
}

void ChartAutoQToggle::mouseDown (const juce::MouseEvent& e)
{
    // The owner hears of every press in both styles, before any state change.
    owner.autoQPressed();

    if (style == Style::bandBox)
        juce::ToggleButton::mouseDown (e);
    else
        setState (allowedState (buttonDown));
}

void ChartAutoQToggle::mouseDrag (const juce::MouseEvent& e)
{
    if (style == Style::bandBox)
    {
        juce::ToggleButton::mouseDrag (e);
        return;
    }

    // In chart style the button shows down only while the pointer is inside it, so dragging out
    // cancels the press.
    setState (allowedState (getLocalBounds().contains (e.getPosition()) ? buttonDown : buttonNormal));
}

void ChartAutoQToggle::mouseUp (const juce::MouseEvent& e)
{
    // The press's gesture is closed before the click writes its value.
    owner.autoQReleased();

    if (style == Style::bandBox)
    {
        juce::ToggleButton::mouseUp (e);
        return;
    }

    const auto wasDown = getState() == buttonDown;
    const auto inside = getLocalBounds().contains (e.getPosition());
    // The drawn state is reset first. The toggle happens only if the press was still shown as down
    // and the release is inside, and it is set without notification so clicked() does not fire as
    // well.
    setState (inside ? allowedState (buttonOver) : buttonNormal);

    if (wasDown && inside)
    {
        setToggleState (! getToggleState(), juce::dontSendNotification);
        owner.autoQClicked (getToggleState());
    }
}

void ChartAutoQToggle::resized()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // Side of the big gear's square. Example: a 27-pixel-wide button gives s = 10, and the small
    // gear's square sits at about (8.70, 4.67) with a side of about 7.41.
    const auto s = w / 2.7f;

    bigGearPath = band_toggle_shapes::makeGear (0.0f);
    smallGearPath = band_toggle_shapes::makeGear (juce::degreesToRadians (15.0f));
    fitAndTurn (bigGearPath, { 0.0f, 0.0f, s, s }, 0.06f);
    fitAndTurn (smallGearPath, { s / 1.15f, s / 2.14f, s / 1.35f, s / 1.35f }, 0.14f);

    // Centre the pair: from the big gear's top left to the small gear's bottom right.
    const auto big = bigGearPath.getBounds();
    const auto small = smallGearPath.getBounds();
    const auto move = juce::AffineTransform::translation ((w + big.getX() - small.getRight()) / 2.0f,
                                                          (h + big.getY() - small.getBottom()) / 2.0f);
    bigGearPath.applyTransform (move);
    smallGearPath.applyTransform (move);
}

float ChartAutoQToggle::gearShift() const noexcept
{
    if (getToggleState())
        return 0.0f;

    // When off, the gears are pulled apart: paintButton moves the big one left and the small one
    // right by this many pixels; when on they sit together.
    return style == Style::chart ? 1.875f : 3.125f;
}

float ChartAutoQToggle::gearAlpha (bool isHighlighted, bool isDown) const noexcept
{
    const auto on = getToggleState();

    // Band-box example: off and not hovered gives 0.7 × 0.5 = 0.35. Chart example: off and idle
    // gives 0.55 × 0.7 = 0.385, off and pressed 0.44.
    if (style == Style::bandBox)
        return hoverAlpha * (on ? 1.0f : 0.5f);

    const auto base = on ? 1.0f : 0.55f;
    return isDown ? base * 0.8f : (isHighlighted ? base : base * 0.7f);
}

juce::Colour ChartAutoQToggle::drawColour() const noexcept
{
    return useFilterColour ? filterColour : Cvx_GUI::labelColour;
}

void ChartAutoQToggle::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    const auto c = drawColour();

    if (style == Style::bandBox && (isHighlighted || isDown))
    {
        // 0x4c is an alpha of 76 out of 255, about 30 %; the corner radius is a sixth of the
        // shorter side.
        g.setColour (c.withAlpha (static_cast<juce::uint8> (0x4c)));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), static_cast<float> (juce::jmin (getWidth(), getHeight())) / 6.0f);
    }

    const auto d = gearShift();
    g.setColour (c.withAlpha (alphaByte (gearAlpha (isHighlighted, isDown))));
    g.fillPath (bigGearPath, juce::AffineTransform::translation (-d, 0.0f));
    g.fillPath (smallGearPath, juce::AffineTransform::translation (d, 0.0f));
}

//==============================================================================
EqLockToggle::EqLockToggle (Owner& owningBox, juce::Colour colour)
    : owner (owningBox)
    , filterColour (colour)
{
    setButtonText ("LOCK");
    // Button flips the state on click, so clicked() passes the new state to the owner.
    setClickingTogglesState (true);
}

EqLockToggle::~EqLockToggle() = default;

void EqLockToggle::clicked()
{
    owner.lockClicked (getToggleState());
}

void EqLockToggle::setUsesFilterColour (bool shouldUse)
{
    useFilterColour = shouldUse;
    repaint();
}

void EqLockToggle::mouseEnter (const juce::MouseEvent& e)
{
    hoverAlpha = 1.0f;
    Qv_ComponentWithHint::mouseEnter (e);
}

void EqLockToggle::mouseExit (const juce::MouseEvent& e)
{
    hoverAlpha = 0.7f;
    Qv_ComponentWithHint::mouseExit (e);
}

void EqLockToggle::resized()
{
    const auto w = static_cast<float> (getWidth());
    // u is the drawing unit; the icon spans 1u to 19u right of x0, and x0 sits 10u left of the
    // middle so that span is centred. Example: width 38 gives u = 1.375 and x0 = 5.25.
    const auto u = w / 38.0f * 1.375f;
    const auto x0 = w / 2.0f - 10.0f * u;
    const auto cy = static_cast<float> (getHeight()) / 2.0f;
    const juce::PathStrokeType stroke (1.35f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    auto bracket = [&] (float open, float closed) {
        juce::Path p;
        // Each bracket begins and ends on its open side, 1.5u from the centre line, and its
        // corners are rounded with radius 2u.
        p.startNewSubPath (x0 + open * u, cy - 1.5f * u);
        p.lineTo (x0 + open * u, cy - 2.5f * u);
        p.lineTo (x0 + closed * u, cy - 2.5f * u);
        p.lineTo (x0 + closed * u, cy + 2.5f * u);
        p.lineTo (x0 + open * u, cy + 2.5f * u);
        p.lineTo (x0 + open * u, cy + 1.5f * u);
        return p.createPathWithRoundedCorners (2.0f * u);
    };

    // The bar runs from 6u to 14u, crossing the gap between the brackets' open ends at 8u and 12u.
    juce::Path bar;
    bar.startNewSubPath (x0 + 6.0f * u, cy);
    bar.lineTo (x0 + 14.0f * u, cy);

    linkPath.clear();

    for (const auto& part : { bracket (8.0f, 1.0f), bracket (12.0f, 19.0f), bar })
    {
        juce::Path outline;
        // Each part is turned into its stroked outline and added to linkPath, so paintButton fills
        // one path instead of stroking three.
        stroke.createStrokedPath (outline, part);
        linkPath.addPath (outline);
    }
}

void EqLockToggle::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    const auto c = useFilterColour ? filterColour : Cvx_GUI::labelColour;

    if (isHighlighted || isDown)
    {
        g.setColour (c.withAlpha (static_cast<juce::uint8> (0x4c)));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), static_cast<float> (juce::jmin (getWidth(), getHeight())) / 6.0f);
    }

    g.setColour (c.withAlpha (alphaByte (iconAlpha())));
    g.fillPath (linkPath);
}
