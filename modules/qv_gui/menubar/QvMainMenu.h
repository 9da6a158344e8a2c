#pragma once

#include "qv_gui/hints/Qv_ComponentWithHint.h"
#include "qv_gui/menubar/MenuBarShapeButton.h"
#include "qv_gui/menubar/MenuBarTextButton.h"
#include "qv_gui/menubar/MenuBarUsbButton.h"

#include <functional>

namespace juce
{

/** The main-menu bar: the menu button, two icon buttons (undo and redo), the
    snapshot stepper ("Snapshot:", minus, the number, plus), the "Copy", "Paste"
    and "Reset" buttons and the hardware-link indicator, laid out in units of the
    bar's height with the middle group centred.

    The owner gives buttons 1 to 5 their actions and overrides openMenu,
    menuClosed and openDeviceSelector, which do nothing here. Colours come from a
    QvLookAndFeel set on the bar, or are the defaults.

    Message thread only.
*/
class QvMainMenu : public Component
{
public:
    /** The owned buttons, in their fixed order. */
    enum ButtonIndex
    {
        menuButton = 0,
        undoButton,
        redoButton,
        copyButton,
        pasteButton,
        resetButton,
        usbButton,
        numOwnedButtons
    };

    QvMainMenu();
    ~QvMainMenu() override;

    /** Called on the message thread with the new index after the minus or plus button; empty by default. */
    std::function<void (int)> onSnapshotChanged;

    /** Called on the message thread when "Snapshot:" is clicked; empty by default. */
    std::function<void()> onSnapshotLabelClicked;

    MenuBarButton& getButton (int index) { return *buttons[index]; }
    MenuBarUsbButton& getUsbButton() { return *usb; }

    Qv_ComponentWithHint<MenuBarTextButton>& getSnapshotLabel() noexcept { return snapshotLabel; }
    Qv_ComponentWithHint<MenuBarShapeButton>& getSnapshotDown() noexcept { return snapshotDown; }
    Qv_ComponentWithHint<MenuBarTextButton>& getSnapshotNumber() noexcept { return snapshotNumber; }
    Qv_ComponentWithHint<MenuBarShapeButton>& getSnapshotUp() noexcept { return snapshotUp; }

    /** Shows snapshot index i (clamped to 0..31) without calling onSnapshotChanged. */
    void setSnapNo (int i);
    int getSnapNo() const noexcept { return snapNo; }

    Colour getBarTopColour() const noexcept { return barTopColour; }
    Colour getBarBottomColour() const noexcept { return barBottomColour; }

    void lookAndFeelChanged() override;
    void paint (Graphics&) override;
    void resized() override;

    /** The menu button was clicked. */
    virtual void openMenu() {}

    /** The menu opened by openMenu closed with the given result. */
    virtual void menuClosed (int result) { ignoreUnused (result); }

    /** The hardware-link indicator was clicked. */
    virtual void openDeviceSelector() {}

private:
    void stepSnapshot (int step);
    void showSnapNo();

    Colour barTopColour, barBottomColour;
    OwnedArray<MenuBarButton> buttons;
    MenuBarUsbButton* usb = nullptr;
    Qv_ComponentWithHint<MenuBarTextButton> snapshotLabel;
    Qv_ComponentWithHint<MenuBarShapeButton> snapshotDown;
    Qv_ComponentWithHint<MenuBarTextButton> snapshotNumber;
    Qv_ComponentWithHint<MenuBarShapeButton> snapshotUp;
    int snapNo = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvMainMenu)
};

} // namespace juce
