/*
 * Implements the sysfs device source and the default system calls on hidraw nodes.
 * SysfsHidrawSource::enumerate() lists class/hidraw and reads each entry's device/uevent. It
 * parses HID_ID and HID_UNIQ into a HidrawNode, takes devNode from the dev root, and takes
 * kernelDevice from the resolved sysfs path. HidrawNodeAccess wraps open, flock, the hidraw
 * descriptor ioctls, read, write and stat, retrying open and flock when interrupted and leaving
 * other errno values to the caller.
 */
#include "hid/HidrawSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace qvhid
{

namespace
{
    // Accepts 1 to 8 hex digits in either case, which always fits 32 bits: "1A2b" gives 0x1A2B.
    // Signs, spaces and a "0x" prefix fail. `value` may be partly written on failure.
    bool parseHexField (const std::string& text, std::uint32_t& value)
    {
        if (text.empty() || text.size() > 8)
            return false;

        value = 0;

        for (auto c : text)
        {
            int digit;

            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return false;

            value = (value << 4) | (std::uint32_t) digit;
        }

        return true;
    }

    std::optional<std::string> readSmallFile (const std::string& path)
    {
        std::ifstream file (path);

        if (! file)
            return std::nullopt;

        // A uevent file is a few hundred bytes; read no more than a page.
        std::string text (4096, '\0');
        file.read (text.data(), (std::streamsize) text.size());
        // gcount() gives the bytes actually read; reaching end of file sets the stream's fail
        // state but leaves this count valid. Text beyond 4096 bytes is cut off.
        text.resize ((std::size_t) file.gcount());
        return text;
    }

    // realpath follows the class entry's symlink to the device path; when resolution fails the
    // given path is used unchanged.
    std::string canonicalPath (const std::string& path)
    {
        char resolved[PATH_MAX];
        return ::realpath (path.c_str(), resolved) != nullptr ? std::string (resolved) : path;
    }
} // namespace

// Needs two colons; the third field runs to the end. "0003:00001234:0000ABCD" gives vendor 0x1234
// and product 0xABCD. The bus is parsed only to validate it. Vendor and product must fit 16 bits,
// and the outputs are written only on success.
bool parseHidId (const char* value, std::uint16_t& vendorId, std::uint16_t& productId)
{
    if (value == nullptr)
        return false;

    const std::string text (value);
    const auto first = text.find (':');
    const auto second = first == std::string::npos ? first : text.find (':', first + 1);

    if (second == std::string::npos)
        return false;

    std::uint32_t bus, vendor, product;

    if (! parseHexField (text.substr (0, first), bus) || ! parseHexField (text.substr (first + 1, second - first - 1), vendor) || ! parseHexField (text.substr (second + 1), product) || vendor > 0xFFFF || product > 0xFFFF)
        return false;

    vendorId = (std::uint16_t) vendor;
    productId = (std::uint16_t) product;
    return true;
}

// Lines without either prefix are ignored. A later HID_ID line overrides the result of an earlier
// one, and HID_UNIQ sets the serial even when the result is false.
bool parseHidUevent (const std::string& text, HidrawNode& node)
{
    std::istringstream lines (text);
    std::string line;
    bool hasId = false;

    while (std::getline (lines, line))
    {
        // rfind with position 0 is a prefix test; the 7 skips "HID_ID=".
        if (line.rfind ("HID_ID=", 0) == 0)
            hasId = parseHidId (line.c_str() + 7, node.vendorId, node.productId);
        else if (line.rfind ("HID_UNIQ=", 0) == 0)
            node.serialNumber = line.substr (9);
    }

    return hasId;
}

//==============================================================================
SysfsHidrawSource::SysfsHidrawSource (std::string sysfs, std::string dev)
    : sysfsRoot (std::move (sysfs))
    , devRoot (std::move (dev))
{
}

std::optional<std::vector<HidrawNode>> SysfsHidrawSource::enumerate()
{
    const auto classFolder = sysfsRoot + "/class/hidraw";
    auto* folder = ::opendir (classFolder.c_str());

    if (folder == nullptr)
        return std::nullopt;

    std::vector<HidrawNode> nodes;

    // "." and ".." fail the prefix test. Entries whose uevent is missing or has no valid HID_ID
    // are skipped, and the order follows readdir.
    while (auto* entry = ::readdir (folder))
    {
        const std::string name (entry->d_name);

        if (name.rfind ("hidraw", 0) != 0)
            continue;

        const auto nodeFolder = classFolder + "/" + name;
        const auto uevent = readSmallFile (nodeFolder + "/device/uevent");
        HidrawNode node;

        if (! uevent || ! parseHidUevent (*uevent, node))
            continue;

        node.devNode = devRoot + "/" + name;
        node.kernelDevice = canonicalPath (nodeFolder);
        nodes.push_back (std::move (node));
    }

    ::closedir (folder);
    return nodes;
}

//==============================================================================
int HidrawNodeAccess::openNode (const std::string& devNode)
{
    for (;;)
    {
        // O_NONBLOCK lets a poll-driven read return EAGAIN instead of blocking; O_CLOEXEC keeps
        // the descriptor out of child processes.
        const auto fd = ::open (devNode.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);

        if (fd >= 0 || errno != EINTR)
            return fd;
    }
}

void HidrawNodeAccess::closeNode (int fd)
{
    // Retrying close after EINTR could close a descriptor another thread just
    // got; Linux releases the descriptor even then.
    if (fd >= 0)
        ::close (fd);
}

HidrawNodeAccess::LockResult HidrawNodeAccess::lockNode (int fd)
{
    for (;;)
    {
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
            return LockResult::locked;

        // EWOULDBLOCK means a conflicting lock exists; any other error besides EINTR means flock
        // cannot be used here.
        if (errno == EWOULDBLOCK)
            return LockResult::heldElsewhere;

        if (errno != EINTR)
            return LockResult::unavailable;
    }
}

bool HidrawNodeAccess::isNodeLockedElsewhere (int fd)
{
    for (;;)
    {
        // A shared lock succeeds only while nobody holds an exclusive one, and it is released
        // straight away.
        if (::flock (fd, LOCK_SH | LOCK_NB) == 0)
        {
            ::flock (fd, LOCK_UN);
            return false;
        }

        if (errno != EINTR)
            return errno == EWOULDBLOCK;
    }
}

std::optional<std::vector<std::uint8_t>> HidrawNodeAccess::readReportDescriptor (int fd)
{
    int size = 0;

    // The bound keeps the copy within the fixed-size value array of hidraw_report_descriptor.
    if (::ioctl (fd, HIDIOCGRDESCSIZE, &size) < 0 || size <= 0 || size > HID_MAX_DESCRIPTOR_SIZE)
        return std::nullopt;

    hidraw_report_descriptor descriptor {};
    descriptor.size = (std::uint32_t) size;

    if (::ioctl (fd, HIDIOCGRDESC, &descriptor) < 0)
        return std::nullopt;

    return std::vector<std::uint8_t> (descriptor.value, descriptor.value + size);
}

long HidrawNodeAccess::readNode (int fd, std::uint8_t* buffer, std::size_t size)
{
    return (long) ::read (fd, buffer, size);
}

long HidrawNodeAccess::writeNode (int fd, const std::uint8_t* data, std::size_t size)
{
    return (long) ::write (fd, data, size);
}

// Only checks that the path exists; the node is not opened.
bool HidrawNodeAccess::nodeExists (const std::string& devNode)
{
    struct stat info;
    return ::stat (devNode.c_str(), &info) == 0;
}

} // namespace qvhid
