/*
 * Opens the preset dialogs of an instance created as a host would, as real framework alert
 * windows. Each test finds the front alert, checks its title and button texts, and presses a
 * button through the window itself. It then expects no alert to be left open and no parameter
 * gesture to be left running.
 */
#include "DesktopDialogsFixture.h"
#include <qv_test/GestureChecks.h>

#include <optional>

/*
    The preset commands' dialogs that the plug-in gives the instances a host
    creates: the framework's alert windows, answered through their own
    buttons.
*/
namespace
{
using DesktopPresetDialogs = DesktopDialogsFixture;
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
    // Checked after the alert has closed, so showing and answering a warning must leave every
    // gesture depth at zero.
    qv_test::expectAllGestureDepthsZero (instance->getCalvexaParamsManager());
}

// Each pass opens a fresh question. The answer is only set by the callback, so it stays empty
// until a button is pressed; Replace maps to true and Cancel to false.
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
