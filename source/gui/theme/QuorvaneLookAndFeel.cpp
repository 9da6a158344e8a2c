/*
 * Supplies the editor's default look. One Lato Bold typeface, made from embedded font data in the
 * constructor, answers every typeface request. Text buttons and alert windows get fixed greys.
 * Button backgrounds and texts choose their colours from the button's toggle, highlight and down
 * states.
 */
#include "gui/theme/QuorvaneLookAndFeel.h"

#include "gui/theme/Cvx_GUI.h"

#include <FontBinaryData.h>

// Created once and shared by reference count through getTypefaceForFont.
QuorvaneLookAndFeel::QuorvaneLookAndFeel()
    : typeface (juce::Typeface::createSystemTypefaceFor (FontBinaryData::LatoBold_ttf,
                                                         (size_t) FontBinaryData::LatoBold_ttfSize))
{
    // The two button colours are equal, as are the two text colours, so these identifiers give no
    // difference between toggle states.
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff404040));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff404040));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffa0a0a0));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xffa0a0a0));
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff404040));
    setColour (juce::AlertWindow::outlineColourId, juce::Colour (0xff000000));
    setColour (juce::AlertWindow::textColourId, juce::Colour (0xffa0a0a0));
}

QuorvaneLookAndFeel::~QuorvaneLookAndFeel()
{
    // Drops this object's reference; fonts still holding the typeface keep it alive.
    typeface = nullptr;
}

juce::Typeface::Ptr QuorvaneLookAndFeel::getTypefaceForFont (const juce::Font&)
{
    return typeface;
}

void QuorvaneLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Highlight is tested first, so hovering over a toggled-on button shows the mouse-over colour.
    if (shouldDrawButtonAsHighlighted)
        g.setColour (Cvx_GUI::mouseOverColour);
    else if (button.getToggleState() || shouldDrawButtonAsDown)
        g.setColour (Cvx_GUI::selectedElementColour);
    else
        g.setColour (Cvx_GUI::elementColour);

    g.fillAll();
}

void QuorvaneLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // A 30-pixel button gets 21-pixel text.
    g.setFont (g.getCurrentFont().withHeight ((float) button.getHeight() * 0.7f));

    const auto isActive = button.getToggleState() || shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown;
    g.setColour (isActive ? Cvx_GUI::selectedLabelColour : Cvx_GUI::labelColour);

    g.drawFittedText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(),
                      juce::Justification::centred, 1);
}

int QuorvaneLookAndFeel::getAlertWindowButtonHeight()
{
    // Fixed, whatever the window's font or size.
    return 22;
}
