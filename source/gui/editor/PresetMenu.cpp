/*
 * Keeps a scanned list of preset files and an index into it. It builds the preset popup from the
 * preset folders, and it loads, steps through and marks presets. Loads go through the instance's
 * preset library. The manager is told first, so the load's own parameter changes do not count as
 * edits. The selected-preset value and every parameter change come back through showSelectedPreset
 * and parameterChanged, and together they drive the button's edited mark. Each menu action holds a
 * weak reference, so choosing an item after the selector is gone does nothing.
 */
#include "gui/editor/PresetMenu.h"

#include "gui/theme/Cvx_GUI.h"
#include "parameters/Ids.h"
#include "processor/PluginInstance.h"
#include "qv_core/commands/QvCommand.h"
#include "qv_gui/menubar/MenuBarIcons.h"

namespace
{
namespace Cmd = Ids::qvCalvexa;

/** Deeper preset folders than this are left out of the menu, as they are
        left out of the preset list. */
constexpr int maxPresetMenuDepth = PresetFiles::maxFolderDepth;

/** Starts the desktop's opener with the folder as its own argument: no
        shell ever reads the path. */
std::unique_ptr<juce::ChildProcess> startFileManager (const juce::File& folder)
{
    // The opener gets the folder path as a separate argument. If starting fails, the result is
    // null and no opener is kept.
    auto process = std::make_unique<juce::ChildProcess>();

    if (! process->start (juce::StringArray { "xdg-open", folder.getFullPathName() }, 0))
        return {};

    return process;
}
} // namespace

//==============================================================================
void PresetMenu::PresetBut::setFont (bool modified)
{
    // The current height is kept, so only the face changes.
    const auto height = getFont().getHeight();
    MenuBarTextButton::setFont ((modified ? Cvx_GUI::qv_latoItalicFont : Cvx_GUI::qv_latoFont).withHeight (height));

    // The unmodified case leaves the text alone. showSelectedPreset replaces the text afterwards,
    // which drops an earlier leading "*".
    if (modified)
        setText ("*" + getText());

    shownModified = modified;
    repaint();
}

//==============================================================================
PresetMenu::PresetMenu (CalvexaParamsManager& m, CalvexaPluginInstance& i, juce::LookAndFeel& look, ShowMenuPopup show)
    : manager (m)
    , instance (i)
    , menuLook (look)
    , showPopup (std::move (show))
{
    // This is the default opener, and setFolderOpener replaces it. The started process is kept in
    // folderOpener rather than discarded.
    openFolderInFileManager = [this] (const juce::File& folder) {
        // Asking whether the last opener still runs also reaps it once it ended.
        if (folderOpener != nullptr)
            folderOpener->isRunning();

        folderOpener = startFileManager (folder);
    };

    presetPrevious.setShape (juce::MenuBarIcons::getMinusIcon());
    presetButton.setText ("Default");
    presetNext.setShape (juce::MenuBarIcons::getPlusIcon());

    presetPrevious.onClick = [this] { stepPreset (-1); };
    presetButton.onClick = [this] { openPresetMenu(); };
    presetNext.onClick = [this] { stepPreset (1); };
    // The button's hint is tied to the selected-preset setting.
    presetButton.setHintParamId (manager, ParamData::naNonAutomatableParamId, ParamData::naSelectedPreset);

    // When no preset file is found, the instance is asked to create the default preset file.
    instance.getPresets().rescanPresetFiles (presetFiles, false, false);

    if (presetFiles.isEmpty())
        instance.getPresets().createDefaultPresetsFile();
}

PresetMenu::~PresetMenu()
{
    // The last built popup goes through retireMenuPopup rather than being deleted with this
    // object.
    retireMenuPopup (presetPopup);
}

void PresetMenu::sendCommand (const juce::Identifier& name)
{
    instance.sendCommand (std::make_unique<juce::QvCommand> (name));
}

//==============================================================================
void PresetMenu::openPresetMenu()
{
    // The folders are rescanned on every opening, so files added on disk since the last opening
    // appear.
    instance.getPresets().rescanPresetFiles (presetFiles, false, false);

    if (presetFiles.isEmpty())
        instance.getPresets().createDefaultPresetsFile();

    retireMenuPopup (presetPopup);
    presetPopup = std::make_unique<juce::PopupMenu>();

    // Preset items are numbered from 1 across both folders, because the second call continues
    // after the ids the first one used.
    const auto folders = instance.getPresets().getLocations().getPresetFolders();
    addPresetFiles (presetPopup.get(), folders[0]);
    addPresetFiles (presetPopup.get(), folders[1]);
    presetPopup->addSeparator();

    juce::WeakReference<PresetMenu> safeThis (this);
    // Ids start this high so they cannot clash with preset items, which count up from 1.
    int nextId = 1'000'000; // after every preset item's id

    // The lambda captures nextId and presetPopup by reference. It is called only while this
    // function runs.
    const auto addAction = [&] (const char* text, std::function<void (PresetMenu&)> action) {
        juce::PopupMenu::Item item (text);
        item.itemID = nextId++;
        // The action keeps copies of the weak reference and the function, and does nothing if the
        // selector was deleted before the item was chosen.
        item.action = [safeThis, action] {
            if (auto* self = safeThis.get())
                action (*self);
        };
        presetPopup->addItem (std::move (item));
    };

    addAction ("Save", [] (PresetMenu& presets) { presets.sendCommand (Cmd::overrideCurrentPreset); });
    addAction ("Save as...", [] (PresetMenu& presets) { presets.sendCommand (Cmd::saveHiddenPreset); });
    addAction ("Save as default", [] (PresetMenu& presets) { presets.sendCommand (Cmd::savePresetAsDefault); });
    addAction ("Open preset from file...", [] (PresetMenu& presets) { presets.sendCommand (Cmd::loadHiddenPreset); });
    // The user folder is created first, so the opener always has an existing folder to show.
    addAction ("Show preset folder...", [] (PresetMenu& presets) {
        const auto folder = presets.instance.getPresets().getLocations().getUserPresetFolder();
        folder.createDirectory();
        presets.openFolderInFileManager (folder);
    });

    presetPopup->setLookAndFeel (&menuLook);
    // The button is the target, so the menu opens at the preset name.
    showPopup (*presetPopup, menuLook, juce::PopupMenu::Options().withTargetComponent (&presetButton), nullptr);
}

void PresetMenu::addPresetFiles (juce::PopupMenu* menu, const juce::File& folder)
{
    juce::WeakReference<PresetMenu> safeThis (this);
    int nextId = 1;

    // The lambda is held in a std::function so it can call itself for nested folders.
    std::function<void (juce::PopupMenu&, const juce::File&, int)> addFolder;
    addFolder = [&] (juce::PopupMenu& into, const juce::File& dir, int depth) {
        const auto contents = PresetFiles::listPresetFolder (dir);

        for (const auto& sub : contents.subFolders)
        {
            // A folder reached at the maximum depth still lists its files, but none of its
            // sub-folders are entered.
            if (depth >= maxPresetMenuDepth)
                break;

            juce::PopupMenu subMenu;
            addFolder (subMenu, sub, depth + 1);

            // A sub-folder with no selectable item anywhere below it is left out.
            if (subMenu.containsAnyActiveItems())
                into.addSubMenu (sub.getFileName(), subMenu, true);
        }

        for (const auto& file : contents.presetFiles)
        {
            juce::PopupMenu::Item item (file.getFileNameWithoutExtension());
            item.itemID = nextId++;
            // The file is captured by value, so the action stays valid after this scan's list is
            // gone.
            item.action = [safeThis, file] {
                if (auto* self = safeThis.get())
                    self->loadPresetFromFile (file);
            };
            into.addItem (std::move (item));
        }
    };

    // Ids only need to be unique within one menu: continue after the items
    // already there.
    for (juce::PopupMenu::MenuItemIterator it (*menu, true); it.next();)
        nextId = juce::jmax (nextId, it.getItem().itemID + 1);

    // The top folder counts as depth 0.
    addFolder (*menu, folder, 0);
}

void PresetMenu::loadPresetFromFile (const juce::File& file)
{
    // A file that is not in the list gives -1, which makes inList false.
    const auto index = presetFiles.indexOf (file);
    const auto inList = juce::isPositiveAndBelow (index, presetFiles.size());

    // The load's own parameter changes must not mark the preset edited.
    manager.beginPresetLoad();

    // A load that applies nothing ends the mark itself, and the previous
    // selection stays as it was.
    if (! instance.getPresets().loadPresetFromFile (file))
        return;

    // A file from outside the list still loads and shows its name, but it keeps the old index and
    // does not set the selected-preset value.
    if (inList)
        currentPresetIndex = index;

    showPresetName (file);

    // The full path is stored, so showSelectedPreset can find the same list entry again later.
    if (inList)
        manager.setNonAutomatableParamValue (nullptr, ParamData::naSelectedPreset, file.getFullPathName());
}

void PresetMenu::stepPreset (int direction)
{
    // Each direction is clamped to the list's ends. From index 0, -1 gives jmax(0, 1) - 1 = 0, so
    // nothing happens. From -1 (Default), either direction gives 0.
    const auto newIndex = direction < 0 ? juce::jmax (currentPresetIndex, 1) - 1
                                        : juce::jmin (currentPresetIndex + 1, presetFiles.size() - 1);

    // With an empty list, newIndex can be -1, so the empty check must come before indexing.
    if (newIndex == currentPresetIndex || presetFiles.isEmpty())
        return;

    loadPresetFromFile (presetFiles[newIndex]);
}

void PresetMenu::showPresetName (const juce::File& file)
{
    presetButton.setText (file.getFileNameWithoutExtension());
    presetButton.repaint();
}

void PresetMenu::parameterChanged()
{
    // Any change of a setting after a preset was selected marks it edited,
    // unless it is the preset's own load.
    if (! manager.isPresetLoading() && presetUnchanged)
    {
        // The mark is set once per selection. Before the first selection, presetUnchanged is
        // false, so no change marks anything.
        presetUnchanged = false;
        presetButton.setFont (true);
    }
}

void PresetMenu::showSelectedPreset (const juce::var& value)
{
    // The mark is cleared first, so even a "Default" value shows unmarked.
    presetUnchanged = true;
    presetButton.setFont (false);

    if (presetFiles.isEmpty())
        instance.getPresets().rescanPresetFiles (presetFiles, false, false);

    const auto path = value.toString();

    // The value comes back from host states and preset files: anything but an
    // absolute path of a listed file shows as "Default".
    if (! presetFiles.isEmpty() && path != "Default" && juce::File::isAbsolutePath (path))
    {
        const juce::File file (path);
        auto index = presetFiles.indexOf (file);

        // A path that is not in the list may be a newly saved file, so the folders are rescanned
        // once before giving up.
        if (index < 0)
        {
            instance.getPresets().rescanPresetFiles (presetFiles, false, false);
            index = presetFiles.indexOf (file);
        }

        if (index >= 0)
        {
            currentPresetIndex = index;
            showPresetName (file);
            return;
        }
    }

    // -1 means no listed preset. From there, stepping in either direction loads index 0.
    currentPresetIndex = -1;
    presetButton.setText ("Default");
    presetButton.repaint();
}
