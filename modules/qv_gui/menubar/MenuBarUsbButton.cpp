#include "qv_gui/menubar/MenuBarUsbButton.h"

namespace juce
{

MenuBarUsbButton::~MenuBarUsbButton()
{
    stopTimer();
}

void MenuBarUsbButton::setColours (const MainMenuColours& colours)
{
    restColour = colours.normalColour;
    blinkColour = colours.usbBlinkColour;
    MenuBarShapeButton::setColours (colours);
    normalColour = blinkPhase ? blinkColour : restColour;
    repaint();
}

void MenuBarUsbButton::timerCallback()
{
    blinkPhase = ! blinkPhase;
    normalColour = blinkPhase ? blinkColour : restColour;
    repaint();
}

// The backend re-announces the units every few hundred milliseconds: only a
// change of state may restart the blink, or it would never get to blink.
void MenuBarUsbButton::setConnected (bool isConnected)
{
    if (connected == isConnected)
        return;

    connected = isConnected;
    refresh();
}

void MenuBarUsbButton::setUnitsPresent (bool areUnitsPresent)
{
    if (unitsPresent == areUnitsPresent)
        return;

    unitsPresent = areUnitsPresent;
    refresh();
}

void MenuBarUsbButton::refresh()
{
    stopTimer();
    blinkPhase = connected;

    if (connected)
    {
        normalColour = blinkColour;
    }
    else
    {
        // Blinking starts with the rest colour.
        if (unitsPresent)
            startTimer (jmax (1, blinkPeriodMs));

        normalColour = restColour;
    }

    repaint();
}

} // namespace juce
