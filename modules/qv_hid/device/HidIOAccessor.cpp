/*
 * Forwards backend events to the HID manager: openBackend registers the matching and removal
 * handlers with the manager as context, and each static handler casts that context back. Input
 * reports arrive with the device record as context and reach the manager through the record's
 * owner.
 */
#include "qv_hid/device/HidIOAccessor.h"
#include "qv_hid/device/HidManager.h"

namespace juce
{

HidIOAccessor::HidIOAccessor (HidManager& ownerToUse, uint16 vendor, uint16 product,
                              std::unique_ptr<qvhid::HidBackend> backendToUse)
    : owner (ownerToUse)
    , vendorId (vendor)
    , productId (product)
    , backend (std::move (backendToUse))
{
}

HidIOAccessor::~HidIOAccessor()
{
    closeBackend();
}

bool HidIOAccessor::openBackend()
{
    if (backend == nullptr)
        return false;

    // The result is stored so that closeBackend calls close only on a backend that did open.
    backendOpen = backend->open (vendorId, productId, &Handle_DeviceMatchingCallback,
                                 &Handle_RemovalCallback, &owner);
    return backendOpen;
}

void HidIOAccessor::closeBackend()
{
    if (backend != nullptr && backendOpen)
        backend->close();

    // Cleared in every case, so a second close, including the one in the destructor, does nothing.
    backendOpen = false;
}

void HidIOAccessor::Handle_DeviceMatchingCallback (void* context, qvhid::DeviceRef device)
{
    static_cast<HidManager*> (context)->deviceMatched (device);
}

void HidIOAccessor::Handle_RemovalCallback (void* context, qvhid::DeviceRef device)
{
    static_cast<HidManager*> (context)->deviceRemoved (device);
}

void HidIOAccessor::Handle_InputReportCallback (void* context, qvhid::DeviceRef device,
                                                const std::uint8_t* report, int length)
{
    // The record stays in the manager's list while its callback is registered.
    auto* record = static_cast<HidDevice*> (context);
    record->owner.inputReportReceived (*record, device, report, length);
}

} // namespace juce
