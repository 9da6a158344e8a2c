#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace qvhid
{

/** The longest input and output reports that a HID report descriptor declares,
    in bytes, with the report id byte counted when the descriptor numbers its
    reports (this is what a device delivers and expects over hidraw). */
struct ReportSizes
{
    int maxInputReportSize = 0;
    int maxOutputReportSize = 0;
    bool numberedReports = false; ///< the descriptor declares report ids
};

/** Parses a report descriptor as read from the device. A descriptor that ends
    inside an item, nests pushes too deeply, pops more than it pushed or
    declares a report longer than hidraw carries (16 KiB with its id byte,
    however large its sizes and counts) is refused (empty result), never read
    past its end. */
std::optional<ReportSizes> parseReportSizes (const std::uint8_t* descriptor, std::size_t length);

} // namespace qvhid
