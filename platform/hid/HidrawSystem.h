#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/** What the hidraw backend needs of the system, behind two small interfaces so
    that tests can put a socketpair in place of a device node and a temporary
    tree or a test double in place of sysfs and udev:

    - HidrawDeviceSource lists the hidraw nodes and, where it can, tells of
      arrivals and removals through a descriptor the backend polls;
    - HidrawNodeAccess opens a node, reads its report descriptor and moves
      bytes. Its default implementation makes the system calls themselves.
*/
namespace qvhid
{

/** One hidraw node and the HID device behind it. */
struct HidrawNode
{
    std::string devNode;      ///< e.g. "/dev/hidraw3"
    std::string kernelDevice; ///< the kernel's path of the node's device; new each time a device is plugged
    std::string serialNumber; ///< as the device reports it; may be empty
    std::uint16_t vendorId = 0, productId = 0;

    /** The same attachment of the same device: a unit swapped for another on
        the same node is a different device. */
    bool isSameDeviceAs (const HidrawNode& other) const
    {
        return kernelDevice == other.kernelDevice && serialNumber == other.serialNumber && devNode == other.devNode;
    }
};

/** Reads "HID_ID=<bus>:<vendor>:<product>" and "HID_UNIQ=<serial>" from the
    text of a HID device's uevent file into `node`. False without a valid
    HID_ID line. */
bool parseHidUevent (const std::string& text, HidrawNode& node);

/** Parses the "<bus>:<vendor>:<product>" value of HID_ID (hex fields). */
bool parseHidId (const char* value, std::uint16_t& vendorId, std::uint16_t& productId);

class HidrawDeviceSource
{
public:
    virtual ~HidrawDeviceSource() = default;

    /** Every hidraw node present now. Empty when the list cannot be read,
        which is not the same as an empty list: a failed scan removes nothing. */
    virtual std::optional<std::vector<HidrawNode>> enumerate() = 0;

    /** A descriptor that becomes readable when a hot-plug notice waits, or -1
        when this source gives none (the backend then scans periodically). */
    virtual int getNoticeFd() { return -1; }

    struct Notice
    {
        enum Kind
        {
            added,
            removed
        };

        Kind kind = added;
        HidrawNode node; ///< for a removal only kernelDevice and devNode are needed
    };

    /** One waiting notice, or empty when none waits. */
    virtual std::optional<Notice> readNotice() { return std::nullopt; }

    /** A short name for logs and the link status ("udev", "sysfs"). */
    virtual const char* getName() const = 0;
};

/** Scans `<sysfsRoot>/class/hidraw/<name>/device/uevent`; the node of `<name>`
    is `<devRoot>/<name>`. Gives no notices. */
class SysfsHidrawSource final : public HidrawDeviceSource
{
public:
    explicit SysfsHidrawSource (std::string sysfsRoot = "/sys", std::string devRoot = "/dev");

    std::optional<std::vector<HidrawNode>> enumerate() override;
    const char* getName() const override { return "sysfs"; }

private:
    const std::string sysfsRoot, devRoot;
};

/** Enumeration and hot-plug notices from libudev, which is loaded when this
    is called (the plug-in does not link it). Null when libudev is missing or
    cannot give a monitor. */
std::unique_ptr<HidrawDeviceSource> createUdevHidrawSource();

/** The backend's system calls on device nodes. */
class HidrawNodeAccess
{
public:
    virtual ~HidrawNodeAccess() = default;

    /** A non-blocking read-write descriptor, or -1 with errno set. */
    virtual int openNode (const std::string& devNode);

    /** Closing also releases a lock taken through the descriptor. */
    virtual void closeNode (int fd);

    enum class LockResult
    {
        locked,
        heldElsewhere, ///< another open of the node holds it
        unavailable    ///< the lock cannot be used on this node
    };

    /** Locks the node for this descriptor without waiting: flock(2) with
        LOCK_EX | LOCK_NB, which conflicts with every other open of the node,
        in this process or another, and ends when the descriptor is closed. */
    virtual LockResult lockNode (int fd);

    /** Whether another open of the node holds its lock, keeping no lock
        through this descriptor: flock(2) with LOCK_SH | LOCK_NB, released at
        once. A shared lock conflicts only with an exclusive one, so two
        processes testing the node at the same moment do not see each other
        as its driver. False also when the lock cannot be used on the node.
        The descriptor must not hold the node's lock itself (a shared lock
        would replace it). */
    virtual bool isNodeLockedElsewhere (int fd);

    /** The report descriptor, through the HIDIOCGRDESCSIZE and HIDIOCGRDESC
        ioctls; empty when they fail. */
    virtual std::optional<std::vector<std::uint8_t>> readReportDescriptor (int fd);

    /** read(2) and write(2): -1 with errno set on failure. */
    virtual long readNode (int fd, std::uint8_t* buffer, std::size_t size);
    virtual long writeNode (int fd, const std::uint8_t* data, std::size_t size);

    virtual bool nodeExists (const std::string& devNode);
};

} // namespace qvhid
