/*
 * Tests the editor's main menu bar: where its controls sit, what each click sends or writes, how
 * buttons follow values written elsewhere, the snapshot stepper, the mark on an edited preset,
 * hover hints, and the life of the analyser settings window. Each MenuBar test starts from a bar
 * built by the fixture, with a CommandSpy recording the names of commands it sends and with undo,
 * redo and paste already enabled. A test then drives the bar with mouse clicks or manager writes
 * and checks values, toggle states, shown pop-ups and command names. Most tests end by checking
 * that every host gesture they began has settled.
 */
#include "MenuBarTestSupport.h"

using namespace menubar_test;
using juce::Rectangle;

namespace
{
struct MenuBar : MenuBarFixture
{
    // Every test starts with undo, redo and paste enabled, so clicks on those buttons reach the
    // bar; undoRedoAndPasteAreEnabledByTheirValues turns each one off and back on.
    void SetUp() override
    {
        MenuBarFixture::SetUp();
        makeBar();
        spyOn (&commands);

        for (int id : { ParamData::naCanUndo, ParamData::naCanRedo, ParamData::naCanPaste })
            manager().setNonAutomatableParamValue (nullptr, id, true);
    }

    // Commands and display updates can arrive through posted messages, so tests drain the queue
    // before checking them.
    void settle() { qv_test::drainMessageQueue(); }

    // The reference dynamic_cast throws std::bad_cast if the button at that index is not a
    // MenuBarTextButton, which fails the test instead of reading a wrong type.
    juce::MenuBarTextButton& textButton (int index) { return dynamic_cast<juce::MenuBarTextButton&> (bar->getButton (index)); }

    // Names of commands the bar sent since SetUp, in the order they were sent.
    CommandSpy commands;
};

/** A stand-in for the analyser settings window: it closes like the real one. */
struct FakeSettingsWindow : juce::Component
{
    explicit FakeSettingsWindow (std::function<void()> close)
        : onClose (std::move (close)) {}

    // onClose runs before the object deletes itself, so the callback can still reach the bar while
    // the window exists; nothing may touch this object after the delete, and it must have been
    // made with new.
    void pressEscape()
    {
        onClose();
        delete this;
    }

    std::function<void()> onClose;
};
} // namespace

//==============================================================================
TEST_F (MenuBar, controlsReadLeftToRightInUnitsOfTheBarHeight)
{
    // Design size 1250 x 31: h = 31, nint (0.8 h) = 25, nint (1.3 h) = 40, nint (1.6 h) = 50.
    auto& b = *bar;
    const auto& menu = b.getButton (juce::QvMainMenu::menuButton);
    const auto& undo = b.getButton (juce::QvMainMenu::undoButton);
    const auto& reset = b.getButton (juce::QvMainMenu::resetButton);
    const auto& usb = b.getUsbButton();

    EXPECT_EQ (b.getPresetButton().getWidth(), 212); // trunc (0.17 * 1250)
    // The preset button is centred between x = 31 (the right edge of the 31-wide menu button) and
    // undo's left edge, with its unrounded 212.5 width; the sum is done in float and truncated
    // toward zero.
    EXPECT_EQ (b.getPresetButton().getX(), (int) (31.0f + ((float) undo.getX() - 31.0f - 212.5f) / 2.0f));
    // The previous and next arrows are squares of the bar height that sit flush against the preset
    // button's left and right edges.
    EXPECT_EQ (b.getPresetPreviousButton().getBounds(), Rectangle<int> (b.getPresetButton().getX() - 31, 0, 31, 31));
    EXPECT_EQ (b.getPresetNextButton().getBounds(), Rectangle<int> (b.getPresetButton().getRight(), 0, 31, 31));
    EXPECT_NEAR (b.getPresetButton().getFont().getHeight(), 18.6f, 0.01f);

    EXPECT_EQ (usb.getX(), 1212); // trunc (1250 - 37.2)
    // A sits at 1212 - 25 - 62 = 1125, and B at 1125 + 31 = 1156, so the two squares touch and B
    // ends 25 short of the USB button.
    EXPECT_EQ (b.getAButton().getBounds(), Rectangle<int> (1212 - 25 - 62, 0, 31, 31));
    EXPECT_EQ (b.getBButton().getBounds(), Rectangle<int> (1156, 0, 31, 31));

    // mid lies halfway between reset's right edge and A's left edge at 1125, using integer
    // division.
    const auto mid = reset.getRight() + (1125 - reset.getRight()) / 2;
    EXPECT_EQ (b.getAnalyserSettingsButton().getBounds(), Rectangle<int> (mid, 0, 25, 31));
    // The analyser button is nint (1.3 h) = 40 wide and ends where the settings button starts.
    EXPECT_EQ (b.getAnalyserButton().getBounds(), Rectangle<int> (mid - 40, 0, 40, 31));
    // The audition button starts nint (1.6 h) = 50 to the left of the analyser button's x, so it
    // ends 19 pixels before the analyser button.
    EXPECT_EQ (b.getAuditionButton().getBounds(), Rectangle<int> (mid - 90, 0, 31, 31));

    const juce::Component* order[] = { &menu, &b.getPresetPreviousButton(), &b.getPresetButton(), &b.getPresetNextButton(),
                                       &undo, &b.getButton (juce::QvMainMenu::redoButton), &b.getSnapshotLabel(),
                                       &b.getSnapshotDown(), &b.getSnapshotNumber(), &b.getSnapshotUp(),
                                       &b.getButton (juce::QvMainMenu::copyButton), &b.getButton (juce::QvMainMenu::pasteButton),
                                       &reset, &b.getAuditionButton(), &b.getAnalyserButton(), &b.getAnalyserSettingsButton(),
                                       &b.getAButton(), &b.getBButton(), &usb };

    // Neighbours are compared pairwise from the second control onward; touching edges pass and any
    // overlap fails.
    for (size_t i = 1; i < std::size (order); ++i)
        EXPECT_LE (order[i - 1]->getRight(), order[i]->getX()) << "control " << i << " overlaps the one before";

    EXPECT_EQ (b.getPresetButton().getText(), "Default");
    EXPECT_EQ (b.getAuditionButton().getTitle(), "Audition");
}

TEST_F (MenuBar, buttonsSendOneCommandPerClick)
{
    clickWithMouse (bar->getButton (juce::QvMainMenu::undoButton));
    clickWithMouse (bar->getButton (juce::QvMainMenu::redoButton));
    clickWithMouse (bar->getButton (juce::QvMainMenu::copyButton));
    clickWithMouse (bar->getButton (juce::QvMainMenu::resetButton));
    clickWithMouse (bar->getButton (juce::QvMainMenu::pasteButton));

    // Alt shows "To all", yet a left click still pastes into the current snapshot only.
    auto& paste = textButton (juce::QvMainMenu::pasteButton);
    // modifierKeysChanged is called directly with Alt down so the button shows its alternative
    // text without a real key press.
    paste.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::altModifier));
    EXPECT_TRUE (paste.isShowingAlternative());
    clickWithMouse (paste, false, juce::ModifierKeys (juce::ModifierKeys::altModifier));
    settle();

    // One command per click, in click order; the alt-click still sends "paste" and not
    // "pasteToAll".
    EXPECT_EQ (commands.names, juce::StringArray ({ "undo", "redo", "copy", "resetPreset", "paste", "paste" }));
    // shown records pop-ups the bar asked to display; none of these clicks opens one.
    EXPECT_TRUE (shown.empty());
    expectGesturesSettled();
}

TEST_F (MenuBar, undoRedoAndPasteAreEnabledByTheirValues)
{
    struct Case
    {
        int id;
        int button;
    };

    // Each case turns one value off, checks that its button ignores a click, then turns the value
    // back on. Because no click is sent while the button is disabled, commands stays empty across
    // all three cases.
    for (const auto& c : { Case { ParamData::naCanUndo, juce::QvMainMenu::undoButton },
                           Case { ParamData::naCanRedo, juce::QvMainMenu::redoButton },
                           Case { ParamData::naCanPaste, juce::QvMainMenu::pasteButton } })
    {
        manager().setNonAutomatableParamValue (nullptr, c.id, false);
        EXPECT_FALSE (bar->getButton (c.button).isEnabled());

        clickWithMouse (bar->getButton (c.button));
        settle();
        EXPECT_TRUE (commands.names.isEmpty()) << "a disabled button sent a command";

        manager().setNonAutomatableParamValue (nullptr, c.id, true);
        EXPECT_TRUE (bar->getButton (c.button).isEnabled());
    }
}

TEST_F (MenuBar, rightClickOnPasteOffersPasteToAllAndSendsNothingUntilChosen)
{
    // The second argument makes this a right click, which opens a menu instead of sending a
    // command.
    clickWithMouse (bar->getButton (juce::QvMainMenu::pasteButton), true);
    settle();

    ASSERT_EQ (shown.size(), 1u);
    // describe gives each item as "text=id".
    EXPECT_EQ (describe (*shown[0].menu), juce::StringArray ({ "Paste to all snapshots=1" }));
    EXPECT_EQ (shown[0].options.getTargetComponent(), &bar->getButton (juce::QvMainMenu::pasteButton));
    // No result callback is passed, so the command comes only from choosing the item, as the next
    // lines show; the menu hangs from the paste button and uses the bar's look.
    EXPECT_EQ (shown[0].onResult, nullptr);
    EXPECT_EQ (shown[0].look, &bar->getBarLookAndFeel());
    EXPECT_TRUE (commands.names.isEmpty());

    choose (*shown[0].menu, "Paste to all snapshots");
    settle();
    EXPECT_EQ (commands.names, juce::StringArray ({ "pasteToAll" }));

    // A second right click replaces the first menu.
    clickWithMouse (bar->getButton (juce::QvMainMenu::pasteButton), true);
    // After the second right click, the bar's stored paste menu is a fresh copy with the same
    // single item.
    EXPECT_EQ (describe (*bar->getPastePopupMenu()), juce::StringArray ({ "Paste to all snapshots=1" }));
    expectGesturesSettled();
}

TEST_F (MenuBar, aAndBSelectTheUnitsBankAndLightTheirButton)
{
    clickWithMouse (bar->getAButton());
    // A writes 0 and B writes 1, and only the button for the current bank is lit.
    EXPECT_EQ (valueOf (ParamData::naHardwareAB), juce::var (0));
    EXPECT_TRUE (bar->getAButton().getToggleState());
    EXPECT_FALSE (bar->getBButton().getToggleState());

    clickWithMouse (bar->getBButton());
    EXPECT_EQ (valueOf (ParamData::naHardwareAB), juce::var (1));
    EXPECT_FALSE (bar->getAButton().getToggleState());
    EXPECT_TRUE (bar->getBButton().getToggleState());

    // The unit reports bank A.
    manager().setNonAutomatableParamValue (nullptr, ParamData::naHardwareAB, 0);
    EXPECT_TRUE (bar->getAButton().getToggleState());
    EXPECT_FALSE (bar->getBButton().getToggleState());
    expectGesturesSettled();
}

TEST_F (MenuBar, switchButtonsWriteAndMirrorTheirValues)
{
    struct Case
    {
        juce::Button* button;
        int id;
    };

    for (const auto& c : { Case { &bar->getAuditionButton(), ParamData::naAuditingOption },
                           Case { &bar->getAnalyserButton(), ParamData::naAnalyserOnOff },
                           Case { &bar->getAnalyserSettingsButton(), ParamData::naAnalyserSettingsWindowOpen } })
    {
        // Each switch is flipped by a click and then written back to its starting value, so every
        // case leaves the value as it found it.
        const auto before = (bool) valueOf (c.id);
        clickWithMouse (*c.button);
        EXPECT_EQ (valueOf (c.id), juce::var (! before));
        EXPECT_EQ (c.button->getToggleState(), ! before);

        manager().setNonAutomatableParamValue (nullptr, c.id, before);
        EXPECT_EQ (c.button->getToggleState(), before) << "the button follows a write from elsewhere";
    }

    expectGesturesSettled();
}

TEST_F (MenuBar, snapshotPlusAtTheLastSnapshotIsOneGestureThatWritesItAgain)
{
    // Snapshot values are zero-based and the number shown is one higher: 31 is displayed as "32".
    manager().setParamValue (nullptr, ParamData::idSnapshot, 31.0f);
    settle();
    EXPECT_EQ (bar->getSnapshotNumber().getText(), "32");

    struct Recorder : juce::QvParamsManager::AutomatableParamListener
    {
        void paramValueChanged (AutomatableParamListener*, int, float v) override { values.push_back (v); }
        std::vector<float> values;
    } recorder;

    // Gesture counts are taken relative to this baseline, so earlier gestures in SetUp do not
    // count.
    const auto beginsBefore = host.begins (ParamData::idSnapshot);
    auto recording = manager().addParamListener (&recorder, ParamData::idSnapshot, juce::QvParamsManager::noInitialValue);
    clickWithMouse (bar->getSnapshotUp());
    settle();
    recording.reset();

    // Up at 31 keeps the value at 31 yet still makes one host gesture; down from 31 gives 30,
    // shown as "31", and brings the count to two.
    EXPECT_EQ (manager().getParamValue (ParamData::idSnapshot), 31.0f);
    EXPECT_EQ (bar->getSnapshotNumber().getText(), "32");
    EXPECT_EQ (host.begins (ParamData::idSnapshot) - beginsBefore, 1) << "one click, one host gesture";

    clickWithMouse (bar->getSnapshotDown());
    settle();
    EXPECT_EQ (manager().getParamValue (ParamData::idSnapshot), 30.0f);
    EXPECT_EQ (bar->getSnapshotNumber().getText(), "31");
    EXPECT_EQ (host.begins (ParamData::idSnapshot) - beginsBefore, 2);
    expectGesturesSettled();
}

TEST_F (MenuBar, aSnapshotChosenElsewhereIsShown)
{
    manager().setParamValue (nullptr, ParamData::idSnapshot, 6.0f);
    settle();
    EXPECT_EQ (bar->getSnapshotNumber().getText(), "7");
    // The value 6 is displayed as "7", while getSnapNo keeps the zero-based 6.
    EXPECT_EQ (bar->getSnapNo(), 6);
}

TEST_F (MenuBar, anEditAfterASelectionMarksThePresetUnlessAPresetIsLoading)
{
    // Selecting a preset marks it unchanged and shows its plain name.
    manager().setNonAutomatableParamValue (nullptr, ParamData::naSelectedPreset, "Default");
    ASSERT_TRUE (bar->getPresetMenu().isPresetUnchanged());
    EXPECT_EQ (bar->getPresetButton().getText(), "Default");

    // Writes made between beginPresetLoad and endPresetLoad belong to the load and do not mark the
    // preset.
    manager().beginPresetLoad();
    manager().setParamValue (nullptr, ParamData::idEq1GainL, 4.0f);
    EXPECT_TRUE (bar->getPresetMenu().isPresetUnchanged()) << "a preset's own load is no edit";
    manager().endPresetLoad();

    // The snapshot stepper counts as an edit too.
    clickWithMouse (bar->getSnapshotUp());
    settle();
    EXPECT_FALSE (bar->getPresetMenu().isPresetUnchanged());
    // An edited preset is shown with a leading "*" in an italic font.
    EXPECT_EQ (bar->getPresetButton().getText(), "*Default");
    EXPECT_TRUE (bar->getPresetButton().getFont().isItalic());

    // Further edits add no second mark; the next selection removes it.
    manager().setParamValue (nullptr, ParamData::idEq1GainL, 5.0f);
    EXPECT_EQ (bar->getPresetButton().getText(), "*Default");
    manager().setNonAutomatableParamValue (nullptr, ParamData::naSelectedPreset, "Default");
    EXPECT_EQ (bar->getPresetButton().getText(), "Default");
    EXPECT_FALSE (bar->getPresetButton().getFont().isItalic());
    expectGesturesSettled();
}

TEST_F (MenuBar, hoveredControlsPublishTheirHintIndex)
{
    struct Case
    {
        juce::Component* control;
        int hintId;
        int index;
    };

    // Snapshot controls publish the automatable id through the automatable hint value; every other
    // control publishes its non-automatable index.
    const Case cases[] = {
        { &bar->getAButton(), ParamData::naNonAutomatableParamId, ParamData::naHardwareAB },
        { &bar->getBButton(), ParamData::naNonAutomatableParamId, ParamData::naHardwareAB },
        { &bar->getAuditionButton(), ParamData::naNonAutomatableParamId, ParamData::naAuditingOption },
        { &bar->getAnalyserButton(), ParamData::naNonAutomatableParamId, ParamData::naAnalyserOnOff },
        { &bar->getAnalyserSettingsButton(), ParamData::naNonAutomatableParamId, ParamData::naAnalyserSettingsWindowOpen },
        { &bar->getPresetButton(), ParamData::naNonAutomatableParamId, ParamData::naSelectedPreset },
        { &bar->getSnapshotLabel(), ParamData::naNonAutomatableParamId, ParamData::naSnapshotVisible },
        { &bar->getSnapshotDown(), ParamData::naAutomatableParamId, ParamData::idSnapshot },
        { &bar->getSnapshotNumber(), ParamData::naAutomatableParamId, ParamData::idSnapshot },
        { &bar->getSnapshotUp(), ParamData::naAutomatableParamId, ParamData::idSnapshot },
    };

    for (const auto& c : cases)
    {
        // mouseEnter and mouseExit are called directly, with an event at the control's origin, and
        // exit resets the hint to -1.
        c.control->mouseEnter (mouseAt (*c.control, {}));
        EXPECT_EQ (valueOf (c.hintId), juce::var (c.index));
        c.control->mouseExit (mouseAt (*c.control, {}));
        EXPECT_EQ (valueOf (c.hintId), juce::var (-1));
    }
}

//==============================================================================
TEST_F (MenuBar, withoutAnAnalyserWindowTheSettingsButtonOpensNothing)
{
    // No window factory is set here, so the click writes true but no window is made.
    clickWithMouse (bar->getAnalyserSettingsButton());
    EXPECT_EQ (valueOf (ParamData::naAnalyserSettingsWindowOpen), juce::var (true));
    EXPECT_EQ (bar->getFftSettingsWindow(), nullptr);
}

TEST_F (MenuBar, theAnalyserSettingsWindowFollowsItsValueAndClosesWithTheBar)
{
    FakeSettingsWindow* window = nullptr;
    int made = 0;
    // Filled in by the factory from the request's host format, so the test can check what the
    // window would get.
    std::array<FftSettingsWindowOpener::RotaryModifiers, 4> modifiers {};

    bar->getFftSettingsWindowOpener().setWindowFactory ([&] (const FftSettingsWindowOpener::Request& request) {
        ++made;
        EXPECT_EQ (&request.manager, &manager());
        modifiers = FftSettingsWindowOpener::modifiersFor (request.hostFormat);
        window = new FakeSettingsWindow (request.onClose);
        return window;
    });

    // The window size is scaled by this factor: 720 x 200 at 1.3 gives 936 x 260.
    manager().setNonAutomatableParamValue (nullptr, ParamData::naScaleFactor, 1.3);
    clickWithMouse (bar->getAnalyserSettingsButton());
    ASSERT_EQ (bar->getFftSettingsWindow(), window);
    EXPECT_EQ (window->getWidth(), 936);  // nint (720 * 1.3)
    EXPECT_EQ (window->getHeight(), 260); // nint (200 * 1.3)
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isAlwaysOnTop());
    // The first control always uses Shift for fine adjust, whatever the host format; see
    // followTheHostFormat.
    EXPECT_TRUE (modifiers[0].fineAdjust.isShiftDown());

    // Escape in the window: the value and the button follow, the window goes.
    window->pressEscape();
    EXPECT_EQ (valueOf (ParamData::naAnalyserSettingsWindowOpen), juce::var (false));
    EXPECT_FALSE (bar->getAnalyserSettingsButton().getToggleState());
    EXPECT_EQ (bar->getFftSettingsWindow(), nullptr);

    // Opened from elsewhere, closed from elsewhere.
    manager().setNonAutomatableParamValue (nullptr, ParamData::naAnalyserSettingsWindowOpen, true);
    EXPECT_NE (bar->getFftSettingsWindow(), nullptr);
    EXPECT_TRUE (bar->getAnalyserSettingsButton().getToggleState());
    manager().setNonAutomatableParamValue (nullptr, ParamData::naAnalyserSettingsWindowOpen, false);
    EXPECT_EQ (bar->getFftSettingsWindow(), nullptr);

    // The editor closes while the window is open.
    clickWithMouse (bar->getAnalyserSettingsButton());
    // The SafePointer becomes null when the component is deleted, so it shows whether destroying
    // the bar took the window with it.
    juce::Component::SafePointer<juce::Component> lastWindow (bar->getFftSettingsWindow());
    ASSERT_NE (lastWindow, nullptr);
    bar.reset();
    EXPECT_EQ (lastWindow, nullptr);
    EXPECT_EQ (valueOf (ParamData::naAnalyserSettingsWindowOpen), juce::var (false));
    // Three windows were made: by the first click, by the outside write, and by the last click.
    EXPECT_EQ (made, 3);
}

TEST (AnalyserSettingsModifiers, followTheHostFormat)
{
    using juce::AudioProcessor;
    using juce::ModifierKeys;
    const ModifierKeys alt (ModifierKeys::altModifier), cmd (ModifierKeys::commandModifier), shift (ModifierKeys::shiftModifier);

    struct Case
    {
        AudioProcessor::WrapperType format;
        ModifierKeys reset, fineOthers;
    };

    // Each case gives the reset modifier for every control and the fine-adjust modifier for every
    // control after the first. For example, AAX resets with Alt and fine-adjusts controls 1 to 3
    // with Command, while control 0 uses Shift.
    for (const auto& c : { Case { AudioProcessor::wrapperType_VST3, cmd, shift }, Case { AudioProcessor::wrapperType_AudioUnit, alt, shift },
                           Case { AudioProcessor::wrapperType_AAX, alt, cmd }, Case { AudioProcessor::wrapperType_Standalone, cmd, shift } })
    {
        const auto m = FftSettingsWindowOpener::modifiersFor (c.format);

        for (size_t i = 0; i < m.size(); ++i)
        {
            EXPECT_EQ (m[i].resetToDefault, c.reset) << c.format << " control " << i;
            EXPECT_EQ (m[i].fineAdjust, i == 0 ? shift : c.fineOthers) << c.format << " control " << i;
        }
    }
}
