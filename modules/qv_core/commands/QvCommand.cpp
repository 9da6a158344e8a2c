/*
 * Out-of-line constructor and destructor of QvCommand, which stores its name.
 */
#include "qv_core/commands/QvCommand.h"

namespace juce
{

QvCommand::QvCommand (const Identifier& commandName)
    : name (commandName)
{
}

QvCommand::~QvCommand() = default;

} // namespace juce
