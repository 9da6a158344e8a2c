#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace juce
{

/**
    Whether the calls an object hands out may still run: posted messages,
    answers of dialogs it opened. The object and every call share one
    lifeline, and a call holds the lifeline, never the object, so a call
    that comes after the object has gone only finds out that it is stopped.

    stop() forbids every later call and waits while one runs on another
    thread: a host may drop a plug-in instance on its own thread while the
    message thread works for it. It never waits for a call that has not
    begun, so it returns while the message thread is parked under the
    framework's message-manager lock (which the stopping thread may hold).
    Called on a thread from inside one of the calls, it does not wait for
    that one, which is further up that thread's stack.

    Made with std::make_shared; calls run on any thread but the audio thread.
*/
class QvLifeline
{
public:
    /** Runs `call` unless stopped; stop() waits for it meanwhile. */
    void runIfLive (const std::function<void()>& call);

    /** Nothing runs from now on; a call under way on another thread is
        waited for. Calling it again does nothing more. */
    void stop();

    bool isStopped() const;

private:
    bool enter();
    void leave();

    mutable std::mutex lock;
    std::condition_variable ended;
    bool stopped = false;
    std::vector<std::thread::id> running; // one entry per call under way
};

} // namespace juce
