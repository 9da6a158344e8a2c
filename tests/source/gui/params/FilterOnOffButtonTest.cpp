// The on/off strip of a band box: click order and writes, icons by variant,
// hover alpha and the tint against the box highlight.

#include "ParamsTestRig.h"

#include "gui/params/FilterOnOffButton.h"
#include "gui/theme/Cvx_GUI.h"

#include <qv_test/ImageChecks.h>

namespace
{
using namespace params_test;

/** Does with a strip what its band box does, the strip as source. */
struct StripOwner : FilterOnOffButton::Owner
{
    // Keeps the fixture and the filter id. `button` is filled in later by the fixture's make(),
    // because the button needs this owner when it is built.
    StripOwner (ParamsFixture& f, int filter)
        : fixture (f)
        , filterId (filter)
    {
    }

    // Opens the bypass gesture, with the button as source, before publishing the pressed filter.
    // The click test expects to find this order in the log.
    void onOffPressed() override
    {
        fixture.manager.beginParamGesture (button, button->getBypassParam());
        fixture.setNa (naMouseDragFilter, filterId);
    }

    void onOffEntered() override { fixture.setNa (naMouseOverFilter, filterId); }
    void onOffReleased() override { fixture.manager.endParamGesture (button, button->getBypassParam()); }
    // Engaged maps to bypass 0 and disengaged to bypass 1. The click test shows this write
    // arriving only after onOffReleased has closed the gesture.
    void onOffClicked (bool engaged) override { fixture.manager.setParamValue (button, button->getBypassParam(), engaged ? 0.0f : 1.0f); }

    ParamsFixture& fixture;
    const int filterId;
    // Stays null until make() sets it, and every callback above dereferences it.
    FilterOnOffButton* button = nullptr;
};

struct OnOffButton : ParamsFixture
{
    /** A button whose owner acts as its band box does. */
    std::unique_ptr<FilterOnOffButton> make (int filterId, juce::Colour colour = Cvx_GUI::filterEq2Colour)
    {
        // Each owner sits behind a unique_ptr in `owners`. Its address stays fixed when the vector
        // grows, and it outlives every button the test body holds.
        auto& owner = *owners.emplace_back (std::make_unique<StripOwner> (*this, filterId));
        auto button = std::make_unique<FilterOnOffButton> (owner, manager, filterId, colour);
        owner.button = button.get();
        button->setBounds (0, 0, 138, 41);
        button->setVisible (true); // a hidden button takes no clicks
        return button;
    }

    std::vector<std::unique_ptr<StripOwner>> owners;
};

// One click must log, in this order, the begin, the drag-filter publish, the end and then the
// write of the flipped bypass. A second click writes the engaged state back the same way.
TEST_F (OnOffButton, clickClosesTheGestureBeforeWritingTheFlippedState)
{
    // The band starts engaged, so the first click bypasses it.
    set (idEq2BypassL, 0.0f);
    auto button = make (filterEq2L);
    ASSERT_TRUE (button->getToggleState());

    // Besides parameter events, the log takes the listed non-automatable id, so the press's
    // drag-filter write shows up between begin and end.
    EventLog log (manager, { naMouseDragFilter });
    click (*button);

    EXPECT_EQ (log.entries, (Strings { "begin 23", "na 11 = 8", "end 23", "set 23 = 1" }));
    EXPECT_EQ (value (idEq2BypassL), 1.0f);
    EXPECT_FALSE (button->getToggleState());
    // Once bypassed, the icon drops the band colour for the label colour.
    EXPECT_EQ (button->getIconColour(), Cvx_GUI::labelColour);

    log.clear();
    click (*button);
    EXPECT_EQ (log.about (idEq2BypassL), (Strings { "begin 23", "end 23", "set 23 = 0" }));
    EXPECT_TRUE (button->getToggleState());
}

TEST_F (OnOffButton, bypassFromOutsideUpdatesWithoutWritingBack)
{
    auto button = make (filterEq3R, Cvx_GUI::filterEq3Colour);
    EventLog log (manager);

    // The toggle reads engaged exactly when the bypass is 0, whichever way the value moves.
    for (auto bypassed : { 0.0f, 1.0f, 0.0f })
    {
        set (idEq3BypassR, bypassed);
        EXPECT_EQ (button->getToggleState(), bypassed == 0.0f);
    }

    set (idEq3BypassL, 1.0f); // the other channel's switch is not this button's
    EXPECT_TRUE (button->getToggleState());

    // A button writing back would log itself as source, as the strip does in the box test. Every
    // entry here has a null source.
    for (auto* source : log.sources)
        EXPECT_EQ (source, nullptr);
}

// An id of -1 marks a variant parameter the band lacks, and the test then leaves that parameter
// alone.
struct IconCase
{
    int filterId, slopeOrShelfId, resonantId;
    float slopeOrShelf, resonant;
    FilterIconType icon;
    const char* label;
};

class OnOffButtonIcons : public OnOffButton,
                         public ::testing::WithParamInterface<IconCase>
{
};

TEST_P (OnOffButtonIcons, followTheVariantParameters)
{
    const auto c = GetParam();
    auto button = make (c.filterId);

    // The resonance is set before the slope, so each row reaches its icon through the slope change
    // last.
    if (c.resonantId >= 0)
        set (c.resonantId, c.resonant);

    if (c.slopeOrShelfId >= 0)
        set (c.slopeOrShelfId, c.slopeOrShelf);

    EXPECT_EQ (button->getIconType(), c.icon);
    EXPECT_EQ (button->getIconLabel(), juce::String (c.label));
}

// High-pass icons follow both the slope and the resonant switch, and the label gives the slope, 12
// or 24. EQ1 and EQ4 follow their shelf switch. The remaining bands keep one icon and an empty
// label.
INSTANTIATE_TEST_SUITE_P (
    Variants, OnOffButtonIcons,
    ::testing::Values (IconCase { filterHpfL, idHpfSlopeL, idHpfResonantEnableL, 0.0f, 0.0f, highPassGentle, "12" },
                       IconCase { filterHpfL, idHpfSlopeL, idHpfResonantEnableL, 1.0f, 0.0f, highPassSteep, "24" },
                       IconCase { filterHpfL, idHpfSlopeL, idHpfResonantEnableL, 1.0f, 1.0f, highPassSteepResonantAlt, "24" },
                       IconCase { filterHpfR, idHpfSlopeR, idHpfResonantEnableR, 0.0f, 1.0f, highPassGentleResonant, "12" },
                       IconCase { filterEq1L, idEq1ShelfEnableL, -1, 1.0f, 0.0f, lowShelf, "" },
                       IconCase { filterEq1R, idEq1ShelfEnableR, -1, 0.0f, 0.0f, bell, "" },
                       IconCase { filterEq4R, idEq4ShelfEnableR, -1, 1.0f, 0.0f, highShelf, "" },
                       IconCase { filterEq3L, -1, -1, 0.0f, 0.0f, bell, "" },
                       IconCase { filterLpfR, -1, -1, 0.0f, 0.0f, lowPass, "" },
                       IconCase { filterLoBoostR, -1, -1, 0.0f, 0.0f, passiveSection, "" }));

// The slope stored before make() is read when the button is built. Later changes on the same
// channel are followed; those of the other channel are ignored.
TEST_F (OnOffButton, highPassIconIsDerivedFromBothStoredValues)
{
    set (idHpfSlopeL, 1.0f);
    auto button = make (filterHpfL, Cvx_GUI::filterHpfColour);
    EXPECT_EQ (button->getIconType(), highPassSteep);

    set (idHpfResonantEnableL, 1.0f); // resonant on at 24 dB/oct
    EXPECT_EQ (button->getIconType(), highPassSteepResonantAlt);
    EXPECT_EQ (button->getIconLabel(), "24");

    set (idHpfSlopeL, 0.0f); // then 12 dB/oct
    EXPECT_EQ (button->getIconType(), highPassGentleResonant);
    EXPECT_EQ (button->getIconLabel(), "12");

    set (idHpfSlopeR, 1.0f); // the other channel changes nothing here
    EXPECT_EQ (button->getIconType(), highPassGentleResonant);
}

// Hovering publishes the band and its bypass parameter. Leaving clears the parameter id and drops
// the icon back to the hover alpha: 0.6 × 255 = 153, which is 0x99.
TEST_F (OnOffButton, hoverPublishesTheFilterAndRaisesTheIcon)
{
    set (idEq2BypassR, 0.0f);
    auto button = make (filterEq2R);
    EXPECT_FLOAT_EQ (button->getHoverAlpha(), 0.6f);

    enter (*button);
    EXPECT_EQ ((int) naValue (naMouseOverFilter), (int) filterEq2R);
    EXPECT_EQ ((int) naValue (naAutomatableParamId), (int) idEq2BypassR);
    EXPECT_EQ (button->getIconColour(), Cvx_GUI::filterEq2Colour);

    leave (*button);
    EXPECT_EQ (button->getIconColour().getAlpha(), 0x99);
    EXPECT_EQ ((int) naValue (naAutomatableParamId), -1);
}

TEST_F (OnOffButton, tabShowsTheEngagedTintUnlessTheBoxIsHighlighted)
{
    set (idEq2BypassL, 0.0f);
    auto button = make (filterEq2L);
    // Renders anew on each call, so each check sees the button's current state.
    const auto corner = [&] { return render (*button).getPixelAt (4, 30); }; // tab, away from the icon

    // Engaged and not highlighted, the tab carries the band colour at alpha 0x26.
    EXPECT_TRUE (gui_toolkit_test::coloursNear (corner(), Cvx_GUI::filterEq2Colour.withAlpha ((juce::uint8) 0x26), 4));

    // While the box is highlighted, the tab paints nothing at this spot and leaves the box's own
    // highlight to show through.
    button->setBoxHighlighted (true);
    EXPECT_EQ (corner().getAlpha(), 0);

    button->setState (juce::Button::buttonOver); // hovered: the mouse-over colour, whatever the bypass
    set (idEq2BypassL, 1.0f);
    EXPECT_TRUE (gui_toolkit_test::coloursNear (corner(), Cvx_GUI::mouseOverColour, 4));

    button->setState (juce::Button::buttonNormal);
    button->setBoxHighlighted (false);
    EXPECT_EQ (corner().getAlpha(), 0); // bypassed: no tint
}
} // namespace
