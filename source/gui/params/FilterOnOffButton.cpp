/*
 * Implements a filter box's on/off tab. Clicking toggles its state, and the state is on when the
 * filter's bypass parameter is off. Mouse events are reported to the owning box before the button
 * handles them. The icon follows the filter type; for high-pass and EQ bands 1 and 4 it also
 * follows slope, resonance or shelf parameters listened to from construction. resized lays out the
 * icon and the tab outline, and paintButton fills them in the filter's colour or the label colour.
 */
#include "gui/params/FilterOnOffButton.h"

#include "gui/theme/Cvx_GUI.h"
#include "qv_gui/drawing/QvPathHelpers.h"

namespace
{
using namespace ParamData;

// Rounds to nearest: 0.4 is off and 0.6 is on.
bool isSwitchedOn (float value) { return juce::roundToInt (value) != 0; }

/** The alpha byte of a 0 ... 1 alpha: rounded, 0 at or below 0, 0xff at or above 1. */
juce::uint8 alphaByte (float alpha)
{
    // Example: 0.6 gives roundToInt (153.0) = 153, and 1.2 gives 0xff.
    if (alpha <= 0.0f)
        return 0;

    if (alpha >= 1.0f)
        return 0xff;

    return (juce::uint8) juce::roundToInt (alpha * 255.0f);
}
} // namespace

FilterOnOffButton::FilterOnOffButton (Owner& owningBox, CalvexaParamsManager& m, int filterId, juce::Colour colour)
    : Qv_ComponentWithHint<juce::Button> (juce::String())
    , owner (owningBox)
    , manager (m)
    , filterColour (colour)
    , bypassParam (getBypassParamForFilter (filterId))
{
    setClickingTogglesState (true);
    setHintParamId (manager, naAutomatableParamId, bypassParam);

    // Second-channel ids start at filterHpfR; shifting right by secondChannelShift recovers the
    // first-channel id, and channel adds 1 to each L parameter id.
    const auto secondChannel = filterId >= filterHpfR;
    const auto firstChannelId = secondChannel ? filterId >> secondChannelShift : filterId;
    const auto channel = secondChannel ? 1 : 0;

    // Fixed icons are set now; the others arrive with their parameters below.
    std::vector<int> listenedIds;

    // High-pass and EQ bands 1 and 4 get their icon from the initial values of the extra
    // parameters registered below; any filter not listed takes the passive-section icon.
    switch (firstChannelId)
    {
    case filterHpfL:
        listenedIds = { bypassParam, idHpfSlopeL + channel, idHpfResonantEnableL + channel };
        break;
    case filterLpfL:
        setFilterIcon (lowPass);
        listenedIds = { bypassParam };
        break;
    case filterEq1L:
        listenedIds = { bypassParam, idEq1ShelfEnableL + channel };
        break;
    case filterEq2L:
    case filterEq3L:
        setFilterIcon (bell);
        listenedIds = { bypassParam };
        break;
    case filterEq4L:
        listenedIds = { bypassParam, idEq4ShelfEnableL + channel };
        break;
    default:
        setFilterIcon (passiveSection);
        listenedIds = { bypassParam };
        break;
    }

    // sendInitialValue runs paramValueChanged at once, which sets the toggle state and, where one
    // is needed, the icon.
    for (auto id : listenedIds)
        registrations.add (manager.addParamListener (this, id, juce::QvParamsManager::sendInitialValue));
}

//==============================================================================
void FilterOnOffButton::mouseEnter (const juce::MouseEvent& e)
{
    owner.onOffEntered();
    // Full alpha while hovered and 0.6 after leaving; the alpha only matters while the toggle is
    // on.
    hoverAlpha = 1.0f;
    Qv_ComponentWithHint<juce::Button>::mouseEnter (e); // over state, then the hint
}

void FilterOnOffButton::mouseExit (const juce::MouseEvent& e)
{
    hoverAlpha = 0.6f;
    Qv_ComponentWithHint<juce::Button>::mouseExit (e);
}

void FilterOnOffButton::mouseDown (const juce::MouseEvent& e)
{
    // The owner hears the press before the button's own press handling.
    owner.onOffPressed();
    Button::mouseDown (e);
}

void FilterOnOffButton::mouseUp (const juce::MouseEvent& e)
{
    // The gesture closes before the release flips the state and the click writes it.
    owner.onOffReleased();
    Button::mouseUp (e);
}

void FilterOnOffButton::clicked()
{
    // By now the click has flipped the toggle; on means not bypassed, matching how
    // paramValueChanged sets it.
    owner.onOffClicked (getToggleState());
}

//==============================================================================
void FilterOnOffButton::paramValueChanged (int id, float value)
{
    if (id == bypassParam)
    {
        // A bypass of 1 turns the toggle off. With no notification, clicked is not called, so
        // nothing is written back.
        setToggleState (! isSwitchedOn (value), juce::dontSendNotification);
        repaint();
        return;
    }

    switch (id)
    {
    // The L and R pairs are separate cases, so each channel reads its own ids.
    case idHpfSlopeL:
    case idHpfResonantEnableL:
        updateHighPassIcon (idHpfSlopeL, idHpfResonantEnableL);
        break;
    case idHpfSlopeR:
    case idHpfResonantEnableR:
        updateHighPassIcon (idHpfSlopeR, idHpfResonantEnableR);
        break;
    case idEq1ShelfEnableL:
    case idEq1ShelfEnableR:
        // A shelf that is on shows the band's shelf icon, and off falls back to the bell.
        updateShelfIcon (value, lowShelf);
        break;
    case idEq4ShelfEnableL:
    case idEq4ShelfEnableR:
        updateShelfIcon (value, highShelf);
        break;
    default:
        break;
    }
}

void FilterOnOffButton::updateHighPassIcon (int slopeId, int resonantId)
{
    // Always from both stored values, whichever of the two changed.
    const auto steep = isSwitchedOn (manager.getParamValue (slopeId));
    const auto resonant = isSwitchedOn (manager.getParamValue (resonantId));

    // Example: steep and resonant gives highPassSteepResonantAlt with the label "24"; neither
    // gives highPassGentle with "12".
    if (resonant)
        setFilterIcon (steep ? highPassSteepResonantAlt : highPassGentleResonant);
    else
        setFilterIcon (steep ? highPassSteep : highPassGentle);

    repaint();
}

void FilterOnOffButton::updateShelfIcon (float value, FilterIconType shelf)
{
    setFilterIcon (isSwitchedOn (value) ? shelf : bell);
    repaint();
}

void FilterOnOffButton::setFilterIcon (FilterIconType type)
{
    iconType = type;
    iconPath = CvxLafHelpers::getFilterIcon (type, true);

    if (type == highPassGentle || type == highPassGentleResonant)
        iconLabel = "12";
    else if (type == highPassSteep || type == highPassSteepResonantAlt)
        iconLabel = "24";
    else
        iconLabel = {};

    // Before the first layout there is no size to place against; the first resized call lays out
    // the icon instead.
    if (getWidth() != 0 && getHeight() != 0)
        resized();
}

void FilterOnOffButton::setBoxHighlighted (bool shouldBeHighlighted)
{
    boxHighlighted = shouldBeHighlighted;
    repaint();
}

//==============================================================================
void FilterOnOffButton::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    drawnIconPath = iconPath;

    // Icon types ordered after highPassSteepResonantAlt are centred in the tab; the rest take a
    // fixed offset and a slope label.
    if (iconType > highPassSteepResonantAlt)
    {
        const auto centre = drawnIconPath.getBounds().getCentre();
        // Example: in a 40 x 24 tab, an icon centred at (5, 5) moves by (15, 7).
        drawnIconPath.applyTransform (juce::AffineTransform::translation (w * 0.5f - centre.x, h * 0.5f - centre.y));
    }
    else
    {
        // The high-pass icons sit at a fixed place with their slope label beside them.
        drawnIconPath.applyTransform (juce::AffineTransform::translation (48.0f, 10.0f));

        if (iconLabel.isNotEmpty())
            juce::qv_path_helpers::addTextToPath (drawnIconPath, Cvx_GUI::qv_latoBoltFont.withHeight (15.0f), iconLabel,
                                                  8.0f, 7.0f, w - 8.0f, h - 4.0f, juce::Justification::centred, 1, 1.0f, false);
    }

    // A tab: the two top corners rounded, the bottom edge square.
    juce::Path outline;
    // The sub-path stays open along the bottom, so its two ends are not rounded; only the top
    // corners are, and closing afterwards adds a straight bottom edge.
    outline.startNewSubPath (0.0f, h);
    outline.lineTo (0.0f, 0.0f);
    outline.lineTo (w, 0.0f);
    outline.lineTo (w, h);
    tabPath = outline.createPathWithRoundedCorners (3.75f);
    tabPath.closeSubPath();

    repaint();
}

juce::Colour FilterOnOffButton::getIconColour() const
{
    // Only an active filter uses its own colour, at full or 0.6 opacity depending on hover.
    if (getToggleState())
        return filterColour.withAlpha (alphaByte (hoverAlpha));

    return Cvx_GUI::labelColour;
}

void FilterOnOffButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    // Hover or press wins. Otherwise an active filter gets a faint 0x26 wash unless the box
    // highlight is on.
    if (isHighlighted || isDown)
    {
        g.setColour (Cvx_GUI::mouseOverColour);
        g.fillPath (tabPath);
    }
    else if (getToggleState() && ! boxHighlighted)
    {
        g.setColour (filterColour.withAlpha ((juce::uint8) 0x26));
        g.fillPath (tabPath);
    }

    g.setColour (getIconColour());
    g.fillPath (drawnIconPath);
}
