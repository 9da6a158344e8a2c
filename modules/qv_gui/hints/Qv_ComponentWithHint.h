#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "qv_core/params/QvParamsManager.h"

#include <functional>

namespace juce
{

/** Makes a widget publish, while the mouse is over it, the index of the
    parameter it stands for, so the hint bar can show that parameter's help.

    T is the widget class (a Component, Label, Button, Slider, ...); its
    constructors are inherited. The widget's own mouse-enter and mouse-exit
    run first, then hintFunction is called with true on enter and false on
    exit. A widget whose hintFunction is empty behaves exactly like T.
*/
template <class T>
class Qv_ComponentWithHint : public T
{
public:
    using T::T;

    /** Called on the message thread. */
    void mouseEnter (const MouseEvent& event) override
    {
        T::mouseEnter (event);

        if (hintFunction)
            hintFunction (true);
    }

    /** Called on the message thread. */
    void mouseExit (const MouseEvent& event) override
    {
        T::mouseExit (event);

        if (hintFunction)
            hintFunction (false);
    }

    /** While hovered, the widget sets the non-automatable value `hintIndex` of
        `manager` to the int `paramId`, and to -1 when the mouse leaves. The
        change carries no source, so every listener of that index hears it.

        Pass "AUTOMATABLE PARAM ID" with a host-parameter index, or
        "NON AUTOMATABLE PARAM ID" with a non-automatable index. The manager
        must outlive the widget (the editor's widgets die before the instance).
    */
    void setHintParamId (QvParamsManager& manager, int hintIndex, int paramId)
    {
        hintFunction = [&manager, hintIndex, paramId] (bool hovered) {
            manager.setNonAutomatableParamValue (nullptr, hintIndex, var (hovered ? paramId : -1));
        };
    }

    /** Called on the message thread with true when the mouse enters and false
        when it leaves; empty until set. */
    std::function<void (bool hovered)> hintFunction;
};

} // namespace juce
