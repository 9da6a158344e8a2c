// The preset dialogs the plug-in gives its instances outlive the editor, and
// a host may drop the instance on its own thread while one is up. An open
// file chooser is closed then: at once under the message manager's lock,
// else on the message thread, or by the framework's shutdown where that
// comes first. The replace question stays up and answers into nothing.
// They need a display (Xvfb) and skip without one. Meant to be run under
// ThreadSanitizer as well.

#include "DesktopDialogsFixture.h"
#include "plugin/DesktopPresetDialogs.h"

#include <atomic>
#include <optional>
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

    /** With `underTheLock`, the host thread holds the framework's
        message-manager lock while it drops the instance, which parks the
        message thread. */
    void dropOnAHostThread (bool underTheLock = false)
    {
        instance = nullptr;
        std::atomic<bool> dropped { false };
        std::thread host ([this, underTheLock, &dropped] {
            std::optional<juce::MessageManagerLock> lock;

            if (underTheLock)
                lock.emplace();

            hosted.reset();
            dropped = true;
        });

        // The lock is granted by the message loop.
        qv_test::runMessageLoopUntil ([&dropped] { return dropped.load(); }, 10000);
        host.join();
    }

    static juce::Component* frontModal()
    {
        return juce::ModalComponentManager::getInstance()->getModalComponent (0);
    }

    /** "Load preset..." with the framework's own file chooser, a window the
        test can see, also where a desktop chooser program is installed:
        the chooser's dialog box, or null. */
    juce::FileChooserDialogBox* openTheFrameworksFileChooser()
    {
        instance->getPresets().setDialogs (makeDesktopPresetDialogs (PresetFileChooser::framework));
        instance->getPresets().perform (Ids::qvCalvexa::loadHiddenPreset);
        qv_test::drainMessageQueue();
        return dynamic_cast<juce::FileChooserDialogBox*> (frontModal());
    }

    // CTest runs the cases as parallel processes: each needs a folder of its own.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qv-desktop-dialogs-" + juce::Uuid().toString());
};
} // namespace

namespace
{
/** Notes whether a component is deleted where the framework allows (on the
    message thread, or on a thread that holds its lock), and whether the
    framework's shared objects it uses were still there. */
struct DeletionWatch : juce::ComponentListener
{
    explicit DeletionWatch (juce::Component& c) { c.addComponentListener (this); }

    void componentBeingDeleted (juce::Component&) override
    {
        deleted = true;
        whereAllowed = juce::MessageManager::existsAndIsLockedByCurrentThread();
        frameworkStillThere = juce::ModalComponentManager::getInstanceWithoutCreating() != nullptr;
    }

    std::atomic<bool> deleted { false }, whereAllowed { false }, frameworkStillThere { false };
};

/** Whether the host thread holds the message manager's lock as it drops. */
class FileChooserDrop : public DesktopDialogsDropThreaded,
                        public ::testing::WithParamInterface<bool>
{
};
} // namespace

TEST_P (FileChooserDrop, closesAnOpenFileChooserOnTheMessageThreadOrUnderItsLock)
{
    auto* box = openTheFrameworksFileChooser();
    ASSERT_NE (box, nullptr) << "no file chooser is up";
    DeletionWatch watch (*box);

    dropOnAHostThread (GetParam());
    qv_test::drainMessageQueue();

    EXPECT_TRUE (watch.deleted) << "the chooser stayed up";
    EXPECT_TRUE (watch.whereAllowed) << "closed on the host's thread without the lock";
    EXPECT_EQ (frontModal(), nullptr);
}

INSTANTIATE_TEST_SUITE_P (DesktopDialogs, FileChooserDrop, ::testing::Bool(),
                          [] (const auto& testParam) { return std::string (testParam.param ? "underTheMessageManagersLock" : "withoutALock"); });

// The last instance goes on a host thread with a file chooser open, and
// that thread then shuts the framework down, as the VST3 component does right
// after its processor, before the message thread has run again. The chooser
// goes first, while the framework's shared objects it uses are still there.
TEST_F (DesktopDialogsDropThreaded, aFileChooserLeftOpenGoesBeforeTheFrameworkShutsDown)
{
    auto* box = openTheFrameworksFileChooser();
    ASSERT_NE (box, nullptr) << "no file chooser is up";
    DeletionWatch watch (*box);

    instance = nullptr;
    std::thread host ([this] {
        hosted.reset();
        juce::shutdownJuce_GUI();
    });
    host.join();

    const auto deletedByTheShutdown = watch.deleted.load();

    // The framework again, with this thread as its message thread, for the
    // rest of the test process.
    juce::initialiseJuce_GUI();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    EXPECT_TRUE (deletedByTheShutdown) << "the chooser was left to be deleted after the shutdown";
    EXPECT_TRUE (watch.frameworkStillThere) << "the chooser was deleted after the framework's shared objects";
    EXPECT_TRUE (watch.whereAllowed) << "the chooser was deleted where the framework does not allow it";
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
