#pragma once

#include <cstdint>

// The analog unit's USB vendor and product ids. Builds for other firmware can
// override them, e.g. -DQV_UNIT_USB_VENDOR_ID=0x1234 -DQV_UNIT_USB_PRODUCT_ID=0x0042.
#ifndef QV_UNIT_USB_VENDOR_ID
#define QV_UNIT_USB_VENDOR_ID 0x1209
#endif

#ifndef QV_UNIT_USB_PRODUCT_ID
#define QV_UNIT_USB_PRODUCT_ID 0x0001
#endif

namespace UnitUsbIds
{
constexpr std::uint16_t vendorId = QV_UNIT_USB_VENDOR_ID;
constexpr std::uint16_t productId = QV_UNIT_USB_PRODUCT_ID;
} // namespace UnitUsbIds
