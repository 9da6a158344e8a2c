#pragma once

// Counts heap allocations made by chosen threads, by interposing glibc's
// malloc family: set countAllocationsOnThisThread on the thread to watch and
// read countedAllocations. Include this header from exactly one source file of
// a test executable. Sanitizer builds bring their own allocator, so the count
// is only taken in plain builds (QV_COUNT_ALLOCATIONS is then defined).
#include <atomic>
#include <cstddef>

#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
#define QV_COUNT_ALLOCATIONS 1

extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);

namespace
{
thread_local bool countAllocationsOnThisThread = false;
std::atomic<long> countedAllocations { 0 };
} // namespace

extern "C" void* malloc (size_t size)
{
    if (countAllocationsOnThisThread)
        countedAllocations.fetch_add (1, std::memory_order_relaxed);

    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
    if (countAllocationsOnThisThread)
        countedAllocations.fetch_add (1, std::memory_order_relaxed);

    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* block, size_t size)
{
    if (countAllocationsOnThisThread)
        countedAllocations.fetch_add (1, std::memory_order_relaxed);

    return __libc_realloc (block, size);
}
#endif
