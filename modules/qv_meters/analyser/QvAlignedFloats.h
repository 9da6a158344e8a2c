#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

namespace juce
{

/**
    An owned array of floats that starts a cache line (64 bytes).

    The frame's kernels load up to 64 bytes at a time; a load that straddles
    two lines costs two accesses, which for the window pass alone made the
    frame's copy out of the history almost twice as slow. Arrays that those
    kernels read are kept in this.
*/
class QvAlignedFloats
{
public:
    static constexpr size_t alignment = 64;

    QvAlignedFloats() = default;
    explicit QvAlignedFloats (size_t numValues) { resize (numValues); }

    /** Holds `numValues` cleared values; the old contents are dropped.
        Allocates (never on the audio thread). */
    void resize (size_t numValues)
    {
        const auto bytes = (numValues * sizeof (float) + alignment - 1) / alignment * alignment;
        values.reset (numValues > 0 ? static_cast<float*> (std::aligned_alloc (alignment, bytes)) : nullptr);

        if (numValues > 0 && values == nullptr)
            throw std::bad_alloc();

        count = numValues;
        std::fill (values.get(), values.get() + count, 0.0f);
    }

    /** The number of floats that keeps the next of several arrays laid end to
        end at a line's start. */
    static size_t paddedLength (size_t numValues) noexcept
    {
        constexpr auto perLine = alignment / sizeof (float);
        return (numValues + perLine - 1) / perLine * perLine;
    }

    float* data() noexcept { return values.get(); }
    const float* data() const noexcept { return values.get(); }
    size_t size() const noexcept { return count; }
    float& operator[] (size_t i) noexcept { return values.get()[i]; }
    float operator[] (size_t i) const noexcept { return values.get()[i]; }

private:
    struct Free
    {
        void operator() (float* p) const noexcept { std::free (p); }
    };

    std::unique_ptr<float, Free> values;
    size_t count = 0;
};

} // namespace juce
