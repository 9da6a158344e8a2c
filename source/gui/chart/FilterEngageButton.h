#pragma once

#include "qv_gui/hints/Qv_ComponentWithHint.h"

#include <functional>

/**
    The power-symbol toggle of a chart read-out, which engages or bypasses the
    read-out's filter.

    It takes no mouse events from the window system: the chart panel finds it
    under the pointer through the read-out's hit test and the handle forwards
    press, drag and release to it. A release over the button flips the toggle
    and runs onClick, exactly as the framework's own click would; onMouseDown
    runs first in every press and onMouseUp last in every release, so an owner
    can bracket the click with a parameter gesture.

    Message thread only.
*/
class FilterEngageButton : public juce::Qv_ComponentWithHint<juce::ToggleButton>
{
public:
    FilterEngageButton();

    /** Called at the start of every press; does nothing until set. */
    std::function<void()> onMouseDown = [] {};

    /** Called at the end of every release, after the click; does nothing until set. */
    std::function<void()> onMouseUp = [] {};

    /** The icon's colour while the toggle is on (the filter is engaged). */
    juce::Colour colour { juce::Colours::white };

    /** The hover state last given to the hint function. */
    bool hintShown = false;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** Over (or normal while a modal component elsewhere blocks this button). */
    void showOverState (bool over);

    const juce::Path& getIconPath() const noexcept { return iconPath; }

private:
    /** The pointer of a forwarded event lies on the button (half-open bounds). */
    bool containsPointer (const juce::MouseEvent& e);

    juce::Path iconPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterEngageButton)
};
