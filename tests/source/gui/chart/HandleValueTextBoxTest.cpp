// The value boxes of a read-out: drags (span, range ends, Shift), wheel steps
// (duplicates, intervals, one gesture per series), the published arrays, the
// typed entry, the resonance and bandwidth side effects, and the gestures a
// box opens, each closed exactly once.

#include "ReadOutTestRig.h"
#include "ChartHandleTestAccess.h"

#include "gui/chart/DigitalChartTextBoxes.h"

#include <qv_test/MessageLoop.h>

using namespace readout_test;

namespace
{
/** The value at a proportion of a parameter's continuous range (the tables are not linear). */
double valueAt (int id, double proportion)
{
    // The proportion goes through the same continuous range the parameter uses, so expected values
    // stay exact for tables that are not linear; for the EQ2 gain, 0.75 is where a drag a quarter
    // of the span above the middle must land.
    return CalvexaParamsManager::getRangeForParam (id, true).convertFrom0to1 (proportion);
}

/** One read-out of a filter on the chart, with its boxes in `specs` order. */
struct Boxes : ReadOutRig
{
    // The handle is made first because the read-out is built on a reference to it; the read-out is
    // then added to the rig's chart and shown, with its boxes in the order of the specs.
    void build (int filter, std::vector<BoxSpec> specs)
    {
        handle = std::make_unique<StandInHandle> (manager, filter);
        readOut = std::make_unique<TestReadOut> (manager, *handle, filter, std::move (specs));
        chart.addChildComponent (*readOut);
        readOut->setVisible (true);
    }

    ~Boxes() override
    {
        // The read-out is released before the handle it was built on.
        readOut.reset();
        handle.reset();
    }

    // There is no bounds check: i must be below the number of specs passed to build.
    HandleValueTextBox& box (int i) { return *readOut->getValueBoxes()[i]; }

    /** The pointer's position on box i, in the chart. */
    juce::Point<float> on (int i) { return (box (i).getBounds() + readOut->getPosition()).getCentre().toFloat(); }

    // Events are made in chart coordinates, and a press gives the same point as both position and
    // down position.
    void press (HandleValueTextBox& b, juce::Point<float> at) { b.mouseDown (chartEvent (chart, at, at)); }
    void dragTo (HandleValueTextBox& b, juce::Point<float> at, juce::Point<float> down, juce::ModifierKeys extra = {})
    {
        // The left-button flag is always set and extra modifiers such as Shift are added to it;
        // down should be the press point, as every test passes it.
        b.mouseDrag (chartEvent (chart, at, down, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extra.getRawFlags())));
    }
    // A release carries no modifiers, not even the button.
    void release (HandleValueTextBox& b, juce::Point<float> at) { b.mouseUp (chartEvent (chart, at, at, {})); }

    void wheel (HandleValueTextBox& b, float deltaY, juce::Time time, juce::ModifierKeys mods = {})
    {
        // Every wheel event sits at box 0's centre whichever box receives it, and carries the
        // given time stamp so tests can send two events at the same instant.
        b.mouseWheelMove (chartEvent (chart, on (0), on (0), mods, time), wheelDelta (deltaY));
    }

    // Both stay empty until build runs; the TEST_F (Boxes, ...) tests call build themselves or
    // fill them by hand.
    std::unique_ptr<StandInHandle> handle;
    std::unique_ptr<TestReadOut> readOut;
};

/** The EQ2 read-out: frequency 90-2000 Hz, gain -15 to +15 dB, bandwidth 0.1-10. */
struct Eq2Boxes : Boxes
{
    Eq2Boxes()
    {
        // Three boxes for frequency, gain and bandwidth; each spec names the box's own parameter,
        // then the x, y and third parameters it publishes with, so box 1 is the gain and its value
        // lands in element 2 of the published array.
        build (filterEq2L, { { idEq2FreqL, idEq2FreqL, idEq2GainL, idEq2BandwidthL },
                             { idEq2GainL, idEq2FreqL, idEq2GainL, idEq2BandwidthL },
                             { idEq2BandwidthL, idEq2FreqL, idEq2GainL, idEq2BandwidthL } });
    }
};
} // namespace

TEST_F (Eq2Boxes, DraggingUpFromTheMiddleReachesTheTopAfter125Pixels)
{
    manager.setParamValue (nullptr, idEq2GainL, 0.0f);
    manager.setParamValue (nullptr, idEq2FreqL, 500.0f);
    manager.setParamValue (nullptr, idEq2BandwidthL, 2.0f);
    auto& gain = box (1);
    const auto start = on (1);

    press (gain, start);
    // The press alone opens one gesture on the gain, before any value changes.
    EXPECT_EQ (manager.getGestureDepth (idEq2GainL), 1);

    dragTo (gain, start.translated (0, -62.5f), start);
    EXPECT_NEAR (published (manager)[2], valueAt (idEq2GainL, 0.75), 1.0e-3) << "a quarter of the span";
    // Element 0 of the published array is the filter id, then x (frequency), y (gain) and the
    // third value (bandwidth).
    EXPECT_EQ (published (manager)[0], (double) filterEq2L);
    EXPECT_NEAR (published (manager)[1], manager.getParamValue (idEq2FreqL), 1.0e-3) << "the other values come along";
    EXPECT_NEAR (published (manager)[3], 2.0, 1.0e-3);

    dragTo (gain, start.translated (0, -125.0f), start);
    EXPECT_NEAR (published (manager)[2], 15.0, 1.0e-4);
    dragTo (gain, start.translated (0, -400.0f), start);
    EXPECT_NEAR (published (manager)[2], 15.0, 1.0e-4) << "the top is the limit";
    dragTo (gain, start.translated (0, 400.0f), start);
    EXPECT_NEAR (published (manager)[2], -15.0, 1.0e-4) << "and the bottom";

    // Four drags moved the value up and down, yet the release closes the one gesture the press
    // opened.
    release (gain, start);
    EXPECT_EQ (manager.getGestureDepth (idEq2GainL), 0);
    EXPECT_EQ (spy.getBegins (idEq2GainL), 1);
}

// A 25 px drag adds 0.1 to 0.5; with Shift 250 px cover a tenth of the range, so the 50 px counted
// add 0.02 to reach 0.62, and after Shift is released 25 px at full speed add 0.1 to reach 0.72.
TEST_F (Eq2Boxes, ShiftMovesATenthAsFarAndChangingItNeverJumps)
{
    manager.setParamValue (nullptr, idEq2GainL, 0.0f);
    auto& gain = box (1);
    const auto start = on (1);
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

    press (gain, start);
    dragTo (gain, start.translated (0, -25.0f), start);
    EXPECT_NEAR (published (manager)[2], valueAt (idEq2GainL, 0.6), 1.0e-3);

    // Shift goes down mid-drag: the next drag event is skipped, then 250 px span a tenth of the range.
    gain.modifierKeysChanged (shift);
    // Sent right after the Shift change, this event must leave the value where it was.
    dragTo (gain, start.translated (0, -30.0f), start, shift);
    EXPECT_NEAR (published (manager)[2], valueAt (idEq2GainL, 0.6), 1.0e-3) << "skipped";
    dragTo (gain, start.translated (0, -75.0f), start, shift);
    EXPECT_NEAR (published (manager)[2], valueAt (idEq2GainL, 0.62), 1.0e-3) << "50 px at a tenth of the speed";

    // Shift released: continues from there at full speed.
    gain.modifierKeysChanged ({});
    // This event repeats the last point, so only the following 25 px are new travel.
    dragTo (gain, start.translated (0, -75.0f), start);
    dragTo (gain, start.translated (0, -100.0f), start);
    EXPECT_NEAR (published (manager)[2], valueAt (idEq2GainL, 0.72), 1.0e-3);

    release (gain, start);
}

TEST_F (Eq2Boxes, ASingleClickOpensNoEditor)
{
    press (box (0), on (0));
    release (box (0), on (0));
    EXPECT_FALSE (box (0).isBeingEdited());
}

TEST_F (Eq2Boxes, EachDragGestureIsClosedExactlyOnce)
{
    // A release without a press (the handle's drag end running after the box's) closes nothing.
    release (box (0), on (0));
    // The depth stays at zero after a release that had no press before it.
    EXPECT_EQ (manager.getGestureDepth (idEq2FreqL), 0);

    press (box (0), on (0));
    release (box (0), on (0));
    // The second release finds nothing open, so the end count stays at one.
    release (box (0), on (0));
    EXPECT_EQ (spy.getEnds (idEq2FreqL), 1);

    // A box that goes mid-drag closes what it opened.
    press (box (1), on (1));
    // Destroying the read-out while the gain box is pressed must bring the depth back to zero with
    // no release sent.
    readOut.reset();
    EXPECT_EQ (manager.getGestureDepth (idEq2GainL), 0);
}

TEST_F (Eq2Boxes, APressTakesTheOtherValuesAsTheyAreNow)
{
    manager.setParamValue (nullptr, idEq2GainL, 3.0f);
    readOut->mouseEntered (on (0).toInt());             // entering the frequency box records the gain
    manager.setParamValue (nullptr, idEq2GainL, -6.0f); // automation moves it meanwhile

    // The press must read the gain again, so the frequency drag publishes -6 dB alongside, not the
    // 3 dB recorded on entering.
    press (box (0), on (0));
    dragTo (box (0), on (0).translated (0, -10.0f), on (0));
    EXPECT_NEAR (published (manager)[2], -6.0, 1.0e-4) << "a stale gain would be set back";
    release (box (0), on (0));
}

TEST_F (Eq2Boxes, PressAndReleaseRunTheAuditionTimerOfTheHandle)
{
    manager.setNonAutomatableParamValue (nullptr, naAuditingOption, true);
    manager.setNonAutomatableParamValue (nullptr, naFilterAuditionLeft, (int) auditionEq2);

    // With auditioning on and the left audition set to EQ2, a press on a box runs the handle's
    // delay timer; the release stops it and sets the audition back to 0.
    press (box (0), on (0));
    EXPECT_TRUE (ChartHandle::TestAccess::isAuditionDelayRunning (*handle));
    release (box (0), on (0));
    EXPECT_FALSE (ChartHandle::TestAccess::isAuditionDelayRunning (*handle));
    EXPECT_EQ ((int) manager.getNonAutomatableParamValue (naFilterAuditionLeft), 0);
}

//==============================================================================
TEST_F (Eq2Boxes, TwoWheelEventsWithOneTimeStampMoveOnce)
{
    manager.setParamValue (nullptr, idEq2GainL, 0.0f);
    auto& gain = box (1);
    gain.mouseEntered (true);
    const auto t = juce::Time (1000000);

    wheel (gain, 0.1f, t);
    EXPECT_NEAR (published (manager)[2], valueAt (idEq2GainL, 0.515), 1.0e-4) << "0.15 x 0.1 of the range";
    // The same time stamp as the previous event marks a duplicate, so the value stays at 0.515;
    // one millisecond later counts again and gives 0.53.
    wheel (gain, 0.1f, t);
    EXPECT_NEAR (gain.getValue(), valueAt (idEq2GainL, 0.515), 1.0e-4);
    wheel (gain, 0.1f, t + juce::RelativeTime::milliseconds (1));
    EXPECT_NEAR (gain.getValue(), valueAt (idEq2GainL, 0.53), 1.0e-4);

    // The gesture stays open after the wheel events and must close on its own, within the limit
    // passed to runMessageLoopUntil.
    EXPECT_EQ (manager.getGestureDepth (idEq2GainL), 1) << "one gesture for the series";
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return manager.getGestureDepth (idEq2GainL) == 0; }, 4000));
    EXPECT_EQ (spy.getBegins (idEq2GainL), 1);
}

TEST_F (Boxes, AWheelStepSmallerThanTheIntervalMovesOneInterval)
{
    // HPF resonance 0-100 in steps of 1: its box writes the parameter directly.
    build (filterHpfL, { { idHpfFreqL, idHpfFreqL, -1, idHpfResonanceL }, { idHpfResonanceL, idHpfFreqL, -1, idHpfResonanceL } });
    manager.setParamValue (nullptr, idHpfResonanceL, 50.0f);
    auto& resonance = box (1);
    resonance.mouseEntered (true);
    const auto t = juce::Time (2000000);

    wheel (resonance, 0.01f, t); // 0.15 % of the range: less than one step
    // 0.15 × 0.01 of the 0-100 range is 0.15, below the interval of 1, so the box moves a whole
    // interval from 50 to 51 instead.
    EXPECT_FLOAT_EQ (manager.getParamValue (idHpfResonanceL), 51.0f);
    EXPECT_FLOAT_EQ (resonance.getValue(), 51.0f);

    // Shift on a downward step takes a tenth of the interval, 0.1, off 51.
    wheel (resonance, -0.01f, t + juce::RelativeTime::milliseconds (1), juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR (resonance.getValue(), 50.9f, 1.0e-4f) << "a tenth of the interval with Shift";

    // At the end of the range a step up changes nothing.
    manager.setParamValue (nullptr, idHpfResonanceL, 100.0f);
    // The box's own value is still 50.9; showValue sets it to 100 so the next step starts from the
    // end of the range.
    resonance.showValue ("100 %", 100.0f);
    wheel (resonance, 0.2f, t + juce::RelativeTime::milliseconds (2));
    EXPECT_FLOAT_EQ (resonance.getValue(), 100.0f);
    EXPECT_FLOAT_EQ (manager.getParamValue (idHpfResonanceL), 100.0f);
    // The three wheel events within 2 ms form one series, and setting the parameter straight to
    // 100 added no gesture of its own.
    EXPECT_EQ (spy.getBegins (idHpfResonanceL), 1) << "the series so far is one gesture";
}

TEST_F (Boxes, AWheelStepThatChangesNothingOpensNoGesture)
{
    build (filterHpfL, { { idHpfFreqL, idHpfFreqL, -1, idHpfResonanceL }, { idHpfResonanceL, idHpfFreqL, -1, idHpfResonanceL } });
    // Already at the top, so the step up has nothing to change and must not open a gesture.
    manager.setParamValue (nullptr, idHpfResonanceL, 100.0f);
    box (1).mouseEntered (true);
    wheel (box (1), 0.2f, juce::Time (3000000));
    EXPECT_EQ (spy.getBegins (idHpfResonanceL), 0);
}

//==============================================================================
namespace
{
struct ArrayCase
{
    const char* name;
    int filter;
    BoxSpec spec;
    // Does not contain the filter id; the test puts it in front before comparing.
    std::vector<double> expected; // after the filter id; empty: nothing published
};

// Lets the test framework print a failing case by its name.
std::ostream& operator<< (std::ostream& os, const ArrayCase& c) { return os << c.name; }

class PublishedArrays : public Boxes,
                        public ::testing::WithParamInterface<ArrayCase>
{
};
} // namespace

TEST_P (PublishedArrays, HaveTheLayoutOfTheFilter)
{
    const auto c = GetParam();
    // Stored values the other axes take: x 1000, y 4, third 7 (in each parameter's own range).
    for (auto [id, v] : std::initializer_list<std::pair<int, float>> { { c.spec.x, 1000.0f }, { c.spec.y, 4.0f }, { c.spec.curv, 7.0f } })
        if (id >= 0)
            manager.setParamValue (nullptr, id, v);

    // The read-out is built after the values are set, so its boxes find them from the start.
    build (c.filter, { c.spec });
    // An axis the spec lacks reads as 0.0.
    const auto stored = [this] (int id) { return id >= 0 ? (double) manager.getParamValue (id) : 0.0; };
    box (0).mouseEntered (true);
    // Drops whatever building and entering published, so only the update below is compared.
    clearPublished();

    // Sets the box's value to 0.5, which must appear in its own slot of the array.
    box (0).updateValueEE (0.5f);

    auto expected = c.expected;

    // Each marker becomes the manager's current value for that axis, so eqGain's { -1, 0.5, -3 }
    // turns into the stored frequency, 0.5 and the stored bandwidth.
    for (auto& e : expected)
        e = e == -1.0 ? stored (c.spec.x) : e == -2.0 ? stored (c.spec.y)
                                        : e == -3.0   ? stored (c.spec.curv)
                                                      : e;

    // Only the HPF resonance case expects nothing: that box writes its parameter directly and
    // publishes no array.
    if (expected.empty())
    {
        EXPECT_TRUE (published (manager).empty());
        return;
    }

    expected.insert (expected.begin(), (double) c.filter);
    const auto got = published (manager);
    // Sizes are asserted first so the loop below never reads past either array.
    ASSERT_EQ (got.size(), expected.size());

    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR (got[i], expected[i], 1.0e-4) << "element " << i;

    // The type of element 0 is checked, not just its value: the filter id goes in as an integer.
    EXPECT_TRUE (manager.getNonAutomatableParamValue (naHandleXyqDrag)[0].isInt()) << "the filter id is an integer";
}

// -1, -2, -3 stand for the stored x, y and third value.
INSTANTIATE_TEST_SUITE_P (
    Filters, PublishedArrays,
    ::testing::Values (
        ArrayCase { "eqFrequency", filterEq3R, { idEq3FreqR, idEq3FreqR, idEq3GainR, idEq3BandwidthR }, { 0.5, -2, -3 } },
        ArrayCase { "eqGain", filterEq3R, { idEq3GainR, idEq3FreqR, idEq3GainR, idEq3BandwidthR }, { -1, 0.5, -3 } },
        ArrayCase { "eqBandwidth", filterEq3R, { idEq3BandwidthR, idEq3FreqR, idEq3GainR, idEq3BandwidthR }, { -1, -2, 0.5 } },
        ArrayCase { "hiBoostBandwidth", filterHiBoostL, { idPulHiBoostBandwidthL, idPulHiBoostFreqL, idPulHiBoostL, idPulHiBoostBandwidthL }, { -1, -2, 0.5 } },
        ArrayCase { "loBoostLevel", filterLoBoostL, { idPulLoBoostL, idPulLoFreqL, idPulLoBoostL, -1 }, { -1, 0.5 } },
        ArrayCase { "hiCutFrequency", filterHiCutL, { idPulHiCutFreqL, idPulHiCutFreqL, idPulHiCutL, -1 }, { 0.5, -2 } },
        ArrayCase { "hpfFrequencyTakesTheResonance", filterHpfL, { idHpfFreqL, idHpfFreqL, -1, idHpfResonanceL }, { 0.5, -3 } },
        ArrayCase { "hpfResonanceIsWrittenDirectly", filterHpfL, { idHpfResonanceL, idHpfFreqL, -1, idHpfResonanceL }, {} },
        ArrayCase { "lpfFrequency", filterLpfR, { idLpfFreqR, idLpfFreqR, -1, -1 }, { 0.5 } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
namespace
{
struct TypedCase
{
    const char* name;
    int box; // 0 frequency, 1 gain, 2 bandwidth of EQ2
    const char* text;
    bool accepted;
    double value; // published value when accepted
};

std::ostream& operator<< (std::ostream& os, const TypedCase& c) { return os << c.name; }

// Uses the EQ2 read-out, so the frequency box is limited to 90-2000 Hz.
class ValueBoxTypedEntry : public Eq2Boxes,
                           public ::testing::WithParamInterface<TypedCase>
{
};
} // namespace

TEST_P (ValueBoxTypedEntry, AcceptsNumbersAndRefusesEverythingElseUnchanged)
{
    const auto c = GetParam();
    auto& b = box (c.box);
    // The parameter is taken from the box, so begins and ends are counted on the one it writes.
    const auto param = b.getParamId();
    // The "shown" text matches no formatted value, so the later text check tells whether the
    // typing stayed in the box.
    b.showValue ("shown", manager.getParamValue (param));
    clearPublished();
    showChartOnDisplay();
    readOut->setVisible (true); // a read-out hides itself whenever its hierarchy changes

    b.showEditor();
    auto* editor = b.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText (juce::String::fromUTF8 (c.text), false);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    qv_test::drainMessageQueue(); // the editor reports the key asynchronously

    EXPECT_FALSE (b.isBeingEdited());
    EXPECT_EQ (b.getText(), "shown") << "the read-out sets the new text, not the typing";

    if (! c.accepted)
    {
        EXPECT_TRUE (published (manager).empty());
        EXPECT_EQ (spy.getBegins (param), 0) << "a refusal writes nothing";
        return;
    }

    const auto got = published (manager);
    // An accepted entry publishes four elements, the filter id then frequency, gain and bandwidth,
    // so the box index plus one picks the typed value's slot: the gain box 1 reads element 2.
    ASSERT_EQ (got.size(), 4u);
    EXPECT_NEAR (got[(size_t) c.box + 1], c.value, 1.0e-3);
    // An accepted entry is one complete gesture, opened and closed once.
    EXPECT_EQ (spy.getBegins (param), 1);
    EXPECT_EQ (spy.getEnds (param), 1);
}

// Accepted forms include a decimal comma, units in any case, kHz and bels scaled (1.5 kHz to 1500
// Hz, 0.5 b to 5 dB), one arithmetic operation and a Q prefix; values outside the range end at its
// limits, 90 and 2000 Hz.
INSTANTIATE_TEST_SUITE_P (
    Texts, ValueBoxTypedEntry,
    ::testing::Values (
        TypedCase { "plainHertz", 0, "440", true, 440.0 },
        TypedCase { "kiloHertz", 0, "1.5 kHz", true, 1500.0 },
        TypedCase { "upperCaseUnit", 0, "1,2KHZ", true, 1200.0 },
        TypedCase { "aboveTheRangeIsLimited", 0, "50 kHz", true, 2000.0 },
        TypedCase { "belowTheRangeIsLimited", 0, "1", true, 90.0 },
        TypedCase { "decibels", 1, "-2,5 dB", true, -2.5 },
        TypedCase { "bels", 1, "0.5b", true, 5.0 },
        TypedCase { "arithmetic", 1, "3+2", true, 5.0 },
        TypedCase { "qWithPrefix", 2, "Q = 0.7", true, 0.7 },
        TypedCase { "letters", 0, "abc", false, 0.0 },
        TypedCase { "empty", 0, "", false, 0.0 },
        TypedCase { "onlySpaces", 1, "   ", false, 0.0 },
        TypedCase { "exponent", 0, "1e3", false, 0.0 },
        TypedCase { "notANumber", 1, "nan", false, 0.0 },
        TypedCase { "infinity", 1, "inf", false, 0.0 },
        TypedCase { "tooLargeForAFloat", 1, "99999999999999999999999999999999999999999", false, 0.0 },
        TypedCase { "twoOperations", 1, "1+2+3", false, 0.0 },
        TypedCase { "wrongUnit", 0, "3 dB", false, 0.0 },
        TypedCase { "nonAscii", 1, "\xe2\x88\x9e", false, 0.0 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (Eq2Boxes, AVeryLongTypedTextIsRefused)
{
    box (0).showValue ("shown", 440.0f);
    clearPublished();
    showChartOnDisplay();
    readOut->setVisible (true); // a read-out hides itself whenever its hierarchy changes
    box (0).showEditor();
    // A hundred thousand digits and a trailing letter must be refused with nothing published.
    box (0).getCurrentTextEditor()->setText (juce::String::repeatedString ("9", 100000) + "x", false);
    box (0).getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    qv_test::drainMessageQueue();
    EXPECT_TRUE (published (manager).empty());
    EXPECT_EQ (box (0).getText(), "shown");
}

TEST_F (Eq2Boxes, EscapeDiscardsTheTyping)
{
    box (1).showValue ("shown", 0.0f);
    clearPublished();
    showChartOnDisplay();
    readOut->setVisible (true); // a read-out hides itself whenever its hierarchy changes
    box (1).showEditor();
    box (1).getCurrentTextEditor()->setText ("4", false);
    // Escape closes the editor without publishing the typed 4.
    box (1).getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    qv_test::drainMessageQueue();
    EXPECT_TRUE (published (manager).empty());
    EXPECT_EQ (box (1).getText(), "shown");
}

//==============================================================================
TEST_F (Boxes, DraggingTheResonanceOfAFlatFilterMakesItResonantOnce)
{
    // No specs: the resonance box is added by hand with its enable parameter, and its bounds are
    // set below so that on (0) finds its centre.
    handle = std::make_unique<StandInHandle> (manager, filterHpfL);
    readOut = std::make_unique<TestReadOut> (manager, *handle, filterHpfL, std::vector<BoxSpec> {});
    auto& box = readOut->addValueBox (std::make_unique<ResonanceValueTextBox> (manager, idHpfResonanceL, *readOut, idHpfFreqL, -1, idHpfResonanceL,
                                                                               filterHpfL, idHpfResonantEnableL),
                                      juce::Justification::centred);
    // addValueBox returns the base box type, so it is cast back to reach setResonantMode.
    auto& resonance = static_cast<ResonanceValueTextBox&> (box);
    resonance.setBounds (24, 0, 70, 24);
    manager.setParamValue (nullptr, idHpfResonantEnableL, 0.0f);
    const auto start = on (0);

    // Two full drags starting with the switch off: only the first may turn it on.
    for (int drag = 0; drag < 2; ++drag)
    {
        press (resonance, start);
        dragTo (resonance, start.translated (0, -10.0f), start);
        dragTo (resonance, start.translated (0, -20.0f), start);
        release (resonance, start);
    }

    EXPECT_FLOAT_EQ (manager.getParamValue (idHpfResonantEnableL), 1.0f);
    EXPECT_EQ (spy.getBegins (idHpfResonantEnableL), 1) << "only the first drag after it was off";

    // The read-out reports the switch off again (the option pop-up, the host): the next drag turns it on.
    manager.setParamValue (nullptr, idHpfResonantEnableL, 0.0f);
    resonance.setResonantMode (false);
    press (resonance, start);
    dragTo (resonance, start.translated (0, -5.0f), start);
    release (resonance, start);
    EXPECT_FLOAT_EQ (manager.getParamValue (idHpfResonantEnableL), 1.0f);
    // The third drag opens a second gesture on the switch, one per time it was reported off.
    EXPECT_EQ (spy.getBegins (idHpfResonantEnableL), 2);
}

TEST_F (Boxes, DraggingTheBandwidthTurnsAutoQOffOncePerTimeItWasOn)
{
    handle = std::make_unique<StandInHandle> (manager, filterEq2L);
    readOut = std::make_unique<TestReadOut> (manager, *handle, filterEq2L, std::vector<BoxSpec> {});
    auto& bandwidth = static_cast<BandwidthValueTextBox&> (
        readOut->addValueBox (std::make_unique<BandwidthValueTextBox> (manager, idEq2BandwidthL, *readOut, idEq2FreqL, idEq2GainL, idEq2BandwidthL,
                                                                       filterEq2L, idEq2AutoQL),
                              juce::Justification::centred));
    bandwidth.setBounds (24, 0, 70, 24);
    manager.setParamValue (nullptr, idEq2AutoQL, 1.0f);
    bandwidth.setAutoQ (true); // as the read-out keeps it
    const auto start = on (0);

    press (bandwidth, start);
    dragTo (bandwidth, start.translated (0, -10.0f), start);
    dragTo (bandwidth, start.translated (0, -20.0f), start);
    release (bandwidth, start);

    // One drag with Auto Q on turns it off both in the parameter and in the box's own flag, with
    // one gesture.
    EXPECT_FLOAT_EQ (manager.getParamValue (idEq2AutoQL), 0.0f);
    EXPECT_EQ (spy.getBegins (idEq2AutoQL), 1);
    EXPECT_FALSE (bandwidth.isAutoQOn());

    // A second drag finds Auto Q already off and leaves the switch alone.
    press (bandwidth, start);
    dragTo (bandwidth, start.translated (0, -30.0f), start);
    release (bandwidth, start);
    EXPECT_EQ (spy.getBegins (idEq2AutoQL), 1) << "already off: nothing more";
}
