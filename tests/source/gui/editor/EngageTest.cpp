/*
 * Tests the header's engage group and the power and link buttons it holds. Clicks must write the
 * engage parameters inside one gesture. The shown button and link must follow the EQ mode and the
 * selected channel, and the link must make the other channel follow. The button looks are also
 * checked: pressed, on and off drawings, lamp colours, ring diameters per image size, and one
 * shared rendering in the image cache. EngageGroup tests run against a whole header with a write
 * log, and PowerLooks tests against the store alone. Both fixtures end in the rig's TearDown check
 * that every gesture is closed.
 */
#include "HeaderTestRig.h"

using namespace header_test;

namespace
{

using Strings = std::vector<std::string>;

struct EngageGroup : HeaderFixture
{
    EngageButton& engage() { return header.getEngageGroup(); }
    // Listens to every host parameter plus naLinkedEngage, so link writes appear as "na" entries
    // among the gesture and "set" entries.
    WriteLog log { manager, { ParamData::naLinkedEngage } };
};

TEST_F (EngageGroup, clickWritesTheNewStateInsideOneGesture)
{
    // The starting state is read, not assumed, so the expected strings hold whichever engage value
    // the store starts with.
    const auto wasOn = value (ParamData::idEngageL) > 0.0f;

    click (engage().getLeftButton());
    click (engage().getLeftButton());

    // If the button starts off, the first click writes 1 and the second writes 0; if it starts on,
    // the order is reversed.
    const auto first = wasOn ? "0" : "1";
    const auto second = wasOn ? "1" : "0";
    EXPECT_EQ (log.entries, (Strings { "begin 1", std::string ("set 1 = ") + first, "end 1",
                                       "begin 1", std::string ("set 1 = ") + second, "end 1" }));
    // Entry 1 is the first "set" line, so this checks that the write is attributed to the engage
    // group as its source listener.
    EXPECT_EQ (log.sources[1], &engage());
    // One begin per click: the host must see exactly two gestures, not one per write or one for
    // both clicks.
    EXPECT_EQ (host.begins (ParamData::idEngageL), 2);
}

TEST_F (EngageGroup, anyPositiveEngageValueShowsTheButtonOn)
{
    for (const auto& [v, on] : std::initializer_list<std::pair<float, bool>> { { 0.5f, true }, { 1.0f, true }, { 0.0f, false } })
    {
        // Calls the listener directly, without the store, to check only how the button shows a
        // value: 0.5 lights it just as 1.0 does.
        engage().paramValueChanged (ParamData::idEngageR, v);
        EXPECT_EQ (engage().getRightButton().getToggleState(), on) << v;
    }
}

TEST_F (EngageGroup, shownPowerButtonAndLinkFollowModeAndChannel)
{
    struct Case
    {
        int mode;
        int channel;
        bool right, link;
    };

    // Mode 0 always shows the left button and no link. Mode 1 shows the right button only for
    // channel 1. Mode 2 also shows the link whichever channel is selected.
    for (const auto& c : { Case { 0, 1, false, false }, Case { 0, 0, false, false }, Case { 1, 1, true, false },
                           Case { 1, 0, false, false }, Case { 2, 1, true, true }, Case { 2, 0, false, true } })
    {
        // setMode drains the message queue, so queued follow-ups of the mode change have run
        // before the channel is set.
        setMode (c.mode);
        setInternal (ParamData::naSelectedChannel, c.channel);

        const auto where = "mode " + std::to_string (c.mode) + ", channel " + std::to_string (c.channel);
        EXPECT_EQ (engage().getRightButton().isVisible(), c.right) << where;
        EXPECT_EQ (engage().getLeftButton().isVisible(), ! c.right) << where;
        EXPECT_EQ (engage().getLinkButton().isVisible(), c.link) << where;

        // The output knobs follow the same left/right rule as the power buttons.
        auto& output = header.getOutputGroup();
        EXPECT_EQ (output.getKnob (1).isVisible(), c.right) << where;
        EXPECT_EQ (output.getKnob (0).isVisible(), ! c.right) << where;
    }
}

TEST_F (EngageGroup, linkToggleWritesLinkedEngageAndTheModelFollowsTheOtherChannel)
{
    // Mode 2 is the only case in the table above where the link button is shown.
    setMode (2);
    click (engage().getLinkButton());
    EXPECT_TRUE ((bool) internal (ParamData::naLinkedEngage));

    const auto before = value (ParamData::idEngageR);
    click (engage().getLeftButton());
    // The other channel's engage is written by a queued follow-up, so the queue must be drained
    // before the two values can match.
    qv_test::drainMessageQueue();

    EXPECT_EQ (value (ParamData::idEngageL), value (ParamData::idEngageR));
    EXPECT_NE (value (ParamData::idEngageR), before);
    // The right button, though hidden in this state, must also show the value the link wrote.
    EXPECT_EQ (engage().getRightButton().getToggleState(), value (ParamData::idEngageR) > 0.0f);
}

//==============================================================================
/** The button as it paints now, at its size. */
juce::Image renderButton (HeaderPowerButton& button)
{
    return render (button);
}

/** One of the button's looks drawn as the button draws it. */
juce::Image renderLook (HeaderPowerButton& button, const juce::Image& look)
{
    // A transparent image at the button's size, so each look can be compared with a full render
    // pixel by pixel.
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    // Uses the button's own transform, so a look drawn here lands exactly where the button paints
    // it.
    g.drawImageTransformed (look, button.getImageTransform());
    return image;
}

bool sameImages (const juce::Image& a, const juce::Image& b)
{
    // Walks a's size only; both callers pass images made at the button's size.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

TEST_F (EngageGroup, pressingShowsThePressedLookAndReleasingToggles)
{
    auto& button = engage().getLeftButton();

    // Two rounds cover both directions, off to on and on to off.
    for (int round = 0; round < 2; ++round)
    {
        const auto wasOn = button.getToggleState();
        press (button);

        // While the mouse is down the pressed look shows, whatever the toggle state.
        EXPECT_TRUE (sameImages (renderButton (button), renderLook (button, button.getPressedImage())))
            << "pressed look while down, round " << round;

        release (button);

        // The toggle changes on release, not on press.
        EXPECT_NE (button.getToggleState(), wasOn);
        const auto& look = button.getToggleState() ? button.getOnImage() : button.getOffImage();
        EXPECT_TRUE (sameImages (renderButton (button), renderLook (button, look))) << "round " << round;
    }
}

//==============================================================================
struct PowerLooks : StoreFixture
{
};

/** The lamp's colour at the centre of a look. */
juce::Colour lampOf (const juce::Image& look)
{
    return look.getPixelAt (look.getWidth() / 2, look.getHeight() / 2);
}

float brightnessAt (const juce::Image& look, int x, int y)
{
    return look.getPixelAt (x, y).getPerceivedBrightness();
}

TEST_F (PowerLooks, lampIsDarkWhenOffAndRedWhenOnOrPressed)
{
    // renderImages returns the looks as used here: index 0 off, 1 on, 2 pressed, each 116 pixels
    // square.
    const auto looks = HeaderPowerButton::renderImages (116);

    const auto off = lampOf (looks[0]);
    // An off lamp is dark and grey: red below 0x40 and within 4 of green.
    EXPECT_LT (off.getRed(), 0x40);
    EXPECT_NEAR (off.getRed(), off.getGreen(), 4);

    for (const auto& look : { looks[1], looks[2] })
    {
        const auto lit = lampOf (look);
        // A lit lamp is strongly red with little green and fully opaque, in both the on and
        // pressed looks.
        EXPECT_GT (lit.getRed(), 0xf0);
        EXPECT_LT (lit.getGreen(), 0x48);
        EXPECT_EQ (lit.getAlpha(), 0xff);
    }

    // Towards the cap's top edge the shade darkens the lit look a little and
    // the pressed look more.
    const int x = 58, y = 27;
    EXPECT_GT (brightnessAt (looks[0], x, y), brightnessAt (looks[1], x, y));
    EXPECT_GT (brightnessAt (looks[1], x, y), brightnessAt (looks[2], x, y));

    // Transparent corners, opaque metal.
    EXPECT_EQ (looks[0].getPixelAt (0, 0).getAlpha(), 0);
    // (58, 12) lies on the metal above the lamp and must be fully opaque, unlike the corner.
    EXPECT_EQ (looks[0].getPixelAt (58, 12).getAlpha(), 0xff);
}

struct RingCase
{
    int imageSize;
    HeaderPowerButton::RingDiameters expected;
};

// Names each parameterised case by its image size in test output instead of dumping the struct's
// bytes.
void PrintTo (const RingCase& c, std::ostream* os) { *os << "image " << c.imageSize; }

class PowerRings : public ::testing::TestWithParam<RingCase>
{
};

TEST_P (PowerRings, diametersOfTheDiscShadowRingsCapAndLampWell)
{
    const auto [size, e] = GetParam();
    // Each of the six diameters is compared on its own so a failure names the ring that differs.
    const auto d = HeaderPowerButton::ringDiametersFor (size);
    EXPECT_EQ (d.disc, e.disc) << size;
    EXPECT_EQ (d.shadow, e.shadow) << size;
    EXPECT_EQ (d.outerRing, e.outerRing) << size;
    EXPECT_EQ (d.middleRing, e.middleRing) << size;
    EXPECT_EQ (d.cap, e.cap) << size;
    EXPECT_EQ (d.lampWell, e.lampWell) << size;
}

INSTANTIATE_TEST_SUITE_P (
    Sizes, PowerRings,
    ::testing::Values (RingCase { 116, { 104, 106, 101, 83, 67, 33 } }, // the 58-unit buttons of the header
                       // 72 is one too many for the 87 ring, 28 one too many for the 59 cap.
                       RingCase { 100, { 90, 92, 87, 71, 59, 27 } },
                       RingCase { 78, { 70, 72, 68, 56, 46, 22 } },
                       // Every ring inside the outer one taken one smaller; 52.7 makes a 53, then 54 shadow.
                       RingCase { 58, { 52, 54, 51, 41, 33, 15 } }));

/** How many pixels of the centre row of a look are at least half covered. */
int coveredPixelsOfCentreRow (const juce::Image& look)
{
    // The middle row crosses the whole outer ring through its centre.
    const auto y = look.getHeight() / 2;
    int covered = 0;

    for (int x = 0; x < look.getWidth(); ++x)
        covered += look.getPixelAt (x, y).getAlpha() >= 0x80 ? 1 : 0;

    return covered;
}

TEST_F (PowerLooks, theOuterRingIsDrawnAtItsDiameter)
{
    // Along the centre row the drop shadow, below and to the right, is less
    // than half opaque beyond the outer ring: the covered pixels are the ring's.
    for (const auto size : { 116, 78 })
    {
        const auto looks = HeaderPowerButton::renderImages (size);
        const auto outer = HeaderPowerButton::ringDiametersFor (size).outerRing;
        // At 116 the covered count must be 101 and at 78 it must be 68, the outerRing values from
        // the table above.
        EXPECT_EQ (coveredPixelsOfCentreRow (looks[0]), outer) << size;
    }
}

TEST_F (PowerLooks, renderedOncePerProcessAndSharedByEveryButton)
{
    HeaderPanelView first (manager);
    first.setBounds (0, 0, 1250, 100);
    HeaderPanelView second (manager);
    // Both headers' buttons must share the same pixel data, whatever size each header has.
    second.setBounds (0, 0, 625, 50); // another size still takes the first rendering

    auto& a = first.getEngageGroup().getLeftButton();
    auto& b = second.getEngageGroup().getRightButton();

    ASSERT_TRUE (a.getOnImage().isValid());
    EXPECT_EQ (a.getOnImage().getPixelData(), b.getOnImage().getPixelData());
    EXPECT_EQ (a.getOffImage().getPixelData(), b.getOffImage().getPixelData());
    EXPECT_EQ (a.getPressedImage().getPixelData(), b.getPressedImage().getPixelData());
    // The on look is also reachable through the image cache under onImageKey, and it is the same
    // image the buttons hold.
    EXPECT_EQ (juce::ImageCache::getFromHashCode (HeaderPowerButton::onImageKey).getPixelData(), a.getOnImage().getPixelData());
}

TEST_F (PowerLooks, linkIconIsCentredAndAboutTwentySevenUnitsWide)
{
    HeaderLinkButton link;
    // A 40 by 20 button puts the icon's centre at (20, 10).
    link.setSize (40, 20);
    const auto bounds = link.getIconPath().getBounds();

    EXPECT_NEAR (bounds.getCentreX(), 20.0f, 0.5f);
    EXPECT_NEAR (bounds.getCentreY(), 10.0f, 0.5f);
    // 27.5 minus 2.75 plus 1.86 gives 26.61, allowed to be off by up to 0.8.
    EXPECT_NEAR (bounds.getWidth(), 27.5f - 2.75f + 1.86f, 0.8f); // outer edges of the strokes
    EXPECT_NEAR (bounds.getHeight(), 6.875f + 1.86f, 0.5f);
}

} // namespace
