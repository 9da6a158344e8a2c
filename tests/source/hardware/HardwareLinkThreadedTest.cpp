/*
 * Runs the unit link end to end on real threads. Simulated HID units are plugged onto a shared
 * simulated bus and plug-in instances are added through LinkFixture. The tests then spin the
 * message loop until the manager's connection list, a bridge's state, a unit's stored frames or
 * the parameter values reach what is expected. Most tests plug units, add instances and wait for
 * the probe to read the serial numbers before any connect. Each unit records the output reports
 * written to it, and settle discards them once the unit has been quiet, so later checks see only
 * new answers. Parameterised suites cover units driven by an OtherProcess before or after the
 * probe, and when a serial number gets remembered.
 */
#include "LinkTestSupport.h"
#include "parameters/ParameterTools.h"

#include <qv_test/HidTestAccess.h>
#include <qv_test/HidTestSupport.h>

#include <thread>

using namespace link_test;
namespace pd = ParamData;
using Status = CalvexaHidManager::ConnectionStatus;

namespace
{
// Byte index of the EQ1 left gain in a settings frame; tests turn it on the unit and read it back.
constexpr int eq1GainLByte = 11;
// Byte index of the HPF left frequency in a settings frame; the recall tests compare it with the
// unit's default frame.
constexpr int hpfFreqLByte = 7;

// Turns decibels into the byte position the unit stores. The value is looked up in tenths of a
// decibel, so 3.0 dB searches the gain table for 30 and −4.5 dB for −45, and the nearest entry's
// position is returned.
int gainPosition (float db)
{
    return ParameterTools::nearestEntryPosition (pd::eq_GainArray.data(), (int) pd::eq_GainArray.size(), juce::roundToInt (db * 10.0f));
}

/** Output reports of kind 1 whose byte has the value. */
int countSettingsAnswersWith (const std::vector<qvhid::SimulatedHidDevice::OutputReport>& reports, int byte, int value)
{
    // Counts the answers of settings kind written to the unit. Only 64-byte reports count; the
    // kind is the low four bits of byte 0, so the upper bits are ignored.
    int n = 0;

    for (auto& r : reports)
        if (r.data.size() == 64 && (r.data[0] & 0x0F) == 1 && r.data[(size_t) byte] == value)
            ++n;

    return n;
}

// Adds connectOneUnit and settle to LinkFixture for tests that need a single connected unit with
// no answer still outstanding.
class HardwareLinkThreaded : public LinkFixture
{
protected:
    /** One unit, one instance, connected and settled: every value pushed at
        connect has been echoed and no answer is due. */
    CalvexaPluginInstance& connectOneUnit (std::shared_ptr<qvhid::SimulatedUnit>& unit, std::uint16_t serial = 1017, int bank = 0)
    {
        // Plugs the unit before the instance exists, so the instance's first tick already finds it
        // listed.
        unit = plugUnit (serial, bank);
        auto& instance = addInstance();
        // EXPECT rather than ASSERT because the helper returns a reference; a failed wait is
        // reported and the test carries on with an unconnected instance.
        EXPECT_TRUE (waitForProbedUnits (1));
        EXPECT_TRUE (connect (instance));
        // Without this, the answers to the connect push would still be in the unit's report list
        // and would be mixed up with the test's own checks.
        settle (*unit);
        return instance;
    }

    /** Waits until the unit has had no answer for a while, then drops the
        answers recorded so far. */
    static void settle (qvhid::SimulatedUnit& unit)
    {
        // Stops after 10 quiet turns of 10 ms in a row, about 100 ms without a report; any report
        // resets the count. The 200-turn cap ends it after about 2 s even if answers keep coming.
        int quietTurns = 0;

        for (int i = 0; i < 200 && quietTurns < 10; ++i)
        {
            qv_test::runMessageLoopFor (10);
            quietTurns = unit.takeOutputReports().empty() ? quietTurns + 1 : 0;
        }
    }
};

/** Another process that drives a unit: a device manager with a backend of
    its own, which opens the first unit it finds exclusively and answers
    nothing. */
struct OtherProcess
{
    // Detaches the listener from the record before the manager is destroyed; afterwards the
    // members go in reverse order, so the record pointer is released before the listener.
    ~OtherProcess()
    {
        if (record != nullptr)
            record->removeListener (&listener);

        manager.reset();
    }

    /** Waits until it holds the first unit it finds. */
    bool drive()
    {
        // Returns false when no device turns up, leaving record null.
        record = manager->waitForDevice();

        if (record == nullptr)
            return false;

        record->addListener (&listener);
        record->requestOpen();
        // Succeeds once the listener has counted exactly one connect, meaning this manager holds
        // the unit open, which it keeps without answering.
        return qv_test::runMessageLoopUntil ([this] { return listener.connects.load() == 1; });
    }

    // Only valid after drive() returned true, since it uses record.
    void letGo() { record->requestClose(); }

    hid_test::RecordingListener listener; // outlives the manager
    // Its own manager and backend, separate from the one under test, so on the shared bus it
    // competes for the unit like another program.
    std::unique_ptr<hid_test::TestHidManager> manager = std::make_unique<hid_test::TestHidManager> (
        UnitUsbIds::productId, std::make_unique<qvhid::SimulatedHidBackend>(), UnitUsbIds::vendorId);
    juce::HidDevice::Ptr record;
};

// A remembered serial of 0 means nothing is remembered; the tests compare against juce::var (0)
// for that.
juce::var rememberedSerialOf (CalvexaPluginInstance& instance)
{
    return instance.getCalvexaParamsManager().getNonAutomatableParamValue (pd::naConnectedDevSn);
}
} // namespace

//==============================================================================
TEST_F (HardwareLinkThreaded, probeReadsTheSerialThenTheFirstTickClaimsAndRemembersTheUnit)
{
    // The probe opens the unit, reads its serial number and closes it again, writing nothing; only
    // the instance's claim attaches a bridge.
    auto unit = plugUnit (1017);
    auto& instance = addInstance();

    ASSERT_TRUE (waitForProbedUnits (1));
    EXPECT_EQ (connectionList()[0].serialNumber, 1017);
    EXPECT_EQ (connectionList()[0].connectedBridge, nullptr);
    EXPECT_FALSE (unit->isOpen()) << "closed again after the probe";
    EXPECT_EQ (unit->getNumOutputReports(), 0) << "the probe writes nothing";
    EXPECT_FALSE (isConnected (instance));

    // Connecting remembers the serial number and stops the auto-connect timer, and the row
    // switches to in use with this instance's bridge.
    ASSERT_TRUE (connect (instance));
    auto& params = instance.getCalvexaParamsManager();
    EXPECT_EQ (params.getNonAutomatableParamValue (pd::naConnectedDevSn), juce::var (1017));
    EXPECT_FALSE (instance.getUnitLink().isAutoConnectTimerRunning());

    const auto row = connectionList()[0];
    EXPECT_EQ (row.status, Status::inUse);
    EXPECT_EQ (row.connectedBridge, instance.getUnitLink().getBridge());

    // The plug-in's whole state was pushed: every section bypassed by default.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return unit->getSettingsFrame (0)[5] == 0x7F; }));
    // Byte 33 is byte 5 of the second block, 28 bytes further on, so both blocks of the full push
    // carry the bypass value.
    EXPECT_EQ (unit->getSettingsFrame (0)[33], 0x7F);
}

// The unit starts on bank B; the plug-in's default bank A goes out with the main push, and the
// whole state lands in bank A.
TEST_F (HardwareLinkThreaded, connectingOnBankBPushesTheSettingsAsBankA)
{
    std::shared_ptr<qvhid::SimulatedUnit> unit;
    const auto bankBBefore = qvhid::SimulatedUnit::makeDefaultSettingsFrame (1);
    connectOneUnit (unit, 1017, 1);

    EXPECT_EQ (unit->getActiveBank(), 0) << "the plug-in's bank went out with the main push";
    EXPECT_EQ (unit->getSettingsFrame (0)[5], 0x7F);
    auto bankB = unit->getSettingsFrame (1);
    // The bank B frame is compared from byte 3 on, so the leading bytes are left out of the check.
    EXPECT_TRUE (std::equal (bankB.begin() + 3, bankB.end(), bankBBefore.begin() + 3)) << "bank B is left alone";
}

TEST_F (HardwareLinkThreaded, knobOnTheUnitIsOneHostGestureNotMirroredAndNotAnswered)
{
    std::shared_ptr<qvhid::SimulatedUnit> unit;
    auto& instance = connectOneUnit (unit);
    // Drops the host events of the connect, so only those caused by the knob remain.
    host.events.clear();

    // The unit changes its own settings frame; the bridge learns of it only from the next frame it
    // reads.
    unit->turnKnob (eq1GainLByte, (std::uint8_t) gainPosition (3.0f));
    // Waits for the end-of-gesture event, so the whole gesture is recorded before the checks.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return host.kindsFor (pd::idEq1GainL).find ('e') != std::string::npos; }));

    // Exactly one begin, one set and one end for this parameter: the knob turn is a single
    // gesture, not one per frame.
    EXPECT_EQ (host.kindsFor (pd::idEq1GainL), "bse");
    EXPECT_EQ (valueOf (instance, pd::idEq1GainL), 3.0f);
    EXPECT_EQ (host.kindsFor (pd::idEq1GainR).find ('s'), std::string::npos) << "the twin channel's value is not set";
    EXPECT_EQ (valueOf (instance, pd::idEq1GainR), 0.0f);

    // 100 ms gives the bridge several frames in which it could answer; an empty report list shows
    // the value was not echoed back.
    qv_test::runMessageLoopFor (100);
    EXPECT_TRUE (unit->takeOutputReports().empty()) << "a value from the unit is not sent back";
}

TEST_F (HardwareLinkThreaded, hostChangeGoesOutInTheNextAnswerAndIsResentEverySecondUntilEchoed)
{
    std::shared_ptr<qvhid::SimulatedUnit> unit;
    auto& instance = connectOneUnit (unit);
    // The unit now stores nothing from answers, so the plug-in never sees its value echoed and
    // keeps it pending.
    unit->setAppliesAnswers (false);

    auto* hostParam = instance.getCalvexaParamsManager().getHostParameter (pd::idEq1GainL);
    ASSERT_NE (hostParam, nullptr);
    const auto range = CalvexaParamsManager::getRangeForParam (pd::idEq1GainL, false);
    // Goes through the host parameter, as an automation change would, with 6 dB turned into the
    // 0-to-1 range.
    hostParam->setValueNotifyingHost ((float) range.convertTo0to1 (6.0));

    const auto target = gainPosition (6.0f);
    std::vector<qvhid::SimulatedHidDevice::OutputReport> reports;
    // Each take empties the unit's list, so the reports are gathered here to count resends over
    // time.
    auto collect = [&] {
        for (auto& r : unit->takeOutputReports())
            reports.push_back (r);
    };

    // The first answer must carry the target byte; this wait ends on the first one.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { collect(); return countSettingsAnswersWith (reports, eq1GainLByte, target) == 1; }));
    EXPECT_EQ (reports.back().data[0], 1) << "an answer of the plug-in's bank";

    // Not echoed: written again about once a second, not with every frame.
    const auto firstSent = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { collect(); return countSettingsAnswersWith (reports, eq1GainLByte, target) == 3; },
                                               4000));
    // The third copy arriving 1.8 to 3.5 s after the first fits two resends about a second apart;
    // one resend per frame would reach three far sooner.
    const auto elapsed = juce::Time::getMillisecondCounter() - firstSent;
    EXPECT_GE (elapsed, 1800u);
    EXPECT_LE (elapsed, 3500u);

    // Once the unit takes it, the echo ends the resends.
    unit->setAppliesAnswers (true);
    // Waits up to 3 s: the next resend, at most about a second away, is what brings the value to
    // the unit.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return unit->getSettingsFrame (0)[eq1GainLByte] == target; },
                                               3000));
    settle (*unit);
    // 1.2 s is longer than the resend interval, so a resend still due would show up as a report.
    qv_test::runMessageLoopFor (1200);
    EXPECT_TRUE (unit->takeOutputReports().empty());
    EXPECT_EQ (valueOf (instance, pd::idEq1GainL), 6.0f);
}

TEST_F (HardwareLinkThreaded, presetLoadOverwritesTheUnitAndIgnoresItMeanwhile)
{
    std::shared_ptr<qvhid::SimulatedUnit> unit;
    auto& instance = connectOneUnit (unit);

    // From here until endLoadingPreset, the bridge reads no frames; the plug-in's -3 dB stays
    // pending.
    instance.getUnitLink().beginLoadingPreset();
    setValue (instance, pd::idEq1GainL, -3.0f);
    unit->turnKnob (eq1GainLByte, (std::uint8_t) gainPosition (9.0f)); // turned meanwhile on the unit
    // Frames keep arriving during these 80 ms, yet the bridge stays in loadingPreset and the
    // knob's 9 dB does not reach the plug-in.
    qv_test::runMessageLoopFor (80);
    EXPECT_EQ (instance.getUnitLink().getBridge()->getState(), CalvexaHidBridge::loadingPreset);
    EXPECT_EQ (valueOf (instance, pd::idEq1GainL), -3.0f);

    instance.getUnitLink().endLoadingPreset();
    ASSERT_TRUE (waitForState (instance, CalvexaHidBridge::running));
    // After the load, the pushed −3 dB overwrites the unit's 9 dB in bank A.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return unit->getSettingsFrame (0)[eq1GainLByte] == gainPosition (-3.0f); }));
    // Another 100 ms of frames must not bring the unit's old value back into the plug-in.
    qv_test::runMessageLoopFor (100);
    EXPECT_EQ (valueOf (instance, pd::idEq1GainL), -3.0f) << "the plug-in's value won";
}

TEST_F (HardwareLinkThreaded, hardwareRecallBringsBackTheUnitsSettingsFromConnectTime)
{
    std::shared_ptr<qvhid::SimulatedUnit> unit;
    auto& instance = connectOneUnit (unit);
    const auto original = qvhid::SimulatedUnit::makeDefaultSettingsFrame (0);
    // Compared before the recall to show the connect push really changed the unit, so the byte
    // matching afterwards proves something.
    ASSERT_NE (unit->getSettingsFrame (0)[hpfFreqLByte], original[hpfFreqLByte]) << "the push changed the unit";

    // Replays the frames stored at connect time to the unit and then reads them into the plug-in.
    instance.getUnitLink().requestHardwareRecall();
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return instance.getUnitLink().getBridge()->getState() == CalvexaHidBridge::running; }));
    // Polled on its own, because the plug-in's values are set on the message thread after the
    // bridge is already running again.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return valueOf (instance, pd::idHpfFreqL) == 100.0f; }));

    EXPECT_EQ (unit->getSettingsFrame (0)[hpfFreqLByte], original[hpfFreqLByte]);
    EXPECT_EQ (unit->getSettingsFrame (0)[5], original[5]);
    EXPECT_EQ (valueOf (instance, pd::idHpfBypassL), 0.0f);
    EXPECT_EQ (valueOf (instance, pd::idEq1GainL), 0.0f);
}

TEST_F (HardwareLinkThreaded, unplugAndReplugProbesAgainAndPushesTheWholeStateAgain)
{
    std::shared_ptr<qvhid::SimulatedUnit> unit;
    auto& instance = connectOneUnit (unit);

    // The loss returns the bridge to the start of the connect sequence, restarts auto-connect and
    // finally removes the row from the list.
    qvhid::SimulatedHidBus::getInstance().unplug (unit);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return ! isConnected (instance); }));
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return instance.getUnitLink().isAutoConnectTimerRunning(); }));
    EXPECT_EQ (instance.getUnitLink().getBridge()->getState(), CalvexaHidBridge::waitMainFrame);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return connectionList().isEmpty(); }));
    // Stopped so that only the explicit ticks below try to connect.
    instance.getUnitLink().stopAutoConnectTimer();

    // Changed while no unit is attached; the next connect push must still carry it.
    setValue (instance, pd::idEq1GainL, 4.0f);
    instance.getUnitLink().tryToConnectNow();
    // With no row listed, a tick claims nothing.
    EXPECT_FALSE (isConnected (instance)) << "nothing to claim";

    qvhid::SimulatedHidBus::getInstance().plug (unit);
    ASSERT_TRUE (waitForProbedUnits (1));
    auto* oldBridge = instance.getUnitLink().getBridge();
    ASSERT_TRUE (connect (instance));
    // The row's bridge must be the instance's current one after the replug.
    EXPECT_EQ (connectionList()[0].connectedBridge, instance.getUnitLink().getBridge());
    EXPECT_NE (connectionList()[0].connectedBridge, nullptr);
    juce::ignoreUnused (oldBridge);

    // 4 dB set while unplugged reaches the unit through the full push.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return unit->getSettingsFrame (0)[eq1GainLByte] == gainPosition (4.0f); }));
}

TEST_F (HardwareLinkThreaded, twoUnitsTwoInstancesRememberedSerialsAndTheDeviceSelector)
{
    auto unitA = plugUnit (1017);
    auto unitB = plugUnit (2024);
    auto& first = addInstance();
    auto& second = addInstance();
    CommandRecorder firstCommands, secondCommands;
    first.addCommandListener (&firstCommands);
    second.addCommandListener (&secondCommands);
    // Both units must be probed before the ticks, or the instance would have fewer known units to
    // choose from.
    ASSERT_TRUE (waitForProbedUnits (2));

    // Two free units and nothing remembered: no claim, the selector each tick.
    first.getUnitLink().tryToConnectNow();
    // With two known free units and no remembered serial, each tick sends showDeviceSelector
    // again: first ticks twice and counts 2.
    first.getUnitLink().tryToConnectNow();
    second.getUnitLink().tryToConnectNow();
    qv_test::drainMessageQueue();
    EXPECT_EQ (firstCommands.count ("showDeviceSelector"), 2);
    EXPECT_EQ (secondCommands.count ("showDeviceSelector"), 1);
    EXPECT_FALSE (isConnected (first));

    // The first chooses 2024; the second then finds one free unit and takes it.
    first.getCalvexaParamsManager().setNonAutomatableParamValue (nullptr, pd::naConnectedDevSn, 2024);
    ASSERT_TRUE (connect (first));
    // The second now sees a single free unit, 1017, takes it and remembers it.
    ASSERT_TRUE (connect (second));
    EXPECT_EQ (second.getCalvexaParamsManager().getNonAutomatableParamValue (pd::naConnectedDevSn), juce::var (1017));
    // Rows follow plug order: 1017 at index 0 and 2024 at index 1.
    EXPECT_EQ (connectionList()[1].connectedBridge, first.getUnitLink().getBridge());
    EXPECT_EQ (connectionList()[0].connectedBridge, second.getUnitLink().getBridge());

    // A third remembers 1017, which is held: nothing is claimed, nothing sent.
    auto& third = addInstance();
    CommandRecorder thirdCommands;
    third.addCommandListener (&thirdCommands);
    // A remembered unit that another instance holds gives no claim, no selector and keeps this
    // instance's timer running.
    third.getCalvexaParamsManager().setNonAutomatableParamValue (nullptr, pd::naConnectedDevSn, 1017);
    third.getUnitLink().tryToConnectNow();
    qv_test::drainMessageQueue();
    EXPECT_EQ (thirdCommands.names.size(), 0);
    EXPECT_FALSE (isConnected (third));
    EXPECT_TRUE (third.getUnitLink().isAutoConnectTimerRunning());
    // Stopped so that the connect below, not the timer, decides when the third claims.
    third.getUnitLink().stopAutoConnectTimer();

    // Released by the second, it goes to the third on its next tick.
    second.getUnitLink().releaseBridge();
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return connectionList()[0].status == Status::free; }));
    ASSERT_TRUE (connect (third));
    EXPECT_EQ (connectionList()[0].connectedBridge, third.getUnitLink().getBridge());

    // Not wanting a unit, an instance never claims one.
    second.getCalvexaParamsManager().setNonAutomatableParamValue (nullptr, pd::naShouldBeConnected, false);
    third.getUnitLink().releaseBridge();
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return connectionList()[0].status == Status::free; }));
    second.getUnitLink().tryToConnectNow();
    qv_test::drainMessageQueue();
    EXPECT_EQ (connectionList()[0].connectedBridge, nullptr);
    EXPECT_EQ (secondCommands.count ("showDeviceSelector"), 1);

    first.removeCommandListener (&firstCommands);
    second.removeCommandListener (&secondCommands);
    third.removeCommandListener (&thirdCommands);
}

TEST_F (HardwareLinkThreaded, anInstanceConnectsToTheRowItIsGivenAndTellsItsOwnRowApart)
{
    auto unitA = plugUnit (1017);
    auto unitB = plugUnit (2024);
    auto& first = addInstance();
    ASSERT_TRUE (waitForProbedUnits (2));

    // Finds a row by serial number; rowWhere hands back a copy, so changing it leaves the list
    // alone.
    auto rowOf = [this] (int serial) { return rowWhere ([serial] (const Status& r) { return r.serialNumber == serial; }); };

    // A row whose serial number is not read yet is refused: nothing is remembered.
    auto unread = rowOf (1017);
    // A copy with its serial number cleared stands for a row whose serial has not been read yet.
    unread.serialNumber.reset();
    EXPECT_FALSE (first.getUnitLink().connectToUnit (unread));
    EXPECT_EQ (first.getCalvexaParamsManager().getNonAutomatableParamValue (pd::naConnectedDevSn), juce::var (0));
    EXPECT_FALSE (isConnected (first));

    ASSERT_TRUE (first.getUnitLink().connectToUnit (rowOf (2024)));
    ASSERT_TRUE (waitForState (first, CalvexaHidBridge::running));
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return isConnected (first); }));
    // An explicit connect also sets naShouldBeConnected, so later ticks keep the unit.
    EXPECT_EQ (first.getCalvexaParamsManager().getNonAutomatableParamValue (pd::naShouldBeConnected), juce::var (true));
    EXPECT_TRUE (first.getUnitLink().holdsUnit (rowOf (2024)));
    EXPECT_FALSE (first.getUnitLink().holdsUnit (rowOf (1017)));
    // holdsUnit is true only for the instance whose bridge holds the row.
    EXPECT_FALSE (addInstance().getUnitLink().holdsUnit (rowOf (2024))) << "held, but by another instance";

    // Moving to the other unit frees the one held.
    ASSERT_TRUE (first.getUnitLink().connectToUnit (rowOf (1017)));
    ASSERT_TRUE (waitForState (first, CalvexaHidBridge::running));
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return isConnected (first) && first.getUnitLink().holdsUnit (rowOf (1017)); }));
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return first.getCalvexaParamsManager().getNonAutomatableParamValue (pd::naConnectedDevSn) == juce::var (1017); }))
        << "remembered once connected";
    // The earlier unit must go back to claimable once the instance has moved to the other unit.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return rowOf (2024).isClaimable(); }));

    // Disconnected, it gives the unit up and does not take it back on its ticks.
    first.getUnitLink().disconnectUnit();
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return rowOf (1017).isClaimable(); }));
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return ! isConnected (first); })) << "\"IS CONNECTED\" follows a moment later";
    EXPECT_EQ (first.getUnitLink().getBridge(), nullptr);
    first.getUnitLink().tryToConnectNow();
    qv_test::drainMessageQueue();
    EXPECT_TRUE (rowOf (1017).isClaimable());
    EXPECT_FALSE (first.getUnitLink().holdsUnit (rowOf (1017)));
}

TEST_F (HardwareLinkThreaded, oneUnitTwoInstancesTheFirstToTickTakesItTheOtherSendsNothing)
{
    auto unit = plugUnit (1017);
    auto& first = addInstance();
    auto& second = addInstance();
    CommandRecorder secondCommands;
    second.addCommandListener (&secondCommands);
    ASSERT_TRUE (waitForProbedUnits (1));

    ASSERT_TRUE (connect (first));
    // Once the first holds the only unit, the second finds no free unit and therefore sends no
    // selector.
    second.getUnitLink().tryToConnectNow();
    qv_test::drainMessageQueue();
    EXPECT_FALSE (isConnected (second));
    EXPECT_EQ (secondCommands.names.size(), 0);
    second.removeCommandListener (&secondCommands);
}

//==============================================================================
// Faults mended in the unit manager.

TEST_F (HardwareLinkThreaded, concurrentProbesCreditEachSerialToTheUnitThatSentIt)
{
    addInstance();
    // A unit that does not stream: its probe opens it and waits for a main frame that never comes.
    auto silent = plugUnit (1111, 0, false);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return silent->isOpen(); }))
        << "its probe waits for a main frame";

    auto talkative = plugUnit (2222);
    // Waits for the talkative unit's serial to be read while the silent probe is still open. The
    // >= comparison is false as long as the optional is empty.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { auto l = connectionList(); return l.size() == 2 && l[1].serialNumber >= 0; }));
    // The silent unit's row must not take the serial number of the unit whose probe ran alongside
    // it.
    EXPECT_FALSE (connectionList()[0].serialNumber.has_value());
    EXPECT_EQ (connectionList()[1].serialNumber, 2222);

    // Once the silent unit streams, its own probe reads its own serial number into row 0.
    silent->startStreaming (framePeriodMs);
    ASSERT_TRUE (waitForProbedUnits (2));
    EXPECT_EQ (connectionList()[0].serialNumber, 1111);
    EXPECT_EQ (connectionList()[1].serialNumber, 2222);
}

TEST_F (HardwareLinkThreaded, serialNumbersOfTheUpperHalfAreKnownAndCanBeRemembered)
{
    // 0x8001 has the top bit of a 16-bit value set; the row must show it as that positive number.
    auto unit = plugUnit (0x8001);
    auto& instance = addInstance();
    ASSERT_TRUE (waitForProbedUnits (1));
    EXPECT_EQ (connectionList()[0].serialNumber, 0x8001);

    // A remembered value of 0x8001 must match the row, so the claim finds the unit by it.
    instance.getCalvexaParamsManager().setNonAutomatableParamValue (nullptr, pd::naConnectedDevSn, 0x8001);
    ASSERT_TRUE (connect (instance));
}

TEST_F (HardwareLinkThreaded, aUnitReleasedWhileItsOpenIsPendingIsClosedAndFreeAgain)
{
    auto unit = plugUnit (1017);
    auto& instance = addInstance();
    ASSERT_TRUE (waitForProbedUnits (1));

    // From here on the unit's opens fail, so the claim stays waiting on a row marked busy.
    unit->setFailingOpens (-1);
    instance.getUnitLink().tryToConnectNow();
    EXPECT_EQ (connectionList()[0].status, Status::busy);
    qv_test::runMessageLoopFor (50);
    EXPECT_FALSE (isConnected (instance));

    // Releasing the waiting claim must free the row even though its open never succeeded.
    instance.getUnitLink().releaseBridge();
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return connectionList()[0].status == Status::free; }));
    // Opens now succeed; 100 ms later the unit is still closed and has no bridge, so the released
    // claim's open did not go through.
    unit->setFailingOpens (0);
    qv_test::runMessageLoopFor (100);
    EXPECT_FALSE (unit->isOpen());
    EXPECT_EQ (connectionList()[0].connectedBridge, nullptr);
}

TEST_F (HardwareLinkThreaded, presetLoadsStartedWhileFramesArriveAreNeverUndone)
{
    std::shared_ptr<qvhid::SimulatedUnit> unit;
    auto& instance = connectOneUnit (unit);
    unit->stopStreaming();
    // Frames every millisecond, so preset loads begin and end while frames are arriving.
    unit->startStreaming (1);

    for (int round = 0; round < 40; ++round)
    {
        // 40 rounds give many chances for a frame to be handled between begin and end. Each round
        // must show loadingPreset after 3 ms and then get back to running.
        instance.getUnitLink().beginLoadingPreset();
        qv_test::runMessageLoopFor (3);
        ASSERT_EQ (instance.getUnitLink().getBridge()->getState(), CalvexaHidBridge::loadingPreset) << "round " << round;

        instance.getUnitLink().endLoadingPreset();
        ASSERT_TRUE (waitForState (instance, CalvexaHidBridge::running)) << "round " << round;
    }
}

TEST_F (HardwareLinkThreaded, theLastInstanceDeletesTheManagerAndTheNextBuildsANewOne)
{
    auto unit = plugUnit (1017);
    addInstance();
    ASSERT_TRUE (waitForProbedUnits (1));
    // Taken as a raw pointer and used only while instances remain.
    auto* manager = CalvexaHidManager::getExisting();
    EXPECT_EQ (manager->getInstanceCount(), 1);

    addInstance();
    EXPECT_EQ (manager->getInstanceCount(), 2);
    // Destroying every instance must delete the manager.
    instances.clear();
    EXPECT_EQ (CalvexaHidManager::getExisting(), nullptr);

    // A new instance builds a fresh manager, which lists and probes the still-plugged unit again.
    addInstance();
    ASSERT_NE (CalvexaHidManager::getExisting(), nullptr);
    ASSERT_TRUE (waitForProbedUnits (1)) << "every unit is listed and probed again";
}

TEST_F (HardwareLinkThreaded, theInstancesResetAndRevertCommandsDriveTheBridge)
{
    std::shared_ptr<qvhid::SimulatedUnit> unit;
    auto& instance = connectOneUnit (unit);
    setValue (instance, pd::idEq1GainL, 6.0f);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return unit->getSettingsFrame (0)[eq1GainLByte] == gainPosition (6.0f); }));

    // A reset is a preset load: the defaults overwrite the unit.
    instance.sendCommand (std::make_unique<juce::QvCommand> (Ids::qvCalvexa::resetPreset));
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return unit->getSettingsFrame (0)[eq1GainLByte] == gainPosition (0.0f); }));
    EXPECT_EQ (valueOf (instance, pd::idEq1GainL), 0.0f);
    ASSERT_TRUE (waitForState (instance, CalvexaHidBridge::running));

    // The revert brings back what the unit had when it was connected.
    instance.sendCommand (std::make_unique<juce::QvCommand> (Ids::qvCalvexa::revertHardwareSettings));
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return valueOf (instance, pd::idHpfFreqL) == 100.0f; }));
    EXPECT_EQ (unit->getSettingsFrame (0)[hpfFreqLByte], qvhid::SimulatedUnit::makeDefaultSettingsFrame (0)[hpfFreqLByte]);
}

TEST_F (HardwareLinkThreaded, onBankBWithThePluginOnBankBItConnectsPushesAndSyncs)
{
    auto unit = plugUnit (1017, 1);
    auto& instance = addInstance();
    // Puts the plug-in on bank B before any unit connects.
    instance.getCalvexaParamsManager().setNonAutomatableParamValue (nullptr, pd::naHardwareAB, 1.0);
    ASSERT_TRUE (waitForProbedUnits (1));
    // The unit is already on bank B, so the connect sequence must complete with bank-B frames.
    ASSERT_TRUE (connect (instance)) << "the push does not wait for ever on a bank the unit is not on";
    EXPECT_EQ (unit->getActiveBank(), 1) << "the plug-in's bank B went out with the main push";
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return unit->getSettingsFrame (0)[5] == 0x7F; }))
        << "the whole state was pushed as bank A";

    // Running on bank B: a host change goes out in answers to bank-B frames.
    setValue (instance, pd::idEq1GainL, -4.5f);
    // While running on bank B, answers go to bank-B frames, so the value lands in the unit's bank
    // 1 settings.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return unit->getSettingsFrame (1)[eq1GainLByte] == gainPosition (-4.5f); }));

    // A knob turned on bank B reaches the plug-in.
    settle (*unit);
    unit->turnKnob (eq1GainLByte, (std::uint8_t) gainPosition (7.5f));
    // On failure, the message shows the plug-in value, the unit's bank-B byte, the active bank and
    // the bridge state.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return valueOf (instance, pd::idEq1GainL) == 7.5f; }))
        << valueOf (instance, pd::idEq1GainL) << " unit B byte " << (int) unit->getSettingsFrame (1)[eq1GainLByte]
        << " bank " << unit->getActiveBank() << " state " << instance.getUnitLink().getBridge()->getState();
}

TEST_F (HardwareLinkThreaded, aRecallAskedForDuringTheConnectSequenceIsRefusedAndSendsNothing)
{
    // Streams only long enough for the probe below to read the serial; stopped afterwards so the
    // connect sequence stalls at its first step.
    auto unit = plugUnit (1017, 0, false); // silent until the test lets it stream
    auto& instance = addInstance();
    unit->startStreaming (framePeriodMs);
    ASSERT_TRUE (waitForProbedUnits (1));
    unit->stopStreaming();

    instance.getUnitLink().tryToConnectNow();
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return isConnected (instance); }));
    // Refused while the bridge has stored and pushed nothing; the state stays at waitMainFrame.
    EXPECT_FALSE (instance.getUnitLink().getBridge()->requestHardwareRecall());
    instance.getUnitLink().requestHardwareRecall(); // the command's path: refused the same way
    EXPECT_EQ (instance.getUnitLink().getBridge()->getState(), CalvexaHidBridge::waitMainFrame);

    // The sequence stores the unit's frames and pushes the plug-in's state;
    // no frame of zero bytes ever reaches the unit's bank.
    unit->startStreaming (framePeriodMs);
    ASSERT_TRUE (waitForState (instance, CalvexaHidBridge::running));
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return unit->getSettingsFrame (0)[5] == 0x7F; }));
    settle (*unit);

    // Asked for again once running, the recall brings back the unit's settings.
    EXPECT_TRUE (instance.getUnitLink().getBridge()->requestHardwareRecall());
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return valueOf (instance, pd::idHpfFreqL) == 100.0f; }));
    const auto original = qvhid::SimulatedUnit::makeDefaultSettingsFrame (0);
    EXPECT_EQ (unit->getSettingsFrame (0)[hpfFreqLByte], original[hpfFreqLByte]);
    EXPECT_EQ (unit->getSettingsFrame (0)[59], original[59]);
}

//==============================================================================
// Claims name a known unit; units that cannot be had are retried and say why.

TEST_F (HardwareLinkThreaded, unitsWhoseSerialIsNotKnownYetAreNeitherClaimedNorRemembered)
{
    // Two units of one arrival that have not sent a main frame yet.
    auto first = plugUnit (1111, 0, false);
    // Both units stay silent, so their rows exist but carry no serial number.
    auto second = plugUnit (2222, 0, false);
    auto& instance = addInstance();
    CommandRecorder commands;
    instance.addCommandListener (&commands);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return connectionList().size() == 2 && first->isOpen() && second->isOpen(); }))
        << "both are probed at once";

    // A tick is one connect attempt with its messages delivered; the timer is stopped afterwards
    // so only these ticks try.
    auto tick = [&] {
        instance.getUnitLink().tryToConnectNow();
        qv_test::drainMessageQueue();
        instance.getUnitLink().stopAutoConnectTimer();
    };

    auto rememberedSerial = [&] { return instance.getCalvexaParamsManager().getNonAutomatableParamValue (pd::naConnectedDevSn); };

    // With no serial known, nothing can be claimed, remembered or offered.
    tick();
    EXPECT_EQ ((int) rememberedSerial(), 0);
    EXPECT_EQ (connectionList()[0].connectedBridge, nullptr);
    EXPECT_EQ (connectionList()[1].connectedBridge, nullptr);
    EXPECT_TRUE (commands.names.isEmpty()) << "nothing to choose from yet";

    // One told its serial, the other not yet: "the only free unit" is not decided.
    first->startStreaming (framePeriodMs);
    // A unit of 0 in the row found means no row matched; the wait ends when 1111's row is read and
    // free.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return rowWhere ([] (const Status& r) { return r.serialNumber == 1111 && r.status == Status::free; }).unit != 0; }));
    // One known free unit beside an unread one: the tick neither claims the known one nor offers a
    // choice.
    tick();
    EXPECT_EQ ((int) rememberedSerial(), 0);
    EXPECT_TRUE (commands.names.isEmpty());

    second->startStreaming (framePeriodMs);
    ASSERT_TRUE (waitForProbedUnits (2));
    // Both known and free: the tick offers the selector once and claims nothing.
    tick();
    EXPECT_EQ (commands.count ("showDeviceSelector"), 1) << "two known free units: the user chooses";
    EXPECT_FALSE (isConnected (instance));

    // Chosen by its serial number, the unit is found again after a replug.
    instance.getCalvexaParamsManager().setNonAutomatableParamValue (nullptr, pd::naConnectedDevSn, 2222);
    ASSERT_TRUE (connect (instance));
    qvhid::SimulatedHidBus::getInstance().unplug (second);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return ! isConnected (instance) && connectionList().size() == 1; }));
    qvhid::SimulatedHidBus::getInstance().plug (second);
    ASSERT_TRUE (waitForProbedUnits (2));
    instance.getUnitLink().stopAutoConnectTimer();
    ASSERT_TRUE (connect (instance));
    EXPECT_EQ (rowWhere ([] (const Status& r) { return r.serialNumber == 2222; }).connectedBridge, instance.getUnitLink().getBridge());
    instance.removeCommandListener (&commands);
}

TEST_F (HardwareLinkThreaded, aUnitLostRightAfterItWasClaimedStartsAutoConnectAgain)
{
    auto unit = plugUnit (1017);
    auto& instance = addInstance();
    ASSERT_TRUE (waitForProbedUnits (1));

    // The unit is unplugged right after the claim, before the message thread
    // has run anything else: the HID thread tells the new bridge while the
    // instance has just finished its step.
    instance.getUnitLink().tryToConnectNow();
    ASSERT_NE (instance.getUnitLink().getBridge(), nullptr);
    qvhid::SimulatedHidBus::getInstance().unplug (unit);

    // Sleeps on the test thread instead of running the message loop, so the loss is seen while the
    // claim's messages are still queued. It waits at most about 3 s.
    for (int i = 0; i < 3000 && deviceManager().getNumDevices() > 0; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    ASSERT_EQ (deviceManager().getNumDevices(), 0);

    // Delivers the queued claim and loss together; the loss must win and restart auto-connect.
    qv_test::drainMessageQueue();
    EXPECT_TRUE (instance.getUnitLink().isAutoConnectTimerRunning()) << "the loss restarted auto-connect";

    // Plugged in again, it is found by the instance's own timer.
    qvhid::SimulatedHidBus::getInstance().plug (unit);
    // No explicit tick: the instance's own timer must find the replugged unit within 5 s.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return isConnected (instance); }, 5000));
}

TEST_F (HardwareLinkThreaded, aUnitThatCannotBeOpenedIsListedWithTheReasonAndHoldsUpNoOtherUnit)
{
    // Two units of one arrival; the first cannot be opened (no udev rule).
    auto refused = std::make_shared<qvhid::SimulatedUnit> (UnitUsbIds::vendorId, UnitUsbIds::productId, (std::uint16_t) 1111);
    refused->setFailingOpens (-1, qvhid::OpenResult::noPermission);
    refused->startStreaming (framePeriodMs);
    qvhid::SimulatedHidBus::getInstance().plug (refused);
    auto usable = plugUnit (2222);
    auto& instance = addInstance();

    // Finds the row whose last open did not succeed; once none is left, the row found has unit 0.
    auto refusedRow = [] { return rowWhere ([] (const Status& r) { return r.openFailure != qvhid::OpenResult::opened; }); };
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return refusedRow().openFailure == qvhid::OpenResult::noPermission; }));
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return rowWhere ([] (const Status& r) { return r.serialNumber == 2222; }).status == Status::free; }))
        << "the other unit is probed meanwhile";
    EXPECT_FALSE (refusedRow().serialNumber.has_value());
    // A refused unit is busy and has no serial number, yet the other unit's probe goes ahead.
    EXPECT_EQ (refusedRow().status, Status::busy);

    // The usable unit is the only one to be had.
    ASSERT_TRUE (connect (instance));
    EXPECT_EQ ((int) instance.getCalvexaParamsManager().getNonAutomatableParamValue (pd::naConnectedDevSn), 2222);

    // Over the next 1.5 s, at most one more open attempt is allowed, so retries are spaced seconds
    // apart.
    const auto attempts = refused->getNumOpenAttempts();
    qv_test::runMessageLoopFor (1500);
    EXPECT_LE (refused->getNumOpenAttempts() - attempts, 1) << "tried seconds apart";

    // With the rule in place it is read on its next try.
    refused->setFailingOpens (0);
    // Up to 10 s, enough for the next retry, which now opens and reads the unit.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return rowWhere ([] (const Status& r) { return r.serialNumber == 1111; }).status == Status::free; },
                                               10000));
    EXPECT_EQ (refusedRow().unit, 0u) << "no reason left";
}

//==============================================================================
// A unit that another process takes after this one has probed it: listed free
// until a claim's open finds it driven elsewhere.

enum class Want
{
    onlyFreeUnit,      // auto-connect with nothing remembered
    chosenWithConnect, // the device selector's CONNECT
    rememberedSerial   // auto-connect with its serial number remembered
};

struct TakenAfterProbeCase
{
    const char* name;
    Want want;
    bool releasedWhileWaiting; // the waiting claim is released before the other process lets go
};

// Lets gtest print a case by its name.
std::ostream& operator<< (std::ostream& os, const TakenAfterProbeCase& c) { return os << c.name; }

class UnitTakenAfterTheProbe : public LinkFixture,
                               public ::testing::WithParamInterface<TakenAfterProbeCase>
{
protected:
    // The single unit's row; these tests plug only one unit.
    static Status row() { return connectionList()[0]; }

    /** Listed as in use by another program, held by no bridge, offered to nobody. */
    static bool isListedInUseElsewhere()
    {
        // In use elsewhere, with no bridge and not claimable: the listing of a unit that another
        // process holds.
        const auto r = row();
        return r.openFailure == qvhid::OpenResult::inUseElsewhere && r.connectedBridge == nullptr && ! r.isClaimable();
    }

    /** Ticks the instance while the unit is driven elsewhere: nothing is
        claimed, offered or written. */
    void tickWhileDrivenElsewhere (CalvexaPluginInstance& instance, qvhid::SimulatedUnit& unit, CommandRecorder& commands)
    {
        // Three ticks of 100 ms each; the timer is stopped after each so that only these attempts
        // run.
        for (int tick = 0; tick < 3; ++tick)
        {
            instance.getUnitLink().tryToConnectNow();
            qv_test::runMessageLoopFor (100);
            instance.getUnitLink().stopAutoConnectTimer();
        }

        // Not claimed again, nothing offered, nothing written: the three ticks left the unit
        // alone.
        EXPECT_TRUE (isListedInUseElsewhere()) << "not claimed again";
        EXPECT_EQ (commands.count ("showDeviceSelector"), 0) << "a unit in use is nothing to choose";
        EXPECT_FALSE (isConnected (instance));
        EXPECT_TRUE (unit.takeOutputReports().empty()) << "nothing written to it";
    }
};

TEST_P (UnitTakenAfterTheProbe, isWaitedForOnlyWhenAskedForAndIsNeverWrittenWhileDrivenElsewhere)
{
    const auto& c = GetParam();
    auto unit = plugUnit (1017);
    auto& instance = addInstance();
    ASSERT_TRUE (waitForProbedUnits (1));
    // Shortens the manager's open retries so this test's waits stay short.
    juce::HidManager::TestAccess::setOpenRetryDelays (deviceManager(), 20, 100);
    CommandRecorder commands;
    instance.addCommandListener (&commands);

    OtherProcess other;
    // The other process takes the unit after the probe has freed it.
    ASSERT_TRUE (other.drive());
    // This process has not tried the unit since the probe, so the row still looks free.
    EXPECT_TRUE (row().isClaimable()) << "this process has not tried it since the probe";

    switch (c.want)
    {
    case Want::onlyFreeUnit:
        instance.getUnitLink().tryToConnectNow();
        break;
    case Want::chosenWithConnect:
        ASSERT_TRUE (instance.getUnitLink().connectToUnit (row()));
        break;
    case Want::rememberedSerial:
        instance.getCalvexaParamsManager().setNonAutomatableParamValue (nullptr, pd::naConnectedDevSn, 1017);
        instance.getUnitLink().tryToConnectNow();
        break;
    }

    // The claim's open is the first thing to find the unit held elsewhere.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return row().openFailure == qvhid::OpenResult::inUseElsewhere; }));
    // A unit asked for by CONNECT or by a remembered serial keeps its claim and waits; the
    // only-free-unit claim gives up instead.
    const auto waits = c.want != Want::onlyFreeUnit;

    if (waits)
    {
        // 300 ms spans several of the shortened retries, while the claim is still waiting.
        qv_test::runMessageLoopFor (300);
        EXPECT_TRUE (instance.getUnitLink().holdsUnit (row())) << "the claim of the unit asked for waits for it";
        EXPECT_FALSE (row().isClaimable());
        EXPECT_FALSE (isConnected (instance));
        EXPECT_TRUE (unit->takeOutputReports().empty()) << "the instance wrote nothing";
    }
    else
    {
        // The claim given up leaves the row marked in use elsewhere, and auto-connect carries on.
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return isListedInUseElsewhere(); })) << "the claim is given up";
        EXPECT_FALSE (instance.getUnitLink().holdsUnit (row()));
        EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return instance.getUnitLink().isAutoConnectTimerRunning(); })) << "auto-connect goes on";
        instance.getUnitLink().stopAutoConnectTimer();
    }

    if (c.releasedWhileWaiting)
    {
        // The waiting claim is dropped before the other process lets go.
        instance.getUnitLink().releaseBridge();
        instance.getUnitLink().stopAutoConnectTimer();
        qv_test::runMessageLoopFor (100);
        EXPECT_TRUE (isListedInUseElsewhere()) << "released, it is still known to be driven elsewhere";
    }

    // Only a claim still waiting gets the unit the moment it is let go; it then pushes the
    // plug-in's state and remembers the serial.
    if (waits && ! c.releasedWhileWaiting)
    {
        // The other process lets go: the waiting claim gets the unit and
        // pushes the plug-in's state.
        other.letGo();
        ASSERT_TRUE (waitForState (instance, CalvexaHidBridge::running));
        EXPECT_TRUE (isConnected (instance));
        EXPECT_EQ (row().openFailure, qvhid::OpenResult::opened);
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return unit->getSettingsFrame (0)[5] == 0x7F; }));
        EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return rememberedSerialOf (instance) == juce::var (1017); }));
        instance.removeCommandListener (&commands);
        return;
    }

    // Ticks while the unit is still held elsewhere must leave it unclaimed and unwritten.
    tickWhileDrivenElsewhere (instance, *unit, commands);
    // Only the case that set the serial itself has a remembered value; no connect ever wrote one.
    EXPECT_EQ (rememberedSerialOf (instance), juce::var (c.want == Want::rememberedSerial ? 1017 : 0)) << "never connected";

    // The other process lets go: the probe reads the unit and frees it, still
    // writing nothing; the instance then claims it by the usual rules.
    other.letGo();
    // After it is let go, the unit is probed again and read; it becomes free without anything
    // being written to it.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return row().isClaimable(); }, 5000)) << "free again";
    EXPECT_EQ (row().openFailure, qvhid::OpenResult::opened);
    EXPECT_EQ (row().serialNumber, 1017);
    EXPECT_FALSE (isConnected (instance));
    EXPECT_TRUE (unit->takeOutputReports().empty());

    // A normal claim now succeeds, and the serial is remembered once connected.
    ASSERT_TRUE (connect (instance));
    EXPECT_TRUE (instance.getUnitLink().holdsUnit (row()));
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return rememberedSerialOf (instance) == juce::var (1017); }));
    instance.removeCommandListener (&commands);
}

// Names each generated test after its case.
INSTANTIATE_TEST_SUITE_P (HardwareLinkThreaded, UnitTakenAfterTheProbe,
                          ::testing::Values (TakenAfterProbeCase { "onlyFreeUnit", Want::onlyFreeUnit, false },
                                             TakenAfterProbeCase { "chosenWithConnect", Want::chosenWithConnect, false },
                                             TakenAfterProbeCase { "rememberedSerial", Want::rememberedSerial, false },
                                             TakenAfterProbeCase { "chosenThenReleased", Want::chosenWithConnect, true }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
// A unit that another process drives before this one has probed it.

struct DrivenElsewhereCase
{
    const char* name;
    bool withAFreeUnit; // a second unit nobody drives
};

// Lets gtest print a case by its name.
std::ostream& operator<< (std::ostream& os, const DrivenElsewhereCase& c) { return os << c.name; }

class UnitDrivenElsewhere : public LinkFixture,
                            public ::testing::WithParamInterface<DrivenElsewhereCase>
{
};

TEST_P (UnitDrivenElsewhere, isListedInUseByTheProbeAndNeitherClaimedNorRememberedUntilLetGo)
{
    // With a free unit beside it, the instance has a unit to take while the driven one stays out
    // of reach.
    const auto withAFreeUnit = GetParam().withAFreeUnit;
    auto driven = plugUnit (1017);
    OtherProcess other;
    // The other process holds the unit before the instance exists, so this process's first probe
    // finds it taken.
    ASSERT_TRUE (other.drive());
    auto freeUnit = withAFreeUnit ? plugUnit (2222) : nullptr;

    auto& instance = addInstance();
    juce::HidManager::TestAccess::setOpenRetryDelays (deviceManager(), 20, 100);
    CommandRecorder commands;
    instance.addCommandListener (&commands);

    // Found by its open failure, because its serial number is never read while it is held.
    auto drivenRow = [] { return rowWhere ([] (const Status& r) { return r.openFailure == qvhid::OpenResult::inUseElsewhere; }); };
    auto rowOf = [] (int serial) { return rowWhere ([serial] (const Status& r) { return r.serialNumber == serial; }); };

    // The probe alone finds it in use: nothing of this process claimed it.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return drivenRow().unit != 0; }));
    EXPECT_FALSE (drivenRow().serialNumber.has_value()) << "not read: the probe leaves it alone";
    EXPECT_EQ (drivenRow().connectedBridge, nullptr);
    EXPECT_FALSE (drivenRow().isClaimable());

    if (withAFreeUnit)
    {
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return rowOf (2222).isClaimable(); }));
    }

    // The timer is left running here, so the auto-connect ticks take part as well.
    for (int tick = 0; tick < 3; ++tick)
    {
        instance.getUnitLink().tryToConnectNow();
        qv_test::runMessageLoopFor (100);
    }

    EXPECT_EQ (drivenRow().connectedBridge, nullptr) << "never claimed";
    EXPECT_EQ (commands.count ("showDeviceSelector"), 0) << "a unit in use is nothing to choose";
    EXPECT_TRUE (driven->takeOutputReports().empty()) << "nothing written to it";

    if (withAFreeUnit)
    {
        // The only unit to be had is the free one; the instance connects to it and remembers its
        // serial.
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return isConnected (instance) && rememberedSerialOf (instance) == juce::var (2222); }))
            << "the free unit is the only one to be had";
        EXPECT_TRUE (instance.getUnitLink().holdsUnit (rowOf (2222)));
    }
    else
    {
        EXPECT_FALSE (isConnected (instance));
        EXPECT_EQ (rememberedSerialOf (instance), juce::var (0));
    }

    // The other process lets go: the unit is probed again and can be had.
    other.letGo();
    // Re-probed once let go; up to 5 s for the retry.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return rowOf (1017).isClaimable(); }, 5000));
    EXPECT_EQ (rowOf (1017).openFailure, qvhid::OpenResult::opened);

    // The first instance already holds 2222 when there is a free unit, so a new instance takes
    // 1017; otherwise the first takes it.
    auto& taker = withAFreeUnit ? addInstance() : instance;
    ASSERT_TRUE (connect (taker));
    EXPECT_TRUE (taker.getUnitLink().holdsUnit (rowOf (1017)));
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return rememberedSerialOf (taker) == juce::var (1017); }));
    instance.removeCommandListener (&commands);
}

INSTANTIATE_TEST_SUITE_P (HardwareLinkThreaded, UnitDrivenElsewhere,
                          ::testing::Values (DrivenElsewhereCase { "alone", false },
                                             DrivenElsewhereCase { "besideAFreeUnit", true }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
// The serial number of a unit is remembered once the unit opened for the
// instance, never for a claim that waits or a choice not yet connected.

struct RememberCase
{
    const char* name;
    bool chosenInTheSelector;   // else claimed as the only free unit
    bool heldByAnotherInstance; // else its opens fail
};

// Lets gtest print a case by its name.
std::ostream& operator<< (std::ostream& os, const RememberCase& c) { return os << c.name; }

class RememberedSerial : public LinkFixture,
                         public ::testing::WithParamInterface<RememberCase>
{
};

TEST_P (RememberedSerial, isWrittenOnlyOnceTheWantedUnitOpens)
{
    const auto& c = GetParam();
    auto wanted = plugUnit (1017);
    // The second unit is plugged only when the selector is used; the only-free-unit path needs
    // exactly one unit.
    auto distraction = c.chosenInTheSelector ? plugUnit (2222) : nullptr;
    auto& instance = addInstance();
    auto* holder = c.heldByAnotherInstance ? &addInstance() : nullptr;
    // Waits for as many probed units as were plugged.
    ASSERT_TRUE (waitForProbedUnits (c.chosenInTheSelector ? 2 : 1));
    juce::HidManager::TestAccess::setOpenRetryDelays (deviceManager(), 20, 100);

    auto rowOf = [] (int serial) { return rowWhere ([serial] (const Status& r) { return r.serialNumber == serial; }); };

    if (holder != nullptr)
    {
        // The other instance holds the wanted unit first, so the instance's claim must wait.
        ASSERT_TRUE (holder->getUnitLink().connectToUnit (rowOf (1017)));
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return isConnected (*holder); }));
    }
    else
    {
        // With no holder, the wanted unit's opens fail until the test lets them succeed.
        wanted->setFailingOpens (-1);
    }

    if (c.chosenInTheSelector)
    {
        ASSERT_TRUE (instance.getUnitLink().connectToUnit (rowOf (1017)));
    }
    else
    {
        instance.getUnitLink().tryToConnectNow();
    }

    // The unit cannot be had for a while; the instance's own timer runs.
    if (holder == nullptr)
    {
        // The failed open is listed, yet the instance keeps its claim.
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return rowOf (1017).openFailure == qvhid::OpenResult::failed; }));
        EXPECT_TRUE (instance.getUnitLink().holdsUnit (rowOf (1017))) << "claimed, waiting for its open";
    }

    // 400 ms of retries without a connect: nothing is remembered, while the wanted serial reflects
    // the choice alone.
    qv_test::runMessageLoopFor (400);
    EXPECT_FALSE (isConnected (instance));
    EXPECT_EQ (rememberedSerialOf (instance), juce::var (0)) << "never connected";
    EXPECT_EQ (instance.getUnitLink().getWantedSerialNumber(), c.chosenInTheSelector ? 1017 : 0) << "the choice stands";

    if (distraction != nullptr)
    {
        // The claim waiting for 1017 must not fall back to the other unit.
        EXPECT_TRUE (rowOf (2222).isClaimable()) << "no other unit taken instead";
    }

    // The unit becomes available: the instance connects to it and remembers it.
    if (holder != nullptr)
        holder->getUnitLink().disconnectUnit();
    else
        wanted->setFailingOpens (0);

    // Up to 5 s for the next retry to open the unit; only then is its serial remembered and
    // wanted.
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return isConnected (instance) && instance.getUnitLink().holdsUnit (rowOf (1017)); }, 5000));
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return rememberedSerialOf (instance) == juce::var (1017); }));
    EXPECT_EQ (instance.getUnitLink().getWantedSerialNumber(), 1017);
}

INSTANTIATE_TEST_SUITE_P (HardwareLinkThreaded, RememberedSerial,
                          ::testing::Values (RememberCase { "onlyFreeUnitWhoseOpensFail", false, false },
                                             RememberCase { "chosenUnitWhoseOpensFail", true, false },
                                             RememberCase { "chosenUnitHeldByAnotherInstance", true, true }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
