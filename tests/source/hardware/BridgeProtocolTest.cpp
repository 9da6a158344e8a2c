#include "LinkTestSupport.h"
#include "parameters/ParameterTools.h"

#include <cstring>

using namespace link_test;
namespace pd = ParamData;

namespace
{
/** A bridge of a real instance fed with frames by hand on the message thread,
    with no unit attached: the protocol alone. */
class BridgeProtocol : public LinkFixture
{
protected:
    void SetUp() override
    {
        instance = &addInstance();
        bridge = instance->getUnitLink().getBridge();
        ASSERT_NE (bridge, nullptr);
    }

    /** Feeds one frame; returns the answer, or nothing. */
    std::optional<Frame> feed (const Frame& frame) { return feedBridge (*bridge, frame); }

    /** Applies the unit's values the bridge has taken in (as its collector's
        next tick would) and delivers what that posts. */
    void settle()
    {
        bridge->collectPendingFromUnit();
        qv_test::drainMessageQueue();
    }

    static Frame mainFrame (int bank = 0)
    {
        auto f = toFrame (qvhid::SimulatedUnit::makeDefaultMainFrame (1017));
        f[51] = (char) bank;
        return f;
    }

    static Frame settingsFrame (int bank)
    {
        return toFrame (qvhid::SimulatedUnit::makeDefaultSettingsFrame (bank));
    }

    /** Takes the bridge through the connect sequence with the unit on bank A. */
    void runConnectSequence()
    {
        bridge->hidConnectionCallback (true);
        feed (mainFrame());
        feed (settingsFrame (0));
        feed (mainFrame());
        feed (settingsFrame (0));
        ASSERT_EQ (bridge->getState(), CalvexaHidBridge::running);
        settle();
    }

    /** Lets the unit report back every value the bridge wrote, so nothing
        is left awaiting an echo. */
    void echo (const Frame& answer)
    {
        feed (answer);
        settle();
    }

    CalvexaPluginInstance* instance = nullptr;
    CalvexaHidBridge* bridge = nullptr;
};

/** The settings the plug-in's defaults give, as the first full push sends
    them (bank A, bytes not carried left at 0). */
Frame defaultSettingsPush()
{
    Frame f {};
    auto set = [&f] (int byte, int value) { f[(size_t) byte] = (char) value; };
    set (0, 1);
    set (2, 1); // every lock was written

    for (int block : { 0, 28 })
    {
        set (3 + block, 0x14); // engaged, 24 dB slope
        set (5 + block, 0x7F); // every section bypassed
        set (7 + block, 0);    // 10 Hz
        set (8 + block, 155);  // resonance 0
        set (9 + block, 30);   // 38 kHz
        set (10 + block, 100); // 132 Hz
        set (11 + block, 125); // 0 dB
        set (12 + block, 15);  // 1.6
        set (13 + block, ParameterTools::nearestEntryPosition (pd::eq2_HzArray.data(), 256, 537));
        set (14 + block, 125);
        set (15 + block, 15);
        set (16 + block, ParameterTools::nearestEntryPosition (pd::eq3_HzArray.data(), 256, 2018));
        set (17 + block, 125);
        set (18 + block, 15);
        set (19 + block, ParameterTools::nearestEntryPosition (pd::eq4_HzArray.data(), 256, 7026));
        set (20 + block, 125);
        set (21 + block, 15);
        set (24 + block, ParameterTools::nearestEntryPosition (pd::pulltec_LoFreqArray.data(), 4, 20));
        set (27 + block, ParameterTools::nearestEntryPosition (pd::pulltec_HiBoostFreqArray.data(), 10, 3000));
        set (28 + block, 228);
        set (29 + block, ParameterTools::nearestEntryPosition (pd::pulltec_HiCutFreqArray.data(), 3, 20000));
    }

    const auto zeroDb = ParameterTools::nearestEntryPosition (pd::outputLvlArray.data(), 159, 0);
    set (59, zeroDb);
    set (60, zeroDb);
    return f;
}
} // namespace

TEST_F (BridgeProtocol, connectSequenceStoresFramesThenPushesMainValuesAndTheWholeStateAsBankA)
{
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::waitMainFrame);

    // The unit sits on bank B: only its B frames are stored, and the full push
    // waits for an A frame.
    EXPECT_FALSE (feed (settingsFrame (1)));
    EXPECT_FALSE (feed (mainFrame (1)));
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::waitSettingsFrame);
    EXPECT_FALSE (feed (settingsFrame (0)));
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::waitSettingsFrame);
    EXPECT_FALSE (feed (settingsFrame (1)));
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::pushMainFrame);

    EXPECT_FALSE (feed (settingsFrame (0)));
    const auto mainAnswer = feed (mainFrame (1));
    ASSERT_TRUE (mainAnswer);

    // The plug-in's bank (A) and its other main values go out; the rest of the
    // received frame is kept.
    auto expectedMain = mainFrame (1);
    expectedMain[0] = 0;
    expectedMain[51] = 0;
    expectedMain[56] = 0;
    expectedMain[57] = 0;
    expectedMain[61] = 0;
    expectedMain[63] = 0;
    EXPECT_EQ (*mainAnswer, expectedMain);
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::pushAllSettings);

    EXPECT_FALSE (feed (settingsFrame (1)));
    const auto push = feed (settingsFrame (0));
    ASSERT_TRUE (push);
    EXPECT_EQ (*push, defaultSettingsPush());
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::running);
}

TEST_F (BridgeProtocol, runningAnswersOnlyWhatIsPendingAndOnlyFramesOfThePluginBank)
{
    runConnectSequence();
    auto settings = settingsFrame (0);
    std::memcpy (settings.data(), defaultSettingsPush().data(), 64);
    echo (settings);
    echo (mainFrame());

    EXPECT_FALSE (feed (mainFrame())) << "nothing pending, no answer";
    EXPECT_FALSE (feed (settings));

    // Only "GRAPH SCALE" pending: the answer is the frame with byte 0 = 0 and
    // bit 1 of byte 63 set.
    instance->getCalvexaParamsManager().setNonAutomatableParamValue (nullptr, pd::naGraphScale, 1);
    auto received = mainFrame();
    received[0] = (char) 0xF0; // upper bits of byte 0 mean nothing
    received[20] = 0x33;
    const auto answer = feed (received);
    ASSERT_TRUE (answer);
    auto expected = received;
    expected[0] = 0;
    expected[63] = (char) ((std::uint8_t) expected[63] | 0x02);
    EXPECT_EQ (*answer, expected);

    // A change on bank B is neither read nor answered while the plug-in is on A.
    setValue (*instance, pd::idEq1GainL, 3.0f);
    auto bankB = settingsFrame (1);
    bankB[11] = 10;
    EXPECT_FALSE (feed (bankB));
    settle();
    EXPECT_EQ (valueOf (*instance, pd::idEq1GainL), 3.0f);

    const auto settingsAnswer = feed (settings);
    ASSERT_TRUE (settingsAnswer);
    EXPECT_EQ ((*settingsAnswer)[0], 1);
    EXPECT_EQ ((std::uint8_t) (*settingsAnswer)[11], 155);
}

TEST_F (BridgeProtocol, presetLoadIgnoresFramesUntilThePluginValuesArePushed)
{
    runConnectSequence();
    auto settings = defaultSettingsPush();
    echo (settings);
    echo (mainFrame());
    ASSERT_TRUE (isConnected (*instance));

    instance->getUnitLink().beginLoadingPreset();
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::loadingPreset);
    setValue (*instance, pd::idEq2GainL, -6.0f);

    auto knobTurned = settings;
    knobTurned[11] = (char) 200;
    EXPECT_FALSE (feed (mainFrame()));
    EXPECT_FALSE (feed (knobTurned));
    settle();
    EXPECT_EQ (valueOf (*instance, pd::idEq1GainL), 0.0f) << "frames are not read while a preset loads";
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::loadingPreset);

    instance->getUnitLink().endLoadingPreset();
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::pushMainAfterPreset);
    EXPECT_FALSE (feed (settings)) << "the main frame comes first";
    EXPECT_TRUE (feed (mainFrame())) << "main values are always sent";
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::pushSettingsAfterPreset);

    const auto answer = feed (knobTurned);
    ASSERT_TRUE (answer);
    EXPECT_EQ ((std::uint8_t) (*answer)[14], ParameterTools::nearestEntryPosition (pd::eq_GainArray.data(), 251, -60))
        << "-6 dB overwrites the unit";
    EXPECT_EQ ((std::uint8_t) (*answer)[11], 200) << "not pending: the unit's byte is carried";
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::running);
    settle();
    EXPECT_EQ (valueOf (*instance, pd::idEq1GainL), 0.0f) << "the unit's values are not read in the push";

    // With nothing pending the push still moves on to running, silently.
    instance->getUnitLink().beginLoadingPreset();
    instance->getUnitLink().endLoadingPreset();
    feed (mainFrame());
    EXPECT_FALSE (feed (*answer));
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::running);
}

TEST_F (BridgeProtocol, hardwareRecallReplaysTheStoredFramesIntoThePluginAndTheUnit)
{
    // Connect-time frames: bank A, EQ1 L gain at +3 dB on the unit.
    auto storedMain = mainFrame();
    storedMain[56] = 1;
    auto storedSettings = settingsFrame (0);
    storedSettings[11] = (char) 155;
    feed (storedMain);
    feed (storedSettings);
    const auto mainPush = feed (mainFrame());
    const auto push = feed (settingsFrame (0));
    ASSERT_TRUE (mainPush && push);
    echo (*push);
    echo (*mainPush);

    instance->getUnitLink().requestHardwareRecall();
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::recallMainFrame);
    EXPECT_EQ (bridge->getRecallStep(), CalvexaHidBridge::recallRequested);

    const auto mainAnswer = feed (mainFrame());
    ASSERT_TRUE (mainAnswer);
    auto expectedMain = storedMain;
    expectedMain[0] = 0;
    EXPECT_EQ (*mainAnswer, expectedMain);
    EXPECT_FALSE (feed (mainFrame())) << "the second main frame ends the main phase";
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::recallSettingsFrame);

    const auto settingsAnswer = feed (*push);
    ASSERT_TRUE (settingsAnswer);
    EXPECT_EQ (*settingsAnswer, storedSettings);
    EXPECT_FALSE (feed (settingsFrame (1))) << "bank B frames are ignored";
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::recallSettingsFrame);
    EXPECT_FALSE (feed (storedSettings));
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::running);
    EXPECT_EQ (bridge->getRecallStep(), CalvexaHidBridge::recallDone);

    settle();
    EXPECT_EQ (valueOf (*instance, pd::idEq1GainL), 3.0f);
    EXPECT_EQ (instance->getCalvexaParamsManager().getNonAutomatableParamValue (pd::naLevelMeterType), juce::var (1.0));
}

TEST_F (BridgeProtocol, settingsFrameEqualToTheLastOneOffersNothing)
{
    runConnectSequence();
    auto frame = defaultSettingsPush();
    echo (frame);

    frame[11] = (char) 155;
    echo (frame);
    EXPECT_EQ (valueOf (*instance, pd::idEq1GainL), 3.0f);

    // The plug-in moves on; the same frame again is not read, so it does not
    // take the plug-in back.
    setValue (*instance, pd::idEq1GainL, 6.0f);
    instance->getUnitLink().beginLoadingPreset();
    instance->getUnitLink().endLoadingPreset();
    feed (mainFrame());
    feed (frame);
    EXPECT_FALSE (feed (frame));
    settle();
    EXPECT_EQ (valueOf (*instance, pd::idEq1GainL), 6.0f);

    // A frame differing only in an unused byte offers everything again; the
    // unchanged values change nothing.
    frame[6] = 9;
    feed (frame);
    settle();
    EXPECT_EQ (valueOf (*instance, pd::idEq1GainL), 6.0f);
}

TEST_F (BridgeProtocol, refusesReportsOfTheWrongLength)
{
    auto frame = mainFrame();
    Frame out {};
    char* output = out.data();
    int length = -1;
    bridge->hidDeviceReceiveCallback (frame.data(), 63, output, length);
    bridge->hidDeviceReceiveCallback (nullptr, 64, output, length);
    EXPECT_EQ (length, -1);
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::waitMainFrame);
}

TEST_F (BridgeProtocol, aRecallIsRefusedUntilTheConnectSequenceHasStoredAndPushed)
{
    // Asked for with no unit and after 0, 1, 2 or 3 frames of the sequence:
    // refused each time, and the sequence runs on unchanged.
    EXPECT_FALSE (bridge->requestHardwareRecall()) << "no unit";
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::waitMainFrame);

    bridge->hidConnectionCallback (true);
    auto storedSettings = settingsFrame (0);
    storedSettings[11] = (char) 155; // +3 dB on the unit at connect
    const std::array<Frame, 4> sequence { mainFrame(), storedSettings, mainFrame(), settingsFrame (0) };

    for (size_t i = 0; i < sequence.size(); ++i)
    {
        const auto stateBefore = bridge->getState();
        EXPECT_FALSE (bridge->requestHardwareRecall()) << "after " << i << " frames";
        EXPECT_EQ (bridge->getState(), stateBefore);
        feed (sequence[i]);
    }

    ASSERT_EQ (bridge->getState(), CalvexaHidBridge::running);
    EXPECT_TRUE (bridge->requestHardwareRecall());
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::recallMainFrame);
    ASSERT_TRUE (feed (mainFrame()));
    feed (mainFrame());
    const auto replayed = feed (settingsFrame (0));
    ASSERT_TRUE (replayed);
    EXPECT_EQ (*replayed, storedSettings) << "the stored frame, never zero bytes";
}

TEST_F (BridgeProtocol, aNewConnectionStartsFromTheSequenceWhateverAPresetLoadLeft)
{
    // A preset load while no unit is there leaves the sequence in place, so
    // the next unit's frames are stored before anything is pushed.
    instance->getUnitLink().beginLoadingPreset();
    instance->getUnitLink().endLoadingPreset();
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::waitMainFrame);

    bridge->hidConnectionCallback (true);
    EXPECT_FALSE (feed (mainFrame()));
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::waitSettingsFrame);

    // Lost in the middle of the sequence and connected again: from the start.
    bridge->hidConnectionCallback (false);
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::waitMainFrame);
    bridge->hidConnectionCallback (true);
    EXPECT_FALSE (feed (settingsFrame (0)));
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::waitMainFrame);
}

TEST_F (BridgeProtocol, aPresetLoadDuringTheConnectSequenceIsCarriedByItsPush)
{
    bridge->hidConnectionCallback (true);
    settle();
    ASSERT_TRUE (isConnected (*instance));
    feed (mainFrame());
    feed (settingsFrame (0));
    ASSERT_EQ (bridge->getState(), CalvexaHidBridge::pushMainFrame);

    instance->getUnitLink().beginLoadingPreset();
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::pushMainFrame);
    setValue (*instance, pd::idEq2GainL, -6.0f);
    instance->getUnitLink().endLoadingPreset();
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::pushMainFrame);

    ASSERT_TRUE (feed (mainFrame()));
    const auto push = feed (settingsFrame (0));
    ASSERT_TRUE (push);
    EXPECT_EQ ((std::uint8_t) (*push)[14], ParameterTools::nearestEntryPosition (pd::eq_GainArray.data(), 251, -60))
        << "the preset's value is in the push, not drained away";
    EXPECT_EQ (bridge->getState(), CalvexaHidBridge::running);
}
