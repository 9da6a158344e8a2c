/*
 * Tests for the header's output-level knob, driven through synthetic mouse, wheel and key events,
 * checking what it shows and what it writes to the parameter store. The OutputKnob fixture builds
 * on the header rig, reaching the knob as the first knob of the header's output group, and records
 * writes in a WriteLog whose entries read like "begin 3", "set 3 = 3" and "end 3", each with its
 * source. Host-side gesture counts come from the rig's `host` spy. Helpers change the level from
 * outside, send wheel notches with controllable time stamps, and type text into the value label.
 */
#include "HeaderTestRig.h"

#include "gui/theme/Cvx_GUI.h"

using namespace header_test;

namespace
{

using Strings = std::vector<std::string>;

struct OutputKnob : HeaderFixture
{
    // Every helper and check reaches the knob through this accessor, so the tests never keep a
    // reference to it.
    HeaderMasterSlider& knob() { return header.getOutputGroup().getKnob (0); }

    /** Sets the level from outside (no source); always announced, so the
        knob shows exactly this value. */
    void setLevel (float db)
    {
        // Writing a different value first makes the second write a real change even when `db`
        // equals the current level. For example, at 0 dB, setLevel (0) writes 1 and then 0;
        // setLevel (1) writes 2 and then 1.
        manager.setParamValue (nullptr, ParamData::idOutLevelL, db == 1.0f ? 2.0f : 1.0f);
        manager.setParamValue (nullptr, ParamData::idOutLevelL, db);
    }

    /** One wheel notch (or a fraction of one) at a given time stamp. */
    void wheel (float deltaY, juce::ModifierKeys mods = {}, juce::int64 timeMs = ++wheelClock)
    {
        // Only the vertical delta is set; every other wheel field stays zero.
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        const auto p = juce::Point<float> (20.0f, 20.0f);
        // The event sits at (20, 20), the knob's centre for a 40-high knob, and carries `timeMs`
        // so tests can repeat or advance the stamp.
        knob().mouseWheelMove (mouseEvent (knob(), p, mods, p, 1, juce::Time (timeMs)), details);
    }

    /** Types into the value text as a user would: a double-click on the knob,
        the characters as key presses, then Return. The text editor reports its
        changes asynchronously; queued follow-ups (the stereo linker mirroring
        the level onto the other channel) run too. */
    void type (const juce::String& text)
    {
        // The double-click lands at x = 60, right of the knob's centre, where the value text is
        // expected; it is what opens the label's text editor.
        const auto p = juce::Point<float> (60.0f, 20.0f);
        knob().mouseDoubleClick (mouseEvent (knob(), p, leftButton, p, 2));
        auto* editor = knob().getValueLabel().getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);

        // Each character goes in as a key press whose code and text are both that character, with
        // no modifiers.
        for (auto character : text)
            editor->keyPressed (juce::KeyPress ((int) character, {}, character));

        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Draining lets the editor's asynchronous change reports and any queued follow-ups run
        // before the test checks the store.
        qv_test::drainMessageQueue();
        // After Return the label must have left editing mode; otherwise the typed text was never
        // committed.
        ASSERT_FALSE (knob().getValueLabel().isBeingEdited());
    }

    juce::String shownText() { return knob().getValueLabel().getText(); }

    // Shared by every test and advanced on each default-stamped wheel call. It starts far above
    // explicit stamps such as 5000, so implicit events never collide with them.
    static inline juce::int64 wheelClock = 1'000'000;
    // Constructed after the base fixture, so it can only record writes made once the knob and
    // store exist.
    WriteLog log { manager, {} };
};

TEST_F (OutputKnob, valueTextFollowsTheParameter)
{
    // Covers zero, positive and negative values and both range ends. Positives carry a "+" sign
    // and every value shows one decimal.
    for (const auto& [db, text] : std::initializer_list<std::pair<float, const char*>> {
             { 0.0f, "0.0 dB" }, { 3.0f, "+3.0 dB" }, { -5.0f, "-5.0 dB" }, { 10.0f, "+10.0 dB" }, { -10.0f, "-10.0 dB" } })
    {
        setLevel (db);
        EXPECT_EQ (shownText(), text);
        // The slider's own value must match the stored parameter as well as its text.
        EXPECT_EQ (knob().getValue(), (double) value (ParamData::idOutLevelL));
    }

    // Every write here came from setLevel with a null source. A non-null source would mean the
    // knob echoed the outside change back into the store.
    for (size_t i = 0; i < log.entries.size(); ++i)
        EXPECT_EQ (log.sources[i], nullptr) << "the knob wrote back: " << log.entries[i];
}

//==============================================================================
/** A point at `radius` from the knob's centre, `degrees` clockwise from 12 o'clock. */
juce::Point<float> polar (const HeaderMasterSlider& k, float radius, float degrees)
{
    // The centre is taken as (f, f) from the height alone, so this assumes the centre lies at half
    // the height on both axes.
    const auto f = (float) k.getHeight() * 0.5f;
    const auto a = juce::degreesToRadians (degrees);
    // Screen y grows downward, hence the minus. For example, 90° at radius 14 on a 40-high knob
    // gives (34, 20).
    return { f + radius * std::sin (a), f - radius * std::cos (a) };
}

TEST_F (OutputKnob, needleAndSectorStandAtTheValue)
{
    // The knob is 40 high: centre (20, 20), track radius 14, needle length 11.5.
    const auto needleTip = 10.5f, inSector = 6.0f;
    const auto& path = knob().getKnobPath();

    // At 0 dB the needle points straight up and no sector is filled on either side.
    setLevel (0.0f);
    EXPECT_TRUE (path.contains (polar (knob(), needleTip, 0.0f)));
    EXPECT_FALSE (path.contains (polar (knob(), inSector, 40.0f)));
    EXPECT_FALSE (path.contains (polar (knob(), inSector, -40.0f)));
    EXPECT_TRUE (path.contains (polar (knob(), 14.0f, 150.0f))) << "track";
    EXPECT_FALSE (path.contains (polar (knob(), 14.0f, 180.0f))) << "gap of the track at the bottom";

    // The angles fit a linear map of 15.3° per dB: +10 dB gives 153° and -5 dB gives -76.5°.
    setLevel (10.0f);
    EXPECT_TRUE (knob().getKnobPath().contains (polar (knob(), needleTip, 153.0f)));
    // The filled sector runs from 12 o'clock to the needle, so 76° lies inside it at +10 dB while
    // -40° does not.
    EXPECT_TRUE (knob().getKnobPath().contains (polar (knob(), inSector, 76.0f)));
    EXPECT_FALSE (knob().getKnobPath().contains (polar (knob(), inSector, -40.0f)));

    setLevel (-5.0f);
    EXPECT_TRUE (knob().getKnobPath().contains (polar (knob(), needleTip, -76.5f)));
    EXPECT_TRUE (knob().getKnobPath().contains (polar (knob(), inSector, -40.0f)));
    EXPECT_FALSE (knob().getKnobPath().contains (polar (knob(), inSector, 40.0f)));
    // -100° lies beyond the -76.5° needle, so it is outside the sector.
    EXPECT_FALSE (knob().getKnobPath().contains (polar (knob(), inSector, -100.0f)));
}

//==============================================================================
TEST_F (OutputKnob, eachWheelEventIsOneGestureAndRepeatedTimeStampsCountOnce)
{
    setLevel (0.0f);
    log.clear();

    // Both events carry the stamp 5000. The second counts as the same event and writes nothing,
    // leaving one begin, one set and one end.
    wheel (0.1f, {}, 5000);
    wheel (0.1f, {}, 5000);

    ASSERT_EQ (log.entries.size(), 3u);
    EXPECT_EQ (log.entries.front(), "begin 3");
    EXPECT_EQ (log.entries.back(), "end 3");
    EXPECT_GT (value (ParamData::idOutLevelL), 0.0f);
    EXPECT_EQ (host.begins (ParamData::idOutLevelL), 1);

    // A new stamp starts a second, separate gesture.
    wheel (-0.1f, {}, 5001);
    EXPECT_EQ (host.begins (ParamData::idOutLevelL), 2);
}

TEST_F (OutputKnob, wheelStopsAtTheTopAndShiftTakesAFifth)
{
    setLevel (9.5f);
    // 9.5 dB plus a full notch would pass the top, so the value is clamped to +10 dB.
    wheel (1.0f);
    EXPECT_EQ (knob().getValue(), 10.0);
    EXPECT_EQ (value (ParamData::idOutLevelL), 10.0f);

    setLevel (0.0f);
    wheel (0.1f);
    const auto plainStep = knob().getValue();

    setLevel (0.0f);
    wheel (0.1f, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    // With Shift held, the same notch moves exactly one fifth as far; the next check ensures the
    // plain step was not zero.
    EXPECT_NEAR (knob().getValue(), plainStep * 0.2, 1e-9);
    EXPECT_GT (plainStep, 0.0);
}

TEST_F (OutputKnob, wheelWithAButtonHeldDoesNothing)
{
    setLevel (0.0f);
    log.clear();
    // The left button is held during the wheel event, and nothing may be written.
    wheel (0.5f, leftButton);
    EXPECT_TRUE (log.entries.empty());
}

TEST_F (OutputKnob, cmdResetsToZeroByWheelAndByDrag)
{
    const juce::ModifierKeys cmd (juce::ModifierKeys::commandModifier);

    setLevel (4.0f);
    // With Command held, any wheel delta resets the level to 0 dB, here from 4 dB.
    wheel (0.2f, cmd);
    EXPECT_EQ (value (ParamData::idOutLevelL), 0.0f);
    // Moves the pointer off the knob before the drag part of the test starts.
    knob().mouseExit (mouseEvent (knob(), { 1.0f, 1.0f }));

    setLevel (-6.0f);
    const juce::Point<float> start (20.0f, 20.0f), end (20.0f, 0.0f);
    // Command and the left button are held together, as in a Command-drag.
    const juce::ModifierKeys cmdDown (cmd.getRawFlags() | juce::ModifierKeys::leftButtonModifier);
    knob().mouseDown (mouseEvent (knob(), start, cmdDown, start));
    knob().mouseDrag (mouseEvent (knob(), end, cmdDown, start));
    // The dragged value must already be 0 before mouseUp, not only after the gesture ends.
    EXPECT_EQ (knob().getValue(), 0.0);
    knob().mouseUp (mouseEvent (knob(), end, cmd, start));

    EXPECT_EQ (value (ParamData::idOutLevelL), 0.0f);
    EXPECT_EQ (shownText(), "0.0 dB");
}

TEST_F (OutputKnob, plainDragOf250UnitsCoversTheWholeRangeInOneGesture)
{
    setLevel (-10.0f);
    log.clear();

    // The drag starts at y = 300, outside the 40-high knob; only the vertical distance from the
    // press point counts.
    const juce::Point<float> start (20.0f, 300.0f);
    knob().mouseDown (mouseEvent (knob(), start, leftButton, start));

    // Three moves inside one press must still yield a single host gesture. At 250 units the full
    // 20 dB range is covered, about 0.08 dB per unit.
    for (float dy : { 50.0f, 125.0f, 250.0f })
        knob().mouseDrag (mouseEvent (knob(), start.translated (0.0f, -dy), leftButton, start));

    knob().mouseUp (mouseEvent (knob(), start.translated (0.0f, -250.0f), {}, start));

    EXPECT_EQ (knob().getValue(), 10.0);
    EXPECT_EQ (value (ParamData::idOutLevelL), 10.0f);
    EXPECT_EQ (log.entries.front(), "begin 3");
    EXPECT_EQ (log.entries.back(), "end 3");
    EXPECT_EQ (host.begins (ParamData::idOutLevelL), 1);
}

//==============================================================================
TEST_F (OutputKnob, typedValuesAreParsedSnappedAndWrittenInOneGesture)
{
    setLevel (0.0f);
    log.clear();

    type ("3");
    // A typed value is written in one gesture, with the knob itself as the source of the set.
    EXPECT_EQ (log.about (ParamData::idOutLevelL), (Strings { "begin 3", "set 3 = 3", "end 3" }));
    EXPECT_EQ (log.sourceOf ("set 3 = 3"), &knob());
    EXPECT_EQ (shownText(), "+3.0 dB");

    log.clear();
    // Text that does not parse writes nothing, and the label goes back to the current value.
    type ("abc");
    EXPECT_TRUE (log.about (ParamData::idOutLevelL).empty());
    EXPECT_EQ (shownText(), "+3.0 dB");

    type ("3.0 dB");
    EXPECT_TRUE (log.about (ParamData::idOutLevelL).empty()) << "the value already set writes nothing";

    // -25 lies below the range and is clamped to -10 before it is written.
    type ("-25");
    EXPECT_EQ (log.about (ParamData::idOutLevelL), (Strings { "begin 3", "set 3 = -10", "end 3" }));
    EXPECT_EQ (shownText(), "-10.0 dB");
}

TEST_F (OutputKnob, wheelWhileTypingAppliesTheTypedValueFirst)
{
    setLevel (0.0f);
    const auto p = juce::Point<float> (60.0f, 20.0f);
    knob().mouseDoubleClick (mouseEvent (knob(), p, leftButton, p, 2));
    // The text goes straight into the open editor without Return, so the edit is still pending
    // when the wheel arrives.
    knob().getValueLabel().getCurrentTextEditor()->setText ("2");

    wheel (0.1f);

    EXPECT_FALSE (knob().getValueLabel().isBeingEdited());
    EXPECT_GT (value (ParamData::idOutLevelL), 2.0f);
    // Two host gestures: the first commits the typed 2, the second is the wheel step above it.
    EXPECT_EQ (host.begins (ParamData::idOutLevelL), 2);
}

TEST_F (OutputKnob, valueTextIsDimUntilTheMouseEnters)
{
    const auto textColour = [this] { return knob().getValueLabel().findColour (juce::Label::textColourId); };

    // Until the pointer enters, the text and the knob are drawn at alpha 0x99.
    EXPECT_EQ (textColour().getAlpha(), 0x99);
    EXPECT_EQ (knob().getKnobColour().getAlpha(), 0x99);

    knob().mouseEnter (mouseEvent (knob(), { 20.0f, 20.0f }));
    EXPECT_EQ (textColour(), Cvx_GUI::labelColour);
    EXPECT_EQ (knob().getKnobColour(), Cvx_GUI::labelColour);
    // Hovering also publishes the level's id as the hovered automatable parameter; leaving sets it
    // back to -1.
    EXPECT_EQ ((int) internal (ParamData::naAutomatableParamId), ParamData::idOutLevelL);

    knob().mouseExit (mouseEvent (knob(), { 20.0f, 20.0f }));
    EXPECT_EQ (textColour().getAlpha(), 0x99);
    EXPECT_EQ ((int) internal (ParamData::naAutomatableParamId), -1);
}

} // namespace
