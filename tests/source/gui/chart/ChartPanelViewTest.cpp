// The chart area assembled: children in their places and z-order, the meters
// fed from the unit's meter values, the grid following "GRAPH SCALE", and the
// zoom button's real pop-up under the test display.

#include "gui/chart/ChartPanelView.h"
#include "gui/theme/Cvx_GUI.h"
#include "parameters/ParamData.h"
#include "qv_meters/analyser/QvFftProcessor.h"

#include <gtest/gtest.h>
#include <qv_test/DesktopWindows.h>
#include <qv_test/GestureChecks.h>
#include <qv_test/ManualFrameClock.h>
#include <qv_test/MessageLoop.h>
#include <qv_test/TestPluginInstance.h>

using namespace ParamData;

namespace
{
// Builds a mouse event at the component's centre, with the component as both event component and
// originator, one click and the current time as event and mouse-down time, so handlers can be
// called directly without a desktop window.
juce::MouseEvent mouseAt (juce::Component& c, juce::ModifierKeys mods = {})
{
    const auto pos = c.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, 1,
                             false);
}

// Calls the handlers in the order enter, down, up, so a button that tracks hovering sees the
// pointer over it before the press.
void clickWithMouse (juce::Component& c)
{
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    c.mouseEnter (mouseAt (c));
    c.mouseDown (mouseAt (c, left));
    c.mouseUp (mouseAt (c, left));
}

/** The open pop-up's window: the innermost modal component. */
juce::Component* openMenuWindow()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    // Returns nullptr when nothing is modal, which the tests use to check that no pop-up is left
    // open.
    return modal.getNumModalComponents() > 0 ? modal.getModalComponent (0) : nullptr;
}

/** Moves the highlight down `steps` items and presses Return, as a user does with the keys. */
void chooseWithKeys (juce::Component& menuWindow, int steps)
{
    // The tests pass one step and then check the written graph scale rather than the highlight.
    for (int i = 0; i < steps; ++i)
        menuWindow.keyPressed (juce::KeyPress (juce::KeyPress::downKey));

    menuWindow.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
}

// Each test gets a fresh plugin instance, an engine prepared on stereo main buses and a view built
// on both.
struct ChartViewFixture : public ::testing::Test
{
    void SetUp() override
    {
        const auto layout = juce::QvFftBufferSetLayout::mainBuses (48000, 512, 2, 2);
        engine.prepareBuses (48000.0, layout);
        // Preparation finishes through the message loop, so the loop runs until the engine has a
        // FIFO and no pause pending; the ASSERT ends SetUp before a view is built on an engine
        // that is not ready.
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([this] { return engine.getFifoCapacity() > 0 && ! engine.isPauseRequested(); }, 20000));
        makeView();
    }

    void TearDown() override
    {
        // Order matters: the view's pop-up is dismissed before the view dies, the queue is drained
        // so pending dismissal callbacks run while the instance still exists, and only then is
        // every gesture checked as ended.
        juce::PopupMenu::dismissAllActiveMenus();
        view.reset();
        qv_test::drainMessageQueue();
        qv_test::expectAllGestureDepthsZero (manager());
    }

    void makeView()
    {
        // Can be called again: the new view replaces the old one, which is destroyed by the
        // unique_ptr assignment.
        view = std::make_unique<ChartPanelView> (engine, manager(), &clock);
        // Placed at y 100 with the main view's width and the design height; the child rectangles
        // in the first test are checked against this size.
        view->setBounds (0, 100, mainViewWidth, ChartPanelView::designHeight);
        view->setVisible (true);
    }

    /** The width the main view gives the chart area. */
    static constexpr int mainViewWidth = 1250;

    CalvexaParamsManager& manager() { return instance.manager(); }
    // Writes with a null source, as a value coming from outside the view.
    void set (int id, const juce::var& v) { manager().setNonAutomatableParamValue (nullptr, id, v); }
    juce::var valueOf (int id) { return manager().getNonAutomatableParamValue (id); }
    bool popupMenuOpened() { return (bool) valueOf (naPopupMenuOpened); }

    // Members are destroyed in reverse order, so the view goes first, before the clock and engine
    // it was given and before the instance that owns the parameter manager.
    qv_test::TestPluginInstance instance;
    juce::QvFftProcessor engine;
    qv_test::ManualFrameClock clock;
    std::unique_ptr<ChartPanelView> view;
};
} // namespace

//==============================================================================
TEST_F (ChartViewFixture, childrenLieInTheirPlacesFromTheAnalyserAtTheBackToTheZoomButtonInFront)
{
    auto& v = *view;
    // Ordered back to front: entry i must be child i. The right meter ends at 1172 + 78 = 1250,
    // exactly the view's width.
    const std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> backToFront {
        { &v.getAnalyserView(), { 120, 15, 1038, 379 } },
        { &v.getChartBackground(), { 78, 0, 1095, 418 } },
        { &v.getChartPanel(), { 120, 15, 1038, 379 } },
        { &v.getMeterPanel (0), { 0, 0, 78, 432 } },
        { &v.getMeterPanel (1), { 1172, 0, 78, 432 } },
        { &v.getChartEdgeMask(), { 120, 15, 1038, 379 } },
        { &v.getZoomButton(), { 89, 380, 38, 28 } },
    };

    // An ASSERT so a wrong child count stops the test before the loop indexes children that may
    // not exist.
    ASSERT_EQ (v.getNumChildComponents(), (int) backToFront.size());

    for (int i = 0; i < (int) backToFront.size(); ++i)
    {
        EXPECT_EQ (v.getChildComponent (i), backToFront[(size_t) i].first) << "z position " << i;
        EXPECT_EQ (backToFront[(size_t) i].first->getBounds(), backToFront[(size_t) i].second) << "child " << i;
        EXPECT_TRUE (v.getLocalBounds().contains (backToFront[(size_t) i].second)) << "child " << i << " is cut off";
    }

    EXPECT_TRUE (v.isOpaque());
    EXPECT_EQ (v.getZoomButton().getName(), "Zoom Button");

    // The mask is only a look: the chart below it gets the mouse, the zoom button its own.
    EXPECT_EQ (v.getComponentAt (600, 200), &v.getChartPanel());
    // This point lies inside the mask's rectangle (120..1158, 15..394) near its corner, where the
    // fade is drawn, yet the chart panel still receives it.
    EXPECT_EQ (v.getComponentAt (125, 20), &v.getChartPanel());
    // (100, 390) is inside both the background (78..1173) and the zoom button (89..127, 380..408);
    // the button, being in front, wins.
    EXPECT_EQ (v.getComponentAt (100, 390), &v.getZoomButton());

    // The edges fade over 15 units into the background colour.
    const auto& mask = v.getChartEdgeMask().getMask();
    EXPECT_EQ (mask.topFade, 15);
    EXPECT_EQ (mask.rightFade, 15);
    EXPECT_TRUE (mask.topEnabled && mask.bottomEnabled && mask.leftEnabled && mask.rightEnabled);
    // Colour stops differ by side: the top gradient starts with the background colour, the bottom
    // ends with it, and the left's second stop is fully transparent.
    EXPECT_EQ (mask.topGradient.getColour (0), Cvx_GUI::backgroundColour);
    EXPECT_EQ (mask.bottomGradient.getColour (1), Cvx_GUI::backgroundColour);
    EXPECT_EQ (mask.leftGradient.getColour (1).getAlpha(), 0);
}

TEST_F (ChartViewFixture, aWheelOnTheAnalyserReachesTheEditorOnce)
{
    // The wheel is delivered through a real window peer, which needs a display.
    if (! qv_test::prepareForDesktopWindows())
        GTEST_SKIP() << "needs a display";

    // Counts every wheel event that reaches the editor, however it got there.
    struct Editor : juce::Component
    {
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
        int wheels = 0;
    };

    Editor editor;
    editor.setBounds (0, 0, mainViewWidth, 600);
    editor.addAndMakeVisible (*view);
    // The analyser must be on for its view to be visible and so hit by the pointer.
    set (naAnalyserOnOff, true);

    // The analyser itself under the pointer: what lies above it lets the pointer through.
    view->getChartPanel().setInterceptsMouseClicks (false, false);
    view->getChartBackground().setInterceptsMouseClicks (false, false);
    editor.addToDesktop (0);
    editor.setVisible (true);
    // Analyser centre in editor coordinates: its bounds (120, 15, 1038, 379) give the centre (639,
    // 204), plus the view's position (0, 100) gives (639, 304).
    const auto pointer = view->getAnalyserView().getBounds().getCentre().toFloat() + view->getPosition().toFloat();
    // Checks that the hit test really lands on the analyser; otherwise the wheel count below would
    // test some other component.
    ASSERT_EQ (editor.getComponentAt (pointer.toInt()), &view->getAnalyserView());

    // Passed up from the analyser to the editor, and by nothing else besides.
    editor.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, pointer,
                                        juce::Time::currentTimeMillis(), { 0.0f, 0.5f, false, false, false });
    // Exactly one: the event bubbles up to the editor, and no component on the way forwards it a
    // second time.
    EXPECT_EQ (editor.wheels, 1);

    // The view is detached before the local editor is destroyed, so TearDown later destroys a view
    // with no parent.
    editor.removeFromDesktop();
    editor.removeChildComponent (view.get());
}

TEST_F (ChartViewFixture, theAnalyserShowsOnlyWhileTheViewIsShownAndTheAnalyserIsOn)
{
    set (naAnalyserOnOff, true);
    EXPECT_TRUE (view->getAnalyserView().isVisible());

    view->setVisible (false);
    EXPECT_FALSE (view->getAnalyserView().isVisible());
    view->setVisible (true);
    EXPECT_TRUE (view->getAnalyserView().isVisible());
    // Showing the view again must not reorder its children.
    EXPECT_EQ (view->getChildComponent (view->getNumChildComponents() - 1), &view->getZoomButton())
        << "the zoom button stays in front after the view was shown again";

    // Showing the chart area again does not bring back an analyser that is off.
    set (naAnalyserOnOff, false);
    view->setVisible (false);
    view->setVisible (true);
    EXPECT_FALSE (view->getAnalyserView().isVisible());
    EXPECT_FALSE (view->isAnalyserOn());
}

//==============================================================================
struct MeterCase
{
    // id is the parameter written; panel 0 holds the In values and panel 1 the Out values; channel
    // 0 is L and 1 is R; hold selects the hold diode instead of the bar.
    int id;
    int panel, channel;
    bool hold;
};

TEST_F (ChartViewFixture, everyPeakValueReachesItsMeterOnThePeakScale)
{
    const MeterCase cases[] = {
        { naInLvlPeakL, 0, 0, false },
        { naInLvlPeakR, 0, 1, false },
        { naInLvlPeakPhL, 0, 0, true },
        { naInLvlPeakPhR, 0, 1, true },
        { naOutLvlPeakL, 1, 0, false },
        { naOutLvlPeakR, 1, 1, false },
        { naOutLvlPeakPhL, 1, 0, true },
        { naOutLvlPeakPhR, 1, 1, true },
    };

    // dB value -> level on the peak scale (top +3, range 18).
    const std::pair<float, float> levels[] = { { 5.0f, 0.0f }, { 0.0f, -3.0f }, { -30.0f, -18.0f }, { -100.0f, -18.0f } };

    for (const auto& c : cases)
    {
        auto& panel = view->getMeterPanel (c.panel);
        // The cast lets bars and hold diodes be read through the same IOMeterPeak getLevel.
        IOMeterPeak& meter = c.hold ? panel.getHoldDiode (c.channel) : static_cast<IOMeterPeak&> (panel.getMeter (c.channel));

        for (const auto& [db, level] : levels)
        {
            set (c.id, db);
            EXPECT_FLOAT_EQ (meter.getLevel(), level) << naParamName[c.id] << " at " << db << " dB";
        }
    }
}

TEST_F (ChartViewFixture, switchingToRmsShowsTheRmsValuesAtOnceAndIgnoresPeakValuesAfter)
{
    // RMS values written while the peak scale is shown are kept and shown at the switch.
    set (naInLvlRmsL, -13.5f);
    set (naOutLvlRmsPhR, -27.0f);
    set (naInLvlPeakL, 0.0f);
    // 0 dB on the peak scale (top +3) is level -3.
    EXPECT_FLOAT_EQ (view->getMeterPanel (0).getMeter (0).getLevel(), -3.0f);

    set (naLevelMeterType, 1);

    for (int panel : { 0, 1 })
    {
        EXPECT_EQ (view->getMeterPanel (panel).getMeterMode(), 1);
        EXPECT_FLOAT_EQ (view->getMeterPanel (panel).getTopDb(), 0.0f);
        // The RMS scale has top 0 and range 27, so a level equals its dB value within that range.
        EXPECT_FLOAT_EQ (view->getMeterPanel (panel).getRangeDb(), 27.0f);
    }

    EXPECT_FLOAT_EQ (view->getMeterPanel (0).getMeter (0).getLevel(), -13.5f) << "delivered at the switch";
    EXPECT_FLOAT_EQ (view->getMeterPanel (1).getHoldDiode (1).getLevel(), -27.0f);
    // -13.5 is half of the range 27, so half of the 56 segments stay unlit.
    EXPECT_EQ (view->getMeterPanel (0).getMeter (0).getNumUnlitSegments(), 28) << "half of 56 segments";

    set (naInLvlPeakL, 3.0f);
    EXPECT_FLOAT_EQ (view->getMeterPanel (0).getMeter (0).getLevel(), -13.5f) << "peak values no longer reach the meters";

    // And back: the peak values return at once.
    set (naLevelMeterType, 0);
    // The last peak value written, 3 dB, is shown at once: 3 minus the top of 3 gives 0.
    EXPECT_FLOAT_EQ (view->getMeterPanel (0).getMeter (0).getLevel(), 0.0f);
    set (naInLvlRmsL, -1.0f);
    // In peak mode RMS writes no longer reach the meters.
    EXPECT_FLOAT_EQ (view->getMeterPanel (0).getMeter (0).getLevel(), 0.0f);
}

TEST_F (ChartViewFixture, rmsChosenBeforeTheViewExistsIsShownFromTheStart)
{
    set (naLevelMeterType, 1);
    set (naOutLvlRmsL, -6.0f);
    // Replaces the fixture's view, so the new one must read the meter type and values already
    // stored at construction.
    makeView();

    EXPECT_EQ (view->getMeterPanel (1).getModeText(), "RMS");
    EXPECT_FLOAT_EQ (view->getMeterPanel (1).getMeter (0).getLevel(), -6.0f);
}

TEST_F (ChartViewFixture, graphScaleRelabelsTheGridAndTheButton)
{
    EXPECT_EQ (view->getChartBackground().getGraphScale(), 0);
    // Scale 0 is labelled "-15" and scale 1 "-6".
    EXPECT_EQ (view->getZoomButton().getButtonText(), "-15");

    set (naGraphScale, 1);
    EXPECT_EQ (view->getChartBackground().getGraphScale(), 1);
    EXPECT_EQ (view->getZoomButton().getButtonText(), "-6");
    EXPECT_EQ (view->getZoomButton().getScaleIndex(), 1);

    set (naGraphScale, 0);
    EXPECT_EQ (view->getChartBackground().getGraphScale(), 0);
    EXPECT_EQ (view->getZoomButton().getButtonText(), "-15");
}

TEST_F (ChartViewFixture, hoveringTheZoomButtonPublishesItsHint)
{
    auto& button = view->getZoomButton();
    button.mouseEnter (mouseAt (button));
    EXPECT_TRUE (button.isHovered());
    // Hovering publishes the hovered control's parameter id, here naGraphScale, in
    // naNonAutomatableParamId; leaving resets it to -1.
    EXPECT_EQ ((int) valueOf (naNonAutomatableParamId), (int) naGraphScale);

    button.mouseExit (mouseAt (button));
    EXPECT_FALSE (button.isHovered());
    EXPECT_EQ ((int) valueOf (naNonAutomatableParamId), -1);
    // Hovering alone must begin no gesture.
    qv_test::expectAllGestureDepthsZero (manager());
}

//==============================================================================
class ZoomPopup : public ChartViewFixture
{
protected:
    void SetUp() override
    {
        // Checked before the base SetUp, so no engine is prepared for a test that is skipped.
        if (! qv_test::prepareForDesktopWindows())
            GTEST_SKIP() << "no display";

        ChartViewFixture::SetUp();
    }

    juce::Component& openWithClick()
    {
        clickWithMouse (view->getZoomButton());
        EXPECT_TRUE (popupMenuOpened());
        auto* window = openMenuWindow();
        EXPECT_NE (window, nullptr);
        // A static fallback keeps the returned reference valid when the EXPECT above has already
        // failed.
        static juce::Component none;
        return window != nullptr ? *window : none;
    }
};

TEST_F (ZoomPopup, choosingSixDbWritesTheScaleAndClosesTheFlag)
{
    auto& window = openWithClick();
    auto* menu = view->getZoomButton().getPopupMenu();
    ASSERT_NE (menu, nullptr);

    juce::StringArray items;
    // Each item is listed with " [x]" appended when ticked, so order and tick state are compared
    // in one string.
    for (juce::PopupMenu::MenuItemIterator it (*menu); it.next();)
        items.add (it.getItem().text + (it.getItem().isTicked ? " [x]" : ""));

    EXPECT_EQ (items.joinIntoString ("|"), juce::String (juce::CharPointer_UTF8 ("\xc2\xb1"
                                                                                 "6dB|\xc2\xb1"
                                                                                 "15dB [x]")));
    // The pop-up's look and feel reports two items while open and 0 after closing.
    EXPECT_EQ (view->getZoomButton().getPopupLookAndFeel().getMenuItemCount(), 2);

    // The window must still be the same modal component before keys are sent to it.
    ASSERT_EQ (openMenuWindow(), &window);
    chooseWithKeys (window, 1);
    // The menu's result arrives asynchronously; draining runs it before the checks.
    qv_test::drainMessageQueue();

    EXPECT_EQ ((int) valueOf (naGraphScale), 1);
    EXPECT_EQ (view->getZoomButton().getButtonText(), "-6");
    EXPECT_FALSE (popupMenuOpened());
    EXPECT_EQ (view->getZoomButton().getPopupLookAndFeel().getMenuItemCount(), 0);
    qv_test::expectAllGestureDepthsZero (manager());
}

TEST_F (ZoomPopup, dismissingLeavesTheScaleButClearsTheFlag)
{
    // Scale 1 is set first so the check shows that dismissal writes nothing.
    set (naGraphScale, 1);
    openWithClick();

    juce::PopupMenu::dismissAllActiveMenus();
    qv_test::drainMessageQueue();

    EXPECT_EQ ((int) valueOf (naGraphScale), 1);
    EXPECT_FALSE (popupMenuOpened());
    qv_test::expectAllGestureDepthsZero (manager());
}

TEST_F (ZoomPopup, destroyingTheViewWithThePopupOpenClearsTheFlag)
{
    openWithClick();
    ASSERT_TRUE (popupMenuOpened());

    // Destroying the view with its pop-up open must clear the flag synchronously.
    view.reset();
    EXPECT_FALSE (popupMenuOpened()) << "cleared at once, not left for the next editor";

    qv_test::drainMessageQueue();
    EXPECT_FALSE (popupMenuOpened());
    EXPECT_EQ (openMenuWindow(), nullptr);
    qv_test::expectAllGestureDepthsZero (manager());
}

TEST_F (ZoomPopup, openingAgainReplacesThePopupAndItsChoiceStillCounts)
{
    openWithClick();
    auto& second = openWithClick();
    // The second open closes the first pop-up, leaving one modal component.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1) << "the first pop-up is gone";
    EXPECT_TRUE (popupMenuOpened());

    // The first pop-up's dismissal arrives after this choice and must not undo it.
    chooseWithKeys (second, 1);
    qv_test::drainMessageQueue();
    EXPECT_EQ ((int) valueOf (naGraphScale), 1);
    EXPECT_FALSE (popupMenuOpened());
    qv_test::expectAllGestureDepthsZero (manager());
}

TEST_F (ZoomPopup, replacingOrClosingItsPopupLeavesOtherMenusOpen)
{
    // A menu of another editor, in this instance or another one of the process.
    juce::Component otherEditor;
    otherEditor.setBounds (0, 0, 400, 300);
    otherEditor.setVisible (true);
    juce::PopupMenu otherMenu;
    otherMenu.addItem (1, "other");
    int otherResult = -1;
    otherMenu.showMenuAsync (juce::PopupMenu::Options().withParentComponent (&otherEditor),
                             [&otherResult] (int result) { otherResult = result; });
    // A SafePointer becomes null if the other menu's window is deleted, which otherStillOpen
    // checks first.
    const juce::Component::SafePointer<juce::Component> otherWindow (openMenuWindow());
    ASSERT_NE (otherWindow, nullptr);

    // Closing a menu hides it and ends its modal state at once. The message
    // loop is not run in between: a menu also closes itself on its own timer
    // when the process loses the keyboard focus to another window of the
    // test display.
    const auto otherStillOpen = [&otherWindow] {
        return otherWindow != nullptr && otherWindow->isVisible() && otherWindow->isCurrentlyModal (false);
    };

    // The other menu is modal, so the button's click action is called directly.
    auto& button = view->getZoomButton();
    button.openZoomSelector();
    button.openZoomSelector(); // replaces its own pop-up
    EXPECT_TRUE (popupMenuOpened());
    EXPECT_TRUE (otherStillOpen()) << "the other menu was closed by the replacement";

    view.reset(); // closes its own pop-up with it
    EXPECT_FALSE (popupMenuOpened());
    EXPECT_TRUE (otherStillOpen()) << "the other menu was closed with the view";
    // -1 means the other menu's callback has not yet run.
    EXPECT_EQ (otherResult, -1);

    juce::PopupMenu::dismissAllActiveMenus();
    qv_test::drainMessageQueue();
    // Dismissed without a choice, the other menu reports 0 once the queue is drained.
    EXPECT_EQ (otherResult, 0);
    EXPECT_EQ (openMenuWindow(), nullptr);
    EXPECT_FALSE (popupMenuOpened());
    qv_test::expectAllGestureDepthsZero (manager());
}
