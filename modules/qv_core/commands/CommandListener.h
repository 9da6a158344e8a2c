#pragma once

namespace juce
{

class QvCommand;

/** Something that carries out commands queued on a CommandManager. */
class CommandListener
{
public:
    virtual ~CommandListener() = default;

    /** Offered a queued command; message thread.

        Return true when this listener has taken and carried out the command:
        it is then offered to nobody else. The command stays owned by the
        manager and is destroyed after the call.
    */
    virtual bool commandListenerCallback (QvCommand* command) = 0;
};

} // namespace juce
