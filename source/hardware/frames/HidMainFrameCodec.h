#pragma once

#include "hardware/frames/HidFrame.h"
#include "parameters/ParamData.h"
#include "qv_hid/parameters/HidNonAutomatableParameter.h"

#include <array>
#include <functional>
#include <memory>

/**
    The main frame's codec: where each non-automatable hardware value sits in
    the main frame (or, for "SELECTED CHANNEL", in the settings frame), how a
    frame value becomes a plug-in value and back, how a main frame is read into
    the value objects and how a main answer is built.

    Main frame layout (kind 0; multi-byte values big-endian; other bytes are
    neither read nor changed):
    - 1-2: the unit's serial number, unsigned 16-bit;
    - 12-27: input meters, 29-44: output meters, signed 16-bit in 0.1 dB, in
      the order peak L, peak R, peak-hold L, peak-hold R, RMS L, RMS R,
      RMS-hold L, RMS-hold R (byte 28 is no meter);
    - 51 bit 0: active bank; 56: meter mode; 57: peak-hold mode;
      61: channel focus; 63 bit 1: chart scale, bit 2: linked engage.
*/
struct HidMainFrameCodec
{
    /** The six main-frame values in the order answers write them. */
    static constexpr std::array<int, 6> mainValueIds {
        ParamData::naHardwareAB, ParamData::naLevelMeterType, ParamData::naLevelMeterPhTime,
        ParamData::naChannelFocus, ParamData::naGraphScale, ParamData::naLinkedEngage
    };

    /** The level meters, ids 16..31, in the order of their bytes. */
    static constexpr int firstMeterId = ParamData::naInLvlPeakL;
    static constexpr int numMeters = 16;

    static constexpr int serialNumberByte = 1;
    static constexpr int bankByte = 51;
    static constexpr int meterTypeByte = 56;
    static constexpr int peakHoldByte = 57;
    static constexpr int channelFocusByte = 61;
    static constexpr int flagsByte = 63;
    static constexpr int selectedChannelByte = 1; // in the settings frame

    /** Byte offset of a meter's big-endian word, meter 0..15. */
    static constexpr int meterByte (int meterIndex) noexcept
    {
        return meterIndex < 8 ? 12 + 2 * meterIndex : 29 + 2 * (meterIndex - 8);
    }

    /** The codec of a non-automatable hardware value (ids 1, 2, 3, 14, 15,
        16-31, 34, 35): frame value to plug-in value, plug-in value to frame
        value, and the frame writer. Other ids get functions that give -1 and
        write nothing. */
    static std::function<juce::var (int)> getNonAutomatableLambdaHidIntToVar (int id);
    static std::function<int (juce::var)> getNonAutomatableLambdaHidVarToInt (int id);
    static std::function<void (char*, int)> getNonAutomatableLambdaUpdateFrame (int id);

    /** A hardware value object for the id, built with the codec above (not
        yet registered with the manager). */
    static std::unique_ptr<juce::HidNonAutomatableParameter> createNonAutomatableObject (juce::QvParamsManager& manager, int id);

    /** The frame value of an id's place in a 64-byte frame: the main frame for
        the main values and meters, the settings frame for "SELECTED CHANNEL";
        -1 for any other id. */
    static int readFrameValue (int id, const char* frame);

    /** HID thread: applies one main frame to the value objects ("HARDWARE AB",
        the sixteen meters in byte order, "LEVEL METER TYPE", "LEVEL METER PH
        TIME", "CHANNEL FOCUS", "GRAPH SCALE", "LINKED ENGAGE"), each through its
        receive rule. `mainValues` holds the six main values in mainValueIds
        order, `meters` the sixteen meters. A frame that is not 64 bytes of kind
        0 is refused: nothing is read and false is returned. */
    static bool readHidMainFrame (const char* frame, int length,
                                  const juce::OwnedArray<juce::HidNonAutomatableParameter>& mainValues,
                                  const juce::OwnedArray<juce::HidNonAutomatableParameter>& meters);

    /** HID thread: builds a main answer from a received main frame: a copy with
        every pending main value written into its place and byte 0 set to 0.
        Returns true if at least one value was pending. */
    static bool patchMainAnswer (const char* received, char* answer,
                                 const juce::OwnedArray<juce::HidNonAutomatableParameter>& mainValues);
};
