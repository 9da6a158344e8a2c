/*
 * A toggle button that never takes mouse clicks itself: its owner calls its mouse methods and
 * hears back through engagePressed, engageClicked and engageReleased. setPointerOver drives the
 * hover look and an optional hint callback. While another modal component blocks it, the down and
 * over looks are withheld, yet the owner still hears the press and release.
 */
#include "gui/chart/FilterEngageButton.h"

#include "gui/theme/Cvx_GUI.h"

FilterEngageButton::FilterEngageButton (Owner& owningReadOut)
    : owner (owningReadOut)
{
    setInterceptsMouseClicks (false, false);
}

void FilterEngageButton::setIconColour (juce::Colour engagedColour)
{
    colour = engagedColour;
    repaint();
}

void FilterEngageButton::setPointerOver (bool over)
{
    showOverState (over);

    // std::exchange stores the new state and returns the old one, so the hint function runs only
    // on a change and only when one is set.
    if (std::exchange (hintShown, over) != over && hintFunction)
        hintFunction (over);
}

void FilterEngageButton::clicked()
{
    owner.engageClicked (getToggleState());
}

bool FilterEngageButton::containsPointer (const juce::MouseEvent& e)
{
    return getLocalBounds().toFloat().contains (e.getEventRelativeTo (this).position);
}

void FilterEngageButton::showOverState (bool over)
{
    setState (over && ! isCurrentlyBlockedByAnotherModalComponent() ? buttonOver : buttonNormal);
}

void FilterEngageButton::mouseDown (const juce::MouseEvent&)
{
    owner.engagePressed();

    if (! isCurrentlyBlockedByAnotherModalComponent())
        setState (buttonDown);
}

void FilterEngageButton::mouseDrag (const juce::MouseEvent& e)
{
    if (isCurrentlyBlockedByAnotherModalComponent())
        return;

    setState (containsPointer (e) ? buttonDown : buttonNormal);
}

void FilterEngageButton::mouseUp (const juce::MouseEvent& e)
{
    const auto wasDown = getState() == buttonDown;
    const auto inside = containsPointer (e);
    showOverState (inside);

    if (wasDown && inside)
    {
        // The framework's click: the toggle flips and clicked() tells the owner, at once.
        juce::Component::SafePointer<FilterEngageButton> safeThis (this);
        // The click may end with the owner deleting this button; the SafePointer catches that and
        // returns before members are touched, so engageReleased is then not called.
        internalClickCallback (e.mods);

        if (safeThis == nullptr)
            return;

        showOverState (inside);
    }

    owner.engageReleased();
}

void FilterEngageButton::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto cx = w / 2.0f;
    const auto cy = h / 2.0f;
    const auto r = 0.54545456f * h / 2.0f;

    iconPath.clear();

    // An arc open at the top, and the bar through the opening.
    juce::Path arc;
    arc.addCentredArc (cx, cy, r, r, 0.0f, 0.7853982f, 5.4977875f, true);
    // The arc is stroked into an outline 2 px wide. The bar, 2 px wide and 7 px tall, starts 3 px
    // above the arc's top so it crosses the opening.
    juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt).createStrokedPath (iconPath, arc);
    iconPath.addRectangle (cx - 1.0f, cy - r - 3.0f, 2.0f, 7.0f);
}

void FilterEngageButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The icon is drawn at 0.7 alpha when idle, 0.8 while down and 1.0 when hovered, in the
    // engaged colour only while toggled on.
    const auto alpha = down ? 0.8f : (highlighted ? 1.0f : 0.7f);
    const auto base = getToggleState() ? colour : Cvx_GUI::labelColour;
    g.setColour (base.withAlpha (alpha));
    g.fillPath (iconPath);
}
