/*
 * Drives the header's channel-mode buttons, channel selector and focus toggle with clicks and
 * checks what each writes. A WriteLog records, in order, gesture begins and ends, parameter sets,
 * and writes of the selected channel and the focus in the form "na <id> = value (type)". The
 * fixture holds each mode confirmation open until the test answers it, 1 for yes and 0 for no.
 * This lets a test look at the toggles while the question is pending. Host gesture counts come
 * from the fixture's host spy.
 */
#include "HeaderTestRig.h"

using namespace header_test;

namespace
{

using Strings = std::vector<std::string>;

// Fixture for the mode group, with a write log that is already running when each test starts.
struct ChannelModeFlow : HeaderFixture
{
    ChannelMode& mode() { return header.getChannelModeGroup(); }

    // Gives the three mode buttons' toggle states in button order 0 to 2, which the tests match
    // against mode values 0 to 2.
    std::vector<bool> toggles()
    {
        return { mode().getModeButton (0).getToggleState(), mode().getModeButton (1).getToggleState(),
                 mode().getModeButton (2).getToggleState() };
    }

    // The log watches the selected channel and the focus, besides the mode's own sets and
    // gestures.
    WriteLog log { manager, { ParamData::naSelectedChannel, ParamData::naChannelFocus } };
};

// Mode 0 is the starting mode, so clicking its button opens no question and the toggles stay as
// they were.
TEST_F (ChannelModeFlow, clickingTheSelectedModeAsksNothingAndWritesNothing)
{
    click (mode().getModeButton (0));

    EXPECT_TRUE (questions.pending.empty());
    EXPECT_TRUE (log.entries.empty());
    EXPECT_EQ (toggles(), (std::vector<bool> { true, false, false }));
}

TEST_F (ChannelModeFlow, yesToMidSideWritesTheModeInOneGestureAndReannouncesTheChannel)
{
    // Selected channel and focus are both set to 1 first, then the log is cleared so that only the
    // click's writes are counted.
    setInternal (ParamData::naSelectedChannel, 1);
    setInternal (ParamData::naChannelFocus, 1);
    log.clear();

    click (mode().getModeButton (1));

    // Exactly one question is opened, with its title and message, and nothing is answered yet.
    ASSERT_EQ (questions.pending.size(), 1u);
    EXPECT_EQ (questions.titles[0], "You are about to change channel mode.");
    EXPECT_EQ (questions.messages[0], "Do you want to proceed?");
    EXPECT_EQ (toggles(), (std::vector<bool> { false, true, false })) << "the choice shows while the question is open";
    EXPECT_TRUE (log.entries.empty()) << "nothing is written before the answer";

    // Yes: one gesture holds the mode set to 1 and a rewrite of the selected channel as the int 1.
    // The group is recorded as the source at index 1. Focus stays 1.
    questions.answer (1);

    EXPECT_EQ (log.entries, (Strings { "begin 0", "set 0 = 1", "na 1 = 1 (int)", "end 0" }));
    EXPECT_EQ (log.sources[1], &mode());
    EXPECT_EQ (value (ParamData::idEqMode), 1.0f);
    EXPECT_EQ ((int) internal (ParamData::naChannelFocus), 1) << "focus is untouched outside stereo";
    EXPECT_EQ (host.begins (ParamData::idEqMode), 1);
}

TEST_F (ChannelModeFlow, yesToStereoSelectsTheFirstChannelThenSwitchesFocusOffAfterTheGesture)
{
    // Starts from mode 2 with channel 1 selected and focus on. Choosing mode 0 writes channel 0
    // inside the gesture and turns focus off only after "end 0".
    setMode (2);
    setInternal (ParamData::naSelectedChannel, 1.0);
    setInternal (ParamData::naChannelFocus, 1);
    log.clear();

    click (mode().getModeButton (0));
    questions.answer (1);
    // Draining lets any queued write reach the log before it is read, so the focus write after the
    // gesture is counted.
    qv_test::drainMessageQueue();

    // The manager copies the selected channel onto the other one inside the
    // mode write (gestures of their own); the group's writes keep their order.
    EXPECT_EQ (log.modeAndInternal(), (Strings { "begin 0", "set 0 = 0", "na 1 = 0 (int)", "end 0", "na 2 = 0 (int)" }));
    EXPECT_EQ (value (ParamData::idEqMode), 0.0f);
}

TEST_F (ChannelModeFlow, yesToStereoWithFocusOffLeavesFocusAlone)
{
    // Starts from mode 1 with focus never set, so no focus write may follow the change to mode 0.
    setMode (1);
    log.clear();

    click (mode().getModeButton (0));
    questions.answer (1);

    // rfind with position 0 returns 0 only when the entry starts with "na 2". This makes each
    // entry a check that no focus write happened.
    for (const auto& e : log.entries)
        EXPECT_NE (e.rfind ("na 2", 0), 0u) << e;
}

TEST_F (ChannelModeFlow, noWritesNothingAndPutsTheTogglesBack)
{
    // No: the log stays empty and the toggles return to mode 1. The mode and channel keep their
    // values and the host sees no gesture at all.
    setMode (1);
    setInternal (ParamData::naSelectedChannel, 1);
    log.clear();

    click (mode().getModeButton (2));
    EXPECT_EQ (toggles(), (std::vector<bool> { false, false, true }));

    questions.answer (0);

    EXPECT_TRUE (log.entries.empty());
    EXPECT_EQ (toggles(), (std::vector<bool> { false, true, false }));
    EXPECT_EQ (value (ParamData::idEqMode), 1.0f);
    EXPECT_EQ ((int) internal (ParamData::naSelectedChannel), 1);
    EXPECT_EQ (host.totalBegins(), 0);
}

TEST_F (ChannelModeFlow, hostChangeOfModeMovesTheToggles)
{
    // A mode set from outside only moves the toggles and opens no question.
    setMode (2);
    EXPECT_EQ (toggles(), (std::vector<bool> { false, false, true }));
    EXPECT_TRUE (questions.pending.empty());
}

//==============================================================================
struct ChannelModeClosed : StoreFixture
{
};

// The group is destroyed with the header at the end of the inner block while its question is still
// held. Answering yes afterwards must write nothing and leave the mode at 0.
TEST_F (ChannelModeClosed, answeringAfterTheHeaderIsGoneDoesNothing)
{
    // Run under AddressSanitizer, acting on the destroyed group would be
    // reported as a use after free.
    HeldConfirmation questions;
    WriteLog log { manager, { ParamData::naSelectedChannel, ParamData::naChannelFocus } };

    {
        HeaderPanelView header (manager);
        header.setBounds (0, 0, 1250, 100);
        // This fixture builds no header of its own, so the held confirmation is installed on this
        // header's group before the click.
        header.getChannelModeGroup().setConfirmation (questions.make());
        click (header.getChannelModeGroup().getModeButton (2));
    }

    ASSERT_EQ (questions.pending.size(), 1u);
    questions.answer (1);

    EXPECT_TRUE (log.entries.empty());
    EXPECT_EQ (value (ParamData::idEqMode), 0.0f);
}

//==============================================================================
struct ChannelChoice : HeaderFixture
{
    ChannelSelector& channel() { return header.getChannelGroup(); }
    WriteLog log { manager, { ParamData::naSelectedChannel } };
};

TEST_F (ChannelChoice, clickingTheOtherChannelWritesItAsARealNumber)
{
    // In mode 2 the selected channel is written as a double, 1.0 and then 0.0, and the buttons
    // follow each click.
    setMode (2);
    log.clear();

    click (channel().getSecondButton());
    EXPECT_EQ (log.entries, (Strings { "na 1 = 1.0 (double)" }));
    EXPECT_TRUE (channel().getSecondButton().getToggleState());
    EXPECT_FALSE (channel().getFirstButton().getToggleState());

    click (channel().getFirstButton());
    EXPECT_EQ (log.entries.back(), "na 1 = 0.0 (double)");
}

TEST_F (ChannelChoice, clickingTheSelectedChannelWritesNothing)
{
    // With channel 1 already selected, clicking its button again writes nothing.
    setMode (1);
    setInternal (ParamData::naSelectedChannel, 1);
    log.clear();

    click (channel().getSecondButton());
    EXPECT_TRUE (log.entries.empty());
}

TEST_F (ChannelChoice, selectedChannelFromElsewhereMovesTheButtons)
{
    setMode (2);
    // A non-integer 0.6 from outside selects the second button, and 0 selects the first.
    setInternal (ParamData::naSelectedChannel, 0.6);
    EXPECT_TRUE (channel().getSecondButton().getToggleState());
    setInternal (ParamData::naSelectedChannel, 0);
    EXPECT_TRUE (channel().getFirstButton().getToggleState());
}

//==============================================================================
struct FocusToggle : HeaderFixture
{
    juce::Button& focus() { return header.getFocusGroup().getFocusButton(); }
};

TEST_F (FocusToggle, anyPositiveValueShowsFocusOn)
{
    // The values 0.4 and 1 show focus on, and 0, 0.0 and -0.5 show it off. Int and double values
    // are read alike.
    for (const auto& [v, on] : std::initializer_list<std::pair<juce::var, bool>> {
             { 0.4, true }, { 1, true }, { 0, false }, { -0.5, false }, { 0.0, false } })
    {
        setInternal (ParamData::naChannelFocus, v);
        EXPECT_EQ (focus().getToggleState(), on) << v.toString();
    }
}

TEST_F (FocusToggle, clicksWriteOneAndZeroAsIntegers)
{
    // In mode 1, two clicks write the int 1 and then the int 0, one write each.
    setMode (1);
    WriteLog log { manager, { ParamData::naChannelFocus } };

    click (focus());
    click (focus());

    EXPECT_EQ (log.entries, (Strings { "na 2 = 1 (int)", "na 2 = 0 (int)" }));
}

} // namespace
