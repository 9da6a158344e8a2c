#pragma once

#include <juce_data_structures/juce_data_structures.h>

class CalvexaParamsManager;

/**
    The plug-in's own preset files (".qvrp": the state tree in binary form),
    the four folders they are kept in, and the file operations on them.
*/
namespace PresetFiles
{
/** The file pattern of every preset file the plug-in loads. */
extern const char* const filePattern;

/** The pattern of the plug-in's own preset files. */
extern const char* const ownFilePattern;

/**
        The two base folders the preset folders lie in: the user's
        application-data folder and documents folder. Tests point them at
        temporary folders.
    */
struct Locations
{
    juce::File userApplicationData;
    juce::File userDocuments;

    /** This user's folders, as JUCE names them on this platform. */
    static Locations forCurrentUser();

    /** The four preset folders in scan order. */
    juce::Array<juce::File> getPresetFolders() const;

    /** The first preset folder: where new presets go. */
    juce::File getUserPresetFolder() const;

    /** The full path of "Default.qvrp" in the first preset folder. */
    juce::String getDefaultFileFullPath() const;

    /** True when the file lies inside one of the preset folders. */
    bool containsFile (const juce::File& file) const;
};

/** True when the file name matches the file pattern, without regard to case. */
bool matchesFilePattern (const juce::File& file);

/** Preset folders nested deeper than this below a preset folder are not
        searched. */
constexpr int maxFolderDepth = 32;

/** One folder's direct contents as every preset scan sees them. */
struct FolderContents
{
    /** Its sub-folders, links to folders left out (so no scan can loop). */
    juce::Array<juce::File> subFolders;
    /** Its files matching the file pattern. */
    juce::Array<juce::File> presetFiles;
};

/** Lists one folder, each array sorted by full path without regard to
        case; empty for a missing folder. No file is opened. */
FolderContents listPresetFolder (const juce::File& folder);

/** Appends one folder's presets: those of its sub-folders first (depth
        first, in listPresetFolder's order), then its own files. A missing
        folder adds nothing; no file is opened. */
void addPresetFilesFromDirectory (const juce::File& folder, juce::Array<juce::File>& list);

/** The root type of bytes read as a value tree: the text before the first
        0 byte; empty when there is none. */
juce::String rootTypeOf (const juce::MemoryBlock& bytes);

/** True for a plain (not linked) ".qvrp" file inside the preset folders
        that holds a state tree of this plug-in: the only kind of file that
        "Override current preset" may write over. */
bool isOwnPresetFileInFolders (const juce::File& file, const Locations& locations);

/** The name the save dialog's choice is written under: ".qvrp" appended
        unless the name already ends with it. */
juce::File withPresetExtension (const juce::File& chosen);

/** The state tree of a factory default setting: every row holds the
        catalogue defaults, every internal value its initial value. */
juce::ValueTree createFactoryDefaultTree (const CalvexaParamsManager& manager);

/** The temporary file a save writes before it replaces the target: a
        hidden sibling whose name never matches the file pattern, so that one
        left behind by an interrupted save is never listed as a preset. */
juce::File temporaryFileFor (const juce::File& target);

/** Writes the bytes to a temporary file next to the target and then
        replaces the target with it, creating the parent folders. The target
        is left untouched unless the whole write succeeded. */
bool writeAtomically (const juce::File& target, const juce::MemoryBlock& data);
}

/** The full path of the default preset file of the current user. */
juce::String getDefaultFileFullPath();
