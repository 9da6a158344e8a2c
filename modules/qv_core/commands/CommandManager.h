#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include <juce_events/juce_events.h>

#include "qv_core/commands/CommandListener.h"
#include "qv_core/commands/QvCommand.h"
#include "qv_core/threads/QvPostedCalls.h"

namespace juce
{

/** A first-in first-out queue of named commands.

    Commands are dispatched on the message thread, one per turn of the message
    loop, in the order they were sent. Each is offered to the registered
    listeners from the most recently added to the first; the first listener
    that returns true consumes it. A command that no listener takes is handed
    to commandFallback().

    The queue and the listener list belong to the message thread. A command
    sent from any other thread is first handed over to the message thread
    (a short lock and a posted message, no waiting for the message thread) and
    joins the queue there. Never send commands from the audio thread.

    The dispatch is a posted message that stopDispatching() stops for good,
    waiting for a dispatch under way: a host may drop the plug-in instance
    that owns the queue on its own thread.
*/
class CommandManager
{
public:
    CommandManager();

    /** Stops dispatching and destroys the commands still queued without
        offering them to anybody. */
    virtual ~CommandManager();

    /** Any thread but the audio thread, first thing when the owner goes (the
        fallback is the owner's): no command is dispatched from now on, and a
        dispatch running on the message thread has ended. For good. */
    void stopDispatching() { dispatcher.stop(); }

    /** Queues a command; the manager takes ownership. Returns at once: the
        command is dispatched on a later turn of the message loop.
        Any thread except the audio thread. */
    void sendCommand (std::unique_ptr<QvCommand> command);

    /** Registers a listener unless it is already registered. The listener is
        not owned and must be removed before it is deleted. Message thread. */
    void addCommandListener (CommandListener* listener);

    /** Unregisters a listener; it is not offered any command afterwards, not
        even by a dispatch already under way. Message thread. */
    void removeCommandListener (CommandListener* listener);

    /** Receives ownership of a command that no listener took; message thread.
        The command is destroyed on return unless the override keeps it. This
        base does nothing. */
    virtual void commandFallback (std::unique_ptr<QvCommand> command);

private:
    void collectHandedOverCommands();
    void dispatchNextCommand();
    bool offerToListeners (QvCommand& command);

    /** Dispatches one command per message-loop turn. */
    QvPostedUpdater dispatcher { [this] { dispatchNextCommand(); } };
    Array<CommandListener*> listeners;
    OwnedArray<QvCommand> commandQueue;

    // Commands sent from threads other than the message thread wait here
    // until the dispatcher moves them into commandQueue.
    std::mutex handOffLock;
    std::vector<std::unique_ptr<QvCommand>> handedOverCommands;

    JUCE_DECLARE_NON_COPYABLE (CommandManager)
};

} // namespace juce
