#pragma once

namespace juce
{

/**
    The collectors of the process (QvWakeableCollector, QvPollingCollector):
    the list the message thread collects from, when the shared descriptor
    rings or on one process-wide 10 ms tick.

    Collectors join and leave on any thread: a host builds and drops plug-in
    instances on its own threads while the message thread collects for the
    others. One lock guards the list; it is never held while a collector
    collects (a collection may reach the host, and collectors may join or
    leave from inside one), and the threads that hand values over (the HID
    thread, the audio thread) never take it.

    Leaving waits while another thread collects the leaving collector, and
    once leave() has returned the collector is never called again. So a
    collector leaves first in its derived destructor, before anything its
    collection uses goes. A collector that leaves from inside a collection on
    the same thread (its own or another's) does not wait for it.

    The tick is one framework timer that lives as long as the process: a timer
    of each collector could still be called by the framework after it was
    stopped and destroyed on another thread.
*/
class QvCollectorRoster
{
public:
    static constexpr int tickIntervalMs = 10;

    /** How the message thread comes to collect a member. */
    enum class Source
    {
        rung,  ///< when the shared descriptor rings
        ticked ///< every tickIntervalMs
    };

    /** What the roster calls. */
    class Member
    {
    public:
        virtual ~Member() = default;

        /** Message thread, when the member's source calls. */
        virtual void collectFromRoster() = 0;
    };

    /** Any thread but the audio thread. From now on collectFromRoster() may
        run on the message thread at any time. */
    static void join (Member& member, Source source);

    /** Any thread but the audio thread: removes the member; on another thread
        than the message thread's collection of it, waits for it to end. */
    static void leave (Member& member);

    /** Message thread: collects every member of that source. */
    static void collect (Source source);
};

} // namespace juce
