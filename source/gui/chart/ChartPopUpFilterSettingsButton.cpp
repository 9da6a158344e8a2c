/*
 * Implements the read-out button that opens and closes a filter's settings panel and draws the
 * filter's variant icon. The constructor makes the panel transparent, turns off the button's own
 * mouse clicks and subscribes to the filter's bypass parameter and to two non-automatable
 * parameters, each delivering its current value at once. Because the button takes no clicks
 * itself, press, drag and release arrive forwarded. The mouse handlers set the button state from
 * their own bounds test, and internalClickCallback then runs onClick, which calls togglePanel.
 * setFilterIcon rebuilds the source path and label, resized fits and strokes them into
 * drawnIconPath, and paintButton fills that path in currentColour, which the bypass listener sets.
 */
#include "gui/chart/ChartPopUpFilterSettingsButton.h"

#include "gui/chart/FilterColours.h"
#include "gui/theme/Cvx_GUI.h"
#include "qv_gui/drawing/QvPathHelpers.h"

#include <cmath>

using namespace ParamData;

ChartPopUpFilterSettingsButton::ChartPopUpFilterSettingsButton (FilterSettingsPanel& panelToOpen, Owner& owningReadOut)
    : juce::Button ({})
    , panel (panelToOpen)
    , owner (owningReadOut)
    , manager (panelToOpen.getParamsManager())
    , bypassParam (getBypassParamForFilter (panelToOpen.getFilterType()))
    , filterColour (filterColourFor (panelToOpen.getFilterType()))
{
    // The panel starts fully transparent; togglePanel only ever shows it through fadeIn.
    panel.setAlpha (0.0f);
    setInterceptsMouseClicks (false, false);
    onClick = [this] { togglePanel(); };

    // The bypass id is listened to only when it lies in [0, number of automatable parameters). For
    // any other id there is no bypass listener, and currentColour keeps its initial value.
    if (juce::isPositiveAndBelow (bypassParam, manager.getNumAutomatableParams()))
        registrations.add (manager.addParamListener (this, bypassParam, juce::QvParamsManager::sendInitialValue));

    registrations.add (manager.addNonAutomatableParamListener (this, naMouseOverEditor, juce::QvParamsManager::sendInitialValue));
    registrations.add (manager.addNonAutomatableParamListener (this, naPopupMenuOpened, juce::QvParamsManager::sendInitialValue));
}

//==============================================================================
void ChartPopUpFilterSettingsButton::togglePanel()
{
    if (panel.isVisible())
    {
        // The early return leaves a panel that is fading out where it is.
        panel.fadeOut();
        return;
    }

    // The panel lives beside the read-out, in the read-out's parent.
    const auto anchor = owner.getPanelAnchor();
    const auto x = anchor.x;
    // Example: anchor (300, 40), button y 10, button height 20, panel height 120 gives y = 50.
    // Below, the panel's top is 50 + 20 + 2 = 72; above, it is 50 - 120 - 2 = -72.
    auto y = getY() + anchor.y;
    y = owner.opensOptionPopUpAbove() ? y - panel.getHeight() - 2 : y + getHeight() + 2;
    // The panel keeps its size and is only moved.
    panel.setBounds (x, y, panel.getWidth(), panel.getHeight());
    panel.fadeIn();
}

bool ChartPopUpFilterSettingsButton::isInside (const juce::MouseEvent& e)
{
    // The event is mapped into this button's coordinates because it may come from another
    // component. The right and bottom edges count as outside.
    const auto p = e.getEventRelativeTo (this).position;
    return p.x >= 0.0f && p.y >= 0.0f && p.x < (float) getWidth() && p.y < (float) getHeight();
}

void ChartPopUpFilterSettingsButton::showOverState (bool over)
{
    // While another modal component blocks the button, it stays normal and shows no hover look.
    setState (over && ! isCurrentlyBlockedByAnotherModalComponent() ? buttonOver : buttonNormal);
}

void ChartPopUpFilterSettingsButton::mouseDown (const juce::MouseEvent&)
{
    setState (isCurrentlyBlockedByAnotherModalComponent() ? buttonNormal : buttonDown);
}

void ChartPopUpFilterSettingsButton::mouseDrag (const juce::MouseEvent& e)
{
    // Dragging off the button drops it to normal, and dragging back returns it to down. A release
    // outside then clicks nothing, because mouseUp clicks only from the down state.
    setState (isInside (e) && ! isCurrentlyBlockedByAnotherModalComponent() ? buttonDown : buttonNormal);
}

void ChartPopUpFilterSettingsButton::mouseUp (const juce::MouseEvent& e)
{
    // This is read before showOverState, which replaces buttonDown with over or normal.
    const auto wasDown = getState() == buttonDown;
    const auto inside = isInside (e);
    showOverState (inside);

    if (! wasDown)
        return;

    // The click callback could delete this button; the SafePointer keeps the state reset after it
    // from touching a deleted object.
    juce::Component::SafePointer<ChartPopUpFilterSettingsButton> safeThis (this);
    internalClickCallback (e.mods);

    if (safeThis != nullptr)
        showOverState (inside);
}

//==============================================================================
void ChartPopUpFilterSettingsButton::setFilterIcon (FilterIconType type)
{
    iconType = type;
    iconPath = CvxLafHelpers::getFilterIcon (type, false);
    // Types 0 and 4 get "12", types 1 and 5 get "24", and every other type gets no label.
    iconLabel = type == 0 || type == 4 ? "12" : (type == 1 || type == 5 ? "24" : "");

    // The path is refitted only once the button has a size; before that, the first real resize
    // does the fitting.
    if (getWidth() > 0 && getHeight() > 0)
        resized();

    repaint();
}

void ChartPopUpFilterSettingsButton::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The work is done on a copy, so iconPath keeps its source scale and every resize fits it
    // afresh rather than rescaling an already-fitted path.
    juce::Path fitted (iconPath);
    const juce::Rectangle<float> box (4.0f, 4.0f, w - 8.0f, h - 8.0f);
    const auto bounds = fitted.getBounds();

    // Fitting is skipped for an empty path or for a box with no positive width or height (a button
    // 8 px or smaller), and the path is then stroked unscaled.
    if (bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f && box.getWidth() > 0.0f && box.getHeight() > 0.0f)
        fitted.applyTransform (fitted.getTransformToScaleToFit (box, true, juce::Justification::centred));

    drawnIconPath.clear();
    // The outline is turned into a fillable shape here, so paintButton only has to fill it.
    juce::PathStrokeType (2.125f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (drawnIconPath, fitted);

    // The label's glyph outlines go into the same path, so they are drawn in the icon's colour and
    // alpha. The iconType ≤ 5 test limits the label to types 0 to 5.
    if (iconType <= 5 && iconLabel.isNotEmpty())
        juce::qv_path_helpers::addTextToPath (drawnIconPath, Cvx_GUI::qv_latoBoltFont.withHeight (10.0f), iconLabel,
                                              5.0f, 5.0f, w - 8.0f, h - 4.0f, juce::Justification::centred, 1, 1.0f, false);
}

void ChartPopUpFilterSettingsButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Pressed draws at 0.8, hovered at 1.0 and otherwise at 0.7.
    const auto alpha = down ? 0.8f : (highlighted ? 1.0f : 0.7f);
    g.setColour (currentColour.withAlpha (alpha));
    g.fillPath (drawnIconPath);
}

//==============================================================================
void ChartPopUpFilterSettingsButton::paramValueChanged (int id, float value)
{
    switch (id)
    {
    case idHpfBypassL:
    case idHpfBypassR:
    case idEq1BypassL:
    case idEq1BypassR:
    case idEq4BypassL:
    case idEq4BypassR:
        // For the listed bypass ids, a value that rounds to nonzero counts as bypassed and gives
        // the label grey; one that rounds to zero gives the filter's colour. Any other id changes
        // nothing.
        currentColour = std::nearbyint (value) != 0.0f ? Cvx_GUI::labelColour : filterColour;
        repaint();
        break;

    default:
        break;
    }
}

void ChartPopUpFilterSettingsButton::nonAutomatableParamValueChanged (int id, juce::var)
{
    // Both ids only trigger a repaint; their values are not stored.
    if (id == naMouseOverEditor || id == naPopupMenuOpened)
        repaint();
}
