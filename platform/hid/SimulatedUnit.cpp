/*
 * Simulates the equalizer unit as one 64-byte main frame and two 64-byte settings frames, all
 * guarded by the base class's bus lock. Test-facing methods change or queue frames under that lock
 * and call notifyBus only after releasing it. The base class hands answers to outputReportReceived
 * and pulls streamed frames through nextStreamedReport and nextStreamedReportDueMs. Bit 0 of
 * main-frame byte 51 picks the active bank, so switchBank and main-frame answers both redirect
 * later turnKnob and sendSettingsFrame calls. Streaming is off while framePeriodMs is 0 and
 * nextFrameDueMs is -1.
 */
#include "hid/SimulatedUnit.h"

#include <algorithm>
#include <chrono>

namespace qvhid
{

namespace
{
    // The unit's frame layout (bytes it reads from answers and reports back).
    constexpr int kindByte = 0;
    constexpr int serialHighByte = 1;
    constexpr int serialLowByte = 2;
    constexpr int bankByte = 51;
    constexpr std::uint8_t bankBit = 0x01;
    constexpr int meterTypeByte = 56;
    constexpr int peakHoldByte = 57;
    constexpr int channelFocusByte = 61;
    constexpr int flagsByte = 63;
    // Answers change only these two bits of byte 63; every other bit keeps the unit's own value.
    constexpr std::uint8_t flagsWritable = 0x06; // chart scale, linked engage
    // Same index as serialLowByte, but this one is used only in settings frames, where a settings
    // answer never overwrites it.
    constexpr int lockMarkerByte = 2;

    // Compared with the low four bits of byte 0, so the upper bits of an answer's kind byte do not
    // affect which case applies.
    constexpr int kindMain = 0;
    constexpr int kindBankA = 1;
    constexpr int kindBankB = 2;

    // Each meter is two bytes, high byte first. For example, meter 3 starts at byte 18, meter 8 at
    // 29, and meter 15 at 43 (bytes 43 and 44).
    int meterOffset (int meterIndex)
    {
        // Input meters at 12-27, output meters at 29-44 (byte 28 is no meter).
        return meterIndex < 8 ? 12 + 2 * meterIndex : 29 + 2 * (meterIndex - 8);
    }

    // Steady-clock time in milliseconds with microsecond resolution. startStreaming takes its
    // first due time from here, so the now passed to nextStreamedReport must be on this same
    // clock.
    double nowMs()
    {
        using namespace std::chrono;
        return (double) duration_cast<microseconds> (steady_clock::now().time_since_epoch()).count() / 1000.0;
    }
} // namespace

// Input and output reports are both frameSize bytes. Byte 51 of the new main frame is 0, so bank A
// starts active.
SimulatedUnit::SimulatedUnit (std::uint16_t vendor, std::uint16_t product, std::uint16_t serialNumber)
    : SimulatedHidDevice (vendor, product, frameSize, frameSize)
    , mainFrame (makeDefaultMainFrame (serialNumber))
    , settingsA (makeDefaultSettingsFrame (0))
    , settingsB (makeDefaultSettingsFrame (1))
{
}

SimulatedUnit::Frame SimulatedUnit::makeDefaultMainFrame (std::uint16_t serialNumber)
{
    Frame frame {};
    frame[kindByte] = kindMain;
    frame[serialHighByte] = (std::uint8_t) (serialNumber >> 8);
    frame[serialLowByte] = (std::uint8_t) (serialNumber & 0xFF);

    for (int meter = 0; meter < 16; ++meter)
    {
        // -1200 tenths of a dB is -120 dB; as a two's-complement word it is 0xFB50, so the high
        // byte is 0xFB and the low byte is 0x50.
        const auto word = (std::uint16_t) (std::int16_t) -1200;
        frame[(std::size_t) meterOffset (meter)] = (std::uint8_t) (word >> 8);
        frame[(std::size_t) meterOffset (meter) + 1] = (std::uint8_t) (word & 0xFF);
    }

    return frame;
}

SimulatedUnit::Frame SimulatedUnit::makeDefaultSettingsFrame (int bank)
{
    Frame frame {};
    frame[kindByte] = (std::uint8_t) (bank == 0 ? kindBankA : kindBankB);

    // The two channel blocks start at bytes 3 and 31. The lambda takes byte numbers of the first
    // block and shifts them, so for block 31, at (3) is byte 31 and at (28) is byte 56.
    for (int block : { 3, 31 })
    {
        auto at = [&] (int leftByte) -> std::uint8_t& { return frame[(std::size_t) (block + leftByte - 3)]; };
        at (3) = 0x10; // engaged
        at (7) = 22;   // high-pass frequency index
        at (8) = 155;  // resonance 0
        at (9) = 20;   // low-pass frequency index
        at (10) = 100; // band frequencies
        at (13) = 128;
        at (16) = 128;
        at (19) = 200;

        for (int gain : { 11, 14, 17, 20 })
            at (gain) = 125; // 0 dB

        for (int q : { 12, 15, 18, 21 })
            at (q) = 15;

        at (28) = 228; // passive hi cut at step 0
    }

    frame[59] = 79; // output levels near 0 dB
    frame[60] = 79;
    return frame;
}

void SimulatedUnit::startStreaming (int periodMs)
{
    {
        std::lock_guard<std::mutex> lock (getBusLock());
        // A period of 0 or less is raised to 1 ms, so this call always turns streaming on. A due
        // time of now makes the first frame go out at once.
        framePeriodMs = std::max (1, periodMs);
        nextFrameDueMs = nowMs();
    }

    notifyBus();
}

void SimulatedUnit::stopStreaming()
{
    std::lock_guard<std::mutex> lock (getBusLock());
    // Either of these two values on its own makes nextStreamedReport return 0.
    framePeriodMs = 0;
    nextFrameDueMs = -1.0;
}

void SimulatedUnit::sendMainFrame()
{
    {
        std::lock_guard<std::mutex> lock (getBusLock());
        // The frame is queued from inside the lock, so no other thread's change can land halfway
        // through the 64 bytes.
        queueInputReportLocked (mainFrame.data(), frameSize);
    }

    notifyBus();
}

void SimulatedUnit::sendSettingsFrame()
{
    {
        std::lock_guard<std::mutex> lock (getBusLock());
        queueInputReportLocked (activeSettingsLocked().data(), frameSize);
    }

    notifyBus();
}

// Edits whichever bank is active at the moment of the call. Valid indices are 1 to 63; anything
// else is ignored.
void SimulatedUnit::turnKnob (int byteIndex, std::uint8_t value)
{
    // Byte 0 is the frame kind, never a setting.
    if (byteIndex <= kindByte || byteIndex >= frameSize)
        return;

    std::lock_guard<std::mutex> lock (getBusLock());
    activeSettingsLocked()[(std::size_t) byteIndex] = value;
}

void SimulatedUnit::switchBank (int bank)
{
    std::lock_guard<std::mutex> lock (getBusLock());
    // Any nonzero bank selects B. Only bit 0 changes; the other seven bits of byte 51 keep their
    // values.
    mainFrame[bankByte] = (std::uint8_t) ((mainFrame[bankByte] & ~bankBit) | (bank != 0 ? bankBit : 0));
}

void SimulatedUnit::setMeter (int meterIndex, std::int16_t tenthsOfDb)
{
    if (meterIndex < 0 || meterIndex >= 16)
        return;

    std::lock_guard<std::mutex> lock (getBusLock());
    // Stored as two's complement, high byte first. For example, -60 (-6.0 dB) becomes 0xFFC4.
    const auto word = (std::uint16_t) tenthsOfDb;
    mainFrame[(std::size_t) meterOffset (meterIndex)] = (std::uint8_t) (word >> 8);
    mainFrame[(std::size_t) meterOffset (meterIndex) + 1] = (std::uint8_t) (word & 0xFF);
}

void SimulatedUnit::setAppliesAnswers (bool shouldApply)
{
    std::lock_guard<std::mutex> lock (getBusLock());
    appliesAnswers = shouldApply;
}

SimulatedUnit::Frame SimulatedUnit::getMainFrame() const
{
    std::lock_guard<std::mutex> lock (getBusLock());
    return mainFrame;
}

SimulatedUnit::Frame SimulatedUnit::getSettingsFrame (int bank) const
{
    std::lock_guard<std::mutex> lock (getBusLock());
    // Any nonzero bank returns bank B's frame.
    return bank == 0 ? settingsA : settingsB;
}

int SimulatedUnit::getActiveBank() const
{
    std::lock_guard<std::mutex> lock (getBusLock());
    return activeBankLocked();
}

int SimulatedUnit::getNumAnswersApplied() const
{
    std::lock_guard<std::mutex> lock (getBusLock());
    return answersApplied;
}

// Callers must already hold the bus lock; this reads mainFrame without taking it.
int SimulatedUnit::activeBankLocked() const
{
    return (mainFrame[bankByte] & bankBit) != 0 ? 1 : 0;
}

SimulatedUnit::Frame& SimulatedUnit::activeSettingsLocked()
{
    return activeBankLocked() == 0 ? settingsA : settingsB;
}

void SimulatedUnit::outputReportReceived (std::uint8_t reportId, const std::uint8_t* data, int length)
{
    // Only report ID 0 of exactly frameSize bytes is applied. Anything else, and any answer while
    // appliesAnswers is false, is dropped without being counted.
    if (! appliesAnswers || reportId != 0 || length != frameSize)
        return;

    switch (data[kindByte] & 0x0F)
    {
    case kindMain:
        // Copies only bit 0 of the answer's byte 51 into the main frame, so an answer switches the
        // active bank without touching the rest of that byte.
        mainFrame[bankByte] = (std::uint8_t) ((mainFrame[bankByte] & ~bankBit) | (data[bankByte] & bankBit));
        mainFrame[meterTypeByte] = data[meterTypeByte];
        mainFrame[peakHoldByte] = data[peakHoldByte];
        mainFrame[channelFocusByte] = data[channelFocusByte];
        mainFrame[flagsByte] = (std::uint8_t) ((mainFrame[flagsByte] & ~flagsWritable) | (data[flagsByte] & flagsWritable));
        break;

    case kindBankA:
    case kindBankB:
    {
        // The answer's own kind picks the bank it replaces, whichever bank is active.
        auto& bank = (data[kindByte] & 0x0F) == kindBankA ? settingsA : settingsB;
        const auto kind = bank[kindByte];
        const auto marker = bank[lockMarkerByte];
        std::copy_n (data, frameSize, bank.begin());
        // The saved kind and lock marker are written back after the whole-frame copy, so the frame
        // keeps its kind and a marker in the answer is never echoed.
        bank[kindByte] = kind;
        bank[lockMarkerByte] = marker;
        break;
    }

    default:
        // Unknown kinds return here, before the counter below, so they are not counted.
        return;
    }

    // Counts only answers that changed a frame.
    ++answersApplied;
}

// Returns 0 when nothing is due; otherwise it copies frameSize bytes into report, which must hold
// at least that many. Frames go main, A, B in turn, whatever bank is active.
int SimulatedUnit::nextStreamedReport (double now, std::uint8_t* report)
{
    if (framePeriodMs <= 0 || nextFrameDueMs < 0 || now < nextFrameDueMs)
        return 0;

    const auto& frame = nextStreamedKind == kindMain    ? mainFrame
                        : nextStreamedKind == kindBankA ? settingsA
                                                        : settingsB;
    std::copy (frame.begin(), frame.end(), report);
    nextStreamedKind = (nextStreamedKind + 1) % 3;
    nextFrameDueMs += framePeriodMs;

    // For example, with a period of 20 and a frame due at 100: polled at 105, the next is due at
    // 120. Polled at 150 instead, 120 has already passed, so the next is due at 170.
    if (nextFrameDueMs < now)
        nextFrameDueMs = now + framePeriodMs; // fell behind: no burst of late frames
    return frameSize;
}

double SimulatedUnit::nextStreamedReportDueMs() const
{
    // Returns -1 while streaming is off, even though nextFrameDueMs may still hold an old time.
    return framePeriodMs > 0 ? nextFrameDueMs : -1.0;
}

} // namespace qvhid
