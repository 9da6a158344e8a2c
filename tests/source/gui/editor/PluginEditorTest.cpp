// The whole editor window on a real plug-in instance: its size by the scale
// model, the placement and z-order of its parts, the snapshot strip, the
// hover state "MOUSE OVER EDITOR", and what it leaves behind when closed.

#include "gui/editor/PluginEditor.h"
#include "gui/analyser/CvxFftSettingsWindow.h"
#include "parameters/ParamData.h"
#include "processor/PluginInstance.h"

#include <gtest/gtest.h>
#include <qv_test/DesktopWindows.h>
#include <qv_test/GestureChecks.h>
#include <qv_test/ManualFrameClock.h>
#include <qv_test/MessageLoop.h>

using namespace ParamData;

namespace
{
/** A synthetic mouse event on `c` at `pos` (in c's coordinates). */
juce::MouseEvent mouseEventOn (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods = {})
{
    // The event treats `c` as both its target and its originator, with the press position equal to
    // `pos` and a click count of 1.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, 1,
                             false);
}

juce::MouseEvent mouseAtCentre (juce::Component& c, juce::ModifierKeys mods = {})
{
    // A convenience form of mouseEventOn that aims at the centre of `c`'s local bounds.
    return mouseEventOn (c, c.getLocalBounds().getCentre().toFloat(), mods);
}

// Gives each case a real plug-in instance whose editors use this fixture's manual frame clock. Its
// preset folders sit in a temporary folder of their own.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh UUID makes the folder name unique, so cases running at the same time never share
        // files.
        root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qv-editor-" + juce::Uuid().toString());
        ASSERT_TRUE (root.createDirectory().wasOk());

        // The factory passes `clock` to every editor this instance creates, including those made
        // later in a test.
        instance = std::make_unique<CalvexaPluginInstance> (
            [this] (CalvexaPluginInstance& i, CalvexaParamsManager& m) -> juce::AudioProcessorEditor* { return new CalvexaAudioProcessorEditor (i, m, &clock); },
            PresetFiles::Locations { root.getChildFile ("config"), root.getChildFile ("Documents") });
        // Stops the instance's automatic connect timer so it cannot fire during a test.
        instance->getUnitLink().stopAutoConnectTimer();
        instance->addListener (&host);
    }

    void TearDown() override
    {
        // Open menus are dismissed first, so none outlives the editor it came from.
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        // Each reset is followed by a drain, so messages posted while one object is destroyed are
        // handled before the next is torn down.
        qv_test::drainMessageQueue();
        instance->removeListener (&host);
        instance.reset();
        qv_test::drainMessageQueue();
        root.deleteRecursively();
    }

    CalvexaAudioProcessorEditor& openEditor()
    {
        // The cast holds because the factory given in SetUp always builds a
        // CalvexaAudioProcessorEditor.
        editor.reset (static_cast<CalvexaAudioProcessorEditor*> (instance->createEditor()));
        // Lets the editor's queued start-up messages run before a test looks at it.
        qv_test::drainMessageQueue();
        return *editor;
    }

    CalvexaParamsManager& manager() { return instance->getCalvexaParamsManager(); }
    // Writes with a null source, as a host or state load would, not as the editor.
    void set (int id, const juce::var& v) { manager().setNonAutomatableParamValue (nullptr, id, v); }
    juce::var valueOf (int id) { return manager().getNonAutomatableParamValue (id); }

    // The final check for interaction tests: no gesture is left open in the store, and the host
    // spy saw each begun gesture ended.
    void expectGesturesSettled()
    {
        qv_test::expectAllGestureDepthsZero (manager());
        host.expectMatched();
    }

    juce::File root;
    // Declared before `instance` and `editor`, so it is destroyed after both of them, though they
    // hold its address.
    qv_test::ManualFrameClock clock;
    std::unique_ptr<CalvexaPluginInstance> instance;
    qv_test::HostGestureSpy host;
    std::unique_ptr<CalvexaAudioProcessorEditor> editor;
};
} // namespace

//==============================================================================
TEST_F (EditorFixture, opensAtTheDefaultScaleWithTheStripClosedAndNoHints)
{
    auto& e = openEditor();
    // At scale 1.15: 1000 × 1.15 = 1150 wide. The children are laid out 1250 wide and scaled by
    // 1.15 / 1.25 = 0.92, which also gives 1150.
    EXPECT_EQ (e.getWidth(), 1150);
    EXPECT_EQ (e.getHeight(), 678);
    // The base height is the height at scale 1.0. 678 is 590 × 1.15 = 678.5 taken to an integer.
    EXPECT_EQ (e.getLastBaseHeight(), 590);
    EXPECT_EQ (instance->getNumOpenEditors(), 1);

    EXPECT_FALSE (e.getSnapshotHolder().isVisible());
    EXPECT_FALSE (e.getHintBar().isVisible());
    EXPECT_TRUE (e.getMenuBar().isVisible());
    EXPECT_TRUE (e.getMainView().isVisible());
    EXPECT_TRUE (e.getResizeCorner().isVisible());
    EXPECT_EQ (e.getResizeCorner().getBounds(), juce::Rectangle<int> (1150 - 16, 678 - 16, 16, 16)) << "14 × 1.15 rounds to 16";

    // Children in design units, drawn at 1.15 / 1.25.
    EXPECT_EQ (e.getMenuBar().getBounds(), juce::Rectangle<int> (0, 0, 1250, 31));
    EXPECT_EQ (e.getSnapshotHolder().getBounds(), juce::Rectangle<int> (0, 31, 1250, 112));
    EXPECT_EQ (e.getMainView().getBounds(), juce::Rectangle<int> (0, 31, 1250, 706));
    EXPECT_EQ (e.getMainView().getTransform(), juce::AffineTransform::scale (1.15f / 1.25f));
    EXPECT_EQ (e.getMenuBar().getTransform(), juce::AffineTransform::scale (1.15f / 1.25f));

    // Back to front: menu bar, main view, strip, then the two kept on top.
    const juce::Component* order[] = { &e.getMenuBar(), &e.getMainView(), &e.getSnapshotHolder(), &e.getHintBar(),
                                       &e.getResizeCorner() };
    // Exactly five children: any extra would break the z-order check below.
    ASSERT_EQ (e.getNumChildComponents(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (e.getChildComponent (i), order[i]) << "z position " << i;

    editor.reset();
    // Destroying the editor must also unregister it from the instance's open-editor count.
    EXPECT_EQ (instance->getNumOpenEditors(), 0);
}

// One window configuration and its expected size. baseHeight is the height at scale 1.0, e.g. 590,
// plus 90 for the strip and 40 for the hints.
struct SizeCase
{
    float scale;
    bool strip, hints;
    int width, height, baseHeight;
};

TEST_F (EditorFixture, windowSizeFollowsScaleStripAndHints)
{
    auto& e = openEditor();
    // For example, at scale 0.75 with strip and hints the base is 720, so the height is 720 × 0.75
    // = 540.
    const SizeCase cases[] = {
        { 1.0f, false, false, 1000, 590, 590 },
        { 1.0f, false, true, 1000, 630, 630 },
        { 1.0f, true, false, 1000, 680, 680 },
        { 1.0f, true, true, 1000, 720, 720 },
        { 0.5f, false, false, 500, 295, 590 },
        { 0.75f, true, true, 750, 540, 720 },
        { 2.0f, false, true, 2000, 1260, 630 },
    };

    for (const auto& c : cases)
    {
        set (naSnapshotVisible, c.strip);
        set (naHintsVisible, c.hints);
        // The scale is written last, so each case's window size is checked with its strip and hint
        // settings already in place.
        set (naScaleFactor, c.scale);
        const auto where = "scale " + std::to_string (c.scale) + " strip " + std::to_string (c.strip) + " hints " + std::to_string (c.hints);

        EXPECT_EQ (e.getWidth(), c.width) << where;
        EXPECT_EQ (e.getHeight(), c.height) << where;
        EXPECT_EQ (e.getLastBaseHeight(), c.baseHeight) << where;
        EXPECT_EQ (e.getSnapshotHolder().isVisible(), c.strip) << where;
        // 143 = the 31-unit menu bar plus the 112-unit strip; without the strip, the main view
        // starts right below the menu bar.
        EXPECT_EQ (e.getMainView().getY(), c.strip ? 143 : 31) << where;
        EXPECT_EQ (e.getHintBar().isVisible(), c.hints) << where;

        if (c.hints)
        {
            // The hint bar is 40 units high times the scale, at the window's bottom; at 2.0 it is
            // 80 pixels of 1260.
            const auto barHeight = juce::roundToInt (40 * c.scale);
            EXPECT_EQ (e.getHintBar().getBounds(), juce::Rectangle<int> (0, c.height - barHeight, c.width, barHeight)) << where;
        }

        // The resize corner is 14 units times the scale in the bottom-right corner, e.g. 7 at 0.5
        // and 28 at 2.0.
        const auto corner = juce::roundToInt (14 * c.scale);
        EXPECT_EQ (e.getResizeCorner().getBounds(), juce::Rectangle<int> (c.width - corner, c.height - corner, corner, corner)) << where;
    }

    // Out of range: the window keeps its size, the content still scales.
    set (naScaleFactor, 2.5f);
    // 2000 is the width left by the last table case, scale 2.0.
    EXPECT_EQ (e.getWidth(), 2000);
    EXPECT_EQ (e.getMainView().getTransform(), juce::AffineTransform::scale (2.5f / 1.25f));
    set (naScaleFactor, 0.4f);
    EXPECT_EQ (e.getWidth(), 2000);
    EXPECT_EQ (e.getMainView().getTransform(), juce::AffineTransform::scale (0.4f / 1.25f));

    // Something that is no number at all changes nothing.
    set (naScaleFactor, juce::var ("big"));
    // Neither the width nor the transform from the 0.4 write changes.
    EXPECT_EQ (e.getWidth(), 2000);
    EXPECT_EQ (e.getMainView().getTransform(), juce::AffineTransform::scale (0.4f / 1.25f));
    expectGesturesSettled();
}

TEST_F (EditorFixture, aHostImposedSizeMovesOnlyTheHintBarAndCorner)
{
    set (naHintsVisible, true);
    auto& e = openEditor();
    // The size comes from outside, as a host resize would, while the scale stays at 1.15.
    e.setSize (900, 700);

    // Only the hint bar and corner follow the new size: the bar spans the new width, 46 = 40 ×
    // 1.15 rounded, at the new bottom.
    EXPECT_EQ (e.getHintBar().getBounds(), juce::Rectangle<int> (0, 700 - 46, 900, 46));
    EXPECT_EQ (e.getResizeCorner().getBounds(), juce::Rectangle<int> (900 - 16, 700 - 16, 16, 16));
    // The content transform keeps the scale setting and ignores the imposed size.
    EXPECT_EQ (e.getMainView().getTransform(), juce::AffineTransform::scale (1.15f / 1.25f));
    EXPECT_TRUE (e.isResizable());
}

//==============================================================================
TEST_F (EditorFixture, mainViewHoldsHeaderChartAreaAndBandControlsPlace)
{
    auto& view = openEditor().getMainView();
    EXPECT_EQ (view.getComponentID(), "CalvexaView");
    EXPECT_TRUE (view.isOpaque());
    // The three parts fill the 706-unit main view: 100 + 441 + 165.
    EXPECT_EQ (view.getHeader().getBounds(), juce::Rectangle<int> (0, 0, 1250, 100));
    EXPECT_EQ (view.getChartArea().getBounds(), juce::Rectangle<int> (0, 100, 1250, 441)) << "rows 100 to 540";
    EXPECT_EQ (view.getBandControls().getBounds(), juce::Rectangle<int> (0, 541, 1250, 165)) << "rows 541 to 705";
    EXPECT_TRUE (view.getBandControls().isOpaque());

    // Built and stacked in this order: header, chart area, band controls.
    ASSERT_EQ (view.getNumChildComponents(), 3);
    EXPECT_EQ (view.getChildComponent (0), &view.getHeader());
    EXPECT_EQ (view.getChildComponent (1), &view.getChartArea());
    EXPECT_EQ (view.getChildComponent (2), &view.getBandControls());

    // The analyser stays hidden while it is off and draws behind the grid.
    auto& chart = view.getChartArea();
    // As child 0, the analyser is painted before its siblings, so it lies behind the grid.
    EXPECT_EQ (chart.getChildComponent (0), &chart.getAnalyserView());
    set (naAnalyserOnOff, false);
    EXPECT_FALSE (chart.getAnalyserView().isVisible());
    set (naAnalyserOnOff, true);
    EXPECT_TRUE (chart.getAnalyserView().isVisible());
    // The analyser and every curve node below must share the 6 Hz to 50 kHz axis, so their lines
    // agree.
    EXPECT_EQ (chart.getAnalyserView().getBuilder().minFrequency, 6.0f);
    EXPECT_EQ (chart.getAnalyserView().getBuilder().maxFrequency, 50000.0f);

    // The curves span the same axis, down to the audition overlays.
    auto& graphRoot = chart.getChartPanel().getGraphRoot();
    EXPECT_EQ (graphRoot.getChartFrequencyRange(), juce::Range<float> (6.0f, 50000.0f));
    ASSERT_GT (graphRoot.getNumChildNodes(), 0);
    for (int i = 0; i < graphRoot.getNumChildNodes(); ++i)
        EXPECT_EQ (graphRoot.getChildNode (i)->getChartFrequencyRange(), juce::Range<float> (6.0f, 50000.0f));
    for (auto& overlay : chart.getChartPanel().getAuditionNodes())
        EXPECT_EQ (overlay->getChartFrequencyRange(), juce::Range<float> (6.0f, 50000.0f));
}

TEST_F (EditorFixture, theStripStandsForTheSnapshotParameter)
{
    auto& e = openEditor();
    auto& strip = e.getSnapshotHolder().getStrip();

    // The strip and each of its buttons map to the snapshot parameter; unrelated parts report -1.
    EXPECT_EQ (e.getControlParameterIndex (strip.getButton (4)), idSnapshot);
    EXPECT_EQ (e.getControlParameterIndex (strip), idSnapshot);
    EXPECT_EQ (e.getControlParameterIndex (e.getMainView().getChartArea()), -1);
    EXPECT_EQ (e.getControlParameterIndex (e.getMenuBar()), -1);

    // The current snapshot is lit; values beyond the ends pick the end buttons.
    const std::pair<float, int> cases[] = { { 7.0f, 7 }, { 31.0f, 31 }, { 40.0f, 31 }, { -3.0f, 0 }, { 12.9f, 12 } };

    for (const auto& [value, button] : cases)
    {
        // Called directly, as a parameter change notification would be, rather than through the
        // store.
        e.paramValueChanged (idSnapshot, value);
        EXPECT_TRUE (strip.getButton (button).getToggleState()) << value;

        // Exactly one of the 32 buttons may be lit for each value.
        for (int other = 0; other < 32; ++other)
        {
            if (other != button)
            {
                EXPECT_FALSE (strip.getButton (other).getToggleState()) << value << " lights " << other;
            }
        }
    }

    // Clicking a button selects that snapshot, through the manager's own gesture.
    strip.getButton (3).triggerClick();
    qv_test::drainMessageQueue();
    EXPECT_FLOAT_EQ (manager().getParamValue (idSnapshot), 3.0f);
    expectGesturesSettled();
}

TEST_F (EditorFixture, theSnapshotLabelSlidesTheStripWhileAHostLoadOpensItAtOnce)
{
    auto& e = openEditor();
    // The test starts from the default height, with the strip closed.
    ASSERT_EQ (e.getHeight(), 678);

    // The label flips the value as the editor's own write: the window grows at
    // once and the strip slides in.
    e.getMenuBar().getSnapshotLabel().triggerClick();
    qv_test::drainMessageQueue();
    EXPECT_TRUE ((bool) valueOf (naSnapshotVisible));
    EXPECT_EQ (e.getSnapshotHolder().getState(), juce::QvSnapshotsAnimated::opening);
    EXPECT_TRUE (e.getSnapshotHolder().isVisible());
    // The base height grows from 590 to 680 with the strip, and 680 × 1.15 = 782.
    EXPECT_EQ (e.getHeight(), 782) << "680 × 1.15";
    EXPECT_EQ (e.getMainView().getY(), 143);

    // A host state load closes it at once.
    set (naSnapshotVisible, false);
    // An outside write skips the animation: the strip is closed and hidden at once, and the window
    // is back to 678.
    EXPECT_EQ (e.getSnapshotHolder().getState(), juce::QvSnapshotsAnimated::closed);
    EXPECT_FALSE (e.getSnapshotHolder().isVisible());
    EXPECT_EQ (e.getHeight(), 678);
    EXPECT_EQ (e.getMainView().getY(), 31);
    expectGesturesSettled();
}

//==============================================================================
TEST_F (EditorFixture, mouseOverEditorStaysTrueAcrossChildrenAndFallsWhenThePointerLeaves)
{
    auto& e = openEditor();
    auto& header = e.getMainView().getHeader();
    auto& menu = e.getMenuBar();
    // The hover flag starts false on a freshly opened editor.
    ASSERT_FALSE ((bool) valueOf (naMouseOverEditor));

    // The editor hears its children's events as their nested mouse listener.
    e.mouseEnter (mouseAtCentre (header).getEventRelativeTo (&header));
    EXPECT_TRUE ((bool) valueOf (naMouseOverEditor));

    // From the header onto the menu bar: the exit lies inside the window.
    const auto menuCentreInHeader = header.getLocalPoint (&menu, menu.getLocalBounds().getCentre()).toFloat();
    e.mouseExit (mouseEventOn (header, menuCentreInHeader));
    EXPECT_TRUE ((bool) valueOf (naMouseOverEditor));
    e.mouseEnter (mouseAtCentre (menu));
    EXPECT_TRUE ((bool) valueOf (naMouseOverEditor));

    // Out of the window.
    e.mouseExit (mouseEventOn (e, { (float) e.getWidth() + 20.0f, 10.0f }));
    EXPECT_FALSE ((bool) valueOf (naMouseOverEditor));
    expectGesturesSettled();
}

TEST_F (EditorFixture, closingTheEditorClearsMouseOverEditor)
{
    auto& e = openEditor();
    e.mouseEnter (mouseAtCentre (e));
    ASSERT_TRUE ((bool) valueOf (naMouseOverEditor));

    editor.reset();
    // Destroying the editor must reset the flag, even though no exit event ever arrived.
    EXPECT_FALSE ((bool) valueOf (naMouseOverEditor));
}

//==============================================================================
class EditorWithPopup : public EditorFixture
{
protected:
    void SetUp() override
    {
        // Popup menus need real desktop windows, so without a display these cases are skipped.
        if (! qv_test::prepareForDesktopWindows())
            GTEST_SKIP() << "no display";

        EditorFixture::SetUp();
    }

    void openZoomMenu (CalvexaAudioProcessorEditor& e)
    {
        auto& zoom = e.getMainView().getChartArea().getZoomButton();
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        e.mouseEnter (mouseAtCentre (zoom));
        // Calling through the Component type reaches the button's mouse handlers by virtual
        // dispatch, whatever access the button's own declarations give them.
        auto& asComponent = static_cast<juce::Component&> (zoom);
        asComponent.mouseDown (mouseAtCentre (zoom, left));
        asComponent.mouseUp (mouseAtCentre (zoom, left));
        // The zoom menu opening must set the popup flag, which the tests below depend on.
        ASSERT_TRUE ((bool) valueOf (naPopupMenuOpened));
    }
};

TEST_F (EditorWithPopup, leavingTheWindowForTheZoomMenuKeepsTheEditorHovered)
{
    auto& e = openEditor();
    openZoomMenu (e);
    ASSERT_TRUE ((bool) valueOf (naMouseOverEditor));

    // The exit point is 30 pixels below the window; the flag stays set while the zoom menu is
    // open.
    e.mouseExit (mouseEventOn (e, { 10.0f, (float) e.getHeight() + 30.0f }));
    EXPECT_TRUE ((bool) valueOf (naMouseOverEditor)) << "the pointer is over the open menu";

    juce::PopupMenu::dismissAllActiveMenus();
    qv_test::drainMessageQueue();
    EXPECT_FALSE ((bool) valueOf (naPopupMenuOpened));

    // The same exit, now with no menu open, clears the flag.
    e.mouseExit (mouseEventOn (e, { 10.0f, (float) e.getHeight() + 30.0f }));
    EXPECT_FALSE ((bool) valueOf (naMouseOverEditor));
    expectGesturesSettled();
}

TEST_F (EditorWithPopup, closingTheEditorWithTheZoomMenuOpenLeavesTheNextEditorWorking)
{
    openZoomMenu (openEditor());
    editor.reset();
    // Closing the editor with the menu still open must clear both flags.
    EXPECT_FALSE ((bool) valueOf (naPopupMenuOpened));
    EXPECT_FALSE ((bool) valueOf (naMouseOverEditor));
    qv_test::drainMessageQueue();

    // The next editor of the instance hears the pointer leave again.
    auto& next = openEditor();
    next.mouseEnter (mouseAtCentre (next));
    // The exit at (-5, -5) lies outside the new editor; it must still clear the flag, so no state
    // is left over from the closed one.
    next.mouseExit (mouseEventOn (next, { -5.0f, -5.0f }));
    EXPECT_FALSE ((bool) valueOf (naMouseOverEditor));
    expectGesturesSettled();
}

//==============================================================================
TEST_F (EditorFixture, editorsShareOneDefaultLookAndFeelUntilTheLastCloses)
{
    // A second instance shares the same preset locations and editor factory, so two editors can be
    // open at once.
    auto second = std::make_unique<CalvexaPluginInstance> (
        [this] (CalvexaPluginInstance& i, CalvexaParamsManager& m) -> juce::AudioProcessorEditor* { return new CalvexaAudioProcessorEditor (i, m, &clock); },
        instance->getPresets().getLocations());
    second->getUnitLink().stopAutoConnectTimer();

    // Both close orders are run, so it does not matter which editor holds the look last.
    for (const bool closeFirstOneFirst : { true, false })
    {
        auto& first = openEditor();
        std::unique_ptr<juce::AudioProcessorEditor> other (second->createEditor());
        auto* shared = &first.getQuorvaneLookAndFeel();
        EXPECT_EQ (&static_cast<CalvexaAudioProcessorEditor&> (*other).getQuorvaneLookAndFeel(), shared);
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);
        // Each open editor holds the shared look, so the holder count equals the number of
        // editors.
        EXPECT_EQ (SharedDefaultLookAndFeel::getNumHolders(), 2);

        // Closing either one leaves the other's parts with the product's look,
        // the channel-mode alert among them.
        if (closeFirstOneFirst)
            editor.reset();
        else
            other.reset();

        EXPECT_EQ (SharedDefaultLookAndFeel::getNumHolders(), 1);
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);
        // The remaining default is still the product's look class, not only the same address.
        EXPECT_NE (dynamic_cast<QuorvaneLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);

        editor.reset();
        other.reset();
        // Once both editors are gone, no holder remains.
        EXPECT_EQ (SharedDefaultLookAndFeel::getNumHolders(), 0);
        EXPECT_EQ (dynamic_cast<QuorvaneLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr)
            << "the framework's own default once no editor is left";
    }

    EXPECT_EQ (second->getNumOpenEditors(), 0);
    second.reset();
    expectGesturesSettled();
}

TEST_F (EditorWithPopup, theMenuBarOpensTheAnalyserSettingsWindowWithTheHostFormatsKeys)
{
    auto& e = openEditor();
    // Opening is requested through the parameter, as a host or state load could; the menu bar then
    // creates the window.
    set (naAnalyserSettingsWindowOpen, true);
    auto* window = dynamic_cast<CvxFftSettingsWindow*> (e.getMenuBar().getFftSettingsWindow());
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isVisible());

    // Not a plug-in format the host named: reset with Command, fine with Shift.
    auto& settings = window->getSettings();
    // All four analyser settings sliders must use the same modifier pair.
    for (auto* knob : { &settings.getResolutionSlider(), &settings.getSpeedSlider(), &settings.getSlopeSlider(),
                        &settings.getZoomSlider() })
    {
        EXPECT_EQ (knob->getResetModifiers(), juce::ModifierKeys::commandModifier);
        EXPECT_EQ (knob->getFineModifiers(), juce::ModifierKeys::shiftModifier);
    }

    // Its close button tells the menu bar, and the window goes.
    window->closeButtonPressed();
    qv_test::drainMessageQueue();
    EXPECT_FALSE ((bool) valueOf (naAnalyserSettingsWindowOpen));
    // The menu bar drops its window, and its settings button is no longer toggled.
    EXPECT_EQ (e.getMenuBar().getFftSettingsWindow(), nullptr);
    EXPECT_FALSE (e.getMenuBar().getAnalyserSettingsButton().getToggleState());
    expectGesturesSettled();
}
