/*
 * Draws and wires the engage group of the header: a round metal power button per channel and a
 * chain-link toggle. The power button's three looks are painted once into images at twice the
 * button's height from ring diameters rounded to whole pixels, shared through the image cache, and
 * drawn at half scale. The link icon is rebuilt as a filled outline on each resize. EngageButton
 * sends clicks to the parameter manager as gestures and mirrors parameter announcements back into
 * toggle states and visibility without re-notifying.
 */
#include "gui/editor/EngageButton.h"

#include "gui/theme/Cvx_LAF_Elements.h"
#include "gui/theme/HeaderButtonColour.h"
#include "parameters/ParamsManager.h"

#include <cmath>

namespace
{
/** Rounds halves away from zero, as the button's ring sizes are specified. */
int roundAway (double v) { return (int) std::round (v); }

// The low bit decides parity, which also works for negative values in two's complement.
bool isOdd (int v) { return (v & 1) != 0; }

// Expects the first stop at position 0 and the last at 1; these become the gradient's end colours,
// and only strictly interior positions are added as extra stops.
juce::ColourGradient conicalStops (std::initializer_list<std::pair<double, juce::uint32>> stops, float diameter)
{
    // The gradient's length only sets how many colour steps there are:
    // one per pixel of the circumference.
    const auto first = *stops.begin();
    // Taken through end() - 1, so the list needs at least one stop.
    const auto last = *(stops.end() - 1);
    juce::ColourGradient gradient (juce::Colour (first.second), 0.0f, 0.0f,
                                   juce::Colour (last.second), juce::MathConstants<float>::pi * diameter, 0.0f, false);

    // A repeated 0 or 1 inside the list is skipped, because the end colours are already set from
    // the first and last entries.
    for (const auto& [position, argb] : stops)
        if (position > 0.0 && position < 1.0)
            gradient.addColour (position, juce::Colour (argb));

    return gradient;
}

// The saved state is restored on return, so fills drawn after this disc are not limited to its
// clip.
void fillConicalDisc (juce::Graphics& g, const juce::ColourGradient& gradient, int diameter, int size)
{
    // The helper leaves the clip reduced to the disc.
    juce::Graphics::ScopedSaveState state (g);
    CvxLafHelpers::fillConicalGradient (&g, gradient, (float) diameter, (float) size, 0.0f, 0.0f, 0.0f);
}

// Fills a cap-sized disc, centred in the image, with a radial shade. It stays transparent out to
// half the radius and darkens to black at the rim, drawn at the given opacity.
void fillShade (juce::Graphics& g, float size, float centre, float diameter, int capDiameter, float opacity)
{
    // The shade's centre sits 3/70 of the disc diameter below the middle; for a 70 px disc that is
    // 3 px.
    const juce::Point<float> shadeCentre (centre, centre + 3.0f * diameter / 70.0f);
    juce::ColourGradient shade (juce::Colours::transparentBlack, shadeCentre,
                                juce::Colours::black, shadeCentre.translated (diameter * 0.5f, 0.0f), true);
    shade.addColour (0.5, juce::Colours::transparentBlack);

    const auto capOrigin = (size - (float) capDiameter) * 0.5f;
    g.setGradientFill (shade);
    g.setOpacity (opacity);
    g.fillEllipse (capOrigin, capOrigin, (float) capDiameter, (float) capDiameter);
}

/** Ring and cap sizes of the button for an image of side S. */
struct PowerButtonGeometry
{
    // Derives every ring size from ringDiametersFor, so the looks and that public calculation
    // cannot disagree.
    explicit PowerButtonGeometry (int S)
        : size (S)
        , centre ((float) S * 0.5f)
    {
        const auto rings = HeaderPowerButton::ringDiametersFor (S);
        diameter = rings.disc;
        shadowDiameter = rings.shadow;
        outerRing = rings.outerRing;
        middleRing = rings.middleRing;
        cap = rings.cap;
        lampWell = rings.lampWell;
        // Centres the well: for a 100 px image with a 27 px well the origin is 36.5.
        lampWellOrigin = (float) (size - lampWell) * 0.5f;
    }

    int size;
    float centre;
    int diameter;
    int shadowDiameter, outerRing, middleRing, cap, lampWell;
    float lampWellOrigin;
};

// Paint order matters: the shadow first, then each ring from the largest down, so every smaller
// disc covers the middle of the one before it.
void drawOffLook (juce::Graphics& g, const PowerButtonGeometry& b)
{
    const auto D = (float) b.diameter;

    // Drop shadow, a little to the right and below.
    const juce::Point<float> shadowCentre (b.centre + D / 70.0f, b.centre + 3.0f * D / 70.0f);
    // The shadow stays solid black to 70% of its radius, then fades to transparent at its edge.
    juce::ColourGradient shadow (juce::Colours::black, shadowCentre, juce::Colours::transparentBlack,
                                 shadowCentre.translated ((float) b.shadowDiameter * 0.5f, 0.0f), true);
    shadow.addColour (0.7, juce::Colours::black);
    g.setGradientFill (shadow);
    g.fillEllipse (juce::Rectangle<float> ((float) b.shadowDiameter, (float) b.shadowDiameter).withCentre (shadowCentre));

    // Brushed-metal outer ring, middle ring and cap.
    fillConicalDisc (g, conicalStops ({ { 0.0, 0xff6e6464 }, { 0.18, 0xffd8d2cd }, { 0.32, 0xffd7cecc }, { 0.5, 0xff64645f }, { 0.68, 0xff8f8c87 }, { 0.82, 0xff928b85 }, { 1.0, 0xff6e6464 } }, (float) b.outerRing),
                     b.outerRing, b.size);
    fillConicalDisc (g, conicalStops ({ { 0.0, 0xff6e6464 }, { 0.13, 0xffbbb4b0 }, { 0.37, 0xffb4b4b4 }, { 0.5, 0xff6a6464 }, { 0.63, 0xffbbb4b0 }, { 0.87, 0xffb4b4b4 }, { 1.0, 0xff6e6464 } }, (float) b.middleRing),
                     b.middleRing, b.size);
    fillConicalDisc (g, conicalStops ({ { 0.0, 0xff6d6364 }, { 0.15, 0xffbab4b0 }, { 0.35, 0xffb4b4b4 }, { 0.5, 0xff696364 }, { 0.65, 0xffbbb4af }, { 0.85, 0xffb3b4b4 }, { 1.0, 0xff6e6464 } }, (float) b.cap),
                     b.cap, b.size);

    // Cap outline.
    const auto capOrigin = (float) roundAway ((b.size - b.cap) * 0.5);
    // The outline is drawn a hair wider than the cap so its stroke sits just outside the cap's
    // rim. Its thickness is D/140, which is 0.5 px for a 70 px disc.
    const auto capOutline = (float) b.cap + (float) b.size * 0.1f / 78.0f;
    g.setColour (juce::Colour (0xbf161616));
    g.drawEllipse (capOrigin, capOrigin, capOutline, capOutline, D / 140.0f);

    // The dark well the lamp sits in.
    const auto p4 = b.lampWellOrigin;
    const auto d4 = (float) b.lampWell;
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff3c3c3c), p4, juce::Colour (0xff2d2d2d), p4 + d4));
    g.fillEllipse (p4, p4, d4, d4);
    g.setColour (juce::Colour (0x99505050));
    g.drawEllipse (p4, p4, d4, d4, D / 350.0f);
}

void drawLamp (juce::Graphics& g, const PowerButtonGeometry& b)
{
    // Insets the lamp by D/280 on each side of the well. For a 70 px disc that is 0.25 px, so a 22
    // px well holds a 21.5 px lamp.
    const auto t = (float) b.diameter / 280.0f;
    const auto top = b.lampWellOrigin + t;
    const auto d = (float) b.lampWell - 2.0f * t;
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xfffc463c), top, juce::Colour (0xfffc1e20), top + d));
    g.fillEllipse (top, top, d, d);
}
} // namespace

//==============================================================================
HeaderPowerButton::HeaderPowerButton()
    : Qv_ComponentWithHint<juce::Button> ("button")
{
    // The toggle state flips before onClick runs, so click handlers read the new state.
    setClickingTogglesState (true);
}

HeaderPowerButton::RingDiameters HeaderPowerButton::ringDiametersFor (int S)
{
    // Worked case S = 100: disc round(89.74) = 90, already even. Shadow round(91.29) = 91, odd, so
    // 92. Outer ring is 87, and middle ring 72 leaves an odd gap of 15, so it becomes 71. Cap 59
    // leaves an even gap of 12 and stays. Lamp well 28 leaves an odd gap of 31, so it becomes 27.
    RingDiameters d {};

    // An even disc, and each ring taken one smaller where that keeps it
    // concentric with the one outside it on whole pixels.
    d.disc = juce::roundToInt (S * 35.0 / 39.0) & ~1;

    // The shadow is kept even like the disc, so both centre on the same whole pixel.
    d.shadow = juce::roundToInt (d.disc + d.disc / 70.0);
    if (isOdd (d.shadow))
        ++d.shadow;

    d.outerRing = roundAway (d.disc * 34.0 / 35.0);

    d.middleRing = juce::roundToInt (d.disc * 0.8);
    if (isOdd (d.outerRing - d.middleRing))
        --d.middleRing;

    d.cap = juce::roundToInt (d.disc * 23.0 / 35.0);
    if (isOdd (d.middleRing - d.cap))
        --d.cap;

    d.lampWell = roundAway (d.disc * 11.0 / 35.0);
    if (isOdd (d.cap - d.lampWell))
        --d.lampWell;

    return d;
}

// Each look is rendered into a transparent ARGB image of side `size`, and all of them share one
// geometry.
std::array<juce::Image, 3> HeaderPowerButton::renderImages (int size)
{
    const PowerButtonGeometry b (size);
    juce::Image off (juce::Image::ARGB, size, size, true);
    juce::Image on (juce::Image::ARGB, size, size, true);
    juce::Image pressed (juce::Image::ARGB, size, size, true);

    {
        juce::Graphics g (off);
        drawOffLook (g, b);
    }

    {
        juce::Graphics g (on);
        // The lit look starts as an exact copy of the off look, with only the lamp added.
        g.drawImageAt (off, 0, 0);
        drawLamp (g, b);
    }

    {
        // Pressed: the lit look under the full shade.
        juce::Graphics g (pressed);
        // The pressed image copies the lit image before the next block shades it. That way the
        // pressed look receives one full-strength shade, and not the 0.75 shade as well.
        g.drawImageAt (on, 0, 0);
        fillShade (g, (float) size, b.centre, (float) b.diameter, b.cap, 1.0f);
    }

    {
        // This runs last, so the resting on look is dimmed by a 75% shade that the pressed copy
        // does not share.
        juce::Graphics g (on);
        fillShade (g, (float) size, b.centre, (float) b.diameter, b.cap, 0.75f);
    }

    return { off, on, pressed };
}

void HeaderPowerButton::resized()
{
    // The images are rendered at twice the height, so halving them fills the button at full detail
    // on high-density displays.
    imageTransform = juce::AffineTransform::scale (0.5f);

    offImage = juce::ImageCache::getFromHashCode (offImageKey);
    onImage = juce::ImageCache::getFromHashCode (onImageKey);
    pressedImage = juce::ImageCache::getFromHashCode (pressedImageKey);

    // All power buttons share keys 0 to 2. The first button to be sized renders the looks, and
    // later buttons, or later resizes, reuse them whatever their own size.
    if (offImage.isValid() && onImage.isValid() && pressedImage.isValid())
        return;

    // Nothing to draw at no height; the looks are made at the first real size.
    if (getHeight() <= 0)
        return;

    // A 39 px tall button gets 78 px images.
    auto looks = renderImages (2 * getHeight());
    offImage = looks[0];
    onImage = looks[1];
    pressedImage = looks[2];

    // Caching all three lets the early return above succeed for every following resize.
    juce::ImageCache::addImageToCache (offImage, offImageKey);
    juce::ImageCache::addImageToCache (onImage, onImageKey);
    juce::ImageCache::addImageToCache (pressedImage, pressedImageKey);
}

const juce::Image& HeaderPowerButton::getImageFor (bool on, bool down) const noexcept
{
    // Pressing takes precedence over the toggle state, so the same pressed look shows whether the
    // button is on or off.
    if (down)
        return pressedImage;

    return on ? onImage : offImage;
}

void HeaderPowerButton::paintButton (juce::Graphics& g, bool, bool down)
{
    const auto& image = getImageFor (getToggleState(), down);

    // Until a resize with a positive height has produced the images, nothing is drawn.
    if (image.isValid() && ! g.isClipEmpty())
        g.drawImageTransformed (image, imageTransform);
}

//==============================================================================
HeaderLinkButton::HeaderLinkButton() = default;

// The icon spans x0 + 1.375 to x0 + 26.125, so its midpoint x0 + 13.75 falls on the button's
// horizontal centre.
void HeaderLinkButton::resized()
{
    const auto x0 = (float) getWidth() * 0.5f - 13.75f;
    const auto yc = (float) getHeight() * 0.5f;

    // Builds a C-shaped half link 6.875 units tall with corners rounded by 2.75. Its open side
    // faces `inner`, and the ends turn back toward the middle line and stop 2.0625 units short of
    // it.
    const auto link = [&] (float inner, float outer) {
        juce::Path p;
        p.startNewSubPath (x0 + inner, yc - 2.0625f);
        p.lineTo (x0 + inner, yc - 3.4375f);
        p.lineTo (x0 + outer, yc - 3.4375f);
        p.lineTo (x0 + outer, yc + 3.4375f);
        p.lineTo (x0 + inner, yc + 3.4375f);
        p.lineTo (x0 + inner, yc + 2.0625f);
        return p.createPathWithRoundedCorners (2.75f);
    };

    // The bar runs from x0 + 8.25 to x0 + 19.25, bridging the gap between the two half links at x0
    // + 11 and x0 + 16.5.
    juce::Path bar;
    bar.startNewSubPath (x0 + 8.25f, yc);
    bar.lineTo (x0 + 19.25f, yc);

    const juce::PathStrokeType stroke (1.85625f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    iconPath.clear();
    // The strokes are added as filled outlines that overlap, and non-zero winding keeps the
    // overlaps solid when painting with fillPath.
    iconPath.setUsingNonZeroWinding (true);

    // The first link opens to the right and the second to the left, which makes the mirrored pair
    // of the chain.
    for (const auto& outline : { link (11.0f, 1.375f), link (16.5f, 26.125f), bar })
    {
        juce::Path strokeShape;
        stroke.createStrokedPath (strokeShape, outline);
        iconPath.addPath (strokeShape);
    }
}

void HeaderLinkButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    // Sets the fill colour from the toggle, hover and down states before the icon is filled.
    Cvx_GUI::setHeaderButtonColour (this, g, isHighlighted, isDown);

    if (! iconPath.isEmpty() && ! g.isClipEmpty())
        g.fillPath (iconPath);
}

//==============================================================================
EngageButton::EngageButton (CalvexaParamsManager& m)
    : HeaderComponent ({}, m)
{
    // The empty title means HeaderComponent paints nothing for this group.
    buildButtons();
}

void EngageButton::buildButtons()
{
    leftButton.setHintParamId (manager, ParamData::naAutomatableParamId, ParamData::idEngageL);
    rightButton.setHintParamId (manager, ParamData::naAutomatableParamId, ParamData::idEngageR);
    linkButton.setHintParamId (manager, ParamData::naNonAutomatableParamId, ParamData::naLinkedEngage);

    addAndMakeVisible (leftButton);
    addAndMakeVisible (rightButton);
    addAndMakeVisible (linkButton);

    // Both power buttons share one handler, which differs only by the parameter it writes.
    leftButton.onClick = [this] { powerButtonClicked (leftButton, ParamData::idEngageL); };
    rightButton.onClick = [this] { powerButtonClicked (rightButton, ParamData::idEngageR); };
    // The link state is a non-automatable value, so it is set directly without a host gesture.
    linkButton.onClick = [this] {
        manager.setNonAutomatableParamValue (this, ParamData::naLinkedEngage, linkButton.getToggleState());
    };

    using Init = juce::QvParamsManager::ListenerInitState;

    // With sendInitialValue, each listener is called straight away, so toggles and visibility
    // match the model before first paint.
    for (const int id : { ParamData::idEngageL, ParamData::idEngageR, ParamData::idEqMode })
        registrations.add (manager.addParamListener (this, id, Init::sendInitialValue));

    for (const int id : { ParamData::naSelectedChannel, ParamData::naLinkedEngage })
        registrations.add (manager.addNonAutomatableParamListener (this, id, Init::sendInitialValue));
}

void EngageButton::powerButtonClicked (HeaderPowerButton& button, int id)
{
    // The begin and end calls bracket the change, so a host records each click as one gesture.
    manager.beginParamGesture (this, id);
    // Reads the state the click has already flipped: on sends 1, off sends 0.
    manager.setParamValue (this, id, button.getToggleState() ? 1.0f : 0.0f);
    manager.endParamGesture (this, id);
}

void EngageButton::resized()
{
    HeaderComponent::resized();

    const auto w = getWidth();
    // Both power buttons occupy the same square, and nonAutomatableParamValueChanged keeps exactly
    // one of them visible.
    leftButton.setBounds (5, 5, w - 10, w - 10);
    rightButton.setBounds (5, 5, w - 10, w - 10);

    // Worked case w = 68: the buttons are 58 px. The link is round(58 / 1.4375) = 40 wide and 20
    // high, placed at x = 15, y = 63 under the button.
    const auto linkWidth = juce::roundToInt ((w - 10) / 1.4375);
    const auto linkHeight = juce::roundToInt (linkWidth * 0.5);
    linkButton.setBounds (juce::roundToInt (linkHeight * 0.5) + 5, w - 5, linkWidth, linkHeight);
}

void EngageButton::paramValueChanged (int id, float value)
{
    switch (id)
    {
    case ParamData::idEqMode:
        // The link toggle is shown only when the mode rounds to 2.
        linkButton.setVisible (juce::roundToInt (value) == 2);
        break;
    case ParamData::idEngageL:
        // dontSendNotification keeps onClick from running, so an announcement is not sent back to
        // the manager as a new gesture.
        leftButton.setToggleState (value > 0.0f, juce::dontSendNotification);
        break;
    case ParamData::idEngageR:
        rightButton.setToggleState (value > 0.0f, juce::dontSendNotification);
        break;
    default:
        break;
    }
}

void EngageButton::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id == ParamData::naLinkedEngage)
    {
        linkButton.setToggleState ((bool) value, juce::dontSendNotification);
    }
    else if (id == ParamData::naSelectedChannel)
    {
        // Visibility is chosen here only, on each "SELECTED CHANNEL" announcement.
        const auto second = showsSecondChannel (value);
        leftButton.setVisible (! second);
        rightButton.setVisible (second);
    }
}
