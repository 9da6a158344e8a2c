/*
 * Finds, checks and writes the plug-in's preset files. Locations turns two base folders into the
 * four preset folders, and listPresetFolder feeds the recursive scan, which skips links to folders
 * and stops below maxFolderDepth. rootTypeOf and isOwnPresetFileInFolders read only the head of a
 * file to tell whether it holds one of this plug-in's state trees. createFactoryDefaultTree builds
 * a default state, and writeAtomically replaces a target only after a temporary sibling has been
 * written in full.
 */
#include "processor/PresetFiles.h"
#include "parameters/ParamsManager.h"
#include "processor/StateTree.h"

namespace PresetFiles
{
const char* const filePattern = "*.qvrp,*.aupreset,*.vstpreset,*.tfx,*.fxp";
const char* const ownFilePattern = "*.qvrp";

namespace
{
    const char* const presetFolderPaths[] = {
        "Audio/Presets/Quorvane/QV Calvexa/",
        "Audio/Presets/Quorvane/Calvexing Equalizer/",
        "Pro Tools/Plug-In Settings/QV Calvexa/",
        "Pro Tools/Plug-In Settings/Calvexing Equali/",
    };

    void sortByFullPathIgnoringCase (juce::Array<juce::File>& files)
    {
        // Sorting by path without regard to case gives the same order on case-sensitive and
        // case-insensitive file systems.
        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
    }

    void addFromDirectory (const juce::File& folder, juce::Array<juce::File>& list, int depth)
    {
        // The starting folder is depth 0, so folders up to 32 levels below it are listed and a
        // 33rd level is skipped.
        if (depth > maxFolderDepth)
            return;

        auto contents = listPresetFolder (folder);

        for (const auto& child : contents.subFolders)
            addFromDirectory (child, list, depth + 1);

        // Files of sub-folders were appended first, so a folder's own files follow those of all
        // its sub-folders.
        list.addArray (contents.presetFiles);
    }
} // namespace

//==============================================================================
Locations Locations::forCurrentUser()
{
    return { juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory),
             juce::File::getSpecialLocation (juce::File::userDocumentsDirectory) };
}

juce::Array<juce::File> Locations::getPresetFolders() const
{
    return { userApplicationData.getChildFile (presetFolderPaths[0]),
             userApplicationData.getChildFile (presetFolderPaths[1]),
             userDocuments.getChildFile (presetFolderPaths[2]),
             userDocuments.getChildFile (presetFolderPaths[3]) };
}

juce::File Locations::getUserPresetFolder() const
{
    return userApplicationData.getChildFile (presetFolderPaths[0]);
}

juce::String Locations::getDefaultFileFullPath() const
{
    auto path = getUserPresetFolder().getFullPathName();

    // Adds the separator only when missing, so the path never ends up with a doubled slash.
    if (! path.endsWith ("/"))
        path << "/";

    return path + "Default.qvrp";
}

bool Locations::containsFile (const juce::File& file) const
{
    // isAChildOf checks the path at any depth, so a file in a nested sub-folder also counts.
    for (const auto& folder : getPresetFolders())
        if (file.isAChildOf (folder))
            return true;

    return false;
}

//==============================================================================
bool matchesFilePattern (const juce::File& file)
{
    const auto name = file.getFileName();

    // Each comma-separated token is tried with ignoreCase true, so "Vocal.QVRP" matches "*.qvrp".
    for (const auto& wildcard : juce::StringArray::fromTokens (filePattern, ",", {}))
        if (name.matchesWildcard (wildcard, true))
            return true;

    return false;
}

FolderContents listPresetFolder (const juce::File& folder)
{
    FolderContents contents;

    if (! folder.isDirectory())
        return contents;

    // A linked folder can lead back to one of its own parents, so links to
    // folders are never entered; linked preset files are listed like others.
    contents.subFolders = folder.findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::no);
    contents.subFolders.removeIf ([] (const juce::File& f) { return f.isSymbolicLink(); });
    sortByFullPathIgnoringCase (contents.subFolders);

    // JUCE's wildcards follow the file system's case rules: match by hand.
    contents.presetFiles = folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::yes);
    contents.presetFiles.removeIf ([] (const juce::File& f) { return ! matchesFilePattern (f); });
    sortByFullPathIgnoringCase (contents.presetFiles);

    return contents;
}

void addPresetFilesFromDirectory (const juce::File& folder, juce::Array<juce::File>& list)
{
    addFromDirectory (folder, list, 0);
}

juce::String rootTypeOf (const juce::MemoryBlock& bytes)
{
    const auto* text = static_cast<const char*> (bytes.getData());
    // The type ends at the first 0 byte, capped at 256 bytes; a 32-byte head without a 0 gives
    // length 32.
    const auto length = (int) juce::jmin ((size_t) (std::find (text, text + bytes.getSize(), 0) - text), (size_t) 256);

    // Bytes that are not valid UTF-8 get a replacement character, which is never empty and never
    // equals an accepted root type.
    if (! juce::CharPointer_UTF8::isValidString (text, length))
        return juce::String::charToString (0xfffd); // some type, just not one of ours

    return juce::String::fromUTF8 (text, length);
}

bool isOwnPresetFileInFolders (const juce::File& file, const Locations& locations)
{
    // The cheap path checks come first, so only a plain file inside the preset folders is ever
    // opened.
    if (! file.hasFileExtension (".qvrp") || ! file.existsAsFile() || file.isSymbolicLink()
        || ! locations.containsFile (file))
        return false;

    juce::FileInputStream in (file);
    juce::MemoryBlock head;

    // 32 bytes is enough for the 13-character root types and their terminating 0 byte; an empty
    // file is refused.
    if (! in.openedOk() || in.readIntoMemoryBlock (head, 32) == 0)
        return false;

    const auto root = rootTypeOf (head);
    return root == "CALVEXA_1_3_0" || root == "CALVEXA_2_0_0";
}

juce::File withPresetExtension (const juce::File& chosen)
{
    // Checked without regard to case, so "Vocal.QVRP" is kept as it is while "Vocal" becomes
    // "Vocal.qvrp".
    if (chosen.getFileName().endsWithIgnoreCase (".qvrp"))
        return chosen;

    return chosen.getSiblingFile (chosen.getFileName() + ".qvrp");
}

juce::ValueTree createFactoryDefaultTree (const CalvexaParamsManager& manager)
{
    auto tree = StateTree::createStateTree (manager);

    for (auto snapshot : tree)
    {
        for (auto entry : snapshot)
        {
            const auto index = (int) entry.getProperty ("PARAM_ID");

            // Entries of other types keep the values createStateTree gave them.
            if (entry.hasType ("PARAM"))
                entry.setProperty ("VALUE", ParamData::getParamDefaultValueDouble (index), nullptr);
            else if (entry.hasType ("NA_PARAM"))
                entry.setProperty ("VALUE", CalvexaParamsManager::getInitValueForNonAutomatableParam (index), nullptr);
        }
    }

    return tree;
}

juce::File temporaryFileFor (const juce::File& target)
{
    const auto unique = juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
    // The leading dot hides the file on Unix-like systems, and the ".partial" ending keeps it out
    // of the file pattern.
    return target.getSiblingFile ("." + target.getFileName() + "." + unique + ".partial");
}

bool writeAtomically (const juce::File& target, const juce::MemoryBlock& data)
{
    // createDirectory also succeeds when the folder already exists, and it creates missing parent
    // folders.
    if (target.isDirectory() || ! target.getParentDirectory().createDirectory().wasOk())
        return false;

    // On any early return, the TemporaryFile deletes the partial file and leaves the target as it
    // was.
    juce::TemporaryFile temporary (target, temporaryFileFor (target));

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.write (data.getData(), data.getSize()))
            return false;

        // Flushing before the status check catches write errors that only surface on flush; the
        // closing brace then closes the stream before the target is replaced.
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace PresetFiles

juce::String getDefaultFileFullPath()
{
    return PresetFiles::Locations::forCurrentUser().getDefaultFileFullPath();
}
