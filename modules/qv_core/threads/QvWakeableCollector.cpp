#include "qv_core/threads/QvWakeableCollector.h"

#include <mutex>
#include <utility>

#if JUCE_LINUX
#include <sys/eventfd.h>
#include <unistd.h>
#endif

namespace juce
{

/** One event descriptor, watched by the message thread's event loop, that
    every collector of the process rings. It lives while any collector uses
    it, and is made and dropped on any thread.

    JUCE's event loop is told about the descriptor on the message thread only:
    telling it calls its listeners, among them the plug-in wrapper's handler
    that hands the descriptors to the host's run loop, and neither is guarded
    against other threads. A doorbell made elsewhere is watched once the
    message thread has taken the posted request; a ring before that leaves the
    descriptor readable, so it is answered as soon as the loop watches it. The
    descriptor is closed only after the loop stopped watching it, so a new one
    never reuses a number the loop still watches. */
class QvWakeableCollector::Doorbell
{
public:
    /** Any thread: the process's doorbell, made by the first collector that
        asks; null when the message thread cannot be woken this way. */
    static std::shared_ptr<Doorbell> getShared()
    {
        static std::mutex lock;
        static std::weak_ptr<Doorbell> shared;

        std::shared_ptr<Doorbell> doorbell;
        bool made = false;

        {
            const std::lock_guard<std::mutex> guard (lock);
            doorbell = shared.lock();

            if (doorbell == nullptr)
            {
                doorbell = create();
                shared = doorbell;
                made = doorbell != nullptr;
            }
        }

        // Outside the lock: on the message thread, the event loop tells the
        // host's run loop at once.
        if (made)
            watch (doorbell);

        return doorbell;
    }

    /** Any thread. */
    ~Doorbell()
    {
        onMessageThread ([d = descriptor] { d->stopWatching(); });
    }

    /** Any thread but the audio thread. Only the first ring before the
        message thread answers writes to the descriptor. */
    void ring() noexcept
    {
#if JUCE_LINUX
        if (! ringing.exchange (true, std::memory_order_acq_rel))
        {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write (descriptor->fd, &one, sizeof (one));
        }
#endif
    }

private:
    /** Any thread: a doorbell that nothing watches yet; null when the
        message thread cannot be woken this way. */
    static std::shared_ptr<Doorbell> create()
    {
#if JUCE_LINUX
        // JUCE's event loop exists as long as the message manager does.
        if (MessageManager::getInstanceWithoutCreating() == nullptr)
            return {};

        const auto fd = ::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC);

        if (fd < 0)
            return {};

        return std::shared_ptr<Doorbell> (new Doorbell (std::make_shared<Descriptor> (fd)));
#else
        return {};
#endif
    }

    /** Any thread, once, right after create(): the message thread's event
        loop watches the doorbell from now on, or from when the message thread
        takes the request. */
    static void watch (const std::shared_ptr<Doorbell>& doorbell)
    {
        onMessageThread ([weak = std::weak_ptr<Doorbell> (doorbell)] {
            if (auto self = weak.lock())
                self->startWatching (weak);
        });
    }

    /** The descriptor, kept open while the event loop watches it: the loop's
        callback and the requests posted to the message thread hold it too. */
    struct Descriptor
    {
        explicit Descriptor (int d)
            : fd (d) {}

        ~Descriptor()
        {
#if JUCE_LINUX
            ::close (fd);
#endif
        }

        /** Takes the pending rings off the descriptor. */
        void drain() const noexcept
        {
#if JUCE_LINUX
            std::uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read (fd, &count, sizeof (count));
#endif
        }

        /** Message thread. */
        void stopWatching()
        {
#if JUCE_LINUX
            if (std::exchange (watched, false))
                LinuxEventLoop::unregisterFdCallback (fd);
#endif
        }

        const int fd;
        bool watched = false; // message thread
    };

    explicit Doorbell (std::shared_ptr<Descriptor> d)
        : descriptor (std::move (d)) {}

    /** Runs `request` on the message thread: now when called there, else
        posted. If it cannot be posted (the message manager is going), it is
        dropped, and with it what it holds. */
    template <typename Request>
    static void onMessageThread (Request&& request)
    {
        if (MessageManager::existsAndIsCurrentThread())
            request();
        else
            MessageManager::callAsync (std::forward<Request> (request));
    }

    /** Message thread. */
    void startWatching (std::weak_ptr<Doorbell> self)
    {
#if JUCE_LINUX
        LinuxEventLoop::registerFdCallback (descriptor->fd, [self = std::move (self), d = descriptor] (int) {
            // Kept alive for the whole call, even if the last collector goes
            // while it collects. Once the doorbell has gone, the rings are
            // only taken off until the loop stops watching.
            if (auto doorbell = self.lock())
                doorbell->answer();
            else
                d->drain();
        });
        descriptor->watched = true;
#endif
    }

    /** Message thread, when the descriptor is readable. */
    void answer();

    const std::shared_ptr<Descriptor> descriptor;
    std::atomic<bool> ringing { false };
};

void QvWakeableCollector::Doorbell::answer()
{
    descriptor->drain();

    // Lowered after the read, so a ring from now on writes again and is
    // answered by another call; a ring that found it raised is seen by
    // the collectors' flags below.
    ringing.exchange (false, std::memory_order_acq_rel);

    QvCollectorRoster::collect (QvCollectorRoster::Source::rung);
}

//==============================================================================
QvWakeableCollector::~QvWakeableCollector()
{
    // Left here, the derived part would already be gone while the message
    // thread may still call collectPending().
    jassert (! collecting);
    stopCollecting();
}

void QvWakeableCollector::startCollecting()
{
    jassert (! collecting);
    collecting = true;
    doorbell = Doorbell::getShared();
    QvCollectorRoster::join (*this, doorbell != nullptr ? QvCollectorRoster::Source::rung : QvCollectorRoster::Source::ticked);
}

void QvWakeableCollector::stopCollecting()
{
    if (std::exchange (collecting, false))
        QvCollectorRoster::leave (*this);
}

void QvWakeableCollector::wake() noexcept
{
    // The flag is raised before the doorbell rings, and the message thread
    // lowers it with an exchange before it collects: whatever the waking
    // thread flagged before this call is seen by that collection.
    if (! woken.exchange (true, std::memory_order_acq_rel) && doorbell != nullptr)
        doorbell->ring();
}

void QvWakeableCollector::collectFromRoster()
{
    // Polling collects whether woken or not.
    if (woken.exchange (false, std::memory_order_acq_rel) || doorbell == nullptr)
        collectPending();
}

} // namespace juce
