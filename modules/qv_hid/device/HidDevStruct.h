#pragma once

#include "hid/HidBackend.h"

#include <array>
#include <cstdint>

namespace juce
{

/** The backend side of one attached device: its reference, the report sizes
    read when it was opened, and the buffer its input reports land in.

    Only devices with 64-byte input and output reports are ever opened, so the
    buffer is a fixed 64 bytes. Destroying it does not close the device.
    Touched on the HID thread only.
*/
struct HidDevStruct
{
    /** The one report size the unit uses in both directions. */
    static constexpr int reportSize = 64;

    qvhid::DeviceRef deviceRef = 0;
    int MaxInputReportSize = 0;  ///< 0 until opened
    int MaxOutputReportSize = 0; ///< 0 until opened
    std::array<std::uint8_t, reportSize> inputBuffer {};
};

} // namespace juce
