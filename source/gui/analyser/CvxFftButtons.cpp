/*
 * Draws the analyser settings buttons. Text buttons build their background, outline and text paths
 * in resized and fill them in paintButton, choosing the lit, unlit or disabled look from the
 * toggle state and from whether any parent is disabled. The power button keeps three prebuilt face
 * images. resized takes them from the process-wide image cache by fixed hash codes and renders and
 * caches all three only when any is missing. paintButton draws one of them at half size, because
 * the faces are rendered at twice the button's height.
 */
#include "gui/analyser/CvxFftButtons.h"

#include "gui/theme/Cvx_GUI.h"
#include "gui/theme/Cvx_LAF_Elements.h"
#include "qv_gui/drawing/QvPathHelpers.h"

#include <cmath>

namespace
{
bool isEffectivelyEnabled (const juce::Component& c)
{
    // Walks up from the button through every parent. One disabled ancestor is enough to give the
    // disabled look, even when the button itself is enabled.
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (! p->isEnabled())
            return false;

    return true;
}

/** Halves away from zero. */
int roundAway (float x)
{
    return (int) std::round (x);
}

/** Halves to the even neighbour. */
int roundEven (float x)
{
    // std::nearbyint follows the current floating-point rounding mode. In the default
    // round-to-nearest mode 2.5 gives 2 and 3.5 gives 4, where roundAway gives 3 and 4.
    return (int) std::nearbyint (x);
}

juce::ColourGradient conical (juce::Colour atEnds, juce::Colour atOne,
                              std::initializer_list<std::pair<double, juce::uint32>> stops)
{
    // A linear, non-radial gradient from x 0 to x 256 with both end colours set. Each stop is
    // added at its 0-to-1 position.
    juce::ColourGradient gradient (atEnds, 0.0f, 0.0f, atOne, 256.0f, 0.0f, false);

    for (auto [position, argb] : stops)
        gradient.addColour (position, juce::Colour (argb));

    return gradient;
}
} // namespace

//==============================================================================
CvxFftButton::CvxFftButton()
    : juce::Button ("button")
{
    setClickingTogglesState (true);
}

void CvxFftTextButton::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    backgroundPath.clear();
    backgroundPath.addRoundedRectangle (0.0f, 0.0f, w, h, 0.15f * h);

    juce::Path outline;
    // The outline rectangle is inset by half the stroke width, so the stroke of width 0.025 h lies
    // just inside the bounds. With h = 40 the stroke is 1 px, the inset 0.5 px and the radius 5.5
    // px, following the background's 6 px corner.
    outline.addRoundedRectangle (0.0125f * h, 0.0125f * h, w - 0.025f * h, h - 0.025f * h, 0.15f * h - 0.0125f * h);
    outlinePath.clear();
    juce::PathStrokeType (0.025f * h, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (outlinePath, outline);

    juce::qv_path_helpers::addTextToPath (textPath, Cvx_GUI::qv_latoFont.withHeight (0.6f * h), getButtonText(), 0.0f,
                                          0.0f, w, h, juce::Justification::centred, 1, 1.0f, true);
}

void CvxFftTextButton::paintEnabledLook (juce::Graphics& g)
{
    // The outline is always drawn. The background uses the same outline colour and is filled only
    // when on, and the text drops to alpha 0x66 when off.
    const auto on = getToggleState();
    g.setColour (outlineColour);
    g.fillPath (outlinePath);

    if (on)
        g.fillPath (backgroundPath);

    g.setColour (on ? textColour : textColour.withAlpha ((juce::uint8) 0x66));
    g.fillPath (textPath);
}

void CvxFftTextButton::paintButton (juce::Graphics& g, bool, bool)
{
    // Disabled look: a faint white outline, no background and text at alpha 0x33, whatever the
    // toggle state.
    if (! isEffectivelyEnabled (*this))
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0d));
        g.fillPath (outlinePath);
        g.setColour (textColour.withAlpha ((juce::uint8) 0x33));
        g.fillPath (textPath);
        return;
    }

    paintEnabledLook (g);
}

void CvxFftInputFftButton::paintButton (juce::Graphics& g, bool, bool)
{
    // Skips the enabled check, so these buttons keep the normal look even under a disabled parent.
    paintEnabledLook (g);
}

//==============================================================================
CvxFftMainButton::CvxFftMainButton()
    : juce::Button ("button")
{
    setClickingTogglesState (true);
}

CvxFftMainButton::Geometry CvxFftMainButton::geometryFor (int s)
{
    Geometry geometry {};
    // Clearing the low bit forces d even. Traced for s = 78: d = 70, unit = 1, shadow 71 bumped to
    // 72, outer 68, middle 56, inner 46, cap 22. Every difference between neighbours is already
    // even there, so no adjustment fires.
    const auto d = roundAway (0.8974359f * (float) s) & ~1;
    geometry.discDiameter = d;
    geometry.unit = (float) d / 70.0f;

    auto e = roundAway ((float) d + geometry.unit);
    geometry.shadowDiameter = (e % 2 != 0) ? e + 1 : e;

    geometry.outer = roundAway (0.9714286f * (float) d);
    geometry.middle = roundEven (0.8f * (float) d);
    // Each smaller disc loses one pixel when needed, so that its difference from the next larger
    // one is even and half of that difference is a whole number of pixels.
    if ((geometry.outer - geometry.middle) % 2 != 0)
        --geometry.middle;

    geometry.inner = roundEven (0.6571429f * (float) d);
    if ((geometry.middle - geometry.inner) % 2 != 0)
        --geometry.inner;

    geometry.cap = roundAway (0.3142857f * (float) d);
    if ((geometry.inner - geometry.cap) % 2 != 0)
        --geometry.cap;

    return geometry;
}

CvxFftMainButton::Faces CvxFftMainButton::renderFaces (int height)
{
    // The side is twice the height and at least 2, so a height of zero or one still gives a 2 by 2
    // image.
    const auto s = juce::jmax (2, 2 * height);
    const auto sf = (float) s, c = sf / 2.0f;
    const auto geo = geometryFor (s);
    const auto d = (float) geo.discDiameter, u = geo.unit;

    Faces faces { juce::Image (juce::Image::ARGB, s, s, true), juce::Image (juce::Image::ARGB, s, s, true),
                  juce::Image (juce::Image::ARGB, s, s, true) };

    const auto x4 = (sf - (float) geo.cap) / 2.0f;

    {
        juce::Graphics g (faces.off);

        // Drop shadow below and right of the disc.
        const auto e = (float) geo.shadowDiameter;
        juce::ColourGradient shadow (juce::Colours::black, c + u, c + 3.0f * u, juce::Colours::transparentBlack,
                                     c + u + e / 2.0f, c + 3.0f * u, true);
        shadow.addColour (0.7, juce::Colours::black);
        g.setGradientFill (shadow);
        g.fillEllipse (c + u - e / 2.0f, c + 3.0f * u - e / 2.0f, e, e);

        // Three brushed-metal discs, each an angular gradient.
        const auto ends = juce::Colour (0xff6e6464);
        CvxLafHelpers::fillConicalGradient (&g, conical (ends, ends, { { 0.18, 0xffd8d2cd }, { 0.32, 0xffd7cecc }, { 0.50, 0xff64645f }, { 0.68, 0xff8f8c87 }, { 0.82, 0xff928b85 } }),
                                            (float) geo.outer, sf, 0.0f, 0.0f, 0.0f);
        CvxLafHelpers::fillConicalGradient (&g, conical (ends, ends, { { 0.13, 0xffbbb4b0 }, { 0.37, 0xffb4b4b4 }, { 0.50, 0xff6a6464 }, { 0.63, 0xffbbb4b0 }, { 0.87, 0xffb4b4b4 } }),
                                            (float) geo.middle, sf, 0.0f, 0.0f, 0.0f);
        CvxLafHelpers::fillConicalGradient (&g, conical (juce::Colour (0xff6d6364), ends, { { 0.15, 0xffbab4b0 }, { 0.35, 0xffb4b4b4 }, { 0.50, 0xff696364 }, { 0.65, 0xffbbb4af }, { 0.85, 0xffb3b4b4 } }),
                                            (float) geo.inner, sf, 0.0f, 0.0f, 0.0f);

        // The clip now holds the inner disc: only the inside of the ring shows.
        const auto ringXY = (float) roundAway ((sf - (float) geo.inner) / 2.0f);
        const auto ringSize = (float) geo.inner + 0.1f * sf / 78.0f;
        g.setColour (juce::Colour (0xbf161616));
        g.drawEllipse (ringXY, ringXY, ringSize, ringSize, d / 140.0f);

        const auto cap = (float) geo.cap;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3c3c3c), 0.0f, x4, juce::Colour (0xff2d2d2d), 0.0f, x4 + cap, false));
        g.fillEllipse (x4, x4, cap, cap);
        g.setColour (juce::Colour (0x99505050));
        g.drawEllipse (x4, x4, cap, cap, d / 350.0f);
    }

    {
        juce::Graphics g (faces.on);
        // The on face starts as a copy of the off face and adds the red lamp inside the cap, inset
        // by d/280 on each side.
        g.drawImageAt (faces.off, 0, 0);

        const auto lampXY = x4 + d / 280.0f, lamp = (float) geo.cap - d / 140.0f;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffc463c), 0.0f, lampXY, juce::Colour (0xfffc1e20), 0.0f, lampXY + lamp, false));
        g.fillEllipse (lampXY, lampXY, lamp, lamp);
    }

    {
        juce::Graphics g (faces.pressed);
        // The pressed face copies the on face before the shading below is laid on either. Pressed
        // therefore gets only its own full-opacity shading, not on's as well.
        g.drawImageAt (faces.on, 0, 0);
    }

    const auto inner = (float) geo.inner, innerXY = (sf - inner) / 2.0f;
    juce::ColourGradient shading (juce::Colours::transparentBlack, c, c + 3.0f * u, juce::Colours::black, c + d / 2.0f, c + 3.0f * u, true);
    shading.addColour (0.5, juce::Colours::transparentBlack);

    // One radial shading over the inner disc darkens the on face at 75 percent opacity and the
    // pressed face fully, which is what tells the two apart.
    for (auto [image, opacity] : { std::pair<juce::Image*, float> { &faces.on, 0.75f }, { &faces.pressed, 1.0f } })
    {
        juce::Graphics g (*image);
        g.setGradientFill (shading);
        g.setOpacity (opacity);
        g.fillEllipse (innerXY, innerXY, inner, inner);
    }

    return faces;
}

void CvxFftMainButton::resized()
{
    // Cached faces are reused as they are. Only when any of the three is missing are all three
    // rendered from this button's height and stored under the same hash codes.
    offImage = juce::ImageCache::getFromHashCode (offImageHash);
    onImage = juce::ImageCache::getFromHashCode (onImageHash);
    pressedImage = juce::ImageCache::getFromHashCode (pressedImageHash);

    if (offImage.isValid() && onImage.isValid() && pressedImage.isValid())
        return;

    auto faces = renderFaces (getHeight());
    offImage = faces.off;
    onImage = faces.on;
    pressedImage = faces.pressed;
    juce::ImageCache::addImageToCache (offImage, offImageHash);
    juce::ImageCache::addImageToCache (onImage, onImageHash);
    juce::ImageCache::addImageToCache (pressedImage, pressedImageHash);
}

void CvxFftMainButton::paintButton (juce::Graphics& g, bool, bool down)
{
    const auto& image = down ? pressedImage : (getToggleState() ? onImage : offImage);

    // The faces are twice the button's height, so halving them fills the button. Nothing is drawn
    // until resized has produced valid images.
    if (image.isValid())
        g.drawImageTransformed (image, juce::AffineTransform::scale (0.5f));
}
