#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The host side of the process: JUCE initialised with the main thread as the
// host's message thread. The plug-in brings its own JUCE inside the bundle.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    const auto result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
