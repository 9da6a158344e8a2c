/*
 * Builds and runs the pop-up list of filter variants. The constructor picks the rows for the
 * filter and its channel, listens to their switch parameters and adds each row as a radio toggle.
 * A row's press, click and release reach the panel through RowActions, which opens one parameter
 * gesture, writes the chosen value inside it, fades the panel out and closes the gesture. Changes
 * from anywhere arrive in paramValueChanged, which sets the row pairs without notification so they
 * never write back. The panel shows and hides through the animator's fades, and hideAtOnce cuts a
 * fade short.
 */
#include "gui/chart/FilterSettingsPanel.h"

#include "gui/theme/Cvx_GUI.h"
#include "qv_gui/drawing/QvPathHelpers.h"

#include <cmath>

using namespace ParamData;

namespace
{
// True when the value rounds to 0, the value of the first row of each pair: 0.4 counts as 0 and
// 0.6 as 1.
bool isOn (float value) noexcept
{
    return std::nearbyint (value) == 0.0f;
}
} // namespace

//==============================================================================
FilterSettingsPanel::ItemButton::ItemButton (Owner& owningPanel, const juce::String& label, FilterIconType icon,
                                             juce::Colour filterColour, int param, float value)
    : owner (owningPanel)
    , iconType (icon)
    , colour (filterColour)
    , switchParam (param)
    , switchValue (value)
{
    setButtonText (label);
}

void FilterSettingsPanel::ItemButton::mouseDown (const juce::MouseEvent& e)
{
    // The base press runs first, so the owner hears of the press after the button has shown it.
    juce::ToggleButton::mouseDown (e);
    owner.rowPressed (*this);
}

void FilterSettingsPanel::ItemButton::mouseUp (const juce::MouseEvent& e)
{
    // The base release runs the click, and with it rowClicked and the panel's handling; the safe
    // pointer lets rowReleased through only if the row still exists afterwards.
    juce::Component::SafePointer<ItemButton> safeThis (this);
    juce::ToggleButton::mouseUp (e);

    if (safeThis != nullptr)
        owner.rowReleased (*this);
}

void FilterSettingsPanel::ItemButton::clicked()
{
    // Runs for a click on this row and also when its radio group switches it off; rowClicked tells
    // the two apart by the toggle state.
    owner.rowClicked (*this);
}

void FilterSettingsPanel::ItemButton::resized()
{
    // The icon is rebuilt on every layout before it is shrunk to 80 %, so repeated layouts do not
    // stack transforms.
    iconPath = CvxLafHelpers::getFilterIcon (iconType, true);
    iconPath.applyTransform (juce::AffineTransform::scale (0.8f));

    // The high-shelf icon is drawn at negative coordinates: put it where its
    // mirror image, the low shelf, sits, so that it lands inside the row.
    if (iconType == highShelf)
    {
        auto lowShelfIcon = CvxLafHelpers::getFilterIcon (lowShelf, true);
        lowShelfIcon.applyTransform (juce::AffineTransform::scale (0.8f));
        const auto from = iconPath.getBounds().getTopLeft();
        const auto to = lowShelfIcon.getBounds().getTopLeft();
        iconPath.applyTransform (juce::AffineTransform::translation (to.x - from.x, to.y - from.y));
    }

    // Four icon types, compared by number, get a slope label; every other type gets an empty label
    // and so no text.
    const auto label = iconType == 0 || iconType == 4 ? "12" : (iconType == 1 || iconType == 5 ? "24" : "");

    if (*label != 0)
    {
        const auto box = iconPath.getBounds();
        juce::qv_path_helpers::addTextToPath (iconPath, Cvx_GUI::qv_latoBoltFont.withHeight (12.5f), label,
                                              box.getX() + 2.5f, box.getY() + 2.5f, box.getWidth(), box.getHeight(),
                                              juce::Justification::centred, 1, 1.0f, false);
    }

    // Places the finished icon, label included, 5 from the left and 6.25 from the top of the row.
    iconPath.applyTransform (juce::AffineTransform::translation (5.0f, 6.25f));

    // The row's text starts 45 from the left, clear of the icon, and is centred vertically in the
    // row.
    juce::qv_path_helpers::addTextToPath (textPath, Cvx_GUI::qv_latoBoltFont.withHeight (15.0f), getButtonText(),
                                          45.0f, 0.0f, (float) getWidth() - 45.0f, (float) getHeight(),
                                          juce::Justification::centredLeft, 1, 1.0f, true);
}

void FilterSettingsPanel::ItemButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (highlighted || down)
        g.fillAll (juce::Colour (0x08ffffff));

    const auto on = getToggleState();
    // A chosen row shows its text at full grey and its icon in the filter colour; an unchosen one
    // uses alpha 0x80 for both, rising to 0xbf under the pointer or while pressed.
    const auto textColour = on ? juce::Colour (0xffa0a0a0) : juce::Colour ((highlighted || down) ? 0xbfa0a0a0 : 0x80a0a0a0);
    g.setColour (textColour);
    g.fillPath (textPath);
    g.setColour (on ? colour : textColour);
    g.fillPath (iconPath);
}

//==============================================================================
FilterSettingsPanel::FilterSettingsPanel (CalvexaParamsManager& m, int type, juce::Colour filterColour)
    : manager (m)
    , filterType (type)
    , colour (filterColour)
{
    prepareMenuButtons();
}

FilterSettingsPanel::~FilterSettingsPanel()
{
    // A press whose release never came (the panel goes with its read-out).
    if (openGestureParam >= 0)
        manager.endParamGesture (this, std::exchange (openGestureParam, -1));
}

void FilterSettingsPanel::prepareMenuButtons()
{
    // A second-channel identifier has bits above secondChannelShift and none in the low ten;
    // shifting it down gives the first-channel case, and pick then chooses the R parameters
    // instead of the L ones.
    const auto second = (filterType >> secondChannelShift) != 0 && (filterType & 0x3ff) == 0;
    const auto pick = [second] (int left, int right) { return second ? right : left; };
    const auto firstChannel = second ? filterType >> secondChannelShift : filterType;

    switch (firstChannel)
    {
    case filterHpfL:
    {
        const auto slope = pick (idHpfSlopeL, idHpfSlopeR);
        const auto resonant = pick (idHpfResonantEnableL, idHpfResonantEnableR);
        // Rows sharing a parameter share a radio group, so choosing one switches the other off;
        // the first row of each pair carries 0 and the second 1, which paramValueChanged relies
        // on.
        addRow ({ "12 dB/oct", highPassGentle, slope, 0.0f, 10101 });
        addRow ({ "24 dB/oct", highPassSteep, slope, 1.0f, 10101 });
        addRow ({ "Flat", highPassGentleAlt, resonant, 0.0f, 20202 });
        addRow ({ "Resonant", highPassSteepResonant, resonant, 1.0f, 20202 });
        // With sendInitialValue the rows take their toggle states from the stored values right
        // away.
        registrations.add (manager.addParamListener (this, slope, juce::QvParamsManager::sendInitialValue));
        registrations.add (manager.addParamListener (this, resonant, juce::QvParamsManager::sendInitialValue));
        hasSeparator = true;
        break;
    }

    case filterEq1L:
    {
        const auto shelf = pick (idEq1ShelfEnableL, idEq1ShelfEnableR);
        addRow ({ "Bell", bell, shelf, 0.0f, 30303 });
        addRow ({ "Shelf", lowShelf, shelf, 1.0f, 30303 });
        registrations.add (manager.addParamListener (this, shelf, juce::QvParamsManager::sendInitialValue));
        break;
    }

    case filterEq4L:
    {
        const auto shelf = pick (idEq4ShelfEnableL, idEq4ShelfEnableR);
        addRow ({ "Bell", bell, shelf, 0.0f, 40404 });
        addRow ({ "Shelf", highShelf, shelf, 1.0f, 40404 });
        registrations.add (manager.addParamListener (this, shelf, juce::QvParamsManager::sendInitialValue));
        break;
    }

    default:
        break;
    }

    for (auto* item : items)
    {
        addAndMakeVisible (*item);
        // The panel also hears the rows' mouse events, so a pointer leaving a row reaches
        // mouseExit, which decides whether it left the panel.
        item->addMouseListener (this, true);
    }

    setAlpha (0.0f);
}

void FilterSettingsPanel::addRow (const Row& row)
{
    auto* item = items.add (new ItemButton (rowActions, row.text, row.icon, colour, row.param, row.value));
    item->setHintParamId (manager, naAutomatableParamId, row.param);
    item->setRadioGroupId (row.radioGroup);
    item->setClickingTogglesState (true);
}

void FilterSettingsPanel::RowActions::rowPressed (ItemButton& row)
{
    // At most one gesture is open at a time; a press while one is open opens no second one.
    if (panel.openGestureParam >= 0)
        return;

    // The parameter is stored before the gesture begins, so the release or the destructor ends the
    // same parameter.
    panel.openGestureParam = row.getSwitchParam();
    panel.manager.beginParamGesture (&panel, row.getSwitchParam());
}

void FilterSettingsPanel::RowActions::rowClicked (ItemButton& row)
{
    // The row that the radio group switches off hears the click too, and does nothing.
    if (! row.getToggleState())
        return;

    // Example: a click on "24 dB/oct" of the left high-pass filter writes 1.0 to idHpfSlopeL,
    // inside the gesture its press opened.
    panel.manager.setParamValue (&panel, row.getSwitchParam(), row.getSwitchValue());
    panel.fadeOut();
}

void FilterSettingsPanel::RowActions::rowReleased (ItemButton&)
{
    // std::exchange clears the stored parameter before the end call, so a second release ends
    // nothing.
    if (panel.openGestureParam >= 0)
        panel.manager.endParamGesture (&panel, std::exchange (panel.openGestureParam, -1));
}

//==============================================================================
void FilterSettingsPanel::paramValueChanged (int id, float value)
{
    // Example: a slope value of 1.0 rounds to 1, so on is false: row 0 ("12 dB/oct") goes off and
    // row 1 ("24 dB/oct") on.
    auto setPair = [this, on = isOn (value)] (int first) {
        // A pair the panel lacks, such as the resonance rows on a two-row panel, is left alone.
        if (items.size() < first + 2)
            return;

        items[first]->setToggleState (on, juce::dontSendNotification);
        items[first + 1]->setToggleState (! on, juce::dontSendNotification);
    };

    switch (id)
    {
    case idHpfSlopeL:
    case idHpfSlopeR:
    case idEq1ShelfEnableL:
    case idEq1ShelfEnableR:
    case idEq4ShelfEnableL:
    case idEq4ShelfEnableR:
        setPair (0);
        break;

    case idHpfResonantEnableL:
    case idHpfResonantEnableR:
        // The resonance switch drives the second pair, which only the high-pass panel has.
        setPair (2);
        break;

    default:
        break;
    }
}

void FilterSettingsPanel::fadeOut()
{
    animator.fadeOut (this, fadeMs);
}

void FilterSettingsPanel::fadeIn()
{
    // A hidden panel fades in from nothing. One hidden at once may still have
    // its animation, which the animator then retargets rather than starts, so
    // the panel shows itself here.
    if (! isVisible())
    {
        setAlpha (0.0f);
        setVisible (true);
    }

    animator.fadeIn (this, fadeMs);
}

void FilterSettingsPanel::hideAtOnce()
{
    // A fade that is still running is turned towards the hidden state, so that
    // none of its frames can bring the panel back.
    animator.animateComponent (this, nullptr, 0.0f, 0, false, 1.0, 1.0, {}, [] {});
    setAlpha (0.0f);
    setVisible (false);
}

void FilterSettingsPanel::mouseExit (const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (this).position;

    // Bounds are half-open; a pointer leaving a row but still inside the panel keeps it open.
    if (p.x >= 0.0f && p.y >= 0.0f && p.x < (float) getWidth() && p.y < (float) getHeight())
        return;

    fadeOut();
}

//==============================================================================
void FilterSettingsPanel::resized()
{
    const auto rows = items.size();
    const auto w = getWidth();
    const auto h = getHeight();
    // Rows share the height evenly, rounded: 128 high with 4 rows gives 32 each; no rows give 0.
    const auto rowH = rows > 0 ? (int) std::nearbyint ((float) h / (float) rows) : 0;

    separatorPath.clear();

    // The bar, 2.5 high and inset 12 each side, is centred on the line between the second and
    // third rows: with rows of 32 it spans 62.75 to 65.25.
    if (hasSeparator && rows == 4)
        separatorPath.addRectangle (12.0f, 2.0f * (float) rowH - 1.25f, std::nearbyint ((float) w - 24.0f), 2.5f);

    for (int i = 0; i < rows; ++i)
        items[i]->setBounds (0, i * rowH, w, rowH);

    // A short panel shows the middle of a five-row panel's gradient.
    const auto fh = (float) h;
    // Example: 2 rows 64 high give an overhang of 38.4, so the gradient runs from -38.4 to 102.4
    // and the panel shows only its middle; with 5 or more rows it spans the height exactly.
    const auto overhang = rows <= 4 ? (float) (5 - rows) * fh / 5.0f : 0.0f;
    backgroundGradient = juce::ColourGradient (juce::Colour (0xff181d24), 0.0f, -overhang,
                                               juce::Colour (0xff0c0d10), 0.0f, fh + overhang, false);
}

void FilterSettingsPanel::paint (juce::Graphics& g)
{
    // The grey shows only as the half-pixel border the gradient fill leaves at the edge.
    g.fillAll (juce::Colour (0xff444444));
    g.setGradientFill (backgroundGradient);
    g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, (float) getWidth() - 1.0f, (float) getHeight() - 1.0f));
}

void FilterSettingsPanel::paintOverChildren (juce::Graphics& g)
{
    if (! hasSeparator)
        return;

    // Drawn after the rows, so their hover fill never covers the bar.
    g.setColour (juce::Colours::black);
    g.fillPath (separatorPath);
}
