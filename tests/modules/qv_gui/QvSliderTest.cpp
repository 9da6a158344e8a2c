/*
 * Tests `QvSlider`'s reset gesture on a horizontal 0..100 slider. While Cmd is held during a drag,
 * the value is pinned to the double-click return value of 25. Releasing Cmd goes back to following
 * the mouse, and pressing it again pins it once more. A double-click, other modifiers and a
 * disabled slider do not reset, although the key state is still tracked.
 */
#include "qv_gui/widgets/QvSlider.h"

#include <qv_test/TestMouse.h>

#include <gtest/gtest.h>

using namespace toolkit2_test;

namespace
{

/** A 0..100 slider 200 pixels wide at 50, whose reset value is 25. */
struct QvSliderTest : ::testing::Test
{
    QvSliderTest()
    {
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setRange (0.0, 100.0);
        // The reset value comes from this double-click return value, while a real double-click
        // leaves the value alone.
        slider.setDoubleClickReturnValue (true, 25.0, juce::ModifierKeys());
        slider.setBounds (0, 0, 200, 20);
        // The start value is set without notification, so each test begins at 50.
        slider.setValue (50.0, juce::dontSendNotification);
    }

    juce::Point<float> at (double value) const
    {
        // The y of 10 is the middle of the 20-pixel-high slider, and x is the pixel position of
        // `value`.
        return { (float) slider.getPositionOfValue (value), 10.0f };
    }

    juce::QvSlider slider;
};

TEST_F (QvSliderTest, cmdDragShowsTheResetValueUntilCmdIsReleased)
{
    const auto start = at (50.0);
    slider.mouseDown (mouseEvent (slider, start, cmdLeftButton, start));
    EXPECT_TRUE (slider.isResetHeld());

    // The pointer moves to 80, but with Cmd held the value shows the reset value.
    slider.mouseDrag (mouseEvent (slider, at (80.0), cmdLeftButton, start));
    EXPECT_DOUBLE_EQ (slider.getValue(), 25.0);

    slider.modifierKeysChanged (leftButton); // Cmd released mid-drag
    EXPECT_FALSE (slider.isResetHeld());
    slider.mouseDrag (mouseEvent (slider, at (70.0), leftButton, start));
    // A tolerance of 1 covers the pixel-to-value rounding over 200 pixels.
    EXPECT_NEAR (slider.getValue(), 70.0, 1.0);

    slider.modifierKeysChanged (cmdLeftButton); // pressed again
    slider.mouseDrag (mouseEvent (slider, at (60.0), cmdLeftButton, start));
    EXPECT_DOUBLE_EQ (slider.getValue(), 25.0);

    slider.mouseUp (mouseEvent (slider, at (60.0), cmdLeftButton, start));
    EXPECT_FALSE (slider.isResetHeld());
}

TEST_F (QvSliderTest, cmdPressedDuringAPlainDragTakesOver)
{
    const auto start = at (50.0);
    slider.mouseDown (mouseEvent (slider, start, leftButton, start));
    slider.mouseDrag (mouseEvent (slider, at (90.0), leftButton, start));
    EXPECT_NEAR (slider.getValue(), 90.0, 1.0);

    // Cmd is noticed from the drag event's modifiers, not only from `modifierKeysChanged`.
    slider.mouseDrag (mouseEvent (slider, at (95.0), cmdLeftButton, start));
    EXPECT_DOUBLE_EQ (slider.getValue(), 25.0);
}

TEST_F (QvSliderTest, doubleClickChangesNothing)
{
    const auto p = at (50.0);
    // The click count of 2 makes this a double-click.
    slider.mouseDoubleClick (mouseEvent (slider, p, leftButton, p, 2));
    EXPECT_DOUBLE_EQ (slider.getValue(), 50.0);
}

TEST_F (QvSliderTest, otherModifiersDoNotReset)
{
    const auto start = at (50.0);
    const juce::ModifierKeys shift (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    slider.mouseDown (mouseEvent (slider, start, shift, start));
    EXPECT_FALSE (slider.isResetHeld());
    // Without a held reset, `snapValue` passes the proposed value through unchanged.
    EXPECT_DOUBLE_EQ (slider.snapValue (42.0, juce::Slider::absoluteDrag), 42.0);
}

TEST_F (QvSliderTest, disabledSliderIgnoresDragsButTracksTheKey)
{
    slider.setEnabled (false);
    const auto start = at (50.0);
    slider.mouseDown (mouseEvent (slider, start, leftButton, start));
    slider.mouseDrag (mouseEvent (slider, at (90.0), leftButton, start));
    EXPECT_DOUBLE_EQ (slider.getValue(), 50.0);
    // A disabled slider ignores drags but still records the Cmd state.
    slider.modifierKeysChanged (cmdLeftButton);
    EXPECT_TRUE (slider.isResetHeld());
}

} // namespace
