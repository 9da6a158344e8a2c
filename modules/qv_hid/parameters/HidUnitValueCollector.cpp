#include "qv_hid/parameters/HidUnitValueCollector.h"

namespace juce
{

HidUnitValueCollector::HidUnitValueCollector (Array<HidUnitValueReceiver*> receiversInOrder)
    : receivers (std::move (receiversInOrder))
{
    startCollecting();

    for (auto* receiver : receivers)
        receiver->setCollector (this);
}

HidUnitValueCollector::~HidUnitValueCollector()
{
    // First, so that no collection on the message thread is still reading
    // the objects when they are untied (or gone, once the owner drops them).
    stopCollecting();

    for (auto* receiver : receivers)
        receiver->setCollector (nullptr);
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
