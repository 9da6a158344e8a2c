/*
 * Builds the bar's seven owned buttons and its four snapshot-stepper members, wires their clicks
 * to the virtual actions and snapshot callbacks, and lays everything out from the bar's height.
 * The OwnedArray owns every entry of buttons, usb included; usb only points into it. Colours go
 * from the look-and-feel to each button through lookAndFeelChanged. The stepper keeps a zero-based
 * index and shows it one-based.
 */
#include "qv_gui/menubar/QvMainMenu.h"

#include "qv_gui/laf/QvLookAndFeel.h"
#include "qv_gui/menubar/MenuBarIcons.h"

namespace juce
{

namespace
{
    constexpr int numSnapshots = 32;

    MenuBarShapeButton* iconButton (const Path& icon)
    {
        auto* b = new MenuBarShapeButton();
        b->setShape (icon);
        return b;
    }

    MenuBarTextButton* textButton (const String& text)
    {
        auto* b = new MenuBarTextButton();
        b->setText (text);
        return b;
    }
} // namespace

QvMainMenu::QvMainMenu()
{
    buttons.add (iconButton (MenuBarIcons::getMenuIcon()));
    buttons.add (iconButton (MenuBarIcons::getUndoIcon()));
    buttons.add (iconButton (MenuBarIcons::getRedoIcon()));
    buttons.add (textButton ("Copy"));
    buttons.add (textButton ("Paste"));
    buttons.add (textButton ("Reset"));
    // The order of adds must match ButtonIndex, so the link indicator has to be the seventh button
    // added.
    usb = new MenuBarUsbButton();
    buttons.add (usb);
    usb->setShape (MenuBarIcons::getUsbIcon());

    snapshotLabel.setText ("Snapshot:");
    snapshotDown.setShape (MenuBarIcons::getMinusIcon());
    snapshotUp.setShape (MenuBarIcons::getPlusIcon());
    showSnapNo();

    for (auto* b : buttons)
        addAndMakeVisible (b);

    // The stepper members are not in buttons, so they are made visible, coloured and laid out on
    // their own.
    for (Component* c : { (Component*) &snapshotLabel, (Component*) &snapshotDown, (Component*) &snapshotNumber, (Component*) &snapshotUp })
        addAndMakeVisible (c);

    buttons[menuButton]->onClick = [this] { openMenu(); };
    usb->onClick = [this] { openDeviceSelector(); };
    snapshotLabel.onClick = [this] {
        if (onSnapshotLabelClicked)
            onSnapshotLabelClicked();
    };
    snapshotDown.onClick = [this] { stepSnapshot (-1); };
    snapshotUp.onClick = [this] { stepSnapshot (1); };

    // This runs once here so every button gets its colours at construction rather than only when
    // the look-and-feel next changes.
    lookAndFeelChanged();
}

QvMainMenu::~QvMainMenu() = default;

void QvMainMenu::showSnapNo()
{
    // The index is shown one-based: index 0 reads "1".
    snapshotNumber.setText (String (snapNo + 1));
}

void QvMainMenu::stepSnapshot (int step)
{
    // The index is clamped at the ends, but the callback still fires: at index 31, a plus step
    // reports 31 again.
    snapNo = jlimit (0, numSnapshots - 1, snapNo + step);
    showSnapNo();

    if (onSnapshotChanged)
        onSnapshotChanged (snapNo);
}

void QvMainMenu::setSnapNo (int i)
{
    snapNo = jlimit (0, numSnapshots - 1, i);
    showSnapNo();
}

void QvMainMenu::lookAndFeelChanged()
{
    MainMenuColours colours;

    // Any other look-and-feel leaves the default-constructed MainMenuColours.
    if (auto* qv = dynamic_cast<QvLookAndFeel*> (&getLookAndFeel()))
        colours = qv->menuColours;

    barTopColour = colours.barTopColour;
    barBottomColour = colours.barBottomColour;

    for (auto* b : buttons)
        b->setColours (colours);

    for (MenuBarButton* b : { (MenuBarButton*) &snapshotLabel, (MenuBarButton*) &snapshotDown, (MenuBarButton*) &snapshotNumber, (MenuBarButton*) &snapshotUp })
        b->setColours (colours);

    repaint();
}

void QvMainMenu::paint (Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // The fill is a vertical gradient from top to bottom, with a black line along the bottom edge.
    g.setGradientFill (ColourGradient (barTopColour, 0.0f, 0.0f, barBottomColour, 0.0f, h, false));
    g.fillAll();

    g.setColour (Colours::black);
    g.drawLine (0.0f, h, w, h);
}

void QvMainMenu::resized()
{
    const auto H = getHeight();
    const auto h = (float) H;
    const auto W = (float) getWidth();

    // For example, with h = 30: gap is 24, pad is 30 - 18 = 12, and the text height t is 18.
    const auto gap = roundToInt (0.8f * h);
    const auto pad = H - roundToInt (0.6f * h);
    const auto t = 0.6f * h;

    const auto labelWidth = snapshotLabel.getContentWidthForHeight (t);
    const auto w3 = buttons[copyButton]->getContentWidthForHeight (t);
    const auto w4 = buttons[pasteButton]->getContentWidthForHeight (t);
    const auto w5 = buttons[resetButton]->getContentWidthForHeight (t);

    // Centres the middle group (undo, redo, the snapshot stepper, copy, paste, reset).
    const auto afterLabel = (int) (W - 2.0f * h) - (labelWidth + gap + pad);
    const auto afterStepper = (int) ((float) afterLabel - 3.0f * h);
    // With W = 1000, labelWidth 70 and copy, paste and reset widths of 40, 45 and 45: afterLabel =
    // 940 - 106 = 834, afterStepper = 834 - 90 = 744, and x1 = (744 - 36 - 178) / 2 = 265.
    const auto x1 = (afterStepper - 3 * pad - (w3 + w4 + w5 + 2 * gap)) / 2;

    buttons[menuButton]->setBounds (0, 0, H, H);
    // Each button gets its bounds before setContentHeight, because the icon fit reads the button's
    // size.
    buttons[menuButton]->setContentHeight (0.7f * h);

    buttons[undoButton]->setBounds (x1, 0, H, H);
    buttons[redoButton]->setBounds (x1 + H, 0, H, H);
    buttons[undoButton]->setContentHeight (0.75f * h);
    buttons[redoButton]->setContentHeight (0.75f * h);

    // The label's width adds pad to its text width, so the text has room around it.
    snapshotLabel.setBounds (buttons[redoButton]->getRight() + gap, 0, labelWidth + pad, H);
    snapshotLabel.setContentHeight (t);

    snapshotDown.setBounds (snapshotLabel.getRight(), 0, H, H);
    snapshotNumber.setBounds (snapshotDown.getRight(), 0, H, H);
    snapshotUp.setBounds (snapshotNumber.getRight(), 0, H, H);
    snapshotNumber.setContentHeight (t);
    snapshotDown.setContentHeight (0.4f * h);
    snapshotUp.setContentHeight (0.4f * h);

    // Copy and paste touch; reset starts one gap further on.
    buttons[copyButton]->setBounds (snapshotUp.getRight() + gap, 0, w3 + pad, H);
    buttons[pasteButton]->setBounds (buttons[copyButton]->getRight(), 0, w4 + pad, H);
    buttons[resetButton]->setBounds (buttons[pasteButton]->getRight() + gap, 0, w5 + pad, H);

    for (auto index : { copyButton, pasteButton, resetButton })
        buttons[index]->setContentHeight (t);

    // The link icon keeps a margin like the undo and redo icons: at the full
    // bar height it looked heavier than every other icon.
    buttons[usbButton]->setBounds ((int) (W - 1.2f * h), 0, H, H);
    // The indicator starts 1.2 h from the right edge, so its square of side h leaves 0.2 h free on
    // the right.
    buttons[usbButton]->setContentHeight (0.75f * h);

    repaint();
}

} // namespace juce
