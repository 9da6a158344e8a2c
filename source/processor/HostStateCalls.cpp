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

/** Tells the store that a host's state call is under way, until it returns. */
class StateCallUnderway
{
public:
    explicit StateCallUnderway (CalvexaParamsManager& m)
        : manager (m)
    {
        manager.noteHostStateCallBegins();
    }

    ~StateCallUnderway() { manager.noteHostStateCallReturned(); }

private:
    CalvexaParamsManager& manager;
    JUCE_DECLARE_NON_COPYABLE (StateCallUnderway)
};

/** What the state calls know of the message thread's progress since a wait
    for it last ran out, shared by every instance of the process. A wait that
    runs out posts a message; until the message thread has handled it, the
    message thread is held up (or busy with everything posted before it).

    The evidence is the message itself: the watch holds only a weak
    reference to the question the message carries. When the message is
    handled, or dropped unhandled because its message manager was deleted,
    the question goes, and so does the evidence: a message manager made
    afterwards (at whatever address) was never asked. */
struct MessageThreadWatch
{
    struct Question
    {
        std::atomic<bool> answered { false };
    };

    std::mutex lock;
    std::weak_ptr<Question> pending; // of the message posted when a wait last ran out
    int unansweredWaits = 0;         // ever, for tests

    /** The question still waiting for the message thread, if any. */
    std::shared_ptr<Question> pendingQuestion()
    {
        auto question = pending.lock();
        return question != nullptr && ! question->answered.load() ? question : nullptr;
    }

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

    // Already asking the message thread: its answer will do.
    if (watch.pendingQuestion() != nullptr)
        return;

    // Only the message holds the question, so it goes with the message.
    auto question = std::make_shared<MessageThreadWatch::Question>();
    watch.pending = question;

    if (! juce::MessageManager::callAsync ([question] { question->answered = true; }))
        watch.pending.reset();
}

bool HostStateCalls::isMessageThreadKnownToBeHeldUp()
{
    auto& watch = MessageThreadWatch::get();
    const std::lock_guard<std::mutex> guard (watch.lock);
    return watch.pendingQuestion() != nullptr;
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
    manager.setHostWriteKeeper (this);
}

HostStateCalls::~HostStateCalls()
{
    stop();
    manager.setHostWriteKeeper (nullptr);
}

void HostStateCalls::decideWhichHostWritesToKeep (const std::function<void (const CalvexaParamsManager::HostWriteCounts*)>& decide)
{
    // Under the lock noteCallReturned() takes: the store drops writes either
    // before a call notes its return (they were made while it ran) or with
    // its counts.
    const std::lock_guard<std::mutex> guard (lock);
    decide (queued.has_value() && writesWhenQueuedCallReturned.has_value() ? &*writesWhenQueuedCallReturned : nullptr);

    // The queued state's own load (its application began, and a state stays
    // queued until its application ends): the writes the store still waits
    // for from here on wait through the load and land after it, also when
    // its call returns later, with counts that already include some of them.
    if (queued.has_value() && startedNumber == queuedNumber)
        writesWhenQueuedLoadDropped = manager.countHostWritesTaken();
}

const CalvexaParamsManager::HostWriteCounts* HostStateCalls::writesKeptByQueuedState() const
{
    if (writesWhenQueuedLoadDropped.has_value())
        return &*writesWhenQueuedLoadDropped;

    return writesWhenQueuedCallReturned.has_value() ? &*writesWhenQueuedCallReturned : nullptr;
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

        // Host writes made before a queued state's call returned, or before
        // its load dropped them, are dropped when it lands; those made since
        // land after it.
        if (queued.has_value())
        {
            auto settings = *queued;

            if (const auto* keptSince = writesKeptByQueuedState())
                manager.layHostWritesMadeSince (settings, *keptSince);

            return settings;
        }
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
    const StateCallUnderway underway (manager);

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

    lateApply.triggerAsyncUpdate();
    waitUntilApplied (number);
    noteCallReturned (number);
    return true;
}

juce::uint64 HostStateCalls::enqueue (SavedSettings settings)
{
    const std::lock_guard<std::mutex> guard (lock);
    queued = std::move (settings);
    writesWhenQueuedCallReturned.reset();
    writesWhenQueuedLoadDropped.reset();
    return ++queuedNumber;
}

void HostStateCalls::noteCallReturned (juce::uint64 number)
{
    // Under the lock the store decides which host writes to drop with: it
    // drops them either before this (all the writes waiting are older than
    // the call's return) or keeping those made after these counts.
    const std::lock_guard<std::mutex> guard (lock);

    if (queued.has_value() && queuedNumber == number)
        writesWhenQueuedCallReturned = manager.countHostWritesMade();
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
    // in the store and published. Which host writes it keeps is decided when
    // the store drops them, not here: the call may return in between.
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
