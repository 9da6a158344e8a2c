/*
 * Keeps four edge gradients whose endpoints follow the component's size, fade lengths and bands.
 * It paints each enabled edge as a solid band at the very edge plus a gradient-filled fade strip
 * just inside it. updateGradients must run after the size or any length changes, since paint only
 * reads the stored gradients.
 */
#include "qv_gui/drawing/QvGradientMask.h"

namespace juce
{

namespace
{
    Colour stopColour (const ColourGradient& g, int index)
    {
        return index < g.getNumColours() ? g.getColour (index) : Colours::transparentBlack;
    }

    ColourGradient rebuilt (const ColourGradient& old, Point<float> from, Point<float> to)
    {
        // Keeps only the colours of the first two stops; any further stops are dropped, and the
        // result is always linear.
        return ColourGradient (stopColour (old, 0), from, stopColour (old, 1), to, false);
    }

    void fillBand (Graphics& g, Colour c, int x, int y, int w, int h)
    {
        g.setColour (c);
        g.fillRect (x, y, w, h);
    }

    void fillFade (Graphics& g, const ColourGradient& gradient, int x, int y, int w, int h)
    {
        g.setGradientFill (gradient);
        g.fillRect (x, y, w, h);
    }
} // namespace

void QvGradientMask::updateGradients()
{
    const auto w = (float) width;
    const auto h = (float) height;

    // With h = 100, bottomBand 10 and bottomFade 20, the gradient runs from y = 70 to y = 90, and
    // paint fills the band from y = 90 to y = 100.
    bottomGradient = rebuilt (bottomGradient, { 0.0f, h - (float) (bottomBand + bottomFade) }, { 0.0f, h - (float) bottomBand });
    topGradient = rebuilt (topGradient, { 0.0f, (float) topBand }, { 0.0f, (float) (topBand + topFade) });
    leftGradient = rebuilt (leftGradient, { (float) leftBand, 0.0f }, { (float) (leftBand + leftFade), 0.0f });
    rightGradient = rebuilt (rightGradient, { w - (float) (rightBand + rightFade), 0.0f }, { w - (float) rightBand, 0.0f });
}

void QvGradientMask::paint (Graphics& g) const
{
    const auto w = width;
    const auto h = height;

    // Where two enabled edges meet at a corner, the edge painted later is drawn over the earlier
    // one.
    if (leftEnabled)
    {
        if (leftBand > 0)
            fillBand (g, stopColour (leftGradient, 0), 0, 0, leftBand, h);

        fillFade (g, leftGradient, leftBand, 0, leftFade, h);
    }

    if (topEnabled)
    {
        if (topBand > 0)
            fillBand (g, stopColour (topGradient, 0), 0, 0, w, topBand);

        fillFade (g, topGradient, 0, topBand, w, topFade);
    }

    if (rightEnabled)
    {
        if (rightBand > 0)
            fillBand (g, stopColour (rightGradient, 1), w - rightBand, 0, rightBand, h);

        fillFade (g, rightGradient, w - rightFade - rightBand, 0, rightFade, h);
    }

    if (bottomEnabled)
    {
        if (bottomBand > 0)
            fillBand (g, stopColour (bottomGradient, 1), 0, h - bottomBand, w, bottomBand);

        fillFade (g, bottomGradient, 0, h - bottomFade - bottomBand, w, bottomFade);
    }
}

} // namespace juce
