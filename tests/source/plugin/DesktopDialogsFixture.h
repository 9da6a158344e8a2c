#pragma once

#include <gtest/gtest.h>
#include <qv_test/DesktopWindows.h>
#include <qv_test/MessageLoop.h>

#include "plugin/PluginEntry.h"
#include "processor/PluginInstance.h"

/**
    An instance as the plug-in creates it for a host, with the desktop's
    preset dialogs, for tests that answer those dialogs through their own
    windows. They need a display (Xvfb) and skip without one; whatever is
    still open at the end is closed.
*/
struct DesktopDialogsFixture : ::testing::Test
{
    void SetUp() override
    {
        if (! qv_test::prepareForDesktopWindows())
            GTEST_SKIP() << "no display";

        hosted.reset (createPluginFilter());
        instance = dynamic_cast<CalvexaPluginInstance*> (hosted.get());
        ASSERT_NE (instance, nullptr);
        instance->getUnitLink().stopAutoConnectTimer();
    }

    void TearDown() override
    {
        while (auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0))
            modal->exitModalState (0);

        qv_test::drainMessageQueue();
        hosted.reset();
        qv_test::drainMessageQueue();
    }

    static juce::AlertWindow* openAlert()
    {
        qv_test::drainMessageQueue();
        return qv_test::frontAlertWindow();
    }

    /** Presses and releases the mouse on the alert's button with that text. */
    static void press (juce::AlertWindow& alert, const juce::String& buttonText)
    {
        ASSERT_TRUE (qv_test::pressAlertButton (alert, buttonText)) << "no button " << buttonText;
        qv_test::drainMessageQueue();
    }

    std::unique_ptr<juce::AudioProcessor> hosted;
    CalvexaPluginInstance* instance = nullptr;
};
