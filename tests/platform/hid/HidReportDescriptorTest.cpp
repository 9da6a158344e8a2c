#include "hid/HidReportDescriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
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

namespace
{
Bytes concat (std::initializer_list<Bytes> parts)
{
    Bytes all;

    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());

    return all;
}

Bytes repeated (const Bytes& part, int times)
{
    Bytes all;

    for (int i = 0; i < times; ++i)
        all.insert (all.end(), part.begin(), part.end());

    return all;
}

// Report size 2^32 - 1 and report count 2^32 - 1: one item of nearly 2^64 bits.
const Bytes largestItemSize { 0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF };

// After one largest item, size 3 x count 0xAAAAAB55 brings the total to
// 2^64 + 512 bits: 64 bytes once it wraps.
const Bytes wrapToSixtyFourBytes { 0x77, 0x03, 0x00, 0x00, 0x00, 0x97, 0x55, 0xAB, 0xAA, 0xAA };

const Bytes input { 0x81, 0x02 };
const Bytes output { 0x91, 0x02 };
const Bytes sixtyFourBytes { 0x75, 0x08, 0x95, 0x40 };

struct SizeCase
{
    const char* name;
    Bytes descriptor;
    std::optional<int> inputBytes; ///< nothing: refused
};
} // namespace

TEST (HidReportDescriptor, refusesReportsLongerThanHidrawCarriesHoweverTheirSizesAdd)
{
    const SizeCase cases[] {
        { "input total wrapping round to 64 bytes",
          concat ({ largestItemSize, input, wrapToSixtyFourBytes, input, sixtyFourBytes, output }), std::nullopt },
        { "output total wrapping round to 64 bytes",
          concat ({ sixtyFourBytes, input, largestItemSize, output, wrapToSixtyFourBytes, output }), std::nullopt },
        { "one item of size x count near 2^64 bits",
          concat ({ largestItemSize, input, sixtyFourBytes, output }), std::nullopt },
        { "256 items of 2^56 bits wrapping round to nothing",
          concat ({ { 0x77, 0x00, 0x00, 0x00, 0x10, 0x97, 0x00, 0x00, 0x00, 0x10 }, repeated (input, 256), sixtyFourBytes, output }),
          std::nullopt },
        { "a valid report id beside one whose total wraps",
          concat ({ { 0x85, 0x01 }, sixtyFourBytes, input, output, { 0x85, 0x02 }, largestItemSize, input, wrapToSixtyFourBytes, input }),
          std::nullopt },
        { "a pushed report id whose total wraps",
          concat ({ sixtyFourBytes, input, output, { 0xA4, 0x85, 0x03 }, largestItemSize, input, wrapToSixtyFourBytes, input, { 0xB4 } }),
          std::nullopt },
        { "one byte longer than hidraw carries", { 0x75, 0x08, 0x96, 0x01, 0x40, 0x81, 0x02 }, std::nullopt },
        { "one bit longer than hidraw carries", { 0x75, 0x01, 0x97, 0x01, 0x00, 0x02, 0x00, 0x81, 0x02 }, std::nullopt },
        { "a report id byte making it one byte too long", { 0x85, 0x01, 0x75, 0x08, 0x96, 0x00, 0x40, 0x81, 0x02 }, std::nullopt },
        { "the longest report hidraw carries", { 0x75, 0x08, 0x96, 0x00, 0x40, 0x81, 0x02 }, 16384 },
        { "the longest numbered report hidraw carries", { 0x85, 0x01, 0x75, 0x08, 0x96, 0xFF, 0x3F, 0x81, 0x02 }, 16384 },
        { "the unit's own descriptor", unitDescriptor, 64 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto exact = std::make_unique<std::uint8_t[]> (c.descriptor.size());
        std::copy (c.descriptor.begin(), c.descriptor.end(), exact.get());
        const auto sizes = qvhid::parseReportSizes (exact.get(), c.descriptor.size());

        EXPECT_EQ (sizes.has_value(), c.inputBytes.has_value());

        if (sizes && c.inputBytes)
        {
            EXPECT_EQ (sizes->maxInputReportSize, *c.inputBytes);
        }
    }
}
