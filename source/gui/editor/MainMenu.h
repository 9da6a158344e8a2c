#pragma once

#include "gui/theme/PopupMenu_LAF.h"
#include "gui/theme/QVPopupMenu_LAF.h"
#include "hardware/link/HidManager.h"
#include "parameters/ParamsManager.h"
#include "qv_core/commands/CommandListener.h"
#include "qv_gui/menubar/QvMainMenu.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

class CalvexaPluginInstance;

/**
    The strip across the top of the editor.

    On top of the toolkit's bar (menu, undo, redo, snapshot stepper, copy,
    paste, reset, hardware link) it adds the preset selector with previous and
    next buttons, filter audition, the analyser switch and its settings window,
    and the unit's A/B banks. It keeps every button in step with the parameter
    manager, sends the named commands of its buttons through the plug-in
    instance's command queue, and opens four pop-ups: the main menu, the preset
    menu, the paste menu and the device selector.

    Pop-ups are shown asynchronously; their callbacks do nothing once the bar
    is gone.

    Message thread only.
*/
class MainMenu : public juce::QvMainMenu,
                 public juce::QvParamsManager::AutomatableParamListener,
                 public juce::QvParamsManager::NonAutomatableParamListener,
                 public CalvexaHidManager::ConnectionListListener,
                 public juce::CommandListener
{
public:
    /** What the device selector needs of the process's unit manager; the
        default works on the instance's CalvexaHidManager. */
    class UnitSource
    {
    public:
        virtual ~UnitSource() = default;

        /** A copy of the connection list, in the manager's order. */
        virtual juce::Array<CalvexaHidManager::ConnectionStatus> getConnectionList() = 0;

        virtual void addListener (CalvexaHidManager::ConnectionListListener* listener) = 0;
        virtual void removeListener (CalvexaHidManager::ConnectionListListener* listener) = 0;
    };

    /** Builds the bar and registers it with the manager, the instance's
        command queue and the unit source (the instance's unit manager when
        none is given). Manager and instance must outlive the bar. */
    MainMenu (CalvexaParamsManager& manager, CalvexaPluginInstance& instance, std::unique_ptr<UnitSource> units = {});
    ~MainMenu() override;

    //==============================================================================
    /** The preset name button; "*" and italics mark a preset edited since it
        was selected. */
    class PresetBut : public juce::Qv_ComponentWithHint<juce::MenuBarTextButton>
    {
    public:
        /** Modified: Lato Italic at the current height and "*" in front of the
            text. Unmodified: Lato Regular at the current height, text kept. */
        void setFont (bool modified);
        bool isShownModified() const noexcept { return shownModified; }

    private:
        bool shownModified = false;
    };

    //==============================================================================
    /** Item ids of the main pop-up menu. */
    enum MainMenuItem
    {
        hintsItem = 302,
        recallHardwareItem = 15,
        autoAuditionItem = 17,
        meterPeakItem = 200,
        meterRmsItem = 201,
        peakHoldFastItem = 202,
        peakHoldInfItem = 203,
        graphScale15Item = 204,
        graphScale6Item = 205,
        analyserOnOffItem = 206,
        analyserSettingsItem = 102,
        size50Item = 10,
        size75Item = 11,
        size100Item = 12,
        savePresetToFileItem = 300,
        loadPresetFromFileItem = 301,
        versionItem = 100
    };

    /** The main pop-up menu as the current internal values make it; with
        withFileItems the two preset-file items are added. */
    juce::PopupMenu buildMainMenu (bool withFileItems) const;

    /** "Plugin version: <the project's version> build-MM-DD", the date being
        the day this file was compiled. */
    static juce::String getVersionLine();

    /** The version line for a compiler date in the form of __DATE__
        ("Jan 12 2026"); empty month or day give "00". */
    static juce::String versionLineForBuildDate (const char* compilerDate);

    //==============================================================================
    void lookAndFeelChanged() override;
    void resized() override;

    /** The menu button: builds the main menu (Shift adds the preset-file
        items) and shows it. */
    void openMenu() override;

    /** Carries out the main menu's item `result`; 0 and unknown ids do nothing. */
    void menuClosed (int result) override;

    /** The hardware-link button and "showDeviceSelector": one row per unit of
        the connection list, each with CONNECT or DISCONNECT. */
    void openDeviceSelector() override;

    /** Closes the analyser settings window if open, then opens a new one when
        `open` is true. */
    void openFftSettingsWindow (bool open);

    //==============================================================================
    void paramValueChanged (AutomatableParamListener* source, int id, float value) override;
    void paramValueChanged (int id, float value) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;
    void connectionListChanged() override;

    /** Takes "showDeviceSelector" and opens the selector; leaves every other
        command to the next listener. */
    bool commandListenerCallback (juce::QvCommand* command) override;

    //==============================================================================
    // Presets

    /** The preset button: the preset folders as a menu, then the save items. */
    void openPresetMenu();

    /** Adds one folder's presets to `menu`: its non-empty sub-folders as
        sub-menus, then its preset files. Links to folders are not entered. */
    void addPresetFiles (juce::PopupMenu* menu, const juce::File& folder);

    /** Loads a preset chosen in the bar. Only a load that succeeds changes the
        current index, the button text and "SELECTED PRESET"; a failed one
        leaves the previous selection shown. */
    void loadPresetFromFile (const juce::File& file);

    /** The preset previous and next buttons. */
    void stepPreset (int direction);

    const juce::Array<juce::File>& getPresetFiles() const noexcept { return presetFiles; }
    int getCurrentPresetIndex() const noexcept { return currentPresetIndex; }
    bool isPresetUnchanged() const noexcept { return presetUnchanged; }

    //==============================================================================
    /** What the analyser settings window is made from. */
    struct FftSettingsWindowRequest
    {
        CalvexaParamsManager& manager;
        juce::AudioProcessor::WrapperType hostFormat;
        /** The window calls this when its close button or Escape closes it,
            then deletes itself. */
        std::function<void()> onClose;
    };

    /** Makes the analyser settings window, which deletes itself when closed.
        Empty until the analyser provides its window: the bar then opens
        nothing, while "ANALYSER SETTINGS WINDOW OPEN" and the button still
        follow the user. */
    std::function<juce::Component*(const FftSettingsWindowRequest&)> createFftSettingsWindow;

    /** The modifier keys of one rotary control of the analyser settings window. */
    struct RotaryModifiers
    {
        juce::ModifierKeys resetToDefault;
        juce::ModifierKeys fineAdjust;
    };

    /** Resolution, speed, slope and zoom, in this order, for the given host
        format: reset with Alt as an Audio Unit or under AAX, else Command;
        fine adjustment with Shift for resolution, and for the others Command
        under AAX, else Shift. */
    static std::array<RotaryModifiers, 4> fftSettingsModifiersFor (juce::AudioProcessor::WrapperType hostFormat);

    juce::Component* getFftSettingsWindow() const noexcept { return fftSettingsWindow.getComponent(); }

    //==============================================================================
    /** Shows a pop-up that already carries `look`; the callback, when not
        empty, gets the chosen item's id or 0. By default the framework's
        asynchronous display; tests put a recorder here so that nothing waits
        for a user. */
    std::function<void (juce::PopupMenu& menu, juce::LookAndFeel& look, const juce::PopupMenu::Options& options,
                        std::function<void (int)> onResult)>
        showPopup;

    /** Opens a folder in the desktop's file manager. By default "xdg-open"
        started with the path as its own argument, with no shell in between. */
    std::function<void (const juce::File& folder)> openFolderInFileManager;

    //==============================================================================
    juce::Qv_ComponentWithHint<juce::MenuBarTextButton>& getAButton() noexcept { return aButton; }
    juce::Qv_ComponentWithHint<juce::MenuBarTextButton>& getBButton() noexcept { return bButton; }
    juce::Qv_ComponentWithHint<juce::MenuBarShapeButton>& getAuditionButton() noexcept { return auditionButton; }
    juce::Qv_ComponentWithHint<juce::MenuBarShapeButton>& getAnalyserButton() noexcept { return analyserButton; }
    juce::Qv_ComponentWithHint<juce::MenuBarShapeButton>& getAnalyserSettingsButton() noexcept { return analyserSettingsButton; }
    juce::MenuBarShapeButton& getPresetPreviousButton() noexcept { return presetPrevious; }
    PresetBut& getPresetButton() noexcept { return presetButton; }
    juce::MenuBarShapeButton& getPresetNextButton() noexcept { return presetNext; }

    juce::PopupMenu_LAF& getBarLookAndFeel() noexcept { return barLookAndFeel; }
    QVPopupMenu_LAF& getDeviceLookAndFeel() noexcept { return popupLookAndFeel; }

    /** The pop-up menus as last built (null before the first opening). */
    juce::PopupMenu* getMainPopupMenu() const noexcept { return mainPopup.get(); }
    juce::PopupMenu* getPresetPopupMenu() const noexcept { return presetPopup.get(); }
    juce::PopupMenu* getPastePopupMenu() const noexcept { return pastePopup.get(); }
    juce::PopupMenu* getDevicePopupMenu() const noexcept { return devicePopup.get(); }

    /** Row height of the device selector. */
    static constexpr int deviceRowHeight = 37;

    /** The text of a device row: "QV Calvexa, sn: " and the serial with at
        least four digits; while it is not known, "reading...", or "unknown"
        when the unit cannot be opened to read it. */
    static juce::String deviceRowText (std::optional<int> serialNumber,
                                       qvhid::OpenResult openFailure = qvhid::OpenResult::opened);

    /** Why a unit cannot be used, shown under its row while its open fails;
        empty when nothing failed. */
    static juce::String deviceProblemText (qvhid::OpenResult openFailure);

    /** The item id of a device row: never 0 (the menu's "nothing chosen"),
        different for every row, and carrying the row's serial number. */
    static int deviceItemId (int row, std::optional<int> serialNumber);

    /** The serial number a device row's item id carries. */
    static std::optional<int> serialNumberOfDeviceItem (int itemId);

private:
    class DeviceComponent;

    void bindButtons();
    void registerListeners();
    void sendCommand (const juce::Identifier& name);
    void openPastePopup();
    void setMainColoursOn (juce::MenuBarButton& button);
    void showSelectedPreset (const juce::var& value);
    void showPresetName (const juce::File& file);
    void connectUnit (const CalvexaHidManager::ConnectionStatus& row);
    void disconnectUnit();
    void closeDeviceSelector();
    juce::Component* deviceSelectorParent() const;
    void writeNonAutomatable (int id, const juce::var& value);
    juce::var valueOf (int id) const;

    /** Takes its look away, dismisses every open pop-up and empties it. */
    static void retire (std::unique_ptr<juce::PopupMenu>& menu);

    QVPopupMenu_LAF popupLookAndFeel;
    CalvexaParamsManager& manager;
    CalvexaPluginInstance& instance;
    std::unique_ptr<UnitSource> units;

    juce::Qv_ComponentWithHint<juce::MenuBarTextButton> aButton, bButton;
    juce::Qv_ComponentWithHint<juce::MenuBarShapeButton> auditionButton, analyserButton, analyserSettingsButton;

    std::unique_ptr<juce::PopupMenu> mainPopup, devicePopup, presetPopup, pastePopup;
    juce::PopupMenu_LAF barLookAndFeel;
    juce::Component::SafePointer<juce::Component> fftSettingsWindow;

    juce::MenuBarShapeButton presetPrevious;
    PresetBut presetButton;
    juce::MenuBarShapeButton presetNext;

    juce::Array<juce::File> presetFiles;
    int currentPresetIndex = 0;
    bool presetUnchanged = false;

    std::unique_ptr<juce::ChildProcess> folderOpener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainMenu)
};
