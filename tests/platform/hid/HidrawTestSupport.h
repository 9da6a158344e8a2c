#pragma once

#include "hid/HidrawBackend.h"
#include "hid/HidrawSystem.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace hidraw_test
{

/** A report descriptor with one vendor-defined collection whose input and
    output reports are `size` bytes, with report id `reportId` when that is
    not 0. */
inline std::vector<std::uint8_t> makeDescriptor (int size = 64, int reportId = 0)
{
    std::vector<std::uint8_t> d { 0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01 };

    if (reportId != 0)
        d.insert (d.end(), { 0x85, (std::uint8_t) reportId });

    d.insert (d.end(), { 0x75, 0x08, 0x95, (std::uint8_t) size, 0x09, 0x01, 0x81, 0x02 });
    d.insert (d.end(), { 0x95, (std::uint8_t) size, 0x09, 0x01, 0x91, 0x02, 0xC0 });
    return d;
}

/** Device nodes made of socketpairs: opening a node gives one end of a new
    SOCK_SEQPACKET pair (which keeps report boundaries, as hidraw does) and
    keeps the other end as the device's side, where tests write input reports
    and read the answers. Reads can be made to fail with a chosen errno. */
class SocketNodes final : public qvhid::HidrawNodeAccess
{
public:
    /** Node locks are real flock(2) locks on files named after the nodes in a
        folder of their own. */
    SocketNodes()
        : lockFolder (std::make_shared<LockFolder>())
    {
    }

    /** Nodes that share the other's lock files: the two stand for two
        processes that see the same devices, and an exclusive open by one is
        refused to the other by the kernel's own lock. */
    static std::unique_ptr<SocketNodes> sharingLocksWith (const SocketNodes& other)
    {
        auto nodes = std::make_unique<SocketNodes>();
        nodes->lockFolder = other.lockFolder;
        return nodes;
    }

    ~SocketNodes() override
    {
        for (auto& [node, fd] : deviceEnds)
            ::close (fd);

        for (auto& [fd, lockFd] : lockFds)
            ::close (lockFd);
    }

    /** Opens of the node fail with `error`; 0 lets them succeed again. */
    void refuseOpens (const std::string& devNode, int error)
    {
        std::lock_guard<std::mutex> lock (mutex);
        refusals[devNode] = error;
    }

    LockResult lockNode (int fd) override
    {
        const auto name = lockFileOf (fd);

        if (name.empty())
            return LockResult::unavailable;

        const auto lockFd = ::open (name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);

        if (lockFd < 0)
            return LockResult::unavailable;

        const auto result = HidrawNodeAccess::lockNode (lockFd);

        if (result != LockResult::locked)
        {
            ::close (lockFd);
            return result;
        }

        std::lock_guard<std::mutex> lock (mutex);
        lockFds[fd] = lockFd;
        return result;
    }

    bool isNodeLockedElsewhere (int fd) override
    {
        const auto name = lockFileOf (fd);

        if (name.empty())
            return false;

        const auto lockFd = ::open (name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);

        if (lockFd < 0)
            return false;

        const auto held = HidrawNodeAccess::isNodeLockedElsewhere (lockFd);
        ::close (lockFd);
        return held;
    }

    void addNode (const std::string& devNode, std::vector<std::uint8_t> descriptor)
    {
        std::lock_guard<std::mutex> lock (mutex);
        descriptors[devNode] = std::move (descriptor);
        vanished.erase (devNode);
    }

    void removeNode (const std::string& devNode)
    {
        std::lock_guard<std::mutex> lock (mutex);
        vanished.insert (devNode);
    }

    /** The device's side of the node's latest open, or -1. */
    int deviceEnd (const std::string& devNode)
    {
        std::lock_guard<std::mutex> lock (mutex);
        auto it = deviceEnds.find (devNode);
        return it != deviceEnds.end() ? it->second : -1;
    }

    bool sendReport (const std::string& devNode, const std::vector<std::uint8_t>& report)
    {
        const auto fd = deviceEnd (devNode);
        return fd >= 0 && ::send (fd, report.data(), report.size(), MSG_DONTWAIT) == (ssize_t) report.size();
    }

    /** The next answer the backend wrote, or an empty vector. */
    std::vector<std::uint8_t> receiveAnswer (const std::string& devNode)
    {
        std::vector<std::uint8_t> bytes (256);
        const auto fd = deviceEnd (devNode);
        const auto n = fd >= 0 ? ::recv (fd, bytes.data(), bytes.size(), MSG_DONTWAIT) : -1;
        bytes.resize (n > 0 ? (std::size_t) n : 0);
        return bytes;
    }

    /** The device side hangs up, as an unplugged device does. */
    void hangUp (const std::string& devNode)
    {
        std::lock_guard<std::mutex> lock (mutex);
        auto it = deviceEnds.find (devNode);

        if (it != deviceEnds.end())
        {
            ::close (it->second);
            deviceEnds.erase (it);
        }
    }

    /** The next `count` reads fail with `error`. */
    void failReads (int count, int error)
    {
        readErrno = error;
        failingReads = count;
    }

    int openNode (const std::string& devNode) override
    {
        std::lock_guard<std::mutex> lock (mutex);

        if (descriptors.count (devNode) == 0 || vanished.count (devNode) != 0)
        {
            errno = ENOENT;
            return -1;
        }

        if (auto refusal = refusals.find (devNode); refusal != refusals.end() && refusal->second != 0)
        {
            ++refusedOpens;
            errno = refusal->second;
            return -1;
        }

        int ends[2];

        if (::socketpair (AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
            return -1;

        if (auto old = deviceEnds.find (devNode); old != deviceEnds.end())
            ::close (old->second);

        deviceEnds[devNode] = ends[1];
        nodeOfFd[ends[0]] = devNode;
        ++opens;
        return ends[0];
    }

    void closeNode (int fd) override
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            nodeOfFd.erase (fd);

            if (auto held = lockFds.find (fd); held != lockFds.end())
            {
                ::close (held->second);
                lockFds.erase (held);
            }
        }

        ::close (fd);
    }

    std::optional<std::vector<std::uint8_t>> readReportDescriptor (int fd) override
    {
        std::lock_guard<std::mutex> lock (mutex);
        auto node = nodeOfFd.find (fd);

        if (node == nodeOfFd.end())
            return std::nullopt;

        return descriptors[node->second];
    }

    long readNode (int fd, std::uint8_t* buffer, std::size_t size) override
    {
        ++reads;

        if (failingReads > 0)
        {
            --failingReads;
            errno = readErrno;
            return -1;
        }

        return HidrawNodeAccess::readNode (fd, buffer, size);
    }

    bool nodeExists (const std::string& devNode) override
    {
        std::lock_guard<std::mutex> lock (mutex);
        return descriptors.count (devNode) != 0 && vanished.count (devNode) == 0;
    }

    std::atomic<int> reads { 0 }, opens { 0 }, refusedOpens { 0 };

private:
    /** The lock file standing for the node opened as `fd`, or empty. */
    std::string lockFileOf (int fd)
    {
        std::lock_guard<std::mutex> lock (mutex);
        auto node = nodeOfFd.find (fd);

        if (node == nodeOfFd.end())
            return {};

        return lockFolder->path + "/" + node->second.substr (node->second.find_last_of ('/') + 1);
    }

    struct LockFolder
    {
        LockFolder()
        {
            auto pattern = (std::filesystem::temp_directory_path() / "qv-hidraw-locks-XXXXXX").string();

            if (::mkdtemp (pattern.data()) != nullptr)
                path = pattern;
        }

        ~LockFolder()
        {
            if (! path.empty())
                std::filesystem::remove_all (path);
        }

        std::string path;
    };

    std::shared_ptr<LockFolder> lockFolder;
    std::map<std::string, int> refusals;
    std::map<int, int> lockFds;
    std::mutex mutex;
    std::map<std::string, std::vector<std::uint8_t>> descriptors;
    std::set<std::string> vanished;
    std::map<std::string, int> deviceEnds;
    std::map<int, std::string> nodeOfFd;
    std::atomic<int> failingReads { 0 };
    std::atomic<int> readErrno { 0 };
};

/** A device source whose list and hot-plug notices the test sets; notices
    are announced through a pipe, as a udev monitor's socket would. */
class ScriptedSource final : public qvhid::HidrawDeviceSource
{
public:
    explicit ScriptedSource (bool withNotices)
        : givesNotices (withNotices)
    {
        if (::pipe2 (pipeFds, O_NONBLOCK | O_CLOEXEC) != 0)
            pipeFds[0] = pipeFds[1] = -1;
    }

    ~ScriptedSource() override
    {
        ::close (pipeFds[0]);
        ::close (pipeFds[1]);
    }

    void setNodes (std::vector<qvhid::HidrawNode> newNodes)
    {
        std::lock_guard<std::mutex> lock (mutex);
        nodes = std::move (newNodes);
    }

    void setFailing (bool shouldFail) { failing = shouldFail; }

    void post (Notice notice)
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            notices.push_back (std::move (notice));
        }

        const char byte = 1;
        [[maybe_unused]] auto written = ::write (pipeFds[1], &byte, 1);
    }

    std::optional<std::vector<qvhid::HidrawNode>> enumerate() override
    {
        ++scans;

        if (failing)
            return std::nullopt;

        std::lock_guard<std::mutex> lock (mutex);
        return nodes;
    }

    int getNoticeFd() override { return givesNotices ? pipeFds[0] : -1; }

    std::optional<Notice> readNotice() override
    {
        char byte;

        while (::read (pipeFds[0], &byte, 1) == 1)
        {
        }

        std::lock_guard<std::mutex> lock (mutex);

        if (notices.empty())
            return std::nullopt;

        auto notice = std::move (notices.front());
        notices.pop_front();
        return notice;
    }

    const char* getName() const override { return "scripted"; }

    std::atomic<int> scans { 0 };

private:
    const bool givesNotices;
    int pipeFds[2];
    std::mutex mutex;
    std::vector<qvhid::HidrawNode> nodes;
    std::deque<Notice> notices;
    std::atomic<bool> failing { false };
};

inline qvhid::HidrawNode makeNode (int number, std::uint16_t vendorId, std::uint16_t productId,
                                   const std::string& serial = "S1", int plugCount = 1)
{
    qvhid::HidrawNode node;
    node.devNode = "/dev/hidraw" + std::to_string (number);
    node.kernelDevice = "/sys/devices/usb1/0003:" + std::to_string (vendorId) + "." + std::to_string (plugCount) + "/hidraw/hidraw" + std::to_string (number);
    node.serialNumber = serial;
    node.vendorId = vendorId;
    node.productId = productId;
    return node;
}

} // namespace hidraw_test
