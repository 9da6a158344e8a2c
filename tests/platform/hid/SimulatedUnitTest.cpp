/*
 * Exercises a simulated HID unit through the simulated backend, with the test thread pumping the
 * backend's loop in slices. The fixture opens the backend for the unit's vendor and product ids,
 * plugs the unit into the shared bus, runs one slice so the match callback stores the device ref,
 * then opens that device exclusively and registers a 64-byte input callback that collects every
 * frame. Tests either make the unit send frames and gather them with receive, or write answers as
 * output reports and read the unit's state back. TearDown closes the backend and empties the
 * shared bus, so no unit outlives its test.
 */
#include <qv_test/HidTestSupport.h>

#include <gtest/gtest.h>

using namespace hid_test;
using qvhid::SimulatedHidBus;
using qvhid::SimulatedUnit;

namespace
{
/** Drives a simulated backend on the test thread, as the HID thread would. */
class SimulatedUnitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (backend.open (testVendorId, productId, &onMatched, &onRemoved, this));
        SimulatedHidBus::getInstance().plug (unit);
        // The match callback runs inside this slice. If the plugged unit was not matched, ref is
        // still 0, which the next assertion catches.
        backend.runLoopSlice (0.01);
        ASSERT_NE (ref, 0u);
        ASSERT_EQ (backend.openDevice (ref, qvhid::Access::exclusive), qvhid::OpenResult::opened);
        // The backend gets a raw pointer into the fixture's buffer, which stays alive until
        // TearDown closes the backend.
        backend.registerInputReportCallback (ref, buffer.data(), (int) buffer.size(), &onReport, this);
    }

    void TearDown() override
    {
        backend.close();
        // The bus is a singleton shared by all tests, so every unit plugged here must be removed
        // before the next test plugs its own.
        SimulatedHidBus::getInstance().unplugAll();
    }

    /** Runs slices until `count` more reports arrived. */
    std::vector<SimulatedUnit::Frame> receive (int count)
    {
        std::vector<SimulatedUnit::Frame> result;
        const auto before = reports.size();

        // Pumps at most 500 slices of 10 ms, about five seconds, and stops as soon as count more
        // reports have come in. The result may hold fewer on timeout, or more when several arrive
        // in one slice, so callers assert its size.
        for (int i = 0; i < 500 && reports.size() < before + (size_t) count; ++i)
            backend.runLoopSlice (0.01);

        result.assign (reports.begin() + (long) before, reports.end());
        return result;
    }

    void answer (const SimulatedUnit::Frame& frame)
    {
        ASSERT_TRUE (backend.setOutputReport (ref, 0, frame.data(), (int) frame.size()));
    }

    static void onMatched (void* context, qvhid::DeviceRef r) { static_cast<SimulatedUnitTest*> (context)->ref = r; }
    static void onRemoved (void*, qvhid::DeviceRef) {}

    // An ASSERT here returns only from this callback, so a report of another length fails the test
    // and is not recorded. The 64-byte copy relies on that check.
    static void onReport (void* context, qvhid::DeviceRef, const std::uint8_t* report, int length)
    {
        auto& self = *static_cast<SimulatedUnitTest*> (context);
        ASSERT_EQ (length, 64);
        SimulatedUnit::Frame frame;
        std::copy_n (report, 64, frame.begin());
        self.reports.push_back (frame);
    }

    // Declared before unit, so it is initialised first and the unit is built with this product id.
    // The serial 0x8001 reappears as bytes 0x80 and 0x01 of each main frame.
    const std::uint16_t productId = nextProductId();
    std::shared_ptr<SimulatedUnit> unit = std::make_shared<SimulatedUnit> (testVendorId, productId, 0x8001);
    qvhid::SimulatedHidBackend backend;
    qvhid::DeviceRef ref = 0;
    std::array<std::uint8_t, 64> buffer {};
    std::vector<SimulatedUnit::Frame> reports;
};

// The frame kind is the low nibble of byte 0: 0 is main, 1 is bank A settings and 2 is bank B
// settings. For example, 0x21 counts as kind 1.
int kind (const SimulatedUnit::Frame& f) { return f[0] & 0x0F; }
} // namespace

TEST_F (SimulatedUnitTest, streamsMainBankAAndBankBInTurnOnEitherBank)
{
    unit->startStreaming (1);
    auto frames = receive (6);
    ASSERT_EQ (frames.size(), 6u);

    // Six frames cycle through kinds 0, 1, 2, 0, 1, 2 in that order.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (kind (frames[(size_t) i]), i % 3) << "frame " << i;

    EXPECT_EQ (frames[0][1], 0x80); // serial number, big-endian
    EXPECT_EQ (frames[0][2], 0x01);
    EXPECT_EQ (frames[0][12], 0xFB); // meters start at -120.0 dB
    EXPECT_EQ (frames[0][13], 0x50);
    // In main frames, bit 0 of byte 51 is the active bank; it is clear on bank A.
    EXPECT_EQ (frames[0][51] & 1, 0);

    // Sitting on bank B changes what the main frame says, not what is sent.
    unit->switchBank (1);
    frames = receive (6);
    ASSERT_EQ (frames.size(), 6u);
    // After the switch the cycle may resume at any kind, so kinds are counted rather than checked
    // in order. Six frames give two of each.
    int kinds[3] = {};

    for (auto& f : frames)
    {
        ++kinds[kind (f)];

        if (kind (f) == 0)
        {
            EXPECT_EQ (f[51] & 1, 1);
        }
    }

    EXPECT_EQ (kinds[0], 2);
    EXPECT_EQ (kinds[1], 2);
    EXPECT_EQ (kinds[2], 2);
}

TEST_F (SimulatedUnitTest, sendsSingleFramesOnRequestWhenNotStreaming)
{
    unit->sendSettingsFrame();
    unit->sendMainFrame();
    auto frames = receive (2);
    ASSERT_EQ (frames.size(), 2u);
    EXPECT_EQ (frames[0], unit->getSettingsFrame (0));
    EXPECT_EQ (frames[1], unit->getMainFrame());

    // Without streaming, each request yields exactly one frame; this extra slice shows nothing
    // else follows.
    backend.runLoopSlice (0.02);
    EXPECT_EQ (reports.size(), 2u);
}

TEST_F (SimulatedUnitTest, appliesMainAnswersToItsWritableFieldsOnly)
{
    auto reply = unit->getMainFrame();
    reply[1] = 0x12;   // serial: not writable
    reply[12] = 0x00;  // meter: not writable
    reply[51] |= 0x01; // bank B
    reply[56] = 1;
    reply[57] = 1;
    reply[61] = 1;
    // 0xFF is masked down to 0x06, keeping only bits 1 and 2.
    reply[63] = 0xFF; // only bits 1 and 2 are taken
    answer (reply);

    const auto main = unit->getMainFrame();
    EXPECT_EQ (main[1], 0x80);
    EXPECT_EQ (main[12], 0xFB);
    // Setting bit 0 of byte 51 in the answer moved the unit to bank B.
    EXPECT_EQ (unit->getActiveBank(), 1);
    EXPECT_EQ (main[56], 1);
    EXPECT_EQ (main[57], 1);
    EXPECT_EQ (main[61], 1);
    EXPECT_EQ (main[63], 0x06);
    EXPECT_EQ (unit->getNumAnswersApplied(), 1);

    // The next main frame reports the values back.
    unit->sendMainFrame();
    auto frames = receive (1);
    ASSERT_EQ (frames.size(), 1u);
    EXPECT_EQ (frames[0], main);
}

TEST_F (SimulatedUnitTest, aSettingsAnswerReplacesThatBankAndIsEchoed)
{
    auto reply = unit->getSettingsFrame (0);
    reply[11] = 155; // a gain knob
    reply[2] = 1;    // lock-write marker: not kept
    // Kind 1 in the low nibble routes this answer to bank A, and the stored byte 0 becomes plain
    // 1.
    reply[0] = 0x21; // upper bits of byte 0 are not part of the kind
    answer (reply);

    auto bankA = unit->getSettingsFrame (0);
    EXPECT_EQ (bankA[11], 155);
    EXPECT_EQ (bankA[2], 0);
    EXPECT_EQ (bankA[0], 1);
    EXPECT_EQ (unit->getSettingsFrame (1), SimulatedUnit::makeDefaultSettingsFrame (1));

    unit->sendSettingsFrame();
    auto frames = receive (1);
    ASSERT_EQ (frames.size(), 1u);
    EXPECT_EQ (frames[0][11], 155);

    // Bank B's answer goes to bank B although bank A is active.
    reply[0] = 2;
    reply[11] = 95;
    answer (reply);
    EXPECT_EQ (unit->getSettingsFrame (1)[11], 95);
    EXPECT_EQ (unit->getSettingsFrame (0)[11], 155);
}

TEST_F (SimulatedUnitTest, ignoresAnswersOfOtherKindsOrLengthsAndWhenToldTo)
{
    auto before = unit->getSettingsFrame (0);
    auto reply = before;
    reply[11] = 1;

    reply[0] = 3; // unknown kind
    answer (reply);
    // The backend accepts a 32-byte report, but the unit does not apply it as an answer.
    ASSERT_TRUE (backend.setOutputReport (ref, 0, reply.data(), 32)); // short report

    std::vector<std::uint8_t> tooLong (65, 1);
    // The backend refuses 65 bytes before the unit sees them. That is why only three output
    // reports are counted below: the kind-3 one, the short one, and the one sent after answers
    // were turned off.
    EXPECT_FALSE (backend.setOutputReport (ref, 0, tooLong.data(), 65)); // longer than declared

    unit->setAppliesAnswers (false);
    reply[0] = 1;
    answer (reply);

    EXPECT_EQ (unit->getSettingsFrame (0), before);
    EXPECT_EQ (unit->getNumAnswersApplied(), 0);
    EXPECT_EQ (unit->getNumOutputReports(), 3); // all recorded all the same
}

TEST_F (SimulatedUnitTest, turningAKnobChangesOnlyTheActiveBank)
{
    unit->turnKnob (10, 200);
    EXPECT_EQ (unit->getSettingsFrame (0)[10], 200);

    unit->switchBank (1);
    unit->turnKnob (10, 7);
    unit->turnKnob (0, 9); // the kind byte is no knob
    EXPECT_EQ (unit->getSettingsFrame (1)[10], 7);
    // Byte 0 of bank B stays 2 after the attempt to turn knob 0.
    EXPECT_EQ (unit->getSettingsFrame (1)[0], 2);
    EXPECT_EQ (unit->getSettingsFrame (0)[10], 200);
}

TEST_F (SimulatedUnitTest, unpluggingIsReportedAndClosesTheDevice)
{
    SimulatedHidBus::getInstance().unplug (unit);
    backend.runLoopSlice (0.01);

    // One slice after the unplug, the backend has detached the device, the unit is closed and
    // writes to the old ref fail.
    EXPECT_FALSE (backend.isAttached (ref));
    EXPECT_FALSE (unit->isOpen());
    EXPECT_FALSE (backend.setOutputReport (ref, 0, buffer.data(), 64));
}
