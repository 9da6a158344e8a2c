#include "qv_hid/parameters/HidUnitValueCollector.h"

namespace juce
{

HidUnitValueCollector::HidUnitValueCollector (Array<HidUnitValueReceiver*> receiversInOrder)
    : receivers (std::move (receiversInOrder))
{
    startPolling();
}

int HidUnitValueCollector::collectPending()
{
    int collected = 0;

    for (auto* receiver : receivers)
        if (receiver->collectPendingFromUnit())
            ++collected;

    return collected;
}

} // namespace juce
