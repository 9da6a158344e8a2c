#include "hid/HidReportDescriptor.h"

#include <algorithm>
#include <array>
#include <limits>

namespace qvhid
{

namespace
{
    struct Globals
    {
        std::uint32_t reportSize = 0;
        std::uint32_t reportCount = 0;
        std::uint32_t reportId = 0;
    };

    enum ItemType
    {
        mainItem = 0,
        globalItem = 1,
        localItem = 2
    };

    enum Tag
    {
        mainInput = 0x8,
        mainOutput = 0x9,
        globalReportSize = 0x7,
        globalReportId = 0x8,
        globalReportCount = 0x9,
        globalPush = 0xA,
        globalPop = 0xB
    };

    constexpr std::uint8_t longItemPrefix = 0xFE;
    constexpr int maxPushDepth = 16;

    // The longest report the kernel passes through hidraw, report id byte
    // included (its HID buffer, 16 KiB on current kernels, less on older
    // ones). A descriptor declaring a longer one describes no device we can
    // talk to, and its size would size our buffers.
    constexpr std::uint64_t longestHidrawReportBytes = 16384;

    // Bits declared per report id, for input and output reports. One item's
    // size times count (two 32-bit values) always fits in 64 bits; the sums
    // of many items saturate instead of wrapping round to a small size.
    struct ReportBits
    {
        std::array<std::uint64_t, 256> input {};
        std::array<std::uint64_t, 256> output {};
    };

    std::uint64_t saturatingAdd (std::uint64_t a, std::uint64_t b)
    {
        constexpr auto most = std::numeric_limits<std::uint64_t>::max();
        return a > most - b ? most : a + b;
    }

    std::uint32_t readUnsigned (const std::uint8_t* data, int size)
    {
        std::uint32_t value = 0;

        for (int i = size; --i >= 0;)
            value = (value << 8) | data[i];

        return value;
    }

    /** The longest report in bytes, or nothing when it is longer than
        hidraw carries. */
    std::optional<int> largestReportInBytes (const std::array<std::uint64_t, 256>& bits, bool numbered)
    {
        const auto largest = *std::max_element (bits.begin(), bits.end());

        if (largest == 0)
            return 0;

        const auto bytes = largest / 8 + (largest % 8 != 0 ? 1 : 0) + (numbered ? 1 : 0);

        if (bytes > longestHidrawReportBytes)
            return std::nullopt;

        return (int) bytes;
    }
} // namespace

std::optional<ReportSizes> parseReportSizes (const std::uint8_t* descriptor, std::size_t length)
{
    if (descriptor == nullptr && length > 0)
        return std::nullopt;

    ReportBits bits;
    Globals globals;
    std::array<Globals, maxPushDepth> stack;
    int depth = 0;
    bool numbered = false;
    std::size_t pos = 0;

    while (pos < length)
    {
        const auto prefix = descriptor[pos];

        if (prefix == longItemPrefix)
        {
            if (pos + 3 > length)
                return std::nullopt;

            const auto dataSize = (std::size_t) descriptor[pos + 1];

            if (pos + 3 + dataSize > length)
                return std::nullopt;

            pos += 3 + dataSize;
            continue;
        }

        const int sizeCode = prefix & 0x3;
        const int dataSize = sizeCode == 3 ? 4 : sizeCode;
        const int type = (prefix >> 2) & 0x3;
        const int tag = (prefix >> 4) & 0xF;

        if (pos + 1 + (std::size_t) dataSize > length)
            return std::nullopt;

        const auto value = readUnsigned (descriptor + pos + 1, dataSize);
        pos += 1 + (std::size_t) dataSize;

        if (type == mainItem && (tag == mainInput || tag == mainOutput))
        {
            auto& table = tag == mainInput ? bits.input : bits.output;
            auto& total = table[globals.reportId & 0xFF];
            total = saturatingAdd (total, (std::uint64_t) globals.reportSize * globals.reportCount);
        }
        else if (type == globalItem)
        {
            switch (tag)
            {
            case globalReportSize:
                globals.reportSize = value;
                break;
            case globalReportCount:
                globals.reportCount = value;
                break;
            case globalReportId:
                if (value == 0 || value > 0xFF)
                    return std::nullopt;
                globals.reportId = value;
                numbered = true;
                break;
            case globalPush:
                if (depth >= maxPushDepth)
                    return std::nullopt;
                stack[(std::size_t) depth++] = globals;
                break;
            case globalPop:
                if (depth <= 0)
                    return std::nullopt;
                globals = stack[(std::size_t) --depth];
                break;
            default:
                break;
            }
        }
    }

    const auto input = largestReportInBytes (bits.input, numbered);
    const auto output = largestReportInBytes (bits.output, numbered);

    if (! input || ! output)
        return std::nullopt;

    ReportSizes sizes;
    sizes.maxInputReportSize = *input;
    sizes.maxOutputReportSize = *output;
    sizes.numberedReports = numbered;
    return sizes;
}

} // namespace qvhid
