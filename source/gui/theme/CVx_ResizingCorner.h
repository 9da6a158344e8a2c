#pragma once

#include "gui/theme/QV_ComponentBoundsConstrainer.h"
#include "qv_core/params/QvParamsManager.h"

#include <atomic>

/** The triangle in the editor's bottom-right corner. Dragging it does not resize
    the editor: it writes the scale as "SCALE FACTOR", from which the editor sizes
    itself; a Cmd-click resets the scale to 1. The triangle is drawn only while
    "MOUSE OVER EDITOR" is true, but takes the mouse all the time.

    Message thread only.
*/
class CVx_ResizingCorner : public juce::Component,
                           public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    /** Listens to "MOUSE OVER EDITOR" (without an initial delivery) for its whole life. */
    CVx_ResizingCorner (juce::Component* targetComponent, juce::QvParamsManager& paramsManager);

    /** The target's size at scale 1 and its limits; the scale range follows from them. */
    void setSizeAndLimits (const int& baseW, const int& baseH,
                           const int& minW, const int& minH,
                           const int& maxW, const int& maxH);

    /** Fixed width-to-height ratio of the target; 0 for none. */
    void setFixedAspectRatio (double ratio);

    float getMinScale() const noexcept { return minScale; }
    float getMaxScale() const noexcept { return maxScale; }
    const juce::ComponentBoundsConstrainer& getConstrainer() const noexcept { return constrainer; }

    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** The triangle below the diagonal from bottom-left to top-right, widened
        upwards by a quarter of the height. */
    bool hitTest (int x, int y) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Message thread: follows "MOUSE OVER EDITOR". */
    void nonAutomatableParamValueChanged (int index, juce::var value) override;

private:
    juce::Component::SafePointer<juce::Component> target;
    QV_ComponentBoundsConstrainer constrainer;
    int baseWidth = 0;
    int baseHeight = 0;
    float minScale = 1.0f;
    float maxScale = 1.0f;
    juce::QvParamsManager& manager;
    juce::Rectangle<int> startBounds;
    juce::Path trianglePath;
    std::atomic<bool> showCorner { false };
    juce::QvParamsManager::Registration hoverListening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CVx_ResizingCorner)
};
