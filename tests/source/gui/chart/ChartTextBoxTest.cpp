// The read-out group: its hit test (what it reports under the pointer, the
// handle's lock and over flags, hover and dimming of the boxes), the moving
// frequency text, the engage button driven through forwarded events, the
// option pop-up moved into the read-out's parent, and the background.

#include "ReadOutTestRig.h"
#include "ChartHandleTestAccess.h"
#include "ReadOutTestAccess.h"

#include "gui/chart/FilterSettingsPanel.h"

using namespace readout_test;

namespace
{
/** An EQ2 read-out (frequency, gain, bandwidth) on the chart, shown. */
struct Eq2ReadOut : ReadOutRig
{
    // Adds the read-out as a hidden child and then shows it, so every test starts with a visible
    // read-out inside the chart; a hidden read-out answers no hit test.
    Eq2ReadOut()
    {
        chart.addChildComponent (readOut);
        readOut.setVisible (true);
    }

    // Box i follows the order of the value-box lists given to readOut below: 0 is frequency, 1
    // gain and 2 bandwidth.
    HandleValueTextBox& box (int i) { return *readOut.getValueBoxes()[i]; }

    // Declared before readOut so that it is constructed first; the read-out is handed this handle
    // when it is built.
    StandInHandle handle { manager, filterEq2L };
    // Each inner list describes one value box, led by the parameter it shows; the three lists give
    // the frequency, gain and bandwidth boxes the tests index as 0, 1 and 2.
    TestReadOut readOut { manager, handle, filterEq2L, { { idEq2FreqL, idEq2FreqL, idEq2GainL, idEq2BandwidthL }, { idEq2GainL, idEq2FreqL, idEq2GainL, idEq2BandwidthL }, { idEq2BandwidthL, idEq2FreqL, idEq2GainL, idEq2BandwidthL } } };
};

// What mouseEntered is expected to return: nothing, the engage button, or the third value box.
enum class Target
{
    none,
    engage,
    thirdBox
};

// One pointer position and everything the read-out should report for it: the returned child, the
// hovered box index and the four flags pushed to the handle.
struct HitCase
{
    const char* name;
    juce::Point<int> point; // chart coordinates; the read-out is at (200, 100, 94, 72)
    Target target;
    int hoveredBox; // -1 none
    // Expected handle flags, in the order of the handle's pointer place: lock frequency, lock
    // gain, over the read-out, over the engage button.
    bool lockFrequency, lockGain, overReadOut, overEngage;
};

// Lets gtest print a failing case by its name instead of as raw bytes.
std::ostream& operator<< (std::ostream& os, const HitCase& c) { return os << c.name; }

class ReadOutHitTest : public Eq2ReadOut,
                       public ::testing::WithParamInterface<HitCase>
{
};
} // namespace

TEST_P (ReadOutHitTest, ReportsTheChildUnderThePointerAndSetsTheHandleFlags)
{
    const auto c = GetParam();
    // Stale flags from an earlier position must not survive.
    handle.readOutPointerChanged ({ true, true, true, true });

    // mouseEntered both returns the child that should get the events and updates the handle flags
    // and box hover state checked below.
    auto* found = readOut.mouseEntered (c.point);

    // Only the engage button and the third box are handed the events; the frequency and gain boxes
    // yield nullptr but still set hover and lock flags.
    const auto expected = c.target == Target::engage     ? static_cast<juce::Component*> (&ReadOutAccess::engageButton (readOut))
                          : c.target == Target::thirdBox ? static_cast<juce::Component*> (&box (2))
                                                         : nullptr;
    EXPECT_EQ (found, expected);
    EXPECT_EQ (HandleAccess::pointerPlace (handle).lockFrequency, c.lockFrequency);
    EXPECT_EQ (HandleAccess::pointerPlace (handle).lockGain, c.lockGain);
    EXPECT_EQ (HandleAccess::pointerPlace (handle).overReadOut, c.overReadOut);
    EXPECT_EQ (HandleAccess::pointerPlace (handle).overEngageButton, c.overEngage);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (box (i).isHovered(), i == c.hoveredBox) << "box " << i;
        // Hovering one box dims every other box; with nothing hovered, no box is dimmed.
        EXPECT_EQ (box (i).isDimmed(), c.hoveredBox >= 0 && i != c.hoveredBox) << "box " << i;
    }

    // The engage button shows its over state only while the pointer is on it and is back to normal
    // everywhere else.
    EXPECT_EQ (ReadOutAccess::engageButton (readOut).getState(), c.target == Target::engage ? juce::Button::buttonOver : juce::Button::buttonNormal);
}

// Boxes begin at x = 224 and are 24 px tall from y = 100, so y = 124 already lies in the gain box;
// x = 294 is the right edge (200 + 94) and counts as outside; the strip left of the boxes, away
// from the engage button, reports nothing, not even overReadOut.
INSTANTIATE_TEST_SUITE_P (
    Points, ReadOutHitTest,
    ::testing::Values (
        HitCase { "engage", { 210, 110 }, Target::engage, -1, false, false, true, true },
        HitCase { "frequencyBoxLocksGain", { 250, 110 }, Target::none, 0, false, true, true, false },
        HitCase { "gainBoxLocksFrequency", { 250, 130 }, Target::none, 1, true, false, true, false },
        HitCase { "thirdBoxIsHandedTheEvents", { 250, 150 }, Target::thirdBox, 2, true, false, true, false },
        HitCase { "leftAndTopEdgesAreInside", { 224, 100 }, Target::none, 0, false, true, true, false },
        HitCase { "bottomEdgeOfABoxBelongsToTheNext", { 250, 124 }, Target::none, 1, true, false, true, false },
        HitCase { "rightEdgeIsOutside", { 294, 110 }, Target::none, -1, false, false, false, false },
        HitCase { "readOutBackgroundIsNoBox", { 205, 150 }, Target::none, -1, false, false, false, false },
        HitCase { "farAway", { 10, 10 }, Target::none, -1, false, false, false, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (Eq2ReadOut, AHiddenReadOutAnswersNothingAndClearsTheFlags)
{
    // Hover the frequency box first so that box 1 is dimmed and the hidden read-out has dimming to
    // clear.
    readOut.mouseEntered ({ 250, 110 });
    ASSERT_TRUE (box (1).isDimmed());

    readOut.setVisible (false);
    handle.readOutPointerChanged ({ false, true, true, true }); // a stale engage-button flag too
    // A hidden read-out returns nullptr and must clear both the flags set just before and the
    // dimming left by the earlier hover.
    EXPECT_EQ (readOut.mouseEntered ({ 250, 110 }), nullptr);
    const auto place = HandleAccess::pointerPlace (handle);
    EXPECT_FALSE (place.lockFrequency || place.lockGain || place.overReadOut || place.overEngageButton);
    EXPECT_FALSE (box (1).isDimmed() || box (2).isDimmed());
}

TEST_F (Eq2ReadOut, MovingFromFrequencyToGainOnlySwapsTheLocks)
{
    readOut.mouseEntered ({ 250, 110 });
    EXPECT_TRUE (HandleAccess::pointerPlace (handle).lockGain);
    EXPECT_FALSE (HandleAccess::pointerPlace (handle).lockFrequency);

    // Moving straight to the gain box swaps the locks, while overReadOut stays set and the engage
    // flag stays clear; box 0 loses its hover and is now dimmed.
    readOut.mouseEntered ({ 250, 130 });
    EXPECT_FALSE (HandleAccess::pointerPlace (handle).lockGain);
    EXPECT_TRUE (HandleAccess::pointerPlace (handle).lockFrequency);
    EXPECT_TRUE (HandleAccess::pointerPlace (handle).overReadOut);
    EXPECT_FALSE (HandleAccess::pointerPlace (handle).overEngageButton);
    EXPECT_FALSE (box (0).isHovered());
    EXPECT_TRUE (box (0).isDimmed());
}

TEST_F (Eq2ReadOut, HoverPublishesTheHintAndTheColoursFollowIt)
{
    // The hint is the parameter id held in the non-automatable naAutomatableParamId value; -1
    // means no hint.
    const auto hint = [this] { return (int) manager.getNonAutomatableParamValue (naAutomatableParamId); };

    // Hovering the gain box publishes its id; the hovered box is drawn at full alpha in the bold
    // font and the others fade to 0.35.
    readOut.mouseEntered ({ 250, 130 });
    EXPECT_EQ (hint(), idEq2GainL);
    EXPECT_FLOAT_EQ (box (1).getTextAlpha(), 1.0f);
    EXPECT_FLOAT_EQ (box (0).getTextAlpha(), 0.35f);
    EXPECT_EQ (box (1).getFont().getTypefaceStyle(), Cvx_GUI::qv_latoBoltFont.getTypefaceStyle());

    readOut.mouseEntered ({ 210, 110 }); // onto the engage button: its own hint replaces the box's
    EXPECT_EQ (hint(), idEq2BypassL);
    // With no box hovered the boxes are back at their resting alpha of 0.7.
    EXPECT_FLOAT_EQ (box (0).getTextAlpha(), 0.7f);

    // A box leaving while another widget's index is shown leaves that index alone.
    readOut.mouseEntered ({ 250, 110 });
    // Another widget overwrites the hint while the frequency box is hovered.
    manager.setNonAutomatableParamValue (nullptr, naAutomatableParamId, idHpfFreqL);
    readOut.mouseEntered ({ 10, 10 });
    EXPECT_EQ (hint(), idHpfFreqL);

    // When the hint still holds the leaving box's own id, leaving clears it to -1.
    readOut.mouseEntered ({ 250, 150 });
    readOut.mouseEntered ({ 10, 10 });
    EXPECT_EQ (hint(), -1);

    // Greyed (bypassed) and disabled boxes.
    box (0).setGreyed (true);
    // Greyed text has alpha 0.4, and the label colour's alpha of 102 is that same 0.4 of 255.
    EXPECT_FLOAT_EQ (box (0).getTextAlpha(), 0.4f);
    EXPECT_EQ (box (0).getTextColour(), Cvx_GUI::labelColour.withAlpha ((juce::uint8) 102));
    // Disabling the read-out outranks greying and lowers the alpha further to 0.3.
    readOut.setEnabled (false);
    EXPECT_FLOAT_EQ (box (0).getTextAlpha(), 0.3f);
}

TEST_F (ReadOutRig, AMovingPassiveFrequencyBetweenStepsIsItalicAndFainter)
{
    // Each case pairs a pulse filter's frequency parameter with a frequency that lies either on
    // one of its steps or between two.
    struct Case
    {
        int param, filter;
        float frequency;
        bool between;
    };

    // 3000 Hz and 10000 Hz are expected to be steps, 3400 Hz and 7000 Hz to fall between them.
    const Case cases[] = { { idPulHiBoostFreqL, filterHiBoostL, 3000.0f, false },
                           { idPulHiBoostFreqL, filterHiBoostL, 3400.0f, true },
                           { idPulHiCutFreqL, filterHiCutL, 7000.0f, true },
                           { idPulHiCutFreqL, filterHiCutL, 10000.0f, false } };

    for (const auto& c : cases)
    {
        StandInHandle handle (manager, c.filter);
        TestReadOut readOut (manager, handle, c.filter, { { c.param, c.param, -1, -1 } });
        // The moving frequency is formatted with the parameter's interpolating text function, and
        // a node drag is marked as under way before the frequency is set.
        readOut.setMovingFrequencyText (CalvexaParamsManager::getValueToTextWithInterpolationFunction (c.param));
        readOut.setNodeDragInProgress (true);
        auto& box = *readOut.getValueBoxes()[0];

        readOut.setFrequencyTextBox (c.frequency);

        SCOPED_TRACE (c.frequency);
        EXPECT_EQ (box.isItalic(), c.between);
        // Between steps the text is italic at alpha 0.525, three quarters of the resting 0.7.
        EXPECT_FLOAT_EQ (box.getTextAlpha(), c.between ? 0.525f : 0.7f);
        EXPECT_FLOAT_EQ (box.getValue(), c.frequency);
        // The text is the value in kHz with one decimal; for example 3400 Hz reads "3.4 kHz".
        EXPECT_EQ (box.getText(), juce::String (c.frequency / 1000.0f, 1) + " kHz");
    }
}

TEST_F (Eq2ReadOut, TheEngageButtonClicksOnlyWhenReleasedOnIt)
{
    // Records the order in which the three engage callbacks fire; they open a bypass gesture,
    // write the bypass and close the gesture.
    std::vector<std::string> order;
    auto& engage = ReadOutAccess::engageButton (readOut);
    engage.setClickingTogglesState (true);
    readOut.whenEngagePressed = [&] { order.push_back ("down"); manager.beginParamGesture (nullptr, idEq2BypassL); };
    // An engaged button writes bypass 0, a disengaged one writes 1.
    readOut.whenEngageClicked = [&] (bool engaged) { order.push_back ("click"); manager.setParamValue (nullptr, idEq2BypassL, engaged ? 0.0f : 1.0f); };
    readOut.whenEngageReleased = [&] { order.push_back ("up"); manager.endParamGesture (nullptr, idEq2BypassL); };

    // on is the engage button at (210, 110) in chart coordinates; off lies well outside the
    // read-out.
    const juce::Point<float> on (210.0f, 110.0f), off (400.0f, 300.0f);
    engage.mouseDown (chartEvent (chart, on, on));
    EXPECT_EQ (engage.getState(), juce::Button::buttonDown);
    engage.mouseUp (chartEvent (chart, on, on, {}));
    EXPECT_TRUE (engage.getToggleState());
    EXPECT_EQ (manager.getParamValue (idEq2BypassL), 0.0f);
    // A press and a release on the button fire down, click and up in that order, leaving the
    // button toggled on and the bypass at 0.
    EXPECT_EQ (order, (std::vector<std::string> { "down", "click", "up" }));

    // Dragged off before the release: a gesture without a write.
    order.clear();
    engage.mouseDown (chartEvent (chart, on, on));
    // Dragging off drops the button back to normal, so the release away from it fires no click and
    // the toggle from the first click stays unchanged.
    engage.mouseDrag (chartEvent (chart, off, on));
    EXPECT_EQ (engage.getState(), juce::Button::buttonNormal);
    engage.mouseUp (chartEvent (chart, off, on, {}));
    EXPECT_TRUE (engage.getToggleState());
    EXPECT_EQ (order, (std::vector<std::string> { "down", "up" }));
}

TEST_F (ReadOutRig, GivenAParentTheReadOutHidesAndMovesItsPopUpThere)
{
    StandInHandle handle (manager, filterHpfL);
    TestReadOut readOut (manager, handle, filterHpfL, { { idHpfFreqL, idHpfFreqL, -1, idHpfResonanceL } });
    // The option pop-up is created while the read-out still has no parent.
    readOut.addOptionButton (std::make_unique<FilterSettingsPanel> (manager, filterHpfL, Cvx_GUI::filterHpfColour));

    readOut.setVisible (true);
    // Adding the read-out to the chart changes its hierarchy, which hides the read-out and moves
    // the pop-up into the chart, hidden and always on top.
    chart.addAndMakeVisible (readOut);

    EXPECT_FALSE (readOut.isVisible());
    EXPECT_EQ (ReadOutAccess::optionPanel (readOut)->getParentComponent(), &chart);
    EXPECT_FALSE (ReadOutAccess::optionPanel (readOut)->isVisible());
    EXPECT_TRUE (ReadOutAccess::optionPanel (readOut)->isAlwaysOnTop());
}

TEST_F (Eq2ReadOut, PaintsTheBackgroundOfTheFilterState)
{
    // Two solid images, red for the active state and blue for the bypassed one, each twice the
    // read-out's 94 x 72 size.
    juce::Image backgrounds[2];

    for (int i = 0; i < 2; ++i)
    {
        backgrounds[i] = juce::Image (juce::Image::ARGB, 188, 144, true);
        backgrounds[i].clear (backgrounds[i].getBounds(), i == 0 ? juce::Colours::red : juce::Colours::blue);
    }

    readOut.setBackgrounds (backgrounds[0], backgrounds[1]);

    // Paints the read-out into a fresh transparent image of its own size and samples one pixel, so
    // each check sees only the current state.
    const auto pixelAt = [this] (int x, int y) {
        juce::Image image (juce::Image::ARGB, readOut.getWidth(), readOut.getHeight(), true);
        juce::Graphics g (image);
        readOut.paint (g);
        return image.getPixelAt (x, y);
    };

    EXPECT_EQ (pixelAt (90, 70), juce::Colours::blue) << "bypassed is the start";
    readOut.showBypassedBackground (false);
    EXPECT_EQ (pixelAt (90, 70), juce::Colours::red);
    // An empty image for the current state draws nothing, leaving the pixel transparent.
    readOut.setBackgrounds ({}, backgrounds[1]);
    EXPECT_EQ (pixelAt (90, 70).getAlpha(), 0) << "no image, nothing drawn";
}

TEST_F (Eq2ReadOut, AnswersTheChartPanelsQuestionsForItsHandle)
{
    showChartOnDisplay();
    readOut.setVisible (true); // a read-out hides itself whenever its hierarchy changes

    // hitTest reports the target, whether the point is inside the read-out and whether it is over
    // the engage button; isEngageButton tells the button apart from a box.
    const auto onEngage = readOut.hitTest ({ 210, 110 });
    EXPECT_EQ (onEngage.target, &ReadOutAccess::engageButton (readOut));
    EXPECT_TRUE (onEngage.inside && onEngage.overButton);
    EXPECT_TRUE (readOut.isEngageButton (onEngage.target));

    // The bandwidth box is a target inside the read-out but not a button; box 2 is then the box
    // that receives the forwarded shift below.
    const auto onBandwidth = readOut.hitTest ({ 250, 150 });
    EXPECT_EQ (onBandwidth.target, &box (2));
    EXPECT_TRUE (onBandwidth.inside);
    EXPECT_FALSE (onBandwidth.overButton || readOut.isEngageButton (onBandwidth.target));

    // Shift pressed over the hovered box reaches that box only.
    readOut.forwardModifierKeys (juce::ModifierKeys::shiftModifier);
    EXPECT_TRUE (HandleValueTextBox::TestAccess::skipsNextDrag (box (2)));
    EXPECT_FALSE (HandleValueTextBox::TestAccess::skipsNextDrag (box (0)));

    // Double-click: a disabled box (bandwidth under auto-Q) opens nothing.
    box (2).setEnabled (false);
    // A disabled box refuses the editor, and a point with no box under it opens nothing.
    EXPECT_FALSE (readOut.openValueEditorAt ({ 250, 150 }));
    EXPECT_FALSE (readOut.openValueEditorAt ({ 205, 150 })) << "no box there";
    EXPECT_FALSE (readOut.isValueEditorOpen());
    // The enabled gain box opens its editor; it is closed again before the read-out is hidden.
    EXPECT_TRUE (readOut.openValueEditorAt ({ 250, 130 }));
    EXPECT_TRUE (box (1).isBeingEdited());
    EXPECT_TRUE (readOut.isValueEditorOpen());
    box (1).hideEditor (true);

    readOut.setVisible (false);
    // A hidden read-out returns an empty result even where a box would be.
    const auto hidden = readOut.hitTest ({ 250, 150 });
    EXPECT_TRUE (hidden.target == nullptr && ! hidden.inside && ! hidden.overButton);
}
