#pragma once

#include "gui/editor/MenuPopups.h"
#include "parameters/ParamsManager.h"
#include "qv_gui/hints/Qv_ComponentWithHint.h"
#include "qv_gui/menubar/MenuBarShapeButton.h"
#include "qv_gui/menubar/MenuBarTextButton.h"

#include <functional>
#include <memory>

class CalvexaPluginInstance;

/**
    The preset selector of the main menu bar: the current preset's name between
    a previous and a next button, the preset menu that the name opens, and the
    list of preset files the two buttons step through.

    The bar owns the place: it adds the three buttons as its children, lays
    them out and colours them, and hands on "SELECTED PRESET" and every host
    parameter change, from which the selector shows the selected preset and
    marks it edited. Reading and writing preset files belong to the plug-in
    instance's preset library; the selector only calls it and sends named commands.

    Message thread only.
*/
class PresetMenu
{
public:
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

    /** Fills the preset file list (asking the instance for the default preset
        file when there is none) and binds the buttons. The preset menu is
        drawn with `menuLook` and shown through `showPopup`. Manager, instance
        and look must outlive the selector. */
    PresetMenu (CalvexaParamsManager& manager, CalvexaPluginInstance& instance, juce::LookAndFeel& menuLook,
                ShowMenuPopup showPopup);
    ~PresetMenu();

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

    /** "SELECTED PRESET" changed to `value`, a preset file's full path or
        "Default": shows its name unmarked. */
    void showSelectedPreset (const juce::var& value);

    /** A host parameter changed: the first change after a selection marks the
        preset edited, unless a preset is loading. */
    void parameterChanged();

    const juce::Array<juce::File>& getPresetFiles() const noexcept { return presetFiles; }
    int getCurrentPresetIndex() const noexcept { return currentPresetIndex; }
    bool isPresetUnchanged() const noexcept { return presetUnchanged; }

    juce::MenuBarShapeButton& getPreviousButton() noexcept { return presetPrevious; }
    PresetBut& getPresetButton() noexcept { return presetButton; }
    juce::MenuBarShapeButton& getNextButton() noexcept { return presetNext; }

    /** The preset menu as last built (null before the first opening). */
    juce::PopupMenu* getPopupMenu() const noexcept { return presetPopup.get(); }

    /** Replaces how "Show preset folder..." opens a folder, which by default
        starts "xdg-open" with the path as its own argument, with no shell in
        between; tests record the folder instead. */
    void setFolderOpener (std::function<void (const juce::File& folder)> opener) { openFolderInFileManager = std::move (opener); }

private:
    void showPresetName (const juce::File& file);
    void sendCommand (const juce::Identifier& name);

    CalvexaParamsManager& manager;
    CalvexaPluginInstance& instance;
    juce::LookAndFeel& menuLook;
    ShowMenuPopup showPopup;

    juce::MenuBarShapeButton presetPrevious;
    PresetBut presetButton;
    juce::MenuBarShapeButton presetNext;

    std::unique_ptr<juce::PopupMenu> presetPopup;
    juce::Array<juce::File> presetFiles;
    int currentPresetIndex = 0;
    bool presetUnchanged = false;

    /** Opens a folder in the desktop's file manager (see setFolderOpener). */
    std::function<void (const juce::File& folder)> openFolderInFileManager;
    std::unique_ptr<juce::ChildProcess> folderOpener;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetMenu)
    JUCE_DECLARE_NON_COPYABLE (PresetMenu)
};
