#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The product's look-and-feel, made the framework's default by the editor.

    Every font whose typeface the framework looks up through the default
    look-and-feel (any font made from a name, style and height) is drawn in the
    embedded Lato Bold; fonts made from a typeface object keep their own.
    Text buttons are flat blocks in the theme's greys, and alert windows take
    the theme's greys with 22-pixel buttons.

    Message thread only.
*/
class QuorvaneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    QuorvaneLookAndFeel();
    ~QuorvaneLookAndFeel() override;

    /** The embedded Lato Bold, whatever family, style or weight is asked for. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    /** Fills the button's clip area with one flat colour: the mouse-over tint
        while highlighted, else the selected grey when toggled on or down, else
        the element grey. The colour argument is not used. */
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The button's text on one line, centred, in the current font at 0.7 of
        the button's height. */
    void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    int getAlertWindowButtonHeight() override;

private:
    juce::Typeface::Ptr typeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvaneLookAndFeel)
};
