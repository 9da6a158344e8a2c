/*
 * Tests the main pop-up menu that the menu button opens: item order and texts with and without
 * Shift, ticks and texts that follow current values, each choice writing its value with the right
 * var type, command items, the analyser settings item, results that arrive after the bar is gone,
 * and the version line. Most tests read the pop-up the fixture recorded and call its onResult
 * directly with an item id. The last two run the framework's real menus on a display and choose
 * items through their accessibility handlers. ValueSpy records the vars written for one id, and
 * itemOnScreen finds an item by title in the front modal window.
 */
#include "MenuBarTestSupport.h"

#include <qv_test/DesktopWindows.h>

using namespace menubar_test;

namespace
{
struct MainPopupMenu : MenuBarFixture
{
    void SetUp() override
    {
        MenuBarFixture::SetUp();
        makeBar();
        spyOn (&commands);
    }

    void TearDown() override
    {
        // Resetting the global modifiers here keeps a Shift set by a test that failed partway from
        // carrying over into the next test.
        juce::ModifierKeys::currentModifiers = {};
        MenuBarFixture::TearDown();
    }

    /** Clicks the menu button with or without Shift held and returns what was shown. */
    ShownPopup& open (bool shift = false)
    {
        // The bar reads Shift from the global currentModifiers when the button is clicked, so it
        // is set just for the click and cleared right after.
        juce::ModifierKeys::currentModifiers = shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        clickWithMouse (bar->getButton (juce::QvMainMenu::menuButton));
        juce::ModifierKeys::currentModifiers = {};
        return lastShown();
    }

    /** Opens the menu and picks the item with that id, as the framework reports it. */
    void pick (int id)
    {
        auto& popup = open();
        // If no callback was recorded, ASSERT_NE ends this helper early and the calling test fails
        // without calling null.
        ASSERT_NE (popup.onResult, nullptr);
        // The id goes through the same callback the framework would call, and draining the queue
        // lets any posted work finish before the caller checks values.
        popup.onResult (id);
        qv_test::drainMessageQueue();
    }

    CommandSpy commands;
};

/** Sees the values other listeners see, with their types. */
struct ValueSpy : juce::QvParamsManager::NonAutomatableParamListener
{
    // noInitialValue keeps the current value out of values, so only writes made after construction
    // are recorded. The registration is a member, so it lasts as long as the spy does.
    ValueSpy (juce::QvParamsManager& manager, int watched)
        : registration (manager.addNonAutomatableParamListener (this, watched, juce::QvParamsManager::noInitialValue))
    {
    }

    void nonAutomatableParamValueChanged (int, juce::var value) override { values.add (value); }

    juce::Array<juce::var> values;
    juce::QvParamsManager::Registration registration;
};

// A one-character string used to build the graph-scale item texts.
const juce::String plusMinus = juce::String::charToString ((juce::juce_wchar) 0xb1);

/** The item with that text in the front pop-up window (the innermost modal
    component), as a screen reader sees it; null when there is none. */
juce::AccessibilityHandler* itemOnScreen (const juce::String& text)
{
    auto& modal = *juce::ModalComponentManager::getInstance();

    // With no modal component there is no pop-up window to search.
    if (modal.getNumModalComponents() == 0)
        return nullptr;

    // A depth-first search over child components that returns the first handler whose title
    // matches exactly. The std::function is captured by reference so the lambda can call itself.
    std::function<juce::AccessibilityHandler*(juce::Component&)> search = [&] (juce::Component& c) -> juce::AccessibilityHandler* {
        for (auto* child : c.getChildren())
        {
            if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                return handler;

            if (auto* found = search (*child))
                return found;
        }

        return nullptr;
    };

    return search (*modal.getModalComponent (0));
}
} // namespace

//==============================================================================
TEST_F (MainPopupMenu, itemsInOrderWithAndWithoutShift)
{
    // At a scale of 1.0 the "75%" item (id 11) is the one ticked.
    manager().setNonAutomatableParamValue (nullptr, ParamData::naScaleFactor, (double) 1.0f);
    manager().setNonAutomatableParamValue (nullptr, ParamData::naHintsVisible, true);
    manager().setNonAutomatableParamValue (nullptr, ParamData::naAnalyserOnOff, false);
    // The version line is the last item; it is disabled and has id 100.
    const auto version = MainMenu::getVersionLine() + " (disabled)=100";

    const juce::StringArray withoutShift {
        "Hide hints [x]=302", "-", "Recall hardware settings=15", "Auto audition=17", "-",
        "# LEVEL METER", "Type >", "Peak Hold >", "Graph scale >", "-",
        "Analyser On=206", "Analyser settings=102", "-",
        "# GUI SIZE:", "50%=10", "75% [x]=11", "100%=12", "-", version
    };

    auto& plain = open (false);
    EXPECT_EQ (describe (*plain.menu), withoutShift);
    EXPECT_EQ (plain.options.getTargetComponent(), &bar->getButton (juce::QvMainMenu::menuButton));
    EXPECT_EQ (plain.look, &bar->getBarLookAndFeel());

    auto withShift = withoutShift;
    // Each insert goes at index 17, just before the last separator, so after the three calls the
    // order is "-", Save, Load, then the original "-" and the version line.
    withShift.insert (17, "Load preset from file...=301");
    withShift.insert (17, "Save preset to file...=300");
    withShift.insert (17, "-");
    EXPECT_EQ (describe (*open (true).menu), withShift);

    // After the Shift opening, the bar's stored menu is the one shown last; the sub-menus match
    // the values set above.
    const auto& menu = *bar->getMainPopupMenu();
    EXPECT_EQ (describe (subMenuOf (menu, "Type")), juce::StringArray ({ "PEAK [x]=200", "RMS=201" }));
    EXPECT_EQ (describe (subMenuOf (menu, "Peak Hold")), juce::StringArray ({ "FAST [x]=202", "INF=203" }));
    EXPECT_EQ (describe (subMenuOf (menu, "Graph scale")), juce::StringArray (plusMinus + "6dB=205", plusMinus + "15dB [x]=204"));
}

TEST_F (MainPopupMenu, ticksAndTextsFollowTheCurrentValues)
{
    auto& m = manager();
    m.setNonAutomatableParamValue (nullptr, ParamData::naHintsVisible, false);
    m.setNonAutomatableParamValue (nullptr, ParamData::naAuditingOption, true);
    m.setNonAutomatableParamValue (nullptr, ParamData::naLevelMeterType, 1);
    m.setNonAutomatableParamValue (nullptr, ParamData::naLevelMeterPhTime, 1);
    m.setNonAutomatableParamValue (nullptr, ParamData::naGraphScale, 1);
    m.setNonAutomatableParamValue (nullptr, ParamData::naAnalyserOnOff, true);
    // 1.3 matches none of the three sizes, so no size item is ticked.
    m.setNonAutomatableParamValue (nullptr, ParamData::naScaleFactor, 1.3); // a size set with the resize corner

    const auto lines = describe (*open().menu);
    EXPECT_EQ (lines[0], "Show hints=302");
    EXPECT_EQ (lines[3], "Auto audition [x]=17");
    EXPECT_EQ (lines[10], "Analyser Off=206");
    // The items between "GUI SIZE" and the version line ("Plugin ...") are joined with "|" so one
    // comparison covers the whole size section.
    EXPECT_EQ (lines.joinIntoString ("|").fromFirstOccurrenceOf ("GUI SIZE", false, false).upToFirstOccurrenceOf ("Plugin", false, false),
               ":|50%=10|75%=11|100%=12|-|")
        << "no size is ticked at 1.3";

    const auto& menu = *bar->getMainPopupMenu();
    EXPECT_EQ (describe (subMenuOf (menu, "Type")), juce::StringArray ({ "PEAK=200", "RMS [x]=201" }));
    EXPECT_EQ (describe (subMenuOf (menu, "Peak Hold")), juce::StringArray ({ "FAST=202", "INF [x]=203" }));
    EXPECT_EQ (describe (subMenuOf (menu, "Graph scale")), juce::StringArray (plusMinus + "6dB [x]=205", plusMinus + "15dB=204"));
}

TEST_F (MainPopupMenu, eachChoiceWritesItsValueWithItsType)
{
    enum class Type
    {
        boolean,
        integer,
        real
    };

    struct Case
    {
        int item, id;
        juce::var expected;
        Type type;
    };

    // Scale choices store the float values 0.85f and 1.15f widened to double, so the expected
    // doubles are those rounded values and not 0.85 or 1.15.
    const Case cases[] = {
        { MainMenu::hintsItem, ParamData::naHintsVisible, true, Type::boolean },
        { MainMenu::hintsItem, ParamData::naHintsVisible, false, Type::boolean },
        { MainMenu::autoAuditionItem, ParamData::naAuditingOption, true, Type::boolean },
        { MainMenu::meterRmsItem, ParamData::naLevelMeterType, 1, Type::integer },
        { MainMenu::meterPeakItem, ParamData::naLevelMeterType, 0, Type::integer },
        { MainMenu::peakHoldInfItem, ParamData::naLevelMeterPhTime, 1, Type::integer },
        { MainMenu::peakHoldFastItem, ParamData::naLevelMeterPhTime, 0, Type::integer },
        { MainMenu::graphScale6Item, ParamData::naGraphScale, 1, Type::integer },
        { MainMenu::graphScale15Item, ParamData::naGraphScale, 0, Type::integer },
        { MainMenu::analyserOnOffItem, ParamData::naAnalyserOnOff, false, Type::boolean },
        { MainMenu::analyserOnOffItem, ParamData::naAnalyserOnOff, true, Type::boolean },
        { MainMenu::size50Item, ParamData::naScaleFactor, 0.8500000238418579, Type::real },
        { MainMenu::size75Item, ParamData::naScaleFactor, 1.0, Type::real },
        { MainMenu::size100Item, ParamData::naScaleFactor, 1.149999976158142, Type::real },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        // A new spy for each case, made before the pick, sees only that case's write.
        ValueSpy spy (manager(), c.id);
        pick (c.item);

        // Exactly one write per choice.
        ASSERT_EQ (spy.values.size(), 1);
        const auto& written = spy.values[0];
        EXPECT_TRUE (c.type == Type::boolean ? written.isBool() : c.type == Type::integer ? written.isInt()
                                                                                          : written.isDouble());
        // equalsWithSameType fails on a right value with the wrong type, such as int 1 where true
        // is expected.
        EXPECT_TRUE (written.equalsWithSameType (c.expected)) << written.toString();
    }

    // The bar's own buttons follow the switches it wrote.
    EXPECT_TRUE (bar->getAuditionButton().getToggleState());
    EXPECT_TRUE (bar->getAnalyserButton().getToggleState());

    // "100%" chosen is "100%" ticked at the next opening.
    pick (MainMenu::size100Item);
    EXPECT_TRUE (describe (*open().menu).contains ("100% [x]=12"));
    EXPECT_TRUE (commands.names.isEmpty());
    expectGesturesSettled();
}

TEST_F (MainPopupMenu, commandItemsSendTheirCommands)
{
    pick (MainMenu::recallHardwareItem);
    pick (MainMenu::savePresetToFileItem);
    pick (MainMenu::loadPresetFromFileItem);
    // The two file items each send their command and ask for a file dialog with the given title,
    // recorded in fileRequests.
    EXPECT_EQ (commands.names, juce::StringArray ({ "revertHardwareSettings", "Save hidden preset", "Load hidden preset" }));
    EXPECT_EQ (fileRequests, juce::StringArray ({ "Save preset...", "Load preset..." }));
}

TEST_F (MainPopupMenu, analyserSettingsOpensOnceAndDismissingChangesNothing)
{
    int made = 0;
    // The factory counts the windows it is asked for and returns a plain component.
    bar->getFftSettingsWindowOpener().setWindowFactory ([&] (const FftSettingsWindowOpener::Request&) { ++made; return new juce::Component(); });

    pick (MainMenu::analyserSettingsItem);
    EXPECT_EQ (valueOf (ParamData::naAnalyserSettingsWindowOpen), juce::var (true));
    EXPECT_TRUE (bar->getAnalyserSettingsButton().getToggleState());
    auto* window = bar->getFftSettingsWindow();

    // Choosing the item again while the window is open keeps the same window and makes no new one.
    pick (MainMenu::analyserSettingsItem);
    EXPECT_EQ (bar->getFftSettingsWindow(), window) << "the open window stays";
    EXPECT_EQ (made, 1);

    juce::MemoryBlock before;
    instance->getStateInformation (before);

    // 0 is the result of a dismissed menu, 1, 99 and -5 are ids this menu does not use, and the
    // version item is disabled; none of them may change the saved state or send a command.
    for (int result : { 0, 1, 99, -5, (int) MainMenu::versionItem })
        pick (result);

    juce::MemoryBlock after;
    instance->getStateInformation (after);
    EXPECT_EQ (before, after);
    EXPECT_TRUE (commands.names.isEmpty());
}

TEST_F (MainPopupMenu, aResultArrivingAfterTheBarIsGoneIsDropped)
{
    const auto hints = valueOf (ParamData::naHintsVisible);
    // The callback is copied before the bar is destroyed, so it can be called after the bar is
    // gone.
    auto callback = open().onResult;
    bar.reset();

    callback (MainMenu::hintsItem);
    callback (MainMenu::recallHardwareItem);
    qv_test::drainMessageQueue();
    EXPECT_EQ (valueOf (ParamData::naHintsVisible), hints);
    EXPECT_TRUE (commands.names.isEmpty());
}

TEST (MainMenuVersionLine, showsTheBuildMonthAndDay)
{
    struct Case
    {
        const char* compilerDate;
        const char* expected;
    };

    // The version is the project's, as the build gives it.
    const juce::String prefix ("Plugin version: " QV_PROJECT_VERSION " build-");

    // compilerDate uses the "Mmm dd yyyy" form of __DATE__, where a one-digit day is padded with a
    // space: "Dec  3" becomes "12-03".
    for (const auto& c : { Case { "Jan 12 2026", "01-12" },
                           Case { "Dec  3 2026", "12-03" },
                           Case { "Oct 31 2025", "10-31" } })
        EXPECT_EQ (MainMenu::versionLineForBuildDate (c.compilerDate), prefix + c.expected);

    EXPECT_TRUE (MainMenu::getVersionLine().startsWith (prefix));
    // The build part is always five characters, month and day as "MM-DD".
    EXPECT_EQ (MainMenu::getVersionLine().length(), (prefix + "MM-DD").length());
}

//==============================================================================
/** The framework's own asynchronous pop-up, in a real window on the test display. */
TEST_F (MainPopupMenu, aRealMenuDismissedOrOutlivingTheBarChangesNothing)
{
    if (! qv_test::prepareForDesktopWindows())
        GTEST_SKIP() << "no display";

    CommandSpy spy;
    spyOn (&spy);
    auto& desktop = juce::Desktop::getInstance();
    // The number of desktop windows is the baseline; each open menu adds one window.
    const auto windowsBefore = desktop.getNumComponents();
    const auto hintsBefore = valueOf (ParamData::naHintsVisible);

    MainMenu realBar (manager(), *instance);
    realBar.setBounds (0, 0, 1250, 31);
    realBar.openMenu();
    ASSERT_EQ (desktop.getNumComponents(), windowsBefore + 1) << "the menu opened a window";

    // Dismissal closes the window asynchronously, so the message loop runs until the count is back
    // to the baseline.
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return desktop.getNumComponents() == windowsBefore; }));

    realBar.getPresetMenu().openPresetMenu();
    ASSERT_EQ (desktop.getNumComponents(), windowsBefore + 1);
    {
        // This bar opens its menu and is destroyed at the end of the block while menus are still
        // open.
        MainMenu second (manager(), *instance);
        second.setBounds (0, 0, 1250, 31);
        second.openMenu();
    } // a bar goes while menus are open: its teardown dismisses them

    // The loop waits until every menu window opened in this test has closed; no hint value or
    // command may come of it.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return desktop.getNumComponents() == windowsBefore; }));
    qv_test::drainMessageQueue();
    EXPECT_EQ (valueOf (ParamData::naHintsVisible), hintsBefore);
    EXPECT_TRUE (spy.names.isEmpty());
    expectGesturesSettled();
}

/** Each item as the framework shows it: chosen on screen (sub-menus opened on
    the way) from the same starting values, it shows its tick, makes its one
    write or sends its one command, and leaves the bar's switches in step. */
TEST_F (MainPopupMenu, everyItemChosenOnScreenDoesItsWorkOnce)
{
    if (! qv_test::prepareForDesktopWindows())
        GTEST_SKIP() << "no display";

    // The bar shows its menus through the framework here, so items are chosen on screen.
    bar->setPopupDisplay (showMenuPopupWithFramework);
    int windowsMade = 0;
    bar->getFftSettingsWindowOpener().setWindowFactory ([&] (const FftSettingsWindowOpener::Request&) { ++windowsMade; return new juce::Component(); });

    struct Row
    {
        const char* path; // sub-menu texts and the item's text, joined by "/"
        bool ticked;
        // Rows without a write keep -1, so no ValueSpy is made for them.
        int writes = -1; // the internal value written, -1 for none
        juce::var value = {};
        const char* command = nullptr;
        bool shift = false;
    };

    using namespace ParamData;
    // The ticked column matches the starting values set at the top of each pass, for example RMS
    // ticked because naLevelMeterType is 1.
    const Row rows[] = {
        { "Hide hints", true, naHintsVisible, false },
        { "Recall hardware settings", false, -1, {}, "revertHardwareSettings" },
        { "Auto audition", false, naAuditingOption, true },
        { "Type/PEAK", false, naLevelMeterType, 0 },
        { "Type/RMS", true, naLevelMeterType, 1 },
        { "Peak Hold/FAST", true, naLevelMeterPhTime, 0 },
        { "Peak Hold/INF", false, naLevelMeterPhTime, 1 },
        { "Graph scale/\u00b16dB", false, naGraphScale, 1 },
        { "Graph scale/\u00b115dB", true, naGraphScale, 0 },
        { "Analyser On", false, naAnalyserOnOff, true },
        { "Analyser settings", false, naAnalyserSettingsWindowOpen, true },
        { "50%", false, naScaleFactor, (double) 0.85f },
        { "75%", true, naScaleFactor, 1.0 },
        { "100%", false, naScaleFactor, (double) 1.15f },
        { "Save preset to file...", false, -1, {}, "Save hidden preset", true },
        { "Load preset from file...", false, -1, {}, "Load hidden preset", true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.path);
        auto& m = manager();
        // Every row starts from the same values, so each tick and each write is judged from the
        // same state.
        m.setNonAutomatableParamValue (nullptr, naHintsVisible, true);
        m.setNonAutomatableParamValue (nullptr, naAuditingOption, false);
        m.setNonAutomatableParamValue (nullptr, naLevelMeterType, 1);
        m.setNonAutomatableParamValue (nullptr, naLevelMeterPhTime, 0);
        m.setNonAutomatableParamValue (nullptr, naGraphScale, 0);
        m.setNonAutomatableParamValue (nullptr, naAnalyserOnOff, false);
        m.setNonAutomatableParamValue (nullptr, naAnalyserSettingsWindowOpen, false);
        m.setNonAutomatableParamValue (nullptr, naScaleFactor, 1.0);
        commands.names.clear();
        windowsMade = 0;

        std::unique_ptr<ValueSpy> spy (row.writes >= 0 ? new ValueSpy (m, row.writes) : nullptr);
        // Shift is held only for the file rows, since those items are shown only with Shift.
        juce::ModifierKeys::currentModifiers = row.shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        clickWithMouse (bar->getButton (juce::QvMainMenu::menuButton));
        juce::ModifierKeys::currentModifiers = {};

        // The path is read as UTF-8 so the "±" in the graph-scale items splits and matches
        // correctly.
        const auto path = juce::StringArray::fromTokens (juce::CharPointer_UTF8 (row.path), "/", {});
        juce::AccessibilityHandler* item = nullptr;

        for (int i = 0; i < path.size(); ++i)
        {
            item = itemOnScreen (path[i]);
            ASSERT_NE (item, nullptr) << path[i];

            // Pressing an item on the path opens its sub-menu, so the next name is found in that
            // window; the last item is left unpressed until its tick has been checked.
            if (i < path.size() - 1)
                item->getActions().invoke (juce::AccessibilityActionType::press); // opens the sub-menu
        }

        EXPECT_EQ (item->getCurrentState().isChecked(), row.ticked);
        item->getActions().invoke (juce::AccessibilityActionType::press);
        // Choosing the item closes every menu window; the test waits for that before checking the
        // results.
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
        qv_test::drainMessageQueue();

        if (spy != nullptr)
        {
            ASSERT_EQ (spy->values.size(), 1);
            EXPECT_TRUE (spy->values[0].equalsWithSameType (row.value)) << spy->values[0].toString();
        }

        EXPECT_EQ (commands.names, row.command != nullptr ? juce::StringArray (row.command) : juce::StringArray());
        EXPECT_EQ (bar->getAuditionButton().getToggleState(), (bool) valueOf (naAuditingOption));
        EXPECT_EQ (bar->getAnalyserButton().getToggleState(), (bool) valueOf (naAnalyserOnOff));
        EXPECT_EQ (bar->getAnalyserSettingsButton().getToggleState(), (bool) valueOf (naAnalyserSettingsWindowOpen));
        // Only the analyser settings row may ask the factory for a window, and only once.
        EXPECT_EQ (windowsMade, row.writes == naAnalyserSettingsWindowOpen ? 1 : 0);
    }

    // The version line is shown but cannot be chosen.
    clickWithMouse (bar->getButton (juce::QvMainMenu::menuButton));
    auto* version = itemOnScreen (MainMenu::getVersionLine());
    ASSERT_NE (version, nullptr);
    // The version line has no press action, so it cannot be chosen.
    EXPECT_FALSE (version->getActions().contains (juce::AccessibilityActionType::press));
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
    expectGesturesSettled();
}
