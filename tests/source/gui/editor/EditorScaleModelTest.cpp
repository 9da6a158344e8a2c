#include "gui/editor/EditorScaleModel.h"
#include "gui/theme/CVx_ResizingCorner.h"

#include <gtest/gtest.h>

namespace
{

using Model = EditorScaleModel;

struct SizeCase
{
    float scale;
    bool strip, hints;
    int width, height; // the window; 0 × 0 when the scale leaves it unchanged
    int hintBar, corner;
};

std::ostream& operator<< (std::ostream& os, const SizeCase& c)
{
    return os << "scale " << c.scale << (c.strip ? ", strip" : "") << (c.hints ? ", hints" : "");
}

class EditorWindowSizes : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P (EditorWindowSizes, scaleStripAndHintsGiveTheWindowAndItsUnscaledParts)
{
    const auto c = GetParam();
    const auto base = Model::baseHeight (c.strip, c.hints);
    const auto size = Model::windowSize (base, c.scale);

    if (c.width == 0)
    {
        EXPECT_FALSE (size.has_value());
        return;
    }

    ASSERT_TRUE (size.has_value());
    EXPECT_EQ (*size, juce::Point<int> (c.width, c.height));

    const juce::Rectangle<int> window (0, 0, c.width, c.height);
    EXPECT_EQ (Model::hintBarBounds (window, c.scale), juce::Rectangle<int> (0, c.height - c.hintBar, c.width, c.hintBar));
    EXPECT_EQ (Model::cornerBounds (window, c.scale),
               juce::Rectangle<int> (c.width - c.corner, c.height - c.corner, c.corner, c.corner));

    // The scaled content (menu bar, strip, main view) fits above the hint bar.
    const auto designHeight = Model::menuBarHeight + (c.strip ? Model::snapshotStripHeight : 0) + Model::mainViewHeight;
    const auto content = juce::Rectangle<float> (0.0f, 0.0f, (float) Model::designWidth, (float) designHeight)
                             .transformedBy (Model::contentTransform (c.scale));
    EXPECT_NEAR (content.getWidth(), (float) c.width, 0.5f);
    EXPECT_LE (content.getBottom(), (float) (c.height - (c.hints ? c.hintBar : 0)) + 0.5f);
}

INSTANTIATE_TEST_SUITE_P (ScalesAndPanels, EditorWindowSizes,
                          ::testing::Values (
                              // the defaults: 590 × 1.15 is 678.5, which rounds to the even 678
                              SizeCase { 1.15f, false, false, 1150, 678, 46, 16 },
                              SizeCase { 1.0f, false, false, 1000, 590, 40, 14 },
                              SizeCase { 1.0f, false, true, 1000, 630, 40, 14 },
                              SizeCase { 1.0f, true, false, 1000, 680, 40, 14 },
                              SizeCase { 1.0f, true, true, 1000, 720, 40, 14 },
                              // the limits themselves are allowed
                              SizeCase { 0.5f, false, false, 500, 295, 20, 7 },
                              SizeCase { 0.5f, true, true, 500, 360, 20, 7 },
                              SizeCase { 2.0f, false, true, 2000, 1260, 80, 28 },
                              SizeCase { 2.0f, true, true, 2000, 1440, 80, 28 },
                              // halves go to the even neighbour: 442.5, 472.5, corner 10.5
                              SizeCase { 0.75f, false, false, 750, 442, 30, 10 },
                              SizeCase { 0.75f, false, true, 750, 472, 30, 10 },
                              SizeCase { 0.75f, true, false, 750, 510, 30, 10 },
                              // design units drawn one to one: 737.5 rounds up to the even 738
                              SizeCase { 1.25f, false, false, 1250, 738, 50, 18 },
                              SizeCase { 1.25f, true, true, 1250, 900, 50, 18 },
                              // outside [0.5, 2]: the window keeps its size
                              SizeCase { 2.5f, false, false, 0, 0, 0, 0 },
                              SizeCase { 0.4f, true, true, 0, 0, 0, 0 },
                              SizeCase { 2.0001f, false, false, 0, 0, 0, 0 },
                              SizeCase { std::numeric_limits<float>::quiet_NaN(), false, false, 0, 0, 0, 0 }));

//==============================================================================
TEST (EditorScaleModel, cornerLimitsAllowExactlyHalfToTwiceTheBaseAtItsAspect)
{
    juce::QvParamsManager store;
    juce::Component editor;
    CVx_ResizingCorner corner (&editor, store);

    for (const auto& [strip, hints, base] : { std::tuple { false, false, 590 }, std::tuple { false, true, 630 },
                                              std::tuple { true, false, 680 }, std::tuple { true, true, 720 } })
    {
        const auto limits = Model::cornerLimits (Model::baseHeight (strip, hints));
        const Model::CornerLimits expected { 1000.0f / (float) base, 1000, base, 500, base / 2, 2000, base * 2 };
        EXPECT_EQ (limits, expected) << "base " << base;

        // Given to the real corner, the limits span exactly the scales the window accepts.
        corner.setSizeAndLimits (limits.baseWidth, limits.baseHeight, limits.minWidth, limits.minHeight,
                                 limits.maxWidth, limits.maxHeight);
        corner.setFixedAspectRatio (limits.aspectRatio);
        EXPECT_FLOAT_EQ (corner.getMinScale(), Model::minScale) << "base " << base;
        EXPECT_FLOAT_EQ (corner.getMaxScale(), Model::maxScale) << "base " << base;
        EXPECT_DOUBLE_EQ (corner.getConstrainer().getFixedAspectRatio(), (double) (1000.0f / (float) base));
    }
}

TEST (EditorScaleModel, sizingPassChangesOnlyWhatDiffers)
{
    // First pass of a new window: limits and size.
    auto d = Model::decide (false, false, 1.15f, -1, 0);
    EXPECT_EQ (d.baseHeight, 590);
    ASSERT_TRUE (d.newCornerLimits.has_value());
    EXPECT_EQ (d.newCornerLimits->baseHeight, 590);
    EXPECT_EQ (d.newWindowSize, std::optional<juce::Point<int>> ({ 1150, 678 }));

    // Same panels, new scale: no new limits.
    d = Model::decide (false, false, 1.0f, 590, 678);
    EXPECT_FALSE (d.newCornerLimits.has_value());
    EXPECT_EQ (d.newWindowSize, std::optional<juce::Point<int>> ({ 1000, 590 }));

    // Hints on at scale 1: the window grows from 590 to 630.
    d = Model::decide (false, true, 1.0f, 590, 590);
    ASSERT_TRUE (d.newCornerLimits.has_value());
    EXPECT_EQ (d.newCornerLimits->baseHeight, 630);
    EXPECT_EQ (d.newWindowSize, std::optional<juce::Point<int>> ({ 1000, 630 }));

    // The window already has the height: nothing to resize (a host-imposed width stays).
    d = Model::decide (false, true, 1.0f, 630, 630);
    EXPECT_FALSE (d.newCornerLimits.has_value());
    EXPECT_FALSE (d.newWindowSize.has_value());

    // Out of range: new limits for the new panels, but the size stays.
    d = Model::decide (true, true, 2.5f, 630, 630);
    EXPECT_TRUE (d.newCornerLimits.has_value());
    EXPECT_FALSE (d.newWindowSize.has_value());
}

TEST (EditorScaleModel, contentIsDrawnThroughTheScaleEvenOutsideTheWindowRange)
{
    EXPECT_EQ (Model::mainViewDesignBounds (false), juce::Rectangle<int> (0, 31, 1250, 706));
    EXPECT_EQ (Model::mainViewDesignBounds (true), juce::Rectangle<int> (0, 143, 1250, 706));

    // At 2.5 the window keeps its size but the content is drawn twice as large as its design.
    const auto t = Model::contentTransform (2.5f);
    EXPECT_FLOAT_EQ (t.mat00, 2.0f);
    EXPECT_FLOAT_EQ (t.mat11, 2.0f);
    EXPECT_FLOAT_EQ (t.mat02, 0.0f);
    EXPECT_FLOAT_EQ (Model::contentTransform (1.25f).mat00, 1.0f);
}

} // namespace
