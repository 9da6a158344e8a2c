#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace juce
{

/**
    The index bookkeeping of a ring with one writer thread and one reader
    thread, each moving only its own index.

    Like juce::AbstractFifo it grants at most the capacity minus one sample,
    in one or two regions (the second starting at the ring's beginning). Unlike
    it, the indexes are published with release stores and read with acquire
    loads, never sequentially consistent ones: the writer's whole cost per
    block is one load of the reader's index and one release store of its own.
*/
class QvRingIndex
{
public:
    /** One or two regions of the ring, in order. */
    struct Regions
    {
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;

        int getTotalSize() const noexcept { return size1 + size2; }
    };

    explicit QvRingIndex (int capacityToUse) noexcept
        : capacity (jmax (1, capacityToUse)) {}

    int getCapacity() const noexcept { return capacity; }

    //==============================================================================
    /** Writer: where up to `numWanted` samples go; what does not fit is not granted. */
    Regions prepareToWrite (int numWanted) const noexcept
    {
        const auto start = writeIndex.load (std::memory_order_relaxed);
        const auto end = readIndex.load (std::memory_order_acquire);
        const auto free = (end > start ? end - start : capacity - start + end) - 1;
        return regionsFrom (start, jmin (jmax (0, numWanted), free));
    }

    /** Writer: makes `numWritten` samples (at most what was granted) visible
        to the reader, with one release store. */
    void finishedWrite (int numWritten) noexcept
    {
        writeIndex.store (wrap (writeIndex.load (std::memory_order_relaxed) + numWritten), std::memory_order_release);
    }

    //==============================================================================
    /** Reader (or any thread, as a snapshot): samples written and not yet read. */
    int getNumReady() const noexcept
    {
        const auto start = readIndex.load (std::memory_order_acquire);
        const auto end = writeIndex.load (std::memory_order_acquire);
        return end >= start ? end - start : capacity - start + end;
    }

    /** Reader: where the oldest `numWanted` samples (at most those ready) lie. */
    Regions prepareToRead (int numWanted) const noexcept
    {
        return regionsFrom (readIndex.load (std::memory_order_relaxed), jmin (jmax (0, numWanted), getNumReady()));
    }

    /** Reader: hands `numRead` samples back to the writer. */
    void finishedRead (int numRead) noexcept
    {
        readIndex.store (wrap (readIndex.load (std::memory_order_relaxed) + numRead), std::memory_order_release);
    }

    /** Both indexes to 0: only while neither thread uses the ring. */
    void reset() noexcept
    {
        writeIndex.store (0);
        readIndex.store (0);
    }

private:
    int wrap (int index) const noexcept { return index >= capacity ? index - capacity : index; }

    Regions regionsFrom (int start, int count) const noexcept
    {
        Regions r;
        r.start1 = start;
        r.size1 = jmin (count, capacity - start);
        r.start2 = 0;
        r.size2 = count - r.size1;
        return r;
    }

    const int capacity;
    std::atomic<int> writeIndex { 0 }; // moved only by the writer
    std::atomic<int> readIndex { 0 };  // moved only by the reader
};

} // namespace juce
