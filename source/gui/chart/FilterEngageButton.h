#pragma once

#include "qv_gui/hints/Qv_ComponentWithHint.h"

/**
    The power-symbol toggle of a chart read-out, which engages or bypasses the
    read-out's filter.

    It takes no mouse events from the window system: the chart panel finds it
    under the pointer through the read-out's hit test and the handle forwards
    press, drag and release to it. A release over the button flips the toggle
    and tells the owner, exactly as the framework's own click would; the owner
    hears of every press first and of every release last, so that it can
    bracket the click with a parameter gesture.

    Message thread only.
*/
class FilterEngageButton : public juce::Qv_ComponentWithHint<juce::ToggleButton>
{
public:
    /** What the button tells the read-out it sits in. Message thread. */
    struct Owner
    {
        virtual ~Owner() = default;

        /** A press on the button begins, before the button shows it. */
        virtual void engagePressed() = 0;

        /** A release over the pressed button flipped it: engaged is its new state. */
        virtual void engageClicked (bool engaged) = 0;

        /** A press ends, after the click it made (if any). */
        virtual void engageReleased() = 0;
    };

    explicit FilterEngageButton (Owner& owningReadOut);

    /** The icon's colour while the toggle is on (the filter is engaged). */
    void setIconColour (juce::Colour engagedColour);
    juce::Colour getIconColour() const noexcept { return colour; }

    /** The read-out's hit test found the pointer on the button (or not): the
        over state, and the hint told when this changes. */
    void setPointerOver (bool over);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    const juce::Path& getIconPath() const noexcept { return iconPath; }

private:
    void clicked() override;

    /** Over (or normal while a modal component elsewhere blocks this button). */
    void showOverState (bool over);

    /** The pointer of a forwarded event lies on the button (half-open bounds). */
    bool containsPointer (const juce::MouseEvent& e);

    Owner& owner;
    juce::Colour colour { juce::Colours::white };
    bool hintShown = false; ///< the hover state last given to the hint
    juce::Path iconPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterEngageButton)
};
