// The preset dialogs the plug-in gives its instances outlive the editor, and
// a host may drop the instance on its own thread while one is up. An open
// file chooser is closed then, on the message thread; the replace question
// stays up and answers into nothing. They need a display (Xvfb) and skip
// without one. Meant to be run under ThreadSanitizer as well.

#include "DesktopDialogsFixture.h"

#include <thread>

namespace
{
struct DesktopDialogsDropThreaded : DesktopDialogsFixture
{
    void SetUp() override
    {
        DesktopDialogsFixture::SetUp();
        ASSERT_TRUE (folder.createDirectory().wasOk());
    }

    void TearDown() override
    {
        DesktopDialogsFixture::TearDown();
        folder.deleteRecursively();
    }

    void dropOnAHostThread()
    {
        instance = nullptr;
        std::thread host ([this] { hosted.reset(); });
        host.join();
    }

    static juce::Component* frontModal()
    {
        return juce::ModalComponentManager::getInstance()->getModalComponent (0);
    }

    // CTest runs the cases as parallel processes: each needs a folder of its own.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qv-desktop-dialogs-" + juce::Uuid().toString());
};
} // namespace

TEST_F (DesktopDialogsDropThreaded, anOpenFileChooserIsClosedWhenItsInstanceIsDroppedOnAHostThread)
{
    // A desktop with a chooser program of its own shows that program, which
    // this test cannot see.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the desktop's own file chooser is used";

    instance->getPresets().perform (Ids::qvCalvexa::loadHiddenPreset);
    qv_test::drainMessageQueue();

    const juce::Component::SafePointer<juce::Component> chooser (dynamic_cast<juce::FileChooserDialogBox*> (frontModal()));
    ASSERT_NE (chooser.getComponent(), nullptr) << "no file chooser is up";

    dropOnAHostThread();
    EXPECT_NE (chooser.getComponent(), nullptr) << "closed on the host's thread";

    qv_test::drainMessageQueue();
    EXPECT_EQ (chooser.getComponent(), nullptr);
    EXPECT_EQ (frontModal(), nullptr);
}

TEST_F (DesktopDialogsDropThreaded, aReplaceQuestionAnsweredAfterItsInstanceWentDoesNothing)
{
    // "Save preset..." answered with a name whose preset exists.
    const auto existing = folder.getChildFile ("Vocal.qvrp");
    ASSERT_TRUE (existing.replaceWithText ("an earlier preset"));
    instance->getPresets().saveCurrentPresetAs (folder.getChildFile ("Vocal"));
    qv_test::drainMessageQueue();

    auto* alert = openAlert();
    ASSERT_NE (alert, nullptr) << "no replace question";
    const juce::Component::SafePointer<juce::AlertWindow> question (alert);

    dropOnAHostThread();
    qv_test::drainMessageQueue();
    ASSERT_NE (question.getComponent(), nullptr);

    press (*question, "Replace");

    EXPECT_EQ (existing.loadFileAsString(), "an earlier preset");
    EXPECT_EQ (question.getComponent(), nullptr) << "the question stayed up";
}
