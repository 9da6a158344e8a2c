#include "processor/HostStateCalls.h"
#include "parameters/ParamsManager.h"
#include "processor/StateTree.h"
#include <chrono>
#include <memory>

namespace
{
/** True on the message thread, and where there is no message manager at
    all: then no other thread could apply anything. */
bool callerIsMessageThread()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread();
}

/** What the state calls know of the message thread's progress since a wait
    for it last ran out, shared by every instance of the process. A wait that
    runs out posts a message; until the message thread has handled it, the
    message thread is held up (or busy with everything posted before it).
    The evidence belongs to the message manager it was posted to: a manager
    made afterwards never received it. */
struct MessageThreadWatch
{
    std::mutex lock;
    std::shared_ptr<std::atomic<bool>> answer; // of the message posted when a wait last ran out
    juce::MessageManager* askedManager = nullptr;
    int unansweredWaits = 0; // ever, for tests

    static MessageThreadWatch& get()
    {
        static MessageThreadWatch watch;
        return watch;
    }
};
} // namespace

void HostStateCalls::noteUnansweredWait()
{
    auto& watch = MessageThreadWatch::get();
    const std::lock_guard<std::mutex> guard (watch.lock);
    ++watch.unansweredWaits;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    // Already asking this message thread: its answer will do.
    if (watch.answer != nullptr && ! watch.answer->load() && watch.askedManager == messageManager)
        return;

    auto answer = std::make_shared<std::atomic<bool>> (false);
    watch.answer.reset();

    if (messageManager != nullptr && juce::MessageManager::callAsync ([answer] { answer->store (true); }))
    {
        watch.answer = std::move (answer);
        watch.askedManager = messageManager;
    }
}

bool HostStateCalls::isMessageThreadKnownToBeHeldUp()
{
    auto& watch = MessageThreadWatch::get();
    const std::lock_guard<std::mutex> guard (watch.lock);

    if (watch.answer == nullptr)
        return false;

    if (watch.answer->load() || watch.askedManager != juce::MessageManager::getInstanceWithoutCreating())
    {
        watch.answer.reset();
        return false;
    }

    return true;
}

int HostStateCalls::numUnansweredWaits()
{
    auto& watch = MessageThreadWatch::get();
    const std::lock_guard<std::mutex> guard (watch.lock);
    return watch.unansweredWaits;
}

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

SavedSettings HostStateCalls::settingsToSave()
{
    {
        const std::lock_guard<std::mutex> guard (lock);

        // Host writes made before a queued state are dropped when it lands.
        if (queued.has_value())
            return *queued;
    }

    if (callerIsMessageThread())
    {
        manager.collectPendingHostWrites();
        return manager.getSavedSettings();
    }

    return manager.getPublishedSettingsWithHostWrites();
}

bool HostStateCalls::hasQueuedState() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return queued.has_value();
}

void HostStateCalls::writeChunk (juce::MemoryBlock& destData)
{
    StateTree::writeState (settingsToSave(), destData);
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

    // Decided per call: a message thread that has answered since the last
    // wait ran out is waited for again.
    if (isMessageThreadKnownToBeHeldUp())
        return;

    std::unique_lock<std::mutex> guard (lock);
    auto settled = [&] { return appliedNumber >= number || queuedNumber != number; };

    // First for the message thread to take the state up, then, since it is
    // not stuck, a while longer for it to finish.
    const auto pickedUp = progress.wait_for (guard, std::chrono::milliseconds (pickUpWaitMs),
                                             [&] { return settled() || startedNumber >= number; });

    if (pickedUp && progress.wait_for (guard, std::chrono::milliseconds (applyWaitMs), settled))
        return;

    guard.unlock();
    noteUnansweredWait();
}
