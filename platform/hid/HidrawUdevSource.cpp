/*
 * Loads libudev at run time with dlopen and resolves each entry point it needs into LibUdev. It
 * then wraps a udev context and a netlink monitor, filtered to the hidraw subsystem, as a
 * HidrawDeviceSource. createUdevHidrawSource returns null when the library, any symbol or the
 * monitor setup is missing. enumerate lists the hidraw devices present now, and readNotice turns
 * queued monitor events into add or remove notices. Both use describe to fill a HidrawNode from
 * the device and its parent in the "hid" subsystem. The source owns its LibUdev, and its
 * destructor releases the monitor and context before the table is closed.
 */
#include "hid/HidrawSystem.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

// libudev is opened at run time, so the plug-in loads (with the hardware link
// on its sysfs scan) on a system without it. Only the handful of functions
// below are used; their types are libudev's stable public interface.

namespace qvhid
{

namespace
{
    // Opaque tags: only pointers to them pass through the loaded functions, so their layouts are
    // never needed.
    struct udev;
    struct udev_enumerate;
    struct udev_list_entry;
    struct udev_device;
    struct udev_monitor;

    // Table of libudev entry points resolved by name from `handle`; each pointer stays null until
    // open() loads it.
    struct LibUdev
    {
        // Closing this handle in the destructor invalidates every function pointer below, so the
        // table must outlive all calls through it.
        void* handle = nullptr;

        udev* (*newContext)() = nullptr;
        udev* (*unrefContext) (udev*) = nullptr;
        udev_enumerate* (*enumerateNew) (udev*) = nullptr;
        int (*enumerateAddMatchSubsystem) (udev_enumerate*, const char*) = nullptr;
        int (*enumerateScanDevices) (udev_enumerate*) = nullptr;
        udev_list_entry* (*enumerateGetListEntry) (udev_enumerate*) = nullptr;
        udev_enumerate* (*enumerateUnref) (udev_enumerate*) = nullptr;
        udev_list_entry* (*listEntryGetNext) (udev_list_entry*) = nullptr;
        const char* (*listEntryGetName) (udev_list_entry*) = nullptr;
        udev_device* (*deviceNewFromSyspath) (udev*, const char*) = nullptr;
        const char* (*deviceGetDevnode) (udev_device*) = nullptr;
        const char* (*deviceGetSyspath) (udev_device*) = nullptr;
        const char* (*deviceGetAction) (udev_device*) = nullptr;
        udev_device* (*deviceGetParentWithSubsystemDevtype) (udev_device*, const char*, const char*) = nullptr;
        const char* (*deviceGetPropertyValue) (udev_device*, const char*) = nullptr;
        udev_device* (*deviceUnref) (udev_device*) = nullptr;
        udev_monitor* (*monitorNewFromNetlink) (udev*, const char*) = nullptr;
        int (*monitorFilterAddMatchSubsystemDevtype) (udev_monitor*, const char*, const char*) = nullptr;
        int (*monitorEnableReceiving) (udev_monitor*) = nullptr;
        int (*monitorGetFd) (udev_monitor*) = nullptr;
        udev_device* (*monitorReceiveDevice) (udev_monitor*) = nullptr;
        udev_monitor* (*monitorUnref) (udev_monitor*) = nullptr;

        template <typename Function>
        bool load (Function& function, const char* name)
        {
            // dlsym returns null for an absent symbol, which load reports as false.
            function = reinterpret_cast<Function> (::dlsym (handle, name));
            return function != nullptr;
        }

        bool open()
        {
            // RTLD_NOW resolves the library's undefined symbols before dlopen returns, so a broken
            // install fails here rather than at a later call; RTLD_LOCAL keeps its symbols out of
            // the global namespace.
            handle = ::dlopen ("libudev.so.1", RTLD_NOW | RTLD_LOCAL);

            if (handle == nullptr)
                return false;

            // The && chain stops at the first missing symbol and leaves the later pointers null;
            // the handle stays set, so the destructor still closes it.
            return load (newContext, "udev_new") && load (unrefContext, "udev_unref") && load (enumerateNew, "udev_enumerate_new") && load (enumerateAddMatchSubsystem, "udev_enumerate_add_match_subsystem") && load (enumerateScanDevices, "udev_enumerate_scan_devices") && load (enumerateGetListEntry, "udev_enumerate_get_list_entry") && load (enumerateUnref, "udev_enumerate_unref") && load (listEntryGetNext, "udev_list_entry_get_next") && load (listEntryGetName, "udev_list_entry_get_name") && load (deviceNewFromSyspath, "udev_device_new_from_syspath") && load (deviceGetDevnode, "udev_device_get_devnode") && load (deviceGetSyspath, "udev_device_get_syspath") && load (deviceGetAction, "udev_device_get_action") && load (deviceGetParentWithSubsystemDevtype, "udev_device_get_parent_with_subsystem_devtype") && load (deviceGetPropertyValue, "udev_device_get_property_value") && load (deviceUnref, "udev_device_unref") && load (monitorNewFromNetlink, "udev_monitor_new_from_netlink") && load (monitorFilterAddMatchSubsystemDevtype, "udev_monitor_filter_add_match_subsystem_devtype") && load (monitorEnableReceiving, "udev_monitor_enable_receiving") && load (monitorGetFd, "udev_monitor_get_fd") && load (monitorReceiveDevice, "udev_monitor_receive_device") && load (monitorUnref, "udev_monitor_unref");
        }

        ~LibUdev()
        {
            if (handle != nullptr)
                ::dlclose (handle);
        }
    };

    class UdevHidrawSource final : public HidrawDeviceSource
    {
    public:
        explicit UdevHidrawSource (std::unique_ptr<LibUdev> libToUse)
            : lib (std::move (libToUse))
        {
        }

        // Monitor before context, the reverse of creation; `lib` is a member, so it is destroyed
        // only after this body has run.
        ~UdevHidrawSource() override
        {
            if (monitor != nullptr)
                lib->monitorUnref (monitor);

            if (context != nullptr)
                lib->unrefContext (context);
        }

        // Must succeed before enumerate, getNoticeFd or readNotice, which use `context` and
        // `monitor` without checking them. Any failing step returns false and leaves what was
        // created for the destructor.
        bool start()
        {
            context = lib->newContext();

            if (context == nullptr)
                return false;

            monitor = lib->monitorNewFromNetlink (context, "udev");

            // A null devtype matches every devtype within hidraw; a negative descriptor also
            // counts as failure, since the fd is what callers poll.
            return monitor != nullptr && lib->monitorFilterAddMatchSubsystemDevtype (monitor, "hidraw", nullptr) >= 0 && lib->monitorEnableReceiving (monitor) >= 0 && lib->monitorGetFd (monitor) >= 0;
        }

        // Returns nullopt when the enumeration cannot be created or the match or scan fails, and
        // an empty vector when the scan succeeded but no device could be described.
        std::optional<std::vector<HidrawNode>> enumerate() override
        {
            auto* list = lib->enumerateNew (context);

            if (list == nullptr)
                return std::nullopt;

            std::optional<std::vector<HidrawNode>> nodes;

            if (lib->enumerateAddMatchSubsystem (list, "hidraw") >= 0 && lib->enumerateScanDevices (list) >= 0)
            {
                // The optional is engaged only after a successful scan, which is what lets the
                // caller tell failure from an empty bus.
                nodes.emplace();

                for (auto* entry = lib->enumerateGetListEntry (list); entry != nullptr; entry = lib->listEntryGetNext (entry))
                {
                    // Each entry's name is a sysfs path; a device that cannot be created from it
                    // is skipped.
                    auto* device = lib->deviceNewFromSyspath (context, lib->listEntryGetName (entry));

                    if (device == nullptr)
                        continue;

                    HidrawNode node;

                    if (describe (device, node))
                        nodes->push_back (std::move (node));

                    // Every device created above is released whether or not describe accepted it.
                    lib->deviceUnref (device);
                }
            }

            // The enumeration is released on both the success and the failure path before
            // returning.
            lib->enumerateUnref (list);
            return nodes;
        }

        // Callers poll this descriptor and then call readNotice until it returns nullopt.
        int getNoticeFd() override { return lib->monitorGetFd (monitor); }

        std::optional<Notice> readNotice() override
        {
            // The monitor's socket is non-blocking: null when nothing waits.
            while (auto* device = lib->monitorReceiveDevice (monitor))
            {
                // Events whose action is neither "add" nor "remove", and additions describe
                // rejects, leave `notice` empty; the loop then moves on to the next queued device.
                std::optional<Notice> notice;
                // A missing action becomes "" and matches neither branch.
                const std::string action (orEmpty (lib->deviceGetAction (device)));

                if (action == "add")
                {
                    Notice added;
                    added.kind = Notice::added;

                    if (describe (device, added.node))
                        notice = std::move (added);
                }
                else if (action == "remove")
                {
                    // Removal notices carry only the node and kernel paths: ids and serial are not
                    // read, and the notice is returned even when both paths are empty.
                    Notice removed;
                    removed.kind = Notice::removed;
                    removed.node.devNode = orEmpty (lib->deviceGetDevnode (device));
                    removed.node.kernelDevice = orEmpty (lib->deviceGetSyspath (device));
                    notice = std::move (removed);
                }

                lib->deviceUnref (device);

                if (notice)
                    return notice;
            }

            return std::nullopt;
        }

        const char* getName() const override { return "udev"; }

    private:
        // Constructing a std::string from a null pointer is undefined, so every optional libudev
        // string goes through here.
        static const char* orEmpty (const char* text) { return text != nullptr ? text : ""; }

        /** The node, its kernel path and the ids and serial of its HID device. */
        bool describe (udev_device* device, HidrawNode& node) const
        {
            const auto* devNode = lib->deviceGetDevnode (device);
            const auto* sysPath = lib->deviceGetSyspath (device);
            // Walks up to the nearest ancestor in the "hid" subsystem, where the HID_ID and
            // HID_UNIQ properties are read.
            auto* hid = lib->deviceGetParentWithSubsystemDevtype (device, "hid", nullptr); // owned by `device`

            if (devNode == nullptr || sysPath == nullptr || hid == nullptr)
                return false;

            // A missing or unparseable HID_ID drops the device from the list or the add notice.
            if (! parseHidId (lib->deviceGetPropertyValue (hid, "HID_ID"), node.vendorId, node.productId))
                return false;

            node.devNode = devNode;
            node.kernelDevice = sysPath;
            // A device without HID_UNIQ gets an empty serial number instead of being rejected.
            node.serialNumber = orEmpty (lib->deviceGetPropertyValue (hid, "HID_UNIQ"));
            return true;
        }

        std::unique_ptr<LibUdev> lib;
        udev* context = nullptr;
        udev_monitor* monitor = nullptr;
    };
} // namespace

// Returns null when libudev or any of its symbols cannot be loaded, or when start() fails.
std::unique_ptr<HidrawDeviceSource> createUdevHidrawSource()
{
    auto lib = std::make_unique<LibUdev>();

    if (! lib->open())
        return nullptr;

    auto source = std::make_unique<UdevHidrawSource> (std::move (lib));

    if (! source->start())
        return nullptr;

    return source;
}

} // namespace qvhid
