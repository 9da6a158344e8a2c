#include "qv_core/threads/QvCollectorRoster.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace juce
{

namespace
{
    using Source = QvCollectorRoster::Source;
    using Member = QvCollectorRoster::Member;

    class Roster
    {
    public:
        static Roster& get()
        {
            static Roster roster;
            return roster;
        }

        void join (Member& member, Source source)
        {
            const std::lock_guard<std::mutex> guard (lock);
            members.push_back ({ &member, source });

            if (source == Source::ticked && ++numTicked == 1)
                ticker.startTimer (QvCollectorRoster::tickIntervalMs);
        }

        void leave (Member& member)
        {
            std::unique_lock<std::mutex> guard (lock);
            const auto found = std::find_if (members.begin(), members.end(), [&] (const Entry& e) { return e.member == &member; });

            if (found != members.end())
            {
                if (found->source == Source::ticked && --numTicked == 0)
                    ticker.stopTimer();

                members.erase (found);
            }

            // A collection on this very thread is further up the caller's stack:
            // waiting for it would never end.
            const auto caller = std::this_thread::get_id();
            collectionEnded.wait (guard, [&] {
                return std::none_of (running.begin(), running.end(), [&] (const Collection& c) {
                    return c.member == &member && c.thread != caller;
                });
            });
        }

        void collect (Source source)
        {
            std::vector<Member*> snapshot;

            {
                const std::lock_guard<std::mutex> guard (lock);

                for (auto& e : members)
                    if (e.source == source)
                        snapshot.push_back (e.member);
            }

            // A member may leave (and another join) while one collects: each is
            // asked again whether it is still a member right before.
            for (auto* member : snapshot)
                collectIfMember (member);
        }

    private:
        struct Entry
        {
            Member* member;
            Source source;
        };

        struct Collection
        {
            const Member* member;
            std::thread::id thread;

            bool operator== (const Collection& other) const noexcept { return member == other.member && thread == other.thread; }
        };

        /** Ends a collection's record when the collection returns. */
        struct Running
        {
            ~Running()
            {
                {
                    const std::lock_guard<std::mutex> guard (roster.lock);
                    auto& r = roster.running;
                    r.erase (std::find (r.rbegin(), r.rend(), collection).base() - 1);
                }

                roster.collectionEnded.notify_all();
            }

            Roster& roster;
            const Collection collection;
        };

        struct Ticker : Timer
        {
            void timerCallback() override { Roster::get().collect (Source::ticked); }
        };

        /** Message thread: collects the member unless it has left. The member is
        not touched after its collection returns: it may have been dropped
        inside. */
        void collectIfMember (Member* member)
        {
            const Collection collection { member, std::this_thread::get_id() };

            {
                const std::lock_guard<std::mutex> guard (lock);

                if (std::none_of (members.begin(), members.end(), [&] (const Entry& e) { return e.member == member; }))
                    return;

                running.push_back (collection);
            }

            const Running mark { *this, collection };
            member->collectFromRoster();
        }

        std::mutex lock;
        std::condition_variable collectionEnded;
        std::vector<Entry> members;
        std::vector<Collection> running; // collections under way, innermost last
        int numTicked = 0;
        Ticker ticker; // started while a member is ticked; lives as long as the process
    };
} // namespace

void QvCollectorRoster::join (Member& member, Source source)
{
    Roster::get().join (member, source);
}

void QvCollectorRoster::leave (Member& member)
{
    Roster::get().leave (member);
}

void QvCollectorRoster::collect (Source source)
{
    Roster::get().collect (source);
}

} // namespace juce
