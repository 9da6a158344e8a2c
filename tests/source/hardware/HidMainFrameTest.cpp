/*
 * Checks the codec that reads a unit's 64-byte main frames into main-value and meter objects, and
 * that patches answer frames with the plug-in's pending values. The fixture builds every object on
 * a bare store and registers it with an initial value, so each one starts with the store's value
 * pending toward the unit. read() decodes a frame and then collect() applies the received values;
 * answer() asks patchMainAnswer for a reply. Tests that expect the unit's values to reach the
 * store call settle() first. The parameterised suites pin down meter-word decoding and the bits
 * that each value writes.
 */
#include <qv_test/ParamStoreFixture.h>
#include "hardware/link/HidBridge.h"

#include <qv_test/HidTestAccess.h>
#include <qv_test/MessageLoop.h>

#include <gtest/gtest.h>

#include <array>

using juce::HidNonAutomatableParameter;
using NonAutomatableAccess = HidNonAutomatableParameter::TestAccess;
using juce::var;
using namespace hid_test;
namespace pd = ParamData;

namespace
{
using Frame = std::array<char, 64>;

/** The bridge's main-frame objects on a bare store, registered as the bridge
    registers them (each receives the current value at once). */
class HidMainFrameTest : public ::testing::Test
{
protected:
    // The objects must exist before the registration loop, which takes them from allObjects();
    // registering with sendInitialValue seeds each one with the store's current value.
    HidMainFrameTest()
    {
        for (auto id : HidMainFrameCodec::mainValueIds)
            mainValues.add (HidMainFrameCodec::createNonAutomatableObject (store.manager, id).release());

        // Meter ids run contiguously from firstMeterId, one per meter index, and meterByte(i)
        // gives the offset of that meter's word.
        for (int i = 0; i < HidMainFrameCodec::numMeters; ++i)
            meters.add (HidMainFrameCodec::createNonAutomatableObject (store.manager, HidMainFrameCodec::firstMeterId + i).release());

        for (auto* object : allObjects())
            registrations.add (store.manager.addNonAutomatableParamListener (object, object->getId(), juce::QvParamsManager::sendInitialValue));
    }

    // Builds a fresh array each call, main values first and then meters; the OwnedArrays keep
    // ownership.
    juce::Array<HidNonAutomatableParameter*> allObjects()
    {
        juce::Array<HidNonAutomatableParameter*> all;
        all.addArray (mainValues);
        all.addArray (meters);
        return all;
    }

    HidNonAutomatableParameter& object (int id)
    {
        for (auto* o : allObjects())
            if (o->getId() == id)
                return *o;

        // An unknown id throws instead of returning a reference, so a wrong id fails the test.
        throw std::logic_error ("no object");
    }

    /** A unit's main frame: bank A, meters at -120 dB, the given bytes set. */
    static Frame mainFrame (std::initializer_list<std::pair<int, int>> bytes = {})
    {
        // Zero-filled, so byte 0 gives the main-frame kind and byte 51 gives bank A.
        Frame f {};

        for (int i = 0; i < HidMainFrameCodec::numMeters; ++i)
        {
            // Each meter word is two bytes, high byte first: 0xFB50 is 64336, read as 64336 -
            // 65536 = -1200 tenths, which is -120 dB.
            f[(size_t) HidMainFrameCodec::meterByte (i)] = (char) 0xFB;
            f[(size_t) HidMainFrameCodec::meterByte (i) + 1] = (char) 0x50;
        }

        // Overrides are applied after the meter defaults, so a test can replace a meter byte.
        for (auto& [index, value] : bytes)
            f[(size_t) index] = (char) value;

        return f;
    }

    bool read (const Frame& f)
    {
        // The length is fixed at 64; the codec refuses 63 and 65 (see the wrong-length test).
        const auto accepted = HidMainFrameCodec::readHidMainFrame (f.data(), 64, mainValues, meters);
        // Collects even when the frame was refused, so a refused frame must leave nothing to
        // apply.
        collect();
        return accepted;
    }

    /** Applies the received values, as the bridge's collector would. */
    void collect()
    {
        for (auto* o : allObjects())
            o->collectPendingFromUnit();

        // Drains the queue so that store updates waiting on the message loop arrive before
        // stored() reads them.
        qv_test::drainMessageQueue();
    }

    // Reads the store's value, not the value the object holds.
    var stored (int id) const { return store.manager.getNonAutomatableParamValue (id); }

    /** Builds an answer to `received`; empty when nothing was pending. */
    std::optional<Frame> answer (const Frame& received)
    {
        // patchMainAnswer fills out from received plus the pending values, and returns false when
        // nothing is pending.
        Frame out {};

        if (! HidMainFrameCodec::patchMainAnswer (received.data(), out.data(), mainValues))
            return std::nullopt;

        return out;
    }

    /** Sends the values seeded at registration and lets the unit echo them, so
        that nothing is pending or awaited: until then the plug-in's values are
        the newer ones and the unit's values do not reach the store. */
    void settle()
    {
        // The first answer carries the seeded values; reading it back plays the unit's echo, and
        // the second answer must then be empty. An ASSERT failure here ends only settle(), not the
        // calling test.
        auto base = mainFrame();
        auto first = answer (base);
        ASSERT_TRUE (first.has_value());
        read (*first);
        ASSERT_EQ (answer (base), std::nullopt);
    }

    TestStore store;
    juce::OwnedArray<HidNonAutomatableParameter> mainValues, meters;
    // Declared after the object arrays, so it is destroyed before them.
    juce::QvParamsManager::Registrations registrations;
};
} // namespace

//==============================================================================
struct MeterCase
{
    // The high and low bytes of meter 0's word, at bytes 12 and 13.
    int high, low;
    double expectedDb;
};

class HidMeterWord : public HidMainFrameTest,
                     public ::testing::WithParamInterface<MeterCase>
{
};

TEST_P (HidMeterWord, isSignedTenthsOfADecibelWithWordsAbove32768Negative)
{
    // Meter 0 first moves away from the tested word, so the word is new.
    read (mainFrame ({ { 12, 0x12 }, { 13, 0x34 } }));
    // The second frame must be accepted, or the stored value below would be stale.
    ASSERT_TRUE (read (mainFrame ({ { 12, GetParam().high }, { 13, GetParam().low } })));

    const auto value = stored (pd::naInLvlPeakL);
    ASSERT_TRUE (value.isDouble());
    // The expected values are float products widened to double, so exact equality needs the stored
    // value to be built the same way.
    EXPECT_EQ ((double) value, GetParam().expectedDb);
}

// 0x8000 (32768) stays positive and gives 3276.8; 0x8001 is 32769, and 32769 - 65536 = -32767
// gives -3276.7. The sign change therefore starts above 32768.
INSTANTIATE_TEST_SUITE_P (Words, HidMeterWord,
                          ::testing::Values (MeterCase { 0xFB, 0x50, (double) (-1200.0f * 0.1f) },
                                             MeterCase { 0x80, 0x00, (double) (32768.0f * 0.1f) },
                                             MeterCase { 0x80, 0x01, (double) (-32767.0f * 0.1f) },
                                             MeterCase { 0xFF, 0xFF, (double) (-1.0f * 0.1f) },
                                             MeterCase { 0x00, 0x00, 0.0 },
                                             MeterCase { 0x00, 0x01, (double) 0.1f }));

TEST_F (HidMainFrameTest, theMeterWordsGiveMinus120AndTheEdgeValues)
{
    EXPECT_EQ ((double) CalvexaHidBridge::getNonAutomatableLambdaHidIntToVar (pd::naInLvlPeakL) (0xFB50), -120.0);
    EXPECT_NEAR ((double) CalvexaHidBridge::getNonAutomatableLambdaHidIntToVar (pd::naInLvlPeakL) (0x8000), 3276.8, 1e-3);
    EXPECT_NEAR ((double) CalvexaHidBridge::getNonAutomatableLambdaHidIntToVar (pd::naInLvlPeakL) (0x8001), -3276.7, 1e-3);
}

TEST_F (HidMainFrameTest, eachMeterReadsItsOwnWordAndByte28IsNoMeter)
{
    for (int i = 0; i < HidMainFrameCodec::numMeters; ++i)
    {
        const auto at = HidMainFrameCodec::meterByte (i);
        read (mainFrame ({ { at, 0x00 }, { at + 1, 10 + i } }));

        for (int j = 0; j < HidMainFrameCodec::numMeters; ++j)
        {
            const auto expected = j == i ? (double) ((float) (10 + i) * 0.1f) : -120.0;
            EXPECT_EQ ((double) stored (HidMainFrameCodec::firstMeterId + j), expected) << "meter " << j << " with word " << i;
        }
    }

    // Meter 8 starts at byte 29, so byte 28 lies between meter words, and setting it must leave
    // every meter at -120.
    EXPECT_EQ (HidMainFrameCodec::meterByte (8), 29); // output peak L at 29-30
    read (mainFrame ({ { 28, 0x7F } }));

    for (int j = 0; j < HidMainFrameCodec::numMeters; ++j)
        EXPECT_EQ ((double) stored (HidMainFrameCodec::firstMeterId + j), -120.0);
}

// 0xFF and 0xFE differ only in bit 0, so the bank follows that bit alone; the object's held value
// follows the store.
TEST_F (HidMainFrameTest, theBankIsBitZeroOfByte51)
{
    settle();
    read (mainFrame ({ { 51, 0xFF } }));
    EXPECT_EQ (stored (pd::naHardwareAB), var (1.0));
    EXPECT_EQ (object (pd::naHardwareAB).getHeldAsInt(), 1);

    read (mainFrame ({ { 51, 0xFE } }));
    EXPECT_EQ (stored (pd::naHardwareAB), var (0.0));
    EXPECT_EQ (object (pd::naHardwareAB).getHeldAsInt(), 0);
}

// Byte 56 set to 2 still reads as 1: any non-zero byte is on.
TEST_F (HidMainFrameTest, meterModeAndPeakHoldAreOneWhenTheirByteIsNonZero)
{
    settle();
    read (mainFrame ({ { 56, 2 }, { 57, 1 } }));
    EXPECT_EQ (stored (pd::naLevelMeterType), var (1.0));
    EXPECT_EQ (stored (pd::naLevelMeterPhTime), var (1.0));

    read (mainFrame ({ { 56, 0 }, { 57, 0 } }));
    EXPECT_EQ (stored (pd::naLevelMeterType), var (0.0));
    EXPECT_EQ (stored (pd::naLevelMeterPhTime), var (0.0));
}

TEST_F (HidMainFrameTest, channelFocusIsTheSignedByteButMinusOneIsAlreadyKnownAtFirst)
{
    // This read comes before settle(), while the plug-in's seeded values are still the newer ones.
    read (mainFrame ({ { 61, 0xFF } }));
    EXPECT_EQ (stored (pd::naChannelFocus), var (0.0)); // -1 equals the start value

    settle(); // the unit takes the plug-in's values, so its own reach the store again
    read (mainFrame ({ { 61, 2 } }));
    EXPECT_EQ (stored (pd::naChannelFocus), var (2.0));

    // 0xFF reads as the signed byte -1.
    read (mainFrame ({ { 61, 0xFF } }));
    EXPECT_EQ (stored (pd::naChannelFocus), var (-1.0));
}

// 0x02 sets only bit 1, and 0xFD clears only bit 1, so each value reads its own bit of the shared
// byte.
TEST_F (HidMainFrameTest, byte63CarriesGraphScaleInBit1AndLinkedEngageInBit2)
{
    settle();
    read (mainFrame ({ { 63, 0x02 } }));
    EXPECT_EQ (stored (pd::naGraphScale), var (1.0));
    EXPECT_EQ (stored (pd::naLinkedEngage), var (0.0));

    read (mainFrame ({ { 63, 0xFD } })); // every bit but 1
    EXPECT_EQ (stored (pd::naGraphScale), var (0.0));
    EXPECT_EQ (stored (pd::naLinkedEngage), var (1.0));
}

// Byte 51 = 1 in the frame shows whether an accepted read reaches the store; a refused read must
// apply nothing at all.
TEST_F (HidMainFrameTest, framesOfTheWrongLengthOrKindAreRefusedWhole)
{
    settle();
    auto f = mainFrame ({ { 51, 1 }, { 56, 1 } });
    EXPECT_FALSE (HidMainFrameCodec::readHidMainFrame (f.data(), 63, mainValues, meters));
    EXPECT_FALSE (HidMainFrameCodec::readHidMainFrame (f.data(), 65, mainValues, meters));
    EXPECT_FALSE (HidMainFrameCodec::readHidMainFrame (nullptr, 64, mainValues, meters));

    f[0] = 1; // a settings frame
    EXPECT_FALSE (HidMainFrameCodec::readHidMainFrame (f.data(), 64, mainValues, meters));

    f[0] = (char) 0xF0; // upper bits are not part of the kind
    EXPECT_TRUE (HidMainFrameCodec::readHidMainFrame (f.data(), 64, mainValues, meters));
    collect();
    // Only the accepted read is collected, and its bank B bit arrives as 1.0.
    EXPECT_EQ (stored (pd::naHardwareAB), var (1.0));
}

// The watcher is added with noInitialValue, so it records only the change that the read causes.
TEST_F (HidMainFrameTest, theUnitsValuesReachTheStoreWithTheObjectAsSource)
{
    struct Watcher : juce::QvParamsManager::NonAutomatableParamListener
    {
        void nonAutomatableParamValueChanged (int, var v) override { values.add (v); }
        juce::Array<var> values;
    } watcher;

    settle();
    auto watching = store.manager.addNonAutomatableParamListener (&watcher, pd::naLevelMeterType, juce::QvParamsManager::noInitialValue);
    read (mainFrame ({ { 56, 1 } }));
    // Dropping the registration stops the watching before the checks run.
    watching.reset();

    ASSERT_EQ (watcher.values.size(), 1);
    EXPECT_TRUE (watcher.values[0].isDouble());

    // The object itself was not told, so it has nothing to send.
    EXPECT_FALSE (object (pd::naLevelMeterType).getSync().isPending());
}

//==============================================================================
struct EncodeCase
{
    // The value the plug-in sets, and the one frame byte it may change, shown before and after the
    // write.
    int id;
    var pluginValue;
    int byte;
    int before, after;
};

class HidMainValueEncoding : public ::testing::TestWithParam<EncodeCase>
{
};

// The frame is filled with 0x5A so that a write to any other byte shows as a mismatch.
TEST_P (HidMainValueEncoding, writesOnlyItsOwnBitsAndBytes)
{
    const auto& c = GetParam();
    Frame f {};
    f.fill ((char) 0x5A);
    f[(size_t) c.byte] = (char) c.before;
    auto expected = f;
    expected[(size_t) c.byte] = (char) c.after;

    // Converts the plug-in value to a frame value, then writes that value into the frame.
    const auto frameValue = CalvexaHidBridge::getNonAutomatableLambdaHidVarToInt (c.id) (c.pluginValue);
    CalvexaHidBridge::getNonAutomatableLambdaUpdateFrame (c.id) (f.data(), frameValue);

    EXPECT_EQ (f, expected);

    // What the unit reports back reads as the frame value that was written,
    // so the echo is recognised.
    EXPECT_EQ (HidMainFrameCodec::readFrameValue (c.id, f.data()), frameValue);
}

// Worked cases: selected channel 1 sets bit 2 of byte 1 (0x00 becomes 0x04); meter type 7 writes
// 1; focus 2.0 writes 1, while 0.9 and -1.0 write 0; graph scale 0.5 clears bit 1 (0xFF becomes
// 0xFD).
INSTANTIATE_TEST_SUITE_P (
    Values, HidMainValueEncoding,
    ::testing::Values (EncodeCase { pd::naHardwareAB, 1, 51, 0xFE, 0xFF },
                       EncodeCase { pd::naHardwareAB, 0.0, 51, 0xFF, 0xFE },
                       EncodeCase { pd::naSelectedChannel, 1, 1, 0x00, 0x04 },
                       EncodeCase { pd::naSelectedChannel, 0, 1, 0xFF, 0xFB },
                       EncodeCase { pd::naLevelMeterType, 1.0, 56, 0x00, 0x01 },
                       EncodeCase { pd::naLevelMeterType, 7.0, 56, 0x00, 0x01 },
                       EncodeCase { pd::naLevelMeterPhTime, 0.0, 57, 0x01, 0x00 },
                       EncodeCase { pd::naChannelFocus, 2.0, 61, 0x00, 0x01 },
                       EncodeCase { pd::naChannelFocus, 0.9, 61, 0x01, 0x00 },
                       EncodeCase { pd::naChannelFocus, -1.0, 61, 0x01, 0x00 },
                       EncodeCase { pd::naGraphScale, 1, 63, 0xF9, 0xFB },
                       EncodeCase { pd::naGraphScale, 0.5, 63, 0xFF, 0xFD },
                       EncodeCase { pd::naLinkedEngage, true, 63, 0x00, 0x04 },
                       EncodeCase { pd::naLinkedEngage, false, 63, 0xFF, 0xFB }));

// For a meter, the value-to-int conversion gives -1 and the frame writer changes nothing, so a
// meter set in the store never makes an answer due.
TEST_F (HidMainFrameTest, aMeterIsNeverWrittenToTheUnit)
{
    settle();
    store.manager.setNonAutomatableParamValue (nullptr, pd::naInLvlPeakL, 3.0);

    Frame f = mainFrame();
    const auto before = f;
    CalvexaHidBridge::getNonAutomatableLambdaUpdateFrame (pd::naInLvlPeakL) (f.data(), 12345);
    EXPECT_EQ (f, before);
    EXPECT_EQ (CalvexaHidBridge::getNonAutomatableLambdaHidVarToInt (pd::naInLvlPeakL) (3.0), -1);
    EXPECT_EQ (answer (before), std::nullopt);
}

// There is no settle(), so every seeded value is pending. Byte 0 is cleared to the main kind, byte
// 51 goes to bank B and byte 63 gets only the graph-scale bit; the received bytes 1 and 2 stay as
// they were.
TEST_F (HidMainFrameTest, theFirstAnswerCarriesEverySeededValue)
{
    store.manager.setNonAutomatableParamValue (nullptr, pd::naGraphScale, 1);
    store.manager.setNonAutomatableParamValue (nullptr, pd::naHardwareAB, 1);

    auto received = mainFrame ({ { 0, 0x30 }, { 1, 0x03 }, { 2, 0xF9 } });
    auto out = answer (received);
    ASSERT_TRUE (out.has_value());

    auto expected = received;
    expected[0] = 0;
    expected[51] = 1;
    expected[63] = 0x02;
    EXPECT_EQ (*out, expected);
}

// 0xF5 with bit 1 set becomes 0xF7; the bit for linked engage is already set and stays.
TEST_F (HidMainFrameTest, anAnswerWithOnlyGraphScalePendingDiffersOnlyInByte0AndBit1OfByte63)
{
    settle();
    store.manager.setNonAutomatableParamValue (nullptr, pd::naGraphScale, 1);

    auto received = mainFrame ({ { 0, 0x70 }, { 5, 0x99 }, { 51, 0x00 }, { 63, 0xF5 } });
    auto out = answer (received);
    ASSERT_TRUE (out.has_value());

    auto expected = received;
    expected[0] = 0;
    expected[63] = (char) 0xF7;
    EXPECT_EQ (*out, expected);

    // The unit reports it: confirmed, nothing written back to the store.
    read (*out);
    // -1 means no echo is awaited; the timer stops as well, and the store keeps the plug-in's 1.
    EXPECT_EQ (object (pd::naGraphScale).getSync().getAwaitedEcho(), -1);
    EXPECT_FALSE (NonAutomatableAccess::isTimerRunning (object (pd::naGraphScale)));
    EXPECT_EQ (stored (pd::naGraphScale), var (1));
}

// Focus is written as one bit, so 2.0 goes out as 1. A unit reporting 1 confirms it, and the store
// keeps 2.0.
TEST_F (HidMainFrameTest, aFocusOfTwoIsWrittenAsOneAndConfirmedByTheUnitsOne)
{
    settle();
    store.manager.setNonAutomatableParamValue (nullptr, pd::naChannelFocus, 2.0);

    auto out = answer (mainFrame());
    ASSERT_TRUE (out.has_value());
    EXPECT_EQ ((*out)[61], 1);

    read (*out);
    EXPECT_EQ (object (pd::naChannelFocus).getSync().getAwaitedEcho(), -1);
    // A timer tick after the confirmation must not make the value due again.
    NonAutomatableAccess::fireTimer (object (pd::naChannelFocus));
    EXPECT_EQ (answer (*out), std::nullopt); // no endless resend
    EXPECT_EQ (stored (pd::naChannelFocus), var (2.0));
}

// While bank B awaits its echo, a frame still reporting bank A neither reaches the store nor makes
// an answer due. Each timer tick makes the bank due once more and restarts the timer, until the
// unit reports bank B.
TEST_F (HidMainFrameTest, whileTheBankAwaitsItsEchoTheUnitsOldBankIsIgnoredAndTheBankIsResent)
{
    settle();
    store.manager.setNonAutomatableParamValue (nullptr, pd::naHardwareAB, 1);
    EXPECT_EQ (object (pd::naHardwareAB).getHeldAsInt(), 1);

    auto bankA = mainFrame();
    auto out = answer (bankA);
    ASSERT_TRUE (out.has_value());
    EXPECT_EQ ((*out)[51], 1);

    read (bankA); // the unit still reports bank A
    EXPECT_EQ (stored (pd::naHardwareAB), var (1));
    EXPECT_EQ (object (pd::naHardwareAB).getHeldAsInt(), 1);
    EXPECT_EQ (answer (bankA), std::nullopt); // nothing due before the tick

    for (int tick = 0; tick < 3; ++tick)
    {
        NonAutomatableAccess::fireTimer (object (pd::naHardwareAB));
        EXPECT_TRUE (NonAutomatableAccess::isTimerRunning (object (pd::naHardwareAB)));
        auto again = answer (bankA);
        ASSERT_TRUE (again.has_value());
        EXPECT_EQ ((*again)[51], 1);
    }

    read (mainFrame ({ { 51, 1 } }));
    EXPECT_FALSE (NonAutomatableAccess::isTimerRunning (object (pd::naHardwareAB)));
    EXPECT_EQ (stored (pd::naHardwareAB), var (1));
}

// The unit already reports bank B and nothing is pending, so no answer is built.
TEST_F (HidMainFrameTest, anAnswerWithNothingPendingIsNotSent)
{
    settle();
    EXPECT_EQ (answer (mainFrame ({ { 51, 1 } })), std::nullopt);
}

// Runs without the fixture: readFrameValue returns byte 1 masked to bit 2, either 0 or 4, and 4
// converts to 1.0. An id outside the main frame, such as naScaleFactor, reads as -1.
TEST (HidMainFrameCodec, selectedChannelIsBit2OfSettingsByte1)
{
    Frame f {};
    f[1] = (char) 0xFB;
    EXPECT_EQ (HidMainFrameCodec::readFrameValue (pd::naSelectedChannel, f.data()), 0);
    f[1] = 0x04;
    EXPECT_EQ (HidMainFrameCodec::readFrameValue (pd::naSelectedChannel, f.data()), 4);
    EXPECT_EQ (CalvexaHidBridge::getNonAutomatableLambdaHidIntToVar (pd::naSelectedChannel) (4), var (1.0));
    EXPECT_EQ (HidMainFrameCodec::readFrameValue (pd::naScaleFactor, f.data()), -1);
}
