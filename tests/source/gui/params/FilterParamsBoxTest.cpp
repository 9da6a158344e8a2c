// The band box: layout, highlight from hover anywhere in the editor, controls
// shown by mode, the passive section's hover and press ids, and leaving.

#include "ParamsTestRig.h"

#include "gui/params/FilterParamsBox.h"
#include "gui/theme/Cvx_GUI.h"

#include <qv_test/ImageChecks.h>

namespace
{
using namespace params_test;

// Builds band boxes on their own, without a panel, and predicts their highlight colours.
struct Box : ParamsFixture
{
    // The default width of 138 holds one column. The passive section takes 415, which leaves room
    // for three.
    std::unique_ptr<FilterParamsBox> make (int filterId, int channel, int width = 138)
    {
        auto box = std::make_unique<FilterParamsBox> (manager, filterId, channel);
        // Child bounds are checked relative to the box, so the box's own offset of (1, 1) does not
        // appear in them.
        box->setBounds (1, 1, width, 163);
        box->setVisible (true);
        return box;
    }

    /** What a highlighted box shows where no child draws: its colour over the background. */
    static juce::Colour lit (juce::Colour colour, juce::uint8 alpha)
    {
        return Cvx_GUI::backgroundColour.overlaidWith (colour.withAlpha (alpha));
    }
};

// A band box stacks a 41-pixel strip and three 41-pixel sliders at y 0, 41, 82 and 123, with the
// gain slider last.
TEST_F (Box, layoutOfABandBox)
{
    auto box = make (filterEq1L, 0);

    EXPECT_EQ (box->getOnOffButton().getBounds(), juce::Rectangle<int> (0, 0, 138, 41));
    ASSERT_EQ (box->getSliders().size(), 3);
    EXPECT_EQ (box->getSliders()[0]->getBounds(), juce::Rectangle<int> (0, 41, 138, 41));
    EXPECT_EQ (box->getSliders()[1]->getBounds(), juce::Rectangle<int> (0, 82, 138, 41));
    EXPECT_EQ (box->getSliders()[2]->getBounds(), juce::Rectangle<int> (0, 123, 138, 41));
    EXPECT_EQ (box->getGainSlider(), box->getSliders()[2]);
    EXPECT_EQ (box->getGainSlider()->getParamIndex(), (int) idEq1GainL);
}

// The passive section lays out eight sliders in columns at x 0, 138 and 277. The first two columns
// have three rows and the last has two; 277 + 138 = 415 fills the box. There is no gain slider.
TEST_F (Box, passiveSectionInThreeColumns)
{
    auto box = make (filterLoBoostR, 1, 415);
    const auto& sliders = box->getSliders();
    ASSERT_EQ (sliders.size(), 8);

    const std::pair<int, juce::Rectangle<int>> expected[] = {
        { idPulLoBoostR, { 0, 41, 138, 41 } },
        { idPulLoCutR, { 0, 82, 138, 41 } },
        { idPulLoFreqR, { 0, 123, 138, 41 } },
        { idPulHiBoostR, { 138, 41, 138, 41 } },
        { idPulHiBoostBandwidthR, { 138, 82, 138, 41 } },
        { idPulHiBoostFreqR, { 138, 123, 138, 41 } },
        { idPulHiCutR, { 277, 41, 138, 41 } },
        { idPulHiCutFreqR, { 277, 82, 138, 41 } },
    };

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (sliders[i]->getParamIndex(), expected[i].first);
        // The index streamed after a failure names the row.
        EXPECT_EQ (sliders[i]->getBounds(), expected[i].second) << i;
    }

    EXPECT_EQ (box->getGainSlider(), nullptr);
}

// The highlight follows naMouseOverFilter, whoever writes it, but only for the box's own filter
// and channel.
TEST_F (Box, lightsUpWhileItsFilterIsHoveredAnywhere)
{
    auto left = make (filterEq2L, 0);
    auto right = make (filterEq2R, 1);
    // Takes one pixel in the first slider row, which is compared against the plain background or
    // the lit colour.
    const auto pixel = [] (FilterParamsBox& b) { return render (b).getPixelAt (2, 60); };
    EXPECT_TRUE (gui_toolkit_test::coloursNear (pixel (*left), Cvx_GUI::backgroundColour));

    setNa (naMouseOverFilter, (int) filterEq2L); // a bypassed node hovered on the chart
    EXPECT_TRUE (left->isHighlighted());
    EXPECT_FALSE (right->isHighlighted());
    // Bypassed, the highlight uses alpha 0x26. Engaged, just below, it doubles to 0x4c.
    EXPECT_TRUE (gui_toolkit_test::coloursNear (pixel (*left), lit (Cvx_GUI::filterEq2Colour, 0x26), 2));

    set (idEq2BypassL, 0.0f);
    EXPECT_TRUE (gui_toolkit_test::coloursNear (pixel (*left), lit (Cvx_GUI::filterEq2Colour, 0x4c), 2));

    // Another band, -1 and filterNone each clear the highlight.
    for (auto other : { (int) filterEq3L, -1, (int) filterNone })
    {
        setNa (naMouseOverFilter, other);
        EXPECT_FALSE (left->isHighlighted()) << other;
    }

    EXPECT_TRUE (gui_toolkit_test::coloursNear (pixel (*left), Cvx_GUI::backgroundColour));
}

// Switching EQ1 to a shelf hides its bandwidth slider without moving the frequency or gain slider.
// The HPF resonance slider shows only while its resonant switch is on. Each box follows only its
// own channel's switches.
TEST_F (Box, controlsFollowTheFilterMode)
{
    auto eq1 = make (filterEq1R, 1);
    auto hpf = make (filterHpfL, 0);
    auto* bandwidth = eq1->getSliderFor (idEq1BandwidthR);
    auto* resonance = hpf->getSliderFor (idHpfResonanceL);
    const auto frequencyBounds = eq1->getSliderFor (idEq1FreqR)->getBounds();

    EXPECT_TRUE (bandwidth->isVisible());
    set (idEq1ShelfEnableR, 1.0f);
    EXPECT_FALSE (bandwidth->isVisible());
    EXPECT_EQ (eq1->getSliderFor (idEq1FreqR)->getBounds(), frequencyBounds);
    EXPECT_EQ (eq1->getGainSlider()->getBounds(), juce::Rectangle<int> (0, 123, 138, 41));
    set (idEq1ShelfEnableL, 0.0f); // the other channel's switch
    EXPECT_FALSE (bandwidth->isVisible());

    set (idHpfResonantEnableL, 0.0f);
    EXPECT_FALSE (resonance->isVisible());
    set (idHpfResonantEnableL, 1.0f);
    EXPECT_TRUE (resonance->isVisible());
}

// Hovering and then clicking the strip logs the hover first. Then comes a gesture holding the
// drag-filter publish, then the bypass write after that gesture. The last source is the strip
// itself.
TEST_F (Box, stripClickBypassesTheFilterInOneGesture)
{
    set (idEq2BypassR, 0.0f);
    auto box = make (filterEq2R, 1);
    EventLog log (manager, { naMouseOverFilter, naMouseDragFilter });

    auto& strip = box->getOnOffButton();
    enter (strip);
    click (strip);

    EXPECT_EQ (log.entries, (Strings { "na 10 = 8192", "begin 24", "na 11 = 8192", "end 24", "set 24 = 1" }));
    EXPECT_EQ (log.sources.back(), &strip);
    EXPECT_TRUE (box->isFilterBypassed());
}

// Runs once per channel. Right-channel filter ids are the left ones shifted up by
// secondChannelShift, so every expected id is shifted the same way.
TEST_F (Box, passiveStripReportsTheHoveredOrPressedPassiveFilter)
{
    for (const auto channel : { 0, 1 })
    {
        const auto shift = channel == 0 ? 0 : secondChannelShift;
        auto box = make (filterLoBoostL << shift, channel, 415);
        auto& strip = box->getOnOffButton();

        // From the lo frequency slider (both lo bits) on to the strip, then a press.
        enter (*box->getSliderFor (idPulLoFreqL + channel));
        EXPECT_TRUE (box->isHighlighted());
        EXPECT_EQ ((int) naValue (naMouseOverFilter), 0xC0 << shift);

        // The strip keeps the passive id the slider published rather than naming a filter of its
        // own, and a press reports that id as dragged.
        enter (strip);
        EXPECT_EQ ((int) naValue (naMouseOverFilter), 0xC0 << shift);
        press (strip);
        EXPECT_EQ ((int) naValue (naMouseDragFilter), 0xC0 << shift);
        release (strip);

        // A passive handle pressed on the chart since then wins for the press.
        setNa (naMouseDragFilter, (int) filterHiCutL << shift);
        press (strip);
        EXPECT_EQ ((int) naValue (naMouseDragFilter), (int) filterHiCutL << shift);
        release (strip);

        // The other channel's passive filters do not light this box.
        setNa (naMouseOverFilter, (int) filterHiBoostL << (secondChannelShift - shift));
        EXPECT_FALSE (box->isHighlighted());
    }
}

// Drives a real pointer, so hover enters and exits come from the desktop. Without a display the
// test is skipped.
TEST_F (Box, leavingClearsTheHoverUnlessAPopUpMenuIsOpen)
{
    auto box = make (filterEq3L, 0);
    PointerOnDesktop pointer (*box);

    if (! pointer.isReady())
        GTEST_SKIP() << "needs a display";

    const auto overFrequency = box->getSliders()[0]->getBounds().getCentre().toFloat();
    const auto overStrip = box->getOnOffButton().getBounds().getCentre().toFloat();

    pointer.moveTo (overFrequency);
    EXPECT_EQ ((int) naValue (naMouseOverFilter), (int) filterEq3L);
    EXPECT_TRUE (box->isHighlighted());

    pointer.moveTo (overStrip); // from child to child: hovered again at once
    EXPECT_EQ ((int) naValue (naMouseOverFilter), (int) filterEq3L);

    pointer.moveTo ({ 200.0f, 20.0f }); // out of the box
    // Leaving the box entirely resets the hovered filter to -1 and drops the highlight.
    EXPECT_EQ ((int) naValue (naMouseOverFilter), -1);
    EXPECT_FALSE (box->isHighlighted());

    // While a pop-up menu is flagged open, leaving the box keeps the hovered filter, here
    // filterEq3L.
    setNa (naPopupMenuOpened, true);
    pointer.moveTo (overFrequency);
    pointer.moveTo ({ 200.0f, 20.0f });
    EXPECT_EQ ((int) naValue (naMouseOverFilter), (int) filterEq3L);
    setNa (naPopupMenuOpened, false);
}

// Mode 1 is set first because the lock toggle has the box as parent only outside mode 0. The
// option pop-up is 32 pixels per row.
TEST_F (Box, layoutOfTheStripControls)
{
    auto box = make (filterEq1L, 0);

    set (idEqMode, 1.0f);
    EXPECT_EQ (box->getLockToggle()->getBounds(), juce::Rectangle<int> (7, 7, 27, 27));
    EXPECT_EQ (box->getPopUpButton()->getBounds(), juce::Rectangle<int> (108, 10, 20, 20));
    EXPECT_EQ (box->getOptionPopUp()->getPosition(), juce::Point<int> (8, 38));
    EXPECT_EQ (box->getOptionPopUp()->getWidth(), 122);
    EXPECT_EQ (box->getOptionPopUp()->getHeight(), 32 * box->getOptionPopUp()->getNumRows());
    EXPECT_EQ (box->getAutoQToggle()->getBounds(), juce::Rectangle<int> (99, 86, 33, 33));
}

// In these rows only the EQ bands have auto-Q and the lock. The HPF, EQ1 and EQ4 have the option
// pop-up, which starts hidden.
TEST_F (Box, optionalControlsByFilter)
{
    struct Expected
    {
        int filterId, channel;
        bool autoQ, lock, popUp;
    };

    for (const auto& e : { Expected { filterHpfR, 1, false, false, true }, Expected { filterLpfL, 0, false, false, false },
                           Expected { filterEq1L, 0, true, true, true }, Expected { filterEq2R, 1, true, true, false },
                           Expected { filterEq3L, 0, true, true, false }, Expected { filterEq4R, 1, true, true, true },
                           Expected { filterLoBoostL, 0, false, false, false } })
    {
        auto box = make (e.filterId, e.channel);
        EXPECT_EQ (box->getAutoQToggle() != nullptr, e.autoQ) << e.filterId;
        EXPECT_EQ (box->getLockToggle() != nullptr, e.lock) << e.filterId;
        EXPECT_EQ (box->getPopUpButton() != nullptr, e.popUp) << e.filterId;
        EXPECT_EQ (box->getOptionPopUp() != nullptr, e.popUp) << e.filterId;

        // The pop-up is null for bands without one, so its visibility is checked only where it
        // exists.
        if (e.popUp)
        {
            EXPECT_FALSE (box->getOptionPopUp()->isVisible());
        }
    }
}

// The lock is removed from the box in mode 0 and added back in modes 1 and 2. Its state is not
// followed while it is out, but it is read again when the lock returns.
TEST_F (Box, lockToggleOnlyWhileTheChannelsAreIndependent)
{
    set (idEq2Lock, 1.0f);
    auto box = make (filterEq2L, 0);
    auto* lock = box->getLockToggle();
    EXPECT_EQ (lock->getParentComponent(), nullptr); // STEREO

    set (idEqMode, 2.0f); // DUAL MONO: shown with the lock's current state
    EXPECT_EQ (lock->getParentComponent(), box.get());
    EXPECT_TRUE (lock->isVisible());
    EXPECT_TRUE (lock->getToggleState());

    set (idEqMode, 0.0f);
    EXPECT_EQ (lock->getParentComponent(), nullptr);
    set (idEq2Lock, 0.0f); // not followed while hidden
    EXPECT_TRUE (lock->getToggleState());

    set (idEqMode, 1.0f);
    EXPECT_FALSE (lock->getToggleState());
}

// Unlike the strip and the auto-Q toggle, the lock writes inside its own gesture: begin, set, end.
TEST_F (Box, lockClickHoldsItsOwnGestureAroundTheWrite)
{
    set (idEqMode, 1.0f);
    auto box = make (filterEq3R, 1);
    EventLog log (manager);

    click (*box->getLockToggle());
    EXPECT_EQ (log.about (idEq3Lock), (Strings { "begin 77", "set 77 = 1", "end 77" }));
    click (*box->getLockToggle());
    EXPECT_EQ (value (idEq3Lock), 0.0f);
}

// The auto-Q click publishes the dragged filter inside the gesture and writes after it closes,
// with the box, not the toggle, as source. The toggle's colour follows the bypass, and a shelf
// hides both the toggle and the bandwidth slider.
TEST_F (Box, autoQClickWritesAfterTheGestureCloses)
{
    set (idEq4BypassL, 0.0f);
    auto box = make (filterEq4L, 0);
    auto& toggle = *box->getAutoQToggle();
    EXPECT_TRUE (toggle.usesFilterColour());
    EventLog log (manager, { naMouseDragFilter });

    click (toggle);
    EXPECT_EQ (log.entries, (Strings { "begin 81", "na 11 = 32", "end 81", "set 81 = 1" }));
    EXPECT_EQ (log.sources.back(), box.get());
    EXPECT_TRUE (toggle.getToggleState());

    set (idEq4AutoQL, 0.0f); // from outside: followed without a write
    EXPECT_FALSE (toggle.getToggleState());

    set (idEq4BypassL, 1.0f);
    EXPECT_FALSE (toggle.usesFilterColour());

    set (idEq4ShelfEnableL, 1.0f); // a shelf: no bandwidth, no auto-Q
    EXPECT_FALSE (toggle.isVisible());
    EXPECT_FALSE (box->getSliderFor (idEq4BandwidthL)->isVisible());
}

// The pop-up opens from its button. Leaving the box or pressing outside the pop-up must hide it at
// once, even while its fade-in is still running.
TEST_F (Box, optionPopUpHidesWhenThePointerLeavesOrAPressLandsOutside)
{
    auto box = make (filterHpfL, 0);
    PointerOnDesktop pointer (*box);

    if (! pointer.isReady())
        GTEST_SKIP() << "needs a display";

    auto& popUp = *box->getOptionPopUp();
    const auto open = [&] {
        pointer.clickAt (box->getPopUpButton()->getBounds().getCentre().toFloat());
        EXPECT_TRUE (popUp.isVisible());
    };

    // The box hides the pop-up at once, without a fade; no frame of a fade
    // still running brings it back.
    const auto hiddenAtOnceAndStaysHidden = [&] {
        // Read before the message loop runs, so a hide that only a later fade frame performs fails
        // the check.
        const auto hidden = ! popUp.isVisible();
        // 300 ms of messages give any fade still running the time to show the pop-up again.
        qv_test::runMessageLoopFor (300);
        return hidden && ! popUp.isVisible();
    };

    const auto fullyShownSoon = [&] {
        // Waits up to 2000 ms for the pop-up to be visible at full alpha.
        return qv_test::runMessageLoopUntil ([&] { return popUp.isVisible() && popUp.getAlpha() == 1.0f; }, 2000);
    };

    open();
    pointer.moveTo ({ 3.0f, 150.0f }); // on a slider beside the pop-up: stays open
    EXPECT_TRUE (fullyShownSoon());
    pointer.moveTo ({ 300.0f, 150.0f }); // out of the box
    EXPECT_EQ ((int) naValue (naMouseOverFilter), -1);
    EXPECT_TRUE (hiddenAtOnceAndStaysHidden());

    open();
    pointer.clickAt ({ 3.0f, 150.0f }); // a press on a slider, outside the pop-up
    EXPECT_TRUE (hiddenAtOnceAndStaysHidden());

    open(); // and at once again, while its fade-in is still running
    pointer.clickAt ({ 3.0f, 150.0f });
    EXPECT_TRUE (hiddenAtOnceAndStaysHidden());

    open(); // it opens again with a fade from nothing
    // Checked right after opening, an alpha below 1 shows the fade starting from nothing rather
    // than resuming.
    EXPECT_LT (popUp.getAlpha(), 1.0f);
    EXPECT_TRUE (fullyShownSoon());
}
} // namespace
