// Checks that the audio callback allocates nothing, takes no lock and makes no
// blocking or waking call. This test executable counts, on the calling thread
// and only inside a RealtimeProbe's scope, every operator new, every malloc
// family call, every pthread mutex, read-write lock and spin lock taken, every
// condition-variable signal and every semaphore post or wait.

#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>

#include "ProcessorRig.h"
#include "processor/CalvexaAudioPath.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#include <cstdlib>
#include <new>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QV_HOOK_LIBC 0 // the sanitizers own malloc and the mutex functions
#else
#define QV_HOOK_LIBC 1
#endif

namespace probe
{
thread_local bool active = false;
thread_local int allocations = 0;
thread_local int locks = 0;

inline void countAllocation() noexcept
{
    if (active)
        ++allocations;
}

inline void countLock() noexcept
{
    if (active)
        ++locks;
}

/** The next definition of `name` after this executable's own. */
template <typename Function>
Function real (const char* name)
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}
} // namespace probe

//==============================================================================
void* operator new (std::size_t size)
{
    probe::countAllocation();

    if (auto* p = std::malloc (size > 0 ? size : 1))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    probe::countAllocation();
    return std::malloc (size > 0 ? size : 1);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    probe::countAllocation();
    return std::malloc (size > 0 ? size : 1);
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
    probe::countAllocation();
    void* p = nullptr;

    if (posix_memalign (&p, std::max ((std::size_t) alignment, sizeof (void*)), size > 0 ? size : 1) != 0)
        throw std::bad_alloc();

    return p;
}

void* operator new[] (std::size_t size, std::align_val_t alignment) { return operator new (size, alignment); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

#if QV_HOOK_LIBC
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size)
    {
        probe::countAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        probe::countAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        probe::countAllocation();
        return __libc_realloc (p, size);
    }

    void free (void* p)
    {
        __libc_free (p);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        probe::countAllocation();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        probe::countAllocation();
        return __libc_memalign (alignment, size);
    }

// Each hook counts the call and forwards it to the C library's definition.
#define QV_COUNTED_LOCKING_CALL(name, Object)                               \
    int name (Object* object)                                               \
    {                                                                       \
        static const auto forward = probe::real<int (*) (Object*)> (#name); \
        probe::countLock();                                                 \
        return forward (object);                                            \
    }

    QV_COUNTED_LOCKING_CALL (pthread_mutex_lock, pthread_mutex_t)
    QV_COUNTED_LOCKING_CALL (pthread_mutex_trylock, pthread_mutex_t)
    QV_COUNTED_LOCKING_CALL (pthread_rwlock_rdlock, pthread_rwlock_t)
    QV_COUNTED_LOCKING_CALL (pthread_rwlock_wrlock, pthread_rwlock_t)
    QV_COUNTED_LOCKING_CALL (pthread_spin_lock, pthread_spinlock_t)
    QV_COUNTED_LOCKING_CALL (pthread_cond_signal, pthread_cond_t)
    QV_COUNTED_LOCKING_CALL (pthread_cond_broadcast, pthread_cond_t)
    QV_COUNTED_LOCKING_CALL (sem_post, sem_t)
    QV_COUNTED_LOCKING_CALL (sem_wait, sem_t)
    QV_COUNTED_LOCKING_CALL (sem_trywait, sem_t)

#undef QV_COUNTED_LOCKING_CALL
}
#endif

namespace
{
/** Counts allocations and locking calls of this thread while it exists. */
struct RealtimeProbe
{
    RealtimeProbe()
    {
        probe::allocations = 0;
        probe::locks = 0;
        probe::active = true;
    }

    ~RealtimeProbe() { probe::active = false; }

    int allocations() const { return probe::allocations; }
    int locks() const { return probe::locks; }
};

struct Rig
{
    Rig()
    {
        path.registerParamListeners();
        manager.setNonAutomatableParamValue (nullptr, ParamData::naAuditingOption, true);
        path.getFftEngine().requestAnalyserOn (true);
        path.prepare (48000.0, blockSize, 2, 2);
    }

    /** Processes `numBlocks` host blocks of `hostBlock` samples of noise. */
    void run (int numBlocks, int hostBlock)
    {
        for (int i = 0; i < numBlocks; ++i)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int s = 0; s < hostBlock; ++s)
                    buffer.setSample (channel, s, random.nextFloat() - 0.5f);

            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, hostBlock);
            path.process (view, 2);
        }
    }

    void audition (int channel, int filterId)
    {
        manager.setNonAutomatableParamValue (nullptr, channel == 0 ? ParamData::naFilterAuditionLeft : ParamData::naFilterAuditionRight, filterId);
    }

    static constexpr int blockSize = 128;
    ManagerHost host;
    CalvexaParamsManager& manager { host.manager() };
    CalvexaAudioPath path { manager };
    juce::AudioBuffer<float> buffer { 2, 8 * blockSize };
    juce::Random random { 42 };
};
} // namespace

//==============================================================================
TEST (AudioCallbackRealtime, allocatesNothingAndTakesNoLockWhileFeedingTheAnalyser)
{
    Rig rig;
    auto& engine = rig.path.getFftEngine();
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return engine.getFifoCapacity() > 0 && ! engine.isPauseRequested(); }, 20000));

    // Every kind of work the callback does: pass-through, a mid/side audition
    // starting (filter transitions, matrix cross-fade, channel copy), a band
    // moving mid-glide, a dual-mono mute fade, the end of it all, and host
    // blocks longer than prepared.
    const std::function<void()> steps[] = {
        [] {},
        [&] { rig.manager.setParamValue (nullptr, ParamData::idEqMode, 1.0f); rig.audition (0, ParamData::auditionEq2); },
        [&] { rig.manager.setParamValue (nullptr, ParamData::idEq2FreqL, 1000.0f); },
        [&] { rig.manager.setParamValue (nullptr, ParamData::idEqMode, 2.0f); rig.audition (1, ParamData::auditionHpf); },
        [&] { rig.audition (0, ParamData::auditionNone); rig.audition (1, ParamData::auditionNone); },
    };

    for (const auto& step : steps)
    {
        step();

        // The analyser's ring holds only a few blocks: empty it between steps
        // so that every step's blocks are written into it.
        engine.clearFftStorage();
        engine.requestFftSize (engine.getRequestedFftSize());
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return ! engine.isPauseRequested(); }));

        {
            RealtimeProbe probe;
            rig.run (4, Rig::blockSize);
            rig.run (1, 5 * Rig::blockSize + 3);

            EXPECT_EQ (probe.allocations(), 0);
            EXPECT_EQ (probe.locks(), 0);
        }

        EXPECT_EQ (engine.getNumQueuedSamples(), 9 * Rig::blockSize + 3) << "every block reached the ring";
    }

#if QV_HOOK_LIBC
    // The probe itself sees what it must catch.
    std::mutex mutex;
    RealtimeProbe probe;
    mutex.lock();
    mutex.unlock();
    EXPECT_EQ (probe.locks(), 1);
#endif
}

TEST (AudioCallbackRealtime, whileTheAnalyserIsPausedTheCallbackTakesNoLockAtAll)
{
    Rig rig;
    auto& engine = rig.path.getFftEngine();
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return engine.getFifoCapacity() > 0 && ! engine.isPauseRequested(); }, 20000));

    engine.requestOverlap (4);
    ASSERT_TRUE (engine.isPauseRequested());

    RealtimeProbe probe;
    rig.run (8, Rig::blockSize);
    EXPECT_EQ (probe.allocations(), 0);
    EXPECT_EQ (probe.locks(), 0);
    EXPECT_TRUE (engine.isAudioAcknowledged());
    EXPECT_EQ (engine.getNumQueuedSamples(), 0);
}
