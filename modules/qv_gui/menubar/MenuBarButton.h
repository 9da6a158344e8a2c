#pragma once

#include "qv_gui/laf/MainMenuColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace juce
{

/** Base of the menu bar's buttons: mouse hooks, three content colours and a
    press that shrinks the content. Derived buttons draw an icon or a text.

    Message thread only; the hooks are called there.
*/
class MenuBarButton : public Button
{
public:
    MenuBarButton();
    ~MenuBarButton() override;

    /** Hooks, called on the message thread after the button's own handling of
        enter and exit, before the press and after the release (the click has
        run by then). */
    std::function<void()> onMouseEnterFunc = [] {};
    std::function<void()> onMouseDownFunc = [] {};
    std::function<void()> onMouseUpFunc = [] {};
    std::function<void()> onMouseExitFunc = [] {};

    void mouseEnter (const MouseEvent&) override;
    void mouseExit (const MouseEvent&) override;
    void mouseDown (const MouseEvent&) override;
    void mouseUp (const MouseEvent&) override;

    void paintButton (Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override = 0;

    /** Content colours: normal from normalColour, highlight from overColour,
        dimmed from dimmedColour. */
    virtual void setColours (const MainMenuColours& colours);

    /** Sizes the content (icon or text) to the given height. */
    virtual void setContentHeight (float height) = 0;

    /** The content's width at the given height. */
    virtual int getContentWidthForHeight (float height) = 0;

    /** True only while the button handles a press or release of the right
        button: click callbacks and hooks read it to tell a right click. */
    bool isRightButtonClick() const noexcept { return rightButtonClick; }

    Colour normalColour;    ///< content colour at rest
    Colour highlightColour; ///< content colour while the toggle state is on
    Colour dimmedColour;    ///< content colour while the button or an ancestor is disabled
    float pressShrink = 0.04f;

protected:
    /** Dimmed when disabled, else highlighted when toggled on, else normal; hovering alone changes nothing. */
    Colour getContentColour() const;

private:
    bool rightButtonClick = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBarButton)
};

} // namespace juce
