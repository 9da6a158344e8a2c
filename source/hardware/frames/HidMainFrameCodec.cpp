/*
 * Maps the non-automatable hardware values to their places in a 64-byte frame and back. For each
 * value it gives three functions (frame value to plug-in value, plug-in value to frame value, and
 * a writer that puts a frame value into a frame), and createNonAutomatableObject hands all three
 * to one HidNonAutomatableParameter. readFrameValue pulls a frame value out of a received frame in
 * the same form the encoders produce. readHidMainFrame uses it to offer each object the unit's
 * value. patchMainAnswer copies a received main frame and lets every object with a pending value
 * write itself into the copy.
 */
#include "hardware/frames/HidMainFrameCodec.h"

#include <cstring>

using juce::var;

namespace
{
using ParamData::NotAutomatableParamEnum;

// Masks stay unshifted. Both readFrameValue and the encoders give 0 or the mask itself, so the
// value written and the value read back from the same byte have one form; "GRAPH SCALE" on is 2
// both ways.
constexpr std::uint8_t bankBit = 0x01;
constexpr std::uint8_t graphScaleBit = 0x02;
constexpr std::uint8_t linkedEngageBit = 0x04;
// Lives in settings-frame byte 1, not in the main frame; it equals linkedEngageBit only by value.
constexpr std::uint8_t selectedChannelBit = 0x04;

bool isMeter (int id) noexcept
{
    return id >= HidMainFrameCodec::firstMeterId && id < HidMainFrameCodec::firstMeterId + HidMainFrameCodec::numMeters;
}

int unsignedByte (const char* frame, int index) noexcept
{
    return (std::uint8_t) frame[index];
}

// Meter mode, peak-hold mode and channel focus are read signed, so a byte of 0xFF gives -1 rather
// than 255.
int signedByte (const char* frame, int index) noexcept
{
    return (std::int8_t) frame[index];
}

bool isNonZero (const var& v)
{
    return (double) v != 0.0;
}

// Any non-zero frame value, such as 0x04 from a masked bit, becomes 1.
var oneIfNonZero (int frameValue)
{
    return frameValue != 0 ? 1.0 : 0.0;
}

/** A bit of a byte replaced by the frame value's bit. */
std::function<void (char*, int)> bitWriter (int byte, std::uint8_t mask)
{
    return [byte, mask] (char* frame, int frameValue) {
        const auto old = (std::uint8_t) frame[byte];
        // Bits outside the mask keep what the received frame had. The frame value must already sit
        // in place (0x04 for bit 2), since it is masked, not shifted.
        frame[byte] = (char) ((old & ~mask) | (frameValue & mask));
    };
}

std::function<void (char*, int)> byteWriter (int byte)
{
    // Only the low eight bits survive: 257 is written as 1.
    return [byte] (char* frame, int frameValue) { frame[byte] = (char) (frameValue & 0xFF); };
}

/** A meter word, 0..65535, in dB: words above 32768 are negative. */
var meterWordToDb (int word)
{
    // Word 65526 is above 32768, becomes -10 tenths and gives -1.0; word 125 gives 12.5.
    const auto tenths = (float) (word > 32768 ? word - 65536 : word);
    return (double) (tenths * 0.1f);
}
} // namespace

std::function<var (int)> HidMainFrameCodec::getNonAutomatableLambdaHidIntToVar (int id)
{
    // Meters are tested before the switch because their ids form a range of sixteen.
    if (isMeter (id))
        return &meterWordToDb;

    switch (id)
    {
    case ParamData::naHardwareAB:
    case ParamData::naSelectedChannel:
    case ParamData::naLevelMeterType:
    case ParamData::naLevelMeterPhTime:
    case ParamData::naGraphScale:
    case ParamData::naLinkedEngage:
        return &oneIfNonZero;

    case ParamData::naChannelFocus:
        // Focus passes through unchanged, so a byte read as -1 stays -1.0.
        return [] (int frameValue) { return var ((double) frameValue); };

    default:
        return [] (int) { return var (-1.0); };
    }
}

std::function<int (var)> HidMainFrameCodec::getNonAutomatableLambdaHidVarToInt (int id)
{
    switch (id)
    {
    case ParamData::naHardwareAB:
    case ParamData::naLevelMeterType:
    case ParamData::naLevelMeterPhTime:
        // Any non-zero plug-in value, even 0.5, counts as on.
        return [] (var v) { return isNonZero (v) ? 1 : 0; };

    case ParamData::naSelectedChannel:
        return [] (var v) { return isNonZero (v) ? (int) selectedChannelBit : 0; };

    // The unit stores focus as on (1) or off (0). The frame value is the
    // byte that is written, so the unit's report of it is the echo awaited.
    case ParamData::naChannelFocus:
        return [] (var v) { return (int) (double) v > 0 ? 1 : 0; };

    case ParamData::naGraphScale:
        // Truncates before the test, so 0.5 gives 0 here, while the isNonZero-based values would
        // give their bit.
        return [] (var v) { return (int) (double) v != 0 ? (int) graphScaleBit : 0; };

    case ParamData::naLinkedEngage:
        return [] (var v) { return isNonZero (v) ? (int) linkedEngageBit : 0; };

    default:
        return [] (var) { return -1; }; // meters and others are never written
    }
}

std::function<void (char*, int)> HidMainFrameCodec::getNonAutomatableLambdaUpdateFrame (int id)
{
    switch (id)
    {
    case ParamData::naHardwareAB:
        return bitWriter (bankByte, bankBit);
    case ParamData::naSelectedChannel:
        return bitWriter (selectedChannelByte, selectedChannelBit);
    case ParamData::naLevelMeterType:
        return byteWriter (meterTypeByte);
    case ParamData::naLevelMeterPhTime:
        return byteWriter (peakHoldByte);
    case ParamData::naChannelFocus:
        // Writes the whole byte 61, so any other bits the unit had there are cleared.
        return [] (char* frame, int frameValue) { frame[channelFocusByte] = (char) (frameValue > 0 ? 1 : 0); };
    case ParamData::naGraphScale:
        return bitWriter (flagsByte, graphScaleBit);
    case ParamData::naLinkedEngage:
        return bitWriter (flagsByte, linkedEngageBit);
    default:
        return [] (char*, int) {};
    }
}

std::unique_ptr<juce::HidNonAutomatableParameter> HidMainFrameCodec::createNonAutomatableObject (juce::QvParamsManager& manager, int id)
{
    return std::make_unique<juce::HidNonAutomatableParameter> (manager, id,
                                                               getNonAutomatableLambdaHidIntToVar (id),
                                                               getNonAutomatableLambdaHidVarToInt (id),
                                                               getNonAutomatableLambdaUpdateFrame (id));
}

int HidMainFrameCodec::readFrameValue (int id, const char* frame)
{
    if (isMeter (id))
    {
        // Meter 8, the first output meter, starts at byte 29, skipping byte 28. Bytes 0xFF and
        // 0xF6 there give word 65526.
        const auto at = meterByte (id - firstMeterId);
        return (unsignedByte (frame, at) << 8) | unsignedByte (frame, at + 1);
    }

    switch (id)
    {
    case ParamData::naHardwareAB:
        // The bank gives 0 or 1, as its mask is bit 0; the other bit fields give 0 or their mask,
        // as their encoders do.
        return unsignedByte (frame, bankByte) & bankBit;
    case ParamData::naSelectedChannel:
        return unsignedByte (frame, selectedChannelByte) & selectedChannelBit;
    case ParamData::naLevelMeterType:
        return signedByte (frame, meterTypeByte);
    case ParamData::naLevelMeterPhTime:
        return signedByte (frame, peakHoldByte);
    case ParamData::naChannelFocus:
        return signedByte (frame, channelFocusByte);
    case ParamData::naGraphScale:
        return unsignedByte (frame, flagsByte) & graphScaleBit;
    case ParamData::naLinkedEngage:
        return unsignedByte (frame, flagsByte) & linkedEngageBit;
    default:
        return -1;
    }
}

bool HidMainFrameCodec::readHidMainFrame (const char* frame, int length,
                                          const juce::OwnedArray<juce::HidNonAutomatableParameter>& mainValues,
                                          const juce::OwnedArray<juce::HidNonAutomatableParameter>& meters)
{
    // A wrong kind, a wrong length or a null frame offers nothing to any object.
    if (frame == nullptr || length != HidFrame::size || HidFrame::kindOf (frame) != HidFrame::mainFrame)
        return false;

    // Null objects are skipped; the frame value is computed from the object's own id.
    auto offer = [frame] (juce::HidNonAutomatableParameter* object) {
        if (object != nullptr)
            object->checkAndSendHidChanges (readFrameValue (object->getId(), frame));
    };

    // On an empty array mainValues[0] is null, which offer skips.
    offer (mainValues[0]); // "HARDWARE AB" first, then the meters in byte order

    for (auto* meter : meters)
        offer (meter);

    for (int i = 1; i < mainValues.size(); ++i)
        offer (mainValues.getUnchecked (i));

    return true;
}

bool HidMainFrameCodec::patchMainAnswer (const char* received, char* answer,
                                         const juce::OwnedArray<juce::HidNonAutomatableParameter>& mainValues)
{
    // Both buffers must hold 64 bytes. Bytes no object owns, such as the serial number and the
    // meters, go back exactly as received.
    std::memcpy (answer, received, HidFrame::size);
    // shouldUpdate sits before the ||, so a true from an earlier object never short-circuits the
    // later ones. Objects must be non-null here, unlike in readHidMainFrame.
    bool anyWritten = false;

    // Every object is asked, so that all pending values go out together.
    for (auto* value : mainValues)
        anyWritten = value->shouldUpdate (answer) || anyWritten;

    // Also clears the upper four bits of byte 0 that the unit sent.
    answer[0] = (char) HidFrame::mainFrame;
    return anyWritten;
}
