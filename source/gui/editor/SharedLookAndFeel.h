#pragma once

#include "gui/theme/QuorvaneLookAndFeel.h"

/**
    The product's look-and-feel as the framework's default, shared by every
    editor of the process.

    Each editor holds one of these. The first to exist creates the
    look-and-feel and every one of them (re)installs it as the default, so
    parts without a look of their own, the channel-mode alert among them, draw
    with it. It lives until the last holder goes, so closing one of two open
    editors leaves the other one's parts drawing as before; the last holder
    takes it out of the default slot before deleting it.

    Message thread only.
*/
class SharedDefaultLookAndFeel
{
public:
    SharedDefaultLookAndFeel();
    ~SharedDefaultLookAndFeel();

    QuorvaneLookAndFeel& get() const noexcept;

    /** How many holders exist in the process. */
    static int getNumHolders() noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE (SharedDefaultLookAndFeel)
};
