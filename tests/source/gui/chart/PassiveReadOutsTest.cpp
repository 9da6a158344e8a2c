// The passive section's read-outs beside their handles: texts of every value,
// typed entry through the value boxes, the engage toggle's gesture, the moving
// frequency during a drag, and following changes from elsewhere after it.
// Every interaction test ends with all gesture depths back at 0.

#include "PassiveSectionRig.h"
#include "ReadOutTestAccess.h"

namespace
{
using namespace passive_test;

// Fixture that starts with a lo frequency of 60 Hz and a hi boost of 8 kHz with gain 7.0 and
// bandwidth 3.0, so each read-out begins with a known text.
struct PassiveReadOuts : PassiveSectionRig
{
    void SetUp() override
    {
        // These are written before the rig's SetUp, which places the nodes and has each recall all
        // its parameters, so the read-outs are built from these values.
        set (idPulLoFreqL, 60.0f);
        set (idPulHiBoostFreqL, 8000.0f);
        set (idPulHiBoostL, 7.0f);
        set (idPulHiBoostBandwidthL, 3.0f);
        PassiveSectionRig::SetUp();
    }

    // Rows count from the top; for the hi boost, row 0 is the frequency, row 1 the gain and row 2
    // the bandwidth, as the tests below read them.
    static juce::String text (PassivePartGraphNode* node, int row) { return readOutOf (node).getValueBoxes()[row]->getText(); }

    /** Types into a value box as the label's editor hands the text over. */
    static void type (PassivePartGraphNode* node, int row, const juce::String& typed)
    {
        // Synchronous notification runs the box's listeners before this returns, so the next line
        // can already check the manager and the host spy.
        readOutOf (node).getValueBoxes()[row]->setText (typed, juce::sendNotificationSync);
    }
};

TEST_F (PassiveReadOuts, showEveryValueAsThePanelNamesIt)
{
    // Three rows give 72 px and two give 48 px, which is 24 px per row. The width is 94 px either
    // way.
    EXPECT_EQ (readOutOf (hiBoost).getNumRows(), 3);
    EXPECT_EQ (readOutOf (loCut).getNumRows(), 2);
    EXPECT_EQ (readOutOf (hiBoost).getBounds().getWidth(), 94);
    EXPECT_EQ (readOutOf (hiBoost).getHeight(), 72);
    EXPECT_EQ (readOutOf (hiCut).getHeight(), 48);

    EXPECT_EQ (text (hiBoost, 0), "8 kHz");
    EXPECT_EQ (text (hiBoost, 1), "7.0");
    EXPECT_EQ (text (hiBoost, 2), "3.0 BW");
    EXPECT_EQ (text (loBoost, 0), "60 Hz");
    EXPECT_EQ (text (loCut, 0), "60 Hz");

    // Both ends of the bandwidth range show a word instead of a number, and at 0 the box still
    // holds the number 0.
    set (idPulHiBoostBandwidthL, 0.0f);
    EXPECT_EQ (text (hiBoost, 2), "SHARP");
    EXPECT_FLOAT_EQ (readOutOf (hiBoost).getValueBoxes()[2]->getValue(), 0.0f);
    set (idPulHiBoostBandwidthL, 10.0f);
    EXPECT_EQ (text (hiBoost, 2), "BROAD");

    // The bypass counts as on from half way.
    auto& r = readOutOf (hiCut);
    // paramValueChanged is called directly, with values on either side of one half. At 0.4 the
    // section stays engaged, with the toggle on and the normal background; at 0.6 it is bypassed.
    r.paramValueChanged (idPulBypassL, 0.4f);
    EXPECT_FALSE (r.isBypassed());
    EXPECT_TRUE (ReadOutAccess::engageButton (r).getToggleState());
    EXPECT_FALSE (r.showsBypassedBackground());
    r.paramValueChanged (idPulBypassL, 0.6f);
    EXPECT_TRUE (r.isBypassed());
    EXPECT_FALSE (ReadOutAccess::engageButton (r).getToggleState());
    EXPECT_TRUE (r.showsBypassedBackground());
}

// Each accepted entry opens one host gesture on its parameter. Text that is refused writes nothing
// and puts the box back.
TEST_F (PassiveReadOuts, typedValuesAreWrittenInOneGestureOrRefused)
{
    // The word is accepted in any case and maps to 0, which is shown in capitals.
    type (hiBoost, 2, "Sharp");
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiBoostBandwidthL), 0.0f);
    EXPECT_EQ (text (hiBoost, 2), "SHARP");
    EXPECT_EQ (hostSpy.begins (idPulHiBoostBandwidthL), 1);

    // Text that does not parse leaves the value at 0, shows SHARP again and keeps the begin count
    // at 1.
    type (hiBoost, 2, "wide");
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiBoostBandwidthL), 0.0f);
    EXPECT_EQ (text (hiBoost, 2), "SHARP") << "the current value's text again";
    EXPECT_EQ (hostSpy.begins (idPulHiBoostBandwidthL), 1) << "nothing written";

    // Typed as a number, the same value 0 shows as "0.0 BW" instead of the word.
    type (hiBoost, 2, "0");
    EXPECT_EQ (text (hiBoost, 2), "0.0 BW");

    // The lo frequency typed into one lo read-out shows in the other as well.
    type (loBoost, 0, "40");
    // The typed 40 is stored as 30 Hz. Both lo read-outs show the stored value, since loBoost and
    // loCut share idPulLoFreqL.
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulLoFreqL), 30.0f);
    EXPECT_EQ (text (loBoost, 0), "30 Hz");
    EXPECT_EQ (text (loCut, 0), "30 Hz");

    // Typing into a bypassed section changes the value and leaves it bypassed.
    set (idPulBypassL, 1.0f);
    // The typed 5 is stored as 5.1, and the bypass set to 1 just above stays at 1, because typing
    // writes only the box's own parameter.
    type (hiCut, 1, "5");
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulHiCutL), 5.1f);
    EXPECT_EQ (text (hiCut, 1), "5.1");
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulBypassL), 1.0f);
    expectBalanced();
}

// Pressing inside and releasing outside still opens and closes one gesture on the bypass, but
// writes nothing. Releasing over the toggle writes.
TEST_F (PassiveReadOuts, theEngageToggleWritesOnlyWhenReleasedOverIt)
{
    auto& toggle = ReadOutAccess::engageButton (readOutOf (hiCut));
    // Both events are pressed at (5, 5). The outside one has its position at x 200 and no button
    // held.
    const auto inside = toolkit2_test::mouseEvent (toggle, { 5.0f, 5.0f }, toolkit2_test::leftButton, { 5.0f, 5.0f });
    const auto outside = toolkit2_test::mouseEvent (toggle, { 200.0f, 5.0f }, {}, { 5.0f, 5.0f });

    toggle.mouseDown (inside);
    toggle.mouseUp (outside);
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulBypassL), 0.0f);
    EXPECT_EQ (hostSpy.begins (idPulBypassL), 1);
    EXPECT_EQ (hostSpy.ends (idPulBypassL), 1);

    // A second press, released at (6, 6) over the toggle, writes 1: switching the engage toggle
    // off bypasses the section.
    toggle.mouseDown (inside);
    toggle.mouseUp (inside.withNewPosition (juce::Point<float> (6.0f, 6.0f)));
    EXPECT_FLOAT_EQ (manager.getParamValue (idPulBypassL), 1.0f);
    EXPECT_TRUE (readOutOf (hiCut).isBypassed());
    // The four nodes share one bypass parameter, so a lo read-out reports bypassed as well.
    EXPECT_TRUE (readOutOf (loBoost).isBypassed()) << "the whole section";
    expectBalanced();
}

TEST_F (PassiveReadOuts, aDragShowsTheMovingFrequencyAndAfterwardsTheReadOutFollowsTheHost)
{
    auto& h = handleOf (loBoost);
    auto& box = *readOutOf (loBoost).getValueBoxes()[0];
    const auto e = toolkit2_test::mouseEvent (chart, {}, toolkit2_test::leftButton);

    // The press goes through the same pointer entry points the chart panel uses, with the left
    // button held.
    h.pointerPressed (e, e.position);
    // 45.2 Hz lies between the frequency's steps, so the box shows one decimal, in italics, dimmed
    // to 0.75.
    h.performDragging ({ xOf (45.2f), loBoost->getHandlePoint().y }, e);
    EXPECT_EQ (box.getText(), "45.2 Hz");
    EXPECT_TRUE (box.isItalic());
    EXPECT_FLOAT_EQ (HandleValueTextBox::TestAccess::alphaMultiplier (box), 0.75f);

    // 60 Hz is on a step, so the text is upright and at full alpha.
    h.performDragging ({ xOf (60.0f), loBoost->getHandlePoint().y }, e);
    EXPECT_FALSE (box.isItalic()) << "on a step to a tenth of a hertz";
    EXPECT_FLOAT_EQ (HandleValueTextBox::TestAccess::alphaMultiplier (box), 1.0f);

    // Although the last drag went back to 45.2 Hz, after the release the box shows "60 Hz" upright
    // and the drag flag is cleared.
    h.performDragging ({ xOf (45.2f), loBoost->getHandlePoint().y }, e);
    h.pointerReleased (e);
    EXPECT_EQ (box.getText(), "60 Hz") << "the snapped value, plainly";
    EXPECT_FALSE (box.isItalic());
    EXPECT_FALSE (readOutOf (loBoost).isNodeDragInProgress());

    // Changes from the host, the unit or the band controls show again.
    set (idPulLoFreqL, 20.0f);
    // Once the drag is over, the read-out follows a write from outside again, and both lo
    // read-outs show 20 Hz.
    EXPECT_EQ (box.getText(), "20 Hz");
    EXPECT_EQ (text (loCut, 0), "20 Hz");
    expectBalanced();
}

TEST_F (PassiveReadOuts, hiFrequenciesCountAsOnAStepToAHundredHertz)
{
    auto& r = readOutOf (hiBoost);
    // setFrequencyTextBox is called directly. 12040 Hz counts as on a step and stays upright,
    // while 12060 Hz does not and turns italic.
    r.setFrequencyTextBox (12040.0f);
    EXPECT_FALSE (r.getValueBoxes()[0]->isItalic());
    r.setFrequencyTextBox (12060.0f);
    EXPECT_TRUE (r.getValueBoxes()[0]->isItalic());
    EXPECT_EQ (r.getValueBoxes()[0]->getText(), "12 kHz") << "plain while no drag runs";
    // While the drag flag is set, 12345 Hz shows one decimal as "12.3 kHz". The flag is cleared
    // again at the end.
    r.setNodeDragInProgress (true);
    r.setFrequencyTextBox (12345.0f);
    EXPECT_EQ (r.getValueBoxes()[0]->getText(), "12.3 kHz");
    r.setNodeDragInProgress (false);
}

TEST_F (PassiveReadOuts, everyReadOutOfAControlSharesItsTwoBackgrounds)
{
    // A second hi boost is built on channel 1 without a wheel event, only so its read-out's images
    // can be compared with channel 0's.
    auto right = std::make_unique<HiBoostPartGraphNode> (manager, 1, makeChartHandleMaker (manager, nullptr));
    right->setGraphSize (width, height, false);
    auto& left = readOutOf (hiBoost);
    auto& other = readOutOf (right.get());

    // getBackground(false) is the normal image and getBackground(true) the bypassed one.
    // juce::Image equality means both refer to the same image data.
    ASSERT_TRUE (left.getBackground (false).isValid());
    EXPECT_EQ (left.getBackground (false), other.getBackground (false));
    EXPECT_EQ (left.getBackground (true), juce::ImageCache::getFromHashCode (55));
    // The normal image is twice the read-out's 94 px width, which makes 188 px.
    EXPECT_EQ (left.getBackground (false).getWidth(), 2 * 94);

    const auto before = left.getBackground (false);
    // Resizing to 120 x 90 keeps the same image object.
    left.setSize (120, 90);
    EXPECT_EQ (left.getBackground (false), before) << "reused, drawn scaled to the new bounds";
}
} // namespace
