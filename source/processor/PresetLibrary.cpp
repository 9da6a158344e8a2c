#include "processor/PresetLibrary.h"
#include "processor/ForeignPresets.h"
#include "processor/StateTree.h"
#include "qv_core/commands/QvCommand.h"

namespace
{
const juce::String openFailedTitle ("The preset file could not be opened.");
const juce::String openFailedMessage ("It could be corrupt, from another Quorvane plug-in, or it was written by an incompatible version of this plug-in.");
const juce::String saveFailedTitle ("The preset file could not be saved.");
const juce::String replaceTitle ("A preset with this name already exists.");
}

PresetLibrary::PresetLibrary (CalvexaParamsManager& m, HostStateCalls& state, juce::CommandManager& queue,
                              HardwareLink& link, PresetFiles::Locations folders)
    : manager (m)
    , hostState (state)
    , commandQueue (queue)
    , hardwareLink (link)
    , locations (std::move (folders))
{
}

PresetLibrary::~PresetLibrary()
{
    // The dialogs may outlive the library and answer later: such an answer
    // holds the lifeline only, and finds it stopped.
    stopAnswering();
}

bool PresetLibrary::perform (const juce::Identifier& command)
{
    namespace Cmd = Ids::qvCalvexa;

    if (command == Cmd::resetPreset)
        resetCurrentSnapshot();
    else if (command == Cmd::overrideCurrentPreset)
        overrideCurrentPreset();
    else if (command == Cmd::saveHiddenPreset)
        saveHiddenPreset();
    else if (command == Cmd::savePresetToDefaultDirectory)
        writeFactoryDefaultPreset();
    else if (command == Cmd::savePresetAsDefault)
        savePresetAsDefault();
    else if (command == Cmd::loadHiddenPreset)
        loadHiddenPreset();
    else
        return false;

    return true;
}

//==============================================================================
void PresetLibrary::rescanPresetFiles (juce::Array<juce::File>& list, bool, bool)
{
    list.clearQuick();
    list.minimiseStorageOverheads();

    for (const auto& folder : locations.getPresetFolders())
        addPresetFilesFromDirectory (folder, list, false, false);
}

void PresetLibrary::addPresetFilesFromDirectory (const juce::File& folder, juce::Array<juce::File>& list, bool, bool)
{
    PresetFiles::addPresetFilesFromDirectory (folder, list);
}

void PresetLibrary::createDefaultPresetsFile()
{
    pendingDefaultPresetPath = getDefaultPresetFullPath();
    commandQueue.sendCommand (std::make_unique<juce::QvCommand> (Ids::qvCalvexa::savePresetToDefaultDirectory));
}

bool PresetLibrary::loadPresetFromFile (const juce::File& file)
{
    // A host state still queued was set before this load: it lands first.
    hostState.applyQueuedState();
    loadPresetFileContents (file);

    // Whatever refused the file, the flag must not stay set.
    if (! presetLoadSucceeded)
        manager.endPresetLoad();

    return presetLoadSucceeded;
}

void PresetLibrary::loadPresetFileContents (const juce::File& file)
{
    presetLoadSucceeded = false;
    juce::MemoryBlock bytes;

    if (! file.existsAsFile() || file.getSize() > CalvexaPreset::maxPresetFileBytes || ! file.loadFileAsData (bytes))
    {
        manager.endPresetLoad();
        return;
    }

    // Foreign files never show the alert: what they carry is either found or not.
    if (ForeignPresets::isForeignPresetFile (file))
    {
        applyPresetBlock (ForeignPresets::importStateFrom (file.getFileName(), bytes));
        return;
    }

    const auto rootType = PresetFiles::rootTypeOf (bytes);

    if (rootType.isEmpty())
    {
        manager.endPresetLoad();
        return;
    }

    // Old "QuorvaneEqV_0_9_0" states exist only as XML, never as a tree: such
    // a file is refused like any other foreign tree rather than taken silently.
    if ((rootType == "CALVEXA_1_3_0" || rootType == "CALVEXA_2_0_0")
        && StateTree::isWellFormedValueTreeStream (bytes.getData(), bytes.getSize()))
    {
        applyPresetBlock (bytes);

        if (presetLoadSucceeded)
            return;
    }

    manager.endPresetLoad();
    dialogs.showWarning (openFailedTitle, openFailedMessage);
}

void PresetLibrary::applyPresetBlock (const juce::MemoryBlock& block)
{
    if (block.isEmpty())
    {
        manager.endPresetLoad();
        return;
    }

    hardwareLink.beginLoadingPreset();
    const auto result = StateTree::readState (manager, block.getData(), (int) block.getSize(), true);
    presetLoadSucceeded = result == StateTree::ReadResult::applied;
    hardwareLink.endLoadingPreset();
}

void PresetLibrary::resetCurrentSnapshot()
{
    hostState.applyQueuedState(); // a host state set before the reset lands first
    hardwareLink.beginLoadingPreset();

    auto applyWithGesture = [this] (int id, float value) {
        manager.beginParamGesture (nullptr, id);
        manager.setParamValue (nullptr, id, value);
        manager.endParamGesture (nullptr, id);
    };

    using namespace ParamData;

    for (int id : { idEqMode, idEq1Lock, idEq2Lock, idEq3Lock, idEq4Lock })
        applyWithGesture (id, 0.0f);

    // Every pair of the left (or mid) channel, then every pair of the right.
    for (auto* channel : { &CalvexaParamsManager::leftIds, &CalvexaParamsManager::rightIds })
        for (auto id : *channel)
            applyWithGesture (id, getParamDefaultValue (id));

    hardwareLink.endLoadingPreset();
}

void PresetLibrary::overrideCurrentPreset()
{
    const auto selected = manager.getNonAutomatableParamValue (ParamData::naSelectedPreset).toString();

    if (selected == "Default")
    {
        const juce::File target (getDefaultPresetFullPath());

        if (writeCurrentState (target))
            setSelectedPreset (target);

        return;
    }

    // "SELECTED PRESET" comes back from host chunks and presets: it may name
    // any file. Only one of our own presets in the preset folders is written
    // over; anything else is saved under a name the user chooses.
    if (juce::File::isAbsolutePath (selected))
    {
        const juce::File target (selected);

        if (PresetFiles::isOwnPresetFileInFolders (target, locations))
        {
            if (writeCurrentState (target))
                setSelectedPreset (target);

            return;
        }
    }

    saveHiddenPreset();
}

void PresetLibrary::saveHiddenPreset()
{
    dialogs.chooseFile ({ "Save preset...", locations.getUserPresetFolder(), PresetFiles::ownFilePattern, true },
                        whenAnswered<const juce::File&> ([this] (const juce::File& chosen) { saveCurrentPresetAs (chosen); }));
}

void PresetLibrary::saveCurrentPresetAs (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    const auto target = PresetFiles::withPresetExtension (chosen);

    auto save = [this, target] {
        if (writeCurrentState (target))
            setSelectedPreset (target);
    };

    // The dialog warned only about the name it was given: a preset it did not
    // name ("Vocal" chosen, "Vocal.qvrp" there) is never replaced unasked.
    if (target != chosen && target.exists())
    {
        dialogs.askToReplace (replaceTitle,
                              "\"" + target.getFileName() + "\" already exists in " + target.getParentDirectory().getFullPathName()
                                  + ". Do you want to replace it with the current settings?",
                              whenAnswered<bool> ([save] (bool replace) {
                                  if (replace)
                                      save();
                              }));
        return;
    }

    save();
}

void PresetLibrary::writeFactoryDefaultPreset()
{
    if (pendingDefaultPresetPath.isEmpty() || ! juce::File::isAbsolutePath (pendingDefaultPresetPath))
        return;

    // Written unasked when no preset exists: a failure stays pending, unannounced.
    juce::MemoryBlock data;
    juce::MemoryOutputStream out (data, false);
    PresetFiles::createFactoryDefaultTree (manager).writeToStream (out);
    out.flush();

    if (PresetFiles::writeAtomically (juce::File (pendingDefaultPresetPath), data))
        pendingDefaultPresetPath.clear();
}

void PresetLibrary::savePresetAsDefault()
{
    if (writeCurrentState (juce::File (getDefaultPresetFullPath())))
        pendingDefaultPresetPath.clear();
}

void PresetLibrary::loadHiddenPreset()
{
    dialogs.chooseFile ({ "Load preset...", locations.getUserPresetFolder(), PresetFiles::filePattern, false },
                        whenAnswered<const juce::File&> ([this] (const juce::File& chosen) { loadChosenPreset (chosen); }));
}

void PresetLibrary::loadChosenPreset (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    presetLoadSucceeded = false;
    loadPresetFromFile (chosen);

    if (presetLoadSucceeded)
        setSelectedPreset (chosen);

    presetLoadSucceeded = false;
}

bool PresetLibrary::writeCurrentState (const juce::File& target)
{
    juce::MemoryBlock data;
    hostState.writeChunk (data);

    if (PresetFiles::writeAtomically (target, data))
        return true;

    dialogs.showWarning (saveFailedTitle, "Nothing was written to " + target.getFullPathName()
                                              + ". Check that the folder can be written to and that the disk has room.");
    return false;
}

void PresetLibrary::setSelectedPreset (const juce::File& file)
{
    manager.setNonAutomatableParamValue (nullptr, ParamData::naSelectedPreset, file.getFullPathName());
}
