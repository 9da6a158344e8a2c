#include "HostParameterTable.h"
#include "HostedPluginFixture.h"

// The bytes a host stores for the plug-in: the state tree in JUCE's binary
// value-tree form, then the VST3 wrapper's private block. Saved sessions and
// preset files hold this tree, so its node types, property names and their
// order, the value types, the names written beside each index and the set of
// internal values it carries must never change. The expected chunks here are
// built from tables of names and values, not from the plug-in's code.

namespace
{

using namespace qv_host_test;

constexpr int numSnapshots = 32;

// The defaults of the product's parameters in their own units, by host index.
const float defaultsInUnits[numProductParameters] = {
    0.0f,                                                                     // EQ MODE
    1.0f, 1.0f, 0.0f, 0.0f,                                                   // ENGAGE, OUT LEVEL
    1.0f, 1.0f, 10.0f, 10.0f, 0.0f, 0.0f,                                     // HPF
    1.0f, 1.0f, 38000.0f, 38000.0f,                                           // LPF
    1.0f, 1.0f, 132.0f, 132.0f, 0.0f, 0.0f, 1.6f, 1.6f,                       // EQ1
    1.0f, 1.0f, 537.0f, 537.0f, 0.0f, 0.0f, 1.6f, 1.6f,                       // EQ2
    1.0f, 1.0f, 2018.0f, 2018.0f, 0.0f, 0.0f, 1.6f, 1.6f,                     // EQ3
    1.0f, 1.0f, 7026.0f, 7026.0f, 0.0f, 0.0f, 1.6f, 1.6f,                     // EQ4
    1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 20.0f, 20.0f,                         // PUL bypass, lo boost, lo cut, lo frequency
    0.0f, 0.0f, 0.0f, 0.0f, 3000.0f, 3000.0f, 0.0f, 0.0f, 20000.0f, 20000.0f, // PUL hi boost ... hi cut frequency
    1.0f, 1.0f,                                                               // HPF slope
    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,                                 // HPF resonant enable, EQ1 lock, autoQ, shelf enable
    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,                                       // EQ2 and EQ3 lock and autoQ
    0.0f, 0.0f, 0.0f, 0.0f, 0.0f,                                             // EQ4 lock, autoQ, shelf enable
    0.0f                                                                      // SNAPSHOT
};

struct SavedInternalValue
{
    int index;
    const char* name;
    juce::var initial; // its type is the type the chunk stores
    juce::var known;   // another value of the same type
};

// The internal values a state carries, in the order it carries them. All
// others (meters, hover and drag state, undo, clipboard) are never saved.
const SavedInternalValue savedInternalValues[] = {
    { 1, "SELECTED CHANNEL", 0, 1 },
    { 2, "CHANNEL FOCUS", 0.0, 1.0 },
    { 3, "HARDWARE AB", 0, 1 },
    { 4, "SCALE FACTOR", (double) 1.15f, 1.5 },
    { 5, "SNAPSHOT VISIBLE", false, true },
    { 14, "LEVEL METER TYPE", 0, 1 },
    { 15, "LEVEL METER PH TIME", 0, 1 },
    { 32, "CONNECTED DEV SN", 0, 4321 },
    { 33, "SHOULD BE CONNECTED", true, false },
    { 34, "GRAPH SCALE", 0, 1 },
    { 35, "LINKED ENGAGE", false, true },
    { 37, "ANALYSER RESOLUTION", 10, 12 },
    { 38, "ANALYSER SPEED", 0.75, 0.5 },
    { 39, "ANALYSER SLOPE", 0.0, 3.0 },
    { 40, "ANALYSER ZOOM", -90.0, -60.0 },
    { 41, "ANALYSER FREEZE", false, true },
    { 42, "ANALYSER ON/OFF", true, false },
    { 43, "ANALYSER I/O ROUTE ID", 2, 1 },
    { 47, "AUDITING OPTION", false, true },
    { 51, "SELECTED PRESET", "Default", "/presets/Known.qvrp" },
    { 52, "HINTS VISIBLE", false, true },
};

static_assert (std::size (savedInternalValues) == 21);

int hostIndexOf (const char* name)
{
    for (int i = 0; i < numProductParameters; ++i)
        if (juce::String (expectedParameters[i].name) == name)
            return i;

    ADD_FAILURE() << "no parameter named " << name;
    return 0;
}

using Rows = std::vector<std::vector<float>>;

Rows defaultRows()
{
    return Rows (numSnapshots, std::vector<float> (std::begin (defaultsInUnits), std::end (defaultsInUnits)));
}

/** The state tree as a table of names and values dictates it. Every stored
    float is written widened to double. */
juce::ValueTree stateTree (const Rows& rows, bool knownInternalValues)
{
    juce::ValueTree root ("CALVEXA_1_3_0");

    for (int s = 0; s < numSnapshots; ++s)
    {
        juce::ValueTree snapshot ("SNAPSHOT");
        snapshot.setProperty ("SNAP_NO", s, nullptr);

        for (int i = 0; i < numProductParameters; ++i)
        {
            juce::ValueTree param ("PARAM");
            param.setProperty ("NAME", expectedParameters[i].name, nullptr)
                .setProperty ("PARAM_ID", i, nullptr)
                .setProperty ("VALUE", (double) rows[(size_t) s][(size_t) i], nullptr);
            snapshot.appendChild (param, nullptr);
        }

        root.appendChild (snapshot, nullptr);
    }

    juce::ValueTree settings ("SETTINGS");

    for (const auto& saved : savedInternalValues)
    {
        juce::ValueTree entry ("NA_PARAM");
        entry.setProperty ("NAME", saved.name, nullptr)
            .setProperty ("PARAM_ID", saved.index, nullptr)
            .setProperty ("VALUE", knownInternalValues ? saved.known : saved.initial, nullptr);
        settings.appendChild (entry, nullptr);
    }

    root.appendChild (settings, nullptr);
    return root;
}

/** The tree followed by the block the VST3 wrapper appends for its own bypass
    switch: a zero, the private tree, its size and the marker text. */
juce::MemoryBlock hostChunk (const juce::ValueTree& tree, bool bypassed)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    out.writeInt64 (0);

    const auto privateStart = out.getPosition();
    juce::ValueTree privateData ("JUCEPrivateData");
    privateData.setProperty ("Bypass", bypassed, nullptr);
    privateData.writeToStream (out);
    out.writeInt64 (out.getPosition() - privateStart);
    out.write ("JUCEPrivateData", 15);
    return out.getMemoryBlock();
}

//==============================================================================
// JUCE's hosting wraps the plug-in's own chunk ("IComponent") in its XML.

juce::MemoryBlock componentChunk (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    juce::MemoryBlock chunk;

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            chunk.fromBase64Encoding (component->getAllSubText());

    return chunk;
}

void restoreComponentChunk (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& chunk)
{
    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (xml, hostState);
    plugin.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

/** Where two chunks first differ, with the bytes around it, or empty. */
std::string firstDifference (const juce::MemoryBlock& actual, const juce::MemoryBlock& expected)
{
    const auto size = juce::jmin (actual.getSize(), expected.getSize());
    size_t at = 0;

    while (at < size && actual[at] == expected[at])
        ++at;

    if (at == size && actual.getSize() == expected.getSize())
        return {};

    // The bytes around it, printable ones as they are.
    auto around = [at] (const juce::MemoryBlock& block) {
        std::string text;

        for (auto i = at < 24 ? 0 : at - 24; i < juce::jmin (block.getSize(), at + 24); ++i)
        {
            const auto byte = (unsigned char) block[i];
            text += byte >= 0x20 && byte < 0x7f ? std::string (1, (char) byte) : "\\x" + juce::String::toHexString ((int) byte).paddedLeft ('0', 2).toStdString();
        }

        return text;
    };

    return "sizes " + std::to_string (actual.getSize()) + " and " + std::to_string (expected.getSize())
           + ", first difference at byte " + std::to_string (at) + "\n  actual:   " + around (actual)
           + "\n  expected: " + around (expected);
}

/** Runs the host's message loop until the plug-in's chunk is `expected`. */
std::string chunkSettlesAs (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& expected)
{
    qv_host::runMessageLoopUntil ([&] {
                                      runHostMessageLoopFor (50);
                                      return componentChunk (plugin) == expected; },
                                  5000);
    return firstDifference (componentChunk (plugin), expected);
}

//==============================================================================
class StateChunk : public HostedPluginTest
{
protected:
    /** A fresh instance, as when a host opens a session. */
    void reload()
    {
        loaded.instance.reset();
        SetUp();
    }

    /** What the host shows for the parameter's current value. */
    juce::String hostText (const char* name)
    {
        auto* parameter = parameterNamed (name);
        return parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String();
    }
};

TEST_F (StateChunk, StartsWithTheRootAndTheFirstSnapshotInJucesBinaryTreeForm)
{
    // Type names end in a zero byte; counts are JUCE's compressed ints (a byte
    // count, then the bytes); a value is its size, a kind marker (1 int,
    // 4 double, 5 string) and its bytes, little-endian.
    const juce::uint8 expectedStart[] = {
        'C', 'A', 'L', 'V', 'E', 'X', 'A', '_', '1', '_', '3', '_', '0', 0, // root type
        0,                                                                  // no properties
        1, 33,                                                              // 32 snapshots and the settings
        'S', 'N', 'A', 'P', 'S', 'H', 'O', 'T', 0,
        1, 1,                                                      // one property
        'S', 'N', 'A', 'P', '_', 'N', 'O', 0, 1, 5, 1, 0, 0, 0, 0, // snapshot 0
        1, 86,                                                     // one "PARAM" per parameter
        'P', 'A', 'R', 'A', 'M', 0,
        1, 3, // three properties
        'N', 'A', 'M', 'E', 0, 1, 9, 5, 'E', 'Q', ' ', 'M', 'O', 'D', 'E', 0,
        'P', 'A', 'R', 'A', 'M', '_', 'I', 'D', 0, 1, 5, 1, 0, 0, 0, 0,
        'V', 'A', 'L', 'U', 'E', 0, 1, 9, 4, 0, 0, 0, 0, 0, 0, 0, 0, // 0.0
        0,                                                           // no children
        'P', 'A', 'R', 'A', 'M', 0, 1, 3,
        'N', 'A', 'M', 'E', 0, 1, 10, 5, 'E', 'N', 'G', 'A', 'G', 'E', ' ', 'L', 0,
        'P', 'A', 'R', 'A', 'M', '_', 'I', 'D', 0, 1, 5, 1, 1, 0, 0, 0,
        'V', 'A', 'L', 'U', 'E', 0, 1, 9, 4, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f // 1.0
    };

    const auto chunk = componentChunk (plugin());
    ASSERT_GE (chunk.getSize(), sizeof (expectedStart));
    EXPECT_EQ (firstDifference (juce::MemoryBlock (chunk.getData(), sizeof (expectedStart)),
                                juce::MemoryBlock (expectedStart, sizeof (expectedStart))),
               "");
}

TEST_F (StateChunk, OfAFreshInstanceHoldsTheDefaultsAndTheInitialInternalValues)
{
    EXPECT_EQ (chunkSettlesAs (plugin(), hostChunk (stateTree (defaultRows(), false), false)), "");
}

TEST_F (StateChunk, IsReadAndWrittenBackByteForByte)
{
    struct CellEdit
    {
        int snapshot;
        const char* name;
        float value;
    };

    // Legal values away from the defaults, in the current snapshot (2) and in
    // others. The current one is in dual mono, so both channels keep their own.
    constexpr int currentSnapshot = 2;
    const CellEdit edits[] = {
        { currentSnapshot, "EQ MODE", 2.0f },
        { currentSnapshot, "EQ1 L gain", 4.5f },
        { currentSnapshot, "EQ1 R gain", -3.0f },
        { currentSnapshot, "HPF R frequency", 60.0f },
        { currentSnapshot, "PUL L hi boost frequency", 8000.0f },
        { 0, "EQ2 L frequency", 750.0f },
        { 17, "OUT LEVEL L", -2.5f },
        { 31, "PUL R hi cut frequency", 5000.0f },
    };

    auto rows = defaultRows();

    for (auto& row : rows)
        row[(size_t) hostIndexOf ("SNAPSHOT")] = (float) currentSnapshot;

    for (const auto& edit : edits)
        rows[(size_t) edit.snapshot][(size_t) hostIndexOf (edit.name)] = edit.value;

    const auto known = hostChunk (stateTree (rows, true), true);
    restoreComponentChunk (plugin(), known);

    EXPECT_EQ (chunkSettlesAs (plugin(), known), "");

    // The host reads the current snapshot's values.
    const std::pair<const char*, const char*> hostTexts[] = {
        { "SNAPSHOT", "3" },
        { "EQ MODE", "DUAL MONO" },
        { "EQ1 L gain", "+4.5 dB" },
        { "EQ1 R gain", "-3.0 dB" },
        { "HPF R frequency", "60 Hz" },
        { "PUL L hi boost frequency", "8 kHz" },
        { "EQ2 L frequency", "537 Hz" },
        { "Bypass", "On" },
    };

    for (const auto& [name, text] : hostTexts)
        EXPECT_EQ (hostText (name), juce::String (text)) << name;
}

//==============================================================================
// States saved by earlier versions: an older tree with the same names holding
// normalised values, and an XML state behind the "VC2!" header.

juce::MemoryBlock olderTreeState()
{
    juce::ValueTree root ("CALVEXA_2_0_0");
    juce::ValueTree snapshot ("SNAPSHOT");
    snapshot.setProperty ("SNAP_NO", 0, nullptr);
    juce::ValueTree param ("PARAM");
    param.setProperty ("NAME", "EQ1 L gain", nullptr)
        .setProperty ("PARAM_ID", hostIndexOf ("EQ1 L gain"), nullptr)
        .setProperty ("VALUE", 226.0 / 255.0, nullptr);
    snapshot.appendChild (param, nullptr);
    root.appendChild (snapshot, nullptr);

    // The older numbering of internal values lacks three of today's: its 31 is
    // today's 34, "GRAPH SCALE".
    juce::ValueTree settings ("SETTINGS");
    juce::ValueTree entry ("NA_PARAM");
    entry.setProperty ("NAME", "GRAPH SCALE", nullptr).setProperty ("PARAM_ID", 31, nullptr).setProperty ("VALUE", 1, nullptr);
    settings.appendChild (entry, nullptr);
    root.appendChild (settings, nullptr);

    juce::MemoryOutputStream out;
    root.writeToStream (out);
    return out.getMemoryBlock();
}

juce::MemoryBlock xmlState (const char* text)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) std::strlen (text) + 1);
    out.write (text, std::strlen (text) + 1);
    return out.getMemoryBlock();
}

/** The saved internal value of this index in the plug-in's current chunk. */
juce::var savedInternalValue (juce::AudioPluginInstance& plugin, int index)
{
    const auto chunk = componentChunk (plugin);
    const auto tree = juce::ValueTree::readFromData (chunk.getData(), chunk.getSize());
    return tree.getChildWithName ("SETTINGS").getChildWithProperty ("PARAM_ID", index).getProperty ("VALUE");
}

TEST_F (StateChunk, OfEarlierVersionsIsStillRead)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock chunk;
        std::vector<std::pair<const char*, const char*>> hostTexts;
        int internalIndex;
        int internalValue;
    };

    const char* xmlText = "<QuorvaneEqV_0_9_0><Preset presetNo=\"0\"><Values paramNo_0=\"2.6\" paramNo_19=\"1.0\"/></Preset></QuorvaneEqV_0_9_0>";

    const Case cases[] = {
        // Its "GRAPH SCALE" under its older number.
        { "older tree", olderTreeState(), { { "EQ1 L gain", "+10.2 dB" } }, 34, 1 },
        // A mode value above 1 selects the second channel ("SELECTED CHANNEL").
        { "XML state", xmlState (xmlText), { { "EQ1 L gain", "+15.0 dB" }, { "EQ MODE", "DUAL MONO" } }, 1, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        reload();
        restoreComponentChunk (plugin(), c.chunk);

        auto allRead = [&] {
            for (const auto& [name, text] : c.hostTexts)
                if (hostText (name) != text)
                    return false;

            return (int) savedInternalValue (plugin(), c.internalIndex) == c.internalValue;
        };

        qv_host::runMessageLoopUntil ([&] { runHostMessageLoopFor (50); return allRead(); }, 5000);

        for (const auto& [name, text] : c.hostTexts)
            EXPECT_EQ (hostText (name), juce::String (text)) << name;

        EXPECT_EQ ((int) savedInternalValue (plugin(), c.internalIndex), c.internalValue) << "internal value " << c.internalIndex;
    }
}

} // namespace
