// The band parameter slider: typed text, resets, drag span and snapping, the
// wheel (duplicates, Shift, grouped gestures), auto-Q and bypass side effects,
// and the passive frequencies' in-between values.

#include "ParamsTestRig.h"

#include "gui/params/Sliders.h"
#include "gui/theme/Cvx_GUI.h"

namespace
{
using namespace params_test;

/** Stands in for the chart's passive part nodes: applies "HANDLE XYQ DRAG"
    arrays addressed to a passive filter by writing the snapped frequency. */
struct PassiveNodeStandIn : juce::QvParamsManager::NonAutomatableParamListener
{
    // Listens for drag arrays on naHandleXyqDrag, as the chart's passive nodes would.
    explicit PassiveNodeStandIn (CalvexaParamsManager& m)
        : manager (m)
    {
        listening = manager.addNonAutomatableParamListener (this, naHandleXyqDrag, juce::QvParamsManager::noInitialValue);
    }

    // Maps the addressed filter to its frequency parameter. Ids from filterHpfR up belong to the
    // right channel and are shifted down to left ids; the right parameter is then the left one
    // plus one. For example, filterLoCutR gives channel 1 and shifts to filterLoCutL, so
    // idPulLoFreqL + 1 is written.
    void nonAutomatableParamValueChanged (int, juce::var value) override
    {
        const auto& drag = *value.getArray();
        const auto filter = (int) drag[0];
        const auto channel = filter >= filterHpfR ? 1 : 0;
        const auto leftFilter = channel == 0 ? filter : filter >> secondChannelShift;
        // Lo boost and lo cut share the lo frequency and hi boost has its own. Any other filter is
        // taken as hi cut.
        const auto index = leftFilter == filterLoBoostL || leftFilter == filterLoCutL ? idPulLoFreqL
                           : leftFilter == filterHiBoostL                             ? idPulHiBoostFreqL
                                                                                      : idPulHiCutFreqL;
        // Records each array's size before writing, so a test can tell a 4-element drag array from
        // a 3-element typed one.
        arrays.push_back (value.getArray()->size());
        manager.setParamValue (nullptr, index + channel, (float) drag[1]); // the store snaps
    }

    CalvexaParamsManager& manager;
    // Holds one entry per array received, in arrival order.
    std::vector<int> arrays;
    juce::QvParamsManager::Registration listening;
};

// Each slider is built alone at 138 × 41 and driven by synthetic mouse events around its centre,
// (69, 20).
struct Slider : ParamsFixture
{
    std::unique_ptr<ParamSlider> make (int index, juce::Colour colour = Cvx_GUI::filterEq2Colour)
    {
        auto slider = std::make_unique<ParamSlider> (manager, index, colour);
        slider->setBounds (0, 0, 138, 41);
        slider->setVisible (true);
        return slider;
    }

    juce::Point<float> centre { 69.0f, 20.0f };

    void pressAt (ParamSlider& s, juce::ModifierKeys mods = {})
    {
        s.mouseDown (mouseEvent (s, centre, withButton (mods), centre));
    }

    /** Drags from the centre to `pixelsUp` above it. */
    void dragUp (ParamSlider& s, float pixelsUp, juce::ModifierKeys mods = {})
    {
        // Screen y grows downward, so pixelsUp is subtracted from the centre.
        s.mouseDrag (mouseEvent (s, centre.translated (0.0f, -pixelsUp), withButton (mods), centre));
    }

    void releaseAt (ParamSlider& s, float pixelsUp)
    {
        // Released with no modifiers and no button.
        s.mouseUp (mouseEvent (s, centre.translated (0.0f, -pixelsUp), {}, centre));
    }

    /** One wheel event with its own time stamp unless one is given. */
    void wheel (ParamSlider& s, float deltaY, juce::ModifierKeys mods = {}, juce::int64 timeMs = ++wheelClock)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        s.mouseWheelMove (mouseEvent (s, centre, mods, centre, 1, juce::Time (timeMs)), details);
    }

    /** Types as a user would: double-click opens the editor, Return enters the text. */
    void type (ParamSlider& s, const juce::String& text)
    {
        auto& label = s.getLabel();
        static_cast<juce::Component&> (label).mouseDoubleClick (mouseEvent (label, centre, leftButton, centre, 2));
        auto* editor = label.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (text, false);
        // Return enters the text, and the queue is then drained so any posted update lands before
        // the checks.
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        qv_test::drainMessageQueue();
        // The editor must close both for entered text and for refused text.
        ASSERT_FALSE (label.isBeingEdited());
    }

    juce::String shown (ParamSlider& s) { return s.getLabel().getText(); }

    // Shared by all tests. It starts far above the stamps 100 and 101 that one test passes by
    // hand.
    static inline juce::int64 wheelClock = 5'000'000;
};

//==============================================================================
struct TypedCase
{
    int index;
    float start;
    const char* typed;
    float expected;
    const char* shownAfter;
};

class SliderTyping : public Slider,
                     public ::testing::WithParamInterface<TypedCase>
{
};

// Each row sets a start value, types a text, and checks both the stored value and the text shown
// afterwards.
TEST_P (SliderTyping, entersTheSnappedValueOrRestoresTheText)
{
    const auto c = GetParam();
    set (c.index, c.start);
    auto slider = make (c.index);

    type (*slider, c.typed);

    EXPECT_FLOAT_EQ (value (c.index), c.expected);
    EXPECT_EQ (shown (*slider), juce::String (c.shownAfter));
}

// Refused text leaves the stored value as it was and restores the shown text. The gain is clamped
// to its +15 end. The hi boost bandwidth runs the other way round, so "wide" gives 10, shown as
// BROAD, and "sharp" gives 0.
INSTANTIATE_TEST_SUITE_P (
    Table, SliderTyping,
    ::testing::Values (TypedCase { idEq2GainL, 0.0f, "3", 3.0f, "+3.0 dB" },          // plain number
                       TypedCase { idEq2GainL, 0.0f, " -2,5 dB ", -2.5f, "-2.5 dB" }, // unit, comma, spaces
                       TypedCase { idEq2GainL, 0.0f, "10.1", 10.2f, "+10.2 dB" },     // snapped to the table
                       TypedCase { idEq2GainL, 0.0f, "99", 15.0f, "+15.0 dB" },       // beyond: the end
                       TypedCase { idEq2GainL, 0.0f, "6/2", 3.0f, "+3.0 dB" },        // one operation
                       TypedCase { idEq2GainL, 2.0f, "loud", 2.0f, "+2.0 dB" },       // refused
                       TypedCase { idEq2GainL, 2.0f, "", 2.0f, "+2.0 dB" },           // refused
                       TypedCase { idEq2GainL, 2.0f, "1e9", 2.0f, "+2.0 dB" },        // no exponents
                       TypedCase { idEq2GainL, 2.0f, "wide", 2.0f, "+2.0 dB" },       // words: bandwidths only
                       TypedCase { idEq2BandwidthL, 3.0f, "wide", 0.1f, "WIDE" },     // EQ: range start
                       TypedCase { idEq2BandwidthL, 3.0f, "  BrOaD ", 0.1f, "WIDE" }, // any case, trimmed
                       TypedCase { idEq2BandwidthL, 3.0f, "sharp", 10.0f, "SHARP" },  // EQ: range end
                       TypedCase { idEq3BandwidthR, 3.0f, "2.56", 2.6f, "Q = 2.6" },
                       TypedCase { idPulHiBoostBandwidthL, 5.0f, "Wide", 10.0f, "BROAD" }, // hi boost: range end
                       TypedCase { idPulHiBoostBandwidthL, 5.0f, "sharp", 0.0f, "SHARP" },
                       TypedCase { idHpfFreqL, 10.0f, "0.1 kHz", 100.0f, "100 Hz" }, // kilo before Hz
                       TypedCase { idHpfFreqL, 10.0f, "0.1k", 10.0f, "10 Hz" },      // no unit, no kilo
                       TypedCase { idHpfResonanceR, 0.0f, "40.4", 40.0f, "40 %" })); // a range without table

// Dual mono keeps channel linking out of the log. Typing the current value logs nothing and leaves
// the band bypassed. A new value is written in one gesture and the bypass is cleared after it, all
// with the slider as source.
TEST_F (Slider, typingIntoABypassedBandEngagesItUnlessTheValueIsUnchanged)
{
    set (idEqMode, 2.0f); // dual mono: no channel linking
    set (idEq2GainL, 4.0f);
    set (idEq2BypassL, 1.0f);
    auto slider = make (idEq2GainL);
    EventLog log (manager);

    type (*slider, "4"); // the current value: nothing happens
    EXPECT_TRUE (log.entries.empty());
    EXPECT_TRUE (slider->isFilterBypassed());

    type (*slider, "0");
    EXPECT_EQ (log.entries, (Strings { "begin 27", "set 27 = 0", "end 27", "set 23 = 0" }));
    EXPECT_FALSE (slider->isFilterBypassed());
    // Engaged again, the label returns to the band colour.
    EXPECT_EQ (slider->getLabel().findColour (juce::Label::textColourId), Cvx_GUI::filterEq2Colour);

    for (auto* source : log.sources)
        EXPECT_EQ (source, slider.get());
}

// A bandwidth word leaves auto-Q on. A typed number switches it off, the label loses its auto-Q
// state, and the state alpha drops to 0.75.
TEST_F (Slider, typedBandwidthSwitchesAutoQOffButAWordDoesNot)
{
    set (idEq1BypassL, 0.0f);
    set (idEq1AutoQL, 1.0f);
    auto slider = make (idEq1BandwidthL);
    ASSERT_TRUE (slider->getLabel().getLabelState (ParamSlider::PrmSliderLabel::autoQState));

    type (*slider, "sharp");
    EXPECT_EQ (value (idEq1AutoQL), 1.0f);

    type (*slider, "2");
    EXPECT_FLOAT_EQ (value (idEq1BandwidthL), 2.0f);
    EXPECT_EQ (value (idEq1AutoQL), 0.0f);
    EXPECT_FALSE (slider->getLabel().getLabelState (ParamSlider::PrmSliderLabel::autoQState));
    EXPECT_FLOAT_EQ (slider->getLabel().getStateAlpha(), 0.75f);
}

//==============================================================================
TEST_F (Slider, dragCoversTheWholeRangeIn250PixelsAndSnapsOnRelease)
{
    set (idEq2GainL, -15.0f);
    auto slider = make (idEq2GainL);
    EventLog log (manager, { naMouseDragFilter });

    pressAt (*slider);
    dragUp (*slider, 125.0f);
    EXPECT_FLOAT_EQ (value (idEq2GainL), 0.0f);
    dragUp (*slider, 400.0f); // beyond the top: the end
    EXPECT_FLOAT_EQ (value (idEq2GainL), 15.0f);
    dragUp (*slider, 126.3f); // in between two steps: the store snaps, the slider does not
    EXPECT_GT (slider->getValue(), 0.1);
    EXPECT_LT (slider->getValue(), 0.2);
    releaseAt (*slider, 126.3f);

    // On release the slider takes the store's snapped value, and the label shows it with a sign
    // and one decimal.
    EXPECT_FLOAT_EQ ((float) slider->getValue(), value (idEq2GainL));
    EXPECT_EQ (shown (*slider), juce::String ("+") + juce::String (value (idEq2GainL), 1) + " dB");
    EXPECT_EQ (log.about (idEq2GainL).front(), "begin 27");
    EXPECT_EQ (log.about (idEq2GainL).back(), "end 27");
    // The drag filter is published once per press, not once per drag step.
    EXPECT_EQ (log.aboutInternal (naMouseDragFilter), (Strings { "na 11 = 8" }));
}

// A Shift-drag over the same 20 pixels must end above 0 but below the plain drag's 2.0 dB.
TEST_F (Slider, shiftDragMovesFinerThanAPlainDrag)
{
    set (idEq2GainL, 0.0f);
    auto slider = make (idEq2GainL);

    pressAt (*slider, shift);
    dragUp (*slider, 20.0f, shift);
    releaseAt (*slider, 20.0f);
    const auto fine = value (idEq2GainL);

    set (idEq2GainL, 0.0f);
    pressAt (*slider);
    dragUp (*slider, 20.0f);
    releaseAt (*slider, 20.0f);
    const auto plain = value (idEq2GainL); // 20 px of 250: 20 of the 250 table steps, 2.0 dB

    EXPECT_FLOAT_EQ (plain, 2.0f);
    EXPECT_GT (fine, 0.0f);
    EXPECT_LT (fine, plain);
}

// A host write while the button is down leaves the held slider where it was. After release the
// slider follows writes again.
TEST_F (Slider, echoesDoNotMoveTheSliderWhileItIsHeld)
{
    set (idEq3FreqL, 2018.0f);
    auto slider = make (idEq3FreqL);
    pressAt (*slider);
    dragUp (*slider, 10.0f);
    const auto held = slider->getValue();

    set (idEq3FreqL, 460.0f); // from the host while the button is down
    EXPECT_EQ (slider->getValue(), held);
    releaseAt (*slider, 10.0f);

    set (idEq3FreqL, 1000.0f);
    EXPECT_NEAR (slider->getValue(), value (idEq3FreqL), 1.0e-3);
}

// Command-click resets the bandwidth to its default of 1.6 in one begin, set, end gesture. A
// Command wheel does the same for the gain, which resets to 0.
TEST_F (Slider, commandClickAndCommandWheelResetToTheDefault)
{
    set (idEq2BandwidthL, 5.0f);
    auto slider = make (idEq2BandwidthL);
    EventLog log (manager);

    pressAt (*slider, command);
    releaseAt (*slider, 0.0f);
    EXPECT_FLOAT_EQ (value (idEq2BandwidthL), 1.6f);
    EXPECT_EQ (log.about (idEq2BandwidthL), (Strings { "begin 29", "set 29 = 1.6", "end 29" }));

    set (idEq2GainL, 6.0f);
    auto gain = make (idEq2GainL);
    wheel (*gain, 0.5f, command);
    EXPECT_FLOAT_EQ (value (idEq2GainL), 0.0f);
}

// Two drag steps under auto-Q switch it off only once, in a gesture of its own.
TEST_F (Slider, draggingABandwidthUnderAutoQSwitchesAutoQOffOnce)
{
    set (idEq2AutoQL, 1.0f);
    auto slider = make (idEq2BandwidthL);
    EventLog log (manager);

    pressAt (*slider);
    dragUp (*slider, 5.0f);
    dragUp (*slider, 10.0f);
    releaseAt (*slider, 10.0f);

    EXPECT_EQ (log.about (idEq2AutoQL), (Strings { "begin 75", "set 75 = 0", "end 75" }));
    EXPECT_FALSE (slider->isAutoQOn());
    EXPECT_FALSE (slider->getLabel().getLabelState (ParamSlider::PrmSliderLabel::autoQState));
}

//==============================================================================
TEST_F (Slider, wheelStepsShiftAndDuplicates)
{
    set (idEq2GainL, 0.0f);
    auto slider = make (idEq2GainL);

    // 0.15 of the range per unit of wheel: 0.2 gives 7.5 table steps, 0.75 dB.
    wheel (*slider, 0.2f, {}, 100);
    // The slider shows 0.75 while the store snaps the value to 0.8.
    EXPECT_NEAR (slider->getValue(), 0.75, 1.0e-4);
    EXPECT_FLOAT_EQ (value (idEq2GainL), 0.8f);

    wheel (*slider, 0.2f, {}, 100); // the same event delivered twice
    EXPECT_NEAR (slider->getValue(), 0.75, 1.0e-4);

    // Shift takes a fifth of the 7.5 steps, 1.5 steps or 0.15 dB, so 0.75 − 0.15 = 0.6.
    wheel (*slider, -0.2f, shift, 101); // a fifth of a notch
    EXPECT_NEAR (slider->getValue(), 0.6, 1.0e-4);

    set (idHpfResonanceL, 40.0f);
    auto resonance = make (idHpfResonanceL);
    wheel (*resonance, 0.01f); // less than the 1 % interval: one interval
    EXPECT_FLOAT_EQ (value (idHpfResonanceL), 41.0f);
}

// A wheel gesture leaves the slider between steps while the pointer rests. A pointer move of even
// one pixel ends the gesture, and the slider snaps to the stored value.
TEST_F (Slider, groupedWheelGestureSnapsWhenThePointerMoves)
{
    set (idEq2FreqL, 537.0f);
    auto slider = make (idEq2FreqL);
    slider->mouseMove (mouseEvent (*slider, centre));

    wheel (*slider, 0.013f);
    const auto unsnapped = slider->getValue();
    EXPECT_NE ((float) unsnapped, value (idEq2FreqL)); // between two steps on screen

    slider->mouseMove (mouseEvent (*slider, centre)); // still: the gesture goes on
    EXPECT_EQ (slider->getValue(), unsnapped);

    slider->mouseMove (mouseEvent (*slider, centre.translated (1.0f, 0.0f)));
    EXPECT_FLOAT_EQ ((float) slider->getValue(), value (idEq2FreqL));
}

//==============================================================================
TEST_F (Slider, hiBoostFrequencyShowsInBetweenValuesWhileDraggedAndSnapsOnRelease)
{
    PassiveNodeStandIn node (manager);
    set (idPulHiBoostFreqL, 3000.0f);
    auto slider = make (idPulHiBoostFreqL, Cvx_GUI::filterPasColour);
    auto& label = slider->getLabel();

    enter (*slider);
    // Hovering the hi boost frequency publishes the hi boost filter alone.
    EXPECT_EQ ((int) naValue (naMouseOverFilter), (int) filterHiBoostL);
    pressAt (*slider);
    dragUp (*slider, 14.0f); // half a step of nine: about 3500 Hz

    EXPECT_EQ (shown (*slider), "3.5 kHz");
    EXPECT_TRUE (label.getLabelState (ParamSlider::PrmSliderLabel::offGridState));
    EXPECT_EQ (label.getStateFont().getTypefaceStyle(), Cvx_GUI::qv_latoItalicFont.getTypefaceStyle());
    EXPECT_FLOAT_EQ (label.getStateAlpha(), 0.65f);
    EXPECT_EQ (node.arrays, (std::vector<int> { 4 }));

    releaseAt (*slider, 14.0f);
    EXPECT_EQ (value (idPulHiBoostFreqL), 4000.0f);
    EXPECT_EQ (shown (*slider), "4 kHz");
    EXPECT_EQ (label.getStateFont().getTypefaceStyle(), Cvx_GUI::qv_latoBoltFont.getTypefaceStyle());
    EXPECT_FLOAT_EQ (label.getStateAlpha(), 1.0f);
    leave (*slider);
}

// A passive slider also follows drag arrays on naHandleXyqDrag addressed to its own channel,
// showing the in-between value off the grid. The two- and four-element arrays and the other filter
// below change nothing.
TEST_F (Slider, passiveLoFrequencyFollowsChartDragsOfItsOwnChannelOnly)
{
    auto left = make (idPulLoFreqL, Cvx_GUI::filterPasColour);
    auto right = make (idPulLoFreqR, Cvx_GUI::filterPasColour);
    // The right lo frequency slider names both lo filters of the right channel.
    EXPECT_EQ (right->getFilterId(), (int) (filterLoBoostR | filterLoCutR));

    const auto drag = [this] (std::initializer_list<juce::var> values) { setNa (naHandleXyqDrag, juce::Array<juce::var> (values)); };

    drag ({ (int) filterLoBoostR, 45.0, 0.0 });
    EXPECT_EQ (shown (*right), "45.0 Hz");
    EXPECT_TRUE (right->getLabel().getLabelState (ParamSlider::PrmSliderLabel::offGridState));
    EXPECT_FLOAT_EQ (right->getLabel().getStateAlpha(), 0.4875f);
    // The left slider keeps its 20 Hz.
    EXPECT_EQ (shown (*left), "20 Hz");

    drag ({ (int) filterLoCutR, 60.0, 0.0 }); // lo cut moves the same frequency
    EXPECT_EQ (shown (*right), "60 Hz");
    EXPECT_FALSE (right->getLabel().getLabelState (ParamSlider::PrmSliderLabel::offGridState));

    drag ({ (int) filterLoBoostR, 70.0 });           // wrong size
    drag ({ (int) filterHiCutR, 70.0, 0.0 });        // another filter
    drag ({ (int) filterLoBoostR, 70.0, 0.0, 1.0 }); // wrong size
    EXPECT_EQ (shown (*right), "60 Hz");
}

// Typing a passive frequency sends a 3-element array through the node, which writes the snapped
// value: 9000 becomes 10000, shown as 10 kHz.
TEST_F (Slider, typedPassiveFrequencyGoesThroughThePassiveNode)
{
    PassiveNodeStandIn node (manager);
    auto slider = make (idPulHiCutFreqR, Cvx_GUI::filterPasColour);

    type (*slider, "9000");
    EXPECT_EQ (value (idPulHiCutFreqR), 10000.0f);
    EXPECT_EQ (node.arrays, (std::vector<int> { 3 }));
    EXPECT_EQ (shown (*slider), "10 kHz");
}

// Hovering publishes the filter and the parameter and sets the label's hovered state.
TEST_F (Slider, hoverPublishesTheFilterAndTheParameter)
{
    auto slider = make (idPulLoFreqL);
    enter (*slider);
    EXPECT_EQ ((int) naValue (naMouseOverFilter), 0xC0);
    EXPECT_EQ ((int) naValue (naAutomatableParamId), (int) idPulLoFreqL);
    EXPECT_TRUE (slider->getLabel().getLabelState (ParamSlider::PrmSliderLabel::hoveredState));

    leave (*slider);
    EXPECT_EQ ((int) naValue (naMouseOverFilter), 0xC0); // the band box clears it
    EXPECT_EQ ((int) naValue (naAutomatableParamId), -1);
}

// Each band parameter maps to its filter and channel. The lo frequency maps to 0xC0, and
// parameters outside the bands map to filterNone.
TEST (SliderFilterIds, bandParametersNameTheirFilterAndChannel)
{
    const std::pair<int, int> cases[] = { { idHpfResonanceR, filterHpfR }, { idLpfFreqL, filterLpfL }, { idEq1GainR, filterEq1R }, { idEq4BandwidthL, filterEq4L }, { idPulLoBoostR, filterLoBoostR }, { idPulLoCutL, filterLoCutL }, { idPulLoFreqL, 0xC0 }, { idPulHiBoostBandwidthR, filterHiBoostR }, { idPulHiCutFreqL, filterHiCutL }, { idEq3AutoQR, filterEq3R }, { idEq4ShelfEnableR, filterEq4R }, { idOutLevelL, filterNone }, { idSnapshot, filterNone } };

    // The streamed index names the failing case.
    for (const auto& [index, filter] : cases)
        EXPECT_EQ (ParamSlider::filterIdOfParam (index), filter) << index;
}
} // namespace
