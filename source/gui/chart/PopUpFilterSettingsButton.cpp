/*
 * Draws a button that opens its filter's settings panel when clicked. resized builds a centred
 * triangle path. Each paint reads the filter's bypass parameter to pick the colour, and reads the
 * pop-up-menu-open value to pick the alpha. The button listens to the editor's mouse-over value
 * only so that it repaints when that changes.
 */
#include "gui/chart/PopUpFilterSettingsButton.h"

#include "gui/theme/Cvx_GUI.h"

#include <cmath>

using namespace ParamData;

PopUpFilterSettingsButton::PopUpFilterSettingsButton (FilterSettingsPanel& panelToOpen, juce::Colour filterColour)
    : juce::Button ({})
    , panel (panelToOpen)
    , manager (panelToOpen.getParamsManager())
    , bypassParam (getBypassParamForFilter (panelToOpen.getFilterType()))
    , colour (filterColour)
{
    hoverListening = manager.addNonAutomatableParamListener (this, naMouseOverEditor, juce::QvParamsManager::sendInitialValue);
    onClick = [this] { panel.fadeIn(); };
}

void PopUpFilterSettingsButton::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The triangle is equilateral with side c = w / 1.8 and height t = c·√3/2. For example, w = 36
    // gives c = 20, t ≈ 17.32 and left = 8.
    const auto c = w / 1.8f;
    const auto t = std::sqrt (c * c - (c / 2.0f) * (c / 2.0f));
    const auto left = (w - c) / 2.0f;
    const auto top = (h - t) / 2.0f;

    trianglePath.clear();
    trianglePath.startNewSubPath (left, top);
    trianglePath.lineTo (left + c, top);
    trianglePath.lineTo (left + c / 2.0f, top + t);
    trianglePath.closeSubPath();
}

void PopUpFilterSettingsButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The index is range-checked before it is read; an index outside the automatable parameters
    // counts as engaged and keeps the filter colour.
    const auto bypassed = juce::isPositiveAndBelow (bypassParam, manager.getNumAutomatableParams())
                          && std::nearbyint (manager.getParamValue (bypassParam)) != 0.0f;
    const auto base = bypassed ? Cvx_GUI::labelColour : colour;
    const auto menuOpen = static_cast<bool> (manager.getNonAutomatableParamValue (naPopupMenuOpened));

    auto background = 0.0f, triangle = 0.8f;

    // Pressed or with a menu open: faint background (0.2) and dimmer triangle (0.6). Hovered:
    // background 0.3 and full triangle. Otherwise: no background and triangle 0.8.
    if (down || menuOpen)
        background = 0.2f, triangle = 0.6f;
    else if (highlighted)
        background = 0.3f, triangle = 1.0f;

    // Alpha 0.8 becomes 204; 1.0 or more goes straight to 255.
    const auto alphaByte = [] (float a) { return a >= 1.0f ? (juce::uint8) 0xff : (juce::uint8) std::nearbyint (a * 255.0f); };

    if (background > 0.0f)
    {
        g.setColour (base.withAlpha (alphaByte (background)));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), (float) juce::jmin (getWidth(), getHeight()) / 6.0f);
    }

    g.setColour (base.withAlpha (alphaByte (triangle)));
    g.fillPath (trianglePath);
}

void PopUpFilterSettingsButton::nonAutomatableParamValueChanged (int id, juce::var)
{
    if (id == naMouseOverEditor)
        repaint();
}
