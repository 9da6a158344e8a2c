/*
 * Runs the preset library's commands against preset folders in a fresh temporary folder and checks
 * the files, the parameter store and the selected preset they leave. A LibraryBench builds a
 * PresetLibrary on an instance's parameter store and host state calls, with a queue whose fallback
 * hands each command's name back to that library's perform and a link that records its begin and
 * end calls. The fixture swaps the library's dialogs for lambdas that record each request and keep
 * its callback, so a test plays the user by calling pendingChoice or pendingAnswer. Dialogs must
 * be set before any command runs, and run drains the message queue so that work posted for a later
 * turn is done before the checks.
 */
#include <gtest/gtest.h>
#include "PresetTestHelpers.h"
#include "processor/PluginInstance.h"
#include "processor/PresetFiles.h"
#include "processor/PresetLibrary.h"
#include "InstanceTestAccess.h"

using namespace preset_test;

namespace
{
/** The preset folders below one root folder. */
PresetFiles::Locations locationsUnder (const juce::File& root)
{
    // The first test shows that these two roots give four preset folders, two below "config" and
    // two below "Documents".
    return { root.getChildFile ("config"), root.getChildFile ("Documents") };
}

/** Hands the commands it queues to a library, as an instance's fallback does. */
struct LibraryCommandQueue : juce::CommandManager
{
    // Passes only the command's name to the library's perform; a null command, or a queue whose
    // library is not yet attached, is dropped without effect.
    void commandFallback (std::unique_ptr<juce::QvCommand> command) override
    {
        if (command != nullptr && presets != nullptr)
            presets->perform (command->getName());
    }

    // Stays null until LibraryBench sets it after constructing its library, so commands sent
    // before that reach nothing.
    PresetLibrary* presets = nullptr;
};

/** Records what the library asks of the hardware link, with the snapshot
    current at that moment when `withSnapshot` is set. */
struct RecordingLink : PresetLibrary::HardwareLink
{
    // Holds the manager by reference only, so the manager must outlive the link, as it does in
    // LibraryBench and in the lone tests.
    explicit RecordingLink (const CalvexaParamsManager& m)
        : manager (m)
    {
    }

    void beginLoadingPreset() override { record ("begin"); }
    void endLoadingPreset() override { record ("push"); }

    // With withSnapshot set, the manager's current snapshot is appended at the moment of the call:
    // a load that starts on snapshot 0 and ends on a preset left on snapshot 3 records "begin:0"
    // then "push:3".
    void record (const juce::String& event)
    {
        events.add (withSnapshot ? event + ":" + juce::String (manager.getCurrentSnapshot()) : event);
    }

    const CalvexaParamsManager& manager;
    bool withSnapshot = false;
    juce::StringArray events;
};

/** A preset library on an instance's parameter store and host state calls,
    with its own command queue and a recording hardware link. */
struct LibraryBench
{
    // Members are initialised in declaration order, so instance, m, hostState, queue and link all
    // exist before presets is built from them; the queue is pointed at the library only
    // afterwards.
    explicit LibraryBench (PresetFiles::Locations locations)
        : presets (m, hostState, queue, link, std::move (locations))
    {
        queue.presets = &presets;
    }

    CalvexaPluginInstance instance;
    CalvexaParamsManager& m = instance.getCalvexaParamsManager();
    // TestAccess reaches the host state calls of this instance so the bench's library works on the
    // same state the instance reports.
    HostStateCalls& hostState = CalvexaPluginInstance::TestAccess::hostState (instance);
    LibraryCommandQueue queue;
    RecordingLink link { m };
    PresetLibrary presets;
};

/** A library whose preset folders lie in a temporary folder and whose dialogs
    record what they were asked instead of waiting for a user. */
class PresetFileCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every file a test makes lies under root, which TearDown removes with everything in it.
        ASSERT_TRUE (root.createDirectory().wasOk());

        PresetLibrary::Dialogs dialogs;
        dialogs.showWarning = [this] (const juce::String& title, const juce::String& message) { warnings.add (title + "|" + message); };

        // Nothing is decided when the question is asked: the answer callback is kept, and the
        // library acts only once the test calls pendingAnswer with true or false.
        dialogs.askToReplace = [this] (const juce::String& title, const juce::String& message, std::function<void (bool)> onAnswer) {
            questions.add (title + "|" + message);
            pendingAnswer = std::move (onAnswer);
        };

        // Each request is kept so its title, pattern, starting folder and saving flag can be
        // checked; pendingChoice holds only the latest callback, and calling it plays the user's
        // choice of file.
        dialogs.chooseFile = [this] (const PresetLibrary::FileRequest& request, std::function<void (const juce::File&)> onChosen) {
            requests.push_back (request);
            pendingChoice = std::move (onChosen);
        };

        // Set before any command runs, so every dialog the library opens during a test lands in
        // these recorders.
        presets.setDialogs (std::move (dialogs));
    }

    void TearDown() override { root.deleteRecursively(); }

    void run (const juce::Identifier& command)
    {
        // The command goes through the queue, whose fallback calls the library's perform; the
        // drain then runs whatever that posted for later turns before the test checks results.
        bench.queue.sendCommand (std::make_unique<juce::QvCommand> (command));
        qv_test::drainMessageQueue();
    }

    // Indexes the library's preset folders; the first test shows there are four, 0 and 1 below
    // "config", 2 and 3 below "Documents".
    juce::File folder (int n) const { return presets.getLocations().getPresetFolders()[n]; }

    // Creates missing parent folders first and returns the file, so case tables can build their
    // files inline.
    juce::File createFile (const juce::File& f, const juce::MemoryBlock& content = {})
    {
        f.getParentDirectory().createDirectory();

        if (content.isEmpty())
            f.create(); // replaceWithData would delete it
        else
            f.replaceWithData (content.getData(), content.getSize());

        return f;
    }

    // Reads the selected-preset value as text; a fresh instance holds "Default", and a save or
    // successful load holds a full path.
    juce::String selectedPreset() { return m.getNonAutomatableParamValue (ParamData::naSelectedPreset).toString(); }

    juce::MemoryBlock read (const juce::File& f)
    {
        juce::MemoryBlock b;
        f.loadFileAsData (b);
        return b;
    }

    // CTest runs the cases as parallel processes: each needs a folder of its own.
    const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qv-presets-" + juce::Uuid().toString());
    // root is declared above bench, so it is initialised first and locationsUnder sees the final
    // unique folder.
    LibraryBench bench { locationsUnder (root) };
    CalvexaPluginInstance& instance = bench.instance;
    CalvexaParamsManager& m = bench.m;
    PresetLibrary& presets = bench.presets;
    juce::StringArray& linkEvents = bench.link.events;
    juce::StringArray warnings, questions;
    std::function<void (bool)> pendingAnswer;
    std::vector<PresetLibrary::FileRequest> requests;
    std::function<void (const juce::File&)> pendingChoice;
};

// The warning text as the showWarning recorder joins it, title and message separated by "|".
const juce::String openFailed = "The preset file could not be opened.|It could be corrupt, from another Quorvane plug-in, "
                                "or it was written by an incompatible version of this plug-in.";
} // namespace

//==============================================================================
TEST_F (PresetFileCommands, foldersAndDefaultFileLieWhereTheUserLooks)
{
    const auto folders = presets.getLocations().getPresetFolders();
    // Two folders under each root: one per product name below config, and one per name below the
    // Pro Tools settings folder in Documents.
    ASSERT_EQ (folders.size(), 4);
    EXPECT_EQ (folders[0], root.getChildFile ("config/Audio/Presets/Quorvane/QV Calvexa"));
    EXPECT_EQ (folders[1], root.getChildFile ("config/Audio/Presets/Quorvane/Calvexing Equalizer"));
    EXPECT_EQ (folders[2], root.getChildFile ("Documents/Pro Tools/Plug-In Settings/QV Calvexa"));
    EXPECT_EQ (folders[3], root.getChildFile ("Documents/Pro Tools/Plug-In Settings/Calvexing Equali"));
    EXPECT_EQ (presets.getDefaultPresetFullPath(), folders[0].getFullPathName() + "/Default.qvrp");

    const auto userConfig = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    // The free function ignores the library's locations and uses the real user application data
    // folder, so its path does not lie below root.
    EXPECT_EQ (getDefaultFileFullPath(), userConfig.getFullPathName() + "/Audio/Presets/Quorvane/QV Calvexa/Default.qvrp");
}

TEST_F (PresetFileCommands, scanListsSubFoldersFirstSortedWithoutRegardToCase)
{
    const auto f0 = folder (0);
    // Expected below: ".txt" and the bare "qvrp" name without a dot are left out, while the hidden
    // file and every listed extension in any letter case are kept.
    for (auto* name : { "b.qvrp", "A.QVRP", "c.txt", ".hidden.Vstpreset", "Y/q.fxp", "z/p.aupreset", "z/deeper/d.tfx", "qvrp" })
        createFile (f0.getChildFile (name));

    createFile (folder (3).getChildFile ("x.TFX"));
    ASSERT_TRUE (f0.createSymbolicLink (f0.getChildFile ("z/loop"), true)); // leads back up: links to folders are never entered

    // The stale entry is absent from the expected list, so the scan replaces the list's contents
    // rather than appending to them.
    juce::Array<juce::File> list { juce::File ("/left/over.qvrp") };
    presets.rescanPresetFiles (list, false, false);

    juce::StringArray names;
    for (const auto& f : list)
        names.add (f.getRelativePathFrom (root));

    // Order traced from the files: subfolders come before files at each level, so "Y/q.fxp" and
    // "z/..." precede the top files, "z/deeper" precedes "z/p.aupreset", Y sorts before z ignoring
    // case, "." sorts before letters, and folder 0's entries all precede folder 3's.
    const juce::StringArray expected {
        "config/Audio/Presets/Quorvane/QV Calvexa/Y/q.fxp",
        "config/Audio/Presets/Quorvane/QV Calvexa/z/deeper/d.tfx",
        "config/Audio/Presets/Quorvane/QV Calvexa/z/p.aupreset",
        "config/Audio/Presets/Quorvane/QV Calvexa/.hidden.Vstpreset",
        "config/Audio/Presets/Quorvane/QV Calvexa/A.QVRP",
        "config/Audio/Presets/Quorvane/QV Calvexa/b.qvrp",
        "Documents/Pro Tools/Plug-In Settings/Calvexing Equali/x.TFX",
    };
    EXPECT_EQ (names, expected);
}

TEST_F (PresetFileCommands, defaultFileIsCreatedOnALaterTurnWithTheFactoryDefaults)
{
    // The store is changed first so the check below can show that the default file holds factory
    // values, not this 4.5.
    setAndSettle (m, ParamData::idEq2GainL, 4.5f);
    presets.createDefaultPresetsFile();

    const juce::File defaultFile (presets.getDefaultPresetFullPath());
    // createDefaultPresetsFile writes nothing itself; the file appears only after the message
    // queue is drained.
    EXPECT_FALSE (defaultFile.exists());
    qv_test::drainMessageQueue();

    ASSERT_TRUE (defaultFile.existsAsFile());
    EXPECT_TRUE (presets.getPendingDefaultPresetPath().isEmpty());

    const auto tree = juce::ValueTree::readFromData (read (defaultFile).getData(), read (defaultFile).getSize());
    ASSERT_TRUE (tree.hasType ("CALVEXA_1_3_0"));
    // 33 children: the loop reads snapshots 0 to 31 as children 0 to 31, and child 32 holds the
    // non-automatable values, including the selected preset.
    ASSERT_EQ (tree.getNumChildren(), 33);

    for (int s : { 0, 31 })
        for (int i : { 0, (int) ParamData::idEq2GainL, (int) ParamData::idHpfFreqR, 70, 85 })
            EXPECT_EQ ((double) tree.getChild (s).getChild (i).getProperty ("VALUE"), ParamData::getParamDefaultValueDouble (i)) << i;

    EXPECT_EQ (tree.getChild (32).getChildWithProperty ("PARAM_ID", ParamData::naSelectedPreset).getProperty ("VALUE").toString(), "Default");
    EXPECT_TRUE (warnings.isEmpty());
}

TEST_F (PresetFileCommands, defaultFileThatCannotBeWrittenStaysPending)
{
    // A plain file where the "Audio" folder belongs makes the default file impossible to write.
    createFile (root.getChildFile ("config/Audio")); // a file where a folder must go
    presets.createDefaultPresetsFile();
    qv_test::drainMessageQueue();

    // After a successful write the pending path is empty; after this failure it still names the
    // default file.
    EXPECT_EQ (presets.getPendingDefaultPresetPath(), presets.getDefaultPresetFullPath());
    EXPECT_FALSE (juce::File (presets.getDefaultPresetFullPath()).exists());
}

//==============================================================================
TEST_F (PresetFileCommands, overrideOfDefaultWritesTheDefaultFileAndSelectsIt)
{
    setAndSettle (m, ParamData::idEq1GainL, 3.0f);
    ASSERT_EQ (selectedPreset(), "Default");
    // Taken before the command so the file can be compared with the state as it stood when
    // overriding.
    const auto expected = chunkOf (instance);
    run (Ids::qvCalvexa::overrideCurrentPreset);

    const juce::File defaultFile (presets.getDefaultPresetFullPath());
    EXPECT_EQ (read (defaultFile), expected);
    EXPECT_EQ (selectedPreset(), defaultFile.getFullPathName());
    EXPECT_TRUE (requests.empty());
}

TEST_F (PresetFileCommands, overrideWritesOverAnOwnPresetInThePresetFolders)
{
    CalvexaPluginInstance other;
    // A valid own preset in a subfolder of preset folder 2, so the override must accept any depth
    // below a preset folder.
    const auto own = createFile (folder (2).getChildFile ("Mixes/Vocal.qvrp"), chunkOf (other));
    m.setNonAutomatableParamValue (nullptr, ParamData::naSelectedPreset, own.getFullPathName());
    setAndSettle (m, ParamData::idEq1GainL, 3.0f);

    run (Ids::qvCalvexa::overrideCurrentPreset);
    EXPECT_EQ (read (own), chunkOf (instance));
    EXPECT_TRUE (requests.empty());
    // The write leaves exactly one file in the folder, so any temporary used for writing is gone.
    EXPECT_EQ (own.getParentDirectory().findChildFiles (juce::File::findFiles, false).size(), 1); // no temporary left
}

TEST_F (PresetFileCommands, overrideNeverWritesOverOtherFilesButAsksForAName)
{
    CalvexaPluginInstance other;
    const auto ownBytes = chunkOf (other);
    const auto foreignBytes = vstPreset (ownBytes);

    struct Case
    {
        const char* what;
        juce::String selected;
        juce::File file;
        juce::MemoryBlock content;
    };
    // Each case selects something the override must refuse, so each must end in one "Save
    // preset..." request, an unchanged selection, and either the untouched file or no file at all.
    const Case cases[] = {
        { "outside the folders", {}, root.getChildFile ("elsewhere/victim.qvrp"), ownBytes },
        { "escaping by ..", {}, root.getChildFile ("elsewhere/escape.qvrp"), ownBytes },
        { "a host's file", {}, folder (0).getChildFile ("Vocal.vstpreset"), foreignBytes },
        { "a .qvrp of another kind", {}, folder (0).getChildFile ("text.qvrp"), text ("hello") },
        { "a missing .qvrp", {}, folder (0).getChildFile ("gone.qvrp"), {} },
        { "a relative path", "Vocal.qvrp", {}, {} },
        { "a folder", {}, folder (1).getChildFile ("dir.qvrp"), {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto selected = c.selected;

        // Only cases with content get a file; "a missing .qvrp" and "a relative path" have none,
        // and "a folder" gets a directory under a preset-like name.
        if (c.file != juce::File() && ! c.content.isEmpty())
            createFile (c.file, c.content);

        if (juce::String (c.what) == "a folder")
            c.file.createDirectory();

        if (selected.isEmpty())
            selected = juce::String (c.what) == "escaping by .."
                           ? folder (0).getFullPathName() + "/../../../../../elsewhere/escape.qvrp"
                           : c.file.getFullPathName();

        m.setNonAutomatableParamValue (nullptr, ParamData::naSelectedPreset, selected);
        // Cleared per case so that the size check below counts only this case's request.
        requests.clear();
        run (Ids::qvCalvexa::overrideCurrentPreset);

        ASSERT_EQ (requests.size(), 1u);
        EXPECT_EQ (requests[0].title, "Save preset...");
        EXPECT_EQ (selectedPreset(), selected);

        if (c.file != juce::File() && ! c.content.isEmpty())
        {
            EXPECT_EQ (read (c.file), c.content);
        }
        else if (c.file != juce::File())
        {
            EXPECT_FALSE (c.file.existsAsFile());
        }
    }
}

TEST_F (PresetFileCommands, saveAsAppendsTheExtensionUnlessPresent)
{
    // The extension is added unless the name already ends in ".qvrp" in any letter case;
    // "my.preset" and "Vocal 1.5dB" keep their dots and still get ".qvrp" appended.
    const std::pair<const char*, const char*> cases[] = {
        { "Vocal 1.5dB", "Vocal 1.5dB.qvrp" },
        { "my.preset", "my.preset.qvrp" },
        { "plain", "plain.qvrp" },
        { "kept.qvrp", "kept.qvrp" },
        { "UPPER.QVRP", "UPPER.QVRP" },
    };

    // If "Vocal 1.5dB" were read as "Vocal 1" with the extension ".5dB", this file would be
    // overwritten; the last check shows it is kept.
    const auto existing = createFile (root.getChildFile ("Vocal 1.qvrp"), text ("keep me"));

    for (const auto& [chosen, written] : cases)
    {
        requests.clear();
        run (Ids::qvCalvexa::saveHiddenPreset);
        ASSERT_EQ (requests.size(), 1u);
        EXPECT_EQ (requests[0].title, "Save preset...");
        EXPECT_EQ (requests[0].pattern, "*.qvrp");
        EXPECT_EQ (requests[0].startingFolder, folder (0));
        EXPECT_TRUE (requests[0].forSaving);

        const auto expected = chunkOf (instance);
        // The file is read right after the answer with no drain, so the write and the selection
        // happen within the callback itself.
        pendingChoice (root.getChildFile (chosen));
        const auto target = root.getChildFile (written);
        EXPECT_EQ (read (target), expected) << chosen;
        EXPECT_EQ (selectedPreset(), target.getFullPathName());
    }

    EXPECT_EQ (read (existing), text ("keep me"));
}

TEST_F (PresetFileCommands, saveAsAsksBeforeReplacingAPresetTheDialogDidNotName)
{
    const auto vocal = createFile (folder (0).getChildFile ("Vocal.qvrp"), text ("the old vocal preset"));
    setAndSettle (m, ParamData::idEq4GainR, -3.0f);

    // "Vocal" chosen: the dialog warned about "Vocal" only. Declined: kept.
    run (Ids::qvCalvexa::saveHiddenPreset);
    // The name chosen lacks ".qvrp", so the dialog could only have warned about "Vocal"; the
    // library must ask about "Vocal.qvrp" itself.
    pendingChoice (folder (0).getChildFile ("Vocal"));
    ASSERT_EQ (questions.size(), 1);
    EXPECT_TRUE (questions[0].startsWith ("A preset with this name already exists.|\"Vocal.qvrp\" already exists in ")) << questions[0];
    EXPECT_EQ (read (vocal), text ("the old vocal preset")) << "nothing is written before the answer";
    pendingAnswer (false);
    EXPECT_EQ (read (vocal), text ("the old vocal preset"));
    EXPECT_EQ (selectedPreset(), "Default");

    // Asked again and accepted: replaced and selected.
    run (Ids::qvCalvexa::saveHiddenPreset);
    pendingChoice (folder (0).getChildFile ("Vocal"));
    ASSERT_EQ (questions.size(), 2);
    const auto expected = chunkOf (instance);
    pendingAnswer (true);
    EXPECT_EQ (read (vocal), expected);
    EXPECT_EQ (selectedPreset(), vocal.getFullPathName());

    // A name the dialog itself warned about, or a new one, is not asked again.
    run (Ids::qvCalvexa::saveHiddenPreset);
    pendingChoice (vocal);
    run (Ids::qvCalvexa::saveHiddenPreset);
    pendingChoice (folder (0).getChildFile ("Guitar"));
    EXPECT_EQ (questions.size(), 2);
    EXPECT_TRUE (folder (0).getChildFile ("Guitar.qvrp").existsAsFile());
}

TEST_F (PresetFileCommands, anInterruptedSaveLeavesNothingTheScanLists)
{
    // A save writes a temporary file next to its target first; a crash
    // before the rename leaves that file behind.
    const auto target = folder (0).getChildFile ("Bass.qvrp");
    ASSERT_TRUE (PresetFiles::writeAtomically (target, chunkOf (instance)));

    // Plants what a crashed save would leave beside Bass.qvrp; the scan below must list only the
    // target, which holds because the temporary name fails the preset pattern.
    const auto leftover = createFile (PresetFiles::temporaryFileFor (target), chunkOf (instance));
    ASSERT_EQ (leftover.getParentDirectory(), target.getParentDirectory());
    EXPECT_FALSE (PresetFiles::matchesFilePattern (leftover)) << leftover.getFileName();

    juce::Array<juce::File> list;
    presets.rescanPresetFiles (list, false, false);
    EXPECT_EQ (list, juce::Array<juce::File> { target });
}

TEST_F (PresetFileCommands, failedWriteTellsTheUserAndKeepsTheSelection)
{
    createFile (root.getChildFile ("blocker"), text ("a file, not a folder"));
    run (Ids::qvCalvexa::saveHiddenPreset);
    // "blocker" is a file, so "blocker/inside.qvrp" cannot be written; the user is warned and the
    // selection stays "Default".
    pendingChoice (root.getChildFile ("blocker/inside"));

    EXPECT_EQ (selectedPreset(), "Default");
    ASSERT_EQ (warnings.size(), 1);
    EXPECT_TRUE (warnings[0].startsWith ("The preset file could not be saved.|"));
}

TEST_F (PresetFileCommands, saveAsDefaultWritesTheCurrentStateWithoutSelectingIt)
{
    setAndSettle (m, ParamData::idEq4GainR, -3.0f);
    // Queues the factory default write for a later turn, then the direct command writes the
    // current state and clears the pending path before that turn comes.
    presets.createDefaultPresetsFile();
    EXPECT_TRUE (presets.perform (Ids::qvCalvexa::savePresetAsDefault));
    EXPECT_TRUE (presets.getPendingDefaultPresetPath().isEmpty());

    // The factory default queued before finds the current state written.
    qv_test::drainMessageQueue();
    EXPECT_EQ (read (juce::File (presets.getDefaultPresetFullPath())), chunkOf (instance));
    EXPECT_EQ (selectedPreset(), "Default");
}

//==============================================================================
TEST_F (PresetFileCommands, loadingOwnAndForeignPresetsPausesTheLinkAndApplies)
{
    CalvexaPluginInstance source;
    makeDistinctive (source);
    const auto chunk = chunkOf (source);

    // The same chunk in an own file, a VST3 preset and an AU preset, so each format must reach the
    // same snapshot rows.
    for (const auto& file : { createFile (folder (0).getChildFile ("a.QVRP"), chunk),
                              createFile (folder (0).getChildFile ("b.vstpreset"), vstPreset (chunk)),
                              createFile (folder (0).getChildFile ("c.aupreset"), auPreset (chunk)) })
    {
        // A fresh bench per file, sharing the fixture's folders, so every load starts from factory
        // values on snapshot 0.
        LibraryBench target { presets.getLocations() };
        target.link.withSnapshot = true;

        target.presets.loadPresetFromFile (file);
        qv_test::drainMessageQueue();

        EXPECT_TRUE (target.presets.didLastLoadSucceed()) << file.getFileName();
        EXPECT_EQ (target.m.getPreset().getSnapshotRows(), source.getCalvexaParamsManager().getPreset().getSnapshotRows());
        EXPECT_EQ (target.link.events, juce::StringArray ({ "begin:0", "push:3" }));
    }

    EXPECT_TRUE (warnings.isEmpty());
}

TEST_F (PresetFileCommands, filesThatLoadNothingChangeNothing)
{
    CalvexaPluginInstance other;
    auto unknownRoot = chunkOf (other);
    // Overwrites the first seven bytes of a valid chunk so that an otherwise whole state no longer
    // reads as this plug-in's.
    unknownRoot.copyFrom ("XALVEXA", 0, 7);

    juce::ValueTree oldTree ("QuorvaneEqV_0_9_0");
    oldTree.appendChild (juce::ValueTree ("Preset"), nullptr);

    auto truncated = chunkOf (other);
    truncated.setSize (truncated.getSize() / 2);

    juce::MemoryBlock binaryGarbage (64);
    binaryGarbage.fillWith (0xff);

    struct Case
    {
        const char* name;
        juce::MemoryBlock content;
        bool alert;
    };
    // The alert flag marks only .qvrp files with content that fails to read; empty or zero-filled
    // .qvrp files and foreign files with nothing of ours fail without a warning.
    const Case cases[] = {
        { "empty.qvrp", {}, false },
        { "zero.qvrp", juce::MemoryBlock (8, true), false },
        { "text.qvrp", text ("just some words\n"), true },
        { "binary.qvrp", binaryGarbage, true },
        { "other.qvrp", unknownRoot, true },
        { "old.qvrp", treeBytes (oldTree), true },
        { "truncated.qvrp", truncated, true },
        { "garbage.vstpreset", text ("VST3 and nothing of ours, not even SNAPSHOT"), false },
        { "garbage.aupreset", text ("<plist><dict/></plist>"), false },
        { "garbage.fxp", juce::MemoryBlock (100, true), false },
        { "garbage.tfx", text ("0123456789abcdefghijklmnop"), false },
    };

    setAndSettle (m, ParamData::idEq3GainL, 2.0f);
    const auto before = chunkOf (instance);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = createFile (folder (0).getChildFile (c.name), c.content);
        warnings.clear();
        linkEvents.clear();
        // A load is begun by hand before each case; the checks below require every failed load to
        // leave neither a preset load nor a state restore in progress.
        m.beginPresetLoad();

        run (Ids::qvCalvexa::loadHiddenPreset);
        ASSERT_TRUE (pendingChoice != nullptr);
        EXPECT_EQ (requests.back().title, "Load preset...");
        // The load chooser offers all five extensions that the scan lists, while the save chooser
        // offers only "*.qvrp".
        EXPECT_EQ (requests.back().pattern, "*.qvrp,*.aupreset,*.vstpreset,*.tfx,*.fxp");
        EXPECT_FALSE (requests.back().forSaving);
        pendingChoice (file);
        qv_test::drainMessageQueue();

        EXPECT_EQ (chunkOf (instance), before);
        EXPECT_FALSE (presets.didLastLoadSucceed());
        EXPECT_FALSE (m.isPresetLoading());
        EXPECT_FALSE (m.isRestoringState());
        EXPECT_EQ (warnings, c.alert ? juce::StringArray (openFailed) : juce::StringArray());
    }

    // A missing file is given straight to the library without a dialog and must leave the state
    // and selection as they were.
    presets.loadPresetFromFile (root.getChildFile ("missing.qvrp"));
    EXPECT_EQ (chunkOf (instance), before);
    EXPECT_EQ (selectedPreset(), "Default");

    // Host automation still reaches the store.
    instance.getParameters()[ParamData::idEq2GainR]->setValue (1.0f);
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return m.getParamValue (ParamData::idEq2GainR) == 15.0f; }));
}

TEST_F (PresetFileCommands, loadThroughTheDialogSelectsTheFileOnlyOnSuccess)
{
    CalvexaPluginInstance source;
    makeDistinctive (source);
    const auto good = createFile (folder (0).getChildFile ("good.fxp"), fxp (chunkOf (source)));
    const auto bad = createFile (folder (0).getChildFile ("bad.fxp"), text ("nothing of ours in here at all"));

    run (Ids::qvCalvexa::loadHiddenPreset);
    // The bad file is refused at once, without a drain, and the selection keeps "Default".
    pendingChoice (bad);
    EXPECT_EQ (selectedPreset(), "Default");

    run (Ids::qvCalvexa::loadHiddenPreset);
    pendingChoice (good);
    qv_test::drainMessageQueue();
    EXPECT_EQ (selectedPreset(), good.getFullPathName());
    EXPECT_FALSE (presets.didLastLoadSucceed());
    // Snapshot 3 comes from makeDistinctive, so the good file's state was applied.
    EXPECT_EQ (m.getCurrentSnapshot(), 3);

    // A foreign file is never a target of "Override current preset".
    requests.clear();
    run (Ids::qvCalvexa::overrideCurrentPreset);
    EXPECT_EQ (requests.size(), 1u);
    EXPECT_EQ (read (good), fxp (chunkOf (source)));
}

//==============================================================================
TEST_F (PresetFileCommands, resetSetsTheDefaultsOfTheCurrentSnapshotOnly)
{
    // Set while snapshot 0 is current, before switching to 5, so the check on snapshot 0 shows a
    // reset leaves other snapshots alone.
    setAndSettle (m, ParamData::idEq1GainL, 6.0f);
    setAndSettle (m, ParamData::idSnapshot, 5.0f);
    setAndSettle (m, ParamData::idEqMode, 1.0f);
    setAndSettle (m, ParamData::idEq2GainR, -4.0f);
    setAndSettle (m, ParamData::idHpfFreqL, 60.0f);
    setAndSettle (m, 74, 1.0f);
    m.setNonAutomatableParamValue (nullptr, ParamData::naSelectedPreset, "/some/where.qvrp");
    const auto snapshot0 = m.getPreset().getSnapshotRows()[0];

    run (Ids::qvCalvexa::resetPreset);
    qv_test::drainMessageQueue();

    EXPECT_EQ (m.getCurrentSnapshot(), 5);
    EXPECT_FLOAT_EQ (m.getParamValue (ParamData::idSnapshot), 5.0f);

    // Only the ids below idSnapshot are per-snapshot values; each of them in snapshot 5 must be
    // back at its default.
    for (int id = 0; id < ParamData::idSnapshot; ++id)
        EXPECT_FLOAT_EQ (m.getPreset().getSnapshotRows()[5][(size_t) id], ParamData::getParamDefaultValue (id)) << id;

    EXPECT_EQ (m.getPreset().getSnapshotRows()[0], snapshot0);
    EXPECT_EQ (selectedPreset(), "/some/where.qvrp");
    // The reset brackets its change with the link's begin and end calls, as a load does.
    EXPECT_EQ (linkEvents, juce::StringArray ({ "begin", "push" }));
    // A gesture depth of 0 shows the reset ends every gesture it opens on the parameter it resets.
    EXPECT_EQ (m.getGestureDepth (ParamData::idEq2GainR), 0);
}

TEST_F (PresetFileCommands, commandsOtherThanThePresetOnesAreLeftAlone)
{
    const auto before = chunkOf (instance);

    for (const auto& command : { Ids::qvCalvexa::revertHardwareSettings, Ids::qvCalvexa::showDeviceSelector, juce::Identifier ("noSuchCommand") })
        EXPECT_FALSE (presets.perform (command)) << command.toString();

    EXPECT_TRUE (linkEvents.isEmpty());
    EXPECT_TRUE (requests.empty());
    EXPECT_EQ (chunkOf (instance), before);
}

TEST (PresetDialogsOfABareInstance, showNothingAndAnswerAsIfClosed)
{
    // An instance the plug-in did not give its desktop dialogs opens no window:
    // a refused preset tells nobody, "Save preset..." and "Load preset..." end
    // as if the user closed the chooser.
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qv-bare-" + juce::Uuid().toString());
    // Built with an empty first argument and locations under a temporary root, so no desktop
    // dialogs are given to this instance.
    CalvexaPluginInstance instance ({}, locationsUnder (root));
    const auto junk = root.getChildFile ("junk.qvrp");
    junk.getParentDirectory().createDirectory();
    junk.replaceWithText ("not a preset");

    EXPECT_FALSE (instance.getPresets().loadPresetFromFile (junk));

    for (const auto& command : { Ids::qvCalvexa::saveHiddenPreset, Ids::qvCalvexa::loadHiddenPreset })
        instance.sendCommand (std::make_unique<juce::QvCommand> (command));

    qv_test::drainMessageQueue();
    EXPECT_EQ (instance.getCalvexaParamsManager().getNonAutomatableParamValue (ParamData::naSelectedPreset).toString(), "Default");
    // No chooser or alert window is left open by the refused load or the two commands.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    root.deleteRecursively();
}

TEST (PresetCommandsOfAnInstance, reachItsLibraryAndARecallWithoutAUnitChangesNothing)
{
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qv-instance-" + juce::Uuid().toString());
    CalvexaPluginInstance instance ({}, locationsUnder (root));
    // The unit link's timer is stopped before any command, so the hardware revert runs with no
    // unit connected.
    instance.getUnitLink().stopAutoConnectTimer();
    auto& m = instance.getCalvexaParamsManager();
    setAndSettle (m, ParamData::idEq2GainL, 4.5f);

    const auto send = [&instance] (const juce::Identifier& command) {
        instance.sendCommand (std::make_unique<juce::QvCommand> (command));
        qv_test::drainMessageQueue();
    };

    send (Ids::qvCalvexa::revertHardwareSettings);
    // With no unit, reverting hardware settings leaves the store's value at 4.5.
    EXPECT_EQ (m.getParamValue (ParamData::idEq2GainL), 4.5f);

    send (Ids::qvCalvexa::savePresetAsDefault);
    juce::MemoryBlock written;
    ASSERT_TRUE (juce::File (instance.getPresets().getDefaultPresetFullPath()).loadFileAsData (written));
    EXPECT_EQ (written, chunkOf (instance));

    send (Ids::qvCalvexa::resetPreset);
    EXPECT_EQ (m.getParamValue (ParamData::idEq2GainL), ParamData::getParamDefaultValue (ParamData::idEq2GainL));
    EXPECT_EQ (m.getGestureDepth (ParamData::idEq2GainL), 0);
    root.deleteRecursively();
}

// A library owned by something other than an instance stops its dialogs'
// answers itself as it goes: dialogs that outlive it and answer later find
// nothing to do.
TEST (PresetLibraryAnswers, answersGivenAfterTheLibraryWentDoNothing)
{
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qv-library-" + juce::Uuid().toString());
    const auto chosen = root.getChildFile ("chosen");
    ASSERT_TRUE (chosen.createDirectory().wasOk());

    CalvexaPluginInstance instance ({}, locationsUnder (root));
    instance.getUnitLink().stopAutoConnectTimer();
    auto& m = instance.getCalvexaParamsManager();
    LibraryCommandQueue queue;
    RecordingLink link { m };
    // A second library on the same store and host state, owned by the test rather than the
    // instance, so it can be destroyed while its dialogs still hold answers.
    auto library = std::make_unique<PresetLibrary> (m, CalvexaPluginInstance::TestAccess::hostState (instance), queue, link, locationsUnder (root));

    std::vector<std::function<void (const juce::File&)>> fileAnswers;
    std::function<void (bool)> replaceAnswer;
    PresetLibrary::Dialogs dialogs;
    dialogs.chooseFile = [&] (const PresetLibrary::FileRequest&, std::function<void (const juce::File&)> onChosen) { fileAnswers.push_back (std::move (onChosen)); };
    dialogs.askToReplace = [&] (const juce::String&, const juce::String&, std::function<void (bool)> onAnswer) { replaceAnswer = std::move (onAnswer); };
    library->setDialogs (std::move (dialogs));

    // A preset that would change the store, and one that would be replaced.
    makeDistinctive (instance);
    juce::MemoryBlock distinct;
    instance.getStateInformation (distinct);
    const auto presetFile = chosen.getChildFile ("Bright.qvrp");
    ASSERT_TRUE (presetFile.replaceWithData (distinct.getData(), distinct.getSize()));
    const auto existing = chosen.getChildFile ("Vocal.qvrp");
    ASSERT_TRUE (existing.replaceWithText ("an earlier preset"));
    // The reset runs through the instance's own library, so "before" is the factory state that the
    // Bright preset would change.
    instance.getPresets().perform (Ids::qvCalvexa::resetPreset);
    qv_test::drainMessageQueue();
    const auto before = chunkOf (instance);

    library->perform (Ids::qvCalvexa::saveHiddenPreset);
    library->perform (Ids::qvCalvexa::loadHiddenPreset);
    // The path lacks ".qvrp", so the library itself asks whether to replace Vocal.qvrp and keeps
    // that answer pending.
    library->saveCurrentPresetAs (existing.withFileExtension ({}));
    ASSERT_EQ (fileAnswers.size(), 2u);
    ASSERT_TRUE (replaceAnswer != nullptr);

    // The library is destroyed while two file answers and one replace answer are still held by the
    // test.
    library.reset();
    // Each answer is given only after the library is gone; the checks below require all three to
    // write, load and replace nothing.
    fileAnswers[0](chosen.getChildFile ("Late"));
    fileAnswers[1](presetFile);
    replaceAnswer (true);
    qv_test::drainMessageQueue();

    EXPECT_FALSE (chosen.getChildFile ("Late.qvrp").exists()) << "\"Save preset...\" wrote a file";
    EXPECT_EQ (chunkOf (instance), before) << "\"Load preset...\" loaded the preset";
    EXPECT_EQ (existing.loadFileAsString(), "an earlier preset") << "the replace question replaced the preset";
    EXPECT_TRUE (link.events.isEmpty());
    root.deleteRecursively();
}
