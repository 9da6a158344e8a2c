/*
 * Shows the chart's filter-option controls for the gallery. The first exhibit shows the option
 * pop-up panels of the HPF, EQ1 and EQ4 with the current choice, a hovered row and a pressed row.
 * The second shows the read-out option button in each icon and state, and the band box's button.
 * Parameter values on the manager decide which choice a panel lights and whether a button draws as
 * bypassed. Each exhibit therefore sets parameters first and then changes button states between
 * tiles.
 */
#include "Gallery.h"

#include "gui/chart/ChartPopUpFilterSettingsButton.h"
#include "gui/chart/FilterSettingsPanel.h"
#include "gui/chart/PopUpFilterSettingsButton.h"
#include "gui/theme/Cvx_GUI.h"

using namespace ParamData;

namespace
{
/** A read-out that holds no option button: the buttons are drawn on their own. */
struct NoReadOut : ChartPopUpFilterSettingsButton::Owner
{
    // These answers only place a pop-up; the origin anchor and the downward opening play no part
    // in the drawn tiles.
    juce::Point<int> getPanelAnchor() const override { return {}; }
    bool opensOptionPopUpAbove() const override { return false; }
};

/** A panel shown at its chart size (121 px wide, 32 px per row). */
void showPanel (FilterSettingsPanel& panel)
{
    // Height is rowHeight times the number of rows, so every row shows at full size; three rows of
    // 32 px would give 96 px.
    panel.setSize (FilterSettingsPanel::chartPanelWidth, FilterSettingsPanel::rowHeight * panel.getNumRows());
    // Opacity and visibility are set directly, so the tile shows the panel at full strength
    // whatever alpha it was built with.
    panel.setAlpha (1.0f);
    panel.setVisible (true);
}
} // namespace

// The filter-option pop-up of the HPF, EQ1 and EQ4 with the current choice lit,
// a hovered and a pressed row.
QV_GALLERY_EXHIBIT (chart_option_popup)
{
    CalvexaParamsManager manager;
    // Slope 0 with resonance on matches the "12 dB/oct, resonant" caption; EQ1 with shelf off
    // reads as bell and EQ4 with shelf on as shelf.
    manager.setParamValue (nullptr, idHpfSlopeL, 0.0f);
    manager.setParamValue (nullptr, idHpfResonantEnableL, 1.0f);
    manager.setParamValue (nullptr, idEq1ShelfEnableL, 0.0f);
    manager.setParamValue (nullptr, idEq4ShelfEnableL, 1.0f);

    FilterSettingsPanel hpf (manager, filterHpfL, Cvx_GUI::filterHpfColour);
    FilterSettingsPanel eq1 (manager, filterEq1L, Cvx_GUI::filterEq1Colour);
    FilterSettingsPanel eq4 (manager, filterEq4L, Cvx_GUI::filterEq4Colour);

    for (auto* panel : { &hpf, &eq1, &eq4 })
        showPanel (*panel);

    sheet.add ("HPF: 12 dB/oct, resonant", hpf);
    sheet.add ("EQ1: bell", eq1);
    sheet.add ("EQ4: shelf", eq4);

    // Row 1 is set back to normal right after its tile, so only one row shows a hover or press in
    // each picture.
    hpf.getRow (1)->setState (juce::Button::buttonOver);
    sheet.add ("HPF, 24 dB/oct hovered", hpf);
    hpf.getRow (1)->setState (juce::Button::buttonNormal);
    eq1.getRow (1)->setState (juce::Button::buttonDown);
    sheet.add ("EQ1, shelf pressed", eq1);
}

// The chart read-out's option button with each icon, engaged, bypassed, hovered
// and pressed; the band box's triangle button in its looks.
QV_GALLERY_EXHIBIT (chart_option_buttons)
{
    CalvexaParamsManager manager;
    FilterSettingsPanel hpfPanel (manager, filterHpfL, Cvx_GUI::filterHpfColour);
    FilterSettingsPanel eq1Panel (manager, filterEq1L, Cvx_GUI::filterEq1Colour);
    FilterSettingsPanel eq4Panel (manager, filterEq4L, Cvx_GUI::filterEq4Colour);
    NoReadOut owner;
    // All three buttons share the one owner, each tied to the panel of its own filter.
    ChartPopUpFilterSettingsButton hpf (hpfPanel, owner), eq1 (eq1Panel, owner), eq4 (eq4Panel, owner);

    // Bypass is cleared first so the icon tiles show engaged buttons.
    for (auto id : { idHpfBypassL, idEq1BypassL, idEq4BypassL })
        manager.setParamValue (nullptr, id, 0.0f);

    // Each tile fills a dark translucent ground, then paints the component with its children at
    // its current size, so the tile follows the latest setSize.
    const auto tile = [&sheet] (const juce::String& caption, juce::Component& c) {
        sheet.add (caption, c.getWidth(), c.getHeight(), [&c] (juce::Graphics& g) {
                       g.fillAll (juce::Colour (0xe0101114));
                       c.paintEntireComponent (g, true); });
    };

    // Each HPF icon type is paired with the caption of its tile.
    const std::pair<FilterIconType, const char*> hpfIcons[] = { { highPassGentle, "HPF 12" }, { highPassSteep, "HPF 24" }, { highPassGentleResonant, "HPF 12 resonant" }, { highPassSteepResonantAlt, "HPF 24 resonant" } };
    hpf.setSize (25, 18);

    for (const auto& [type, caption] : hpfIcons)
    {
        hpf.setFilterIcon (type);
        tile (caption, hpf);
    }

    eq1.setSize (25, 18);
    eq1.setFilterIcon (bell);
    tile ("EQ1 bell", eq1);
    eq1.setFilterIcon (lowShelf);
    tile ("EQ1 low shelf", eq1);
    eq4.setSize (25, 18);
    eq4.setFilterIcon (highShelf);
    tile ("EQ4 high shelf", eq4);
    sheet.newRow();

    hpf.setFilterIcon (highPassSteep);
    hpf.showOverState (true);
    tile ("hovered", hpf);
    // The over state stays on while the button is set down, and is only turned off before the
    // bypassed tile.
    hpf.setState (juce::Button::buttonDown);
    tile ("pressed", hpf);
    hpf.showOverState (false);
    // Bypass reaches the button through the manager's parameter, not through a call on the button.
    manager.setParamValue (nullptr, idHpfBypassL, 1.0f);
    tile ("bypassed", hpf);
    sheet.newRow();

    PopUpFilterSettingsButton band (eq1Panel, Cvx_GUI::filterEq1Colour);
    band.setSize (30, 20);
    tile ("band: idle", band);
    band.setState (juce::Button::buttonOver);
    tile ("band: hovered", band);
    band.setState (juce::Button::buttonDown);
    tile ("band: pressed", band);
    // The menu-open flag is raised over a hovered button and cleared right after, so later tiles
    // are unaffected.
    band.setState (juce::Button::buttonOver);
    manager.setNonAutomatableParamValue (nullptr, naPopupMenuOpened, true);
    tile ("band: hovered, menu open", band);
    manager.setNonAutomatableParamValue (nullptr, naPopupMenuOpened, false);
    band.setState (juce::Button::buttonNormal);
    // Bypassing EQ1 on the manager changes how the band button draws, since that button is tied to
    // the EQ1 panel.
    manager.setParamValue (nullptr, idEq1BypassL, 1.0f);
    tile ("band: bypassed", band);
}
