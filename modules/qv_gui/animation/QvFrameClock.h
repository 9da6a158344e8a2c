#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace juce
{

/** Where the component animator gets its frames and its time from.

    The display clock calls back at every refresh of the display that shows a
    component and reads the framework's high-resolution millisecond counter,
    which (unlike the 32-bit millisecond counter) does not wrap round while a
    host runs, so frame times never jump backwards. Tests install a
    clock of their own (as the process default, or by passing it to the
    animator) so that they can step frames and time without any window.

    All of it runs on the message thread.
*/
class QvFrameClock
{
public:
    virtual ~QvFrameClock() = default;

    /** Keeps a frame callback attached while it lives; destroying it detaches the callback. */
    struct Attachment
    {
        virtual ~Attachment() = default;
    };

    /** Calls onFrame (on the message thread) at every frame of the display that
        shows the component, until the returned attachment is destroyed. When the
        component is deleted first, the callbacks stop and the attachment stays
        safe to destroy. */
    virtual std::unique_ptr<Attachment> attach (Component& component, std::function<void()> onFrame) = 0;

    /** The time, in milliseconds, that frames are measured with: it only ever grows. */
    virtual double getMillisecondCounterHiRes() = 0;

    /** True when the component is on a display, so that frames reach it. */
    virtual bool isShowing (const Component& component) = 0;

    /** The clock that animators take when they are built without one: the
        display clock unless another one has been installed. */
    static QvFrameClock& getDefault();

    /** Installs the default clock for animators built from now on (nullptr
        restores the display clock) and returns the previous one. Message thread only. */
    static QvFrameClock* setDefault (QvFrameClock* newDefault);

    /** The clock driven by the display refresh (juce::VBlankAttachment). */
    static QvFrameClock& getDisplayClock();
};

} // namespace juce
