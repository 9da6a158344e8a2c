// The band-controls panel: box positions, the visible row by "SELECTED
// CHANNEL", and the gain lock on the EQ gain sliders.

#include "ParamsTestRig.h"

#include "gui/params/ParamsPanelView.h"

#include <functional>

namespace
{
using namespace params_test;

struct Panel : ParamsFixture
{
    Panel()
    {
        // The panel is 1250 wide and 165 tall, and the box layout checked below depends on both
        // sizes: the last box must end at x = 1250, and boxes sit at y = 1 with height 163,
        // leaving one pixel above and below.
        panel.setBounds (0, 541, 1250, 165);
    }

    // Box 0 of each row is the high-pass box, as the filters table in the layout test shows, so EQ
    // band b (0 to 3) lives in box 1 + b.
    ParamSlider& gain (int channel, int band) { return *panel.getBox (channel, 1 + band)->getGainSlider(); }

    // As a member, the panel is built after the ParamsFixture base, so the manager it is given
    // already exists.
    ParamsPanelView panel { manager };
};

TEST_F (Panel, boxesSitInTheirPlacesInBothRows)
{
    // Boxes are 138 wide and start 139 apart; box 5 is 415 wide, so it ends at 696 + 415 = 1111
    // and box 6 starts at 1112, ending at 1112 + 138 = 1250.
    const int xs[] = { 1, 140, 279, 418, 557, 696, 1112 };
    const int filters[] = { filterHpfL, filterEq1L, filterEq2L, filterEq3L, filterEq4L, filterLoBoostL, filterLpfL };

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < ParamsPanelView::numBoxesPerRow; ++i)
        {
            auto* box = panel.getBox (channel, i);
            EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (xs[i], 1, i == 5 ? 415 : 138, 163)) << channel << " " << i;
            // Channel 1 boxes carry the same filter bits as channel 0, shifted left by
            // secondChannelShift.
            EXPECT_EQ (box->getFilterId(), filters[i] << (channel == 0 ? 0 : secondChannelShift));
        }
    }

    EXPECT_EQ (panel.getBox (0, 6)->getRight(), 1250);
}

TEST_F (Panel, showsTheRowOfTheSelectedChannel)
{
    const auto rowVisible = [this] (int channel) {
        for (int i = 0; i < ParamsPanelView::numBoxesPerRow; ++i)
            if (! panel.getBox (channel, i)->isVisible())
                return false;

        return true;
    };

    EXPECT_TRUE (rowVisible (0));
    // Only box 0 of row 1 is checked for the initial state; the later steps check every box of the
    // row being hidden.
    EXPECT_FALSE (panel.getBox (1, 0)->isVisible());

    setNa (naSelectedChannel, 1);
    EXPECT_TRUE (rowVisible (1));
    for (int i = 0; i < ParamsPanelView::numBoxesPerRow; ++i)
        EXPECT_FALSE (panel.getBox (0, i)->isVisible());

    setNa (naSelectedChannel, 0);
    EXPECT_TRUE (rowVisible (0));
    EXPECT_FALSE (panel.getBox (1, 3)->isVisible());
}

struct LockCase
{
    // Zero-based EQ band, used both to index the four lock ids and to pick box 1 + band.
    int band;
    float leftGain, rightGain;
    // Expected lock limits of the left and right gain sliders once the lock is switched on.
    float leftLower, leftUpper, rightLower, rightUpper;
};

class PanelGainLock : public Panel,
                      public ::testing::WithParamInterface<LockCase>
{
};

TEST_P (PanelGainLock, limitsFollowTheStepOffsetInMidSide)
{
    const auto c = GetParam();
    // band must be 0 to 3; std::array's operator[] does not check the index.
    const auto lock = std::array<int, 4> { idEq1Lock, idEq2Lock, idEq3Lock, idEq4Lock }[(size_t) c.band];
    set (idEqMode, 1.0f); // MS MODE: nothing links the two channels' gains
    // Relies on each band's gain ids sitting 8 apart, starting from band 1.
    set (idEq1GainL + 8 * c.band, c.leftGain);
    set (idEq1GainR + 8 * c.band, c.rightGain);
    // Before the lock is switched on, the slider keeps the full -15 to 15 range.
    EXPECT_EQ (gain (0, c.band).getLockLimits(), juce::Range<float> (-15.0f, 15.0f));

    set (lock, 1.0f); // the limits from the gains of this moment
    EXPECT_FLOAT_EQ (gain (0, c.band).getLockLimits().getStart(), c.leftLower);
    EXPECT_FLOAT_EQ (gain (0, c.band).getLockLimits().getEnd(), c.leftUpper);
    EXPECT_FLOAT_EQ (gain (1, c.band).getLockLimits().getStart(), c.rightLower);
    EXPECT_FLOAT_EQ (gain (1, c.band).getLockLimits().getEnd(), c.rightUpper);

    set (lock, 0.0f); // unlocking restores the full ranges
    EXPECT_EQ (gain (0, c.band).getLockLimits(), juce::Range<float> (-15.0f, 15.0f));
    EXPECT_EQ (gain (1, c.band).getLockLimits(), juce::Range<float> (-15.0f, 15.0f));
}

// Opposite-signed gains narrow both ranges symmetrically, as in 12 and -4.5 giving [3, 15] and
// [-15, -3]; equal gains, whether 0 or 10, leave both ranges full.
INSTANTIATE_TEST_SUITE_P (Vectors, PanelGainLock,
                          ::testing::Values (LockCase { 1, 12.0f, -4.5f, 3.0f, 15.0f, -15.0f, -3.0f }, // k = 155
                                             LockCase { 0, -12.0f, 3.0f, -15.0f, -1.5f, 1.5f, 15.0f }, // k = 140
                                             LockCase { 3, 0.0f, 0.0f, -15.0f, 15.0f, -15.0f, 15.0f }, // k = 0
                                             LockCase { 2, 10.0f, 10.0f, -15.0f, 15.0f, -15.0f, 15.0f }));

TEST_F (Panel, lockActsOnlyOutsideStereo)
{
    set (idEq3Lock, 1.0f);
    EXPECT_EQ (gain (0, 2).getLockLimits(), juce::Range<float> (-15.0f, 15.0f)); // STEREO: no lock

    set (idEqMode, 2.0f); // DUAL MONO: at once, from the current gains
    set (idEq3GainL, 6.0f);
    set (idEq3GainR, -6.0f);
    // In dual mono the limits stay full even after the gains move to 6 and -6.
    EXPECT_EQ (gain (0, 2).getLockLimits(), juce::Range<float> (-15.0f, 15.0f)); // gains moving do not recompute
    set (idEqMode, 1.0f);
    // Switching to mid/side recomputes the limits from the 6 and -6 gains now set.
    EXPECT_FLOAT_EQ (gain (0, 2).getLockLimits().getStart(), -0.5f); // k = 120
    EXPECT_FLOAT_EQ (gain (1, 2).getLockLimits().getEnd(), 0.5f);

    set (idEqMode, 0.0f); // back to STEREO releases every band
    EXPECT_EQ (gain (0, 2).getLockLimits(), juce::Range<float> (-15.0f, 15.0f));
    EXPECT_EQ (gain (1, 2).getLockLimits(), juce::Range<float> (-15.0f, 15.0f));
}

TEST_F (Panel, lockedGainSliderStaysInsideItsLimits)
{
    set (idEqMode, 1.0f);
    set (idEq2GainL, 12.0f);
    set (idEq2GainR, -4.5f);
    set (idEq2Lock, 1.0f);
    auto& side = gain (1, 1);
    ASSERT_FLOAT_EQ (side.getLockLimits().getEnd(), -3.0f);

    // Dragged all the way up, the side gain stops where the mid gain can follow.
    const juce::Point<float> centre (69.0f, 20.0f);
    // The mouse-down, drag and mouse-up all use the centre as the down position, so the 250-pixel
    // rise is measured from it; the final mouse-up carries no buttons so the gesture closes before
    // TearDown's check.
    side.mouseDown (mouseEvent (side, centre, leftButton, centre));
    side.mouseDrag (mouseEvent (side, centre.translated (0.0f, -250.0f), leftButton, centre));
    side.mouseUp (mouseEvent (side, centre.translated (0.0f, -250.0f), {}, centre));
    EXPECT_FLOAT_EQ (value (idEq2GainR), -3.0f);
}

//==============================================================================
/** EQ2 locked in mid/side with the mid gain at +12.0 and the side gain at -4.5
    dB, so the side gain may rise to -3.0 dB; then the side gain is moved to
    -1.0 dB from outside (undo, a snapshot, a preset or the host), which does
    not recompute the limits. */
struct GainOutsideItsLimits : Panel
{
    GainOutsideItsLimits()
    {
        set (idEqMode, 1.0f);
        set (idEq2GainL, 12.0f);
        set (idEq2GainR, -4.5f);
        set (idEq2Lock, 1.0f);
        // Set after the lock is on, -1.0 lies above the -3.0 upper limit, leaving the slider
        // outside its range.
        set (idEq2GainR, -1.0f);
    }

    ParamSlider& side() { return gain (1, 1); }

    // Builds an event pixelsUp above the slider's centre, with negative values going down; the
    // down position is always the centre.
    static juce::MouseEvent at (ParamSlider& s, float pixelsUp, juce::ModifierKeys mods = leftButton, int clicks = 1)
    {
        const juce::Point<float> centre (69.0f, 20.0f);
        return mouseEvent (s, centre.translated (0.0f, -pixelsUp), mods, centre, clicks);
    }

    static void wheel (ParamSlider& s, float deltaY)
    {
        // The counter is static and shared by every call, so each wheel event carries a later time
        // than the one before.
        static juce::int64 clock = 9'000'000;
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        s.mouseWheelMove (mouseEvent (s, { 69.0f, 20.0f }, {}, { 69.0f, 20.0f }, 1, juce::Time (++clock)), details);
    }
};

struct UntouchedCase
{
    const char* name;
    // The press or step performed on the side gain slider.
    std::function<void (ParamSlider&)> act;
};

// Lets GoogleTest print a case by its name instead of by the struct's bytes.
void PrintTo (const UntouchedCase& c, std::ostream* os) { *os << c.name; }

class LockedGainLeftAlone : public GainOutsideItsLimits,
                            public ::testing::WithParamInterface<UntouchedCase>
{
};

TEST_P (LockedGainLeftAlone, writesNothingAndKeepsTheGain)
{
    auto& slider = side();
    ASSERT_FLOAT_EQ (slider.getLockLimits().getEnd(), -3.0f);
    ASSERT_FLOAT_EQ ((float) slider.getValue(), -1.0f);
    // Made after the fixture's setup writes, so the log holds only what the action causes.
    EventLog log (manager);

    GetParam().act (slider);

    EXPECT_FLOAT_EQ (value (idEq2GainR), -1.0f);
    EXPECT_FLOAT_EQ ((float) slider.getValue(), -1.0f);

    // A begin or end entry for the gain is allowed; only an entry starting with "set" fails the
    // test.
    for (const auto& entry : log.about (idEq2GainR))
        EXPECT_NE (entry.rfind ("set", 0), 0u) << entry;
}

INSTANTIATE_TEST_SUITE_P (
    PressesAndSteps, LockedGainLeftAlone,
    ::testing::Values (
        UntouchedCase { "click",
                        [] (ParamSlider& s) {
                            // A press and release with no movement.
                            s.mouseDown (GainOutsideItsLimits::at (s, 0.0f));
                            s.mouseUp (GainOutsideItsLimits::at (s, 0.0f, {}));
                        } },
        UntouchedCase { "double_click",
                        [] (ParamSlider& s) {
                            s.mouseDown (GainOutsideItsLimits::at (s, 0.0f));
                            s.mouseUp (GainOutsideItsLimits::at (s, 0.0f, {}));
                            // The second press carries a click count of 2, as a real double-click
                            // would.
                            s.mouseDown (GainOutsideItsLimits::at (s, 0.0f, leftButton, 2));
                            s.mouseDoubleClick (GainOutsideItsLimits::at (s, 0.0f, leftButton, 2));
                            s.mouseUp (GainOutsideItsLimits::at (s, 0.0f, {}, 2));
                        } },
        UntouchedCase { "wheel_further_out", [] (ParamSlider& s) { GainOutsideItsLimits::wheel (s, 0.2f); } },
        UntouchedCase { "drag_further_out",
                        [] (ParamSlider& s) {
                            s.mouseDown (GainOutsideItsLimits::at (s, 0.0f));
                            // The drag goes 30 pixels up, moving the gain further above its upper
                            // limit.
                            s.mouseDrag (GainOutsideItsLimits::at (s, 30.0f));
                            s.mouseUp (GainOutsideItsLimits::at (s, 30.0f, {}));
                        } }),
    [] (const ::testing::TestParamInfo<UntouchedCase>& caseInfo) { return std::string (caseInfo.param.name); });

TEST_F (GainOutsideItsLimits, movesBackTowardsItsLimitsAndStaysInsideThem)
{
    auto& slider = side();

    // 10 px of 250 down: 10 table steps, from -1.0 to -2.0 dB.
    slider.mouseDown (at (slider, 0.0f));
    slider.mouseDrag (at (slider, -10.0f));
    slider.mouseUp (at (slider, -10.0f, {}));
    EXPECT_FLOAT_EQ (value (idEq2GainR), -2.0f);

    // Once inside, the limits hold: dragged up as far as it goes, it stops at -3.0 dB.
    set (idEq2GainR, -6.0f);
    slider.mouseDown (at (slider, 0.0f));
    slider.mouseDrag (at (slider, 250.0f));
    slider.mouseUp (at (slider, 250.0f, {}));
    EXPECT_FLOAT_EQ (value (idEq2GainR), -3.0f);

    wheel (slider, 0.2f); // at the limit: nothing further up
    EXPECT_FLOAT_EQ (value (idEq2GainR), -3.0f);
    wheel (slider, -0.2f);
    // A downward wheel step is still free to lower the gain below the limit.
    EXPECT_LT (value (idEq2GainR), -3.0f);
}
} // namespace
