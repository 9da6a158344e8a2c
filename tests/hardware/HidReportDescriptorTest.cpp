#include "hid/HidReportDescriptor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

std::optional<qvhid::ReportSizes> parse (const Bytes& d)
{
    return qvhid::parseReportSizes (d.data(), d.size());
}

// A vendor-defined device with one 64-byte input and one 64-byte output
// report and no report ids, as the unit declares itself.
const Bytes unitDescriptor {
    0x06, 0x00, 0xFF, // Usage Page (vendor)
    0x09, 0x01,       // Usage
    0xA1, 0x01,       // Collection (application)
    0x15, 0x00,       //   Logical Minimum 0
    0x26, 0xFF, 0x00, //   Logical Maximum 255
    0x75, 0x08,       //   Report Size 8
    0x95, 0x40,       //   Report Count 64
    0x09, 0x01,       //   Usage
    0x81, 0x02,       //   Input
    0x95, 0x40,       //   Report Count 64
    0x09, 0x01,       //   Usage
    0x91, 0x02,       //   Output
    0xC0              // End Collection
};
} // namespace

TEST (HidReportDescriptor, readsTheUnitsSixtyFourByteReports)
{
    auto sizes = parse (unitDescriptor);
    ASSERT_TRUE (sizes.has_value());
    EXPECT_EQ (sizes->maxInputReportSize, 64);
    EXPECT_EQ (sizes->maxOutputReportSize, 64);
}

TEST (HidReportDescriptor, countsTheReportIdByteAndTakesTheLongestReport)
{
    const Bytes numbered {
        0x85, 0x01, 0x75, 0x08, 0x95, 0x10, 0x81, 0x02,             // id 1: 16-byte input
        0x85, 0x02, 0x95, 0x20, 0x81, 0x02,                         // id 2: 32-byte input
        0x75, 0x01, 0x95, 0x03, 0x91, 0x02,                         // id 2: 3-bit output
        0xA4, 0x85, 0x03, 0x75, 0x08, 0x95, 0x04, 0x91, 0x02, 0xB4, // pushed id 3: 4-byte output
        0x95, 0x05, 0x91, 0x02                                      // back on id 2, 1-bit size: 5 more bits
    };

    auto sizes = parse (numbered);
    ASSERT_TRUE (sizes.has_value());
    EXPECT_EQ (sizes->maxInputReportSize, 33); // 32 + id
    EXPECT_EQ (sizes->maxOutputReportSize, 5); // id 3: 4 + id
}

TEST (HidReportDescriptor, skipsLongItems)
{
    Bytes withLongItem { 0xFE, 0x02, 0x10, 0xAA, 0xBB };
    withLongItem.insert (withLongItem.end(), unitDescriptor.begin(), unitDescriptor.end());

    auto sizes = parse (withLongItem);
    ASSERT_TRUE (sizes.has_value());
    EXPECT_EQ (sizes->maxInputReportSize, 64);
}

TEST (HidReportDescriptor, refusesMalformedDescriptorsWithoutReadingPastTheEnd)
{
    const std::vector<Bytes> malformed {
        { 0x75 },                   // item cut short
        { 0x27, 0x01, 0x02 },       // four-byte item with two bytes
        { 0xFE, 0x05, 0x10, 0x00 }, // long item longer than the rest
        { 0xB4 },                   // pop without push
        { 0x85, 0x00 },             // report id 0 is reserved
    };

    for (const auto& d : malformed)
    {
        // Copy into an exact-size heap block so that a read past the end shows
        // under AddressSanitizer.
        auto exact = std::make_unique<std::uint8_t[]> (d.size());
        std::copy (d.begin(), d.end(), exact.get());
        EXPECT_FALSE (qvhid::parseReportSizes (exact.get(), d.size()).has_value());
    }

    Bytes deepPush (17, 0xA4);
    EXPECT_FALSE (parse (deepPush).has_value());
    EXPECT_FALSE (qvhid::parseReportSizes (nullptr, 4).has_value());
}

TEST (HidReportDescriptor, anEmptyDescriptorDeclaresNoReports)
{
    auto sizes = parse ({});
    ASSERT_TRUE (sizes.has_value());
    EXPECT_EQ (sizes->maxInputReportSize, 0);
    EXPECT_EQ (sizes->maxOutputReportSize, 0);
}
