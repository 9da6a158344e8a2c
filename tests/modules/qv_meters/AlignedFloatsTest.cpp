#include <gtest/gtest.h>

#include "qv_meters/analyser/QvAlignedFloats.h"

#include <cstdint>

using juce::QvAlignedFloats;

// The frame kernels' widest loads rely on every array starting a cache line,
// whatever its length, and on a resize leaving no stale values behind.
TEST (AlignedFloats, everyLengthStartsACacheLineClearedAndPaddingKeepsTheNextArrayAligned)
{
    QvAlignedFloats values;
    EXPECT_EQ (values.data(), nullptr);

    for (size_t length : { 1, 3, 15, 16, 17, 4096, 4099 })
    {
        values.resize (length);
        ASSERT_NE (values.data(), nullptr);
        EXPECT_EQ ((std::uintptr_t) values.data() % QvAlignedFloats::alignment, 0u) << length;
        EXPECT_EQ (values.size(), length);

        for (size_t i = 0; i < length; ++i)
            ASSERT_EQ (values[i], 0.0f) << length << " at " << i;

        values[length - 1] = 1.0f; // the next resize must clear this

        const auto padded = QvAlignedFloats::paddedLength (length);
        EXPECT_GE (padded, length);
        EXPECT_LT (padded, length + 16);
        EXPECT_EQ (padded * sizeof (float) % QvAlignedFloats::alignment, 0u) << length;
    }

    values.resize (0);
    EXPECT_EQ (values.data(), nullptr);
    EXPECT_EQ (values.size(), 0u);
}
