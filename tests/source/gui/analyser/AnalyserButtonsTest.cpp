// The buttons of the analyser settings window: the power button's disc sizes,
// its pressed face while held and its faces shared through the image cache;
// the text buttons' outline, background and text in each state, the disabled
// look that only the Freeze kind has, and no hover look on any of them.

#include "gui/analyser/CvxFftButtons.h"

#include <gtest/gtest.h>

namespace
{
juce::MouseEvent mouseAt (juce::Component& c, juce::ModifierKeys mods)
{
    const auto pos = c.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, 1,
                             false);
}

const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);

/** The component drawn as the window would draw it, on transparent pixels. */
juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

/** A face of twice the button's size drawn at half scale, as the button draws it. */
juce::Image faceAsDrawn (const juce::Image& face, juce::Rectangle<int> buttonBounds)
{
    juce::Image image (juce::Image::ARGB, buttonBounds.getWidth(), buttonBounds.getHeight(), true);
    juce::Graphics g (image);
    g.drawImageTransformed (face, juce::AffineTransform::scale (0.5f));
    return image;
}

/** The faces rendered by the next power button laid out, not left over from earlier tests. */
void forgetCachedFaces()
{
    juce::ImageCache::releaseUnusedImages();
    ASSERT_FALSE (juce::ImageCache::getFromHashCode (CvxFftMainButton::offImageHash).isValid())
        << "a face is still held by a button";
}

//==============================================================================
struct DiscCase
{
    int buttonHeight;
    CvxFftMainButton::Geometry expected;
};

void PrintTo (const DiscCase& c, std::ostream* os) { *os << "height " << c.buttonHeight; }

class PowerButtonDiscs : public ::testing::TestWithParam<DiscCase>
{
};

TEST_P (PowerButtonDiscs, sizesOfTheDiscShadowAndRings)
{
    const auto [height, e] = GetParam();
    const auto g = CvxFftMainButton::geometryFor (2 * height);
    EXPECT_EQ (g.discDiameter, e.discDiameter) << height;
    EXPECT_FLOAT_EQ (g.unit, e.unit) << height;
    EXPECT_EQ (g.shadowDiameter, e.shadowDiameter) << height;
    EXPECT_EQ (g.outer, e.outer) << height;
    EXPECT_EQ (g.middle, e.middle) << height;
    EXPECT_EQ (g.inner, e.inner) << height;
    EXPECT_EQ (g.cap, e.cap) << height;
}

INSTANTIATE_TEST_SUITE_P (
    Heights, PowerButtonDiscs,
    ::testing::Values (DiscCase { 39, { 70, 72, 68, 56, 46, 22, 1.0f } },
                       // 72 is one too many for the 87 disc, 28 one too many for the 59 one.
                       DiscCase { 50, { 90, 92, 87, 71, 59, 27, 90.0f / 70.0f } }));

/** How many pixels of the centre row of a face are at least half covered. */
int coveredPixelsOfCentreRow (const juce::Image& face)
{
    const auto y = face.getHeight() / 2;
    int covered = 0;

    for (int x = 0; x < face.getWidth(); ++x)
        covered += face.getPixelAt (x, y).getAlpha() >= 0x80 ? 1 : 0;

    return covered;
}

TEST (PowerButtonFaces, renderedAtTwiceTheHeightWithTheOuterDiscAtItsDiameter)
{
    // Along the centre row the drop shadow, below and to the right, is less
    // than half opaque beyond the outer disc: the covered pixels are the disc's.
    for (const auto height : { 39, 50 })
    {
        const auto faces = CvxFftMainButton::renderFaces (height);

        for (const auto& face : { faces.off, faces.on, faces.pressed })
        {
            EXPECT_EQ (face.getBounds(), juce::Rectangle<int> (2 * height, 2 * height)) << height;
            EXPECT_EQ (face.getFormat(), juce::Image::ARGB);
        }

        EXPECT_EQ (coveredPixelsOfCentreRow (faces.off), CvxFftMainButton::geometryFor (2 * height).outer) << height;
    }
}

TEST (PowerButtonFaces, theLampIsLitOnTheOnAndPressedFacesAndThePressedOneIsDarker)
{
    const auto faces = CvxFftMainButton::renderFaces (39);
    const auto centre = [] (const juce::Image& face) { return face.getPixelAt (39, 39); };

    EXPECT_LT (centre (faces.off).getRed(), 0x40);

    for (const auto& face : { faces.on, faces.pressed })
    {
        EXPECT_GT (centre (face).getRed(), 0xf0);
        EXPECT_LT (centre (face).getGreen(), 0x48);
    }

    // Towards the inner disc's top edge the shade darkens the on face a little, the pressed face more.
    const auto brightness = [] (const juce::Image& face) { return face.getPixelAt (39, 20).getPerceivedBrightness(); };
    EXPECT_GT (brightness (faces.off), brightness (faces.on));
    EXPECT_GT (brightness (faces.on), brightness (faces.pressed));
}

TEST (PowerButton, showsThePressedFaceWhileHeldWhateverItsStateAndNoHoverLook)
{
    forgetCachedFaces();
    CvxFftMainButton button;
    button.setBounds (0, 0, 39, 39);
    button.setVisible (true);

    auto& mouse = static_cast<juce::Component&> (button); // where the mouse handlers are public

    for (int round = 0; round < 2; ++round)
    {
        const auto wasOn = button.getToggleState();
        const auto& idleFace = wasOn ? juce::ImageCache::getFromHashCode (CvxFftMainButton::onImageHash)
                                     : juce::ImageCache::getFromHashCode (CvxFftMainButton::offImageHash);
        const auto idle = faceAsDrawn (idleFace, button.getLocalBounds());
        EXPECT_TRUE (samePixels (render (button), idle)) << "round " << round;

        mouse.mouseEnter (mouseAt (button, {}));
        EXPECT_EQ (button.getState(), juce::Button::buttonOver);
        EXPECT_TRUE (samePixels (render (button), idle)) << "hovered, round " << round;

        mouse.mouseDown (mouseAt (button, leftButton));
        const auto pressed = juce::ImageCache::getFromHashCode (CvxFftMainButton::pressedImageHash);
        EXPECT_TRUE (samePixels (render (button), faceAsDrawn (pressed, button.getLocalBounds())))
            << "held, round " << round;

        mouse.mouseUp (mouseAt (button, {}));
        mouse.mouseExit (mouseAt (button, {}));
        EXPECT_NE (button.getToggleState(), wasOn) << "a click toggles it";
    }
}

TEST (PowerButton, everyButtonTakesTheCachedFacesWhateverItsSize)
{
    forgetCachedFaces();
    const void* firstPixels = nullptr;

    {
        CvxFftMainButton first;
        first.setBounds (0, 0, 39, 39);
        const auto off = juce::ImageCache::getFromHashCode (CvxFftMainButton::offImageHash);
        ASSERT_TRUE (off.isValid());
        EXPECT_EQ (off.getWidth(), 78);
        firstPixels = off.getPixelData();

        CvxFftMainButton second;
        second.setBounds (0, 0, 50, 50); // another size still takes the faces of the first
        EXPECT_EQ (juce::ImageCache::getFromHashCode (CvxFftMainButton::offImageHash).getPixelData(), firstPixels);
        EXPECT_TRUE (samePixels (render (second), faceAsDrawn (off, second.getLocalBounds())));
    }

    // With every button gone the cache keeps the faces for a while: a button
    // laid out then renders nothing new.
    CvxFftMainButton later;
    later.setBounds (0, 0, 50, 50);
    const auto off = juce::ImageCache::getFromHashCode (CvxFftMainButton::offImageHash);
    EXPECT_EQ (off.getPixelData(), firstPixels);
    EXPECT_EQ (off.getWidth(), 78);
    EXPECT_EQ (juce::ImageCache::getFromHashCode (CvxFftMainButton::onImageHash).getWidth(), 78);
    EXPECT_EQ (juce::ImageCache::getFromHashCode (CvxFftMainButton::pressedImageHash).getWidth(), 78);
}

//==============================================================================
/** The text button with its paths in view. */
template <typename ButtonType>
struct Exposed : ButtonType
{
    using ButtonType::backgroundPath;
    using ButtonType::outlinePath;
    using ButtonType::textPath;
};

TEST (TextButton, pathsOfBackgroundOutlineAndText)
{
    Exposed<CvxFftTextButton> button;
    button.setButtonText ("Freeze");
    button.setBounds (0, 0, 300, 100);

    EXPECT_EQ (button.backgroundPath.getBounds(), juce::Rectangle<float> (300.0f, 100.0f));
    EXPECT_TRUE (button.backgroundPath.contains (7.0f, 7.0f)) << "corner 15";
    EXPECT_FALSE (button.backgroundPath.contains (3.0f, 3.0f)) << "corner 15";

    // A 2.5 px stroke whose outer edge is the button's edge.
    EXPECT_TRUE (button.outlinePath.getBounds().expanded (0.01f).contains (juce::Rectangle<float> (0.0f, 0.0f, 300.0f, 100.0f)));
    EXPECT_TRUE (button.outlinePath.contains (150.0f, 1.25f));
    EXPECT_TRUE (button.outlinePath.contains (298.75f, 50.0f));
    EXPECT_FALSE (button.outlinePath.contains (150.0f, 3.0f));
    EXPECT_FALSE (button.outlinePath.contains (150.0f, 50.0f));

    // Text 60 high, on one line, centred.
    const auto text = button.textPath.getBounds();
    EXPECT_NEAR (text.getCentreX(), 150.0f, 3.0f); // the advance is centred, not the ink
    EXPECT_GT (text.getHeight(), 30.0f);
    EXPECT_LT (text.getHeight(), 60.0f);
    EXPECT_GT (text.getY(), 15.0f);
    EXPECT_LT (text.getBottom(), 85.0f);

    button.setButtonText ("Input"); // laid out anew on the next resize, in place of the old text
    button.setBounds (0, 0, 301, 100);
    EXPECT_LT (button.textPath.getBounds().getWidth(), text.getWidth() - 10.0f);
}

/** What a text button shows, as alpha values of three places of a 300 x 100 button. */
struct TextLook
{
    int outline;    // on the outline stroke, above the text
    int background; // inside, beside the text
    int text;       // the most opaque pixel of the text
};

TextLook lookOf (juce::Component& button)
{
    const auto image = render (button);
    TextLook look { image.getPixelAt (150, 1).getAlpha(), image.getPixelAt (20, 50).getAlpha(), 0 };

    for (int y = 25; y < 75; ++y)
        for (int x = 40; x < 260; ++x)
            look.text = std::max (look.text, (int) image.getPixelAt (x, y).getAlpha());

    return look;
}

struct LookCase
{
    const char* name;
    bool inputKind; // the Input/Output kind instead of Freeze
    bool on;
    bool enabled;       // the button itself
    bool parentEnabled; // the window's part that holds it
    TextLook expected;
};

void PrintTo (const LookCase& c, std::ostream* os) { *os << c.name; }

class TextButtonLooks : public ::testing::TestWithParam<LookCase>
{
};

TEST_P (TextButtonLooks, outlineBackgroundAndTextByStateAndKind)
{
    const auto& c = GetParam();
    juce::Component holder;
    holder.setBounds (0, 0, 300, 100);
    std::unique_ptr<CvxFftTextButton> button;

    if (c.inputKind)
        button = std::make_unique<CvxFftInputFftButton>();
    else
        button = std::make_unique<CvxFftTextButton>();

    button->setButtonText ("Freeze");
    holder.addAndMakeVisible (*button);
    button->setBounds (0, 0, 300, 100);
    button->setToggleState (c.on, juce::dontSendNotification);
    button->setEnabled (c.enabled);
    holder.setEnabled (c.parentEnabled);

    const auto look = lookOf (*button);
    EXPECT_NEAR (look.outline, c.expected.outline, 1) << c.name;
    EXPECT_NEAR (look.background, c.expected.background, 1) << c.name;
    EXPECT_NEAR (look.text, c.expected.text, 1) << c.name;

    // Where it shows, the text has its colour.
    if (c.expected.text == 0xff)
    {
        const auto image = render (*button);
        bool found = false;

        for (int y = 25; y < 75 && ! found; ++y)
            for (int x = 40; x < 260 && ! found; ++x)
                found = image.getPixelAt (x, y) == juce::Colour (0xffb3b6bd);

        EXPECT_TRUE (found) << c.name;
    }

    // No hover look, in any state.
    const auto idle = render (*button);
    button->setState (juce::Button::buttonOver);
    EXPECT_TRUE (samePixels (render (*button), idle)) << c.name << ", hovered";
}

// Outline white at alpha 26 (38), with the background of the same colour
// under it when on (38 over 38 gives 70); text at alpha 66 when off. The
// Freeze kind's disabled look: outline at alpha 0d, text at 33, no background.
INSTANTIATE_TEST_SUITE_P (
    States, TextButtonLooks,
    ::testing::Values (LookCase { "freeze_off", false, false, true, true, { 0x26, 0, 0x66 } },
                       LookCase { "freeze_on", false, true, true, true, { 70, 0x26, 0xff } },
                       LookCase { "freeze_disabled_off", false, false, false, true, { 0x0d, 0, 0x33 } },
                       LookCase { "freeze_disabled_on", false, true, false, true, { 0x0d, 0, 0x33 } },
                       LookCase { "freeze_in_a_disabled_parent", false, true, true, false, { 0x0d, 0, 0x33 } },
                       LookCase { "input_off", true, false, true, true, { 0x26, 0, 0x66 } },
                       LookCase { "input_disabled_off", true, false, false, true, { 0x26, 0, 0x66 } },
                       LookCase { "input_disabled_on", true, true, false, true, { 70, 0x26, 0xff } },
                       LookCase { "input_in_a_disabled_parent", true, true, true, false, { 70, 0x26, 0xff } }),
    [] (const ::testing::TestParamInfo<LookCase>& caseInfo) { return std::string (caseInfo.param.name); });
} // namespace
