#pragma once

/** Framing of the HID reports exchanged with the unit, the same in both
    directions: 64 bytes with report id 0, the frame kind in the low four bits
    of byte 0. The upper four bits of byte 0 mean nothing to the plug-in;
    answers set byte 0 as a whole to the kind. */
namespace HidFrame
{
constexpr int size = 64;

enum Kind
{
    mainFrame = 0,
    settingsBankA = 1,
    settingsBankB = 2
};

inline int kindOf (const char* frame) noexcept
{
    return frame[0] & 0x0F;
}
} // namespace HidFrame
