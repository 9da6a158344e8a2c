#include "Gallery.h"

#include "gui/params/FilterOnOffButton.h"
#include "gui/theme/Cvx_GUI.h"
#include "parameters/ParamsManager.h"

namespace
{
using namespace ParamData;

/** Draws a component with the band panel's background behind it. */
std::function<void (juce::Graphics&)> onBackground (juce::Component& c)
{
    return [&c] (juce::Graphics& g)
    {
        g.fillAll (Cvx_GUI::backgroundColour);
        c.paintEntireComponent (g, false);
    };
}

void addStrip (gallery::Sheet& sheet, const juce::String& caption, FilterOnOffButton& button)
{
    sheet.add (caption, button.getWidth(), button.getHeight(), onBackground (button), Cvx_GUI::backgroundColour);
}
} // namespace

QV_GALLERY_EXHIBIT (band_on_off_strip)
{
    CalvexaParamsManager manager;

    struct Strip
    {
        int filterId;
        juce::Colour colour;
        const char* name;
    };

    const Strip strips[] = {{filterHpfL, Cvx_GUI::filterHpfColour, "HPF"}, {filterEq1L, Cvx_GUI::filterEq1Colour, "EQ1"}, {filterEq2L, Cvx_GUI::filterEq2Colour, "EQ2"}, {filterEq3L, Cvx_GUI::filterEq3Colour, "EQ3"}, {filterEq4L, Cvx_GUI::filterEq4Colour, "EQ4"}, {filterLpfL, Cvx_GUI::filterLpfColour, "LPF"}, {filterLoBoostL, Cvx_GUI::filterPasColour, "passive"}};

    for (const auto bypassed : {false, true})
    {
        for (const auto& s : strips)
            manager.setParamValue (nullptr, getBypassParamForFilter (s.filterId), bypassed ? 1.0f : 0.0f);

        for (const auto& s : strips)
        {
            FilterOnOffButton button (manager, s.filterId, s.colour);
            button.setSize (s.filterId == filterLoBoostL ? 415 : 138, 41);
            addStrip (sheet, juce::String (s.name) + (bypassed ? ", bypassed" : ", engaged"), button);
        }

        sheet.newRow();
    }

    // The variants of the high-pass icon and the shelves, engaged.
    for (const auto& s : strips)
        manager.setParamValue (nullptr, getBypassParamForFilter (s.filterId), 0.0f);

    FilterOnOffButton hpf (manager, filterHpfL, Cvx_GUI::filterHpfColour);
    hpf.setSize (138, 41);

    for (const auto& [slope, resonant, caption] : {std::tuple{0.0f, 0.0f, "HPF 12 dB/oct"}, std::tuple{1.0f, 0.0f, "HPF 24 dB/oct"},
                                                   std::tuple{0.0f, 1.0f, "HPF 12, resonant"}, std::tuple{1.0f, 1.0f, "HPF 24, resonant"}})
    {
        manager.setParamValue (nullptr, idHpfSlopeL, slope);
        manager.setParamValue (nullptr, idHpfResonantEnableL, resonant);
        addStrip (sheet, caption, hpf);
    }

    manager.setParamValue (nullptr, idEq1ShelfEnableL, 1.0f);
    manager.setParamValue (nullptr, idEq4ShelfEnableL, 1.0f);
    FilterOnOffButton eq1 (manager, filterEq1L, Cvx_GUI::filterEq1Colour), eq4 (manager, filterEq4L, Cvx_GUI::filterEq4Colour);
    eq1.setSize (138, 41);
    eq4.setSize (138, 41);
    addStrip (sheet, "EQ1 low shelf", eq1);
    addStrip (sheet, "EQ4 high shelf", eq4);
    sheet.newRow();

    // Pointer states.
    FilterOnOffButton eq2 (manager, filterEq2L, Cvx_GUI::filterEq2Colour);
    eq2.setSize (138, 41);
    eq2.setVisible (true);
    eq2.mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &eq2, &eq2, juce::Time(), {}, juce::Time(), 0, false));
    eq2.setState (juce::Button::buttonOver);
    addStrip (sheet, "EQ2 hovered", eq2);
    eq2.setState (juce::Button::buttonDown);
    addStrip (sheet, "EQ2 pressed", eq2);
    eq2.setState (juce::Button::buttonNormal);
    eq2.setBoxHighlighted (true);
    addStrip (sheet, "EQ2, box highlighted", eq2);
}
