/*
 * Tests a command manager that queues commands sent from any thread and hands them out on the
 * message thread, one per loop turn, offering each to its registered listeners newest first until
 * one returns true, and otherwise passing ownership to a virtual fallback. A shared EventLog
 * records every offer, fallback call and turn marker in order, so each test drains the message
 * queue and compares the log with the sequence it expects. CountedCommand counts destructions to
 * show when a command is freed. NamedListener and LoggingManager are set up per test through name
 * lists and an onOffer hook.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <qv_test/MessageLoop.h>

#include "qv_core/commands/CommandManager.h"

namespace
{

using juce::Identifier;
using juce::QvCommand;

// Everything the listeners, the fallback and the turn marker see, in order.
using EventLog = juce::StringArray;

// Counts destroyed commands, to show who frees a command and when.
struct CountedCommand final : QvCommand
{
    // Holds a reference to the counter, so the counter must outlive every command built with it;
    // each test declares it before sending.
    CountedCommand (const Identifier& commandName, std::atomic<int>& destroyedCount)
        : QvCommand (commandName)
        , destroyed (destroyedCount)
    {
    }

    // Each destruction adds one, so a test can tell whether a command was freed during dispatch,
    // after it, or by the manager's own destruction.
    ~CountedCommand() override { ++destroyed; }

    std::atomic<int>& destroyed;
};

// A listener that takes the commands it is given by name and logs every offer.
class NamedListener final : public juce::CommandListener
{
public:
    NamedListener (juce::String listenerName, juce::StringArray takenNames, EventLog& logToUse)
        : name (std::move (listenerName))
        , taken (std::move (takenNames))
        , log (logToUse)
    {
    }

    // The return value decides whether the command is taken; true stops the manager from offering
    // it to older listeners.
    bool commandListenerCallback (QvCommand* command) override
    {
        offeredOnMessageThread = offeredOnMessageThread && juce::MessageManager::existsAndIsCurrentThread();
        log.add (name + ":" + command->getName().toString());

        // The hook runs before the decision, so a test can act in the middle of a dispatch, for
        // example by removing a listener or sending another command, and then see the effect.
        if (onOffer)
            onOffer (*command);

        // With the fixture's lists, "params" takes "undo" and "menu" does not, so a newest-first
        // offer logs "menu:undo" and then "params:undo".
        return taken.contains (command->getName().toString());
    }

    std::function<void (QvCommand&)> onOffer;
    // Starts true and is only ever ANDed, so a single offer off the message thread leaves it false
    // for good.
    bool offeredOnMessageThread = true;

private:
    juce::String name;
    juce::StringArray taken;
    EventLog& log;
};

// A manager whose fallback logs the command and may keep it, as the plug-in
// instance keeps a device-selector request while no editor is open.
class LoggingManager final : public juce::CommandManager
{
public:
    explicit LoggingManager (EventLog& logToUse)
        : log (logToUse)
    {
    }

    // Owns any command that no listener took. Unless it is moved into kept, the command is
    // destroyed when this returns, which the untaken-command test counts as one destruction.
    void commandFallback (std::unique_ptr<QvCommand> command) override
    {
        log.add ("fallback:" + command->getName().toString());

        if (keepInFallback.contains (command->getName().toString()))
            kept = std::move (command);
    }

    juce::StringArray keepInFallback;
    // Holds at most one parked command; keeping a later one frees the earlier one.
    std::unique_ptr<QvCommand> kept;

private:
    EventLog& log;
};

std::unique_ptr<QvCommand> command (const char* name)
{
    return std::make_unique<QvCommand> (Identifier (name));
}

class CommandManagerTest : public ::testing::Test
{
protected:
    // Runs anything a test left posted, so it cannot fire during the next test.
    void TearDown() override { qv_test::drainMessageQueue(); }

    // Logs "|" once per message-loop turn, a fixed number of times, by posting
    // itself again each time it runs.
    void markTurns (int count)
    {
        if (count <= 0)
            return;

        // Each run posts only the next marker, so markers interleave with queued dispatches. With
        // three commands and four markers the log alternates and ends with two markers, which
        // shows one command per turn.
        juce::MessageManager::callAsync ([this, count] {
                                             log.add ("|");
                                             markTurns (count - 1); });
    }

    EventLog log;
    // The log is declared first because the manager and listeners hold references to it, and
    // members are built in declaration order.
    LoggingManager manager { log };
    NamedListener paramsManager { "params", { "copy", "paste", "pasteToAll", "undo", "redo" }, log };
    NamedListener mainMenu { "menu", { "showDeviceSelector" }, log };
};

TEST_F (CommandManagerTest, SendingDispatchesNothingBeforeTheMessageLoopRuns)
{
    manager.addCommandListener (&paramsManager);
    manager.sendCommand (command ("undo"));

    // Sending only queues the command; nothing is offered until the loop runs.
    EXPECT_TRUE (log.isEmpty());

    qv_test::drainMessageQueue();
    EXPECT_EQ (log, EventLog ({ "params:undo" }));
}

TEST_F (CommandManagerTest, HandlesOneCommandPerTurnInSendingOrder)
{
    manager.addCommandListener (&paramsManager);
    manager.sendCommand (command ("copy"));
    manager.sendCommand (command ("paste"));
    manager.sendCommand (command ("redo"));
    markTurns (4);

    qv_test::drainMessageQueue();
    EXPECT_EQ (log, EventLog ({ "params:copy", "|", "params:paste", "|", "params:redo", "|", "|" }));
}

TEST_F (CommandManagerTest, OffersNewestListenerFirstAndStopsAtTheFirstThatTakesIt)
{
    manager.addCommandListener (&paramsManager);
    manager.addCommandListener (&mainMenu);

    manager.sendCommand (command ("undo"));
    manager.sendCommand (command ("showDeviceSelector"));
    qv_test::drainMessageQueue();

    EXPECT_EQ (log, EventLog ({ "menu:undo", "params:undo", "menu:showDeviceSelector" }));
}

TEST_F (CommandManagerTest, UntakenCommandReachesTheFallbackAndIsDestroyedThere)
{
    std::atomic<int> destroyed { 0 };
    manager.addCommandListener (&paramsManager);
    manager.addCommandListener (&mainMenu);

    // This name is in neither list, so both listeners are offered it before the fallback receives
    // it.
    manager.sendCommand (std::make_unique<CountedCommand> ("Save preset as default", destroyed));
    qv_test::drainMessageQueue();

    EXPECT_EQ (log, EventLog ({ "menu:Save preset as default", "params:Save preset as default", "fallback:Save preset as default" }));
    EXPECT_EQ (destroyed, 1);
}

TEST_F (CommandManagerTest, TakenCommandIsDestroyedAfterTheListenerReturns)
{
    std::atomic<int> destroyed { 0 };
    int destroyedDuringOffer = -1;
    paramsManager.onOffer = [&] (QvCommand&) { destroyedDuringOffer = destroyed; };
    manager.addCommandListener (&paramsManager);

    manager.sendCommand (std::make_unique<CountedCommand> ("paste", destroyed));
    qv_test::drainMessageQueue();

    // A count of 0 inside the hook shows the command is still alive while the listener handles it.
    EXPECT_EQ (destroyedDuringOffer, 0);
    EXPECT_EQ (destroyed, 1);
    EXPECT_EQ (log, EventLog ({ "params:paste" }));
}

TEST_F (CommandManagerTest, CommandKeptByTheFallbackCanBeSentAgainOnceAListenerExists)
{
    // No editor yet: the device-selector request is parked by the fallback,
    // then re-sent when the editor's menu has registered.
    manager.keepInFallback.add ("showDeviceSelector");
    manager.addCommandListener (&paramsManager);

    manager.sendCommand (command ("showDeviceSelector"));
    qv_test::drainMessageQueue();
    ASSERT_NE (manager.kept, nullptr);

    manager.addCommandListener (&mainMenu);
    // Ownership goes back to the manager. "menu" is now the newest listener and takes the command.
    manager.sendCommand (std::move (manager.kept));
    qv_test::drainMessageQueue();

    EXPECT_EQ (log, EventLog ({ "params:showDeviceSelector", "fallback:showDeviceSelector", "menu:showDeviceSelector" }));
}

TEST_F (CommandManagerTest, ListenerAddedTwiceIsOfferedOnceAndRemovedListenerNever)
{
    manager.addCommandListener (&mainMenu);
    manager.addCommandListener (&paramsManager);
    // The log shows "params" offered before "menu", so the second add is ignored and "menu" keeps
    // its original, older place.
    manager.addCommandListener (&mainMenu);

    manager.sendCommand (command ("resetPreset"));
    qv_test::drainMessageQueue();

    manager.removeCommandListener (&mainMenu);
    manager.sendCommand (command ("revertHardwareSettings"));
    qv_test::drainMessageQueue();

    EXPECT_EQ (log, EventLog ({ "params:resetPreset", "menu:resetPreset", "fallback:resetPreset",
                                "params:revertHardwareSettings", "fallback:revertHardwareSettings" }));
}

TEST_F (CommandManagerTest, ListenerRemovedDuringADispatchIsNotOfferedThatCommand)
{
    // An editor closed by a command: the menu goes before the parameter
    // manager would pass the command on to it.
    manager.addCommandListener (&mainMenu);
    manager.addCommandListener (&paramsManager);
    // "params" is newest, so it is offered first. Its hook removes "menu" before the manager
    // reaches it, so the command falls straight to the fallback.
    paramsManager.onOffer = [&] (QvCommand&) { manager.removeCommandListener (&mainMenu); };

    manager.sendCommand (command ("Load hidden preset"));
    qv_test::drainMessageQueue();

    EXPECT_EQ (log, EventLog ({ "params:Load hidden preset", "fallback:Load hidden preset" }));
}

TEST_F (CommandManagerTest, CommandSentWhileHandlingWaitsBehindTheQueue)
{
    manager.addCommandListener (&paramsManager);
    paramsManager.onOffer = [&] (QvCommand& offered) {
        // The new command is queued behind "undo", which gives the logged order copy, undo,
        // pasteToAll.
        if (offered.getName() == Identifier ("copy"))
            manager.sendCommand (command ("pasteToAll"));
    };

    manager.sendCommand (command ("copy"));
    manager.sendCommand (command ("undo"));
    qv_test::drainMessageQueue();

    EXPECT_EQ (log, EventLog ({ "params:copy", "params:undo", "params:pasteToAll" }));
}

TEST_F (CommandManagerTest, DestroyingTheManagerDropsQueuedCommandsUnoffered)
{
    std::atomic<int> destroyed { 0 };

    {
        LoggingManager doomed (log);
        doomed.addCommandListener (&paramsManager);
        doomed.sendCommand (std::make_unique<CountedCommand> ("undo", destroyed));
        doomed.sendCommand (std::make_unique<CountedCommand> ("redo", destroyed));
    }

    // Both commands are freed when the scope ends, and the drain afterwards shows that neither is
    // ever offered.
    EXPECT_EQ (destroyed, 2);
    qv_test::drainMessageQueue();
    EXPECT_TRUE (log.isEmpty());
}

TEST (CommandNames, CompareByName)
{
    // Commands compare equal exactly when their names match.
    EXPECT_EQ (QvCommand (Identifier ("undo")), QvCommand (Identifier ("undo")));
    EXPECT_NE (QvCommand (Identifier ("undo")), QvCommand (Identifier ("redo")));
    EXPECT_NE (QvCommand (Identifier ("Save hidden preset")), QvCommand (Identifier ("Load hidden preset")));
}

//==============================================================================
class CommandHandOffThreaded : public CommandManagerTest
{
};

TEST_F (CommandHandOffThreaded, CommandsFromOtherThreadsAreDispatchedOnTheMessageThreadInOrder)
{
    constexpr int numThreads = 4;
    constexpr int commandsPerThread = 50;

    std::atomic<int> destroyed { 0 };
    manager.addCommandListener (&paramsManager);

    std::vector<std::thread> senders;

    for (int t = 0; t < numThreads; ++t)
        senders.emplace_back ([&, t] {
                                  for (int i = 0; i < commandsPerThread; ++i)
                                      manager.sendCommand (std::make_unique<CountedCommand> (
                                          Identifier ("t" + juce::String (t) + "_" + juce::String (i)), destroyed)); });

    // Commands from this thread are mixed in while the others send.
    for (int i = 0; i < commandsPerThread; ++i)
        manager.sendCommand (std::make_unique<CountedCommand> (Identifier ("m_" + juce::String (i)), destroyed));

    for (auto& sender : senders)
        sender.join();

    constexpr int total = (numThreads + 1) * commandsPerThread;
    // No name matches the listener's list, so every command reaches the fallback and is destroyed.
    // The loop waits for all 5 × 50 = 250 destructions.
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return destroyed == total; },
                                               5000));
    EXPECT_TRUE (paramsManager.offeredOnMessageThread);
    // Each of the 250 commands logs one offer and one fallback entry, giving 500.
    ASSERT_EQ (log.size(), 2 * total); // offered to the listener, then the fallback

    // Each sender's commands arrive in the order it sent them.
    for (const juce::String prefix : { "t0_", "t1_", "t2_", "t3_", "m_" })
    {
        int expectedNext = 0;

        for (const auto& entry : log)
        {
            // Only fallback entries are checked, one per command. Order is checked within each
            // sender, not across senders.
            if (entry.startsWith ("fallback:" + prefix))
            {
                // For "fallback:t2_7", the text after "t2_" gives 7, which must equal the next
                // expected index.
                EXPECT_EQ (entry.fromFirstOccurrenceOf (prefix, false, false).getIntValue(), expectedNext++) << entry;
            }
        }

        EXPECT_EQ (expectedNext, commandsPerThread) << prefix;
    }
}

TEST_F (CommandHandOffThreaded, SenderDoesNotWaitForTheMessageThread)
{
    manager.addCommandListener (&mainMenu);
    juce::WaitableEvent sent;

    // The message thread is blocked here, not running its loop, while the
    // other thread sends: the send must still return.
    std::thread sender ([&] {
                            manager.sendCommand (command ("showDeviceSelector"));
                            sent.signal(); });

    // The message thread waits here without pumping its loop. The 2000 ms timeout returns false if
    // the send blocks until the message thread runs.
    const bool returned = sent.wait (2000);
    sender.join();
    ASSERT_TRUE (returned);
    EXPECT_TRUE (log.isEmpty());

    // The queued command is offered only once the loop runs.
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return log.size() == 1; }));
    EXPECT_EQ (log, EventLog ({ "menu:showDeviceSelector" }));
    EXPECT_TRUE (mainMenu.offeredOnMessageThread);
}

} // namespace
