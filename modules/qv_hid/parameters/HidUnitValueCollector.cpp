#include "qv_hid/parameters/HidUnitValueCollector.h"

#include "qv_core/threads/QvTickedTimer.h"

namespace juce
{

HidUnitValueCollector::HidUnitValueCollector (Array<HidUnitValueReceiver*> receiversInOrder)
    : receivers (std::move (receiversInOrder))
{
    startCollecting();

    for (auto* receiver : receivers)
        receiver->setCollector (this);

    timerTicks.start();
}

HidUnitValueCollector::~HidUnitValueCollector()
{
    // First, so that no collection or tick on the message thread is still
    // reading the objects when they are untied (or gone, once the owner
    // drops them).
    timerTicks.stop();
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

void HidUnitValueCollector::tickTimers()
{
    const auto now = QvTickedTimer::nowMs();

    for (auto* receiver : receivers)
        receiver->tickTimers (now);
}

} // namespace juce
