/*
 * Tests the header's other groups: the toggle colour for each state, group titles, the layout at
 * the design size and at other heights, and the background gradient. It also checks that hovered
 * controls publish their parameter id for the hint bar, and how the channel selector's texts
 * follow the two-channel modes. Colour is read back from a one-pixel render and title ink from
 * rendered group images. Layout tests use HeaderFixture's full header at 1250 by 100.
 */
#include "HeaderTestRig.h"

#include "gui/theme/Cvx_GUI.h"
#include "gui/theme/HeaderButtonColour.h"

using namespace header_test;

namespace
{

//==============================================================================
struct ColourCase
{
    // One row of the state table: whether the button has a radio group, its toggle state, whether
    // it is held down or hovered, and the alpha expected in its text colour.
    bool inRadioGroup, on, down, hovered;
    int alpha;
};

class HeaderToggleColour : public ::testing::TestWithParam<ColourCase>
{
};

/** The colour a header toggle's paint call sets, read back from a filled pixel. */
juce::Colour paintedColour (const juce::Button& button, bool hovered, bool down)
{
    // A transparent one-pixel image: setHeaderButtonColour sets the graphics colour and fillAll
    // paints it, so the pixel carries the chosen colour and alpha.
    juce::Image pixel (juce::Image::ARGB, 1, 1, true);
    juce::Graphics g (pixel);
    Cvx_GUI::setHeaderButtonColour (&button, g, hovered, down);
    g.fillAll();
    return pixel.getPixelAt (0, 0);
}

TEST_P (HeaderToggleColour, alphaFollowsStateAndRadioGroup)
{
    const auto c = GetParam();
    HeaderButton button ("X");
    // Any non-zero id puts the button in a radio group; 0 leaves it out.
    button.setRadioGroupId (c.inRadioGroup ? 109 : 0);
    // dontSendNotification sets the state without calling listeners, so only painting is involved.
    button.setToggleState (c.on, juce::dontSendNotification);

    const auto colour = paintedColour (button, c.hovered, c.down);
    EXPECT_EQ (colour.getAlpha(), c.alpha);
    // Read back from a premultiplied pixel: the grey comes back within rounding.
    EXPECT_NEAR (colour.getRed(), Cvx_GUI::headerTextColour.getRed(), 3);
    // Equal channels show the colour stays a grey and that only its alpha varies between states.
    EXPECT_EQ (colour.getRed(), colour.getGreen());
    EXPECT_EQ (colour.getRed(), colour.getBlue());
}

// The table includes these cases: an idle off button gets 76 and a hovered off button gets 140. An
// on button gets 255 when not held down. Held down, it gets 255 in a radio group but 140 outside
// one.
INSTANTIATE_TEST_SUITE_P (AllStates, HeaderToggleColour, ::testing::Values (
                                                             // radio, on, down, hovered -> alpha
                                                             ColourCase { true, true, false, false, 255 }, ColourCase { true, true, true, true, 255 }, ColourCase { true, true, false, true, 255 }, ColourCase { true, false, true, false, 255 }, ColourCase { true, false, true, true, 255 }, ColourCase { true, false, false, true, 140 }, ColourCase { true, false, false, false, 76 }, ColourCase { false, true, true, false, 140 }, ColourCase { false, true, true, true, 140 }, ColourCase { false, true, false, true, 255 }, ColourCase { false, true, false, false, 255 }, ColourCase { false, false, true, false, 255 }, ColourCase { false, false, false, true, 140 }, ColourCase { false, false, false, false, 76 }));

//==============================================================================
int countInk (const juce::Image& image, juce::Rectangle<int> area)
{
    // Counts pixels with any alpha in area; area must lie inside the image.
    int n = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                ++n;

    return n;
}

struct TitleStore : StoreFixture
{
};

TEST_F (TitleStore, untitledGroupPaintsNothingButStillHasATitleArea)
{
    // An empty title gives a group that still reserves the upper half, 28 of 56 pixels, for a
    // title.
    HeaderComponent group ({}, manager);
    group.setSize (51, 56);

    EXPECT_FALSE (group.hasTitle());
    EXPECT_EQ (group.getTitleArea(), juce::Rectangle<int> (0, 0, 51, 28));
    // With no title there is nothing to draw, so the whole group stays transparent.
    EXPECT_EQ (countInk (render (group), { 0, 0, 51, 56 }), 0);
}

TEST_F (TitleStore, titleStaysOnOneLineInTheUpperHalfEvenWhenTooLong)
{
    // A title far too long for 60 pixels, to check it is squeezed, not wrapped or cut.
    HeaderComponent group ("CHANNEL MODE CHANNEL MODE", manager);
    group.setSize (60, 56);
    const auto image = render (group);

    EXPECT_GT (countInk (image, { 0, 0, 60, 28 }), 0);
    EXPECT_EQ (countInk (image, { 0, 28, 60, 28 }), 0) << "the title wrapped into the controls' half";
    // Squeezed to the width rather than cut off: ink near both ends.
    EXPECT_GT (countInk (image, { 0, 0, 8, 28 }), 0);
    // Ink in the last 8 columns shows the text reaches the right edge instead of being clipped.
    EXPECT_GT (countInk (image, { 52, 0, 8, 28 }), 0);
}

//==============================================================================
struct HeaderLayout : HeaderFixture
{
};

TEST_F (HeaderLayout, groupsAndControlsAtTheDesignSize)
{
    // Mode 2 with channel 1 selected shows the right power button and the link, as in the engage
    // tests.
    setMode (2);
    setInternal (ParamData::naSelectedChannel, 1);

    // Design-size bounds in header coordinates; middle groups start at y 10, the engage group at
    // 4.
    EXPECT_EQ (header.getEngageGroup().getBounds(), juce::Rectangle<int> (16, 4, 68, 92));
    EXPECT_EQ (header.getChannelModeGroup().getBounds(), juce::Rectangle<int> (109, 10, 150, 56));
    EXPECT_EQ (header.getChannelGroup().getBounds(), juce::Rectangle<int> (280, 10, 90, 56));
    EXPECT_EQ (header.getFocusGroup().getBounds(), juce::Rectangle<int> (389, 10, 51, 56));
    EXPECT_EQ (header.getOutputGroup().getBounds(), juce::Rectangle<int> (1101, 10, 106, 68));
    EXPECT_EQ (header.getSignature().getBounds(), juce::Rectangle<int> (519, 2, 212, 85));

    auto& mode = header.getChannelModeGroup();
    // Bounds inside the mode group with one-pixel gaps: 2 + 58 = 60 then 61, 61 + 38 = 99 then
    // 100, and 100 + 50 = 150, the group's width.
    EXPECT_EQ (mode.getModeButton (0).getBounds(), juce::Rectangle<int> (2, 28, 58, 28));
    EXPECT_EQ (mode.getModeButton (1).getBounds(), juce::Rectangle<int> (61, 28, 38, 28));
    EXPECT_EQ (mode.getModeButton (2).getBounds(), juce::Rectangle<int> (100, 28, 50, 28));

    EXPECT_EQ (header.getFocusGroup().getFocusButton().getBounds(), juce::Rectangle<int> (1, 28, 49, 28));

    auto& engage = header.getEngageGroup();
    // Left and right power buttons share one place; only one of them is visible at a time.
    EXPECT_EQ (engage.getLeftButton().getBounds(), juce::Rectangle<int> (5, 5, 58, 58));
    EXPECT_EQ (engage.getRightButton().getBounds(), juce::Rectangle<int> (5, 5, 58, 58));
    EXPECT_EQ (engage.getLinkButton().getBounds(), juce::Rectangle<int> (15, 63, 40, 20));

    // Both output knobs share one place, like the power buttons.
    EXPECT_EQ (header.getOutputGroup().getKnob (0).getBounds(), juce::Rectangle<int> (1, 28, 104, 40));
    EXPECT_EQ (header.getOutputGroup().getKnob (1).getBounds(), juce::Rectangle<int> (1, 28, 104, 40));
}

TEST_F (HeaderLayout, channelButtonsFollowTheTwoChannelMode)
{
    struct Case
    {
        int mode;
        const char* first;
        const char* second;
        juce::Rectangle<int> firstBounds, secondBounds;
    };

    // The cases run in order and each depends on the one before: mode 0 can only show MID and SIDE
    // because mode 1 ran just before. Button widths follow their texts.
    for (const auto& c : { Case { 2, "LEFT", "RIGHT", { 1, 28, 39, 28 }, { 41, 28, 48, 28 } },
                           Case { 1, "MID", "SIDE", { 5, 28, 38, 28 }, { 44, 28, 41, 28 } },
                           Case { 0, "MID", "SIDE", { 5, 28, 38, 28 }, { 44, 28, 41, 28 } } }) // stereo keeps the last texts
    {
        setMode (c.mode);
        auto& channel = header.getChannelGroup();
        EXPECT_EQ (channel.getFirstButton().getButtonText(), c.first) << "mode " << c.mode;
        EXPECT_EQ (channel.getSecondButton().getButtonText(), c.second) << "mode " << c.mode;
        EXPECT_EQ (channel.getFirstButton().getBounds(), c.firstBounds) << "mode " << c.mode;
        EXPECT_EQ (channel.getSecondButton().getBounds(), c.secondBounds) << "mode " << c.mode;
    }
}

TEST_F (HeaderLayout, middleGroupsAndOutputShareOneTopAtAnyHeight)
{
    for (int h : { 100, 80, 151, 56 })
    {
        header.setSize (1250, h);
        // For h = 100 this gives round(22) - 12 = 10, the design top; h = 80 gives 0 and h = 56
        // gives -12.
        const auto top = juce::roundToInt ((h - 56) * 0.5) - 12;

        for (auto* group : std::initializer_list<juce::Component*> { &header.getChannelModeGroup(), &header.getChannelGroup(),
                                                                     &header.getFocusGroup(), &header.getOutputGroup() })
            EXPECT_EQ (group->getY(), top) << "height " << h;

        // The engage group keeps 4 pixels above and below: 100 gives 92, its design height.
        EXPECT_EQ (header.getEngageGroup().getHeight(), h - 8);
    }
}

TEST_F (HeaderLayout, backgroundRunsFromHeaderGreyToBackground)
{
    const auto image = render (header);
    // The top of a right-hand column is compared with the header colour and the bottom row, 99,
    // with the editor background, within 2 per channel.
    const auto top = image.getPixelAt (1240, 0);
    EXPECT_NEAR (top.getRed(), Cvx_GUI::headerBackgroundColour.getRed(), 2);
    EXPECT_NEAR (top.getBlue(), Cvx_GUI::headerBackgroundColour.getBlue(), 2);

    const auto bottom = image.getPixelAt (1240, 99);
    EXPECT_NEAR (bottom.getRed(), Cvx_GUI::backgroundColour.getRed(), 2);
    EXPECT_NEAR (bottom.getBlue(), Cvx_GUI::backgroundColour.getBlue(), 2);
}

TEST_F (HeaderLayout, hoveredControlsPublishTheirParameterForTheHint)
{
    setMode (2);
    setInternal (ParamData::naSelectedChannel, 1);

    struct Case
    {
        juce::Component* control;
        int hintIndex, paramId;
    };

    // Each control writes its id into one of two internal values, depending on whether its
    // parameter is automatable.
    const int automatable = ParamData::naAutomatableParamId, internalValue = ParamData::naNonAutomatableParamId;
    auto& engage = header.getEngageGroup();

    for (const auto& c : { Case { &header.getChannelModeGroup().getModeButton (1), automatable, ParamData::idEqMode },
                           Case { &header.getChannelGroup().getFirstButton(), internalValue, ParamData::naSelectedChannel },
                           Case { &header.getFocusGroup().getFocusButton(), internalValue, ParamData::naChannelFocus },
                           Case { &engage.getLeftButton(), automatable, ParamData::idEngageL },
                           Case { &engage.getRightButton(), automatable, ParamData::idEngageR },
                           Case { &engage.getLinkButton(), internalValue, ParamData::naLinkedEngage },
                           Case { &header.getOutputGroup().getKnob (1), automatable, ParamData::idOutLevelR } })
    {
        // Enter and exit are called directly on each control, so its visibility in this state
        // plays no part.
        c.control->mouseEnter (mouseEvent (*c.control, { 2.0f, 2.0f }));
        EXPECT_EQ ((int) internal (c.hintIndex), c.paramId) << c.control->getName();
        c.control->mouseExit (mouseEvent (*c.control, { 2.0f, 2.0f }));
        // Leaving resets the published id to -1.
        EXPECT_EQ ((int) internal (c.hintIndex), -1) << c.control->getName();
    }
}

struct ChannelBuiltInStereo : StoreFixture
{
};

TEST_F (ChannelBuiltInStereo, keepsEmptyTextsUntilTheFirstTwoChannelMode)
{
    // A selector on its own, before any two-channel mode, starts with empty button texts.
    ChannelSelector channel (manager);
    EXPECT_TRUE (channel.getFirstButton().getButtonText().isEmpty());
    EXPECT_TRUE (channel.getSecondButton().getButtonText().isEmpty());

    // The selector follows the store's mode write without any header around it.
    setMode (2);
    EXPECT_EQ (channel.getFirstButton().getButtonText(), "LEFT");
}

} // namespace
