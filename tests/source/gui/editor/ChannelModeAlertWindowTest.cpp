#include "HeaderTestRig.h"

#include <qv_test/DesktopWindows.h>

#include "gui/theme/QuorvaneLookAndFeel.h"

using namespace header_test;

/*
    The channel-mode question as the plug-in shows it: the framework's alert
    window, answered through its own buttons. These tests need a display
    (Xvfb) and skip without one; under AddressSanitizer they also show that
    closing the header with the question open touches nothing that is gone.
*/
namespace
{

struct ChannelModeAlertWindow : StoreFixture
{
    void SetUp() override
    {
        if (! qv_test::prepareForDesktopWindows())
            GTEST_SKIP() << "no display";

        juce::LookAndFeel::setDefaultLookAndFeel (&look);
    }

    void TearDown() override
    {
        // Whatever a test left open goes before the look it draws with.
        while (auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0))
            modal->exitModalState (0);

        qv_test::drainMessageQueue();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        StoreFixture::TearDown();
    }

    static juce::AlertWindow* openAlert() { return qv_test::frontAlertWindow(); }

    static void pressIn (juce::AlertWindow& alert, const juce::String& buttonText)
    {
        auto* button = qv_test::buttonOf (alert, buttonText);
        ASSERT_NE (button, nullptr) << "no button " << buttonText;
        click (*button);
    }

    static juce::StringArray buttonTexts (juce::AlertWindow& alert) { return qv_test::buttonTextsOf (alert); }

    QuorvaneLookAndFeel look;
};

TEST_F (ChannelModeAlertWindow, yesInTheAlertWindowChangesTheMode)
{
    HeaderPanelView header (manager);
    header.setBounds (0, 0, 1250, 100);

    click (header.getChannelModeGroup().getModeButton (2));
    auto* alert = openAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "You are about to change channel mode.");
    EXPECT_EQ (buttonTexts (*alert), juce::StringArray ({ "YES", "NO" }));

    pressIn (*alert, "YES");
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([this] { return value (ParamData::idEqMode) == 2.0f; }));
    EXPECT_EQ (host.begins (ParamData::idEqMode), 1);
}

TEST_F (ChannelModeAlertWindow, closingTheHeaderClosesItsQuestion)
{
    WriteLog log { manager, { ParamData::naSelectedChannel, ParamData::naChannelFocus } };
    auto header = std::make_unique<HeaderPanelView> (manager);
    header->setBounds (0, 0, 1250, 100);

    click (header->getChannelModeGroup().getModeButton (1));
    ASSERT_NE (openAlert(), nullptr);

    header.reset();
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([] { return openAlert() == nullptr; }));
    qv_test::drainMessageQueue();

    EXPECT_TRUE (log.entries.empty());
    EXPECT_EQ (value (ParamData::idEqMode), 0.0f);
}

TEST_F (ChannelModeAlertWindow, answeringAQuestionThatOutlivedTheHeaderDoesNothing)
{
    // The window is kept from the group, so it stays open after the header
    // goes and can still be answered.
    WriteLog log { manager, { ParamData::naSelectedChannel, ParamData::naChannelFocus } };
    auto header = std::make_unique<HeaderPanelView> (manager);
    header->setBounds (0, 0, 1250, 100);
    auto showWindow = ChannelMode::makeAlertWindowConfirmation();
    header->getChannelModeGroup().setConfirmation ([showWindow] (const juce::String& t, const juce::String& m, std::function<void (int)> onResult) {
        showWindow (t, m, std::move (onResult));
        return static_cast<juce::Component*> (nullptr);
    });

    click (header->getChannelModeGroup().getModeButton (1));
    header.reset();

    auto* alert = openAlert();
    ASSERT_NE (alert, nullptr);
    pressIn (*alert, "YES");
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([] { return openAlert() == nullptr; }));
    qv_test::drainMessageQueue();

    EXPECT_TRUE (log.entries.empty());
    EXPECT_EQ (value (ParamData::idEqMode), 0.0f);
}

} // namespace
