/*
 * Drives the editor bar's preset button and menu against preset files written into the test's
 * preset folders. It checks what the menu lists, what choosing or stepping loads, and how the
 * button text and current index follow the selected-preset value. The fixture writes presets whose
 * EQ1 gain tells them apart, opens the menu with a mouse click on the preset button, and picks
 * items by their text. Anything the bar posts runs only after the message queue is drained, so
 * each load is followed by a drain before its results are checked. Folders 0 and 1 make up the
 * menu tree, while folder 2 only joins the list that the previous and next buttons step through.
 */
#include "MenuBarTestSupport.h"

#include <set>
#include <unistd.h>

using namespace menubar_test;

namespace
{
// The fixed tail of the preset menu after its separator; when there is no preset at all, these
// items are the whole menu.
const juce::StringArray saveItems { "Save", "Save as...", "Save as default", "Open preset from file...", "Show preset folder..." };

/** Menu lines without the item ids, which only need to be unique. */
juce::StringArray namesOf (const juce::PopupMenu& menu)
{
    auto lines = describe (menu);

    // Cuts each line at its last "=", but keeps the whole line when nothing would be left before
    // that sign.
    for (auto& line : lines)
        line = line.upToLastOccurrenceOf ("=", false, false).isEmpty() ? line : line.upToLastOccurrenceOf ("=", false, false);

    return lines;
}

struct PresetMenuTest : MenuBarFixture
{
    // Resolves a relative path inside preset folder 0; f2 does the same for folder 1, and both
    // folders feed the menu tree.
    juce::File f1 (const juce::String& path) const { return presetFolder (0).getChildFile (path); }
    juce::File f2 (const juce::String& path) const { return presetFolder (1).getChildFile (path); }

    /** The test tree: sub-folders (one empty, one holding only an empty
        folder), names that differ only in case, files in both menu folders
        and one in a further preset folder. */
    void makeTree()
    {
        // Each preset's number becomes its EQ1 gain, so eq1Gain() after a load shows which file
        // was read, from 1 to 8 in the order written here.
        writePreset (f1 ("b.qvrp"), 1.0f);
        writePreset (f1 ("A.qvrp"), 2.0f);
        writePreset (f1 ("a2.qvrp"), 3.0f);
        writePreset (f1 ("Drums/Kick.qvrp"), 4.0f);
        writePreset (f1 ("Drums/snare.qvrp"), 5.0f);
        writePreset (f1 ("Drums/Deep/Sub.qvrp"), 6.0f);
        // These folders and the text file never show in the menu: "Drums >" is its only sub-menu
        // and notes.txt is not a preset.
        f1 ("Empty").createDirectory();
        f1 ("Hollow/Inside").createDirectory();
        f1 ("notes.txt").replaceWithText ("not listed");
        writePreset (f2 ("Old.qvrp"), 7.0f);
        writePreset (presetFolder (2).getChildFile ("Elsewhere.qvrp"), 8.0f);
    }

    ShownPopup& openPresetMenu()
    {
        // The returned record holds the menu, options and look that the click passed to the popup
        // display.
        clickWithMouse (bar->getPresetButton());
        return lastShown();
    }

    juce::String selectedPreset() { return valueOf (ParamData::naSelectedPreset).toString(); }
    float eq1Gain() { return manager().getParamValue (ParamData::idEq1GainL); }

    void selectAndSettle (const juce::PopupMenu& menu, const juce::String& name)
    {
        // The drain lets the load that the choice posts run before the test checks its results.
        choose (menu, name);
        qv_test::drainMessageQueue();
    }
};
} // namespace

//==============================================================================
TEST_F (PresetMenuTest, listsBothFoldersAsATreeFollowedByTheSaveItems)
{
    makeTree();
    makeBar();

    auto& popup = openPresetMenu();
    // The menu is anchored to the preset button, uses the bar's own look, and has no result
    // callback, so each choice acts through its item.
    EXPECT_EQ (popup.options.getTargetComponent(), &bar->getPresetButton());
    EXPECT_EQ (popup.onResult, nullptr);
    EXPECT_EQ (popup.look, &bar->getBarLookAndFeel());

    // Sub-folders come first, then the files of folders 0 and 1 merged and sorted without regard
    // to case, so "Old" from folder 1 follows "b".
    auto expected = juce::StringArray ({ "Drums >", "A", "a2", "b", "Old", "-" });
    expected.addArray (saveItems);
    EXPECT_EQ (namesOf (*popup.menu), expected);
    EXPECT_EQ (namesOf (subMenuOf (*popup.menu, "Drums")), juce::StringArray ({ "Deep >", "Kick", "snare" }));
    EXPECT_EQ (namesOf (subMenuOf (subMenuOf (*popup.menu, "Drums"), "Deep")), juce::StringArray ({ "Sub" }));

    // The stepping list also holds the file of the further folder, last.
    EXPECT_EQ (bar->getPresetMenu().getPresetFiles().size(), 8);
    // The eight files are the six under folder 0, then Old and Elsewhere. The list follows the
    // menu's depth-first order, so Drums/Deep/Sub is entry 0 and Kick is entry 1.
    EXPECT_EQ (bar->getPresetMenu().getPresetFiles().getLast(), presetFolder (2).getChildFile ("Elsewhere.qvrp"));

    // Item ids are unique across the whole tree.
    std::set<int> ids;
    int items = 0;
    // The search is recursive, and only leaf items are counted; any duplicate id would leave the
    // set smaller than the count.
    for (juce::PopupMenu::MenuItemIterator it (*popup.menu, true); it.next();)
        if (! it.getItem().isSeparator && it.getItem().subMenu == nullptr)
        {
            ids.insert (it.getItem().itemID);
            ++items;
        }
    EXPECT_EQ ((int) ids.size(), items);
}

TEST_F (PresetMenuTest, withNoPresetTheFirstOpeningWritesTheDefaultFileForTheNext)
{
    makeBar();
    spyOn (nullptr);
    qv_test::drainMessageQueue(); // the bar's own request at construction

    // The default file is deleted only after construction has settled, so the first opening finds
    // no preset at all.
    const auto defaultFile = juce::File (instance->getPresets().getDefaultPresetFullPath());
    defaultFile.deleteFile();

    EXPECT_EQ (namesOf (*openPresetMenu().menu), saveItems) << "only the save items, and no separator first";

    // Opening with no preset posts a write of the default file, which only this drain carries out;
    // the next opening then lists that file first.
    qv_test::drainMessageQueue();
    EXPECT_TRUE (defaultFile.existsAsFile());
    EXPECT_EQ (namesOf (*openPresetMenu().menu)[0], "Default");
}

TEST_F (PresetMenuTest, choosingAPresetLoadsItAndSelectsIt)
{
    makeTree();
    makeBar();

    selectAndSettle (*openPresetMenu().menu, "Kick");
    EXPECT_EQ (eq1Gain(), 4.0f);
    EXPECT_EQ (selectedPreset(), f1 ("Drums/Kick.qvrp").getFullPathName());
    EXPECT_EQ (bar->getPresetButton().getText(), "Kick");
    // The index is 1 because the stepping list starts with Drums/Deep/Sub, followed by Kick.
    EXPECT_EQ (bar->getPresetMenu().getCurrentPresetIndex(), 1);
    EXPECT_TRUE (bar->getPresetMenu().isPresetUnchanged()) << "the load's own changes are no edit";
    EXPECT_FALSE (manager().isPresetLoading());

    // A knob moved after the load marks the preset; the next load clears the mark.
    manager().setParamValue (nullptr, ParamData::idEq3GainR, -2.0f);
    // An edit puts "*" before the name and switches the button font to italic.
    EXPECT_EQ (bar->getPresetButton().getText(), "*Kick");
    EXPECT_TRUE (bar->getPresetButton().getFont().isItalic());

    selectAndSettle (*openPresetMenu().menu, "Old");
    EXPECT_EQ (bar->getPresetButton().getText(), "Old");
    EXPECT_FALSE (bar->getPresetButton().getFont().isItalic());
    EXPECT_EQ (eq1Gain(), 7.0f);
    expectGesturesSettled();
}

TEST_F (PresetMenuTest, aPresetThatFailsToLoadLeavesThePreviousSelection)
{
    makeTree();
    writeJunk (f1 ("Broken.qvrp"));
    makeBar();

    selectAndSettle (*openPresetMenu().menu, "b");
    const auto selected = selectedPreset();
    const auto index = bar->getPresetMenu().getCurrentPresetIndex();

    selectAndSettle (*openPresetMenu().menu, "Broken");
    // The failed load raises exactly one warning and keeps everything read before the attempt,
    // including b's EQ1 gain of 1.0.
    EXPECT_EQ (warnings, juce::StringArray ({ "The preset file could not be opened." }));
    EXPECT_EQ (selectedPreset(), selected);
    EXPECT_EQ (bar->getPresetMenu().getCurrentPresetIndex(), index);
    EXPECT_EQ (bar->getPresetButton().getText(), "b");
    EXPECT_EQ (eq1Gain(), 1.0f);
    EXPECT_FALSE (manager().isPresetLoading()) << "a failed load must not leave the loading flag set";

    // So a later edit still counts as one.
    manager().setParamValue (nullptr, ParamData::idEq2GainL, 3.0f);
    EXPECT_EQ (bar->getPresetButton().getText(), "*b");
    expectGesturesSettled();
}

TEST_F (PresetMenuTest, previousAndNextStepThroughTheListAndStopAtItsEnds)
{
    makeTree();
    makeBar();
    const auto& list = bar->getPresetMenu().getPresetFiles();
    // Right after construction no file is selected, which shows as "Default" with index -1.
    ASSERT_EQ (bar->getPresetButton().getText(), "Default");
    ASSERT_EQ (bar->getPresetMenu().getCurrentPresetIndex(), -1);

    // From "Default" both buttons go to the first entry.
    clickWithMouse (bar->getPresetNextButton());
    qv_test::drainMessageQueue();
    EXPECT_EQ (bar->getPresetMenu().getCurrentPresetIndex(), 0);
    EXPECT_EQ (selectedPreset(), list[0].getFullPathName());

    // Setting the value back to "Default" makes the previous button also start from no selection.
    manager().setNonAutomatableParamValue (nullptr, ParamData::naSelectedPreset, "Default");
    clickWithMouse (bar->getPresetPreviousButton());
    qv_test::drainMessageQueue();
    EXPECT_EQ (bar->getPresetMenu().getCurrentPresetIndex(), 0);

    // At entry 0, previous does nothing.
    manager().setParamValue (nullptr, ParamData::idEq4GainL, 1.0f);
    clickWithMouse (bar->getPresetPreviousButton());
    EXPECT_EQ (bar->getPresetButton().getText(), "*Sub") << "nothing loaded, the mark stays";

    // Next through the rest, the further folder's file included.
    for (int i = 1; i < list.size(); ++i)
    {
        clickWithMouse (bar->getPresetNextButton());
        qv_test::drainMessageQueue();
        EXPECT_EQ (bar->getPresetMenu().getCurrentPresetIndex(), i);
        EXPECT_EQ (bar->getPresetButton().getText(), list[i].getFileNameWithoutExtension());
    }

    EXPECT_EQ (bar->getPresetButton().getText(), "Elsewhere");
    EXPECT_EQ (eq1Gain(), 8.0f);

    manager().setParamValue (nullptr, ParamData::idEq4GainL, 2.0f);
    // At the last entry, next loads nothing, so the index stays 7 and the mark from this edit
    // remains.
    clickWithMouse (bar->getPresetNextButton());
    EXPECT_EQ (bar->getPresetMenu().getCurrentPresetIndex(), list.size() - 1);
    EXPECT_EQ (bar->getPresetButton().getText(), "*Elsewhere");
    expectGesturesSettled();
}

TEST_F (PresetMenuTest, steppingOntoABrokenFileKeepsTheCurrentPreset)
{
    // The two files sort as "1" then "2", and only the second one is unreadable.
    writePreset (f1 ("1.qvrp"), 1.0f);
    writeJunk (f1 ("2.qvrp"));
    makeBar();

    clickWithMouse (bar->getPresetNextButton());
    qv_test::drainMessageQueue();
    ASSERT_EQ (bar->getPresetButton().getText(), "1");

    clickWithMouse (bar->getPresetNextButton());
    qv_test::drainMessageQueue();
    EXPECT_EQ (bar->getPresetButton().getText(), "1");
    EXPECT_EQ (bar->getPresetMenu().getCurrentPresetIndex(), 0);
    EXPECT_EQ (selectedPreset(), f1 ("1.qvrp").getFullPathName());
    EXPECT_FALSE (manager().isPresetLoading());
}

TEST_F (PresetMenuTest, theSelectedPresetValueIsShownByNameAndIndex)
{
    makeTree();
    makeBar();

    struct Case
    {
        juce::String value;
        juce::String text;
        int index;
    };

    // In the stepping list b is entry 5 and Elsewhere is entry 7. A path outside the preset
    // folders, a relative path and an empty value all show "Default" with index -1. None of these
    // changes counts as an edit.
    const Case cases[] = {
        { f1 ("b.qvrp").getFullPathName(), "b", 5 },
        { presetFolder (2).getChildFile ("Elsewhere.qvrp").getFullPathName(), "Elsewhere", 7 },
        { "Default", "Default", -1 },
        { root.getChildFile ("outside/Other.qvrp").getFullPathName(), "Default", -1 },
        { "relative/path.qvrp", "Default", -1 },
        { "", "Default", -1 },
    };

    for (const auto& c : cases)
    {
        manager().setNonAutomatableParamValue (nullptr, ParamData::naSelectedPreset, c.value);
        EXPECT_EQ (bar->getPresetButton().getText(), c.text) << c.value;
        EXPECT_EQ (bar->getPresetMenu().getCurrentPresetIndex(), c.index) << c.value;
        EXPECT_TRUE (bar->getPresetMenu().isPresetUnchanged());
    }

    // A file saved since the last scan is found after one rescan.
    const auto fresh = writePreset (f2 ("New.qvrp"));
    // New.qvrp sits in folder 1 but was written after the bar scanned its folders.
    manager().setNonAutomatableParamValue (nullptr, ParamData::naSelectedPreset, fresh.getFullPathName());
    EXPECT_EQ (bar->getPresetButton().getText(), "New");
}

TEST_F (PresetMenuTest, linkedFoldersAreNotEnteredSoALoopEnds)
{
    writePreset (f1 ("Top.qvrp"));
    writePreset (f1 ("Sub/Inner.qvrp"));
    ASSERT_TRUE (presetFolder (0).createSymbolicLink (f1 ("Sub/up"), true));        // back to the top
    // POSIX symlink stores ".." exactly as given, so this link is relative to Sub; it returns 0 on
    // success.
    ASSERT_EQ (symlink ("..", f1 ("Sub/parent").getFullPathName().toRawUTF8()), 0); // relative, back up
    ASSERT_TRUE (f1 ("Sub").createSymbolicLink (f1 ("Sub/self"), true));            // itself
    makeBar();

    auto& menu = *openPresetMenu().menu;
    EXPECT_EQ (namesOf (subMenuOf (menu, "Sub")), juce::StringArray ({ "Inner" }));
    // "Top" is at index 1 because the "Sub >" folder entry comes first.
    EXPECT_EQ (namesOf (menu).indexOf ("Top"), 1);

    juce::StringArray listed;
    for (const auto& f : bar->getPresetMenu().getPresetFiles())
        listed.add (f.getRelativePathFrom (presetFolder (0)));
    // Each real file is listed once, and the three links add nothing to the list.
    EXPECT_EQ (listed, juce::StringArray ({ "Sub/Inner.qvrp", "Top.qvrp" }));
}

TEST_F (PresetMenuTest, saveItemsSendTheirCommandsAndTheFolderOpensInTheFileManager)
{
    makeBar();
    CommandSpy spy;
    spyOn (&spy);

    // Each of these four items posts a command; after the drain the spy holds the command names in
    // the order the items were chosen.
    for (auto* item : { "Save", "Save as...", "Save as default", "Open preset from file..." })
        choose (*openPresetMenu().menu, item);

    qv_test::drainMessageQueue();
    EXPECT_EQ (spy.names, juce::StringArray ({ "Override current preset", "Save hidden preset", "Save preset as default", "Load hidden preset" }));

    // With folder 0 deleted, the show item recreates the folder before handing its path to the
    // file manager.
    presetFolder (0).deleteRecursively();
    choose (*openPresetMenu().menu, "Show preset folder...");
    EXPECT_EQ (openedFolders, juce::StringArray ({ presetFolder (0).getFullPathName() }));
    EXPECT_TRUE (presetFolder (0).isDirectory());
}

TEST_F (PresetMenuTest, actionsOfAMenuLeftOpenAfterTheBarIsGoneDoNothing)
{
    makeTree();
    makeBar();
    // The copy keeps the items' actions alive after the bar is destroyed.
    juce::PopupMenu copy (*openPresetMenu().menu);
    copy.setLookAndFeel (nullptr); // the look goes with the bar
    bar.reset();

    choose (copy, "Kick");
    choose (copy, "Save");
    qv_test::drainMessageQueue();
    // Nothing was loaded: the selection is still "Default" and the EQ1 gain is still 0.
    EXPECT_EQ (selectedPreset(), "Default");
    EXPECT_EQ (eq1Gain(), 0.0f);
}
