#pragma once

#include "hid/HidBackend.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace juce
{

class HidManager;

/** Holds the HID manager's device filter and its backend, and routes the
    backend's callbacks (all on the HID thread) to the manager. */
class HidIOAccessor
{
public:
    HidIOAccessor (HidManager& owner, uint16 vendorId, uint16 productId,
                   std::unique_ptr<qvhid::HidBackend> backend);
    ~HidIOAccessor();

    uint16 getVendorId() const noexcept { return vendorId; }
    uint16 getProductId() const noexcept { return productId; }

    /** Null when no backend was given. */
    qvhid::HidBackend* getBackend() const noexcept { return backend.get(); }

    /** Opens the backend with this filter; false if it cannot be used. */
    bool openBackend();

    /** Closes the backend if it is open. */
    void closeBackend();

    bool isBackendOpen() const noexcept { return backendOpen; }

    /** Backend callbacks; context is the HidManager for the first two and the
        HidDevice for input reports. */
    static void Handle_DeviceMatchingCallback (void* context, qvhid::DeviceRef device);
    static void Handle_RemovalCallback (void* context, qvhid::DeviceRef device);
    static void Handle_InputReportCallback (void* context, qvhid::DeviceRef device,
                                            const std::uint8_t* report, int length);

private:
    HidManager& owner;
    const uint16 vendorId, productId;
    std::unique_ptr<qvhid::HidBackend> backend;
    bool backendOpen = false;

    JUCE_DECLARE_NON_COPYABLE (HidIOAccessor)
};

} // namespace juce
