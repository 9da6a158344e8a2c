/*
 * Turns mouse drags on a corner handle into a new size for a target component. setSizeAndLimits
 * stores the target's base size, feeds clamped limits to the constrainer and derives the allowed
 * scale range. mouseDown records the target's bounds, which mouseDrag measures from, so a drag
 * relies on a preceding press. With a base size a drag only writes a clamped scale factor to the
 * parameter manager; without one it resizes the target itself through the constrainer.
 */
#include "gui/theme/CVx_ResizingCorner.h"

#include "parameters/ParamData.h"

namespace
{
// Right triangle with corners at bottom-left, bottom-right and top-right, so its slanted edge runs
// from (0, h) to (w, 0).
juce::Path makeTriangle (float w, float h)
{
    juce::Path p;
    p.addTriangle (0.0f, h, w, h, w, 0.0f);
    return p;
}

const juce::Colour cornerColour (0xffe8e8e8);
} // namespace

CVx_ResizingCorner::CVx_ResizingCorner (juce::Component* targetComponent, juce::QvParamsManager& paramsManager)
    : target (targetComponent)
    , manager (paramsManager)
    , trianglePath (makeTriangle (20.0f, 20.0f))
{
    setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
    hoverListening = manager.addNonAutomatableParamListener (this, ParamData::naMouseOverEditor, juce::QvParamsManager::noInitialValue);
}

void CVx_ResizingCorner::setSizeAndLimits (const int& baseW, const int& baseH,
                                           const int& minW, const int& minH,
                                           const int& maxW, const int& maxH)
{
    baseWidth = baseW;
    baseHeight = baseH;

    // Negative minimums become 0 and each maximum is raised to at least its minimum, so the limits
    // never invert: min 400 with max 300 gives 400..400.
    const auto minimumW = juce::jmax (0, minW);
    const auto minimumH = juce::jmax (0, minH);
    constrainer.setSizeLimits (minimumW, minimumH, juce::jmax (minimumW, maxW), juce::jmax (minimumH, maxH));

    // Without a base size the scale is never used (a drag then resizes the target directly).
    if (baseW > 0 && baseH > 0)
    {
        // The tighter bound wins on each side: base 800x400, min 400x300 and max 1600x1000 give
        // minScale max(0.5, 0.75) = 0.75 and maxScale min(2, 2.5) = 2.
        minScale = juce::jmax ((float) minW / (float) baseW, (float) minH / (float) baseH);
        maxScale = juce::jmin ((float) maxW / (float) baseW, (float) maxH / (float) baseH);
    }
}

void CVx_ResizingCorner::setFixedAspectRatio (double ratio)
{
    constrainer.setFixedAspectRatio (juce::jmax (0.0, ratio));
}

void CVx_ResizingCorner::mouseExit (const juce::MouseEvent&) {}

void CVx_ResizingCorner::mouseDown (const juce::MouseEvent& e)
{
    auto* t = target.getComponent();

    if (t == nullptr)
        return;

    // A press on the corner first closes the analyser settings window if it is open.
    if ((bool) manager.getNonAutomatableParamValue (ParamData::naAnalyserSettingsWindowOpen))
        manager.setNonAutomatableParamValue (this, ParamData::naAnalyserSettingsWindowOpen, false);

    if (e.mods.isCommandDown())
        manager.setNonAutomatableParamValue (this, ParamData::naScaleFactor, 1.0);
    else if (auto* stillThere = target.getComponent())
        startBounds = stillThere->getBounds();
}

void CVx_ResizingCorner::mouseDrag (const juce::MouseEvent& e)
{
    auto* t = target.getComponent();

    if (t == nullptr)
        return;

    const auto dx = e.getDistanceFromDragStartX();
    const auto dy = e.getDistanceFromDragStartY();

    if (baseWidth < 1)
    {
        // The top-left corner stays put; only the bottom and right edges follow the drag, and
        // neither side goes below 0.
        constrainer.setBoundsForComponent (t,
                                           { startBounds.getX(), startBounds.getY(),
                                             juce::jmax (0, startBounds.getWidth() + dx),
                                             juce::jmax (0, startBounds.getHeight() + dy) },
                                           false, false, true, true);
        return;
    }

    // Only the horizontal movement counts; the editor keeps its aspect ratio.
    auto scale = (float) (startBounds.getWidth() + dx) / (float) baseWidth;
    // A start width of 800 at base 800 dragged by -600 gives 0.25, which is raised to minScale.
    scale = juce::jmin (maxScale, juce::jmax (minScale, scale));
    manager.setNonAutomatableParamValue (this, ParamData::naScaleFactor, (double) scale);
}

void CVx_ResizingCorner::mouseUp (const juce::MouseEvent&) {}

bool CVx_ResizingCorner::hitTest (int x, int y)
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (w < 1)
        return false;

    // Integer arithmetic: for a 20x20 corner a point at x = 0 counts from y = 15 down, and at x =
    // 20 anywhere in the column.
    return y >= h - (x * h) / w - h / 4;
}

void CVx_ResizingCorner::paint (juce::Graphics& g)
{
    if (! showCorner.load())
        return;

    g.setColour (cornerColour);
    g.fillPath (trianglePath);
}

void CVx_ResizingCorner::resized()
{
    trianglePath = makeTriangle ((float) getWidth(), (float) getHeight());
}

void CVx_ResizingCorner::nonAutomatableParamValueChanged (int index, juce::var value)
{
    if (index != ParamData::naMouseOverEditor)
        return;

    showCorner = (bool) value;
    repaint();
}
