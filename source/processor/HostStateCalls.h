#pragma once

#include "parameters/ParamsManager.h"
#include "parameters/SavedSettings.h"
#include "qv_core/threads/QvPostedCalls.h"
#include <juce_events/juce_events.h>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

/**
    The host's two state calls, which a host may make on any thread.

    Writing a chunk never waits for another thread, and it holds every host
    write made before the call. On the message thread it first hands the
    host writes still waiting to the store, then reads the store; elsewhere
    it reads the copy that the parameter manager publishes after every
    operation that may change the saved settings (under a lock held for one
    copy at a time, and never by the audio thread), with the waiting host
    writes laid over it. Either way it serialises on the calling thread.

    Reading a chunk first reads the block, on the calling thread, over the
    current settings; a block that holds no state is refused there and changes
    nothing. What it gives is queued, and from that moment it is the
    instance's state: a chunk written afterwards, on any thread, is written
    from it, and only a newer state replaces it before it is applied. The
    message thread applies the newest queued state, whole:

    - on the message thread at once, before the call returns;
    - from another thread the call posts the application and waits for it,
      but not for long. The calling thread may hold something the message
      thread needs before it can get to the state (a lock the host takes in a
      call the plug-in makes on it, or the framework's message-manager lock);
      then the message thread cannot apply it until the call has returned.
      A call that runs out of time returns with the state queued. Until the
      message thread has handled anything since, calls from other threads do
      not wait at all: a host that loads a session of many instances while
      the message thread is held up stalls once, briefly, not once per
      instance, and waits again as soon as the message thread answers.

    A host state, applied before the call returns or later, shows the host no
    gesture, from its start until its recall ends it: the host learns the
    values from the state (a host reads them right after its set-state
    call), and a state applied late tells the host its values as changes,
    not as edits begun and ended while the host loads.

    Once the call has returned, every host write wins over the state: a
    state applied late drops only the host writes made before its call
    returned, and a chunk written while it is queued holds the writes made
    since. (Writes made while the call runs may lose to the state.) Once
    the state's own load has dropped the writes waiting, every write made
    after that drop lands after the state, whenever the call returns: a
    chunk written from then on holds those, so that it always holds what
    the store ends with. The store decides which writes it drops at the
    moment it replaces the values, under the lock the call notes its return
    with (it is the store's HostWriteKeeper): however late the message
    thread gets to the state, and whenever the call gave up waiting, the
    call's return is seen or comes after the drop. The end of a preset's
    restore that runs while the state waits behind it keeps those writes
    too.

    Which message thread answered is told by the message posted to it, not by
    the message manager's address: a message manager deleted with the
    message pending drops it, and one made afterwards at the same address
    was never asked.
*/
class HostStateCalls : private CalvexaParamsManager::HostWriteKeeper
{
public:
    /** `apply` makes a state the store's (CalvexaParamsManager::loadSettings
        with SettingsSource::hostState); it is called on the message thread.
        The calls are the store's HostWriteKeeper until they go. */
    HostStateCalls (CalvexaParamsManager& manager, std::function<void (const SavedSettings&)> apply);
    ~HostStateCalls() override;

    /** Any thread but the audio thread, first thing when the instance goes:
        no queued state is applied from now on, and an application running
        on the message thread has ended. */
    void stop() { lateApply.stop(); }

    /** Any thread; never waits for another thread. Replaces the block's
        contents with the state chunk of the current settings, host writes
        made before the call included. */
    void writeChunk (juce::MemoryBlock& destData);

    /** Any thread. Applies a state chunk, or queues it (see the class
        comment). Returns false, having changed and queued nothing, when the
        block holds no state. */
    bool readChunk (const void* data, int sizeInBytes);

    /** Message thread: applies the queued state now, if there is one. */
    void applyQueuedState();

    /** Any thread: whether a state waits for the message thread. */
    bool hasQueuedState() const;

    /** How long a call from another thread waits for the message thread to
        begin applying its state. */
    static constexpr int pickUpWaitMs = 200;

    /** How much longer it waits once the message thread has begun. */
    static constexpr int applyWaitMs = 500;

    /** Lets tests look at what the class keeps to itself; defined by the tests only. */
    struct TestAccess;

private:
    /** The queued state, else the store's settings (message thread) or the
        published copy (any other thread): what a block is read over. */
    SavedSettings currentSettings() const;

    /** The queued state, else the current settings with every host write
        made so far: what a chunk is written from. */
    SavedSettings settingsToSave();

    /** Makes `settings` the queued state; returns its number. */
    juce::uint64 enqueue (SavedSettings settings);

    /** Another thread: waits, within bounds, until the state numbered
        `number` is applied or replaced by a newer one. */
    void waitUntilApplied (juce::uint64 number);

    /** Another thread, as its call returns: while the state numbered
        `number` is still queued, the host writes made from now on are newer
        than it. */
    void noteCallReturned (juce::uint64 number);

    /** The writes made after the newest queued state's call returned are
        kept; none while that call runs, or when nothing is queued. In that
        state's own load it notes where the store drew the line. */
    void decideWhichHostWritesToKeep (const std::function<void (const CalvexaParamsManager::HostWriteCounts*)>& decide) override;

    /** Any thread: a wait for the message thread ran out. Until the message
        thread has handled something since, calls do not wait. */
    static void noteUnansweredWait();

    /** Any thread: whether the message thread has handled nothing since a
        wait for it last ran out. Shared by all instances, since they share
        the message thread. */
    static bool isMessageThreadKnownToBeHeldUp();

    /** How many waits for the message thread have run out in this process. */
    static int numUnansweredWaits();

    /** The counts after which host writes land after the queued state (see
        settingsToSave()), or null when every write made so far is dropped. */
    const CalvexaParamsManager::HostWriteCounts* writesKeptByQueuedState() const;

    CalvexaParamsManager& manager;
    const std::function<void (const SavedSettings&)> apply;

    mutable std::mutex lock;
    std::condition_variable progress;
    std::optional<SavedSettings> queued;
    std::optional<CalvexaParamsManager::HostWriteCounts> writesWhenQueuedCallReturned;

    // Where the queued state's own load drew the line between the host
    // writes it dropped and those that wait through it, once it has.
    std::optional<CalvexaParamsManager::HostWriteCounts> writesWhenQueuedLoadDropped;

    juce::uint64 queuedNumber = 0;  // the newest state queued
    juce::uint64 startedNumber = 0; // the newest state whose application began
    juce::uint64 appliedNumber = 0; // the newest state applied

    /** Applies the queued state on the message thread, for calls from other threads. */
    juce::QvPostedUpdater lateApply { [this] { applyQueuedState(); } };

    JUCE_DECLARE_NON_COPYABLE (HostStateCalls)
};
