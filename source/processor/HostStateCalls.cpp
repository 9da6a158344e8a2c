#include "processor/HostStateCalls.h"
#include "parameters/ParamsManager.h"
#include "processor/StateTree.h"
#include <chrono>

namespace
{
/** True on the message thread, and where there is no message manager at
    all: then no other thread could apply anything. */
bool callerIsMessageThread()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread();
}

juce::int64 monotonicMs()
{
    using namespace std::chrono;
    return (juce::int64) duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count() + 1;
}
} // namespace

std::atomic<juce::int64> HostStateCalls::lastUnansweredWaitMs { 0 };

HostStateCalls::HostStateCalls (CalvexaParamsManager& m, std::function<void (const SavedSettings&)> applyState)
    : manager (m)
    , apply (std::move (applyState))
{
}

HostStateCalls::~HostStateCalls()
{
    cancelPendingUpdate();
}

SavedSettings HostStateCalls::currentSettings() const
{
    const std::lock_guard<std::mutex> guard (lock);

    if (queued.has_value())
        return *queued;

    return callerIsMessageThread() ? manager.getSavedSettings() : manager.getPublishedSettings();
}

bool HostStateCalls::hasQueuedState() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return queued.has_value();
}

void HostStateCalls::writeChunk (juce::MemoryBlock& destData) const
{
    StateTree::writeState (currentSettings(), destData);
}

bool HostStateCalls::readChunk (const void* data, int sizeInBytes)
{
    // Read on the calling thread: a refused block never reaches the queue.
    auto reading = StateTree::readSettings (currentSettings(), data, sizeInBytes, false);

    if (reading.result != StateTree::ReadResult::applied)
        return false;

    const auto number = enqueue (std::move (reading.settings));

    if (callerIsMessageThread())
    {
        applyQueuedState();
        return true;
    }

    triggerAsyncUpdate();
    waitUntilApplied (number);
    return true;
}

juce::uint64 HostStateCalls::enqueue (SavedSettings settings)
{
    const std::lock_guard<std::mutex> guard (lock);
    queued = std::move (settings);
    return ++queuedNumber;
}

void HostStateCalls::applyQueuedState()
{
    jassert (callerIsMessageThread());

    std::optional<SavedSettings> state;
    juce::uint64 number = 0;

    {
        const std::lock_guard<std::mutex> guard (lock);

        if (! queued.has_value())
            return;

        state = queued;
        number = queuedNumber;
        startedNumber = juce::jmax (startedNumber, number);
    }

    progress.notify_all();

    // The state stays queued, and so the one other threads read, until it is
    // in the store and published.
    apply (*state);

    {
        const std::lock_guard<std::mutex> guard (lock);

        if (queuedNumber == number)
            queued.reset();

        appliedNumber = juce::jmax (appliedNumber, number);
    }

    progress.notify_all();
}

void HostStateCalls::waitUntilApplied (juce::uint64 number)
{
    // A thread that holds the message manager's lock keeps the message thread
    // from running anything until it lets go.
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
        return;

    const auto lastUnanswered = lastUnansweredWaitMs.load();

    if (lastUnanswered != 0 && monotonicMs() - lastUnanswered < noWaitAfterUnansweredMs)
        return;

    std::unique_lock<std::mutex> guard (lock);
    auto settled = [&] { return appliedNumber >= number || queuedNumber != number; };

    // First for the message thread to take the state up, then, since it is
    // not stuck, a while longer for it to finish.
    const auto pickedUp = progress.wait_for (guard, std::chrono::milliseconds (pickUpWaitMs),
                                             [&] { return settled() || startedNumber >= number; });

    if (pickedUp && progress.wait_for (guard, std::chrono::milliseconds (applyWaitMs), settled))
        return;

    lastUnansweredWaitMs = monotonicMs();
}
