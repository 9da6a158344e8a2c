#include <gtest/gtest.h>
#include <qv_test/DesktopWindows.h>
#include <qv_test/GestureChecks.h>
#include <qv_test/MessageLoop.h>
#include <qv_test/TestMouse.h>

#include "plugin/PluginEntry.h"
#include "processor/PluginInstance.h"

#include <optional>

/*
    The preset commands' dialogs that the plug-in gives the instances a host
    creates: the framework's alert windows, answered through their own
    buttons. They need a display (Xvfb) and skip without one.
*/
namespace
{
struct DesktopPresetDialogs : ::testing::Test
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
        using namespace toolkit2_test;
        auto* button = qv_test::buttonOf (alert, buttonText);
        ASSERT_NE (button, nullptr) << "no button " << buttonText;

        const auto centre = button->getLocalBounds().getCentre().toFloat();
        juce::Component& asComponent = *button;
        asComponent.mouseEnter (mouseEvent (*button, centre));
        asComponent.mouseDown (mouseEvent (*button, centre, leftButton, centre));
        asComponent.mouseUp (mouseEvent (*button, centre, leftButton, centre));
        qv_test::drainMessageQueue();
    }

    std::unique_ptr<juce::AudioProcessor> hosted;
    CalvexaPluginInstance* instance = nullptr;
};
} // namespace

TEST_F (DesktopPresetDialogs, aWarningIsAnAlertWithItsTitleAndOneOkButton)
{
    instance->getPresets().getDialogs().showWarning ("The preset file could not be opened.", "It could be corrupt.");

    auto* alert = openAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "The preset file could not be opened.");
    EXPECT_EQ (qv_test::buttonTextsOf (*alert), juce::StringArray ({ "OK" }));

    press (*alert, "OK");
    EXPECT_EQ (openAlert(), nullptr);
    qv_test::expectAllGestureDepthsZero (instance->getCalvexaParamsManager());
}

TEST_F (DesktopPresetDialogs, theReplaceQuestionAnswersWithTheButtonPressed)
{
    for (const auto* pressed : { "Replace", "Cancel" })
    {
        SCOPED_TRACE (pressed);
        std::optional<bool> answer;
        instance->getPresets().getDialogs().askToReplace ("A preset with this name already exists.", "Replace it?",
                                                          [&answer] (bool replace) { answer = replace; });

        auto* alert = openAlert();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getName(), "A preset with this name already exists.");
        EXPECT_EQ (qv_test::buttonTextsOf (*alert), juce::StringArray ({ "Replace", "Cancel" }));
        EXPECT_FALSE (answer.has_value()) << "nothing is decided before a button is pressed";

        press (*alert, pressed);
        ASSERT_TRUE (answer.has_value());
        EXPECT_EQ (*answer, juce::String (pressed) == "Replace");
        EXPECT_EQ (openAlert(), nullptr);
    }

    qv_test::expectAllGestureDepthsZero (instance->getCalvexaParamsManager());
}
