/*
 * Exhibits the editor's top area: the main menu bar across parameter states, the hint bar with
 * hovered parameters, and pop-up menus captured from real desktop windows. Each exhibit builds a
 * plug-in instance on a simulated HID backend, with preset folders in a fresh temporary directory.
 * The helper struct sets the backend factory before it creates the instance. On destruction it
 * releases the instance, clears the factory and deletes the folder, in that order. Pop-ups are
 * captured by comparing desktop component counts before and after opening, taking a snapshot of
 * the newest window, then dismissing menus and running the message loop.
 */
#include "Gallery.h"

#include "gui/editor/HintBar.h"
#include "gui/editor/MainMenu.h"
#include "gui/theme/PopupMenu_LAF.h"
#include "hardware/link/HidManager.h"
#include "hid/SimulatedHidBackend.h"
#include "processor/PluginInstance.h"

#include "../support/qv_test/DesktopWindows.h"
#include "../support/qv_test/GuiTestAccess.h"

namespace
{
using Status = CalvexaHidManager::ConnectionStatus;

/** A plug-in instance on the simulated unit bus whose preset folders lie in
    a temporary folder that goes with it. */
struct GalleryInstance
{
    GalleryInstance()
    {
        // The factory is set before the instance is created, and the destructor undoes the two
        // steps in reverse.
        CalvexaHidManager::setBackendFactory ([] { return std::make_unique<qvhid::SimulatedHidBackend>(); });
        instance = std::make_unique<CalvexaPluginInstance> (CalvexaPluginInstance::EditorFactory(),
                                                            PresetFiles::Locations { root.getChildFile ("config"), root.getChildFile ("Documents") });
        // Stopping the auto-connect timer keeps the instance from trying to connect during the
        // exhibit.
        instance->getUnitLink().stopAutoConnectTimer();
    }

    ~GalleryInstance()
    {
        // The instance goes first, while its backend factory and preset folder still exist.
        instance.reset();
        CalvexaHidManager::setBackendFactory ({});
        root.deleteRecursively();
    }

    void writePreset (const juce::String& path)
    {
        // The file goes into the first preset folder. Its parent is created so sub-paths such as
        // "Bass/Tight DI.qvrp" work, and it holds the instance's current state.
        auto file = instance->getPresets().getLocations().getPresetFolders()[0].getChildFile (path);
        file.getParentDirectory().createDirectory();
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        file.replaceWithData (state.getData(), state.getSize());
    }

    CalvexaParamsManager& manager() { return instance->getCalvexaParamsManager(); }

    // The UUID gives each instance a folder of its own.
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qv-gallery-" + juce::Uuid().toString());
    std::unique_ptr<CalvexaPluginInstance> instance;
};

/** A unit list the gallery makes up: one unit of each kind of row. */
struct MadeUpUnits : DeviceSelector::UnitSource
{
    explicit MadeUpUnits (CalvexaHidBridge* own)
        : ownBridge (own) {}

    juce::Array<Status> getConnectionList() override
    {
        // Seven rows in the order of the device-selector caption; the third row's bridge pointer
        // differs from ownBridge, and the last pairs ownBridge with an open failure.
        return { Status { 7, Status::free, nullptr },
                 Status { 1017, Status::inUse, ownBridge },
                 Status { 12345, Status::inUse, reinterpret_cast<CalvexaHidBridge*> (0x1000) },
                 Status { {}, Status::busy, nullptr },
                 Status { 0, Status::free, nullptr },
                 Status { {}, Status::busy, nullptr, qvhid::OpenResult::noPermission },
                 Status { 2024, Status::busy, ownBridge, qvhid::OpenResult::inUseElsewhere } };
    }

    // The list never changes, so no listener is kept.
    void addListener (CalvexaHidManager::ConnectionListListener*) override {}
    void removeListener (CalvexaHidManager::ConnectionListListener*) override {}

    CalvexaHidBridge* ownBridge;
};

/** Runs `open`, which shows a pop-up through the framework, and adds a tile
    of the window it opened; the window is closed again afterwards. */
void addOpenedPopup (gallery::Sheet& sheet, const juce::String& caption, const std::function<void()>& open)
{
    auto& desktop = juce::Desktop::getInstance();
    const auto before = desktop.getNumComponents();
    open();

    // When no new desktop component appears, a blank tile records that nothing opened.
    if (desktop.getNumComponents() <= before)
    {
        sheet.add (caption + ": nothing opened", 200, 20, [] (juce::Graphics&) {});
        return;
    }

    // The newest desktop component is taken to be the pop-up just opened.
    auto* window = desktop.getComponent (desktop.getNumComponents() - 1);
    const auto image = window->createComponentSnapshot (window->getLocalBounds());
    sheet.add (caption, image.getWidth(), image.getHeight(), [image] (juce::Graphics& g) { g.drawImageAt (image, 0, 0); });

    juce::PopupMenu::dismissAllActiveMenus();
    // Running the loop for 50 ms lets the dismissal take effect before the next pop-up opens.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}
} // namespace

//==============================================================================
QV_GALLERY_EXHIBIT (editor_menu_bar)
{
    GalleryInstance g;
    auto& m = g.manager();
    MainMenu bar (m, *g.instance);
    bar.setBounds (0, 0, 1250, 31);

    sheet.add ("at rest: preset Default, snapshot 1, undo/redo/paste off, bank A", bar);

    // The preset is written first, then selected by its full path, so the bar finds a real file.
    g.writePreset ("Vocal Warmth.qvrp");
    m.setNonAutomatableParamValue (nullptr, ParamData::naSelectedPreset,
                                   g.instance->getPresets().getLocations().getPresetFolders()[0].getChildFile ("Vocal Warmth.qvrp").getFullPathName());
    // A value of 11 is shown as snapshot 12 per the caption.
    m.setParamValue (nullptr, ParamData::idSnapshot, 11.0f);

    for (int id : { ParamData::naCanUndo, ParamData::naCanRedo, ParamData::naCanPaste, ParamData::naAuditingOption,
                    ParamData::naAnalyserOnOff, ParamData::naAnalyserSettingsWindowOpen })
        m.setNonAutomatableParamValue (nullptr, id, true);

    m.setNonAutomatableParamValue (nullptr, ParamData::naHardwareAB, 1);
    bar.getUsbButton().setUnitsPresent (true);
    sheet.newRow();
    sheet.add ("preset selected, snapshot 12 (edited: marked), bank B, audition, analyser and settings on, USB blink rest phase", bar);

    // Firing the timer once moves the USB button from its rest phase to its blink phase.
    juce::MenuBarUsbButton::TestAccess::fireTimer (bar.getUsbButton());
    m.setNonAutomatableParamValue (nullptr, ParamData::naAuditingOption, false);
    m.setNonAutomatableParamValue (nullptr, ParamData::naAnalyserSettingsWindowOpen, false);
    sheet.newRow();
    sheet.add ("USB blink phase; audition and settings off", bar);

    m.setNonAutomatableParamValue (nullptr, ParamData::naIsConnected, true);
    sheet.newRow();
    sheet.add ("connected", bar);

    // Integer arithmetic: 1250 × 115 / 100 = 1437 and 31 × 115 / 100 = 35.
    bar.setBounds (0, 0, 1250 * 115 / 100, 31 * 115 / 100);
    sheet.newRow();
    sheet.add ("at scale 1.15", bar);

    // The connection flag is cleared before the bar and the instance go.
    m.setNonAutomatableParamValue (nullptr, ParamData::naIsConnected, false);
}

QV_GALLERY_EXHIBIT (editor_hint_bar)
{
    GalleryInstance g;
    auto& m = g.manager();
    HintBar bar (m);
    bar.setBounds (0, 0, 1250, 40);

    sheet.add ("empty", bar);

    m.setNonAutomatableParamValue (nullptr, ParamData::naAutomatableParamId, ParamData::idEq1BandwidthL);
    sheet.newRow();
    sheet.add ("EQ1 Q hovered", bar);

    // The automatable id is cleared to -1 before a non-automatable one is set, so only the
    // analyser slope hint applies.
    m.setNonAutomatableParamValue (nullptr, ParamData::naAutomatableParamId, -1);
    m.setNonAutomatableParamValue (nullptr, ParamData::naNonAutomatableParamId, ParamData::naAnalyserSlope);
    sheet.newRow();
    sheet.add ("analyser slope hovered (en dash)", bar);

    m.setNonAutomatableParamValue (nullptr, ParamData::naNonAutomatableParamId, -1);
    m.setNonAutomatableParamValue (nullptr, ParamData::naAutomatableParamId, ParamData::idSnapshot);
    // The bar is narrowed to 700 px so the snapshot hint no longer fits.
    bar.setBounds (0, 0, 700, 34);
    sheet.newRow();
    sheet.add ("a hint longer than a narrow bar ends in an ellipsis", bar);
}

QV_GALLERY_EXHIBIT (editor_popup_menus)
{
    // Without a display no pop-up window can open, so a note tile is added instead.
    if (! qv_test::prepareForDesktopWindows())
    {
        sheet.add ("pop-up windows need a display (run under Xvfb)", 300, 20, [] (juce::Graphics&) {});
        return;
    }

    GalleryInstance g;
    auto& m = g.manager();
    // Six presets, some in sub-folders, fill the preset menu.
    for (auto* path : { "Default.qvrp", "Bass/Round Low End.qvrp", "Bass/Tight DI.qvrp", "Drums/Overheads.qvrp", "Mix Bus.qvrp", "vocal air.qvrp" })
        g.writePreset (path);

    // The made-up units are given this instance's bridge, so one row reads as this instance's
    // unit.
    MainMenu bar (m, *g.instance, std::make_unique<MadeUpUnits> (g.instance->getUnitLink().getBridge()));
    bar.setBounds (0, 0, 1250, 31);
    m.setNonAutomatableParamValue (nullptr, ParamData::naHintsVisible, true);
    m.setNonAutomatableParamValue (nullptr, ParamData::naScaleFactor, (double) 1.0f);

    addOpenedPopup (sheet, "main menu", [&] { bar.openMenu(); });

    // The global modifier state is set so openMenu sees Shift, and it is cleared right after.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    addOpenedPopup (sheet, "main menu with Shift", [&] { bar.openMenu(); });
    juce::ModifierKeys::currentModifiers = {};

    sheet.newRow();
    addOpenedPopup (sheet, "preset menu", [&] { bar.getPresetMenu().openPresetMenu(); });
    // Paste is enabled before the right click, and the click goes straight to the button's
    // handlers.
    addOpenedPopup (sheet, "paste (right click)", [&] {
        auto& paste = bar.getButton (juce::QvMainMenu::pasteButton);
        const auto pos = paste.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), pos,
                                  juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &paste, &paste, now, pos, now, 1, false);
        m.setNonAutomatableParamValue (nullptr, ParamData::naCanPaste, true);
        paste.mouseDown (e);
        paste.mouseUp (e);
    });

    sheet.newRow();
    addOpenedPopup (sheet, "device selector: free, this instance's, another instance's, being read, serial 0, no permission, in use by another program", [&] { bar.openDeviceSelector(); });

    // A highlighted row, which only the pointer brings up in a real window.
    juce::PopupMenu_LAF look;
    sheet.newRow();
    // Four rows of 24 give 96, the height passed to the background; the flags after the area are
    // separator, active, highlighted, ticked and sub-menu, so the last row is inactive.
    sheet.add ("bar look: highlighted, ticked, sub-menu, disabled", 260, 4 * 24, [&] (juce::Graphics& gr) {
        look.drawPopupMenuBackground (gr, 260, 96);
        const auto row = [&] (int i) { return juce::Rectangle<int> (0, i * 24, 260, 24); };
        look.drawPopupMenuItem (gr, row (0), false, true, true, false, false, "Auto audition", {}, nullptr, nullptr);
        look.drawPopupMenuItem (gr, row (1), false, true, false, true, false, "Hide hints", {}, nullptr, nullptr);
        look.drawPopupMenuItem (gr, row (2), false, true, true, false, true, "Graph scale", {}, nullptr, nullptr);
        look.drawPopupMenuItem (gr, row (3), false, false, true, false, false, MainMenu::getVersionLine(), {}, nullptr, nullptr);
    });
}
