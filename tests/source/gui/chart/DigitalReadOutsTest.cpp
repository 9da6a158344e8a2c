// The read-outs of the HPF, LPF and band handles on the chart panel: sizes and
// layouts, texts, typed entry (one table per read-out), the option icons, the
// engage and AUTO-Q buttons pressed through the handle, shelf mode and the
// hover test. Every interaction ends with all gestures closed.

#include "ChartHandleTestAccess.h"
#include "DigitalHandleRig.h"
#include "ReadOutTestAccess.h"

#include "gui/chart/ChartPopUpFilterSettingsButton.h"
#include "gui/chart/DigitalChartTextBoxes.h"

#include <qv_test/MessageLoop.h>

namespace
{
using namespace digital_handle_test;

// Adds to the rig the helpers these tests share: reaching a node's read-out, placing it, typing
// into its boxes, and clicking through its handle. Each helper that takes a node first builds the
// chart panel through the rig's lazy chartPanel(), so parameters set before that reach the nodes
// through the recall.
struct ReadOuts : Rig
{
    template <typename ReadOut>
    ReadOut& readOutOf (DigitalPartGraphNode& node)
    {
        // The handle's text box comes back as the base type; the cast checks that it is the
        // read-out kind the caller asked for, and a wrong kind is reported here.
        auto* r = dynamic_cast<ReadOut*> (roundHandleOf (node)->getTextBox());
        EXPECT_NE (r, nullptr);
        return *r;
    }

    /** The read-out shown (as the handle's fade would) at a place of the chart. */
    void showAt (ChartTextBox& r, juce::Point<int> topLeft)
    {
        // Stands in for the handle's fade-in. Hit tests and clicks need the read-out at a known
        // place: a hidden read-out answers nothing, as the hover tests below show.
        r.setTopLeftPosition (topLeft);
        r.setVisible (true);
        r.setAlpha (1.0f);
    }

    /** Types a text into a box and presses Return. */
    static void type (HandleValueTextBox& box, const juce::String& text) { box.setText (text, juce::sendNotificationSync); }

    /** Pointer position of a read-out child's centre, in the chart's coordinates. */
    static juce::Point<int> centreOf (const ChartTextBox& r, const juce::Component& child)
    {
        // Child bounds are relative to the read-out, so adding the read-out's own position gives
        // the parent's coordinates. Example: the HPF engage button at (5, 5, 25, 18) has centre
        // (17, 14), which becomes (317, 114) after showAt (r, { 300, 100 }).
        return child.getBounds().getCentre() + r.getPosition();
    }

    /** A press and release forwarded by the handle to whatever its read-out has under the pointer. */
    void clickThroughHandle (RoundFilterHandle& h, juce::Point<int> at, juce::Point<int> releaseAt)
    {
        // The pointer must be placed first. routePointerToReadOut picks the read-out child under
        // the last position, and the assertion stops the press from going to the node's own drag
        // instead.
        h.pointerMovedTo (at);
        h.routePointerToReadOut();
        ASSERT_NE (HandleAccess::pointerTarget (h), nullptr);
        // Press and release go through the handle as the chart panel sends them. A release point
        // apart from the press point checks a release outside the child.
        press (h, at.toFloat());
        release (h, releaseAt.toFloat());
    }
};

TEST_F (ReadOuts, SizesAndLayoutsAtTheDefaultScale)
{
    auto& hpf = readOutOf<HpfChartTextBox> (hpfNode());
    auto& lpf = readOutOf<LpfChartTextBox> (lpfNode());
    auto& eq1 = readOutOf<ParametricChartTextBox> (bandNode (parametricEq1));
    auto& eq2 = readOutOf<ParametricChartTextBox> (bandNode (parametricEq2));

    // The heights follow the value boxes: HPF has two 24-px rows (48), band EQ1 has three (72),
    // and LPF has one 32-px row.
    EXPECT_EQ (hpf.getBounds().withZeroOrigin(), juce::Rectangle<int> (94, 48));
    EXPECT_EQ (lpf.getBounds().withZeroOrigin(), juce::Rectangle<int> (94, 32));
    EXPECT_EQ (eq1.getBounds().withZeroOrigin(), juce::Rectangle<int> (94, 72));

    EXPECT_EQ (hpf.getValueBoxes()[0]->getBounds(), juce::Rectangle<int> (24, 0, 70, 24));
    EXPECT_EQ (hpf.getValueBoxes()[1]->getBounds(), juce::Rectangle<int> (24, 24, 70, 24));
    // In the HPF read-out the engage button sits at the top left and the option button below it,
    // both to the left of the value boxes that start at x 24.
    EXPECT_EQ (ReadOutAccess::engageButton (hpf).getBounds(), juce::Rectangle<int> (5, 5, 25, 18));
    EXPECT_EQ (ReadOutAccess::optionButton (hpf)->getBounds(), juce::Rectangle<int> (5, 25, 25, 18));
    EXPECT_EQ (lpf.getValueBoxes()[0]->getBounds(), juce::Rectangle<int> (32, 0, 62, 32));
    EXPECT_EQ (ReadOutAccess::engageButton (lpf).getBounds(), juce::Rectangle<int> (5, 8, 25, 18));
    // LPF and EQ2 have no option button, so these accessors return null for them, and callers must
    // check before dereferencing.
    EXPECT_EQ (ReadOutAccess::optionButton (lpf), nullptr);
    EXPECT_EQ (eq1.getValueBoxes()[2]->getBounds(), juce::Rectangle<int> (24, 48, 70, 24));
    EXPECT_EQ (ReadOutAccess::optionButton (eq1)->getBounds(), juce::Rectangle<int> (5, 28, 25, 18));
    EXPECT_EQ (eq1.getAutoQToggle().getBounds(), juce::Rectangle<int> (5, 49, 25, 18));
    EXPECT_EQ (ReadOutAccess::optionButton (eq2), nullptr);
    EXPECT_EQ (ReadOutAccess::optionPanel (hpf)->getWidth(), 121);

    // Every read-out of a kind shares its two pictures, in both channels.
    auto& hpfRight = readOutOf<HpfChartTextBox> (hpfNode (1));
    // The left and right HPF read-outs compare equal on their unbypassed background. Its width of
    // 188 is twice the read-out's 94.
    EXPECT_TRUE (hpf.getBackground (false) == hpfRight.getBackground (false));
    EXPECT_EQ (hpf.getBackground (false).getWidth(), 188);
}

TEST_F (ReadOuts, ABandReadOutGoesBelowItsNodeInTheLowerHalf)
{
    auto& node = bandNode (parametricEq2);
    auto& r = readOutOf<ParametricChartTextBox> (node);
    auto& h = *roundHandleOf (node);

    set (idEq2GainL, 5.0f); // upper half: above the node
    // A band read-out prefers the side of the chart's middle that its node is on: above for
    // positive gain, below for negative gain.
    EXPECT_LT (r.getBottom(), (int) h.getNodePoint().y);
    EXPECT_FALSE (r.opensOptionPopUpAbove());

    set (idEq2GainL, -5.0f); // lower half: below, its pop-up opening upwards
    EXPECT_GT (r.getY(), (int) h.getNodePoint().y);
    EXPECT_TRUE (r.opensOptionPopUpAbove());
    // A read-out placed below must still stay inside the handle's read-out area, top and bottom.
    EXPECT_GE (r.getY(), h.getReadOutArea().getY());
    EXPECT_LE (r.getBottom(), h.getReadOutArea().getBottom());

    // Where one side has no room, the other is taken; the pop-up still opens
    // by the node's half of the chart, towards the middle and away from the node.
    set (idEq2GainL, 10.0f);
    // At +10 dB the node is near the top (about row 63), which leaves no room above. The read-out
    // flips below, yet the pop-up keeps the upper-half rule and opens downwards.
    EXPECT_GT (r.getY(), (int) h.getNodePoint().y);
    EXPECT_FALSE (r.opensOptionPopUpAbove());
    set (idEq2GainL, -10.0f);
    EXPECT_LT (r.getBottom(), (int) h.getNodePoint().y);
    EXPECT_TRUE (r.opensOptionPopUpAbove());

    // The pass filters keep theirs above.
    auto& lpf = *roundHandleOf (lpfNode());
    EXPECT_LT (lpf.getTextBox()->getBottom(), (int) lpf.getNodePoint().y);
}

// One row of the side table: the graph scale, the band gain, the read-out row expected, and
// whether the option pop-up opens upwards.
struct BandSideCase
{
    int graphScale;
    float gain;
    int readOutY;
    bool popUpAbove;
};

// EQ1's read-out (72 high, 12.5 from the node's centre) and its 64-px option
// panel on the 379-px chart, whose read-out area spans rows 10 ... 369. The
// middle gains of each scale (+-7.5 dB, +-3 dB) put the read-out exactly at the
// area's edge on its preferred side, which counts as no room.
class BandReadOutSides : public ReadOuts,
                         public ::testing::WithParamInterface<BandSideCase>
{
};

TEST_P (BandReadOutSides, FollowTheNodesHalfAndKeepThePanelInsideTheChart)
{
    // Scale, bypass and gain are stored before bandNode first builds the panel, so the node starts
    // from them through the recall rather than through live updates.
    const auto c = GetParam();
    setNa (naGraphScale, c.graphScale);
    set (idEq1BypassL, 0.0f);
    set (idEq1GainL, c.gain);

    auto& node = bandNode (parametricEq1);
    auto& h = *roundHandleOf (node);
    auto& r = readOutOf<ParametricChartTextBox> (node);
    // Example at scale 0, gain 0: the node centre is at row 379 × 15 / 30 = 189.5. Above it, 189.5
    // − 12.5 − 72 = 105, the row this case expects.
    EXPECT_EQ (r.getY(), c.readOutY);
    EXPECT_EQ (r.opensOptionPopUpAbove(), c.popUpAbove);

    // The read-out is shown but not moved, so the row checked above still holds when the option
    // button is clicked.
    r.setVisible (true);
    r.setAlpha (1.0f);
    // The option button's centre in chart coordinates, used for both press and release so that the
    // click counts as a click on the button.
    const auto button = centreOf (r, *ReadOutAccess::optionButton (r));
    clickThroughHandle (h, button, button);

    const auto panelBounds = ReadOutAccess::optionPanel (r)->getBounds();
    ASSERT_TRUE (ReadOutAccess::optionPanel (r)->isVisible());
    EXPECT_EQ (panelBounds.getHeight(), 64);
    // The 64-px panel must lie fully inside the 1038 × 379 chart, whichever way it opens.
    EXPECT_TRUE (juce::Rectangle<int> (chartWidth, chartHeight).contains (panelBounds)) << panelBounds.toString();

    // There is a 2-px gap between the panel and the option button. Opening upwards, the panel's
    // bottom is 2 above the button's top; opening downwards, its top is 2 below the button's
    // bottom. Both are measured in chart rows.
    if (c.popUpAbove)
        EXPECT_EQ (panelBounds.getBottom(), r.getY() + ReadOutAccess::optionButton (r)->getY() - 2);
    else
        EXPECT_EQ (panelBounds.getY(), r.getY() + ReadOutAccess::optionButton (r)->getBottom() + 2);

    // The panel is hidden before the gesture check, so an open pop-up holds no gesture into the
    // next case.
    ReadOutAccess::optionPanel (r)->setVisible (false);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

// Each scale-1 gain sits at the same fraction of its range as the scale-0 gain beside it (3 / 6 =
// 7.5 / 15). That is why the expected rows and pop-up sides repeat.
INSTANTIATE_TEST_SUITE_P (
    BothScales, BandReadOutSides,
    ::testing::Values (BandSideCase { 0, 15.0f, 12, false },  // no room above: below, pop-up down
                       BandSideCase { 0, 7.5f, 107, false },  // top would touch the area's top: below
                       BandSideCase { 0, 0.0f, 105, false },  // the middle row counts as upper half
                       BandSideCase { 0, -7.5f, 200, true },  // bottom would touch the area's bottom: above
                       BandSideCase { 0, -15.0f, 294, true }, // no room below: above, pop-up up
                       BandSideCase { 1, 6.0f, 12, false },
                       BandSideCase { 1, 3.0f, 107, false },
                       BandSideCase { 1, 0.0f, 105, false },
                       BandSideCase { 1, -3.0f, 200, true },
                       BandSideCase { 1, -6.0f, 294, true }),
    [] (const ::testing::TestParamInfo<BandSideCase>& caseInfo) {
        // Builds a name gtest accepts: { 0, -7.5 } gives "scale15_minus7.5", and the dot is then
        // replaced, giving "scale15_minus7_5". The one-decimal format turns 15 into "15.0", so
        // that case becomes "scale15_plus15_0".
        const auto& p = caseInfo.param;
        auto name = juce::String (p.graphScale == 0 ? "scale15_" : "scale6_") + (p.gain < 0.0f ? "minus" : "plus")
                    + juce::String (std::abs (p.gain), 1);
        return name.replaceCharacter ('.', '_').toStdString();
    });

// Unlike band read-outs, pass-filter read-outs never flip: they go above the node even when that
// puts them at negative rows.
TEST_F (ReadOuts, PassFilterReadOutsStayAboveTheNodeEvenPastTheChartsTop)
{
    struct Case
    {
        DigitalPartGraphNode* node;
        float nodeY;
        int readOutY;
    };

    // HPF read-out 48 high, LPF 32; 12.5 from the node's centre.
    for (auto c : { Case { &hpfNode(), 189.5f, 129 }, Case { &hpfNode(), 20.0f, -40 }, Case { &lpfNode(), 30.0f, -14 },
                    Case { &lpfNode(), 370.0f, 326 } })
    {
        auto& h = *roundHandleOf (*c.node);
        // Only the node's y is changed, and updateHandlePosition is needed so that the read-out is
        // placed again from the new point.
        h.setNodePoint ({ h.getNodePoint().x, c.nodeY });
        h.updateHandlePosition();
        // Example: an HPF node at 189.5 gives 189.5 − 12.5 − 48 = 129. A node at 20 gives about
        // −40, above the chart's top, and it is kept there.
        EXPECT_EQ (h.getTextBox()->getY(), c.readOutY) << c.nodeY;
        EXPECT_FALSE (h.getTextBox()->opensOptionPopUpAbove());
    }
}

TEST_F (ReadOuts, TextsFollowTheParameters)
{
    auto& hpf = readOutOf<HpfChartTextBox> (hpfNode());
    auto& lpf = readOutOf<LpfChartTextBox> (lpfNode());
    auto& eq1 = readOutOf<ParametricChartTextBox> (bandNode (parametricEq1));
    auto& eq3 = readOutOf<ParametricChartTextBox> (bandNode (parametricEq3));
    auto& eq4 = readOutOf<ParametricChartTextBox> (bandNode (parametricEq4));

    set (idHpfFreqL, 80.0f);
    set (idHpfResonanceL, 35.0f);
    set (idLpfFreqL, 2000.0f);
    set (idEq1GainL, -2.4f);
    set (idEq1BandwidthL, 2.8f);
    set (idEq3FreqL, 2018.0f);
    set (idEq4FreqL, 1995.0f);

    // EQ1's frequency is never set here, so its "132 Hz" is the value the panel starts with. EQ3
    // and EQ4 show kilohertz with two decimals.
    const std::vector<std::pair<HandleValueTextBox*, const char*>> expected {
        { hpf.getValueBoxes()[0], "80 Hz" }, { hpf.getValueBoxes()[1], "35 %" }, { lpf.getValueBoxes()[0], "2 kHz" }, { eq1.getValueBoxes()[0], "132 Hz" }, { eq1.getValueBoxes()[1], "-2.4 dB" }, { eq1.getValueBoxes()[2], "2.8 BW" }, { eq3.getValueBoxes()[0], "2.01 kHz" }, { eq4.getValueBoxes()[0], "1.99 kHz" }
    };

    // Each box's text must already match after the set calls return, with no message loop run.
    for (auto& [box, text] : expected)
        EXPECT_EQ (box->getText(), juce::String (text));

    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

// One typed entry: the parameter, the text typed, whether the box accepts it, the value expected
// in the store, and the text shown afterwards.
struct TypedCase
{
    int param;
    const char* typed;
    bool accepted;
    float written; ///< the value written (accepted) or kept (refused)
    const char* shown;
};

/** Types each case into the box of its parameter and checks the write, the text and the gestures. */
void checkTypedEntry (ReadOuts& rig, DigitalChartTextBox& r, const std::vector<TypedCase>& cases)
{
    // The cases run in order on the same store, so a refused case checks the value the case before
    // it left.
    for (const auto& c : cases)
    {
        HandleValueTextBox* box = nullptr;

        // The box is found by its parameter id, not by its position, so one helper serves
        // read-outs with one, two or three boxes.
        for (auto* b : r.getValueBoxes())
            if (b->getParamId() == c.param)
                box = b;

        ASSERT_NE (box, nullptr) << c.typed;
        // The value and the gesture count are taken before typing. The recorder is built per case,
        // so it sees only this case's writes and unregisters at the end of the iteration.
        const auto before = rig.manager.getParamValue (c.param);
        const auto beginsBefore = rig.spy.getBegins (c.param);
        WriteRecorder writes (rig.manager, { c.param });
        // The synchronous notification means the box has parsed, written and redrawn by the time
        // type returns.
        ReadOuts::type (*box, c.typed);

        if (c.accepted)
        {
            // An accepted entry opens exactly one gesture, even when the value it writes equals
            // the one already stored.
            EXPECT_EQ (rig.spy.getBegins (c.param), beginsBefore + 1) << c.typed;
            EXPECT_NEAR (rig.manager.getParamValue (c.param), c.written, 1.0e-4) << c.typed;

            // When the written value equals the old one, the store may send no change, so the
            // single-write check is made only when the value moves.
            if (c.written != before)
            {
                ASSERT_EQ (writes.writes.size(), 1u) << c.typed;
                // The write is credited to the read-out itself, not to the box, which lets the
                // read-out ignore its own echo.
                EXPECT_EQ (writes.writes[0].source, &r) << c.typed;
            }
        }
        else
        {
            // A refused entry leaves no gesture, no write and the old value. Its box then shows
            // the old text again.
            EXPECT_EQ (rig.spy.getBegins (c.param), beginsBefore) << c.typed;
            EXPECT_TRUE (writes.writes.empty()) << c.typed;
            EXPECT_FLOAT_EQ (rig.manager.getParamValue (c.param), before) << c.typed;
        }

        EXPECT_EQ (box->getText(), juce::String (c.shown)) << c.typed;
        EXPECT_TRUE (qv_test::allGesturesClosed (rig.manager, rig.spy)) << c.typed;
    }
}

TEST_F (ReadOuts, HpfTypedEntry)
{
    auto& r = readOutOf<HpfChartTextBox> (hpfNode());
    // "83" lands on 85 and "500" on 240, so the box stores a snapped and limited value rather than
    // the typed number. "0.1 kHz" is accepted but "1k" is not, and spaces and a percent sign
    // around a resonance are accepted.
    checkTypedEntry (*this, r,
                     { { idHpfFreqL, "83", true, 85.0f, "85 Hz" },
                       { idHpfFreqL, "500", true, 240.0f, "240 Hz" },
                       { idHpfFreqL, "0.1 kHz", true, 100.0f, "100 Hz" },
                       { idHpfFreqL, "1k", false, 100.0f, "100 Hz" },
                       { idHpfFreqL, "abc", false, 100.0f, "100 Hz" },
                       { idHpfResonanceL, "150", true, 100.0f, "100 %" },
                       { idHpfResonanceL, " 35% ", true, 35.0f, "35 %" },
                       { idHpfResonanceL, "2++3", false, 35.0f, "35 %" } });

    // Typed resonance never switches resonant mode on.
    EXPECT_FLOAT_EQ (manager.getParamValue (idHpfResonantEnableL), 0.0f);
}

TEST_F (ReadOuts, LpfTypedEntry)
{
    auto& r = readOutOf<LpfChartTextBox> (lpfNode());
    // Once written, a frequency shows whole kilohertz here: 23000 as "23 kHz".
    checkTypedEntry (*this, r,
                     { { idLpfFreqL, "38", true, 2000.0f, "2 kHz" },
                       { idLpfFreqL, "22.4 kHz", true, 23000.0f, "23 kHz" },
                       { idLpfFreqL, "38khz", true, 38000.0f, "38 kHz" },
                       { idLpfFreqL, "x", false, 38000.0f, "38 kHz" } });
}

TEST_F (ReadOuts, BandTypedEntry)
{
    auto& eq3 = readOutOf<ParametricChartTextBox> (bandNode (parametricEq3));
    // The nearest legal value to 2500 Hz is taken from the parameter's own range, so these rows
    // follow its steps instead of fixing a number. Its text is formatted as the box shows it, in
    // kilohertz with two decimals.
    const auto nearest2500 = (float) CalvexaParamsManager::getRangeForParam (idEq3FreqL, false).snapToLegalValue (2500.0);
    const auto shown2500 = (juce::String (nearest2500 / 1000.0f, 2) + " kHz").toStdString();
    // A bare "2.5" is not taken as kilohertz: it ends at 460, shown as "0.46 kHz". Gain and
    // bandwidth show bare numbers; "4 dB" is refused although "1.2 BW" is accepted; "20" is held
    // at 15 and "3.14" lands on 3.1.
    checkTypedEntry (*this, eq3,
                     { { idEq3FreqL, "2018", true, 2018.0f, "2.02 kHz" },
                       { idEq3FreqL, "2.5", true, 460.0f, "0.46 kHz" },
                       { idEq3FreqL, "2.5 kHz", true, nearest2500, shown2500.c_str() },
                       { idEq3FreqL, "2.5k", false, nearest2500, shown2500.c_str() },
                       { idEq3GainL, "4", true, 4.0f, "4.0" },
                       { idEq3GainL, "4 dB", false, 4.0f, "4.0" },
                       { idEq3GainL, "20", true, 15.0f, "15.0" },
                       { idEq3GainL, "3.14", true, 3.1f, "3.1" },
                       { idEq3BandwidthL, "3", true, 2.8f, "2.8" },
                       { idEq3BandwidthL, "1.2 BW", true, 1.2f, "1.2" },
                       { idEq3BandwidthL, "wide", false, 1.2f, "1.2" } });

    // The gain lock narrows what a typed gain may reach.
    static_cast<ParametricFilterHandle&> (*roundHandleOf (bandNode (parametricEq3))).setAllowedGainRange ({ -3.0f, 15.0f });
    // With the allowed range −3 … 15, a typed −8 is raised to the limit, −3.
    checkTypedEntry (*this, eq3, { { idEq3GainL, "-8", true, -3.0f, "-3.0" } });

    // A gain put below the limit from outside may move back, never further out
    // and never over to the limit: the rule of the band's gain slider.
    set (idEq3GainL, -6.0f);
    // From −6, which is below the −3 limit, −8 leaves the value at −6, whereas −4 moves it back
    // towards the range and is stored as is.
    checkTypedEntry (*this, eq3, { { idEq3GainL, "-8", true, -6.0f, "-6.0" }, { idEq3GainL, "-4", true, -4.0f, "-4.0" } });

    // EQ1 and EQ2 show whole hertz.
    auto& eq1 = readOutOf<ParametricChartTextBox> (bandNode (parametricEq1));
    // EQ1's frequency is shown in hertz without decimals, unlike EQ3's kilohertz.
    checkTypedEntry (*this, eq1, { { idEq1FreqL, "100", true, 100.0f, "100 Hz" } });
}

TEST_F (ReadOuts, HpfOptionIconFollowsSlopeAndResonantMode)
{
    auto& r = readOutOf<HpfChartTextBox> (hpfNode());
    // The icon depends on slope and resonant mode together; each set call updates it at once, with
    // no message loop.
    set (idHpfSlopeL, 1.0f);
    set (idHpfResonantEnableL, 0.0f);
    EXPECT_EQ (ReadOutAccess::optionButton (r)->getIconType(), FilterIconType::highPassSteep);
    set (idHpfResonantEnableL, 1.0f);
    EXPECT_EQ (ReadOutAccess::optionButton (r)->getIconType(), FilterIconType::highPassSteepResonantAlt);
    EXPECT_TRUE (r.getResonanceBox()->isResonantModeOn());
    set (idHpfSlopeL, 0.0f);
    EXPECT_EQ (ReadOutAccess::optionButton (r)->getIconType(), FilterIconType::highPassGentleResonant);
}

TEST_F (ReadOuts, BypassShownFromAnySourceWithoutWritingBack)
{
    auto& r = readOutOf<ParametricChartTextBox> (bandNode (parametricEq2));
    WriteRecorder writes (manager, { idEq2BypassL });

    // 0.4 still counts as engaged and 0.6 as bypassed: all four signs switch between these two
    // values together.
    set (idEq2BypassL, 0.4f);
    EXPECT_FALSE (r.showsBypassedBackground());
    EXPECT_TRUE (ReadOutAccess::engageButton (r).getToggleState());
    EXPECT_TRUE (r.getAutoQToggle().usesFilterColour());
    EXPECT_FALSE (r.getValueBoxes()[0]->isGreyed());

    set (idEq2BypassL, 0.6f);
    EXPECT_TRUE (r.showsBypassedBackground());
    EXPECT_FALSE (ReadOutAccess::engageButton (r).getToggleState());
    EXPECT_FALSE (r.getAutoQToggle().usesFilterColour());
    EXPECT_TRUE (r.getValueBoxes()[0]->isGreyed());

    // Each write seen came from the test's set calls. The read-out only shows bypass and writes
    // none of its own.
    for (auto& w : writes.writes)
        EXPECT_EQ (w.source, nullptr); // only the test's own writes
}

TEST_F (ReadOuts, EngageButtonPressedThroughTheHandle)
{
    auto& node = lpfNode();
    auto& h = *roundHandleOf (node);
    auto& r = readOutOf<LpfChartTextBox> (node);
    showAt (r, { 300, 100 });
    const auto button = centreOf (r, ReadOutAccess::engageButton (r));

    // Pressed and released on the button through the LPF handle: the LPF ends engaged (bypass 0),
    // under one gesture.
    clickThroughHandle (h, button, button);
    EXPECT_FLOAT_EQ (manager.getParamValue (idLpfBypassL), 0.0f);
    EXPECT_FALSE (r.showsBypassedBackground());
    EXPECT_EQ (spy.getBegins (idLpfBypassL), 1);

    // Released outside the button: the gesture opens and closes, nothing is written.
    clickThroughHandle (h, button, { 10, 300 });
    EXPECT_FLOAT_EQ (manager.getParamValue (idLpfBypassL), 0.0f);
    EXPECT_EQ (spy.getBegins (idLpfBypassL), 2);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (ReadOuts, AutoQToggleWritesOnceAndNothingWhenItLeavesTheStoredState)
{
    auto& node = bandNode (parametricEq2);
    auto& h = *roundHandleOf (node);
    auto& r = readOutOf<ParametricChartTextBox> (node);
    showAt (r, { 300, 100 });
    const auto toggle = centreOf (r, r.getAutoQToggle());

    // Switched on from the band panel: the toggle follows without sending anything back.
    WriteRecorder writes (manager, { idEq2AutoQL });
    // Switched on from outside: the one write recorded is the test's own. Auto-Q disables the
    // bandwidth box and dims its text to 0.3.
    set (idEq2AutoQL, 1.0f);
    EXPECT_TRUE (r.getAutoQToggle().getToggleState());
    EXPECT_FALSE (r.getBandwidthBox()->isEnabled());
    EXPECT_NEAR (r.getBandwidthBox()->getTextAlpha(), 0.3f, 1.0e-6f);
    ASSERT_EQ (writes.writes.size(), 1u);

    // The click turns auto-Q off with one write, sourced from the read-out, and the bandwidth box
    // is enabled again.
    clickThroughHandle (h, toggle, toggle);
    ASSERT_EQ (writes.writes.size(), 2u);
    EXPECT_FLOAT_EQ (writes.writes[1].value, 0.0f);
    EXPECT_EQ (writes.writes[1].source, &r);
    EXPECT_TRUE (r.getBandwidthBox()->isEnabled());

    // The store changed behind the toggle's back: a click that lands on the stored state writes nothing.
    manager.setParamValue (nullptr, idEq2AutoQL, 1.0f);
    r.getAutoQToggle().setToggleState (false, juce::dontSendNotification);
    writes.writes.clear();
    clickThroughHandle (h, toggle, toggle);
    EXPECT_TRUE (writes.writes.empty());
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (ReadOuts, ShelfModeHidesTheBandwidthAndAutoQ)
{
    auto& eq1 = readOutOf<ParametricChartTextBox> (bandNode (parametricEq1));
    auto& eq4 = readOutOf<ParametricChartTextBox> (bandNode (parametricEq4));
    EXPECT_EQ (ReadOutAccess::optionButton (eq1)->getIconType(), FilterIconType::bell);

    // Shelf mode changes the option icon by band: low shelf for EQ1, high shelf for EQ4.
    set (idEq1ShelfEnableL, 1.0f);
    set (idEq4ShelfEnableL, 1.0f);
    EXPECT_FALSE (eq1.getBandwidthBox()->isVisible());
    EXPECT_FALSE (eq1.getAutoQToggle().isVisible());
    EXPECT_EQ (ReadOutAccess::optionButton (eq1)->getIconType(), FilterIconType::lowShelf);
    EXPECT_EQ (ReadOutAccess::optionButton (eq4)->getIconType(), FilterIconType::highShelf);

    // A hidden toggle and box take no hover.
    showAt (eq1, { 300, 100 });
    // mouseEntered returns the child that takes the hover, or null. Hidden children must return
    // null even though their bounds lie under the point.
    EXPECT_EQ (eq1.mouseEntered (centreOf (eq1, eq1.getAutoQToggle())), nullptr);
    EXPECT_EQ (eq1.mouseEntered (centreOf (eq1, *eq1.getBandwidthBox())), nullptr);

    set (idEq1ShelfEnableL, 0.0f);
    EXPECT_TRUE (eq1.getBandwidthBox()->isVisible());
    EXPECT_TRUE (eq1.getAutoQToggle().isVisible());
    EXPECT_EQ (ReadOutAccess::optionButton (eq1)->getIconType(), FilterIconType::bell);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (ReadOuts, HoverTestSetsTheHandleFlagsAndTheHint)
{
    auto& hpf = *roundHandleOf (hpfNode());
    auto& r = readOutOf<HpfChartTextBox> (hpfNode());
    showAt (r, { 300, 100 });

    // Hovering the frequency box takes no child, but it sets the handle to lock gain and dims the
    // resonance box. The 10-px shift moves the point right of the box's centre.
    EXPECT_EQ (r.mouseEntered (centreOf (r, *r.getValueBoxes()[0]) + juce::Point<int> (10, 0)), nullptr);
    EXPECT_TRUE (HandleAccess::pointerPlace (hpf).lockGain);
    EXPECT_FALSE (HandleAccess::pointerPlace (hpf).lockFrequency);
    EXPECT_TRUE (r.getResonanceBox()->isDimmed());

    // Over the resonance box the lock swaps: frequency is locked and gain is free.
    EXPECT_EQ (r.mouseEntered (centreOf (r, *r.getResonanceBox()) + juce::Point<int> (10, 0)), r.getResonanceBox());
    EXPECT_TRUE (HandleAccess::pointerPlace (hpf).lockFrequency);
    EXPECT_FALSE (HandleAccess::pointerPlace (hpf).lockGain);

    EXPECT_EQ (r.mouseEntered (centreOf (r, ReadOutAccess::engageButton (r))), &ReadOutAccess::engageButton (r));
    EXPECT_TRUE (HandleAccess::pointerPlace (hpf).overReadOut);
    EXPECT_TRUE (HandleAccess::pointerPlace (hpf).overEngageButton);
    // The hover publishes the id of the parameter under the pointer; over the engage button that
    // is the bypass parameter.
    EXPECT_EQ ((int) manager.getNonAutomatableParamValue (naAutomatableParamId), idHpfBypassL);

    EXPECT_EQ (r.mouseEntered (centreOf (r, *ReadOutAccess::optionButton (r))), ReadOutAccess::optionButton (r));
    EXPECT_TRUE (HandleAccess::pointerPlace (hpf).overEngageButton);

    // Straight from the button onto a box: the handle no longer counts the button.
    r.mouseEntered (centreOf (r, *r.getValueBoxes()[0]) + juce::Point<int> (10, 0));
    // Moving from a button straight onto a box clears overEngageButton and publishes the box's
    // parameter.
    EXPECT_FALSE (HandleAccess::pointerPlace (hpf).overEngageButton);
    EXPECT_EQ ((int) manager.getNonAutomatableParamValue (naAutomatableParamId), idHpfFreqL);

    // A hidden read-out answers nothing and clears the flags.
    r.setVisible (false);
    EXPECT_EQ (r.mouseEntered (centreOf (r, *r.getValueBoxes()[0])), nullptr);
    const auto place = HandleAccess::pointerPlace (hpf);
    // With the read-out hidden, every pointer flag of the handle is cleared, not just the ones set
    // last.
    EXPECT_FALSE (place.lockGain || place.lockFrequency || place.overReadOut || place.overEngageButton);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (ReadOuts, FromTheAutoQToggleOntoTheGainBox)
{
    // Engaged, so the dimmed boxes below read 0.35.
    set (idEq3BypassL, 0.0f); // engaged: dimmed boxes at 0.35 (bypassed ones stay at 0.4)
    auto& node = bandNode (parametricEq3);
    auto& h = *roundHandleOf (node);
    auto& r = readOutOf<ParametricChartTextBox> (node);
    showAt (r, { 300, 100 });

    EXPECT_EQ (r.mouseEntered (centreOf (r, r.getAutoQToggle())), &r.getAutoQToggle());
    EXPECT_FLOAT_EQ (r.getAutoQToggle().getHoverAlpha(), 1.0f);
    EXPECT_EQ ((int) manager.getNonAutomatableParamValue (naAutomatableParamId), idEq3AutoQL);

    EXPECT_EQ (r.mouseEntered (centreOf (r, *r.getValueBoxes()[1]) + juce::Point<int> (10, 0)), nullptr);
    // Leaving the toggle drops its hover alpha from 1.0 to 0.7. Over the gain box, frequency is
    // locked and the other two boxes are dimmed.
    EXPECT_FLOAT_EQ (r.getAutoQToggle().getHoverAlpha(), 0.7f);
    EXPECT_EQ ((int) manager.getNonAutomatableParamValue (naAutomatableParamId), idEq3GainL);
    EXPECT_TRUE (HandleAccess::pointerPlace (h).lockFrequency);
    EXPECT_TRUE (HandleAccess::pointerPlace (h).overReadOut);
    EXPECT_FALSE (HandleAccess::pointerPlace (h).overEngageButton);
    EXPECT_TRUE (r.getValueBoxes()[0]->isDimmed());
    EXPECT_TRUE (r.getValueBoxes()[2]->isDimmed());
    EXPECT_NEAR (r.getValueBoxes()[0]->getTextAlpha(), 0.35f, 1.0e-6f);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (ReadOuts, DoubleClickOnABoxOpensItsEditorAndOnTheNodeTogglesTheBypass)
{
    auto& node = bandNode (parametricEq2);
    auto& h = *roundHandleOf (node);
    auto& r = readOutOf<ParametricChartTextBox> (node);
    showAt (r, { 300, 100 });
    const auto bypass = manager.getParamValue (idEq2BypassL);

    // A double click over the gain box leaves bypass untouched.
    h.pointerMovedTo (centreOf (r, *r.getValueBoxes()[1]));
    h.doubleClicked (event (h.getPointerPosition().toFloat(), 2));
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq2BypassL), bypass);

    // The same double click on the node centre switches bypass, and every gesture is closed again
    // afterwards.
    h.pointerMovedTo (h.getNodePoint().toInt());
    h.doubleClicked (event (h.getNodePoint(), 2));
    EXPECT_NE (manager.getParamValue (idEq2BypassL), bypass);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}
TEST_F (ReadOuts, DraggingTheThirdValueBoxSwitchesItsModeOnce)
{
    // Auto-Q starts on, so dragging the band's bandwidth box has to switch it off. The HPF starts
    // with resonant mode off, so its drag has to switch that on.
    set (idEq2AutoQL, 1.0f);
    auto& hpf = *roundHandleOf (hpfNode());
    auto& band = *roundHandleOf (bandNode (parametricEq2));
    auto& hpfReadOut = readOutOf<HpfChartTextBox> (hpfNode());
    auto& bandReadOut = readOutOf<ParametricChartTextBox> (bandNode (parametricEq2));
    showAt (hpfReadOut, { 200, 100 });
    showAt (bandReadOut, { 500, 100 });
    WriteRecorder writes (manager, { idHpfResonantEnableL, idEq2AutoQL });

    struct Case
    {
        RoundFilterHandle* handle;
        HandleValueTextBox* box;
        int switchId;
        float switched;
    };

    // The resonance box is disabled while the filter is flat, but a forwarded drag still reaches it.
    for (auto c : { Case { &hpf, hpfReadOut.getResonanceBox(), idHpfResonantEnableL, 1.0f }, Case { &band, bandReadOut.getBandwidthBox(), idEq2AutoQL, 0.0f } })
    {
        // The box centre is mapped into chart coordinates through its parent read-out, the same
        // mapping centreOf uses.
        const auto at = c.box->getBounds().getCentre() + c.box->getParentComponent()->getPosition();
        c.handle->pointerMovedTo (at);
        c.handle->routePointerToReadOut();
        ASSERT_EQ (HandleAccess::pointerTarget (*c.handle), c.box);

        press (*c.handle, at.toFloat());

        // Four moves of 10 px upwards, 40 px in all. The mode switch must be written once across
        // the whole drag, not once per move.
        for (int dy = 10; dy <= 40; dy += 10)
            move (*c.handle, at.toFloat() - juce::Point<float> (0.0f, (float) dy));

        release (*c.handle, at.toFloat() - juce::Point<float> (0.0f, 40.0f));
        EXPECT_EQ (writes.count (c.switchId), 1);
        EXPECT_FLOAT_EQ (manager.getParamValue (c.switchId), c.switched);
    }

    // The HPF drag also raised the resonance itself above zero.
    EXPECT_GT (manager.getParamValue (idHpfResonanceL), 0.0f);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}

TEST_F (ReadOuts, TheOptionButtonOpensItsPanelThroughTheHandle)
{
    auto& node = hpfNode();
    auto& h = *roundHandleOf (node);
    auto& r = readOutOf<HpfChartTextBox> (node);
    showAt (r, { 200, 100 });
    const auto button = centreOf (r, *ReadOutAccess::optionButton (r));

    // Clicking the option button through the handle opens its panel, and every gesture is closed
    // afterwards.
    clickThroughHandle (h, button, button);
    EXPECT_TRUE (ReadOutAccess::optionPanel (r)->isVisible());
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));

    // A hidden read-out hides the panel at once.
    r.setVisible (false);
    // The hit test on a hidden read-out is what hides the panel; hiding the read-out alone is not
    // checked here.
    r.mouseEntered (button);
    EXPECT_FALSE (ReadOutAccess::optionPanel (r)->isVisible());
}
/** The read-outs with their option panels faded by the test's clock. */
struct ReadOutsOnTestClock : ReadOuts
{
    // Declared after the base, so the rig's clock already exists when it becomes the default for
    // the fades. It is removed before that clock.
    qv_test::ScopedDefaultFrameClock defaultClock { clock };
};

TEST_F (ReadOutsOnTestClock, TheHpfPanelHiddenWithItsReadOutMidFadeStaysHidden)
{
    auto& node = hpfNode();
    auto& r = readOutOf<HpfChartTextBox> (node);
    auto& optionPanel = *ReadOutAccess::optionPanel (r);
    showAt (r, { 200, 100 });
    const auto button = centreOf (r, *ReadOutAccess::optionButton (r));

    clickThroughHandle (*roundHandleOf (node), button, button);
    // 100 ms of the 200 ms fade-in: alpha about 0.5.
    clock.step (100); // half-way through the 200 ms fade-in
    ASSERT_TRUE (optionPanel.isVisible());
    ASSERT_NEAR (optionPanel.getAlpha(), 0.5f, 0.01f);

    // The handle has faded its read-out out: the next hit test hides the panel.
    r.setVisible (false);
    r.mouseEntered (button);
    EXPECT_FALSE (optionPanel.isVisible());

    // No frame of the fade that was running carries on under the hidden panel.
    clock.stepFrames (3, 100);
    qv_test::runMessageLoopFor (250);
    EXPECT_FALSE (optionPanel.isVisible());
    EXPECT_FLOAT_EQ (optionPanel.getAlpha(), 0.0f);
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
    qv_test::expectAllGestureDepthsZero (manager);
}

TEST_F (ReadOuts, ReadOutButtonsClickedWithTheChartPanelsMouse)
{
    set (idEq2BypassL, 0.0f);
    auto& node = bandNode (parametricEq2);
    auto& r = readOutOf<ParametricChartTextBox> (node);
    auto& p = chartPanel();
    showAt (r, { 400, 60 });

    // Builds events at a position on the panel, using the read-out centres from centreOf as panel
    // positions.
    auto at = [&p] (juce::Point<int> pos, juce::ModifierKeys mods) {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos.toFloat(), mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &p, &p, now, pos.toFloat(), now, 1, false);
    };

    // A move comes before each press, as a real pointer would make, so the panel's hover handling
    // picks the read-out child first.
    auto click = [&] (juce::Point<int> pos) {
        p.mouseMove (at (pos, {}));
        p.mouseDown (at (pos, toolkit2_test::leftButton));
        p.mouseUp (at (pos, {}));
    };

    // Each click reaches the read-out's button through the chart panel's own mouse handling.
    click (centreOf (r, r.getAutoQToggle()));
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq2AutoQL), 1.0f);
    click (centreOf (r, ReadOutAccess::engageButton (r)));
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq2BypassL), 1.0f);
    click (centreOf (r, ReadOutAccess::engageButton (r)));
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq2BypassL), 0.0f);
    // Clicks on read-out buttons must not reach the node's drag: the gain stays at 0.
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq2GainL), 0.0f); // the node did not move
    EXPECT_TRUE (qv_test::allGesturesClosed (manager, spy));
}
} // namespace
