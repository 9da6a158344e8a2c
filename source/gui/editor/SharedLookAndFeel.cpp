/*
 * Reference-counts one process-wide look-and-feel held in a function-local static. The first
 * holder creates it and the last holder destroys it.
 */
#include "gui/editor/SharedLookAndFeel.h"

#include <memory>

namespace
{
struct SharedState
{
    std::unique_ptr<QuorvaneLookAndFeel> lookAndFeel;
    int holders = 0;
};

SharedState& shared()
{
    static SharedState state;
    return state;
}
} // namespace

SharedDefaultLookAndFeel::SharedDefaultLookAndFeel()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& state = shared();

    if (state.holders++ == 0)
        state.lookAndFeel = std::make_unique<QuorvaneLookAndFeel>();

    juce::LookAndFeel::setDefaultLookAndFeel (state.lookAndFeel.get());
}

SharedDefaultLookAndFeel::~SharedDefaultLookAndFeel()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& state = shared();

    if (--state.holders > 0)
        return;

    // The default slot is cleared only if it still holds this instance, so a default set by other
    // code is left in place.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == state.lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    state.lookAndFeel.reset();
}

QuorvaneLookAndFeel& SharedDefaultLookAndFeel::get() const noexcept
{
    return *shared().lookAndFeel;
}

int SharedDefaultLookAndFeel::getNumHolders() noexcept
{
    return shared().holders;
}
