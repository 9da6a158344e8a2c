/*
 * Builds the header signature from filled vector paths. The logo component computes its path once
 * and fills it through a scale-to-fit transform. The text component turns its string into glyph
 * outlines each time it is resized. The container stacks the logo, the product name and the
 * optional edition line, deriving every size from its own width. Its resized() must give each text
 * component its font before setting that component's bounds, because the glyphs are laid out only
 * inside the child's resized(), which the bounds change triggers.
 */
#include "gui/editor/PluginSignature.h"

#include "gui/theme/Cvx_GUI.h"
#include "qv_gui/drawing/QvPathHelpers.h"

#include <cmath>

const juce::String PluginSignature::productNameText = "CALVEXING EQUALIZER";
const juce::String PluginSignature::editionText = "Aurelle Edition";

//==============================================================================
QvLogoComponent::QvLogoComponent()
    : logoPath (getLogoPath())
{
    // Under non-zero winding, the inner circle, which is drawn the opposite way round, cancels the
    // outer one and leaves a hole. Parts that overlap in the same direction stay filled.
    logoPath.setUsingNonZeroWinding (true);
}

juce::Path QvLogoComponent::getLogoPath()
{
    // Emblem: a ring of outer radius 1 centred at (1, 1), crossed by a bell
    // curve that leaves the ring on both sides.
    juce::Path logo;
    // The outer circle has radius 1 around (1, 1), so the emblem spans 0 to 2 on both axes.
    logo.addCentredArc (1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, true);
    logo.closeSubPath();
    juce::Path inner;
    // The start and end angles are swapped against the outer circle, which reverses the direction
    // of travel.
    inner.addCentredArc (1.0f, 1.0f, 0.8f, 0.8f, 0.0f, juce::MathConstants<float>::twoPi, 0.0f, true);
    inner.closeSubPath();
    logo.addPath (inner); // wound the other way: a hole

    juce::Path curve;
    // The curve starts at x = -0.15, left of the ring's edge at 0. The loop ends it at x = -0.15 +
    // 2.3 = 2.15, right of the edge at 2.
    curve.startNewSubPath (-0.15f, 1.2f);

    for (int i = 1; i <= 46; ++i)
    {
        // There are 46 steps of 0.05 each. At i = 23, x = 1.0 (the centre), so bell = 1 and y =
        // 1.2 - 0.75 = 0.45, the peak. At either end, (1.15 / 0.32)^2 is about 12.9, so bell is
        // nearly 0 and y stays near 1.2.
        const auto x = -0.15f + 2.3f * (float) i / 46.0f;
        const auto bell = std::exp (-std::pow ((x - 1.0f) / 0.32f, 2.0f));
        curve.lineTo (x, 1.2f - 0.75f * bell);
    }

    juce::Path curveShape;
    // The centre line is turned into a 0.16-wide outline with rounded joints and ends, so it can
    // be filled together with the ring.
    juce::PathStrokeType (0.16f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (curveShape, curve);
    logo.addPath (curveShape);

    // The maker's name beside it, in widely spaced capitals.
    juce::Path name;
    // The text goes into a box from x = 2.45 to 9.45, just right of the emblem's rightmost point
    // at 2.15. The whole path is therefore much wider than it is tall.
    juce::qv_path_helpers::addTextToPath (name, Cvx_GUI::qv_latoBoltFont.withHeight (1.45f).withExtraKerningFactor (0.18f),
                                          "QUORVANE", 2.45f, 0.32f, 7.0f, 1.45f,
                                          juce::Justification::centredLeft, 1, 0.0f, true);
    logo.addPath (name);
    return logo;
}

void QvLogoComponent::setColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void QvLogoComponent::resized()
{
    // The transform is recomputed on every size change. It keeps the path's proportions, so paint
    // can fill the unchanged path without rebuilding it.
    transform = logoPath.getTransformToScaleToFit (getLocalBounds().toFloat(), true);
    repaint();
}

void QvLogoComponent::paint (juce::Graphics& g)
{
    g.setColour (colour);

    if (! logoPath.isEmpty() && ! g.isClipEmpty())
        g.fillPath (logoPath, transform);
}

//==============================================================================
PluginName::PluginName (const juce::String& t)
    : text (t)
{
    // Non-zero winding keeps overlapping glyph contours filled instead of cancelling each other.
    glyphPath.setUsingNonZeroWinding (true);
}

void PluginName::resized()
{
    // The outlines use whatever font the owner set before the bounds change. They are in component
    // pixels, so paint fills them with no transform.
    juce::qv_path_helpers::addTextToPath (glyphPath, font, text, 0.0f, 0.0f, (float) getWidth(), (float) getHeight(),
                                          juce::Justification::centredTop, 1, 0.0f, true);
}

void PluginName::paint (juce::Graphics& g)
{
    g.setColour (Cvx_GUI::logoColour);

    if (! glyphPath.isEmpty() && ! g.isClipEmpty())
        g.fillPath (glyphPath);
}

//==============================================================================
PluginSignature::PluginSignature()
{
    logo.setColour (Cvx_GUI::logoColour);
    addAndMakeVisible (logo);
    addAndMakeVisible (productName);
}

void PluginSignature::enableAurelleLabel (bool shouldBeShown)
{
    // Returns when the label is already in the requested state, so enabling twice never creates a
    // second label.
    if (shouldBeShown == (editionLabel != nullptr))
        return;

    if (shouldBeShown)
    {
        editionLabel = std::make_unique<PluginName> (editionText);
        addAndMakeVisible (*editionLabel);
    }
    else
    {
        // The label is detached from this component before it is deleted.
        removeChildComponent (editionLabel.get());
        editionLabel.reset();
    }

    // An unsized signature is laid out later by its first setBounds, so resized() is called here
    // only when there are bounds.
    if (! getBounds().isEmpty())
        resized();
}

void PluginSignature::resized()
{
    const auto w = getWidth();

    // Example for w = 500: the logo is 410 wide, and its left edge is at (500 - 410) * 0.5 = 45.
    const auto logoWidth = juce::roundToInt (0.82 * w);
    // The box is ten times taller than it is wide, so only the width limits the fit. The fitted
    // height is the logo's natural height at that width.
    const auto fitted = logo.getPath().getBoundsTransformed (
        logo.getPath().getTransformToScaleToFit (juce::Rectangle<float> (0.0f, 0.0f, (float) logoWidth, 10.0f * (float) logoWidth), true));
    // Rounding up keeps the bottom of the filled path inside the bounds.
    const auto logoHeight = (int) std::ceil (fitted.getHeight());
    logo.setBounds (juce::roundToInt ((w - logoWidth) * 0.5), 5, logoWidth, logoHeight);

    // For w = 500, the name is 50 high and its font is 33.5.
    const auto nameHeight = juce::roundToInt (0.1 * w);
    productName.setFont (Cvx_GUI::qv_latoBoltFont.withHeight (0.67f * (float) nameHeight).withExtraKerningFactor (0.2112f));
    // The gap below the logo scales with the logo's bottom, at 1.12 times that value.
    productName.setBounds (0, juce::roundToInt (1.12 * logo.getBottom()), w, nameHeight);

    if (editionLabel != nullptr)
    {
        const auto editionHeight = juce::roundToInt (0.1 * w);
        editionLabel->setFont (Cvx_GUI::qv_latoItalicBoldFont.withHeight (0.65f * (float) editionHeight).withExtraKerningFactor (0.46f));
        // The edition line starts at 0.96 of the name's bottom, so the two boxes overlap slightly.
        editionLabel->setBounds (0, juce::roundToInt (0.96 * productName.getBottom()), w, editionHeight);
    }
}
