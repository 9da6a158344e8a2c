/*
 * Drives a CVx_ResizingCorner with made-up mouse events against a plain juce::Component target and
 * an in-memory parameter store, then checks the scale-factor writes, the target's bounds, the hit
 * area, the painted triangle and the cursor. The fixture builds the store first, then the editor,
 * then the corner bound to both, then a Recorder that keeps every write to the scale index.
 * Members are built in declaration order, so the corner and the recorder always find the store and
 * the editor already built. With a base size set, a drag writes a scale clamped to the limits and
 * leaves the target's size alone. With no base size, the drag stretches the target directly.
 */
#include "gui/theme/CVx_ResizingCorner.h"
#include "parameters/ParamData.h"

#include <qv_test/TestMouse.h>

#include <gtest/gtest.h>

using namespace toolkit2_test;

namespace
{

/** Records every write to one non-automatable index. */
struct Recorder : juce::QvParamsManager::NonAutomatableParamListener
{
    // Registered with noInitialValue, so the list holds only writes made after construction; the
    // emptiness checks below rely on that.
    Recorder (juce::QvParamsManager& manager, int index)
        : listening (manager.addNonAutomatableParamListener (this, index, juce::QvParamsManager::noInitialValue))
    {
    }
    // The index argument is ignored because one Recorder listens to a single index. Repeated equal
    // values are kept, so the size of the list counts writes, not distinct values.
    void nonAutomatableParamValueChanged (int, juce::var v) override { values.add (v); }

    // Filled in write order; tests read its size to count writes and index into it for their
    // values.
    juce::Array<juce::var> values;
    // Held as a member so the registration lasts exactly as long as the Recorder.
    juce::QvParamsManager::Registration listening;
};

/** A parameter store holding the product's internal values. */
struct InternalValues : juce::QvParamsManager
{
    // Adds one parameter per non-automatable index in order from 0, so each ParamData index
    // constant addresses its own slot and starts at that index's init value.
    InternalValues()
    {
        for (int i = 0; i < ParamData::numNonAutomatableParams; ++i)
            addNonAutomatableParam (ParamData::getNonAutomatableInitValue (i));
    }
};

/** The editor's numbers: base 1000 × 590, limits 500 × 295 to 2000 × 1180,
    the target 1150 wide, a 20 × 20 corner. */
class ResizingCornerTest : public ::testing::Test
{
protected:
    ResizingCornerTest()
    {
        // 1150 wide is 1.15 times the 1000 base; the height 679 is 590 × 1.15 = 678.5, rounded.
        editor.setBounds (0, 0, 1150, 679);
        // The corner fills the editor's bottom-right 20 × 20: 1130 + 20 = 1150 and 659 + 20 = 679.
        corner.setBounds (1130, 659, 20, 20);
        // The width limits give a scale range of 500 / 1000 = 0.5 up to 2000 / 1000 = 2.0.
        corner.setSizeAndLimits (1000, 590, 500, 295, 2000, 1180);
        corner.setFixedAspectRatio (1000.0 / 590.0);
    }

    // Presses at the centre of the corner; the last argument is the same point, so the drag helper
    // below measures its offset from here.
    void press (juce::ModifierKeys mods = leftButton) { corner.mouseDown (mouseEvent (corner, { 10, 10 }, mods, { 10, 10 })); }
    void drag (float dx, float dy, juce::ModifierKeys mods = leftButton)
    {
        // Moves by (dx, dy) from the press point while keeping the press point fixed, so the
        // corner sees a drag distance of exactly (dx, dy).
        corner.mouseDrag (mouseEvent (corner, { 10 + dx, 10 + dy }, mods, { 10, 10 }));
    }
    // Reads the stored scale back from the store, not from the Recorder, so it shows the latest
    // value whatever the number of writes.
    double scale() const { return (double) manager.getNonAutomatableParamValue (ParamData::naScaleFactor); }

    // Declared before editor and corner because the corner's initializer takes a reference to it.
    InternalValues manager;
    juce::Component editor;
    CVx_ResizingCorner corner { &editor, manager };
    // Declared last so that it only records writes made after the fixture body runs, including the
    // limits and aspect ratio set in the constructor.
    Recorder scaleWrites { manager, ParamData::naScaleFactor };
};

// The scale range is derived from the width limits over the base width, while the constrainer
// receives the pixel limits unchanged.
TEST_F (ResizingCornerTest, scaleRangeFollowsTheLimits)
{
    EXPECT_FLOAT_EQ (corner.getMinScale(), 0.5f);
    EXPECT_FLOAT_EQ (corner.getMaxScale(), 2.0f);
    EXPECT_EQ (corner.getConstrainer().getMinimumWidth(), 500);
    EXPECT_EQ (corner.getConstrainer().getMaximumHeight(), 1180);
}

// Negative limits are raised to 0. A maximum below the minimum is raised to the minimum, so the
// maximum width of -20 ends at 0. A maximum height of 100 stays, even though it is below the base
// height 590.
TEST_F (ResizingCornerTest, limitsNeverCrossOrGoNegative)
{
    corner.setSizeAndLimits (1000, 590, -10, -5, -20, 100);
    EXPECT_EQ (corner.getConstrainer().getMinimumWidth(), 0);
    EXPECT_EQ (corner.getConstrainer().getMinimumHeight(), 0);
    EXPECT_EQ (corner.getConstrainer().getMaximumWidth(), 0);
    EXPECT_EQ (corner.getConstrainer().getMaximumHeight(), 100);

    // A negative aspect ratio is stored as 0, which leaves the constrainer with no fixed ratio.
    corner.setFixedAspectRatio (-2.0);
    EXPECT_EQ (corner.getConstrainer().getFixedAspectRatio(), 0.0);
}

struct DragCase
{
    float dx, dy, expectedScale;
};

class ResizingCornerDrag : public ResizingCornerTest,
                           public ::testing::WithParamInterface<DragCase>
{
};

// Each case expects clamp((1150 + round(dx)) / 1000, 0.5, 2.0), where 1150 is the width taken at
// the press. For example, 200 gives 1.35, −2000 gives a negative width that is clamped to 0.5, and
// 5000 gives 6.15, clamped to 2.0.
TEST_P (ResizingCornerDrag, writesTheClampedHorizontalScale)
{
    const auto c = GetParam();
    press();
    drag (c.dx, c.dy);

    // One drag step produces exactly one write, not one per axis and not one per constraint step.
    ASSERT_EQ (scaleWrites.values.size(), 1);
    EXPECT_FLOAT_EQ ((float) scale(), c.expectedScale);
    EXPECT_EQ (editor.getWidth(), 1150) << "the corner never resizes the target itself";
}

// −100 gives 1050 / 1000 = 1.05, and the −400 vertical part plays no role.
INSTANTIATE_TEST_SUITE_P (Drags, ResizingCornerDrag,
                          ::testing::Values (DragCase { 200.0f, 0.0f, 1.35f },
                                             DragCase { 200.4f, 0.0f, 1.35f }, // distance rounded to whole pixels
                                             DragCase { -2000.0f, 0.0f, 0.5f },
                                             DragCase { 5000.0f, 0.0f, 2.0f },
                                             DragCase { 0.0f, 300.0f, 1.15f }, // vertical movement alone changes nothing
                                             DragCase { -100.0f, -400.0f, 1.05f }));

// A cmd-press writes 1.0 straight away and does not record the target's width. Later drags
// therefore start from the width recorded at the last plain press, or from 0 if there was none.
TEST_F (ResizingCornerTest, cmdPressResetsAtOnceAndLaterDragsScaleFromTheLastPlainPress)
{
    press (cmdLeftButton);
    ASSERT_EQ (scaleWrites.values.size(), 1);
    EXPECT_EQ (scale(), 1.0);

    drag (100, 0, cmdLeftButton); // no plain press yet: from width 0
    // 0 + 100 = 100 pixels gives 100 / 1000 = 0.1, which is raised to the 0.5 minimum.
    EXPECT_FLOAT_EQ ((float) scale(), 0.5f);

    press();
    // The target shrinks after the plain press; the cmd-press that follows does not read it again,
    // so the drag below still starts from 1150.
    editor.setSize (600, 354);
    press (cmdLeftButton);
    drag (600, 0);
    EXPECT_FLOAT_EQ ((float) scale(), 1.75f) << "1150 remembered at the plain press, + 600";
}

// Any press clears the settings-window flag, whether or not cmd is held; the flag is set again
// before each pass so that both passes test a real change.
TEST_F (ResizingCornerTest, pressClosesTheSettingsWindowWithOrWithoutCmd)
{
    for (auto mods : { leftButton, cmdLeftButton })
    {
        manager.setNonAutomatableParamValue (nullptr, ParamData::naAnalyserSettingsWindowOpen, true);
        press (mods);
        EXPECT_FALSE ((bool) manager.getNonAutomatableParamValue (ParamData::naAnalyserSettingsWindowOpen));
    }
}

// With a zero base size there is no scale to write. The drag changes the target's size by the drag
// distance, keeps its position and clamps to the limits: 1000 + 50 by 600 − 30 gives 1050 × 570.
TEST_F (ResizingCornerTest, withoutBaseSizeADragStretchesTheTargetWithinLimits)
{
    CVx_ResizingCorner plain (&editor, manager);
    plain.setSizeAndLimits (0, 0, 200, 100, 1200, 800);
    editor.setBounds (5, 6, 1000, 600);

    plain.mouseDown (mouseEvent (plain, { 0, 0 }, leftButton, { 0, 0 }));
    plain.mouseDrag (mouseEvent (plain, { 50, -30 }, leftButton, { 0, 0 }));
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (5, 6, 1050, 570));

    // 1000 + 900 by 600 + 900 gives 1900 × 1500, clamped to the 1200 × 800 maximum.
    plain.mouseDrag (mouseEvent (plain, { 900, 900 }, leftButton, { 0, 0 }));
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (5, 6, 1200, 800));
    EXPECT_TRUE (scaleWrites.values.isEmpty());
}

// The corner outlives its target. After the target is deleted, neither the cmd reset nor a drag
// writes a scale.
TEST_F (ResizingCornerTest, goneTargetIgnoresTheMouse)
{
    auto doomed = std::make_unique<juce::Component>();
    CVx_ResizingCorner orphan (doomed.get(), manager);
    orphan.setSizeAndLimits (1000, 590, 500, 295, 2000, 1180);
    doomed.reset();

    orphan.mouseDown (mouseEvent (orphan, { 0, 0 }, cmdLeftButton, { 0, 0 }));
    orphan.mouseDrag (mouseEvent (orphan, { 100, 0 }, leftButton, { 0, 0 }));
    EXPECT_TRUE (scaleWrites.values.isEmpty());
}

struct HitCase
{
    int x, y;
    bool hits;
};

class ResizingCornerHit : public ResizingCornerTest,
                          public ::testing::WithParamInterface<HitCase>
{
};

// The hit cases split on x + y within the 20 × 20 area: a sum of 14 misses and a sum of 15 or more
// hits, for example (10, 4) misses and (10, 5) hits.
TEST_P (ResizingCornerHit, widenedDiagonal)
{
    const auto c = GetParam();
    EXPECT_EQ (corner.hitTest (c.x, c.y), c.hits);
}

INSTANTIATE_TEST_SUITE_P (Points, ResizingCornerHit,
                          ::testing::Values (HitCase { 0, 14, false }, HitCase { 0, 15, true }, HitCase { 19, 0, true },
                                             HitCase { 10, 4, false }, HitCase { 10, 5, true }, HitCase { 19, 19, true },
                                             HitCase { 5, 9, false }, HitCase { 5, 10, true }));

// A zero-width corner reports no hit, even at a point that would be on the diagonal at full size.
TEST_F (ResizingCornerTest, emptyCornerIsNeverHit)
{
    corner.setSize (0, 20);
    EXPECT_FALSE (corner.hitTest (0, 19));
}

TEST_F (ResizingCornerTest, triangleShowsOnlyWhileTheMouseIsOverTheEditor)
{
    // Paints into a cleared 20 × 20 ARGB image and samples (18, 18), which is inside the triangle
    // near the bottom-right.
    const auto paintedAlpha = [this] {
        juce::Image img (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (img);
        corner.paint (g);
        return img.getPixelAt (18, 18);
    };

    EXPECT_EQ (paintedAlpha().getAlpha(), 0) << "hidden until the value next changes";
    manager.setNonAutomatableParamValue (nullptr, ParamData::naMouseOverEditor, true);
    // Opaque once the mouse-over flag turns true; the colour equals the value ThemeTest expects
    // for Cvx_GUI::chartLabelColour.
    EXPECT_EQ (paintedAlpha(), juce::Colour (0xffe8e8e8));

    manager.setNonAutomatableParamValue (nullptr, ParamData::naMouseOverEditor, false);
    EXPECT_EQ (paintedAlpha().getAlpha(), 0);

    press(); // still reacts while invisible
    drag (200, 0);
    // Same result as the 200-pixel drag case: a hidden triangle does not change input handling.
    EXPECT_FLOAT_EQ ((float) scale(), 1.35f);
}

TEST_F (ResizingCornerTest, showsTheResizeCursor)
{
    // The cursor comes from the corner itself, without any mouse having entered it.
    EXPECT_EQ (corner.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor));
}

} // namespace
