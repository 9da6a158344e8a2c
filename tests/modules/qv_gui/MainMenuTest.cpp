/*
 * Exercises the main menu bar and the button classes it is built from. A 1000 × 36 bar is laid
 * out, and its sizes, texts, snapshot stepper, callbacks and colours are checked against numbers
 * derived from the bar height H = 36. The USB button's blink state is driven through its test
 * access, both by firing its timer directly and by running the message loop. Stand-alone tests
 * cover how shape buttons draw their icons, the order of the mouse hooks, the Alt-held alternative
 * text and text-width measuring. Clicks go through `triggerClick`, which JUCE delivers as a
 * message, so the queue has to be drained before any result is read.
 */
#include "qv_gui/laf/QvLookAndFeel.h"
#include "qv_gui/menubar/QvMainMenu.h"

#include <qv_test/TestMouse.h>

#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>
#include <qv_test/GuiTestAccess.h>

using namespace juce;
using namespace toolkit2_test;
using UsbAccess = MenuBarUsbButton::TestAccess;

namespace
{

/** A bar that counts the calls of its three virtual operations. */
struct CountingMenu : QvMainMenu
{
    // Counting instead of acting lets a test see that a menu-button or USB-button click reached
    // the owner, without any menu or selector opening.
    void openMenu() override { ++menus; }
    void openDeviceSelector() override { ++selectors; }
    int menus = 0, selectors = 0;
};

struct MainMenuTest : ::testing::Test
{
    // Setting the bounds runs the layout at H = 36, and every expected position and size in the
    // tests below is worked out from that height.
    MainMenuTest() { bar.setBounds (0, 0, 1000, 36); }

    void click (Button& b)
    {
        // `triggerClick` only posts the click, so the listeners run during the drain that follows,
        // not inside this call.
        b.triggerClick();
        qv_test::drainMessageQueue();
    }

    // The bar shows a 1-based number: the stepper tests expect index 0 to show "1" and index 31 to
    // show "32".
    String shownNumber() { return bar.getSnapshotNumber().getText(); }

    CountingMenu bar;
};

/** Bounds of the pixels that differ from transparent. */
Rectangle<int> paintedArea (const Image& img)
{
    // An image with no visible pixel gives back this default, empty rectangle.
    Rectangle<int> area;
    bool any = false;

    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
            if (img.getPixelAt (x, y).getAlpha() > 0)
            {
                // The first visible pixel starts the area, and every later one widens it to cover
                // that pixel too.
                area = any ? area.getUnion ({ x, y, 1, 1 }) : Rectangle<int> (x, y, 1, 1);
                any = true;
            }

    return area;
}

Image render (MenuBarButton& b, bool down)
{
    // The image is cleared to transparent, so `paintedArea` sees only what `paintButton` draws.
    Image img (Image::ARGB, b.getWidth(), b.getHeight(), true);
    Graphics g (img);
    // The first flag is the highlight state and the second the pressed state, so `down` chooses
    // between the resting and the pressed drawing.
    b.paintButton (g, false, down);
    return img;
}

//==============================================================================
TEST_F (MainMenuTest, layoutInUnitsOfTheBarHeight)
{
    // H = 36: gap round (28.8) = 29, pad 36 - round (21.6) = 14, text height 21.6
    const auto& menu = bar.getButton (QvMainMenu::menuButton);
    const auto& undo = bar.getButton (QvMainMenu::undoButton);
    const auto& redo = bar.getButton (QvMainMenu::redoButton);
    const auto& copy = bar.getButton (QvMainMenu::copyButton);
    const auto& paste = bar.getButton (QvMainMenu::pasteButton);
    const auto& reset = bar.getButton (QvMainMenu::resetButton);
    auto& label = bar.getSnapshotLabel();

    const auto labelWidth = label.getContentWidthForHeight (21.6f);
    const auto w3 = bar.getButton (QvMainMenu::copyButton).getContentWidthForHeight (21.6f);
    const auto w4 = bar.getButton (QvMainMenu::pasteButton).getContentWidthForHeight (21.6f);
    const auto w5 = bar.getButton (QvMainMenu::resetButton).getContentWidthForHeight (21.6f);

    EXPECT_EQ (menu.getBounds(), Rectangle<int> (0, 0, 36, 36));
    // This is the centring rule for the middle group. From the width, take away 72 for undo and
    // redo, the label with one gap and its pad, 108 for the three stepper squares, 42 for the
    // three text pads, and the three text widths with the other two gaps (58 = 2 × 29). Half of
    // what is left puts undo at the start of a centred group.
    EXPECT_EQ (undo.getX(), (((1000 - 72) - (labelWidth + 29 + 14)) - 108 - 42 - (w3 + w4 + w5 + 58)) / 2);
    EXPECT_EQ (redo.getBounds(), undo.getBounds().translated (36, 0));
    EXPECT_EQ (label.getBounds(), Rectangle<int> (redo.getRight() + 29, 0, labelWidth + 14, 36));
    EXPECT_EQ (bar.getSnapshotDown().getBounds(), Rectangle<int> (label.getRight(), 0, 36, 36));
    EXPECT_EQ (bar.getSnapshotNumber().getBounds(), Rectangle<int> (label.getRight() + 36, 0, 36, 36));
    EXPECT_EQ (bar.getSnapshotUp().getBounds(), Rectangle<int> (label.getRight() + 72, 0, 36, 36));
    EXPECT_EQ (copy.getBounds(), Rectangle<int> (bar.getSnapshotUp().getRight() + 29, 0, w3 + 14, 36));
    EXPECT_EQ (paste.getBounds(), Rectangle<int> (copy.getRight(), 0, w4 + 14, 36));
    EXPECT_EQ (reset.getBounds(), Rectangle<int> (paste.getRight() + 29, 0, w5 + 14, 36));
    // The USB square ends at 992, which leaves 8 pixels to the right edge.
    EXPECT_EQ (bar.getUsbButton().getBounds(), Rectangle<int> (956, 0, 36, 36)); // (int) (1000 - 43.2)

    // The tolerance of 2 allows for the integer halving and the integer text widths used in the
    // layout.
    EXPECT_NEAR (undo.getX(), 1000 - reset.getRight(), 2) << "the middle group is centred";
    // A label narrower than this would mean its text was never measured.
    EXPECT_GT (labelWidth, 60);
}

// The expected sizes are fractions of H = 36: menu icon 0.7H = 25.2, undo, redo and USB 0.75H =
// 27, stepper arrows 0.4H = 14.4, and text 0.6H = 21.6.
TEST_F (MainMenuTest, contentSizesFollowTheBarHeight)
{
    // Each icon is fitted into a square box of the content height in its square button.
    const auto iconSize = [] (MenuBarButton& b) {
        // A reference `dynamic_cast` throws if the button is not a shape button, which fails the
        // test.
        const auto r = dynamic_cast<MenuBarShapeButton&> (b).getShape().getBounds();
        // The icon is fitted into a square box with its aspect ratio kept, so only its larger side
        // fills the box.
        return jmax (r.getWidth(), r.getHeight());
    };

    EXPECT_NEAR (iconSize (bar.getButton (QvMainMenu::menuButton)), 25.2f, 0.01f);
    EXPECT_NEAR (iconSize (bar.getButton (QvMainMenu::undoButton)), 27.0f, 0.01f);
    EXPECT_NEAR (iconSize (bar.getButton (QvMainMenu::redoButton)), 27.0f, 0.01f);
    EXPECT_NEAR (iconSize (bar.getUsbButton()), 27.0f, 0.01f);
    EXPECT_NEAR (iconSize (bar.getSnapshotDown()), 14.4f, 0.01f);
    EXPECT_NEAR (iconSize (bar.getSnapshotUp()), 14.4f, 0.01f);
    EXPECT_NEAR (bar.getSnapshotLabel().getFont().getHeight(), 21.6f, 0.01f);
    EXPECT_NEAR (dynamic_cast<MenuBarTextButton&> (bar.getButton (QvMainMenu::copyButton)).getFont().getHeight(), 21.6f, 0.01f);

    const auto centre = bar.getButton (QvMainMenu::undoButton).getLocalBounds().toFloat().getCentre();
    // Exact equality requires the icon to be centred in its button, with no rounding offset.
    EXPECT_EQ (dynamic_cast<MenuBarShapeButton&> (bar.getButton (QvMainMenu::undoButton)).getShape().getBounds().getCentre(), centre);
}

TEST_F (MainMenuTest, buttonsCarryTheirTexts)
{
    EXPECT_EQ (dynamic_cast<MenuBarTextButton&> (bar.getButton (QvMainMenu::copyButton)).getText(), "Copy");
    EXPECT_EQ (dynamic_cast<MenuBarTextButton&> (bar.getButton (QvMainMenu::pasteButton)).getText(), "Paste");
    EXPECT_EQ (dynamic_cast<MenuBarTextButton&> (bar.getButton (QvMainMenu::resetButton)).getText(), "Reset");
    EXPECT_EQ (bar.getSnapshotLabel().getText(), "Snapshot:");
    EXPECT_EQ (shownNumber(), "1");
    // Button 0 carries this component name.
    EXPECT_EQ (bar.getButton (0).getName(), "MenuBarButton");
}

// The stepper keeps the index between 0 and 31. Every click is reported, including clicks that hit
// a limit and leave the index unchanged.
TEST_F (MainMenuTest, stepperStaysInRangeAndAlwaysReports)
{
    Array<int> reported;
    bar.onSnapshotChanged = [&] (int i) { reported.add (i); };

    click (bar.getSnapshotDown());
    EXPECT_EQ (bar.getSnapNo(), 0);
    EXPECT_EQ (shownNumber(), "1");

    click (bar.getSnapshotUp());
    EXPECT_EQ (shownNumber(), "2");

    bar.setSnapNo (31);
    click (bar.getSnapshotUp());
    EXPECT_EQ (bar.getSnapNo(), 31);
    EXPECT_EQ (shownNumber(), "32");

    // The reports are 0 (down at 0), 1 (up from 0) and 31 (up at 31).
    EXPECT_EQ (reported, Array<int> ({ 0, 1, 31 }));
}

// Values outside the range are clamped: 40 becomes index 31 (shown "32") and −3 becomes 0 (shown
// "1"). Setting the value from code fires no callback.
TEST_F (MainMenuTest, setSnapNoClampsAndReportsNothing)
{
    int reports = 0;
    bar.onSnapshotChanged = [&] (int) { ++reports; };

    bar.setSnapNo (40);
    EXPECT_EQ (shownNumber(), "32");
    bar.setSnapNo (-3);
    EXPECT_EQ (shownNumber(), "1");
    bar.setSnapNo (6);
    EXPECT_EQ (shownNumber(), "7");
    EXPECT_EQ (reports, 0);
}

// A click on the label before any callback is set must do nothing and not crash, so only the
// second label click is counted.
TEST_F (MainMenuTest, clicksReachTheOwner)
{
    int labelClicks = 0;
    click (bar.getSnapshotLabel()); // no callback yet: nothing happens
    bar.onSnapshotLabelClicked = [&] { ++labelClicks; };
    click (bar.getSnapshotLabel());
    click (bar.getButton (QvMainMenu::menuButton));
    click (bar.getUsbButton());
    click (bar.getSnapshotUp()); // no onSnapshotChanged: the bar still updates

    EXPECT_EQ (labelClicks, 1);
    EXPECT_EQ (bar.menus, 1);
    EXPECT_EQ (bar.selectors, 1);
    EXPECT_EQ (shownNumber(), "2");
}

// Any look-and-feel other than `QvLookAndFeel`, here `LookAndFeel_V4`, leaves the bar and its
// buttons on a default-constructed `MainMenuColours`.
TEST_F (MainMenuTest, defaultColoursWithoutTheToolkitLook)
{
    const MainMenuColours defaults;
    EXPECT_EQ (bar.getBarTopColour(), defaults.barTopColour);
    EXPECT_EQ (bar.getButton (QvMainMenu::copyButton).normalColour, defaults.normalColour);

    LookAndFeel_V4 other;
    bar.setLookAndFeel (&other);
    EXPECT_EQ (bar.getBarBottomColour(), defaults.barBottomColour);
    EXPECT_EQ (bar.getSnapshotNumber().highlightColour, defaults.overColour);
    // Clearing the look-and-feel before the local `other` is destroyed keeps the bar from pointing
    // at a dead object.
    bar.setLookAndFeel (nullptr);
}

TEST_F (MainMenuTest, coloursComeFromTheToolkitLook)
{
    QvLookAndFeel laf;
    laf.menuColours.barTopColour = Colour (0xff102030);
    laf.menuColours.barBottomColour = Colour (0xff405060);
    laf.menuColours.normalColour = Colour (0xff00ff00);
    laf.menuColours.overColour = Colour (0xffff00ff);
    laf.menuColours.dimmedColour = Colour (0xff808080);
    laf.menuColours.usbBlinkColour = Colour (0xff0000ff);
    // Installing the look-and-feel pushes its `menuColours` to the bar, every owned button, the
    // stepper and the label.
    bar.setLookAndFeel (&laf);

    EXPECT_EQ (bar.getBarTopColour(), Colour (0xff102030));
    EXPECT_EQ (bar.getBarBottomColour(), Colour (0xff405060));
    // Only the owned buttons are reached by index, so the stepper and the label are checked on
    // their own after the loop.
    for (int i = 0; i < QvMainMenu::numOwnedButtons; ++i)
    {
        EXPECT_EQ (bar.getButton (i).normalColour, Colour (0xff00ff00)) << i;
        EXPECT_EQ (bar.getButton (i).highlightColour, Colour (0xffff00ff)) << i;
        EXPECT_EQ (bar.getButton (i).dimmedColour, Colour (0xff808080)) << i;
    }
    EXPECT_EQ (bar.getSnapshotUp().normalColour, Colour (0xff00ff00));
    EXPECT_EQ (bar.getSnapshotLabel().dimmedColour, Colour (0xff808080));

    Image img (Image::ARGB, 1000, 36, true);
    {
        Graphics g (img);
        bar.paint (g);
    }
    // The background is a vertical gradient over 36 rows. Pixel row 0 is sampled at its centre, y
    // = 0.5, which is 0.5/36 of the way from the top colour to the bottom colour.
    EXPECT_EQ (img.getPixelAt (500, 0), Colour (0xff102030).interpolatedWith (Colour (0xff405060), 0.5f / 36.0f));
    // The last row must be at least 30 % darker than the bottom colour.
    EXPECT_LT (img.getPixelAt (500, 35).getBrightness(), Colour (0xff405060).getBrightness() * 0.7f) << "black line along the bottom";

    bar.setLookAndFeel (nullptr);
}

//==============================================================================
/** The USB button in a 36-pixel bar, with the default colours. */
struct UsbIndicatorTest : MainMenuTest
{
    MenuBarUsbButton& usb() { return bar.getUsbButton(); }

    Colour iconColour()
    {
        const auto img = render (usb(), false);
        // `iconColour` reads one pixel of a fresh rendering, so it gives the colour being painted
        // at that moment.
        const auto centre = usb().getShape().getBounds().getCentre().toInt(); // on the shaft
        return img.getPixelAt (centre.x, centre.y);
    }

    // These default-constructed colours match what the bar uses when no toolkit look is set.
    const MainMenuColours colours;
};

TEST_F (UsbIndicatorTest, restsWithoutUnits)
{
    // With no units present, no timer runs and the icon has the rest colour.
    EXPECT_FALSE (UsbAccess::isTimerRunning (usb()));
    EXPECT_EQ (iconColour(), colours.normalColour);
}

TEST_F (UsbIndicatorTest, blinksWhileUnitsArePresentButNoneIsConnected)
{
    // When units appear the 500 ms timer starts. Each tick swaps the icon between the rest colour
    // and the blink colour, beginning with the rest colour.
    usb().setUnitsPresent (true);
    EXPECT_TRUE (UsbAccess::isTimerRunning (usb()));
    EXPECT_EQ (UsbAccess::getTimerInterval (usb()), 500);
    EXPECT_EQ (iconColour(), colours.normalColour) << "starts with the rest colour";

    UsbAccess::fireTimer (usb());
    EXPECT_EQ (iconColour(), colours.usbBlinkColour);
    UsbAccess::fireTimer (usb());
    EXPECT_EQ (iconColour(), colours.normalColour);
}

TEST_F (UsbIndicatorTest, steadyInTheBlinkColourWhileConnected)
{
    // A connection stops the timer and holds the icon in the blink colour.
    usb().setUnitsPresent (true);
    usb().setConnected (true);
    EXPECT_FALSE (UsbAccess::isTimerRunning (usb()));
    EXPECT_EQ (iconColour(), colours.usbBlinkColour);

    usb().setConnected (false); // units still there: blinking again from the rest colour
    EXPECT_TRUE (UsbAccess::isTimerRunning (usb()));
    EXPECT_EQ (iconColour(), colours.normalColour);

    usb().setUnitsPresent (false);
    EXPECT_FALSE (UsbAccess::isTimerRunning (usb()));
    EXPECT_EQ (iconColour(), colours.normalColour);
}

TEST_F (UsbIndicatorTest, repeatedAnnouncementsKeepTheBlinkGoing)
{
    // The backend announces the units again and again; "IS CONNECTED" is
    // written again on every state load.
    usb().setUnitsPresent (true);
    // One tick puts the icon into its lit phase, which the next steps must keep.
    UsbAccess::fireTimer (usb());
    ASSERT_TRUE (usb().isLit());

    // Setting a state the button is already in must not reset the blink phase or the timer.
    usb().setUnitsPresent (true);
    usb().setConnected (false);
    EXPECT_TRUE (usb().isLit()) << "a repeated state restarted the blink";
    EXPECT_EQ (iconColour(), colours.usbBlinkColour);
    EXPECT_TRUE (UsbAccess::isTimerRunning (usb()));

    // Connecting twice in a row leaves the icon steady with no timer running.
    usb().setConnected (true);
    usb().setConnected (true);
    EXPECT_FALSE (UsbAccess::isTimerRunning (usb()));
    EXPECT_EQ (iconColour(), colours.usbBlinkColour);
}

TEST_F (UsbIndicatorTest, blinksOnTheMessageLoop)
{
    // A 20 ms period lets the real message loop toggle the colour well inside the 1 s timeouts.
    // The checks read the `normalColour` field instead of rendering.
    UsbAccess::setBlinkPeriodMs (usb(), 20);
    usb().setUnitsPresent (true);
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return usb().normalColour == colours.usbBlinkColour; }, 1000));
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return usb().normalColour == colours.normalColour; }, 1000));
}

// While connected the icon shows the blink colour, so new colours must take effect at once in the
// lit phase.
TEST_F (UsbIndicatorTest, newColoursKeepThePhase)
{
    usb().setConnected (true);
    MainMenuColours other;
    other.usbBlinkColour = Colour (0xff00ff00);
    usb().setColours (other);
    EXPECT_EQ (usb().normalColour, Colour (0xff00ff00));
}

//==============================================================================
TEST (MenuBarShapeButton, pressedIconIsDrawnAt92PercentCentred)
{
    MenuBarShapeButton b;
    Path square;
    square.addRectangle (0.0f, 0.0f, 100.0f, 100.0f);
    b.setShape (square);
    b.setBounds (0, 0, 36, 36);
    // The button is 36 high and the content height 25, so the icon box starts at (36 − 25)/2 =
    // 5.5.
    b.setContentHeight (25.0f);
    b.normalColour = Colours::white;

    const auto up = paintedArea (render (b, false));
    // Pressed, the icon is 0.92 × 25 = 23 and starts at (36 − 23)/2 = 6.5. Anti-aliasing touches
    // pixels 6 to 29, which is 24 pixels.
    const auto down = paintedArea (render (b, true));

    EXPECT_EQ (up, Rectangle<int> (5, 5, 26, 26));   // 5.5 to 30.5, anti-aliased
    EXPECT_EQ (down, Rectangle<int> (6, 6, 24, 24)); // 23 × 23 from 6.5
    // Pressing shrinks the icon about its own centre, so the visible area stays centred.
    EXPECT_EQ (up.getCentre(), down.getCentre());
}

// Hover, the `highlighted` flag here, does not change the colour. A toggle that is on selects
// `highlightColour`, and any disabled ancestor selects `dimmedColour`.
TEST (MenuBarShapeButton, contentColourFollowsEnabledAndToggleStateNotHover)
{
    MenuBarShapeButton b;
    Path square;
    square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    b.setShape (square);
    b.setBounds (0, 0, 20, 20);
    b.normalColour = Colours::red;
    b.highlightColour = Colours::lime;
    b.dimmedColour = Colours::grey;

    const auto centre = [&] (bool highlighted) {
        Image img (Image::ARGB, 20, 20, true);
        Graphics g (img);
        b.paintButton (g, highlighted, false);
        return img.getPixelAt (10, 10);
    };

    EXPECT_EQ (centre (false), Colours::red);
    EXPECT_EQ (centre (true), Colours::red);
    b.setToggleState (true, dontSendNotification);
    EXPECT_EQ (centre (false), Colours::lime);

    Component parent;
    parent.addAndMakeVisible (b);
    parent.setEnabled (false);
    EXPECT_EQ (centre (false), Colours::grey) << "a disabled ancestor dims it";
}

TEST (MenuBarShapeButton, newIconTakesTheHeightOfTheOldOne)
{
    MenuBarShapeButton b;
    b.setBounds (0, 0, 100, 40);
    Path small, big;
    small.addRectangle (0.0f, 0.0f, 4.0f, 2.0f);
    big.addRectangle (0.0f, 0.0f, 300.0f, 100.0f);

    b.setShape (small);
    EXPECT_EQ (b.getShape().getBounds().getHeight(), 2.0f) << "a first icon is left as it is";
    // The 40-high, 100-wide button gives a box of 80 × 20 at (10, 10). The 4 × 2 shape is scaled
    // by 10 to 40 × 20 and centred, so it starts at x = 30.
    b.setContentHeight (20.0f); // the box (10, 10, 80, 20)
    EXPECT_EQ (b.getShape().getBounds(), Rectangle<float> (30.0f, 10.0f, 40.0f, 20.0f));
    // The width comes from the shape's aspect ratio: 2 × 10 = 20.
    EXPECT_EQ (b.getContentWidthForHeight (10.0f), 20);

    // The 300 × 100 shape is scaled to the old icon's height of 20, so it becomes 60 wide and is
    // centred at 50. Its width for height 10 is then 30.
    b.setShape (big);
    EXPECT_NEAR (b.getShape().getBounds().getHeight(), 20.0f, 1e-4f);
    EXPECT_NEAR (b.getShape().getBounds().getCentreX(), 50.0f, 1e-4f);
    EXPECT_EQ (b.getContentWidthForHeight (10.0f), 30);

    // An empty path has no width at any height.
    b.setShape (Path());
    EXPECT_EQ (b.getContentWidthForHeight (10.0f), 0);
}

// Each hook runs at its own mouse event. `isRightButtonClick` is true only while the mouse-down
// hook runs and false again once `mouseDown` has returned.
TEST (MenuBarButton, hooksRunAroundThePressAndSeeTheRightButton)
{
    MenuBarShapeButton b;
    b.setBounds (0, 0, 20, 20);
    StringArray calls;
    bool rightDuringDown = false;
    b.onMouseEnterFunc = [&] { calls.add ("enter"); };
    b.onMouseDownFunc = [&] { calls.add ("down"); rightDuringDown = b.isRightButtonClick(); };
    b.onMouseUpFunc = [&] { calls.add ("up"); };
    b.onMouseExitFunc = [&] { calls.add ("exit"); };

    const ModifierKeys right (ModifierKeys::rightButtonModifier);
    b.mouseEnter (mouseEvent (b, { 5, 5 }));
    b.mouseDown (mouseEvent (b, { 5, 5 }, right, { 5, 5 }));
    EXPECT_TRUE (rightDuringDown);
    EXPECT_FALSE (b.isRightButtonClick());
    b.mouseUp (mouseEvent (b, { 5, 5 }, right, { 5, 5 }));
    b.mouseExit (mouseEvent (b, { 30, 5 }));
    // A left press after the right-button sequence must clear the flag again during the hook.
    b.mouseDown (mouseEvent (b, { 5, 5 }, leftButton, { 5, 5 }));
    EXPECT_FALSE (rightDuringDown);

    EXPECT_EQ (calls, StringArray ({ "enter", "down", "up", "exit", "down" }));
}

//==============================================================================
struct AlternativeTextCase
{
    // The text shown while Alt is held. The first case below leaves it without text.
    const char* alternative;
    bool enabled;
    bool expectShown;
};

class MenuBarTextAlternative : public ::testing::TestWithParam<AlternativeTextCase>
{
};

// The alternative is shown only when Alt is held over an enabled button that has an alternative
// text. Releasing Alt hides it and pressing it again shows it again. Leaving the button hides it
// even while Alt is still held.
TEST_P (MenuBarTextAlternative, showsOnlyWithOptionHeldAndATextToShow)
{
    const auto c = GetParam();
    MenuBarTextButton b;
    b.setBounds (0, 0, 80, 30);
    b.setText ("Copy");
    b.setAlternativeText (c.alternative);
    b.setEnabled (c.enabled);
    const ModifierKeys alt (ModifierKeys::altModifier);

    b.mouseEnter (mouseEvent (b, { 5, 5 }, alt));
    EXPECT_EQ (b.isShowingAlternative(), c.expectShown);
    b.modifierKeysChanged (ModifierKeys());
    EXPECT_FALSE (b.isShowingAlternative());
    b.modifierKeysChanged (alt);
    EXPECT_EQ (b.isShowingAlternative(), c.expectShown);
    b.mouseExit (mouseEvent (b, { 90, 5 }, alt));
    EXPECT_FALSE (b.isShowingAlternative());
}

INSTANTIATE_TEST_SUITE_P (Cases, MenuBarTextAlternative,
                          ::testing::Values (AlternativeTextCase { "", true, false },
                                             AlternativeTextCase { "Copy L to R", true, true },
                                             AlternativeTextCase { "Copy L to R", false, false }));

TEST (MenuBarTextButton, widthIsMeasuredInLatoBoldAndRoundedUp)
{
    MenuBarTextButton b;
    b.setText ("Snapshot:");
    b.setContentHeight (30.0f);

    // The measurement uses a copy of the font at height 15, rounded up to whole pixels, so the
    // button's own 30-pixel font stays as it is.
    const auto w = b.getContentWidthForHeight (15.0f);
    EXPECT_EQ (b.getFont().getHeight(), 30.0f) << "measuring leaves the font as it was";
    EXPECT_EQ (b.getFont().getTypefaceName(), "Lato");
    EXPECT_EQ (w, (int) std::ceil (b.getFont().withHeight (15.0f).getStringWidthFloat ("Snapshot:")));
}

} // namespace
