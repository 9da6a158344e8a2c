/*
 * Adds the editor's own controls to the toolkit's menu bar and keeps them in step with the
 * parameter manager in both directions. Clicks become writes to the manager, gesture brackets
 * around snapshot steps, or named commands queued on the plug-in instance. Manager changes come
 * back through the listener callbacks and set button states without notification, so no click
 * handler fires again. The bar does not hear its own writes, so each handler that writes a value
 * also updates its own button. The main menu is built from current values and shown with its
 * actions removed; menuClosed rebuilds it and runs the chosen item's action. Every pop-up, the
 * preset and device selectors' included, goes through showPopup, which tests can replace.
 */
#include "gui/editor/MainMenu.h"

#include "gui/editor/MainMenuIcons.h"
#include "parameters/Ids.h"
#include "processor/PluginInstance.h"
#include "qv_core/commands/QvCommand.h"
#include "qv_gui/laf/QvLookAndFeel.h"

#include <cmath>

namespace
{
namespace Cmd = Ids::qvCalvexa;

/** Nearest integer, halves to the even one. */
int nint (float x)
{
    // The result follows the current floating-point rounding mode, round-to-nearest by default;
    // the layout in resized uses it for every size that is a fraction of the bar's height.
    return (int) std::nearbyint (x);
}

/** The internal values the bar follows, in the order it joins them, and
    whether it takes the current value on joining. */
struct FollowedValue
{
    // An internal value's index in the manager.
    int id;
    // sendInitialValue makes the registration deliver the current value to
    // nonAutomatableParamValueChanged at once; noInitialValue waits for the next change.
    juce::QvParamsManager::ListenerInitState initially;
};

// The settings-window flag joins without its current value, so a stored "open" does not open the
// window while the bar is being built; later changes still open or close it.
constexpr FollowedValue followedValues[] = {
    { ParamData::naIsConnected, juce::QvParamsManager::sendInitialValue },
    { ParamData::naHardwareAB, juce::QvParamsManager::sendInitialValue },
    { ParamData::naCanUndo, juce::QvParamsManager::sendInitialValue },
    { ParamData::naCanRedo, juce::QvParamsManager::sendInitialValue },
    { ParamData::naCanPaste, juce::QvParamsManager::sendInitialValue },
    { ParamData::naAuditingOption, juce::QvParamsManager::sendInitialValue },
    { ParamData::naAnalyserOnOff, juce::QvParamsManager::sendInitialValue },
    { ParamData::naAnalyserSettingsWindowOpen, juce::QvParamsManager::noInitialValue },
    { ParamData::naSelectedPreset, juce::QvParamsManager::sendInitialValue },
};

/** Takes the actions off a menu's items, sub-menus included. The framework
    runs a chosen item's action and reports its id too; the main menu is
    carried out from the reported id (menuClosed), so the menu on screen must
    not run the choice a second time. */
void removeItemActions (juce::PopupMenu& menu)
{
    // The iterator's second argument makes it walk into sub-menus too, so the Type, Peak Hold and
    // Graph scale entries lose their actions as well.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        it.getItem().action = nullptr;
}
} // namespace

//==============================================================================
MainMenu::MainMenu (CalvexaParamsManager& m, CalvexaPluginInstance& i, std::unique_ptr<DeviceSelector::UnitSource> units)
    : manager (m)
    , instance (i)
    , presetMenu (m, i, barLookAndFeel, showThroughBar())
    , deviceSelector (i, *this, getUsbButton(), std::move (units), showThroughBar())
    , fftSettings (m, i, [this] {
        // The window's close callback clears the flag and unticks the button without notification,
        // so the button's onClick does not run and reopen it.
        writeNonAutomatable (ParamData::naAnalyserSettingsWindowOpen, false);
        analyserSettingsButton.setToggleState (false, juce::dontSendNotification);
    })
{
    // Must be set before anything opens a pop-up; the preset and device selectors were given
    // showThroughBar, which reads this member only when they show something.
    showPopup = showMenuPopupWithFramework;

    // The snapshot stepper: one host gesture around each click of minus or plus.
    onSnapshotChanged = [this] (int index) { manager.setParamValue (this, ParamData::idSnapshot, (float) index); };

    // Mouse-down opens and mouse-up closes a gesture on the snapshot parameter, so the
    // setParamValue from onSnapshotChanged lands inside one host gesture per click.
    for (auto* stepper : { &getSnapshotDown(), &getSnapshotUp() })
    {
        stepper->onMouseDownFunc = [this] { manager.beginParamGesture (this, ParamData::idSnapshot); };
        stepper->onMouseUpFunc = [this] { manager.endParamGesture (this, ParamData::idSnapshot); };
    }

    aButton.setText ("A");
    bButton.setText ("B");
    // Audition and the two analyser buttons draw shapes from MainMenuIcons; A and B show text.
    auditionButton.setShape (MainMenuIcons::getButtonShapePath (MainMenuIcons::ButtonShape::audition));
    auditionButton.setTitle ("Audition");
    analyserButton.setShape (MainMenuIcons::getButtonShapePath (MainMenuIcons::ButtonShape::analyser));
    analyserSettingsButton.setShape (MainMenuIcons::getButtonShapePath (MainMenuIcons::ButtonShape::analyserSettings));

    // The preset buttons belong to presetMenu but become children of the bar, so it draws them and
    // places them in resized.
    for (juce::Component* c : { (juce::Component*) &getPresetPreviousButton(), (juce::Component*) &getPresetButton(),
                                (juce::Component*) &getPresetNextButton() })
        addAndMakeVisible (c);

    // The cast is to a reference, so the paste button must be a MenuBarTextButton.
    dynamic_cast<juce::MenuBarTextButton&> (getButton (pasteButton)).setAlternativeText ("To all");

    juce::MainMenuColours colours;

    // Without a QvLookAndFeel the A/B buttons keep default-constructed colours.
    if (auto* qv = dynamic_cast<juce::QvLookAndFeel*> (&getLookAndFeel()))
        colours = qv->menuColours;

    for (auto* b : { &aButton, &bButton })
    {
        b->setColours (colours);
        addAndMakeVisible (b);
    }

    bindButtons();

    for (auto* b : { &auditionButton, &analyserButton, &analyserSettingsButton })
    {
        // Clicking flips the toggle before onClick runs, so each handler in bindButtons reads the
        // new state.
        b->setClickingTogglesState (true);
        addAndMakeVisible (b);
    }

    // Registering delivers the initial values, which set the toggle states; bindButtons has
    // already run, and those updates send no notification.
    registerListeners();
    deviceSelector.connectionListChanged();
    // Applies the menu colours now; the framework calls lookAndFeelChanged only when the
    // look-and-feel changes.
    lookAndFeelChanged();
}

MainMenu::~MainMenu()
{
    // Clears the window flag and closes the window before the pop-ups are retired.
    manager.setNonAutomatableParamValue (this, ParamData::naAnalyserSettingsWindowOpen, false);
    fftSettings.open (false);

    for (auto* menu : { &mainPopup, &pastePopup })
        retireMenuPopup (*menu);
}

ShowMenuPopup MainMenu::showThroughBar()
{
    // Captures the bar, not the current showPopup, so a display set later through setPopupDisplay
    // also reaches the preset and device selectors. They are members destroyed before showPopup.
    return [this] (juce::PopupMenu& menu, juce::LookAndFeel& look, const juce::PopupMenu::Options& options,
                   std::function<void (int)> onResult) { showPopup (menu, look, options, std::move (onResult)); };
}

void MainMenu::bindButtons()
{
    getButton (undoButton).onClick = [this] { sendCommand (Cmd::undo); };
    getButton (redoButton).onClick = [this] { sendCommand (Cmd::redo); };
    getButton (copyButton).onClick = [this] { sendCommand (Cmd::copy); };
    getButton (resetButton).onClick = [this] { sendCommand (Cmd::resetPreset); };
    getButton (pasteButton).onClick = [this] {
        // A right click opens the one-item "paste to all" menu instead of pasting.
        if (getButton (pasteButton).isRightButtonClick())
            openPastePopup();
        else
            sendCommand (Cmd::paste);
    };

    // The bar hears its own A/B writes through nothing, so it shows them itself.
    aButton.onClick = [this] {
        // Clicking B writes 1; the direct call reads it back through valueOf and ticks B and
        // unticks A.
        manager.setNonAutomatableParamValue (this, ParamData::naHardwareAB, 0);
        nonAutomatableParamValueChanged (ParamData::naHardwareAB, 0);
    };
    bButton.onClick = [this] {
        manager.setNonAutomatableParamValue (this, ParamData::naHardwareAB, 1);
        nonAutomatableParamValueChanged (ParamData::naHardwareAB, 1);
    };

    // Both handlers publish the toggle state just flipped by the click.
    auditionButton.onClick = [this] { manager.setNonAutomatableParamValue (this, ParamData::naAuditingOption, auditionButton.getToggleState()); };
    analyserButton.onClick = [this] { manager.setNonAutomatableParamValue (this, ParamData::naAnalyserOnOff, analyserButton.getToggleState()); };
    analyserSettingsButton.onClick = [this] {
        const auto open = analyserSettingsButton.getToggleState();
        // The window is opened or closed here, because this write is not heard by the bar's own
        // listener.
        manager.setNonAutomatableParamValue (this, ParamData::naAnalyserSettingsWindowOpen, open);
        openFftSettingsWindow (open);
    };

    constexpr auto automatableHint = ParamData::naAutomatableParamId;
    constexpr auto nonAutomatableHint = ParamData::naNonAutomatableParamId;
    // Hovering a widget publishes its index in the automatable or internal hint slot; A and B
    // share one index, and so do the three snapshot widgets.
    aButton.setHintParamId (manager, nonAutomatableHint, ParamData::naHardwareAB);
    bButton.setHintParamId (manager, nonAutomatableHint, ParamData::naHardwareAB);
    auditionButton.setHintParamId (manager, nonAutomatableHint, ParamData::naAuditingOption);
    analyserButton.setHintParamId (manager, nonAutomatableHint, ParamData::naAnalyserOnOff);
    analyserSettingsButton.setHintParamId (manager, nonAutomatableHint, ParamData::naAnalyserSettingsWindowOpen);
    getSnapshotLabel().setHintParamId (manager, nonAutomatableHint, ParamData::naSnapshotVisible);
    getSnapshotDown().setHintParamId (manager, automatableHint, ParamData::idSnapshot);
    getSnapshotNumber().setHintParamId (manager, automatableHint, ParamData::idSnapshot);
    getSnapshotUp().setHintParamId (manager, automatableHint, ParamData::idSnapshot);
}

void MainMenu::registerListeners()
{
    using juce::QvParamsManager;

    // Only the snapshot index takes its current value, so the stepper shows the number at once.
    registrations.add (manager.addParamListener (this, ParamData::idSnapshot, QvParamsManager::sendInitialValue));

    // The indices below the snapshot index are followed without their values; their changes only
    // make presetMenu re-check the preset. Indices above it are not followed.
    for (int id = 0; id < ParamData::idSnapshot; ++id)
        registrations.add (manager.addParamListener (this, id, QvParamsManager::noInitialValue));

    for (const auto& followed : followedValues)
        registrations.add (manager.addNonAutomatableParamListener (this, followed.id, followed.initially));
}

void MainMenu::sendCommand (const juce::Identifier& name)
{
    // Each click queues a fresh command named `name`, owned by the instance from here on.
    instance.sendCommand (std::make_unique<juce::QvCommand> (name));
}

juce::var MainMenu::valueOf (int id) const
{
    return manager.getNonAutomatableParamValue (id);
}

void MainMenu::writeNonAutomatable (int id, const juce::var& value)
{
    manager.setNonAutomatableParamValue (this, id, value);
}

//==============================================================================
void MainMenu::setMainColoursOn (juce::MenuBarButton& button)
{
    juce::MainMenuColours colours;

    if (auto* qv = dynamic_cast<juce::QvLookAndFeel*> (&getLookAndFeel()))
        colours = qv->menuColours;

    button.setColours (colours);
}

void MainMenu::lookAndFeelChanged()
{
    QvMainMenu::lookAndFeelChanged();

    for (juce::MenuBarButton* b : { (juce::MenuBarButton*) &analyserButton, (juce::MenuBarButton*) &analyserSettingsButton,
                                    (juce::MenuBarButton*) &getPresetPreviousButton(), (juce::MenuBarButton*) &getPresetButton(),
                                    (juce::MenuBarButton*) &getPresetNextButton(), (juce::MenuBarButton*) &auditionButton })
        setMainColoursOn (*b);

    repaint();
}

void MainMenu::resized()
{
    QvMainMenu::resized();

    const auto H = getHeight();
    const auto h = (float) H;
    const auto w = (float) getWidth();
    const auto& menu = getButton (menuButton);
    const auto& undo = getButton (undoButton);
    auto& presetPrevious = getPresetPreviousButton();
    auto& presetButton = getPresetButton();
    auto& presetNext = getPresetNextButton();

    // The preset selector sits centred between the menu and the undo buttons.
    const auto presetWidth = (int) (0.17f * w);
    // Centres the selector in the gap: with w = 1000, the menu's right at 100 and undo at 500, the
    // width is 170 and x is 100 + (400 - 170) / 2 = 215.
    const auto presetX = (int) ((float) menu.getRight() + ((float) (undo.getX() - menu.getRight()) - 0.17f * w) / 2.0f);
    presetButton.setBounds (presetX, 0, presetWidth, H);
    presetButton.setContentHeight (0.6f * h);
    // Previous and next are squares of the bar's height, one on each side of the selector.
    presetPrevious.setBounds (presetX - H, 0, H, H);
    presetNext.setBounds (presetButton.getRight(), 0, H, H);
    presetPrevious.setContentHeight (0.4f * h);
    presetNext.setContentHeight (0.4f * h);

    const auto& link = getUsbButton();
    // With H = 30 and the link at x 900: 900 - 24 - 60 gives aX 816, so A spans 816 to 846 and B
    // spans 846 to 876. A hidden link puts them against the right edge.
    const auto aX = (link.isVisible() ? link.getX() : getWidth()) - nint (0.8f * h) - 2 * H;
    aButton.setBounds (aX, 0, H, H);
    bButton.setBounds (aButton.getRight(), 0, H, H);
    aButton.setContentHeight (0.6f * h);
    bButton.setContentHeight (0.6f * h);

    // Audition, analyser and its settings around the middle of the gap between
    // "Reset" and the A/B pair.
    const auto resetRight = getButton (resetButton).getRight();
    // Integer midpoint: with Reset's right at 600 and aX 816, mid is 708, so settings is at 708
    // (24 wide), analyser at 669 (39 wide) and audition at 708 - 39 - 48 = 621.
    const auto mid = resetRight + (aX - resetRight) / 2;
    const auto analyserWidth = nint (1.3f * h);

    analyserSettingsButton.setBounds (mid, 0, nint (0.8f * h), H);
    analyserSettingsButton.setContentHeight (0.7f * h);
    analyserButton.setBounds (mid - analyserWidth, 0, analyserWidth, H);
    analyserButton.setContentHeight (0.65f * h);
    auditionButton.setBounds (mid - analyserWidth - nint (1.6f * h), 0, H, H);
    auditionButton.setContentHeight (0.8f * h);
}

//==============================================================================
void MainMenu::paramValueChanged (AutomatableParamListener* source, int id, float value)
{
    // Runs for every followed change, the bar's own included; the snapshot number is only updated
    // for changes from other sources, so a stepper click does not set it twice.
    presetMenu.parameterChanged();

    if (source != this)
        paramValueChanged (id, value);
}

void MainMenu::paramValueChanged (int id, float value)
{
    // The value is truncated to an integer snapshot number.
    if (id == ParamData::idSnapshot)
        setSnapNo ((int) value);
}

void MainMenu::nonAutomatableParamValueChanged (int id, juce::var value)
{
    switch (id)
    {
    case ParamData::naIsConnected:
        getUsbButton().setConnected ((bool) value);
        break;

    case ParamData::naHardwareAB:
    {
        // Reads the stored value rather than `value`, so the direct calls from the A/B handlers
        // and the manager's callback act alike; a value other than 0 or 1 leaves both buttons
        // unticked.
        const auto bank = (int) valueOf (ParamData::naHardwareAB);
        aButton.setToggleState (bank == 0, juce::dontSendNotification);
        bButton.setToggleState (bank == 1, juce::dontSendNotification);
        break;
    }

    case ParamData::naCanUndo:
        getButton (undoButton).setEnabled ((bool) value);
        break;

    case ParamData::naCanRedo:
        getButton (redoButton).setEnabled ((bool) value);
        break;

    case ParamData::naCanPaste:
        getButton (pasteButton).setEnabled ((bool) value);
        break;

    case ParamData::naAnalyserOnOff:
        analyserButton.setToggleState ((bool) value, juce::dontSendNotification);
        break;

    case ParamData::naAnalyserSettingsWindowOpen:
        // Opens or closes the window first, then matches the button to the flag.
        openFftSettingsWindow ((bool) value);
        analyserSettingsButton.setToggleState ((bool) value, juce::dontSendNotification);
        break;

    case ParamData::naAuditingOption:
        auditionButton.setToggleState ((bool) value, juce::dontSendNotification);
        break;

    case ParamData::naSelectedPreset:
        presetMenu.showSelectedPreset (value);
        break;

    default:
        break;
    }
}

void MainMenu::openDeviceSelector()
{
    deviceSelector.open();
}

//==============================================================================
void MainMenu::openPastePopup()
{
    // The previous paste menu is retired and a new one built on each opening. Its item keeps its
    // action and no result callback is passed, so the framework itself runs the choice.
    retireMenuPopup (pastePopup);
    pastePopup = std::make_unique<juce::PopupMenu>();

    pastePopup->addItem (menuItem (1, "Paste to all snapshots", false, [this] { sendCommand (Cmd::pasteToAll); }));

    pastePopup->setLookAndFeel (&barLookAndFeel);
    showPopup (*pastePopup, barLookAndFeel, juce::PopupMenu::Options().withTargetComponent (&getButton (pasteButton)), nullptr);
}

//==============================================================================
juce::String MainMenu::versionLineForBuildDate (const char* compilerDate)
{
    // __DATE__ reads "Mmm dd yyyy", the day padded with a space.
    const auto date = juce::String (compilerDate);
    const auto months = juce::StringArray::fromTokens ("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", false);
    // An unknown month token gives indexOf -1, so the month becomes 0 and prints as "00".
    const auto month = months.indexOf (date.substring (0, 3)) + 1;
    // Characters 4 and 5 hold the day; a space-padded " 5" trims to 5 and prints as "05". The day
    // is then clamped to 0 ... 31.
    const auto day = date.substring (4, 6).trim().getIntValue();

    // QV_PRODUCT_VERSION is joined to the literals when compiling, so it must expand to a string
    // literal.
    return "Plugin version: " QV_PRODUCT_VERSION " build-" + juce::String (month).paddedLeft ('0', 2) + "-"
           + juce::String (juce::jlimit (0, 31, day)).paddedLeft ('0', 2);
}

juce::String MainMenu::getVersionLine()
{
    return versionLineForBuildDate (__DATE__);
}

juce::PopupMenu::Item MainMenu::menuItem (int id, juce::String text, bool ticked, std::function<void()> action)
{
    // The action checks this pointer when it runs, so a choice arriving after the bar is destroyed
    // does nothing.
    juce::Component::SafePointer<MainMenu> safeThis (this);
    juce::PopupMenu::Item item (std::move (text));
    item.itemID = id;
    item.isTicked = ticked;
    item.action = [safeThis, action = std::move (action)] {
        if (safeThis != nullptr)
            action();
    };
    return item;
}

std::function<void()> MainMenu::writing (int id, juce::var value)
{
    // Captures the bar directly; this is used only inside menuItem's guarded action.
    return [this, id, value] { writeNonAutomatable (id, value); };
}

juce::PopupMenu MainMenu::buildMainMenu (bool withFileItems)
{
    using namespace ParamData;
    juce::PopupMenu menu;

    const auto hintsVisible = (bool) valueOf (naHintsVisible);
    menu.addItem (menuItem (hintsItem, juce::String (hintsVisible ? "Hide" : "Show") + " hints", hintsVisible, [this] {
        // Written with no source, unlike writeNonAutomatable, so the bar is not treated as the
        // sender.
        manager.setNonAutomatableParamValue (nullptr, naHintsVisible, ! (bool) valueOf (naHintsVisible));
    }));
    menu.addSeparator();
    menu.addItem (menuItem (recallHardwareItem, "Recall hardware settings", false, [this] { sendCommand (Cmd::revertHardwareSettings); }));
    menu.addItem (menuItem (autoAuditionItem, "Auto audition", (bool) valueOf (naAuditingOption), [this] {
        // Flips the stored value at the time of choosing and updates the audition button itself,
        // because the bar does not hear this write.
        const auto audition = ! (bool) valueOf (naAuditingOption);
        writeNonAutomatable (naAuditingOption, audition);
        auditionButton.setToggleState (audition, juce::dontSendNotification);
    }));
    menu.addSeparator();

    menu.addSectionHeader ("LEVEL METER");

    const auto meterType = (double) valueOf (naLevelMeterType);
    juce::PopupMenu type;
    // Any stored value at or below 0 ticks PEAK; the items write 0 or 1.
    type.addItem (menuItem (meterPeakItem, "PEAK", meterType <= 0.0, writing (naLevelMeterType, 0)));
    type.addItem (menuItem (meterRmsItem, "RMS", meterType > 0.0, writing (naLevelMeterType, 1)));
    menu.addSubMenu ("Type", type);

    const auto peakHold = (double) valueOf (naLevelMeterPhTime);
    juce::PopupMenu hold;
    hold.addItem (menuItem (peakHoldFastItem, "FAST", peakHold <= 0.0, writing (naLevelMeterPhTime, 0)));
    hold.addItem (menuItem (peakHoldInfItem, "INF", peakHold > 0.0, writing (naLevelMeterPhTime, 1)));
    menu.addSubMenu ("Peak Hold", hold);

    const auto graphScale = (double) valueOf (naGraphScale);
    const auto plusMinus = juce::String::charToString ((juce::juce_wchar) 0xb1);
    juce::PopupMenu scale;
    // A positive value means ±6dB, so 6dB writes 1 and 15dB writes 0, listed in that order.
    scale.addItem (menuItem (graphScale6Item, plusMinus + "6dB", graphScale > 0.0, writing (naGraphScale, 1)));
    scale.addItem (menuItem (graphScale15Item, plusMinus + "15dB", graphScale <= 0.0, writing (naGraphScale, 0)));
    menu.addSubMenu ("Graph scale", scale);
    menu.addSeparator();

    // The bar's analyser button follows through its own listener.
    menu.addItem (menuItem (analyserOnOffItem, (bool) valueOf (naAnalyserOnOff) ? "Analyser Off" : "Analyser On", false, [this] {
        manager.setNonAutomatableParamValue (nullptr, naAnalyserOnOff, ! (bool) valueOf (naAnalyserOnOff));
    }));
    menu.addItem (menuItem (analyserSettingsItem, "Analyser settings", false, [this] {
        // Choosing it while the window is open does nothing, so the window is not reopened.
        if ((bool) valueOf (naAnalyserSettingsWindowOpen))
            return;

        writeNonAutomatable (naAnalyserSettingsWindowOpen, true);
        openFftSettingsWindow (true);
        analyserSettingsButton.setToggleState (true, juce::dontSendNotification);
    }));
    menu.addSeparator();

    menu.addSectionHeader ("GUI SIZE:");

    // The sizes are 32-bit values, compared as such and stored as doubles.
    struct Size
    {
        MainMenuItem id;
        const char* text;
        float scaleFactor;
    };

    // A stored 0.85f, read as a double and narrowed back to float, equals 0.85f exactly, so the
    // equality test ticks the current size.
    const auto scaleFactor = (float) (double) valueOf (naScaleFactor);

    for (const auto& size : { Size { size50Item, "50%", 0.85f }, Size { size75Item, "75%", 1.0f }, Size { size100Item, "100%", 1.15f } })
        menu.addItem (menuItem (size.id, size.text, scaleFactor == size.scaleFactor, writing (naScaleFactor, (double) size.scaleFactor)));

    if (withFileItems)
    {
        menu.addSeparator();
        menu.addItem (menuItem (savePresetToFileItem, "Save preset to file...", false, [this] { sendCommand (Cmd::saveHiddenPreset); }));
        menu.addItem (menuItem (loadPresetFromFileItem, "Load preset from file...", false, [this] { sendCommand (Cmd::loadHiddenPreset); }));
    }

    menu.addSeparator();
    // The version line is disabled and has no action, so menuClosed finds nothing to run for its
    // id.
    menu.addItem (juce::PopupMenu::Item (getVersionLine()).setID (versionItem).setEnabled (false));
    return menu;
}

void MainMenu::openMenu()
{
    // Shift is read at the moment the menu opens.
    const auto withFileItems = juce::ModifierKeys::getCurrentModifiers().isShiftDown();

    // The old menu drops the bar's look-and-feel before the reset below destroys it.
    if (mainPopup != nullptr)
        mainPopup->setLookAndFeel (nullptr);

    mainPopup = std::make_unique<juce::PopupMenu> (buildMainMenu (withFileItems));
    // With the actions removed, only menuClosed carries out the choice, once.
    removeItemActions (*mainPopup);
    mainPopup->setLookAndFeel (&barLookAndFeel);

    juce::Component::SafePointer<MainMenu> safeThis (this);
    showPopup (*mainPopup, barLookAndFeel, juce::PopupMenu::Options().withTargetComponent (&getButton (menuButton)),
               [safeThis] (int result) {
                   if (safeThis != nullptr)
                       safeThis->menuClosed (result);
               });
}

void MainMenu::menuClosed (int result)
{
    if (result == 0)
        return;

    // Every item can be carried out, the ones shown only with Shift too.
    const auto items = buildMainMenu (true);

    for (juce::PopupMenu::MenuItemIterator it (items, true); it.next();)
    {
        if (it.getItem().itemID == result && it.getItem().action != nullptr)
        {
            // Runs a copy of the action; the menu it came from is local and is destroyed on
            // return.
            const auto action = it.getItem().action;
            action();
            return;
        }
    }
}

//==============================================================================
void MainMenu::openFftSettingsWindow (bool open)
{
    // Called both from the button and menu handlers and from the manager's listener, so the window
    // follows the flag whichever side changed it.
    fftSettings.open (open);
}
