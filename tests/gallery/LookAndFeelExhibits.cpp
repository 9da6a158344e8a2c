/*
 * Shows how text buttons and labels look under the product's look-and-feel and under the menu
 * look-and-feel. A table of button states drives one text button through each state, with a
 * snapshot after each. Labels are snapshotted once per font request, and the menu look's colours
 * are shown as swatches.
 */
#include "Gallery.h"

#include "gui/theme/Cvx_GUI.h"
#include "gui/theme/QuorvaneLookAndFeel.h"
#include "qv_gui/laf/QvLookAndFeel.h"

namespace
{
struct ButtonState
{
    const char* caption;
    bool toggledOn;
    juce::Button::ButtonState state;
    bool enabled;
};

// Each entry sets the enabled, toggle and press states together, and the entries run in order on
// the same button.
const ButtonState buttonStates[] = {
    { "normal", false, juce::Button::buttonNormal, true },
    { "hovered", false, juce::Button::buttonOver, true },
    { "down", false, juce::Button::buttonDown, true },
    { "toggled on", true, juce::Button::buttonNormal, true },
    { "toggled on, hovered", true, juce::Button::buttonOver, true },
    { "disabled", false, juce::Button::buttonNormal, false },
};

void addButtonStates (gallery::Sheet& sheet, juce::TextButton& button)
{
    for (const auto& s : buttonStates)
    {
        button.setEnabled (s.enabled);
        // dontSendNotification changes the toggle without notifying any listeners.
        button.setToggleState (s.toggledOn, juce::dontSendNotification);
        button.setState (s.state);
        sheet.add (s.caption, button);
    }

    // Only the press state is reset; the last entry leaves the button disabled and untoggled.
    button.setState (juce::Button::buttonNormal);
}
} // namespace

QV_GALLERY_EXHIBIT (quorvane_look_and_feel)
{
    // The product's look is the gallery's default, as in the editor.
    juce::TextButton button ("Load");
    button.setSize (90, 30);
    button.setVisible (true);
    addButtonStates (sheet, button);

    sheet.newRow();

    for (const auto& font : { juce::Font ("Serif", 18.0f, juce::Font::italic),
                              juce::Font ("Monospace", 18.0f, juce::Font::plain),
                              juce::Font (18.0f, juce::Font::bold) })
    {
        juce::Label label ({}, "Output level 0.5 dB");
        label.setFont (font);
        label.setColour (juce::Label::textColourId, Cvx_GUI::labelColour);
        label.setColour (juce::Label::backgroundColourId, Cvx_GUI::headerBackgroundColour);
        label.setSize (190, 30);
        // The caption reports the requested typeface name and style, not the face that was
        // actually resolved.
        sheet.add ("asked: " + font.getTypefaceName() + " " + font.getTypefaceStyle(), label);
    }
}

QV_GALLERY_EXHIBIT (qv_look_and_feel)
{
    juce::QvLookAndFeel menuLook;
    // asDefault is declared after menuLook, so it restores the previous default before menuLook is
    // destroyed.
    gallery::ScopedDefaultLookAndFeel asDefault (menuLook);

    const std::pair<const char*, int> styles[] = {
        { "plain", juce::Font::plain },
        { "bold", juce::Font::bold },
        { "italic", juce::Font::italic },
        { "bold italic", juce::Font::bold | juce::Font::italic },
        { "bold underlined", juce::Font::bold | juce::Font::underlined },
    };

    for (const auto& [caption, style] : styles)
    {
        juce::Label label ({}, "Preset: Vocal Air");
        label.setFont (juce::Font (18.0f, style));
        label.setColour (juce::Label::textColourId, menuLook.menuColours.normalColour);
        label.setColour (juce::Label::backgroundColourId, menuLook.menuColours.barTopColour);
        label.setSize (170, 30);
        sheet.add (caption, label);
    }

    sheet.newRow();

    const std::pair<const char*, juce::Colour> colours[] = {
        { "barTop", menuLook.menuColours.barTopColour },
        { "barBottom", menuLook.menuColours.barBottomColour },
        { "over", menuLook.menuColours.overColour },
        { "normal", menuLook.menuColours.normalColour },
        { "dimmed", menuLook.menuColours.dimmedColour },
        { "usbBlink", menuLook.menuColours.usbBlinkColour },
    };

    for (const auto& [caption, colour] : colours)
        sheet.add (caption, 70, 30, [colour = colour] (juce::Graphics& g) { g.fillAll (colour); });
}
