#include "gui/editor/MainMenu.h"

#include "gui/editor/MainMenuIcons.h"
#include "gui/theme/Cvx_GUI.h"
#include "parameters/Ids.h"
#include "processor/PluginInstance.h"
#include "qv_core/commands/QvCommand.h"
#include "qv_gui/laf/QvLookAndFeel.h"
#include "qv_gui/menubar/MenuBarIcons.h"

#include <cmath>
#include <limits>

namespace
{
using Status = CalvexaHidManager::ConnectionStatus;
namespace Cmd = Ids::qvCalvexa;

/** Nearest integer, halves to the even one. */
int nint (float x)
{
    return (int) std::nearbyint (x);
}

/** The analyser settings window's size at scale factor 1. */
constexpr float fftWindowWidth = 720.0f, fftWindowHeight = 200.0f;

/** Deeper preset folders than this are left out of the menu, as they are
        left out of the preset list. */
constexpr int maxPresetMenuDepth = PresetFiles::maxFolderDepth;

/** The component ID the editor's main view carries, so that the device
        selector can open inside it. */
const juce::String mainViewComponentId ("CalvexaView");

/** The unit manager of the instance, as the device selector uses it. */
class HardwareManagerUnits : public MainMenu::UnitSource
{
public:
    explicit HardwareManagerUnits (CalvexaHidManager* m)
        : manager (m) {}

    juce::Array<Status> getConnectionList() override
    {
        if (manager == nullptr)
            return {};

        return *manager->getConnectionList();
    }

    void addListener (CalvexaHidManager::ConnectionListListener* l) override
    {
        if (manager != nullptr)
            manager->addConnectionListListener (l);
    }

    void removeListener (CalvexaHidManager::ConnectionListListener* l) override
    {
        if (manager != nullptr)
            manager->removeConnectionListListener (l);
    }

private:
    CalvexaHidManager* manager;
};

void showWithFramework (juce::PopupMenu& menu, juce::LookAndFeel&, const juce::PopupMenu::Options& options,
                        std::function<void (int)> onResult)
{
    if (onResult == nullptr)
        menu.showMenuAsync (options);
    else
        menu.showMenuAsync (options, std::move (onResult));
}

/** Starts the desktop's opener with the folder as its own argument: no
        shell ever reads the path. */
std::unique_ptr<juce::ChildProcess> startFileManager (const juce::File& folder)
{
    auto process = std::make_unique<juce::ChildProcess>();

    if (! process->start (juce::StringArray { "xdg-open", folder.getFullPathName() }, 0))
        return {};

    return process;
}
} // namespace

//==============================================================================
/** One row of the device selector: a unit's serial number and its CONNECT or
    DISCONNECT button, or, while the unit cannot be opened, the reason on a
    second line. The row itself does not trigger the menu. */
class MainMenu::DeviceComponent : public juce::PopupMenu::CustomComponent
{
public:
    DeviceComponent (std::optional<int> serial, qvhid::OpenResult failure, bool isEnabled, bool isInUse)
        : CustomComponent (false)
        , serialNumber (serial)
        , openFailure (failure)
        , problem (deviceProblemText (failure))
        , enabled (isEnabled)
        , inUse (isInUse)
    {
    }

    void paint (juce::Graphics& g) override
    {
        juce::Colour text;

        if (isItemHighlighted() && enabled)
        {
            g.setColour (juce::Colour (0x3d414141));
            g.fillRect (1, 1, getWidth() - 2, getHeight() - 2);
            text = juce::Colour (inUse ? 0xff0092ff : 0xffa0a0a0);
        }
        else
        {
            text = juce::Colour (! enabled ? 0x80a0a0a0 : inUse ? 0xbf0092ff
                                                                : 0xbfa0a0a0);
        }

        g.setColour (text);
        g.setFont (Cvx_GUI::qv_latoFont.withHeight (14.0f));
        auto area = juce::Rectangle<int> (10, 0, getWidth() - 10, getHeight());

        if (problem.isEmpty())
        {
            g.drawText (deviceRowText (serialNumber, openFailure), area, juce::Justification::centredLeft, true);
            return;
        }

        // A row with a reason is taller and has no button: the reason takes a
        // line of its own, as legible as an enabled row's text.
        area = area.reduced (0, 2);
        g.drawText (deviceRowText (serialNumber, openFailure), area.removeFromTop (problemLineTop - 2), juce::Justification::centredLeft, true);
        g.setColour (juce::Colour (0xbfa0a0a0));
        g.setFont (Cvx_GUI::qv_latoFont.withHeight (12.0f));
        g.drawText (problem, area, juce::Justification::centredLeft, true);
    }

    void resized() override
    {
        button.setBounds (getWidth() - 100, 4, 98, getHeight() - 8);
    }

    void getIdealSize (int& idealWidth, int& idealHeight) override
    {
        idealWidth = 270;
        idealHeight = problem.isEmpty() ? 24 : 38;
    }

    static constexpr int problemLineTop = 20;

    const std::optional<int> serialNumber;
    const qvhid::OpenResult openFailure;
    const juce::String problem;
    const bool enabled;
    const bool inUse;
    juce::TextButton button;
};

//==============================================================================
void MainMenu::PresetBut::setFont (bool modified)
{
    const auto height = getFont().getHeight();
    MenuBarTextButton::setFont ((modified ? Cvx_GUI::qv_latoItalicFont : Cvx_GUI::qv_latoFont).withHeight (height));

    if (modified)
        setText ("*" + getText());

    shownModified = modified;
    repaint();
}

//==============================================================================
MainMenu::MainMenu (CalvexaParamsManager& m, CalvexaPluginInstance& i, std::unique_ptr<UnitSource> unitSource)
    : manager (m)
    , instance (i)
    , units (unitSource != nullptr ? std::move (unitSource) : std::make_unique<HardwareManagerUnits> (i.getDeviceManager()))
{
    showPopup = showWithFramework;
    openFolderInFileManager = [this] (const juce::File& folder) {
        // Asking whether the last opener still runs also reaps it once it ended.
        if (folderOpener != nullptr)
            folderOpener->isRunning();

        folderOpener = startFileManager (folder);
    };

    // The snapshot stepper: one host gesture around each click of minus or plus.
    onSnapshotChanged = [this] (int index) { manager.setParamValue (this, ParamData::idSnapshot, (float) index); };

    for (auto* stepper : { &getSnapshotDown(), &getSnapshotUp() })
    {
        stepper->onMouseDownFunc = [this] { manager.beginParamGesture (this, ParamData::idSnapshot); };
        stepper->onMouseUpFunc = [this] { manager.endParamGesture (this, ParamData::idSnapshot); };
    }

    aButton.setText ("A");
    bButton.setText ("B");
    auditionButton.setShape (MainMenuIcons::getButtonShapePath (MainMenuIcons::ButtonShape::audition));
    auditionButton.setTitle ("Audition");
    analyserButton.setShape (MainMenuIcons::getButtonShapePath (MainMenuIcons::ButtonShape::analyser));
    analyserSettingsButton.setShape (MainMenuIcons::getButtonShapePath (MainMenuIcons::ButtonShape::analyserSettings));

    presetPrevious.setShape (juce::MenuBarIcons::getMinusIcon());
    presetButton.setText ("Default");
    presetNext.setShape (juce::MenuBarIcons::getPlusIcon());

    for (juce::Component* c : { (juce::Component*) &presetPrevious, (juce::Component*) &presetButton, (juce::Component*) &presetNext })
        addAndMakeVisible (c);

    instance.rescanPresetFiles (presetFiles, false, false);

    if (presetFiles.isEmpty())
        instance.createDefaultPresetsFile();

    dynamic_cast<juce::MenuBarTextButton&> (getButton (pasteButton)).setAlternativeText ("To all");

    juce::MainMenuColours colours;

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
        b->setClickingTogglesState (true);
        addAndMakeVisible (b);
    }

    registerListeners();
    connectionListChanged();
    lookAndFeelChanged();
}

MainMenu::~MainMenu()
{
    manager.setNonAutomatableParamValue (this, ParamData::naAnalyserSettingsWindowOpen, false);
    delete fftSettingsWindow.getComponent();

    for (int id = 0; id < ParamData::numAutomatableParams; ++id)
        manager.removeParamListener (this, id);

    for (int id : { ParamData::naIsConnected, ParamData::naHardwareAB, ParamData::naCanUndo, ParamData::naCanRedo,
                    ParamData::naCanPaste, ParamData::naAuditingOption, ParamData::naAnalyserOnOff,
                    ParamData::naAnalyserSettingsWindowOpen, ParamData::naSelectedPreset })
        manager.removeNonAutomatableParamListener (this, id);

    instance.removeCommandListener (this);
    units->removeListener (this);

    for (auto* menu : { &mainPopup, &devicePopup, &presetPopup, &pastePopup })
        retire (*menu);
}

void MainMenu::retire (std::unique_ptr<juce::PopupMenu>& menu)
{
    if (menu == nullptr)
        return;

    menu->setLookAndFeel (nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    menu->clear();
    menu.reset();
}

void MainMenu::bindButtons()
{
    getButton (undoButton).onClick = [this] { sendCommand (Cmd::undo); };
    getButton (redoButton).onClick = [this] { sendCommand (Cmd::redo); };
    getButton (copyButton).onClick = [this] { sendCommand (Cmd::copy); };
    getButton (resetButton).onClick = [this] { sendCommand (Cmd::resetPreset); };
    getButton (pasteButton).onClick = [this] {
        if (getButton (pasteButton).isRightButtonClick())
            openPastePopup();
        else
            sendCommand (Cmd::paste);
    };

    // The bar hears its own A/B writes through nothing, so it shows them itself.
    aButton.onClick = [this] {
        manager.setNonAutomatableParamValue (this, ParamData::naHardwareAB, 0);
        nonAutomatableParamValueChanged (ParamData::naHardwareAB, 0);
    };
    bButton.onClick = [this] {
        manager.setNonAutomatableParamValue (this, ParamData::naHardwareAB, 1);
        nonAutomatableParamValueChanged (ParamData::naHardwareAB, 1);
    };

    auditionButton.onClick = [this] { manager.setNonAutomatableParamValue (this, ParamData::naAuditingOption, auditionButton.getToggleState()); };
    analyserButton.onClick = [this] { manager.setNonAutomatableParamValue (this, ParamData::naAnalyserOnOff, analyserButton.getToggleState()); };
    analyserSettingsButton.onClick = [this] {
        const auto open = analyserSettingsButton.getToggleState();
        manager.setNonAutomatableParamValue (this, ParamData::naAnalyserSettingsWindowOpen, open);
        openFftSettingsWindow (open);
    };

    presetPrevious.onClick = [this] { stepPreset (-1); };
    presetButton.onClick = [this] { openPresetMenu(); };
    presetNext.onClick = [this] { stepPreset (1); };

    constexpr auto automatableHint = ParamData::naAutomatableParamId;
    constexpr auto nonAutomatableHint = ParamData::naNonAutomatableParamId;
    aButton.setHintParamId (manager, nonAutomatableHint, ParamData::naHardwareAB);
    bButton.setHintParamId (manager, nonAutomatableHint, ParamData::naHardwareAB);
    auditionButton.setHintParamId (manager, nonAutomatableHint, ParamData::naAuditingOption);
    analyserButton.setHintParamId (manager, nonAutomatableHint, ParamData::naAnalyserOnOff);
    analyserSettingsButton.setHintParamId (manager, nonAutomatableHint, ParamData::naAnalyserSettingsWindowOpen);
    presetButton.setHintParamId (manager, nonAutomatableHint, ParamData::naSelectedPreset);
    getSnapshotLabel().setHintParamId (manager, nonAutomatableHint, ParamData::naSnapshotVisible);
    getSnapshotDown().setHintParamId (manager, automatableHint, ParamData::idSnapshot);
    getSnapshotNumber().setHintParamId (manager, automatableHint, ParamData::idSnapshot);
    getSnapshotUp().setHintParamId (manager, automatableHint, ParamData::idSnapshot);
}

void MainMenu::registerListeners()
{
    using juce::QvParamsManager;

    manager.addParamListener (this, ParamData::idSnapshot, QvParamsManager::sendInitialValue);

    for (int id = 0; id < ParamData::idSnapshot; ++id)
        manager.addParamListener (this, id, QvParamsManager::noInitialValue);

    for (int id : { ParamData::naIsConnected, ParamData::naHardwareAB, ParamData::naCanUndo, ParamData::naCanRedo,
                    ParamData::naCanPaste, ParamData::naAuditingOption, ParamData::naAnalyserOnOff })
        manager.addNonAutomatableParamListener (this, id, QvParamsManager::sendInitialValue);

    manager.addNonAutomatableParamListener (this, ParamData::naAnalyserSettingsWindowOpen, QvParamsManager::noInitialValue);
    manager.addNonAutomatableParamListener (this, ParamData::naSelectedPreset, QvParamsManager::sendInitialValue);

    instance.addCommandListener (this);
    units->addListener (this);
}

void MainMenu::sendCommand (const juce::Identifier& name)
{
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
                                    (juce::MenuBarButton*) &presetPrevious, (juce::MenuBarButton*) &presetButton,
                                    (juce::MenuBarButton*) &presetNext, (juce::MenuBarButton*) &auditionButton })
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

    // The preset selector sits centred between the menu and the undo buttons.
    const auto presetWidth = (int) (0.17f * w);
    const auto presetX = (int) ((float) menu.getRight() + ((float) (undo.getX() - menu.getRight()) - 0.17f * w) / 2.0f);
    presetButton.setBounds (presetX, 0, presetWidth, H);
    presetButton.setContentHeight (0.6f * h);
    presetPrevious.setBounds (presetX - H, 0, H, H);
    presetNext.setBounds (presetButton.getRight(), 0, H, H);
    presetPrevious.setContentHeight (0.4f * h);
    presetNext.setContentHeight (0.4f * h);

    const auto& link = getUsbButton();
    const auto aX = (link.isVisible() ? link.getX() : getWidth()) - nint (0.8f * h) - 2 * H;
    aButton.setBounds (aX, 0, H, H);
    bButton.setBounds (aButton.getRight(), 0, H, H);
    aButton.setContentHeight (0.6f * h);
    bButton.setContentHeight (0.6f * h);

    // Audition, analyser and its settings around the middle of the gap between
    // "Reset" and the A/B pair.
    const auto resetRight = getButton (resetButton).getRight();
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
    // Any change of a setting after a preset was selected marks it edited,
    // unless it is the preset's own load.
    if (! manager.isPresetLoading() && presetUnchanged)
    {
        presetUnchanged = false;
        presetButton.setFont (true);
    }

    if (source != this)
        paramValueChanged (id, value);
}

void MainMenu::paramValueChanged (int id, float value)
{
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
        openFftSettingsWindow ((bool) value);
        analyserSettingsButton.setToggleState ((bool) value, juce::dontSendNotification);
        break;

    case ParamData::naAuditingOption:
        auditionButton.setToggleState ((bool) value, juce::dontSendNotification);
        break;

    case ParamData::naSelectedPreset:
        showSelectedPreset (value);
        break;

    default:
        break;
    }
}

void MainMenu::connectionListChanged()
{
    getUsbButton().setUnitsPresent (! units->getConnectionList().isEmpty());
}

bool MainMenu::commandListenerCallback (juce::QvCommand* command)
{
    if (command == nullptr || command->getName() != Cmd::showDeviceSelector)
        return false;

    openDeviceSelector();
    return true;
}

//==============================================================================
void MainMenu::openPastePopup()
{
    retire (pastePopup);
    pastePopup = std::make_unique<juce::PopupMenu>();

    juce::Component::SafePointer<MainMenu> safeThis (this);
    juce::PopupMenu::Item pasteToAll ("Paste to all snapshots");
    pasteToAll.itemID = 1;
    pasteToAll.action = [safeThis] {
        if (safeThis != nullptr)
            safeThis->sendCommand (Cmd::pasteToAll);
    };
    pastePopup->addItem (std::move (pasteToAll));

    pastePopup->setLookAndFeel (&barLookAndFeel);
    showPopup (*pastePopup, barLookAndFeel, juce::PopupMenu::Options().withTargetComponent (&getButton (pasteButton)), nullptr);
}

//==============================================================================
juce::String MainMenu::versionLineForBuildDate (const char* compilerDate)
{
    // __DATE__ reads "Mmm dd yyyy", the day padded with a space.
    const auto date = juce::String (compilerDate);
    const auto months = juce::StringArray::fromTokens ("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", false);
    const auto month = months.indexOf (date.substring (0, 3)) + 1;
    const auto day = date.substring (4, 6).trim().getIntValue();

    return "Plugin version: " QV_PRODUCT_VERSION " build-" + juce::String (month).paddedLeft ('0', 2) + "-"
           + juce::String (juce::jlimit (0, 31, day)).paddedLeft ('0', 2);
}

juce::String MainMenu::getVersionLine()
{
    return versionLineForBuildDate (__DATE__);
}

juce::PopupMenu MainMenu::buildMainMenu (bool withFileItems) const
{
    juce::PopupMenu menu;

    const auto hintsVisible = (bool) valueOf (ParamData::naHintsVisible);
    menu.addItem (hintsItem, juce::String (hintsVisible ? "Hide" : "Show") + " hints", true, hintsVisible);
    menu.addSeparator();
    menu.addItem (recallHardwareItem, "Recall hardware settings");
    menu.addItem (autoAuditionItem, "Auto audition", true, (bool) valueOf (ParamData::naAuditingOption));
    menu.addSeparator();

    menu.addSectionHeader ("LEVEL METER");

    const auto meterType = (double) valueOf (ParamData::naLevelMeterType);
    juce::PopupMenu type;
    type.addItem (meterPeakItem, "PEAK", true, meterType <= 0.0);
    type.addItem (meterRmsItem, "RMS", true, meterType > 0.0);
    menu.addSubMenu ("Type", type);

    const auto peakHold = (double) valueOf (ParamData::naLevelMeterPhTime);
    juce::PopupMenu hold;
    hold.addItem (peakHoldFastItem, "FAST", true, peakHold <= 0.0);
    hold.addItem (peakHoldInfItem, "INF", true, peakHold > 0.0);
    menu.addSubMenu ("Peak Hold", hold);

    const auto graphScale = (double) valueOf (ParamData::naGraphScale);
    const auto plusMinus = juce::String::charToString ((juce::juce_wchar) 0xb1);
    juce::PopupMenu scale;
    scale.addItem (graphScale6Item, plusMinus + "6dB", true, graphScale > 0.0);
    scale.addItem (graphScale15Item, plusMinus + "15dB", true, graphScale <= 0.0);
    menu.addSubMenu ("Graph scale", scale);
    menu.addSeparator();

    menu.addItem (analyserOnOffItem, (bool) valueOf (ParamData::naAnalyserOnOff) ? "Analyser Off" : "Analyser On");
    menu.addItem (analyserSettingsItem, "Analyser settings");
    menu.addSeparator();

    menu.addSectionHeader ("GUI SIZE:");
    const auto scaleFactor = (float) (double) valueOf (ParamData::naScaleFactor);
    menu.addItem (size50Item, "50%", true, scaleFactor == 0.85f);
    menu.addItem (size75Item, "75%", true, scaleFactor == 1.0f);
    menu.addItem (size100Item, "100%", true, scaleFactor == 1.15f);

    if (withFileItems)
    {
        menu.addSeparator();
        menu.addItem (savePresetToFileItem, "Save preset to file...");
        menu.addItem (loadPresetFromFileItem, "Load preset from file...");
    }

    menu.addSeparator();
    menu.addItem (versionItem, getVersionLine(), false);
    return menu;
}

void MainMenu::openMenu()
{
    const auto withFileItems = juce::ModifierKeys::getCurrentModifiers().isShiftDown();

    if (mainPopup != nullptr)
        mainPopup->setLookAndFeel (nullptr);

    mainPopup = std::make_unique<juce::PopupMenu> (buildMainMenu (withFileItems));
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
    using namespace ParamData;

    switch (result)
    {
    case hintsItem:
        manager.setNonAutomatableParamValue (nullptr, naHintsVisible, ! (bool) valueOf (naHintsVisible));
        break;

    case recallHardwareItem:
        sendCommand (Cmd::revertHardwareSettings);
        break;

    case autoAuditionItem:
    {
        const auto audition = ! (bool) valueOf (naAuditingOption);
        writeNonAutomatable (naAuditingOption, audition);
        auditionButton.setToggleState (audition, juce::dontSendNotification);
        break;
    }

    case meterPeakItem: writeNonAutomatable (naLevelMeterType, 0); break;
    case meterRmsItem: writeNonAutomatable (naLevelMeterType, 1); break;
    case peakHoldFastItem: writeNonAutomatable (naLevelMeterPhTime, 0); break;
    case peakHoldInfItem: writeNonAutomatable (naLevelMeterPhTime, 1); break;
    case graphScale6Item: writeNonAutomatable (naGraphScale, 1); break;
    case graphScale15Item: writeNonAutomatable (naGraphScale, 0); break;

    case analyserOnOffItem:
        manager.setNonAutomatableParamValue (nullptr, naAnalyserOnOff, ! (bool) valueOf (naAnalyserOnOff));
        break;

    case analyserSettingsItem:
        if (! (bool) valueOf (naAnalyserSettingsWindowOpen))
        {
            writeNonAutomatable (naAnalyserSettingsWindowOpen, true);
            openFftSettingsWindow (true);
            analyserSettingsButton.setToggleState (true, juce::dontSendNotification);
        }
        break;

    // The sizes are the 32-bit values, stored as doubles.
    case size50Item: writeNonAutomatable (naScaleFactor, (double) 0.85f); break;
    case size75Item: writeNonAutomatable (naScaleFactor, (double) 1.0f); break;
    case size100Item: writeNonAutomatable (naScaleFactor, (double) 1.15f); break;

    case savePresetToFileItem:
        sendCommand (Cmd::saveHiddenPreset);
        break;

    case loadPresetFromFileItem:
        sendCommand (Cmd::loadHiddenPreset);
        break;

    default:
        break;
    }
}

//==============================================================================
std::array<MainMenu::RotaryModifiers, 4> MainMenu::fftSettingsModifiersFor (juce::AudioProcessor::WrapperType hostFormat)
{
    using juce::ModifierKeys;
    const auto isAax = hostFormat == juce::AudioProcessor::wrapperType_AAX;
    const auto isAudioUnit = hostFormat == juce::AudioProcessor::wrapperType_AudioUnit
                             || hostFormat == juce::AudioProcessor::wrapperType_AudioUnitv3;

    const ModifierKeys reset (isAax || isAudioUnit ? ModifierKeys::altModifier : ModifierKeys::commandModifier);
    const ModifierKeys fine (isAax ? ModifierKeys::commandModifier : ModifierKeys::shiftModifier);

    return { { { reset, ModifierKeys (ModifierKeys::shiftModifier) }, { reset, fine }, { reset, fine }, { reset, fine } } };
}

void MainMenu::openFftSettingsWindow (bool open)
{
    delete fftSettingsWindow.getComponent();
    fftSettingsWindow = nullptr;

    if (! open || createFftSettingsWindow == nullptr)
        return;

    juce::Component::SafePointer<MainMenu> safeThis (this);
    auto onClose = [safeThis] {
        if (safeThis == nullptr)
            return;

        safeThis->writeNonAutomatable (ParamData::naAnalyserSettingsWindowOpen, false);
        safeThis->analyserSettingsButton.setToggleState (false, juce::dontSendNotification);
    };

    auto* window = createFftSettingsWindow ({ manager, instance.wrapperType, std::move (onClose) });

    if (window == nullptr)
        return;

    fftSettingsWindow = window;

    const auto scale = (float) (double) valueOf (ParamData::naScaleFactor);
    const auto width = nint (fftWindowWidth * scale);
    const auto height = nint (fftWindowHeight * scale);

    if (auto* editor = instance.getActiveEditor())
        window->setBounds (juce::Rectangle<int> (width, height).withCentre (editor->getScreenBounds().getCentre()));
    else if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        window->centreWithSize (width, height);
    else
        window->setSize (width, height);

    window->setVisible (true);
    window->setAlwaysOnTop (true);
}

//==============================================================================
void MainMenu::openPresetMenu()
{
    instance.rescanPresetFiles (presetFiles, false, false);

    if (presetFiles.isEmpty())
        instance.createDefaultPresetsFile();

    retire (presetPopup);
    presetPopup = std::make_unique<juce::PopupMenu>();

    const auto folders = instance.presetLocations.getPresetFolders();
    addPresetFiles (presetPopup.get(), folders[0]);
    addPresetFiles (presetPopup.get(), folders[1]);
    presetPopup->addSeparator();

    juce::Component::SafePointer<MainMenu> safeThis (this);
    int nextId = 1'000'000; // after every preset item's id

    const auto addAction = [&] (const char* text, std::function<void (MainMenu&)> action) {
        juce::PopupMenu::Item item (text);
        item.itemID = nextId++;
        item.action = [safeThis, action] {
            if (safeThis != nullptr)
                action (*safeThis);
        };
        presetPopup->addItem (std::move (item));
    };

    addAction ("Save", [] (MainMenu& bar) { bar.sendCommand (Cmd::overrideCurrentPreset); });
    addAction ("Save as...", [] (MainMenu& bar) { bar.sendCommand (Cmd::saveHiddenPreset); });
    addAction ("Save as default", [] (MainMenu& bar) { bar.sendCommand (Cmd::savePresetAsDefault); });
    addAction ("Open preset from file...", [] (MainMenu& bar) { bar.sendCommand (Cmd::loadHiddenPreset); });
    addAction ("Show preset folder...", [] (MainMenu& bar) {
        const auto folder = bar.instance.presetLocations.getUserPresetFolder();
        folder.createDirectory();
        bar.openFolderInFileManager (folder);
    });

    presetPopup->setLookAndFeel (&barLookAndFeel);
    showPopup (*presetPopup, barLookAndFeel, juce::PopupMenu::Options().withTargetComponent (&presetButton), nullptr);
}

void MainMenu::addPresetFiles (juce::PopupMenu* menu, const juce::File& folder)
{
    juce::Component::SafePointer<MainMenu> safeThis (this);
    int nextId = 1;

    std::function<void (juce::PopupMenu&, const juce::File&, int)> addFolder;
    addFolder = [&] (juce::PopupMenu& into, const juce::File& dir, int depth) {
        const auto contents = PresetFiles::listPresetFolder (dir);

        for (const auto& sub : contents.subFolders)
        {
            if (depth >= maxPresetMenuDepth)
                break;

            juce::PopupMenu subMenu;
            addFolder (subMenu, sub, depth + 1);

            if (subMenu.containsAnyActiveItems())
                into.addSubMenu (sub.getFileName(), subMenu, true);
        }

        for (const auto& file : contents.presetFiles)
        {
            juce::PopupMenu::Item item (file.getFileNameWithoutExtension());
            item.itemID = nextId++;
            item.action = [safeThis, file] {
                if (safeThis != nullptr)
                    safeThis->loadPresetFromFile (file);
            };
            into.addItem (std::move (item));
        }
    };

    // Ids only need to be unique within one menu: continue after the items
    // already there.
    for (juce::PopupMenu::MenuItemIterator it (*menu, true); it.next();)
        nextId = juce::jmax (nextId, it.getItem().itemID + 1);

    addFolder (*menu, folder, 0);
}

void MainMenu::loadPresetFromFile (const juce::File& file)
{
    const auto index = presetFiles.indexOf (file);
    const auto inList = juce::isPositiveAndBelow (index, presetFiles.size());

    // The load's own parameter changes must not mark the preset edited.
    manager.beginPresetLoad();

    // A load that applies nothing ends the mark itself, and the previous
    // selection stays as it was.
    if (! instance.loadPresetFromFile (file))
        return;

    if (inList)
        currentPresetIndex = index;

    showPresetName (file);

    if (inList)
        manager.setNonAutomatableParamValue (nullptr, ParamData::naSelectedPreset, file.getFullPathName());
}

void MainMenu::stepPreset (int direction)
{
    const auto newIndex = direction < 0 ? juce::jmax (currentPresetIndex, 1) - 1
                                        : juce::jmin (currentPresetIndex + 1, presetFiles.size() - 1);

    if (newIndex == currentPresetIndex || presetFiles.isEmpty())
        return;

    loadPresetFromFile (presetFiles[newIndex]);
}

void MainMenu::showPresetName (const juce::File& file)
{
    presetButton.setText (file.getFileNameWithoutExtension());
    presetButton.repaint();
}

void MainMenu::showSelectedPreset (const juce::var& value)
{
    presetUnchanged = true;
    presetButton.setFont (false);

    if (presetFiles.isEmpty())
        instance.rescanPresetFiles (presetFiles, false, false);

    const auto path = value.toString();

    // The value comes back from host states and preset files: anything but an
    // absolute path of a listed file shows as "Default".
    if (! presetFiles.isEmpty() && path != "Default" && juce::File::isAbsolutePath (path))
    {
        const juce::File file (path);
        auto index = presetFiles.indexOf (file);

        if (index < 0)
        {
            instance.rescanPresetFiles (presetFiles, false, false);
            index = presetFiles.indexOf (file);
        }

        if (index >= 0)
        {
            currentPresetIndex = index;
            showPresetName (file);
            return;
        }
    }

    currentPresetIndex = -1;
    presetButton.setText ("Default");
    presetButton.repaint();
}

//==============================================================================
juce::String MainMenu::deviceRowText (std::optional<int> serialNumber, qvhid::OpenResult openFailure)
{
    if (! serialNumber.has_value())
        return openFailure == qvhid::OpenResult::opened ? "QV Calvexa, sn: reading..." : "QV Calvexa, sn: unknown";

    return "QV Calvexa, sn: " + juce::String (*serialNumber).paddedLeft ('0', 4);
}

juce::String MainMenu::deviceProblemText (qvhid::OpenResult openFailure)
{
    switch (openFailure)
    {
    case qvhid::OpenResult::opened:
        return {};
    case qvhid::OpenResult::noPermission:
        return "no permission: see the README's udev rule";
    case qvhid::OpenResult::inUseElsewhere:
        return "in use by another program";
    case qvhid::OpenResult::unsupportedReports:
        return "not usable: unsupported reports";
    case qvhid::OpenResult::failed:
        break;
    }

    return "cannot be opened: trying again";
}

namespace
{
/** Item ids hold the row and the serial number plus one (0 for none) in
        separate bits, so that rows with equal or unknown serial numbers stay
        apart and no id is 0. */
constexpr int deviceItemSerialSpan = 0x20000;
} // namespace

int MainMenu::deviceItemId (int row, std::optional<int> serialNumber)
{
    jassert (row >= 0 && row < std::numeric_limits<int>::max() / deviceItemSerialSpan - 1);
    jassert (! serialNumber.has_value() || (*serialNumber >= 0 && *serialNumber < deviceItemSerialSpan - 1));
    return (row + 1) * deviceItemSerialSpan + (serialNumber.has_value() ? *serialNumber + 1 : 0);
}

std::optional<int> MainMenu::serialNumberOfDeviceItem (int itemId)
{
    const auto serialPart = itemId % deviceItemSerialSpan;

    if (itemId < deviceItemSerialSpan || serialPart == 0)
        return std::nullopt;

    return serialPart - 1;
}

juce::Component* MainMenu::deviceSelectorParent() const
{
    auto* parent = getParentComponent();

    if (dynamic_cast<juce::AudioProcessorEditor*> (parent) != nullptr)
        if (auto* mainView = parent->findChildWithID (mainViewComponentId))
            return mainView;

    return parent;
}

void MainMenu::openDeviceSelector()
{
    const auto list = units->getConnectionList();

    if (devicePopup != nullptr)
    {
        juce::PopupMenu::dismissAllActiveMenus();
        devicePopup->clear();
    }
    else
    {
        devicePopup = std::make_unique<juce::PopupMenu>();
    }

    juce::Component::SafePointer<MainMenu> safeThis (this);

    for (int index = 0; index < list.size(); ++index)
    {
        const auto& row = list.getReference (index);
        const auto inUse = row.status == Status::inUse;
        const auto enabled = row.isClaimable() || (inUse && instance.holdsUnit (row));

        auto device = std::make_unique<DeviceComponent> (row.serialNumber, row.openFailure, enabled, inUse);
        auto& button = device->button;
        button.setButtonText (inUse ? "DISCONNECT" : "CONNECT");
        button.setClickingTogglesState (false);
        button.setToggleable (true);
        button.setToggleState (inUse, juce::dontSendNotification);
        button.setEnabled (enabled);

        if (enabled)
            device->addAndMakeVisible (button);

        // The claim names the unit itself, not only its serial number.
        button.onClick = [safeThis, inUse, row] {
            if (safeThis == nullptr)
                return;

            if (inUse)
                safeThis->disconnectUnit();
            else
                safeThis->connectUnit (row);
        };

        devicePopup->addCustomItem (deviceItemId (index, row.serialNumber), std::move (device), nullptr, {});
    }

    popupLookAndFeel.menuItemCount = list.size();
    devicePopup->setLookAndFeel (&popupLookAndFeel);

    if (list.isEmpty())
    {
        // An empty menu shows nothing; end the opening as a dismissal would.
        popupLookAndFeel.menuItemCount = 0;
        devicePopup->clear();
        devicePopup->setLookAndFeel (nullptr);
        return;
    }

    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&getUsbButton())
                             .withStandardItemHeight (deviceRowHeight)
                             .withParentComponent (deviceSelectorParent());

    showPopup (*devicePopup, popupLookAndFeel, options, [safeThis] (int) {
        if (safeThis == nullptr)
            return;

        safeThis->popupLookAndFeel.menuItemCount = 0;
        safeThis->devicePopup->clear();
        safeThis->devicePopup->setLookAndFeel (nullptr);
    });
}

void MainMenu::closeDeviceSelector()
{
    juce::PopupMenu::dismissAllActiveMenus();

    if (devicePopup != nullptr)
        devicePopup->clear();
}

void MainMenu::connectUnit (const Status& row)
{
    instance.connectToUnit (row);
    closeDeviceSelector();
}

void MainMenu::disconnectUnit()
{
    instance.disconnectUnit();
    closeDeviceSelector();
}
