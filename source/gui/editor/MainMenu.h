#pragma once

#include "gui/editor/DeviceSelector.h"
#include "gui/editor/FftSettingsWindowOpener.h"
#include "gui/editor/MenuPopups.h"
#include "gui/editor/PresetMenu.h"
#include "gui/theme/PopupMenu_LAF.h"
#include "parameters/ParamsManager.h"
#include "qv_gui/menubar/QvMainMenu.h"

#include <functional>
#include <memory>

class CalvexaPluginInstance;

/**
    The strip across the top of the editor.

    On top of the toolkit's bar (menu, undo, redo, snapshot stepper, copy,
    paste, reset, hardware link) it adds the preset selector with previous and
    next buttons, filter audition, the analyser switch and its settings window,
    and the unit's A/B banks. It lays them out, keeps every button in step with
    the parameter manager, sends the named commands of its buttons through the
    plug-in instance's command queue, and opens the main menu, the paste menu
    and the analyser settings window. The preset selector (PresetMenu) and the
    device selector (DeviceSelector) are parts of the bar with files of their
    own.

    Pop-ups are shown asynchronously; their callbacks do nothing once the bar
    is gone.

    Message thread only.
*/
class MainMenu : public juce::QvMainMenu,
                 public juce::QvParamsManager::AutomatableParamListener,
                 public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    /** Builds the bar and registers it with the manager; the device selector
        takes the unit source (the instance's unit manager when none is
        given). Manager and instance must outlive the bar. */
    MainMenu (CalvexaParamsManager& manager, CalvexaPluginInstance& instance,
              std::unique_ptr<DeviceSelector::UnitSource> units = {});
    ~MainMenu() override;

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
        withFileItems the two preset-file items are added. Each item carries
        the action that choosing it runs on this bar (nothing once the bar is
        gone); the version line has none. */
    juce::PopupMenu buildMainMenu (bool withFileItems);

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

    /** Carries out the main menu's item `result`, shown or not (the preset-file
        items too); 0 and unknown ids do nothing. */
    void menuClosed (int result) override;

    /** The hardware-link button: opens the device selector. */
    void openDeviceSelector() override;

    /** Closes the analyser settings window if open, then opens a new one when
        `open` is true. */
    void openFftSettingsWindow (bool open);

    //==============================================================================
    void paramValueChanged (AutomatableParamListener* source, int id, float value) override;
    void paramValueChanged (int id, float value) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    //==============================================================================
    /** Replaces how every pop-up of the bar is shown, the preset menu's and
        the device selector's too, from their next opening on. By default the
        framework's asynchronous display; tests record the pop-ups instead, so
        that nothing waits for a user. */
    void setPopupDisplay (ShowMenuPopup display) { showPopup = std::move (display); }

    //==============================================================================
    juce::Qv_ComponentWithHint<juce::MenuBarTextButton>& getAButton() noexcept { return aButton; }
    juce::Qv_ComponentWithHint<juce::MenuBarTextButton>& getBButton() noexcept { return bButton; }
    juce::Qv_ComponentWithHint<juce::MenuBarShapeButton>& getAuditionButton() noexcept { return auditionButton; }
    juce::Qv_ComponentWithHint<juce::MenuBarShapeButton>& getAnalyserButton() noexcept { return analyserButton; }
    juce::Qv_ComponentWithHint<juce::MenuBarShapeButton>& getAnalyserSettingsButton() noexcept { return analyserSettingsButton; }
    juce::MenuBarShapeButton& getPresetPreviousButton() noexcept { return presetMenu.getPreviousButton(); }
    PresetMenu::PresetBut& getPresetButton() noexcept { return presetMenu.getPresetButton(); }
    juce::MenuBarShapeButton& getPresetNextButton() noexcept { return presetMenu.getNextButton(); }

    PresetMenu& getPresetMenu() noexcept { return presetMenu; }
    DeviceSelector& getDeviceSelector() noexcept { return deviceSelector; }
    FftSettingsWindowOpener& getFftSettingsWindowOpener() noexcept { return fftSettings; }
    juce::Component* getFftSettingsWindow() const noexcept { return fftSettings.getWindow(); }

    juce::PopupMenu_LAF& getBarLookAndFeel() noexcept { return barLookAndFeel; }

    /** The pop-up menus as last built (null before the first opening). */
    juce::PopupMenu* getMainPopupMenu() const noexcept { return mainPopup.get(); }
    juce::PopupMenu* getPastePopupMenu() const noexcept { return pastePopup.get(); }

private:
    void bindButtons();
    void registerListeners();
    void sendCommand (const juce::Identifier& name);
    void openPastePopup();
    void setMainColoursOn (juce::MenuBarButton& button);
    void writeNonAutomatable (int id, const juce::var& value);
    juce::var valueOf (int id) const;

    /** A pop-up item whose action runs only while this bar exists. */
    juce::PopupMenu::Item menuItem (int id, juce::String text, bool ticked, std::function<void()> action);

    /** An action that writes `value` to the internal value `id`, with the bar as source. */
    std::function<void()> writing (int id, juce::var value);

    /** Shows through showPopup as it is when the pop-up opens. */
    ShowMenuPopup showThroughBar();

    CalvexaParamsManager& manager;
    CalvexaPluginInstance& instance;

    /** Shows every pop-up of the bar (see setPopupDisplay). */
    ShowMenuPopup showPopup;

    juce::Qv_ComponentWithHint<juce::MenuBarTextButton> aButton, bButton;
    juce::Qv_ComponentWithHint<juce::MenuBarShapeButton> auditionButton, analyserButton, analyserSettingsButton;

    std::unique_ptr<juce::PopupMenu> mainPopup, pastePopup;
    juce::PopupMenu_LAF barLookAndFeel;

    PresetMenu presetMenu;
    DeviceSelector deviceSelector;
    FftSettingsWindowOpener fftSettings;
    juce::QvParamsManager::Registrations registrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainMenu)
};
