#include "hid/HidReportDescriptor.h"

#include <array>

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

    // Bits declared per report id, for input and output reports. Sizes are
    // 32-bit in the descriptor; 64-bit sums cannot overflow on any real one.
    struct ReportBits
    {
        std::array<std::uint64_t, 256> input {};
        std::array<std::uint64_t, 256> output {};
    };

    std::uint32_t readUnsigned (const std::uint8_t* data, int size)
    {
        std::uint32_t value = 0;

        for (int i = size; --i >= 0;)
            value = (value << 8) | data[i];

        return value;
    }

    int largestReportInBytes (const std::array<std::uint64_t, 256>& bits, bool numbered)
    {
        std::uint64_t largest = 0;

        for (auto b : bits)
            largest = b > largest ? b : largest;

        if (largest == 0)
            return 0;

        const auto bytes = (largest + 7) / 8 + (numbered ? 1 : 0);
        return bytes > 0x7fffffff ? 0x7fffffff : (int) bytes;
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
            table[globals.reportId & 0xFF] += (std::uint64_t) globals.reportSize * globals.reportCount;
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

    ReportSizes sizes;
    sizes.maxInputReportSize = largestReportInBytes (bits.input, numbered);
    sizes.maxOutputReportSize = largestReportInBytes (bits.output, numbered);
    sizes.numberedReports = numbered;
    return sizes;
}

} // namespace qvhid
