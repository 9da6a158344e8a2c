#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace juce
{

/** The hand-over behind qvDeleteOnMessageThread(), for any type. */
void qvHandOverForDeletion (std::shared_ptr<void> object);

/**
    Deletes what only the message thread may touch (a window, a dialog,
    anything that runs a timer) when its owner goes, on whatever thread
    that is.

    On the message thread, on a thread that holds the framework's
    message-manager lock (the framework's VST3 client lets go of a processor
    under it), and where no message manager exists (then no message thread
    runs), the object goes at once. On any other thread it is handed to the
    message thread and goes there on a later turn of its loop: the caller
    never waits for the message thread.

    A plug-in's last instance may go on a host thread that then shuts the
    framework down (the VST3 component lets go of its framework initialiser
    right after its processor), before the message thread runs again, or
    after it has stopped for good. The shutdown deletes the framework's
    shared objects (the desktop, the modal component manager) first, and
    only then the messages still queued, with what they hold. So the
    hand-over is registered with the shutdown as well, as the newest object
    it deletes: unless the message thread got to it first, the shutdown
    deletes the object before everything that existed when it was handed
    over, on the thread that shuts down, which no message loop competes
    with any more and which takes the message thread's place for it.
    Whichever comes first deletes it, once; the other waits while it does.

    Any thread but the audio thread: handing over allocates and posts.
*/
template <typename Object>
void qvDeleteOnMessageThread (std::unique_ptr<Object> object)
{
    if (object != nullptr)
        qvHandOverForDeletion (std::shared_ptr<void> (std::move (object)));
}

} // namespace juce
