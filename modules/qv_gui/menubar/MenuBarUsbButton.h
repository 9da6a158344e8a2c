#pragma once

#include "qv_gui/menubar/MenuBarShapeButton.h"

namespace juce
{

/** The hardware-link indicator of the menu bar: steady in the blink colour while
    a unit is connected, blinking between the rest and blink colours every
    500 ms while units exist but none is connected, at rest otherwise.
    Message thread only, its blink timer included. */
class MenuBarUsbButton : public MenuBarShapeButton,
                         private Timer
{
public:
    MenuBarUsbButton() = default;
    ~MenuBarUsbButton() override;

    /** Rest colour from normalColour, blink colour from usbBlinkColour. */
    void setColours (const MainMenuColours& colours) override;

    /** Whether this instance holds a unit. Repeating the current state
        changes nothing (a running blink keeps its phase). */
    void setConnected (bool isConnected);

    /** Whether any unit is present. Repeating the current state changes
        nothing (a running blink keeps its phase). */
    void setUnitsPresent (bool areUnitsPresent);

    bool isConnected() const noexcept { return connected; }
    bool areUnitsPresent() const noexcept { return unitsPresent; }
    bool isLit() const noexcept { return blinkPhase; }

    /** Lets tests step the blink at once; defined by the tests only. */
    struct TestAccess;

private:
    /** Message thread: one blink phase has passed. */
    void timerCallback() override;

    void refresh();

    int blinkPeriodMs = 500;

    bool connected = false;
    bool unitsPresent = false;
    Colour restColour;
    Colour blinkColour;
    bool blinkPhase = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBarUsbButton)
};

} // namespace juce
