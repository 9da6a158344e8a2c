/*
 * Renders the band section's parameter widgets into gallery sheets, with one captioned cell per
 * visual state: on/off strips, parameter sliders, the whole controls panel and a single band's
 * parameter box. Each exhibit creates its own CalvexaParamsManager and writes parameter and
 * non-automatable values through it. It builds the widgets over that manager and adds them with
 * captions that name the state. Widgets are reused across several cells, so each state change must
 * come before the add that names it. A later cell keeps every earlier setting unless that setting
 * is reset.
 */
#include "Gallery.h"

#include "gui/params/FilterOnOffButton.h"
#include "gui/params/FilterParamsBox.h"
#include "gui/params/ParamsPanelView.h"
#include "gui/params/Sliders.h"
#include "gui/theme/Cvx_GUI.h"
#include "parameters/ParamsManager.h"

namespace
{
using namespace ParamData;

/** Draws a component with the band panel's background behind it. */
std::function<void (juce::Graphics&)> onBackground (juce::Component& c)
{
    // The component is captured by reference, so it must still exist whenever the returned
    // function is called.
    return [&c] (juce::Graphics& g) {
        g.fillAll (Cvx_GUI::backgroundColour);
        // Passing false for ignoreAlphaLevel makes the component's own alpha apply over the filled
        // background.
        c.paintEntireComponent (g, false);
    };
}

/** A band box that does nothing with its strip: the strips are drawn on their own. */
struct IdleBox : FilterOnOffButton::Owner
{
    // Every callback is a no-op; this owner exists only to satisfy the FilterOnOffButton
    // constructor.
    void onOffPressed() override {}
    void onOffEntered() override {}
    void onOffReleased() override {}
    void onOffClicked (bool) override {}
};

// One shared owner at namespace scope; every strip button in this file points at it, and its
// static lifetime outlasts them all.
IdleBox idleBox;

// The cell size is read from the button, so setSize must be called before this.
void addStrip (gallery::Sheet& sheet, const juce::String& caption, FilterOnOffButton& button)
{
    sheet.add (caption, button.getWidth(), button.getHeight(), onBackground (button), Cvx_GUI::backgroundColour);
}
} // namespace

QV_GALLERY_EXHIBIT (band_on_off_strip)
{
    // A fresh manager per exhibit keeps parameter values from leaking between exhibits.
    CalvexaParamsManager manager;

    struct Strip
    {
        // A left-channel band id, used both to find the band's bypass parameter and to build the
        // button.
        int filterId;
        juce::Colour colour;
        const char* name;
    };

    const Strip strips[] = { { filterHpfL, Cvx_GUI::filterHpfColour, "HPF" }, { filterEq1L, Cvx_GUI::filterEq1Colour, "EQ1" }, { filterEq2L, Cvx_GUI::filterEq2Colour, "EQ2" }, { filterEq3L, Cvx_GUI::filterEq3Colour, "EQ3" }, { filterEq4L, Cvx_GUI::filterEq4Colour, "EQ4" }, { filterLpfL, Cvx_GUI::filterLpfColour, "LPF" }, { filterLoBoostL, Cvx_GUI::filterPasColour, "passive" } };

    // Pass one writes bypass 0 (engaged) and pass two writes 1 (bypassed); each pass yields a row
    // of seven strips.
    for (const auto bypassed : { false, true })
    {
        // All seven bypass values are written before any button of this pass is built.
        for (const auto& s : strips)
            manager.setParamValue (nullptr, getBypassParamForFilter (s.filterId), bypassed ? 1.0f : 0.0f);

        for (const auto& s : strips)
        {
            // Each button is local to its iteration, so each cell gets a newly built button.
            FilterOnOffButton button (idleBox, manager, s.filterId, s.colour);
            // For example, the passive strip is 415 x 41 and every other strip is 138 x 41.
            button.setSize (s.filterId == filterLoBoostL ? 415 : 138, 41);
            addStrip (sheet, juce::String (s.name) + (bypassed ? ", bypassed" : ", engaged"), button);
        }

        // Ends the row, so the engaged and bypassed strips sit in two rows.
        sheet.newRow();
    }

    // The variants of the high-pass icon and the shelves, engaged.
    for (const auto& s : strips)
        manager.setParamValue (nullptr, getBypassParamForFilter (s.filterId), 0.0f);

    // This single button is reused for all four icon cells; only the manager values change between
    // them.
    FilterOnOffButton hpf (idleBox, manager, filterHpfL, Cvx_GUI::filterHpfColour);
    hpf.setSize (138, 41);

    // Four combinations of slope 0/1 and resonant 0/1, which the captions call 12 or 24 dB/oct.
    for (const auto& [slope, resonant, caption] : { std::tuple { 0.0f, 0.0f, "HPF 12 dB/oct" }, std::tuple { 1.0f, 0.0f, "HPF 24 dB/oct" },
                                                    std::tuple { 0.0f, 1.0f, "HPF 12, resonant" }, std::tuple { 1.0f, 1.0f, "HPF 24, resonant" } })
    {
        manager.setParamValue (nullptr, idHpfSlopeL, slope);
        manager.setParamValue (nullptr, idHpfResonantEnableL, resonant);
        addStrip (sheet, caption, hpf);
    }

    // The shelf switches are set before eq1 and eq4 are constructed.
    manager.setParamValue (nullptr, idEq1ShelfEnableL, 1.0f);
    manager.setParamValue (nullptr, idEq4ShelfEnableL, 1.0f);
    FilterOnOffButton eq1 (idleBox, manager, filterEq1L, Cvx_GUI::filterEq1Colour), eq4 (idleBox, manager, filterEq4L, Cvx_GUI::filterEq4Colour);
    eq1.setSize (138, 41);
    eq4.setSize (138, 41);
    addStrip (sheet, "EQ1 low shelf", eq1);
    addStrip (sheet, "EQ4 high shelf", eq4);
    sheet.newRow();

    // Pointer states.
    FilterOnOffButton eq2 (idleBox, manager, filterEq2L, Cvx_GUI::filterEq2Colour);
    eq2.setSize (138, 41);
    eq2.setVisible (true);
    // A synthetic event at the origin, with eq2 as both event and originator component, sends the
    // pointer into the button.
    eq2.mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &eq2, &eq2, juce::Time(), {}, juce::Time(), 0, false));
    // The hovered and pressed looks are forced through setState rather than real mouse-down
    // events.
    eq2.setState (juce::Button::buttonOver);
    addStrip (sheet, "EQ2 hovered", eq2);
    eq2.setState (juce::Button::buttonDown);
    addStrip (sheet, "EQ2 pressed", eq2);
    // Returning to buttonNormal keeps the highlighted cell from also being drawn as pressed.
    eq2.setState (juce::Button::buttonNormal);
    eq2.setBoxHighlighted (true);
    addStrip (sheet, "EQ2, box highlighted", eq2);
}

QV_GALLERY_EXHIBIT (band_param_slider)
{
    CalvexaParamsManager manager;
    // Builds a bare event at the origin for c; the same shape is used for both mouseEnter and
    // mouseExit.
    const auto enterEvent = [] (juce::Component& c) {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                                 juce::Time(), {}, juce::Time(), 0, false);
    };
    // Same as addStrip, but for a ParamSlider.
    const auto add = [&sheet] (const juce::String& caption, ParamSlider& slider) { sheet.add (caption, slider.getWidth(), slider.getHeight(), onBackground (slider), Cvx_GUI::backgroundColour); };

    // EQ2 is engaged with a gain of 4.5 before the slider is constructed.
    manager.setParamValue (nullptr, idEq2BypassL, 0.0f);
    manager.setParamValue (nullptr, idEq2GainL, 4.5f);
    ParamSlider gain (manager, idEq2GainL, Cvx_GUI::filterEq2Colour);
    gain.setSize (138, 41);
    add ("EQ2 gain, engaged", gain);
    gain.mouseEnter (enterEvent (gain));
    add ("hovered", gain);
    // The hover ends before bypass is switched on, so the third cell is not also hovered.
    gain.mouseExit (enterEvent (gain));
    // Bypass is written after the slider exists; the third cell reuses the same slider object.
    manager.setParamValue (nullptr, idEq2BypassL, 1.0f);
    add ("bypassed", gain);
    sheet.newRow();

    manager.setParamValue (nullptr, idEq3BypassL, 0.0f);
    // Auto-Q is switched on before the bandwidth slider is built.
    manager.setParamValue (nullptr, idEq3AutoQL, 1.0f);
    ParamSlider bandwidth (manager, idEq3BandwidthL, Cvx_GUI::filterEq3Colour);
    bandwidth.setSize (138, 41);
    add ("EQ3 bandwidth under auto-Q", bandwidth);
    manager.setParamValue (nullptr, idEq3AutoQL, 0.0f);
    // This cell changes both auto-Q and the bandwidth value on the same slider.
    manager.setParamValue (nullptr, idEq3BandwidthL, 0.1f);
    add ("auto-Q off, WIDE", bandwidth);
    sheet.newRow();

    manager.setParamValue (nullptr, idPulBypassL, 0.0f);
    // The slider shows the hi boost frequency parameter, while the drag values below are keyed by
    // filterHiBoostL.
    ParamSlider hiBoost (manager, idPulHiBoostFreqL, Cvx_GUI::filterPasColour);
    hiBoost.setSize (138, 41);
    add ("hi boost frequency", hiBoost);
    // A four-element array led by the filter id goes through the drag value, as the chart would
    // send during a drag.
    manager.setNonAutomatableParamValue (nullptr, naHandleXyqDrag, juce::Array<juce::var> { (int) filterHiBoostL, 4500.0, 0.0, 5.0 });
    add ("between steps (chart drag)", hiBoost);
    hiBoost.mouseEnter (enterEvent (hiBoost));
    // The second drag value is sent while the slider is hovered, giving the "between steps,
    // hovered" cell.
    manager.setNonAutomatableParamValue (nullptr, naHandleXyqDrag, juce::Array<juce::var> { (int) filterHiBoostL, 6800.0, 0.0, 5.0 });
    add ("between steps, hovered", hiBoost);
    hiBoost.mouseExit (enterEvent (hiBoost));
}

QV_GALLERY_EXHIBIT (band_controls_panel)
{
    CalvexaParamsManager manager;
    // Shorthand that writes an automatable value with a null source.
    const auto set = [&manager] (int id, float v) { manager.setParamValue (nullptr, id, v); };

    // Dual mono with settings that differ between the channels.
    set (idEqMode, 2.0f);

    // Only these bypasses are cleared, and they differ per channel; every other band keeps the
    // manager's initial value.
    for (auto bypass : { idHpfBypassL, idEq1BypassL, idEq2BypassL, idEq4BypassL, idPulBypassL, idLpfBypassL, idHpfBypassR,
                         idEq2BypassR, idEq3BypassR, idPulBypassR })
        set (bypass, 0.0f);

    // The left and right settings below differ on purpose, so the two channel views look
    // different.
    set (idHpfFreqL, 40.0f);
    set (idHpfResonantEnableL, 1.0f);
    set (idHpfResonanceL, 35.0f);
    set (idEq1ShelfEnableL, 1.0f);
    set (idEq1GainL, 3.5f);
    set (idEq2GainL, -4.0f);
    set (idEq2AutoQL, 1.0f);
    set (idEq4GainL, 2.0f);
    set (idPulLoBoostL, 4.0f);
    set (idPulHiBoostL, 2.5f);
    set (idLpfFreqL, 20000.0f);
    set (idEq2GainR, 6.0f);
    set (idEq3GainR, -2.5f);
    set (idEq4ShelfEnableR, 1.0f);
    set (idPulHiCutR, 3.0f);

    // The panel is built only after every value is in place.
    ParamsPanelView panel (manager);
    panel.setSize (1250, 165);

    sheet.add ("left channel", 1250, 165, onBackground (panel), Cvx_GUI::backgroundColour);
    sheet.newRow();

    // The panel is not rebuilt; the same panel is added again after the selected channel changes
    // to 1.
    manager.setNonAutomatableParamValue (nullptr, naSelectedChannel, 1);
    sheet.add ("right channel", 1250, 165, onBackground (panel), Cvx_GUI::backgroundColour);
    sheet.newRow();

    // Hover is written as a non-automatable filter id, the same form the chart uses.
    manager.setNonAutomatableParamValue (nullptr, naMouseOverFilter, (int) filterEq2R);
    sheet.add ("right channel, EQ2 hovered on the chart", 1250, 165, onBackground (panel), Cvx_GUI::backgroundColour);
    // The hi cut hover is written before the row break, and the add that follows shows it.
    manager.setNonAutomatableParamValue (nullptr, naMouseOverFilter, (int) filterHiCutR);
    sheet.newRow();
    sheet.add ("right channel, hi cut hovered on the chart", 1250, 165, onBackground (panel), Cvx_GUI::backgroundColour);
}

QV_GALLERY_EXHIBIT (band_params_box)
{
    CalvexaParamsManager manager;
    // Shorthand that writes an automatable value with a null source.
    const auto set = [&manager] (int id, float v) { manager.setParamValue (nullptr, id, v); };
    const auto add = [&sheet] (const juce::String& caption, FilterParamsBox& box) { sheet.add (caption, box.getWidth(), box.getHeight(), onBackground (box), Cvx_GUI::backgroundColour); };

    // Mode, bypass, lock and auto-Q are all set before the box is built.
    set (idEqMode, 1.0f);
    set (idEq1BypassL, 0.0f);
    set (idEq1Lock, 1.0f);
    set (idEq1AutoQL, 1.0f);
    FilterParamsBox eq1 (manager, filterEq1L, 0);
    eq1.setSize (138, 163);
    add ("EQ1, M/S, locked, auto-Q", eq1);

    // Both switches change on the same box between cells.
    set (idEq1AutoQL, 0.0f);
    set (idEq1Lock, 0.0f);
    add ("auto-Q off, unlocked", eq1);

    set (idEq1BypassL, 1.0f);
    add ("bypassed", eq1);

    // Bypass is cleared again so the hovered cell is not also bypassed.
    set (idEq1BypassL, 0.0f);
    manager.setNonAutomatableParamValue (nullptr, naMouseOverFilter, (int) filterEq1L);
    add ("hovered", eq1);
    // Writing -1 clears the hover, so the HPF box that follows is not drawn as hovered.
    manager.setNonAutomatableParamValue (nullptr, naMouseOverFilter, -1);

    set (idHpfBypassL, 0.0f);
    FilterParamsBox hpf (manager, filterHpfL, 0);
    hpf.setSize (138, 163);
    // The pop-up is opened by forcing it visible at full alpha, not by a click.
    hpf.getOptionPopUp()->setVisible (true);
    hpf.getOptionPopUp()->setAlpha (1.0f);
    add ("HPF, option pop-up open", hpf);

    // A press outside the pop-up hides it at once, without a fade.
    const juce::Point<float> outside (3.0f, 150.0f);
    // One timestamp serves as both the event time and the mouse-down time; this is a single
    // left-button click at (3, 150) inside the 138 x 163 box.
    const auto now = juce::Time::getCurrentTime();
    hpf.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), outside,
                                     juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &hpf, &hpf, now,
                                     outside, now, 1, false));
    add ("HPF, pressed beside the pop-up: hidden at once", hpf);
}
