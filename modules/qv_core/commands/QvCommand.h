#pragma once

#include <juce_core/juce_core.h>

namespace juce
{

/** A named request queued on a CommandManager and carried out by whichever
    CommandListener takes it. Commands are compared by name. */
class QvCommand
{
public:
    /** Creates a command with the given name. */
    explicit QvCommand (const Identifier& commandName);

    virtual ~QvCommand();

    /** The command's name. */
    const Identifier& getName() const noexcept { return name; }

    /** True when both commands have the same name. */
    bool operator== (const QvCommand& other) const noexcept { return name == other.name; }
    bool operator!= (const QvCommand& other) const noexcept { return name != other.name; }

private:
    Identifier name;

    JUCE_LEAK_DETECTOR (QvCommand)
};

} // namespace juce
