// The analyser settings window: layout, bindings to the analyser values,
// typed values, knob gestures and closing.

#include <gtest/gtest.h>
#include <qv_test/DesktopWindows.h>
#include <qv_test/GestureChecks.h>
#include <qv_test/MessageLoop.h>

#include <qv_test/TestPluginInstance.h>

#include "parameters/ParamData.h"
#include "gui/analyser/CvxFftSettingsWindow.h"


using namespace ParamData;

namespace
{
// Builds a synthetic mouse event on the main mouse source, with c as both event and originating
// component and one click count; it reports a drag exactly when pos differs from downPos, so a
// drag helper must pass the original press point as downPos.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods, juce::Point<float> downPos)
{
    // One timestamp serves as both the event time and the press time, so every event built here
    // reports zero time since the press.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods, juce::MouseInputSource::defaultPressure,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downPos, now, 1, pos != downPos);
}

/** Counts what reaches the analyser values from anyone but the window. */
struct WriteCounter : juce::QvParamsManager::NonAutomatableParamListener
{
    // Listens to every id from naAnalyserResolution through naAnalyserIoRouteId, so it relies on
    // those analyser ids being consecutive; noInitialValue keeps the registration itself from
    // counting as a write.
    explicit WriteCounter (juce::QvParamsManager& manager)
    {
        for (int id = naAnalyserResolution; id <= naAnalyserIoRouteId; ++id)
            registrations.add (manager.addNonAutomatableParamListener (this, id, juce::QvParamsManager::noInitialValue));
    }

    // Each notification counts once and keeps only the latest value per id, so a test can check
    // both how many writes arrived and the type of the last one.
    void nonAutomatableParamValueChanged (int id, juce::var value) override
    {
        ++writes;
        last[id] = value;
    }

    int writes = 0;
    std::map<int, juce::var> last;
    // Keeps the handles returned by each registration for as long as the counter exists.
    juce::QvParamsManager::Registrations registrations;
};

struct SettingsFixture : public ::testing::Test
{
    // The scale is set to 1.0 before the component is built, so the 720 x 200 layout uses unscaled
    // coordinates. The hint lambda gives each control the tooltip "hint <id>", e.g. "hint 40" for
    // the zoom knob.
    SettingsFixture()
    {
        set (naScaleFactor, 1.0);
        content = std::make_unique<CvxFftSettingsComponent> (manager(), [] (int id) { return "hint " + juce::String (id); });
        content->setSize (720, 200);
    }

    // The component is destroyed before the check, so a gesture begun by a knob or button and
    // never ended fails whichever test left it open.
    ~SettingsFixture() override
    {
        content.reset();
        qv_test::expectAllGestureDepthsZero (manager());
    }

    CalvexaParamsManager& manager() { return instance.manager(); }
    // Writes with a null source, as an outside change would, so the window has to pick it up
    // through its own listeners.
    void set (int id, const juce::var& v) { manager().setNonAutomatableParamValue (nullptr, id, v); }
    juce::var stored (int id) { return manager().getNonAutomatableParamValue (id); }

    // The synchronous notification runs the label's handler at once; draining the queue then lets
    // anything the window posted finish before the test reads the stored value.
    void type (CvxFftSlider& knob, const juce::String& text)
    {
        knob.getValueLabel().setText (text, juce::sendNotificationSync);
        qv_test::drainMessageQueue();
    }

    qv_test::TestPluginInstance instance;
    std::unique_ptr<CvxFftSettingsComponent> content;
};
} // namespace

TEST_F (SettingsFixture, LayoutFollowsTheScaleFactor)
{
    auto& c = *content;
    // At scale 1.0 the bounds are fixed values. The resolution description is 115 px wide at x
    // 160, so its centre of 217.5 matches the knob's centre of 180 + 75 / 2.
    EXPECT_EQ (c.getInputButton().getBounds(), juce::Rectangle<int> (23, 165, 46, 20));
    EXPECT_EQ (c.getOutputButton().getBounds(), juce::Rectangle<int> (73, 165, 46, 20));
    EXPECT_EQ (c.getFreezeButton().getBounds(), juce::Rectangle<int> (157, 165, 40, 20));
    EXPECT_EQ (c.getPowerButton().getBounds(), juce::Rectangle<int> (44, 54, 70, 70));
    EXPECT_EQ (c.getPowerLabel().getBounds(), juce::Rectangle<int> (40, 15, 75, 20));
    EXPECT_EQ (c.getResolutionSlider().getBounds(), juce::Rectangle<int> (180, 50, 75, 75));
    EXPECT_EQ (c.getZoomSlider().getBounds(), juce::Rectangle<int> (600, 50, 75, 75));
    EXPECT_EQ (c.getZoomSlider().getValueLabel().getBounds(), juce::Rectangle<int> (591, 125, 94, 24));
    EXPECT_EQ (c.getResolutionSlider().getDescriptionLabel().getBounds(), juce::Rectangle<int> (160, 15, 115, 20)) << "a long name is widened";
    EXPECT_EQ (c.getZoomSlider().getDescriptionLabel().getBounds(), juce::Rectangle<int> (600, 15, 75, 20));

    // The opener's size at the default scale 1.15: every element scales.
    set (naScaleFactor, 1.15);
    // 828 x 230 is 720 x 200 times 1.15. For example, the resolution knob at 180 becomes 207, and
    // its size of 75 becomes 86.
    c.setSize (828, 230);
    EXPECT_FLOAT_EQ (c.getUiScale(), 1.15f);
    EXPECT_EQ (c.getInputButton().getBounds(), juce::Rectangle<int> (26, 189, 53, 23));
    EXPECT_EQ (c.getResolutionSlider().getBounds(), juce::Rectangle<int> (207, 57, 86, 86));
    EXPECT_EQ (c.getPowerButton().getBounds(), juce::Rectangle<int> (50, 62, 80, 80));
}

TEST_F (SettingsFixture, InputAndOutputFollowTheRouteTable)
{
    struct Case
    {
        int route, afterInput, afterOutput;
        bool inputLit, outputLit;
    };

    // Read from the lit flags, route 0 is input only, 1 is output only, 2 is both and 3 is
    // neither. Clicking input gives 0→3, 1→2, 2→1 and 3→0; clicking output gives 0→2, 1→3, 2→0 and
    // 3→1.
    const Case cases[] = { { 0, 3, 2, true, false }, { 1, 2, 3, false, true }, { 2, 1, 0, true, true }, { 3, 0, 1, false, false } };

    for (const auto& c : cases)
    {
        for (auto* button : { &content->getInputButton(), &content->getOutputButton() })
        {
            // The route is reset before each button's click, so both buttons are tested from the
            // same starting route.
            set (naAnalyserIoRouteId, c.route);
            EXPECT_EQ (content->getInputButton().getToggleState(), c.inputLit) << c.route;
            EXPECT_EQ (content->getOutputButton().getToggleState(), c.outputLit) << c.route;

            button->triggerClick();
            qv_test::drainMessageQueue();

            // The expected lighting is derived only from the stored route, so each toggle state
            // must follow the stored value, not the button's own flip.
            const auto expected = button == &content->getInputButton() ? c.afterInput : c.afterOutput;
            EXPECT_EQ ((int) stored (naAnalyserIoRouteId), expected) << "from " << c.route;
            EXPECT_EQ (content->getInputButton().getToggleState(), expected == 0 || expected == 2) << "lit without being told";
            EXPECT_EQ (content->getOutputButton().getToggleState(), expected == 1 || expected == 2);
        }
    }

    // An unknown route lights neither and a click writes nothing.
    set (naAnalyserIoRouteId, 9);
    EXPECT_FALSE (content->getInputButton().getToggleState() || content->getOutputButton().getToggleState());
    content->getInputButton().triggerClick();
    qv_test::drainMessageQueue();
    EXPECT_EQ ((int) stored (naAnalyserIoRouteId), 9);
}

TEST_F (SettingsFixture, StoredValuesAreShownAndOnlyTheUsersChangesAreWritten)
{
    // The values are stored before the window exists, and the counter registers after them. Only
    // writes caused by building and showing the window can then be counted.
    content.reset();
    set (naAnalyserResolution, 7);
    set (naAnalyserSpeed, 0.3);
    set (naAnalyserZoom, -60.0);
    set (naAnalyserFreeze, true);
    set (naAnalyserOnOff, false);

    WriteCounter counter (manager());
    content = std::make_unique<CvxFftSettingsComponent> (manager());
    content->setSize (720, 200);
    qv_test::drainMessageQueue();

    EXPECT_EQ (counter.writes, 0) << "showing stored values writes nothing back";
    EXPECT_EQ (content->getResolutionSlider().getValue(), 7.0);
    // A speed of 0.3 is shown as a percentage, and a zoom of -60 is shown by its magnitude, "60.0
    // dB".
    EXPECT_EQ (content->getSpeedSlider().getValueLabel().getText(), "30%");
    EXPECT_EQ (content->getZoomSlider().getValueLabel().getText(), "60.0 dB");
    EXPECT_TRUE (content->getFreezeButton().getToggleState());
    EXPECT_FALSE (content->getPowerButton().getToggleState());

    // A resolution written by the window is an integer, never 9.0.
    content->getResolutionSlider().setValue (9.0, juce::sendNotificationSync);
    // This stops the test when no resolution write arrived; otherwise operator[] below would
    // silently insert an empty value.
    ASSERT_TRUE (counter.last.count (naAnalyserResolution));
    EXPECT_TRUE (counter.last[naAnalyserResolution].isInt());
    EXPECT_EQ ((int) counter.last[naAnalyserResolution], 9);

    // Both clicks invert the stored values set above: power goes from off to on, and freeze from
    // on to off.
    content->getPowerButton().triggerClick();
    content->getFreezeButton().triggerClick();
    qv_test::drainMessageQueue();
    EXPECT_TRUE ((bool) stored (naAnalyserOnOff));
    EXPECT_FALSE ((bool) stored (naAnalyserFreeze));
}

TEST_F (SettingsFixture, TypedValuesGoThroughTheParser)
{
    auto& speed = content->getSpeedSlider();
    EXPECT_EQ (speed.getValueLabel().getText(), "75%");

    // "50" and "40%" are both read as percentages (0.5 and 0.4). The unparseable "abc" keeps 0.4
    // and puts the label back to "40%".
    for (auto [text, expected] : { std::pair { "50", 0.5 }, { "40%", 0.4 }, { "abc", 0.4 } })
    {
        type (speed, text);
        EXPECT_NEAR ((double) stored (naAnalyserSpeed), expected, 1.0e-6) << text;
        EXPECT_EQ (speed.getValueLabel().getText(), juce::String (juce::roundToInt (expected * 100)) + "%") << text;
    }

    auto& slope = content->getSlopeSlider();
    // Typing 10 stores 6.0, so a value past the slope's end is limited to it.
    type (slope, "10");
    EXPECT_NEAR ((double) stored (naAnalyserSlope), 6.0, 1.0e-6);
    // The label is changed silently. Typing 12, which leaves the stored 6.0 unchanged, must still
    // rewrite the label from the value.
    slope.getValueLabel().setText ("bogus", juce::dontSendNotification);
    type (slope, "12");
    EXPECT_EQ (slope.getValueLabel().getText(), "6.0 dB/oct.") << "at the end already: the text is restored";
    // The "b" suffix means bels: 0.3 B gives 3 dB.
    type (slope, "0.3b");
    EXPECT_NEAR ((double) stored (naAnalyserSlope), 3.0, 1.0e-6) << "bels";

    auto& zoom = content->getZoomSlider();
    EXPECT_EQ (zoom.getValueLabel().getText(), "90.0 dB");

    // Each text starts from -90. A plain, negative or unit-suffixed 60 all store -60, so the
    // zoom's stored sign does not depend on what is typed.
    for (auto text : { "60", "-60", "60 dB" })
    {
        set (naAnalyserZoom, -90.0);
        type (zoom, text);
        EXPECT_NEAR ((double) stored (naAnalyserZoom), -60.0, 1.0e-6) << text;
    }
}

TEST_F (SettingsFixture, KnobsResetWithTheModifierAndDragFinely)
{
    auto& zoom = content->getZoomSlider();
    const juce::Point<float> centre (37.0f, 37.0f);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys shiftLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys ctrlLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);

    // One press, one drag and one release, all measured from the same press point; the helper
    // returns the stored zoom after the queue drains.
    const auto drag = [&] (juce::ModifierKeys mods, float pixelsUp) {
        zoom.mouseDown (mouseAt (zoom, centre, mods, centre));
        zoom.mouseDrag (mouseAt (zoom, centre.translated (0.0f, -pixelsUp), mods, centre));
        zoom.mouseUp (mouseAt (zoom, centre.translated (0.0f, -pixelsUp), mods, centre));
        qv_test::drainMessageQueue();
        return (double) stored (naAnalyserZoom);
    };

    set (naAnalyserZoom, -90.0);
    // 100 px of the 250 px full travel is 0.4 of the 90-unit range: -90 + 36 = -54.
    EXPECT_NEAR (drag (left, 100.0f), -90.0 + 0.4 * 90.0, 1.0e-4) << "250 px for the whole range";

    set (naAnalyserZoom, -90.0);
    // With shift held, the same 100 px moves one tenth as far: 0.04 × 90 = 3.6, giving -86.4.
    EXPECT_NEAR (drag (shiftLeft, 100.0f), -90.0 + 0.04 * 90.0, 1.0e-4) << "the fine factor of 0.1";

    // Reset: the default, and moving until release changes nothing more.
    set (naAnalyserZoom, -50.0);
    // The command-key press resets the value to the default of -90, and the 80 px movement that
    // follows does not move it again.
    EXPECT_NEAR (drag (ctrlLeft, 80.0f), -90.0, 1.0e-6);

    // Reset with a further key held is an ordinary drag.
    set (naAnalyserZoom, -50.0);
    const juce::ModifierKeys ctrlShiftLeft (ctrlLeft.getRawFlags() | juce::ModifierKeys::shiftModifier);
    // With shift added, the press is not a reset. A zero-pixel drag leaves -50 in place.
    EXPECT_NEAR (drag (ctrlShiftLeft, 0.0f), -50.0, 1.0e-6);

    // Pressing the fine key mid-drag continues from where the knob is.
    set (naAnalyserZoom, -90.0);
    zoom.mouseDown (mouseAt (zoom, centre, left, centre));
    zoom.mouseDrag (mouseAt (zoom, centre.translated (0.0f, -50.0f), left, centre));
    const auto before = zoom.getValue();
    // Switching to fine mode at the same position must not move the knob. The next 50 px then
    // moves 0.1 × (1/250) × 50 × 90 = 1.8 units.
    zoom.modifierKeysChanged (shiftLeft);
    zoom.mouseDrag (mouseAt (zoom, centre.translated (0.0f, -50.0f), shiftLeft, centre));
    EXPECT_NEAR (zoom.getValue(), before, 1.0e-6) << "no jump";
    zoom.mouseDrag (mouseAt (zoom, centre.translated (0.0f, -100.0f), shiftLeft, centre));
    EXPECT_NEAR (zoom.getValue(), before + 0.1 * 0.004 * 50.0 * 90.0, 0.051);
    zoom.mouseUp (mouseAt (zoom, centre, shiftLeft, centre));
    qv_test::drainMessageQueue();
}

TEST_F (SettingsFixture, TicksSetTheirValueAndTheWheelMovesAtLeastOneStep)
{
    auto& slope = content->getSlopeSlider();
    // The slope has five tick labels, and the second one holds -3.0.
    ASSERT_EQ (slope.getTickLabels().size(), 5);
    EXPECT_DOUBLE_EQ (slope.getTickLabels()[1]->getTickValue(), -3.0);

    // Pressing the fourth tick writes its value of 3.0 directly.
    slope.getTickLabels()[3]->mouseDown (mouseAt (*slope.getTickLabels()[3], {}, juce::ModifierKeys::leftButtonModifier, {}));
    EXPECT_NEAR ((double) stored (naAnalyserSlope), 3.0, 1.0e-6);

    juce::MouseWheelDetails wheel {};
    // Even a tiny wheel delta moves the slope by one 0.1 interval, from 3.0 to 3.1.
    wheel.deltaY = 0.0001f;
    const auto event = mouseAt (slope, { 37.0f, 37.0f }, {}, { 37.0f, 37.0f });
    slope.mouseWheelMove (event, wheel);
    qv_test::drainMessageQueue();
    EXPECT_NEAR ((double) stored (naAnalyserSlope), 3.1, 1.0e-6) << "one interval at least";

    // Passing the identical event a second time must not move the value again.
    slope.mouseWheelMove (event, wheel);
    qv_test::drainMessageQueue();
    EXPECT_NEAR ((double) stored (naAnalyserSlope), 3.1, 1.0e-6) << "the same event twice counts once";
}

TEST_F (SettingsFixture, TooltipsExistOnlyWhileHintsAreVisible)
{
    // No tooltip window exists until hints are shown. The tooltip texts still come from the hint
    // lambda, with 40 for zoom and 43 for input.
    EXPECT_EQ (content->getTooltipWindow(), nullptr);
    EXPECT_EQ (content->getZoomSlider().getTooltip(), "hint 40");
    EXPECT_EQ (content->getInputButton().getTooltip(), "hint 43");

    set (naHintsVisible, true);
    auto* first = content->getTooltipWindow();
    ASSERT_NE (first, nullptr);
    // Setting hints on a second time keeps the same window instead of building another one.
    set (naHintsVisible, true);
    EXPECT_EQ (content->getTooltipWindow(), first) << "only one";

    set (naHintsVisible, false);
    EXPECT_EQ (content->getTooltipWindow(), nullptr);

    // Without a text source of its own the window shows the hint bar's texts.
    CvxFftSettingsComponent plain (manager());
    EXPECT_EQ (plain.getPowerButton().getTooltip(),
               "ANALYSER ON/OFF: Enables or disables the spectrum analyser. Tip: Turn it off to save CPU when not needed.");
    EXPECT_EQ (plain.getZoomSlider().getTooltip(),
               "ANALYSER ZOOM: Adjusts the vertical dB range of the analyser from a wide 120 dB view to a close-up 30 dB view.");
}

TEST (SettingsWindow, EscapeAloneClosesItOnce)
{
    // This test opens a real desktop window, so it is skipped where no display is available.
    if (! qv_test::prepareForDesktopWindows())
        GTEST_SKIP() << "no display";

    qv_test::TestPluginInstance instance;
    instance.manager().setNonAutomatableParamValue (nullptr, naScaleFactor, 1.0);

    int closed = 0;
    // The SafePointer becomes null once the window deletes itself, which lets the test detect
    // self-deletion. The callback counts reported closes.
    juce::Component::SafePointer<CvxFftSettingsWindow> window (new CvxFftSettingsWindow (instance.manager(), [&closed] { ++closed; }));
    EXPECT_EQ (window->getName(), "QV vKYT Analyser Settings");

    using K = juce::ModifierKeys;
    // Escape with any modifier held, like an unrelated key, is not consumed and does not close the
    // window.
    for (auto mods : { K::shiftModifier, K::ctrlModifier, K::altModifier, K::commandModifier })
        EXPECT_FALSE (window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, K (mods), 0)));

    EXPECT_FALSE (window->keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (closed, 0);
    ASSERT_NE (window.getComponent(), nullptr);

    EXPECT_TRUE (window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closed, 1);
    EXPECT_EQ (window.getComponent(), nullptr) << "the window deleted itself";

    // Deleted by its opener, it does not report a close.
    auto* other = new CvxFftSettingsWindow (instance.manager(), [&closed] { ++closed; });
    // Deleting the window directly must not fire the close callback, so the count stays at 1.
    delete other;
    EXPECT_EQ (closed, 1);
}
