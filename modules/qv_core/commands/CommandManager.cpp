/*
 * Runs the command queue. sendCommand adds a command straight to commandQueue on the message
 * thread, or parks it under handOffLock from any other thread, and then triggers the dispatcher
 * either way. Each dispatch first moves the parked commands into commandQueue and takes out the
 * oldest one. It offers that command to the listeners, newest first, or hands it to
 * commandFallback if none takes it, and triggers again while commands remain.
 */
#include "qv_core/commands/CommandManager.h"

namespace juce
{

CommandManager::CommandManager() = default;

CommandManager::~CommandManager()
{
    // Stops the dispatcher before the members are destroyed, so no dispatch touches them; commands
    // still in commandQueue are then deleted by the OwnedArray.
    stopDispatching();
}

void CommandManager::sendCommand (std::unique_ptr<QvCommand> command)
{
    // A null command is dropped without triggering a dispatch.
    if (command == nullptr)
        return;

    if (MessageManager::existsAndIsCurrentThread())
    {
        commandQueue.add (command.release());
    }
    else
    {
        const std::lock_guard<std::mutex> lock (handOffLock);
        handedOverCommands.push_back (std::move (command));
    }

    dispatcher.triggerAsyncUpdate();
}

void CommandManager::addCommandListener (CommandListener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (listener != nullptr);

    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void CommandManager::removeCommandListener (CommandListener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD
    listeners.removeFirstMatchingValue (listener);
}

void CommandManager::commandFallback (std::unique_ptr<QvCommand>)
{
}

void CommandManager::collectHandedOverCommands()
{
    std::vector<std::unique_ptr<QvCommand>> arrived;

    {
        const std::lock_guard<std::mutex> lock (handOffLock);
        // Swapped under the lock so the lock is held only briefly, and the commands keep the order
        // in which they were parked.
        arrived.swap (handedOverCommands);
    }

    for (auto& command : arrived)
        commandQueue.add (command.release());
}

void CommandManager::dispatchNextCommand()
{
    collectHandedOverCommands();

    if (commandQueue.isEmpty())
        return;

    std::unique_ptr<QvCommand> command (commandQueue.removeAndReturn (0));

    if (! offerToListeners (*command))
        commandFallback (std::move (command));

    // One command per turn: the rest wait for the next one.
    if (! commandQueue.isEmpty())
        dispatcher.triggerAsyncUpdate();
}

bool CommandManager::offerToListeners (QvCommand& command)
{
    // A listener may add or remove listeners while it handles a command, so
    // walk a copy and skip any that has been removed in the meantime.
    const auto snapshot = listeners;

    for (int i = snapshot.size(); --i >= 0;)
    {
        auto* listener = snapshot.getUnchecked (i);

        if (listeners.contains (listener) && listener->commandListenerCallback (&command))
            return true;
    }

    return false;
}

} // namespace juce
