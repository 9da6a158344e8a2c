/*
 * Tests reading this plug-in's state back from container files that hosts write. A parameterised
 * suite wraps a distinctive instance's chunk in each container format. It passes the wrapped bytes
 * to ForeignPresets::importStateFrom together with a file name, applies the result through
 * StateTree::readState, and drains the message queue before checking. Other tests call the byte
 * scanner, the property-list reader and the embedded-XML reader directly. They feed truncated,
 * bit-flipped, random, deeply nested and entity-laden input, and expect an empty result or an
 * instance whose chunk is unchanged.
 */
#include <gtest/gtest.h>
#include "PresetTestHelpers.h"
#include "processor/ForeignPresets.h"
#include "parameters/Preset.h"

using namespace preset_test;

namespace
{
// One container format: the file name handed to importStateFrom, and the builder that wraps a raw
// chunk in that format.
struct FormatCase
{
    const char* fileName;
    juce::MemoryBlock (*wrap) (const juce::MemoryBlock& chunk);
};

juce::MemoryBlock tfxAroundChunk (const juce::MemoryBlock& chunk) { return tfx (chunk); }

// The vstPreset, fxp and auPreset builders wrap the chunk as a container's state. The tfx builder
// puts the chunk bytes in as its payload.
const FormatCase formatCases[] = {
    { "Vocal.vstpreset", vstPreset },
    { "Vocal.FXP", fxp },
    { "Vocal.aupreset", auPreset },
    { "Vocal.tfx", tfxAroundChunk }, // no embedded XML: the byte scanner finds the tree
};

class ForeignPresetImport : public ::testing::TestWithParam<FormatCase>
{
};

// Draining the message queue after readState lets any work queued for the message thread finish
// before the caller compares values.
StateTree::ReadResult importInto (CalvexaParamsManager& m, const FormatCase& format, const juce::MemoryBlock& fileBytes)
{
    const auto block = ForeignPresets::importStateFrom (format.fileName, fileBytes);
    const auto result = StateTree::readState (m, block.getData(), (int) block.getSize(), true);
    qv_test::drainMessageQueue();
    return result;
}

// ValueTree::readFromData gives an invalid tree when the bytes hold none, so callers can test with
// hasType or isValid.
juce::ValueTree treeOf (const juce::MemoryBlock& block)
{
    return juce::ValueTree::readFromData (block.getData(), block.getSize());
}
} // namespace

TEST_P (ForeignPresetImport, importsEverySnapshotOfTheEmbeddedChunk)
{
    CalvexaPluginInstance source;
    makeDistinctive (source);
    source.getCalvexaParamsManager().setNonAutomatableParamValue (nullptr, ParamData::naGraphScale, 1);

    CalvexaPluginInstance target;
    auto& t = target.getCalvexaParamsManager();

    ASSERT_EQ (importInto (t, GetParam(), GetParam().wrap (chunkOf (source))), StateTree::ReadResult::applied);
    EXPECT_EQ (t.getPreset().getSnapshotRows(), source.getCalvexaParamsManager().getPreset().getSnapshotRows());
    // Snapshot 3 and the -6 gain are the values the test expects from makeDistinctive.
    EXPECT_EQ (t.getCurrentSnapshot(), 3);
    EXPECT_FLOAT_EQ (t.getParamValue (ParamData::idEq1GainR), -6.0f);
    EXPECT_EQ ((int) t.getNonAutomatableParamValue (ParamData::naGraphScale), 0); // a preset load keeps internal values
}

TEST_P (ForeignPresetImport, truncatedCorruptedAndGarbageFilesChangeNothingUnlessApplied)
{
    CalvexaPluginInstance source;
    makeDistinctive (source);
    const auto file = GetParam().wrap (chunkOf (source));

    CalvexaPluginInstance target;
    auto& t = target.getCalvexaParamsManager();
    // A non-default value on the target, so that a partial import would show up as a difference in
    // the chunk.
    setAndSettle (t, ParamData::idEq3GainL, 2.0f);

    // Inputs: an empty block, three zero bytes, about 23 prefixes of the file, 12 copies with
    // eight single-bit flips each, and 12 random blocks of 1 to 4096 bytes.
    std::vector<juce::MemoryBlock> inputs { juce::MemoryBlock(), juce::MemoryBlock (3, true) };

    // The step is size / 23 + 1. For a 2300-byte file that is 101, giving cuts at 1, 102 and so on
    // up to 2223: 23 prefixes.
    for (size_t cut = 1; cut < file.getSize(); cut += file.getSize() / 23 + 1)
        inputs.emplace_back (file.getData(), cut);

    // The fixed seed makes the flipped and random inputs identical on every run.
    juce::Random random (42);

    for (int i = 0; i < 12; ++i)
    {
        juce::MemoryBlock flipped (file);
        for (int k = 0; k < 8; ++k)
            flipped[(size_t) random.nextInt ((int) file.getSize())] ^= (char) (1 << random.nextInt (8));
        inputs.push_back (flipped);

        juce::MemoryBlock garbage ((size_t) random.nextInt (4096) + 1);
        random.fillBitsRandomly (garbage.getData(), garbage.getSize());
        inputs.push_back (garbage);
    }

    for (const auto& input : inputs)
    {
        const auto before = chunkOf (target);

        // A flipped copy may still parse and apply, which is allowed to change state. Every other
        // result must leave the chunk byte-for-byte as it was.
        if (importInto (t, GetParam(), input) != StateTree::ReadResult::applied)
        {
            EXPECT_EQ (chunkOf (target), before);
        }

        EXPECT_FALSE (t.isRestoringState());
    }

    // Host automation still reaches the store.
    target.getParameters()[ParamData::idEq2GainR]->setValue (1.0f);
    // A normalised value of 1.0 must arrive in the store as 15.0. This shows that no failed import
    // left the manager stuck restoring.
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return t.getParamValue (ParamData::idEq2GainR) == 15.0f; }));
}

// The name generator turns "Vocal.vstpreset" into "Vocal_vstpreset", because a dot is not allowed
// in a test name.
INSTANTIATE_TEST_SUITE_P (Formats, ForeignPresetImport, ::testing::ValuesIn (formatCases),
                          [] (const ::testing::TestParamInfo<FormatCase>& testInfo) { return juce::String (testInfo.param.fileName).replaceCharacter ('.', '_').toStdString(); });

//==============================================================================
TEST (ByteScanner, fileHoldingTheTreeTwiceTakesTheFirstSnapshotsAndTheLastInternalValues)
{
    CalvexaPluginInstance first, second;
    makeDistinctive (first);
    first.getCalvexaParamsManager().setNonAutomatableParamValue (nullptr, ParamData::naGraphScale, 1);
    second.getCalvexaParamsManager().setNonAutomatableParamValue (nullptr, ParamData::naGraphScale, 0);
    second.getCalvexaParamsManager().setNonAutomatableParamValue (nullptr, ParamData::naHintsVisible, true);

    auto bytes = chunkOf (first);
    // Two complete chunks are concatenated, so the scanner meets every snapshot and the settings
    // block twice.
    bytes.append (chunkOf (second).getData(), chunkOf (second).getSize());

    const auto rebuilt = treeOf (CalvexaPreset::parseVstPresetData (bytes.getData(), bytes.getSize()));
    ASSERT_TRUE (rebuilt.hasType ("CALVEXA_1_3_0"));
    // Children 0 to 31 are snapshot rows and child 32 is the settings with 21 entries. Row 3's
    // value comes from the first chunk; graph scale 0 and hints visible come from the second.
    ASSERT_EQ (rebuilt.getNumChildren(), 33);
    EXPECT_DOUBLE_EQ ((double) rebuilt.getChild (3).getChild (ParamData::idEq1GainR).getProperty ("VALUE"), -6.0);

    const auto settings = rebuilt.getChild (32);
    ASSERT_EQ (settings.getNumChildren(), 21);
    EXPECT_EQ ((int) settings.getChildWithProperty ("PARAM_ID", ParamData::naGraphScale).getProperty ("VALUE"), 0);
    EXPECT_TRUE ((bool) settings.getChildWithProperty ("PARAM_ID", ParamData::naHintsVisible).getProperty ("VALUE"));
}

TEST (ByteScanner, refusesMalformedOrUnrecognisedStates)
{
    CalvexaPluginInstance source;
    auto tree = StateTree::createStateTree (source.getCalvexaParamsManager());

    auto withoutSettings = tree.createCopy();
    withoutSettings.removeChild (32, nullptr); // 32 children: no "!" before the first snapshot

    auto intValue = tree.createCopy();
    // A whole number 3 replaces a stored value in snapshot 5 and must make the scanner refuse the
    // whole state.
    intValue.getChild (5).getChild (7).setProperty ("VALUE", 3, nullptr);

    auto strayHeader = treeBytes (tree);
    // Twelve header-like bytes placed at the very start, ahead of the real tree.
    strayHeader.insert ("xxSETTINGSyy", 12, 0);

    const juce::MemoryBlock inputs[] = { treeBytes (withoutSettings), treeBytes (intValue), strayHeader };

    for (const auto& input : inputs)
        EXPECT_EQ (CalvexaPreset::parseVstPresetData (input.getData(), input.getSize()).getSize(), 0u);
}

TEST (ByteScanner, readsOnlyExistingSmallFiles)
{
    const auto missing = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-preset.vstpreset");
    EXPECT_EQ (CalvexaPreset::parseVstPreset (missing).getSize(), 0u);
    // Only the 13 bytes of the type name, with no tree after it.
    EXPECT_EQ (CalvexaPreset::parseVstPresetData ("CALVEXA_1_3_0", 13).getSize(), 0u);
}

TEST (PropertyListReader, needsTheKeyAndATree)
{
    const juce::String head = "<plist><dict><key>jucePluginState</key><data>";
    const juce::String tail = "</data></dict></plist>";

    // Refused in turn: a different key, the key with no data after it, a plist without a dict, and
    // text that is not XML.
    EXPECT_EQ (ForeignPresets::readPropertyList (text ("<plist><dict><key>other</key><data>AAAA</data></dict></plist>")).getSize(), 0u);
    EXPECT_EQ (ForeignPresets::readPropertyList (text ("<plist><dict><key>jucePluginState</key></dict></plist>")).getSize(), 0u);
    EXPECT_EQ (ForeignPresets::readPropertyList (text ("<plist><array/></plist>")).getSize(), 0u);
    EXPECT_EQ (ForeignPresets::readPropertyList (text ("not xml")).getSize(), 0u);

    // Base64 of something that is no value tree: the invalid tree, which loads nothing.
    const auto invalid = ForeignPresets::readPropertyList (text (head + juce::Base64::toBase64 ("hello world") + tail));
    EXPECT_EQ (invalid, juce::MemoryBlock (3, true));

    // Nesting deeper than any property list is refused before parsing.
    const auto deep = juce::String::repeatedString ("<a>", 100000);
    // 100000 opening tags with no closing tags.
    EXPECT_EQ (ForeignPresets::readPropertyList (text ("<plist><dict>" + deep)).getSize(), 0u);
}

TEST (EmbeddedXmlReader, readsTheOldXmlStateAndFallsBackToTheScanner)
{
    // Old parameter 19 at 1.0 is expected to arrive as 15 in the EQ1 left gain.
    const auto xml = text ("<QuorvaneEqV_0_9_0><Preset presetNo=\"0\"><Values paramNo_19=\"1.0\"/></Preset></QuorvaneEqV_0_9_0>");

    CalvexaPluginInstance target;
    auto& t = target.getCalvexaParamsManager();
    const auto block = ForeignPresets::importStateFrom ("old.TFX", tfx (xml));
    ASSERT_EQ (StateTree::readState (t, block.getData(), (int) block.getSize(), true), StateTree::ReadResult::applied);
    qv_test::drainMessageQueue();
    EXPECT_FLOAT_EQ (t.getParamValue (ParamData::idEq1GainL), 15.0f);

    // Text after the name that is not XML: the scanner still finds a tree.
    CalvexaPluginInstance source;
    makeDistinctive (source);
    // Sixteen bytes: the 15 characters plus their terminating 0.
    juce::MemoryBlock payload ("<not xml at all", 16); // with its 0 byte
    payload.append (chunkOf (source).getData(), chunkOf (source).getSize());
    const auto scanned = ForeignPresets::readEmbeddedXml (tfx (payload));
    EXPECT_TRUE (treeOf (scanned).hasType ("CALVEXA_1_3_0"));

    // Headers pointing outside the file.
    for (juce::uint32 b : { 0u, 8u, 1000u, 0xffffffffu })
    {
        auto broken = tfx (xml);
        auto* bytes = static_cast<juce::uint8*> (broken.getData());
        // Writes the block offset big-endian over the first four bytes, where tfx put its offset
        // of 16. Each value must make the reader return nothing.
        bytes[0] = (juce::uint8) (b >> 24);
        bytes[1] = (juce::uint8) (b >> 16);
        bytes[2] = (juce::uint8) (b >> 8);
        bytes[3] = (juce::uint8) b;
        EXPECT_EQ (ForeignPresets::readEmbeddedXml (broken).getSize(), 0u) << b;
    }
}

TEST (FuzzFindings, mixedContentXmlAndMalformedUtf8AreHandledSafely)
{
    // An element after text inside a parent: JUCE's single-line XML writer
    // would dereference a null line ending for it.
    const auto mixed = ForeignPresets::readEmbeddedXml (tfx (text ("<QuorvaneEqV_0_9_0>text<b><c/></b></QuorvaneEqV_0_9_0>")));
    // More than the 8 header bytes, so some XML text was written.
    ASSERT_GT (mixed.getSize(), 8u);
    EXPECT_EQ (juce::AudioProcessor::getXmlFromBinary (mixed.getData(), (int) mixed.getSize())->getTagName(), "QuorvaneEqV_0_9_0");

    // Old XML states whose text ends inside a multi-byte sequence.
    CalvexaPluginInstance instance;
    auto& m = instance.getCalvexaParamsManager();
    const auto before = chunkOf (instance);

    // Lead bytes of 4-, 3- and 2-byte UTF-8 sequences, and 0xff, which never starts one; each ends
    // the text with its sequence cut short.
    for (const juce::uint8 tail : { 0xf0, 0xe2, 0xc3, 0xff })
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        // The length 4 covers "<ab" and the tail byte, with no terminating 0.
        out.writeInt (4);
        out.write ("<ab", 3);
        out.writeByte ((char) tail);
        const auto block = out.getMemoryBlock();

        EXPECT_NE (StateTree::readState (m, block.getData(), (int) block.getSize(), false), StateTree::ReadResult::applied);
        EXPECT_EQ (chunkOf (instance), before);
    }
}

TEST (XmlReaders, refuseWhatJucesParserCannotSurviveBeforeParsing)
{
    // The prologue goes before the root element, and insideElement goes inside it.
    struct Hostile
    {
        const char* what;
        juce::String prologue, insideElement;
    };

    // JUCE's parser expands declared entities recursively without a limit (the
    // first overflowed the stack, the second grows as 10^8), and it never
    // returns from a processing instruction followed by text inside an element.
    const Hostile cases[] = {
        { "self-referencing entity", "<!DOCTYPE d [<!ENTITY a \"&xa;\">]>", "&a;" },
        { "entity expanding exponentially",
          "<!DOCTYPE d [<!entity b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!entity c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
          "<!entity d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!entity a \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\">]>",
          "&d;" },
        { "instruction followed by text", "<?xml version=\"1.0\"?>", "<?x?>b" },
    };

    CalvexaPluginInstance instance;
    auto& m = instance.getCalvexaParamsManager();
    const auto before = chunkOf (instance);

    for (const auto& hostile : cases)
    {
        SCOPED_TRACE (hostile.what);
        // Each hostile piece is tried three ways: in a property list, in old XML inside a tfx
        // file, and as a binary XML chunk given to readState. All three must be refused and leave
        // the chunk unchanged.
        const auto plist = hostile.prologue + "<plist><dict><key>jucePluginState</key><data>" + hostile.insideElement + "</data></dict></plist>";
        EXPECT_EQ (ForeignPresets::readPropertyList (text (plist)).getSize(), 0u);

        const auto old = hostile.prologue + "<QuorvaneEqV_0_9_0><Preset presetNo=\"0\">" + hostile.insideElement
                         + "<Values paramNo_19=\"1.0\"/></Preset></QuorvaneEqV_0_9_0>";
        EXPECT_EQ (ForeignPresets::readEmbeddedXml (tfx (text (old))).getSize(), 0u);

        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        // The extra 1 counts the 0 byte written after the text.
        out.writeInt ((int) old.getNumBytesAsUTF8() + 1);
        out << old;
        out.writeByte (0);
        const auto block = out.getMemoryBlock();
        EXPECT_NE (StateTree::readState (m, block.getData(), (int) block.getSize(), false), StateTree::ReadResult::applied);
        EXPECT_EQ (chunkOf (instance), before);
    }

    // The leading declaration alone is fine, after a byte order mark too.
    const auto declared = juce::String::fromUTF8 ("\xef\xbb\xbf<?xml version=\"1.0\"?><QuorvaneEqV_0_9_0><Preset presetNo=\"0\"><Values paramNo_19=\"1.0\"/></Preset></QuorvaneEqV_0_9_0>");
    EXPECT_TRUE (StateTree::isSafeToParseAsXml (declared));
}

TEST (ByteScanner, readsEntriesOfBothParameterTypes)
{
    CalvexaPluginInstance source;
    auto& m = source.getCalvexaParamsManager();
    m.setParamValue (nullptr, ParamData::idEq2GainL, 4.5f);
    m.setParamValue (nullptr, ParamData::idEq3GainL, -3.0f);
    const auto chunk = chunkOf (source);

    // The first snapshot's entry for EQ2 L gain written as a "VPARAM".
    std::string bytes (static_cast<const char*> (chunk.getData()), chunk.getSize());
    const std::string name ("EQ2 L gain");
    // Searching backwards from the first occurrence of the name finds the header of the entry that
    // holds it. A "V" inserted there turns "PARAM" into "VPARAM".
    const auto entry = bytes.rfind (std::string ("PARAM\0", 6), bytes.find (name));
    ASSERT_NE (entry, std::string::npos);
    bytes.insert (entry, "V");

    const auto scanned = CalvexaPreset::parseVstPresetData (bytes.data(), bytes.size());
    // Child 0 is the first snapshot row.
    const auto row = treeOf (scanned).getChild (0);
    ASSERT_TRUE (row.isValid());

    auto valueOf = [&row] (int id) {
        for (const auto& param : row)
            if ((int) param.getProperty ("PARAM_ID") == id)
                return (float) param.getProperty ("VALUE");
        // NaN when no entry has the id, so the EXPECT_FLOAT_EQ checks fail instead of passing by
        // default.
        return std::numeric_limits<float>::quiet_NaN();
    };

    EXPECT_FLOAT_EQ (valueOf (ParamData::idEq2GainL), 4.5f);
    EXPECT_FLOAT_EQ (valueOf (ParamData::idEq3GainL), -3.0f);
}
