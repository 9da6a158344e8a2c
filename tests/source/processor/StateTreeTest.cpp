#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>
#include "processor/PluginInstance.h"
#include "processor/StateTree.h"
#include "StateTestHelpers.h"
#include <functional>
#include <utility>

namespace
{

void restore (CalvexaPluginInstance& instance, const juce::MemoryBlock& block)
{
    instance.setStateInformation (block.getData(), (int) block.getSize());
    qv_test::drainMessageQueue();
}

juce::MemoryBlock treeBytes (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    tree.writeToStream (out);
    return block;
}

juce::MemoryBlock xmlState (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt (xmlText.getNumBytesAsUTF8() + 1);
    out << xmlText;
    out.writeByte (0);
    return block;
}

void setAndSettle (CalvexaParamsManager& m, int id, float v)
{
    m.setParamValue (nullptr, id, v);
    qv_test::drainMessageQueue();
}
} // namespace

TEST (StateTree, freshChunkHasTheDocumentedLayout)
{
    CalvexaPluginInstance instance;
    const auto block = state_test::chunkOf (instance);

    const auto* bytes = static_cast<const char*> (block.getData());
    EXPECT_EQ (juce::String (bytes), "CALVEXA_1_3_0");

    const auto tree = juce::ValueTree::readFromData (block.getData(), block.getSize());
    ASSERT_EQ (tree.getNumChildren(), 33);
    EXPECT_EQ (tree.getChild (0).getType().toString(), "SNAPSHOT");
    EXPECT_EQ (tree.getChild (0).getNumChildren(), 86);
    EXPECT_EQ (tree.getChild (0).getChild (17).getProperty ("NAME").toString(), "EQ1 L frequency");
    EXPECT_DOUBLE_EQ ((double) tree.getChild (0).getChild (17).getProperty ("VALUE"), 132.0);

    const auto settings = tree.getChild (32);
    ASSERT_EQ (settings.getType().toString(), "SETTINGS");
    ASSERT_EQ (settings.getNumChildren(), 21);

    for (int i = 0; i < 21; ++i)
        EXPECT_EQ ((int) settings.getChild (i).getProperty ("PARAM_ID"), StateTree::savedInternalValues[i]);

    EXPECT_EQ (settings.getChild (19).getProperty ("NAME").toString(), "SELECTED PRESET");
}

TEST (StateTree, roundTripAcrossInstances)
{
    CalvexaPluginInstance source;
    auto& m = source.getCalvexaParamsManager();

    setAndSettle (m, ParamData::idEq2GainL, 4.5f);
    setAndSettle (m, ParamData::idSnapshot, 3.0f);
    setAndSettle (m, ParamData::idHpfFreqR, 60.0f);
    m.setNonAutomatableParamValue (nullptr, ParamData::naScaleFactor, 1.5);
    m.setNonAutomatableParamValue (nullptr, ParamData::naConnectedDevSn, 4242);
    m.setNonAutomatableParamValue (nullptr, ParamData::naSelectedPreset, "/tmp/x.qvrp");

    CalvexaPluginInstance target;
    auto& t = target.getCalvexaParamsManager();
    restore (target, state_test::chunkOf (source));

    EXPECT_EQ (t.getCurrentSnapshot(), 3);
    EXPECT_EQ (t.getPreset().getSnapshotRows(), m.getPreset().getSnapshotRows());
    EXPECT_FLOAT_EQ (t.getParamValue (ParamData::idHpfFreqR), 60.0f);
    EXPECT_EQ ((double) t.getNonAutomatableParamValue (ParamData::naScaleFactor), 1.5);
    EXPECT_EQ ((int) t.getNonAutomatableParamValue (ParamData::naConnectedDevSn), 4242);
    EXPECT_EQ (t.getNonAutomatableParamValue (ParamData::naSelectedPreset).toString(), "/tmp/x.qvrp");
    EXPECT_FALSE (t.isRestoringState());

    // A remembered serial is never replaced by the one in a chunk.
    t.setNonAutomatableParamValue (nullptr, ParamData::naConnectedDevSn, 7);
    restore (target, state_test::chunkOf (source));
    EXPECT_EQ ((int) t.getNonAutomatableParamValue (ParamData::naConnectedDevSn), 7);
}

// The remembered serial number is held as a 64-bit integer (as the device
// selector's connect stores it) and saved as an int, the form sessions have
// always held: a chunk the plug-in wrote comes back from the next get to the
// byte, whatever it remembers and in whichever instance it is set.
TEST (StateTree, aRememberedSerialComesBackFromTheNextGetToTheByte)
{
    for (const juce::int64 serial : { (juce::int64) 0, (juce::int64) 4242, (juce::int64) 65535 })
    {
        SCOPED_TRACE (serial);
        CalvexaPluginInstance source;
        source.getCalvexaParamsManager().setNonAutomatableParamValue (nullptr, ParamData::naConnectedDevSn, serial);
        const auto chunk = state_test::chunkOf (source);

        const auto saved = juce::ValueTree::readFromData (chunk.getData(), chunk.getSize())
                               .getChildWithName ("SETTINGS")
                               .getChildWithProperty ("PARAM_ID", ParamData::naConnectedDevSn)
                               .getProperty ("VALUE");
        EXPECT_TRUE (saved.equalsWithSameType (juce::var ((int) serial)));

        CalvexaPluginInstance target;
        restore (target, chunk);
        EXPECT_EQ (state_test::chunkOf (target), chunk);
        EXPECT_TRUE (target.getCalvexaParamsManager().getNonAutomatableParamValue (ParamData::naConnectedDevSn).equalsWithSameType (juce::var (serial)));
    }
}

TEST (StateTree, presetFilesDoNotRestoreInternalValues)
{
    CalvexaPluginInstance source;
    source.getCalvexaParamsManager().setNonAutomatableParamValue (nullptr, ParamData::naGraphScale, 1);
    const auto block = state_test::chunkOf (source);

    CalvexaPluginInstance target;
    auto& t = target.getCalvexaParamsManager();
    EXPECT_EQ (StateTree::readState (t, block.getData(), (int) block.getSize(), true), StateTree::ReadResult::applied);
    qv_test::drainMessageQueue();
    EXPECT_EQ ((int) t.getNonAutomatableParamValue (ParamData::naGraphScale), 0);
}

TEST (StateTree, legacyValueTranslation)
{
    struct Case
    {
        int index;
        float old;
        float expected;
    };
    const Case cases[] = {
        { ParamData::idEq1GainL, 0.0f, -15.0f },
        { ParamData::idEq1GainL, 125.0f / 255.0f, 0.0f },
        { ParamData::idEq1GainL, 226.0f / 255.0f, 10.2f },
        { ParamData::idEq1GainL, 1.0f, 15.0f },
        { ParamData::idEngageL, 0.5f, 0.0f },
        { ParamData::idEqMode, 0.5f, 2.0f },
        { ParamData::idEqMode, 0.8f, 1.0f },
        { ParamData::idHpfResonanceL, 1.0f, 100.0f },
        { ParamData::idHpfResonanceL, 0.5f, 0.0f },
        { ParamData::idSnapshot, 7.0f, 7.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (StateTree::translateOldPrmValueTo_v1_3_0_prmValue (c.index, c.old), c.expected, 1.0e-5)
            << "index " << c.index << " old " << c.old;

    EXPECT_TRUE (std::isfinite (StateTree::translateOldPrmValueTo_v1_3_0_prmValue (ParamData::idEq1FreqL, std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE (std::isfinite (StateTree::translateOldPrmValueTo_v1_3_0_prmValue (ParamData::idEq1GainL, 1.0e30f)));
}

TEST (StateTree, oldXmlStateSelectsTheSecondChannelAndTakesOldDefaults)
{
    CalvexaPluginInstance instance;
    auto& m = instance.getCalvexaParamsManager();

    restore (instance, xmlState ("<QuorvaneEqV_0_9_0><Preset presetNo=\"0\"><Values paramNo_0=\"2.6\" paramNo_19=\"1.0\"/></Preset></QuorvaneEqV_0_9_0>"));

    EXPECT_EQ (juce::roundToInt (m.getParamValue (ParamData::idEqMode)), 2);
    EXPECT_EQ ((int) m.getNonAutomatableParamValue (ParamData::naSelectedChannel), 1);
    EXPECT_FLOAT_EQ (m.getParamValue (ParamData::idEq1GainL), 15.0f);
    // Missing values take the old defaults: 0.4902 is 0 dB, 58/255 of the output table.
    EXPECT_NEAR (m.getParamValue (ParamData::idEq1GainR), 0.0f, 1.0e-5);
    EXPECT_FLOAT_EQ (m.getParamValue (ParamData::idOutLevelL), StateTree::translateOldPrmValueTo_v1_3_0_prmValue (3, 58.0f / 255.0f));
}

TEST (StateTree, legacyTreeTranslatesValuesAndRenumbersSettings)
{
    juce::ValueTree root ("CALVEXA_2_0_0");
    juce::ValueTree snapshot ("SNAPSHOT");
    snapshot.setProperty ("SNAP_NO", 0, nullptr);

    for (int i = 0; i < 86; ++i)
    {
        juce::ValueTree param ("PARAM");
        param.setProperty ("PARAM_ID", i, nullptr);

        if (i == ParamData::idEq3GainR)
            param.setProperty ("VALUE", 226.0 / 255.0, nullptr);

        snapshot.appendChild (param, nullptr);
    }

    root.appendChild (snapshot, nullptr);
    juce::ValueTree settings ("SETTINGS");
    juce::ValueTree entry ("NA_PARAM");
    entry.setProperty ("PARAM_ID", 31, nullptr); // old numbering of "GRAPH SCALE"
    entry.setProperty ("VALUE", 1, nullptr);
    settings.appendChild (entry, nullptr);
    root.appendChild (settings, nullptr);

    CalvexaPluginInstance instance;
    auto& m = instance.getCalvexaParamsManager();
    const auto block = treeBytes (root);
    EXPECT_EQ (StateTree::readState (m, block.getData(), (int) block.getSize(), true), StateTree::ReadResult::applied);
    qv_test::drainMessageQueue();

    EXPECT_NEAR (m.getParamValue (ParamData::idEq3GainR), 10.2f, 1.0e-5);
    EXPECT_EQ ((int) m.getNonAutomatableParamValue (ParamData::naGraphScale), 1);
}

TEST (StateTree, badValuesAreReplacedSnappedOrDropped)
{
    CalvexaPluginInstance source;
    auto tree = StateTree::createStateTree (source.getCalvexaParamsManager());

    tree.getChild (0).getChild (ParamData::idEq1FreqL).setProperty ("VALUE", std::numeric_limits<double>::quiet_NaN(), nullptr);
    tree.getChild (0).getChild (ParamData::idEq1GainL).setProperty ("VALUE", 99.0, nullptr);
    tree.getChild (0).getChild (ParamData::idSnapshot).setProperty ("VALUE", 40.0, nullptr);
    tree.getChild (32).getChild (3).setProperty ("VALUE", 9.5, nullptr);    // "SCALE FACTOR" out of range
    tree.getChild (32).getChild (0).setProperty ("VALUE", "left", nullptr); // "SELECTED CHANNEL" of the wrong type
    // Row and parameter numbers no int can hold: the entry is skipped.
    for (auto [id, number] : { std::pair { ParamData::idEq2GainL, 1.0e300 },
                               std::pair { ParamData::idEq2GainR, std::numeric_limits<double>::quiet_NaN() } })
        tree.getChild (0).getChild (id).setProperty ("PARAM_ID", number, nullptr).setProperty ("VALUE", 6.0, nullptr);
    tree.getChild (5).setProperty ("SNAP_NO", -std::numeric_limits<double>::infinity(), nullptr);

    CalvexaPluginInstance target;
    auto& t = target.getCalvexaParamsManager();
    t.setNonAutomatableParamValue (nullptr, ParamData::naScaleFactor, 1.25);
    restore (target, treeBytes (tree));

    const auto& row0 = t.getPreset().getSnapshotRows()[0];
    EXPECT_FLOAT_EQ (row0[ParamData::idEq1FreqL], 132.0f);
    EXPECT_FLOAT_EQ (row0[ParamData::idEq1GainL], 15.0f);
    EXPECT_EQ (t.getCurrentSnapshot(), 31);
    EXPECT_FLOAT_EQ (t.getParamValue (ParamData::idSnapshot), 31.0f);
    EXPECT_EQ ((double) t.getNonAutomatableParamValue (ParamData::naScaleFactor), 1.25);
    EXPECT_EQ ((int) t.getNonAutomatableParamValue (ParamData::naSelectedChannel), 0);
    EXPECT_FLOAT_EQ (row0[ParamData::idEq2GainL], ParamData::getParamDefaultValue (ParamData::idEq2GainL));
    EXPECT_FLOAT_EQ (row0[ParamData::idEq2GainR], ParamData::getParamDefaultValue (ParamData::idEq2GainR));
}

TEST (StateTree, refusedInputsChangeNothingAndLeaveHostAutomationWorking)
{
    CalvexaPluginInstance instance;
    auto& m = instance.getCalvexaParamsManager();
    setAndSettle (m, ParamData::idEq2GainL, 3.0f);
    const auto before = state_test::chunkOf (instance);

    juce::MemoryBlock deep;
    {
        // Nested children beyond any state's depth.
        juce::ValueTree node ("N");
        for (int i = 0; i < 200; ++i)
        {
            juce::ValueTree parent ("N");
            parent.appendChild (node, nullptr);
            node = parent;
        }
        deep = treeBytes (node);
    }

    const juce::uint8 hugeChildCount[] = { 'C', 'A', 'L', 'V', 'E', 'X', 'A', '_', '1', '_', '3', '_', '0', 0, 0, 4, 0xff, 0xff, 0xff, 0x7f };
    const juce::uint8 hugeBinary[] = { 'A', 0, 1, 'V', 0, 4, 0xff, 0xff, 0xff, 0x7f, 8 };

    std::vector<juce::MemoryBlock> inputs {
        juce::MemoryBlock(),
        juce::MemoryBlock ("garbage and more garbage", 24),
        juce::MemoryBlock (before.getData(), before.getSize() / 2),
        juce::MemoryBlock (hugeChildCount, sizeof (hugeChildCount)),
        juce::MemoryBlock (hugeBinary, sizeof (hugeBinary)),
        deep,
        xmlState ("<QuorvaneEqV_0_9_0>" + juce::String::repeatedString ("<a>", 5000) + "</QuorvaneEqV_0_9_0>"),
        treeBytes (juce::ValueTree ("SOMETHING_ELSE")),
        // An old XML state whose preset holds no values.
        xmlState ("<QuorvaneEqV_0_9_0><Preset presetNo=\"0\"><Other paramNo_19=\"1.0\"/></Preset></QuorvaneEqV_0_9_0>"),
        xmlState ("<QuorvaneEqV_0_9_0><Preset presetNo=\"0\"/></QuorvaneEqV_0_9_0>"),
    };

    for (const auto& input : inputs)
    {
        restore (instance, input);
        EXPECT_EQ (state_test::chunkOf (instance), before);
        EXPECT_FALSE (m.isRestoringState());

        // Refused like any unreadable state: it is not reported as loaded.
        m.beginPresetLoad();
        EXPECT_NE (StateTree::readState (m, input.getData(), (int) input.getSize(), true), StateTree::ReadResult::applied);
        EXPECT_FALSE (m.isPresetLoading());
    }

    // Host automation still reaches the store.
    auto* hostParam = instance.getParameters()[ParamData::idEq2GainR];
    hostParam->setValue (1.0f);
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return m.getParamValue (ParamData::idEq2GainR) == 15.0f; }));
}

TEST (StateTree, aStereoStateRestoredOverDualMonoEditsKeepsBothChannelsAsSaved)
{
    CalvexaPluginInstance instance;
    auto& m = instance.getCalvexaParamsManager();
    const auto saved = state_test::chunkOf (instance);

    setAndSettle (m, ParamData::idEqMode, 2.0f);
    setAndSettle (m, ParamData::idEq1BandwidthL, 5.0f);
    ASSERT_FLOAT_EQ (m.getParamValue (ParamData::idEq1BandwidthR), 1.6f);

    restore (instance, saved);

    EXPECT_EQ (juce::roundToInt (m.getParamValue (ParamData::idEqMode)), 0);
    EXPECT_FLOAT_EQ (m.getParamValue (ParamData::idEq1BandwidthL), 1.6f);
    EXPECT_FLOAT_EQ (m.getParamValue (ParamData::idEq1BandwidthR), 1.6f);
    EXPECT_EQ (state_test::chunkOf (instance), saved);
}

TEST (StateTree, theStreamCheckReadsWhatJucesReaderReads)
{
    // A root holding the given properties (each a name and a value in JUCE's
    // binary form) and no children.
    auto rootWith = [] (int numProperties, std::initializer_list<juce::uint8> property) {
        juce::MemoryOutputStream out;
        out.write ("CALVEXA_1_3_0", 14);
        out.writeCompressedInt (numProperties);

        for (int i = 0; i < numProperties; ++i)
            for (auto b : property)
                out.writeByte ((char) b);

        out.writeCompressedInt (0);
        return out.getMemoryBlock();
    };

    auto wellFormed = [] (const juce::MemoryBlock& b) { return StateTree::isWellFormedValueTreeStream (b.getData(), b.getSize()); };

    const std::initializer_list<juce::uint8> anInt { 'A', 0, 1, 5, 1, 7, 0, 0, 0 };
    EXPECT_TRUE (wellFormed (rootWith (1, anInt)));
    EXPECT_TRUE (wellFormed (rootWith (64, anInt)));

    // JUCE adds each property with a linear search: many in one node take
    // quadratic time, so more than any state has are refused.
    EXPECT_FALSE (wellFormed (rootWith (65, anInt)));

    // After an empty name JUCE reads the value's bytes as the next name.
    EXPECT_FALSE (wellFormed (rootWith (1, { 0, 1, 5, 1, 7, 0, 0, 0 })));

    // JUCE reads ints, doubles and booleans at their own size, whatever size is stated.
    EXPECT_FALSE (wellFormed (rootWith (1, { 'A', 0, 1, 9, 1, 7, 0, 0, 0, 0, 0, 0, 0 })));
    EXPECT_FALSE (wellFormed (rootWith (1, { 'A', 0, 1, 2, 4, 0 })));
    EXPECT_FALSE (wellFormed (rootWith (1, { 'A', 0, 1, 3, 2, 0, 0 })));

    // Strings and unknown kinds are as long as stated.
    EXPECT_TRUE (wellFormed (rootWith (1, { 'A', 0, 1, 4, 5, 'h', 'i', 0 })));
    EXPECT_TRUE (wellFormed (rootWith (1, { 'A', 0, 1, 3, 42, 0, 0 })));
}

TEST (StateTree, aRestoreUndoesHostWritesNotYetApplied)
{
    CalvexaPluginInstance instance;
    auto& parameters = instance.getParameters();
    juce::Random random (1234);

    auto scramble = [&] {
        for (auto* p : parameters)
            p->setValue (random.nextFloat());
    };

    auto values = [&] {
        std::vector<float> v;

        for (auto* p : parameters)
            v.push_back (p->getValue());

        return v;
    };

    for (int round = 0; round < 3; ++round)
    {
        scramble();
        qv_test::runMessageLoopFor (200);
        const auto saved = state_test::chunkOf (instance);
        const auto savedValues = values();

        scramble();
        instance.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (values(), savedValues) << "at once, round " << round;

        qv_test::runMessageLoopFor (200);
        const auto after = values();

        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ (after[i], savedValues[i]) << ParamData::paramName[i] << ", round " << round;

        EXPECT_EQ (state_test::chunkOf (instance), saved) << "round " << round;
    }
}

namespace
{
/** A load of saved settings that a host writes right behind. */
struct WriteBehindLoadCase
{
    const char* name;
    bool hostState; // else the plug-in's own load of a preset
    bool writesLand;
};

void PrintTo (const WriteBehindLoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostWritesBehindALoad : public ::testing::TestWithParam<WriteBehindLoadCase>
{
};
} // namespace

// A host state is whole once its call has returned: host writes made right
// after it land over it, in the store, in the chunk and at the host, also
// when the collector only comes to them later. A preset's load lasts until
// its recall, and host writes made before that are dropped, whenever the
// collector comes to them (a chunk saved in between leaves them out), and the
// host is told the loaded values.
TEST_P (HostWritesBehindALoad, landOverAHostStateAndAreDroppedDuringAPresetLoad)
{
    const auto& c = GetParam();
    CalvexaPluginInstance instance;
    auto& m = instance.getCalvexaParamsManager();
    const auto settings = state_test::distinctSettings (m.getSavedSettings(), 2);
    const auto saved = state_test::chunkOf (settings);
    auto& parameters = instance.getParameters();

    if (c.hostState)
        instance.setStateInformation (saved.getData(), (int) saved.getSize());
    else
        StateTree::readState (m, saved.getData(), (int) saved.getSize(), false);

    const auto loadedEq3Gain = parameters[ParamData::idEq3GainL]->getValue();
    const auto loadedSnapshot = parameters[ParamData::idSnapshot]->getValue();
    parameters[ParamData::idEq3GainL]->setValue (0.9f);
    parameters[ParamData::idSnapshot]->setValue (0.5f);

    m.recallCurrentSnapshot(); // before the collector's next tick
    instance.collectHostWritesNow();
    qv_test::drainMessageQueue();

    if (! c.writesLand)
    {
        EXPECT_EQ (state_test::chunkOf (instance), saved);
        EXPECT_EQ (parameters[ParamData::idEq3GainL]->getValue(), loadedEq3Gain);
        EXPECT_EQ (parameters[ParamData::idSnapshot]->getValue(), loadedSnapshot);
        return;
    }

    // The gain lands in the loaded snapshot's row; the switch (0.5 is the
    // step of snapshot index 16) keeps the channel mode.
    constexpr int switchedTo = 16;
    auto* gainParameter = m.getHostParameter (ParamData::idEq3GainL);
    auto expected = settings;
    expected.rows[5][ParamData::idEq3GainL] = gainParameter->snapToLegalValue ((float) gainParameter->getNormalisableRange().convertFrom0to1 (gainParameter->snapNormalised (0.9f)));
    expected.rows[switchedTo][ParamData::idEqMode] = expected.rows[5][ParamData::idEqMode];

    for (auto& row : expected.rows)
        row[ParamData::idSnapshot] = (float) switchedTo;

    ASSERT_NE (expected.rows[5][ParamData::idEq3GainL], settings.rows[5][ParamData::idEq3GainL]);
    EXPECT_EQ (m.getCurrentSnapshot(), switchedTo);
    EXPECT_EQ (parameters[ParamData::idSnapshot]->getValue(), m.getHostParameter (ParamData::idSnapshot)->snapNormalised (0.5f));
    EXPECT_TRUE (m.getSavedSettings() == expected);
    EXPECT_EQ (state_test::chunkOf (instance), state_test::chunkOf (expected));
}

INSTANTIATE_TEST_SUITE_P (StateTree, HostWritesBehindALoad,
                          ::testing::Values (WriteBehindLoadCase { "hostState", true, true },
                                             WriteBehindLoadCase { "presetLoad", false, false }),
                          [] (const auto& testParam) { return std::string (testParam.param.name); });

namespace
{
/** Runs a step once, at the moment a host parameter tells the host of a
    change or of a gesture's end: what another thread would see if it read
    at that moment. */
struct AtTheHostsNextCallback : juce::AudioProcessorParameter::Listener
{
    AtTheHostsNextCallback (juce::AudioProcessorParameter& p, bool gestureEnd, std::function<void()> s)
        : parameter (p)
        , waitForGestureEnd (gestureEnd)
        , step (std::move (s))
    {
        parameter.addListener (this);
    }

    ~AtTheHostsNextCallback() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override
    {
        if (! waitForGestureEnd)
            runStep();
    }

    void parameterGestureChanged (int, bool starting) override
    {
        if (waitForGestureEnd && ! starting)
            runStep();
    }

    void runStep()
    {
        if (auto s = std::exchange (step, nullptr))
            s();
    }

    juce::AudioProcessorParameter& parameter;
    const bool waitForGestureEnd;
    std::function<void()> step;
};

class ReadsDuringALoad : public ::testing::Test
{
protected:
    void SetUp() override { qv_test::drainMessageQueue(); }

    void hostWrite (int id, float value)
    {
        auto* parameter = m.getHostParameter (id);
        parameter->setValue ((float) parameter->getNormalisableRange().convertTo0to1 ((double) value));
    }

    CalvexaPluginInstance instance;
    CalvexaParamsManager& m = instance.getCalvexaParamsManager();
    const SavedSettings loaded = state_test::distinctSettings (m.getSavedSettings(), 1);
    SavedSettings read;
};
} // namespace

// A load publishes nothing until it is whole: a read meanwhile holds the
// settings from before it, with a host write made before the read, also
// one the load has dropped already.
TEST_F (ReadsDuringALoad, holdTheSettingsBeforeItWithTheHostWritesMadeBefore)
{
    auto expected = m.getSavedSettings();
    ASSERT_EQ (expected.rows[0][ParamData::idSnapshot], 0.0f);
    expected.rows[0][ParamData::idEq2GainL] = 4.5f;
    hostWrite (ParamData::idEq2GainL, 4.5f);

    {
        AtTheHostsNextCallback midLoad (*m.getHostParameter (ParamData::idEq1GainL), false, [&] { read = m.getPublishedSettingsWithHostWrites(); });
        m.loadSettings (loaded, CalvexaParamsManager::SettingsSource::plugIn);
    }

    EXPECT_TRUE (read == expected);
}

// The recall that ends a load drops the host writes made during it and
// publishes the load at once: a host write made after that lands, and a read
// made right after it holds it.
TEST_F (ReadsDuringALoad, asItEndsHoldTheHostWritesItWillNotDrop)
{
    m.loadSettings (loaded, CalvexaParamsManager::SettingsSource::plugIn);
    hostWrite (ParamData::idEq3GainL, -3.0f); // dropped by the recall

    {
        // The load's snapshot switch ends its gesture once the restore is over.
        AtTheHostsNextCallback restoreOver (*m.getHostParameter (ParamData::idSnapshot), true, [&] {
            hostWrite (ParamData::idEq2GainL, 4.5f);
            read = m.getPublishedSettingsWithHostWrites();
        });
        qv_test::drainMessageQueue();
        ASSERT_EQ (restoreOver.step, nullptr) << "the recall ended no gesture";
    }

    instance.collectHostWritesNow();
    qv_test::drainMessageQueue();
    const auto landed = m.getSavedSettings();

    EXPECT_EQ (landed.rows[5][ParamData::idEq2GainL], 4.5f);
    EXPECT_EQ (landed.rows[5][ParamData::idEq3GainL], loaded.rows[5][ParamData::idEq3GainL]);
    EXPECT_TRUE (read == landed);
}

TEST (StateTree, aRestoreOnTheMessageThreadHasAppliedEverySavedValueWhenItReturns)
{
    CalvexaPluginInstance instance;
    auto& m = instance.getCalvexaParamsManager();
    const auto wanted = state_test::distinctSettings (m.getSavedSettings(), 1, true);
    const auto chunk = state_test::chunkOf (wanted);

    // No message-loop turn between the call and the checks.
    instance.setStateInformation (chunk.getData(), (int) chunk.getSize());

    for (const auto& c : state_test::internalValuesUnlikeTheInitialOnes())
    {
        ASSERT_FALSE (wanted.internalValue (c.index).equalsWithSameType (ParamData::getNonAutomatableInitValue (c.index)))
            << ParamData::naParamName[c.index] << " is saved at its initial value: the case shows nothing";

        const auto held = m.getNonAutomatableParamValue (c.index);
        EXPECT_TRUE (held.equalsWithSameType (wanted.internalValue (c.index)))
            << ParamData::naParamName[c.index] << ": " << held.toString() << " held, " << wanted.internalValue (c.index).toString() << " saved";
    }

    EXPECT_EQ (m.getCurrentSnapshot(), 5);

    for (int id = 0; id < ParamData::numAutomatableParams; ++id)
        EXPECT_EQ (m.getParamValue (id), wanted.rows[5][(size_t) id]) << ParamData::paramName[id];

    EXPECT_TRUE (m.getSavedSettings() == wanted);
    EXPECT_EQ (state_test::chunkOf (instance), chunk);

    // The recall that closes the load changes none of it.
    qv_test::drainMessageQueue();
    EXPECT_TRUE (m.getSavedSettings() == wanted);
    EXPECT_FALSE (m.isRestoringState());
}
