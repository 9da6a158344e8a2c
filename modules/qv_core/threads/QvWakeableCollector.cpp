#include "qv_core/threads/QvWakeableCollector.h"

#if JUCE_LINUX
#include <sys/eventfd.h>
#include <unistd.h>
#endif

namespace juce
{

/** One event descriptor, watched by the message thread's event loop, that
    every collector of the process rings. It lives while any collector uses
    it. Collectors join and leave it on the message thread (or under the
    message manager's lock, as a plug-in host's calls are), where its callback
    runs too, so its list needs no lock of its own. */
class QvWakeableCollector::Doorbell
{
public:
    /** The process's doorbell, made by the first collector that asks; null
        when the message thread cannot be woken this way. */
    static std::shared_ptr<Doorbell> getShared()
    {
        if (auto existing = shared().lock())
            return existing;

#if JUCE_LINUX
        // JUCE's event loop exists as long as the message manager does.
        if (MessageManager::getInstanceWithoutCreating() == nullptr)
            return {};

        const auto fd = ::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC);

        if (fd < 0)
            return {};

        std::shared_ptr<Doorbell> doorbell (new Doorbell (fd));
        LinuxEventLoop::registerFdCallback (fd, [weak = std::weak_ptr<Doorbell> (doorbell)] (int) {
            // Kept alive for the whole call, even if the last collector goes
            // while it collects.
            if (auto self = weak.lock())
                self->answer();
        });

        shared() = doorbell;
        return doorbell;
#else
        return {};
#endif
    }

    ~Doorbell()
    {
#if JUCE_LINUX
        LinuxEventLoop::unregisterFdCallback (fd);
        ::close (fd);
#endif
    }

    void join (QvWakeableCollector& collector) { collectors.addIfNotAlreadyThere (&collector); }
    void leave (QvWakeableCollector& collector) { collectors.removeFirstMatchingValue (&collector); }

    /** Any thread but the audio thread. Only the first ring before the
        message thread answers writes to the descriptor. */
    void ring() noexcept
    {
#if JUCE_LINUX
        if (! ringing.exchange (true, std::memory_order_acq_rel))
        {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write (fd, &one, sizeof (one));
        }
#endif
    }

private:
    explicit Doorbell (int descriptor)
        : fd (descriptor) {}

    /** Message thread, when the descriptor is readable. */
    void answer()
    {
#if JUCE_LINUX
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read (fd, &count, sizeof (count));
#endif
        // Lowered after the read, so a ring from now on writes again and is
        // answered by another call; a ring that found it raised is seen by
        // the collectors' flags below.
        ringing.exchange (false, std::memory_order_acq_rel);

        // A collector may go (and another come) while one collects.
        const auto snapshot = collectors;

        for (auto* collector : snapshot)
            if (collectors.contains (collector))
                collector->collectIfWoken();
    }

    static std::weak_ptr<Doorbell>& shared()
    {
        static std::weak_ptr<Doorbell> doorbell;
        return doorbell;
    }

    const int fd;
    std::atomic<bool> ringing { false };
    Array<QvWakeableCollector*> collectors;
};

//==============================================================================
QvWakeableCollector::~QvWakeableCollector()
{
    stopTimer();

    if (doorbell != nullptr)
        doorbell->leave (*this);
}

void QvWakeableCollector::startCollecting()
{
    doorbell = Doorbell::getShared();

    if (doorbell != nullptr)
        doorbell->join (*this);
    else
        startTimer (fallbackPollIntervalMs);
}

void QvWakeableCollector::wake() noexcept
{
    // The flag is raised before the doorbell rings, and the message thread
    // lowers it with an exchange before it collects: whatever the waking
    // thread flagged before this call is seen by that collection.
    if (! woken.exchange (true, std::memory_order_acq_rel) && doorbell != nullptr)
        doorbell->ring();
}

void QvWakeableCollector::collectIfWoken()
{
    if (woken.exchange (false, std::memory_order_acq_rel))
        collectPending();
}

} // namespace juce
