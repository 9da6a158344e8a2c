#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "TestMouse.h"

#include <dlfcn.h>

namespace qv_test
{

/** Prepares a test process for real windows (alert windows, pop-up menus) on
    the X display the tests run under (Xvfb).

    JUCE installs its forgiving X error handler only in applications, and
    without a window manager the first window of a process then dies on an X
    error that a window manager would have prevented. This installs a handler
    that ignores X errors, through the Xlib JUCE itself loads at run time (so
    nothing here links Xlib or includes its headers, whose macros clash with
    JUCE's names).

    Returns false when there is no display: the caller skips its test.
*/
inline bool prepareForDesktopWindows()
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return false;

    static const bool ready = [] {
        auto* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

        if (xlib == nullptr)
            return false;

        using ErrorHandler = int (*) (void* display, void* errorEvent);
        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
        auto* setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (xlib, "XSetErrorHandler"));

        if (setErrorHandler == nullptr)
            return false;

        setErrorHandler ([] (void*, void*) { return 0; });
        return true;
    }();

    return ready && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

/** The alert window in front (the first modal component), or null. */
inline juce::AlertWindow* frontAlertWindow()
{
    return dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
}

/** The alert's buttons, in their order. */
inline juce::Array<juce::TextButton*> buttonsOf (juce::AlertWindow& alert)
{
    juce::Array<juce::TextButton*> buttons;

    for (auto* child : alert.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child))
            buttons.add (b);

    return buttons;
}

/** The texts of the alert's buttons, in their order. */
inline juce::StringArray buttonTextsOf (juce::AlertWindow& alert)
{
    juce::StringArray texts;

    for (auto* b : buttonsOf (alert))
        texts.add (b->getButtonText());

    return texts;
}

/** The alert's button with that text, or null. */
inline juce::TextButton* buttonOf (juce::AlertWindow& alert, const juce::String& text)
{
    for (auto* b : buttonsOf (alert))
        if (b->getButtonText() == text)
            return b;

    return nullptr;
}

/** Presses and releases the mouse on the alert's button with that text, as
    a user does; false when it has no such button. What the press sets off
    comes on later turns of the message loop. */
inline bool pressAlertButton (juce::AlertWindow& alert, const juce::String& text)
{
    using namespace toolkit2_test;
    auto* button = buttonOf (alert, text);

    if (button == nullptr)
        return false;

    const auto centre = button->getLocalBounds().getCentre().toFloat();
    juce::Component& asComponent = *button;
    asComponent.mouseEnter (mouseEvent (*button, centre));
    asComponent.mouseDown (mouseEvent (*button, centre, leftButton, centre));
    asComponent.mouseUp (mouseEvent (*button, centre, leftButton, centre));
    return true;
}

} // namespace qv_test
