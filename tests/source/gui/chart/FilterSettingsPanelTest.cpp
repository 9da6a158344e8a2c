// The filter-option pop-up and the two buttons that open it: a choice is one
// gesture holding one write (the panel as source) and closes the panel; the
// rows follow outside changes while open; the panel's geometry and fades; the
// chart button's placement, its click rules and colours; the band button's look.
// Row clicks go through the framework's button handling, which needs the panel
// on a display: those tests run in a window (under Xvfb) and skip without one.

#include "ReadOutTestRig.h"

#include "gui/chart/ChartPopUpFilterSettingsButton.h"
#include "gui/chart/FilterSettingsPanel.h"
#include "gui/chart/PopUpFilterSettingsButton.h"

#include <qv_test/DesktopWindows.h>
#include <qv_test/ManualFrameClock.h>
#include <qv_test/MessageLoop.h>

using namespace readout_test;

namespace
{
/** Every automatable write and gesture with its source, in order. */
struct SourceLog : juce::QvParamsManager::AutomatableParamListener
{
    using Listener = juce::QvParamsManager::AutomatableParamListener;

    // Registers this one listener for every automatable id. The registration flag keeps the log
    // empty until something is written; the later tests rely on that by expecting only the writes
    // made after the log exists.
    explicit SourceLog (juce::QvParamsManager& manager)
    {
        for (int id = 0; id < numAutomatableParams; ++id)
            registrations.add (manager.addParamListener (this, id, juce::QvParamsManager::noInitialValue));
    }

    // A float goes through juce::String, so a write of 1.0f is logged as "set 65 = 1". `sources`
    // grows in step with `entries`, so both vectors can be compared index by index.
    void paramValueChanged (Listener* source, int id, float value) override
    {
        entries.push_back ("set " + std::to_string (id) + " = " + juce::String (value).toStdString());
        sources.push_back (source);
    }

    // A gesture is logged as "begin id" or "end id" with no value, next to the set entries, so the
    // order of a gesture and its write can be checked.
    void paramGestureChanged (Listener* source, int id, bool starting) override
    {
        entries.push_back ((starting ? "begin " : "end ") + std::to_string (id));
        sources.push_back (source);
    }

    std::vector<std::string> entries;
    std::vector<Listener*> sources;
    // Declared last so it is destroyed first. The listener is unregistered before the vectors its
    // callbacks push into are destroyed.
    juce::QvParamsManager::Registrations registrations;
};

/** A panel in a window, animated by a clock the test steps. */
struct PanelRig : ReadOutRig
{
    PanelRig()
    {
        // The window sits at (100, 100) on the screen, but the panel and button geometry checked
        // below is in chart coordinates, so this offset never shows up in expected rectangles.
        window.setBounds (100, 100, 500, 300);
        window.setVisible (true); // showing as far as the test clock is concerned; on a display only when asked
        window.addChildComponent (chart);
        chart.setVisible (true);
    }

    ~PanelRig() override
    {
        // Releases the panel explicitly before the window leaves the desktop, so the panel is torn
        // down while its parent chart and window still exist.
        panel.reset();
        window.removeFromDesktop();
    }

    /** Builds the panel 121 px wide at (20, 20), hidden at alpha 0. */
    FilterSettingsPanel& make (int filterType, juce::Colour colour = Cvx_GUI::filterHpfColour)
    {
        // Each call replaces the previous panel, so one rig can build several panels in turn. The
        // new panel is added to the chart hidden. Its height is rowHeight times its row count:
        // four high-pass rows give 128, two shelf rows give 64.
        panel = std::make_unique<FilterSettingsPanel> (manager, filterType, colour);
        chart.addChildComponent (*panel);
        panel->setBounds (20, 20, FilterSettingsPanel::chartPanelWidth, FilterSettingsPanel::rowHeight * panel->getNumRows());
        return *panel;
    }

    /** On a display, so that the framework's buttons take clicks. */
    bool showWindow()
    {
        // Returns false when no display is available, and the calling tests then skip. A window
        // can be put on the desktop only after this succeeds.
        if (! qv_test::prepareForDesktopWindows())
            return false;

        window.addToDesktop (0);
        window.setVisible (true);
        return true;
    }

    void open()
    {
        // The fade-in takes 200 ms, so three 100 ms frames are enough to finish it. The ASSERTs
        // return only from this helper, not from the calling test.
        panel->fadeIn();
        clock.stepFrames (3, 100);
        ASSERT_TRUE (panel->isVisible());
        ASSERT_FLOAT_EQ (panel->getAlpha(), 1.0f);
    }

    void click (juce::Component& c)
    {
        // Sends the press and release straight to the component at its centre, without going
        // through desktop hit-testing. Only the press carries the left-button modifier, and both
        // events have a click count of 1.
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        c.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, left, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                       &c, &c, juce::Time::getCurrentTime(), centre, juce::Time::getCurrentTime(), 1, false));
        c.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                     &c, &c, juce::Time::getCurrentTime(), centre, juce::Time::getCurrentTime(), 1, false));
    }

    /** Steps the 200 ms fade-out to its end and lets the animator hide the panel. */
    bool fadesOutIn200Ms()
    {
        // The fade is checked as linear: after 100 of 200 ms the alpha is 0.5 ± 0.01.
        clock.step (100);
        const auto halfWay = panel->getAlpha();
        clock.step (100);
        const auto atEnd = panel->getAlpha();
        EXPECT_NEAR (halfWay, 0.5f, 0.01f);
        EXPECT_FLOAT_EQ (atEnd, 0.0f);
        // Alpha reaching 0 does not hide the panel by itself; the hide arrives through the message
        // loop, so the loop runs until the panel is invisible or the 2000 limit runs out.
        return qv_test::runMessageLoopUntil ([this] { return ! panel->isVisible(); }, 2000);
    }

    qv_test::ManualFrameClock clock;
    // Installs the manual clock as the default while the rig lives. It is declared after `clock`,
    // so it is torn down before the clock it refers to.
    qv_test::ScopedDefaultFrameClock defaultClock { clock };
    juce::Component window;
    std::unique_ptr<FilterSettingsPanel> panel;
};
} // namespace

TEST_F (PanelRig, ChoosingARowWritesOnceInOneGestureAndFadesOut)
{
    if (! showWindow())
        GTEST_SKIP() << "no display";

    auto& p = make (filterHpfL);
    // Writes with a null source stand for outside changes. Slope 0 puts the check mark on row 0,
    // and resonant enable 1 puts it on row 3. Rows 0–1 show the slope pair and rows 2–3 the
    // resonant pair.
    manager.setParamValue (nullptr, idHpfSlopeL, 0.0f);
    manager.setParamValue (nullptr, idHpfResonantEnableL, 1.0f);
    open();
    EXPECT_TRUE (p.getRow (0)->getToggleState()) << "slope 0: 12 dB/oct";
    EXPECT_TRUE (p.getRow (3)->getToggleState()) << "resonant";

    // The log is created after the setup writes, so it records only what the click does.
    SourceLog log (manager);
    click (*p.getRow (1));

    // Id 65 is the left slope parameter (see the outside-change test). Row 1 writes the value 1
    // inside a begin/end pair, and the panel is the source of all three entries.
    EXPECT_EQ (log.entries, (std::vector<std::string> { "begin 65", "set 65 = 1", "end 65" }));
    for (auto* source : log.sources)
        EXPECT_EQ (source, &p);
    EXPECT_FALSE (p.getRow (0)->getToggleState());
    EXPECT_TRUE (p.getRow (1)->getToggleState());
    EXPECT_TRUE (p.getRow (3)->getToggleState()) << "the other pair is left alone";
    EXPECT_FALSE (p.getRow (2)->getToggleState());
    EXPECT_TRUE (fadesOutIn200Ms());
}

TEST_F (PanelRig, ReChoosingTheActiveRowWritesItAgainAndCloses)
{
    if (! showWindow())
        GTEST_SKIP() << "no display";

    auto& p = make (filterEq4R, Cvx_GUI::filterEq4Colour);
    // The shelf enable set to 1 checks row 1. Id 84 is this right-channel shelf enable.
    manager.setParamValue (nullptr, idEq4ShelfEnableR, 1.0f);
    open();
    ASSERT_TRUE (p.getRow (1)->getToggleState());

    SourceLog log (manager);
    click (*p.getRow (1));

    // The store drops an unchanged value, so only the gesture around it is seen.
    EXPECT_EQ (log.entries, (std::vector<std::string> { "begin 84", "end 84" }));
    EXPECT_TRUE (p.getRow (1)->getToggleState());
    EXPECT_TRUE (fadesOutIn200Ms());
}

TEST_F (PanelRig, AnOutsideChangeWhileOpenMovesTheRowsAndNothingElse)
{
    auto& p = make (filterHpfL);
    manager.setParamValue (nullptr, idHpfSlopeL, 0.0f);
    manager.setParamValue (nullptr, idHpfResonantEnableL, 0.0f);
    open();
    // The log starts after the panel is open, so only the two writes below and anything the panel
    // sends back can appear in it.
    SourceLog log (manager);

    manager.setParamValue (nullptr, idHpfSlopeL, 1.0f);          // the host
    manager.setParamValue (nullptr, idHpfResonantEnableL, 1.0f); // the unit
    // Lets any frame-driven update run before the rows and alpha are checked, showing that an
    // outside change does not start a fade.
    clock.stepFrames (3, 100);

    EXPECT_FALSE (p.getRow (0)->getToggleState());
    EXPECT_TRUE (p.getRow (1)->getToggleState());
    EXPECT_FALSE (p.getRow (2)->getToggleState());
    EXPECT_TRUE (p.getRow (3)->getToggleState());
    EXPECT_EQ (log.entries, (std::vector<std::string> { "set 65 = 1", "set 67 = 1" })) << "the panel writes nothing back";
    EXPECT_TRUE (p.isVisible());
    EXPECT_FLOAT_EQ (p.getAlpha(), 1.0f);
}

// For every panel the rows come in pairs on one parameter: row i stands for value 0 and row i+1
// for value 1. A filter type with no such options gets no rows at all.
TEST_F (PanelRig, EachPanelBindsItsRowsToItsOwnChannel)
{
    struct Case
    {
        int filterType;
        std::vector<int> rowParams;
    };

    const Case cases[] = { { filterHpfL, { idHpfSlopeL, idHpfSlopeL, idHpfResonantEnableL, idHpfResonantEnableL } },
                           { filterHpfR, { idHpfSlopeR, idHpfSlopeR, idHpfResonantEnableR, idHpfResonantEnableR } },
                           { filterEq1R, { idEq1ShelfEnableR, idEq1ShelfEnableR } },
                           { filterEq4R, { idEq4ShelfEnableR, idEq4ShelfEnableR } },
                           { filterEq2L, {} } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.filterType);
        auto& p = make (c.filterType);
        ASSERT_EQ (p.getNumRows(), (int) c.rowParams.size());

        // Steps by whole pairs. Writing 1 and then 0 checks that both rows of the pair follow the
        // same parameter.
        for (size_t i = 0; i < c.rowParams.size(); i += 2)
        {
            manager.setParamValue (nullptr, c.rowParams[i], 1.0f);
            EXPECT_TRUE (p.getRow ((int) i + 1)->getToggleState());
            manager.setParamValue (nullptr, c.rowParams[i], 0.0f);
            EXPECT_TRUE (p.getRow ((int) i)->getToggleState());

            // The hint of a hovered row names its parameter.
            p.getRow ((int) i)->hintFunction (true);
            // The hovered row publishes its parameter id through the non-automatable
            // naAutomatableParamId value. The call with false afterwards withdraws the hint.
            EXPECT_EQ ((int) manager.getNonAutomatableParamValue (naAutomatableParamId), c.rowParams[i]);
            p.getRow ((int) i)->hintFunction (false);
        }
    }
}

TEST_F (PanelRig, LeavingThePanelClosesItMovingBetweenRowsDoesNot)
{
    auto& p = make (filterHpfL);
    open();
    // Builds an exit event in the row's coordinates but sends it to the panel. The panel must map
    // the point back and close only when it lies outside its own 121 × 128 bounds.
    const auto exitAt = [this, &p] (juce::Component& from, juce::Point<float> inPanel) {
        const auto local = from.getLocalPoint (&p, inPanel);
        p.mouseExit (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                       &from, &from, juce::Time::getCurrentTime(), local, juce::Time::getCurrentTime(), 0, false));
    };

    exitAt (*p.getRow (0), { 60.0f, 40.0f }); // onto row 1
    // (0, 127) is still inside the 128-px-tall panel, while the later point at y 128 lies just
    // outside it.
    exitAt (*p.getRow (3), { 0.0f, 127.0f }); // onto the panel's own bottom-left pixel
    clock.stepFrames (3, 100);
    EXPECT_FLOAT_EQ (p.getAlpha(), 1.0f);

    exitAt (*p.getRow (3), { 60.0f, 128.0f }); // below the panel
    EXPECT_TRUE (fadesOutIn200Ms());
}

TEST_F (PanelRig, HiddenAtOnceItStaysHiddenAndOpensAgainWithAFade)
{
    auto& p = make (filterEq1L, Cvx_GUI::filterEq1Colour);

    // Shown, and hidden in the middle of its fade-in and after it.
    for (const auto framesBeforeHiding : { 1, 3 })
    {
        SCOPED_TRACE (framesBeforeHiding);
        // Hiding is tried after one frame, partway into the 200 ms fade-in, and after three
        // frames, once the fade is complete.
        p.fadeIn();
        clock.stepFrames (framesBeforeHiding, 100);
        ASSERT_TRUE (p.isVisible());

        // hideAtOnce sets alpha to 0 and hides at once; the following frames check that the
        // interrupted fade does not resume.
        p.hideAtOnce();
        EXPECT_FALSE (p.isVisible());
        EXPECT_FLOAT_EQ (p.getAlpha(), 0.0f);

        clock.stepFrames (3, 100); // nothing of a fade brings it back
        EXPECT_FALSE (p.isVisible());
        EXPECT_FLOAT_EQ (p.getAlpha(), 0.0f);

        // fadeIn makes the panel visible immediately and then ramps alpha from 0 to 1 over 200 ms,
        // even after an abrupt hide.
        p.fadeIn();
        EXPECT_TRUE (p.isVisible());
        clock.step (100);
        EXPECT_NEAR (p.getAlpha(), 0.5f, 0.01f);
        clock.step (100);
        EXPECT_FLOAT_EQ (p.getAlpha(), 1.0f);

        p.hideAtOnce();
        // Flushes any pending hide messages so that they don't reach the next iteration.
        qv_test::drainMessageQueue();
    }
}

TEST_F (PanelRig, TheBackgroundShowsTheMiddleOfAFiveRowGradient)
{
    auto& hpf = make (filterHpfL);
    EXPECT_EQ (hpf.getHeight(), 128);
    // The gradient extends 0.2 of the height beyond each edge and stays centred on the panel: for
    // a height of 128 it runs from −25.6 to 153.6, with its midpoint at 64.
    EXPECT_FLOAT_EQ (hpf.getBackgroundGradient().point1.y, -0.2f * 128.0f);
    EXPECT_FLOAT_EQ (hpf.getBackgroundGradient().point2.y, 1.2f * 128.0f);
    // The separator is 2.5 px thick around y = 64 (from 62.75 to 65.25). It leaves 12 px on each
    // side of the 121 px width (12 + 97 + 12).
    EXPECT_EQ (hpf.getSeparatorPath().getBounds(), juce::Rectangle<float> (12.0f, 62.75f, 97.0f, 2.5f)) << "centred on the border of rows 1 and 2";
    EXPECT_EQ (hpf.getRow (2)->getBounds(), juce::Rectangle<int> (0, 64, 121, 32));

    // Rendered: the half-pixel frame and the black bar over the rows.
    juce::Image image (juce::Image::ARGB, hpf.getWidth(), hpf.getHeight(), true);
    {
        juce::Graphics g (image);
        hpf.setAlpha (1.0f);
        hpf.paintEntireComponent (g, true);
    }
    // (60, 63) lies inside the separator bar, so it must render fully black.
    EXPECT_EQ (image.getPixelAt (60, 63).getBrightness(), 0.0f);
    EXPECT_GT (image.getPixelAt (0, 100).getBrightness(), image.getPixelAt (2, 100).getBrightness() + 0.05f) << "the grey frame";

    auto& eq = make (filterEq1L, Cvx_GUI::filterEq1Colour);
    // A two-row panel has height 64 and the wider factors −0.6/1.6, giving −38.4 to 102.4, again
    // centred on 32. With a single pair of rows there is no separator.
    EXPECT_FLOAT_EQ (eq.getBackgroundGradient().point1.y, -0.6f * 64.0f);
    EXPECT_FLOAT_EQ (eq.getBackgroundGradient().point2.y, 1.6f * 64.0f);
    EXPECT_TRUE (eq.getSeparatorPath().isEmpty());
}

//==============================================================================
namespace
{
/** A read-out holding the chart button of its panel, on the chart. */
struct ButtonRig : PanelRig
{
    ButtonRig()
    {
        // The read-out sits at (300, 150) in the chart, and the button sits at (5, 25) inside it
        // with size 25 × 18. The panel positions below are derived from these numbers.
        readOut.setBounds (300, 150, 94, 48);
        chart.addChildComponent (readOut); // hides itself and takes no panel (it has none)
        readOut.setVisible (true);
        auto& p = make (filterHpfL);
        button = std::make_unique<ChartPopUpFilterSettingsButton> (p, readOut);
        readOut.addAndMakeVisible (*button);
        button->setBounds (5, 25, 25, 18);
    }

    // The button holds the panel and the read-out, so it is destroyed here, before the base rig's
    // destructor releases the panel.
    ~ButtonRig() override { button.reset(); }

    juce::MouseEvent at (juce::Point<float> local, bool pressed)
    {
        // Every event targets the button and keeps its mouse-down position at (12, 9). Only
        // `pressed` decides whether the left-button modifier is set.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local,
                                 pressed ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                                 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, button.get(), button.get(), juce::Time::getCurrentTime(), { 12.0f, 9.0f },
                                 juce::Time::getCurrentTime(), 1, false);
    }

    void clickButton()
    {
        button->mouseDown (at ({ 12.0f, 9.0f }, true));
        button->mouseUp (at ({ 12.0f, 9.0f }, false));
    }

    StandInHandle handle { manager, filterHpfL };
    TestReadOut readOut { manager, handle, filterHpfL, { { idHpfFreqL, idHpfFreqL, -1, idHpfResonanceL } } };
    std::unique_ptr<ChartPopUpFilterSettingsButton> button;
};
} // namespace

TEST_F (ButtonRig, OpensBelowTheButtonOrAboveItAndASecondClickCloses)
{
    clickButton();
    clock.stepFrames (3, 100);
    EXPECT_TRUE (panel->isVisible());
    // The panel lines up with the read-out's left edge (x 300, not the button's 305). Its top is 2
    // px below the button's bottom edge: 150 + 25 + 18 + 2 = 195.
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (300, 150 + 25 + 18 + 2, 121, 128));
    // After the click the pointer still counts as over the button, so it shows the hover state
    // rather than the down state.
    EXPECT_EQ (button->getState(), juce::Button::buttonOver);

    clickButton();
    EXPECT_TRUE (fadesOutIn200Ms());

    readOut.setOptionPopUpAbove (true);
    clickButton();
    clock.stepFrames (3, 100);
    // Opening upward puts the panel's bottom 2 px above the button's top edge: 150 + 25 − 128 − 2
    // = 45.
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (300, 150 + 25 - 128 - 2, 121, 128));
}

TEST_F (ButtonRig, OnlyAReleaseOnTheButtonClicks)
{
    button->mouseDown (at ({ 12.0f, 9.0f }, true));
    // x 40 is past the 25 px width, so the drag leaves the button, the down look drops, and a
    // release there opens nothing.
    button->mouseDrag (at ({ 40.0f, 9.0f }, true));
    EXPECT_EQ (button->getState(), juce::Button::buttonNormal);
    button->mouseUp (at ({ 40.0f, 9.0f }, false));
    EXPECT_FALSE (panel->isVisible());

    button->mouseDown (at ({ 12.0f, 9.0f }, true));
    button->mouseDrag (at ({ 40.0f, 9.0f }, true));
    // (24, 17) is the last pixel of the 25 × 18 button. Coming back onto the button restores the
    // down state, and a release there counts as a click.
    button->mouseDrag (at ({ 24.0f, 17.0f }, true)); // back on, at the last pixel
    EXPECT_EQ (button->getState(), juce::Button::buttonDown);
    button->mouseUp (at ({ 24.0f, 17.0f }, false));
    EXPECT_TRUE (panel->isVisible());
}

TEST_F (ButtonRig, BypassTurnsBothButtonsGrey)
{
    PopUpFilterSettingsButton band (*panel, Cvx_GUI::filterHpfColour);
    band.setSize (30, 20);
    const auto triangleColour = [&band] {
        juce::Image image (juce::Image::ARGB, 30, 20, true);
        juce::Graphics g (image);
        band.paintButton (g, false, false);
        return image.getPixelAt (15, 8);
    };

    // A tolerance of 3 per channel absorbs anti-aliasing and blending at the sampled pixel.
    const auto near = [] (juce::Colour a, juce::Colour b) {
        return std::abs (a.getRed() - b.getRed()) <= 3 && std::abs (a.getGreen() - b.getGreen()) <= 3 && std::abs (a.getBlue() - b.getBlue()) <= 3;
    };

    // Bypass turns the chart button's icon and the band button's triangle to the label grey.
    // Clearing the bypass restores the filter colour on both.
    manager.setParamValue (nullptr, idHpfBypassL, 1.0f);
    EXPECT_EQ (button->getIconColour(), Cvx_GUI::labelColour);
    EXPECT_TRUE (near (triangleColour(), Cvx_GUI::labelColour));

    manager.setParamValue (nullptr, idHpfBypassL, 0.0f);
    EXPECT_EQ (button->getIconColour(), Cvx_GUI::filterHpfColour);
    EXPECT_TRUE (near (triangleColour(), Cvx_GUI::filterHpfColour));
}

TEST_F (ButtonRig, OnlyTheHighPassIconCarriesASlopeNumber)
{
    const std::pair<FilterIconType, const char*> icons[] = { { highPassGentle, "12" }, { highPassSteepResonantAlt, "24" }, { bell, "" }, { lowShelf, "" }, { highShelf, "" } };

    for (const auto& [type, label] : icons)
    {
        button->setFilterIcon (type);
        EXPECT_EQ (button->getIconLabel(), juce::String (label));
        EXPECT_FALSE (button->getDrawnIconPath().isEmpty());
        // Shrinking the drawn bounds by 1.5 before the containment check leaves room for the
        // stroke width at the icon's edges.
        EXPECT_TRUE (juce::Rectangle<float> (0.0f, 0.0f, 25.0f, 18.0f).contains (button->getDrawnIconPath().getBounds().reduced (1.5f)));
    }
}

TEST_F (ButtonRig, TheBandButtonOpensThePanelAndLooksPressedWhileAMenuIsOpen)
{
    if (! showWindow())
        GTEST_SKIP() << "no display";

    PopUpFilterSettingsButton band (*panel, Cvx_GUI::filterHpfColour);
    chart.addAndMakeVisible (band);
    band.setBounds (20, 250, 30, 20);
    manager.setParamValue (nullptr, idHpfBypassL, 0.0f);

    const auto corner = [&band] (bool highlighted) {
        juce::Image image (juce::Image::ARGB, 30, 20, true);
        juce::Graphics g (image);
        band.paintButton (g, highlighted, false);
        return image.getPixelAt (3, 10);
    };

    EXPECT_EQ (corner (false).getAlpha(), 0) << "no background while idle";
    // Alpha 77 is 0.3 × 255 (76.5) and 51 is 0.2 × 255. While a menu is open the hovered button is
    // painted with the lower, pressed alpha.
    EXPECT_NEAR (corner (true).getAlpha(), 77, 1) << "hovered: 0.3";
    manager.setNonAutomatableParamValue (nullptr, naPopupMenuOpened, true);
    EXPECT_NEAR (corner (true).getAlpha(), 51, 1) << "a menu is open: the pressed look, 0.2";
    // The flag is cleared again before the click, so the click is tested in the ordinary state.
    manager.setNonAutomatableParamValue (nullptr, naPopupMenuOpened, false);

    click (band);
    clock.stepFrames (3, 100);
    EXPECT_TRUE (panel->isVisible());
    EXPECT_FLOAT_EQ (panel->getAlpha(), 1.0f);
}

TEST_F (PanelRig, EveryRowIconLiesInsideItsRow)
{
    // The same check runs for three layouts: four high-pass rows and two rows for each of two
    // shelf bands.
    for (auto type : { filterHpfL, filterEq1L, filterEq4L })
    {
        auto& p = make (type);

        for (int i = 0; i < p.getNumRows(); ++i)
        {
            const auto* row = p.getRow (i);
            EXPECT_TRUE (row->getLocalBounds().toFloat().contains (row->getIconPath().getBounds())) << row->getButtonText() << " of " << type;
        }
    }
}
