#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/**
    How big the editor window is for a "SCALE FACTOR", with or without the
    snapshot strip and the hint bar, and where the unscaled parts go.

    The menu bar, the snapshot strip and the main view are laid out at a fixed
    design width of 1250 and drawn through a uniform scale of s / 1.25, so the
    scale 1.0 gives a window 1000 wide. The hint bar and the resize corner are
    not scaled: they are sized in window pixels. Rounding to whole pixels is
    the framework's: to the nearest, halves to even (678.5 gives 678).

    Pure functions of their arguments; the editor applies the results.
*/
struct EditorScaleModel
{
    // Design units, drawn at s / 1.25.
    static constexpr int designWidth = 1250;
    static constexpr int menuBarHeight = 31;
    static constexpr int snapshotStripHeight = 112;
    static constexpr int mainViewHeight = 706;
    static constexpr float designScale = 1.25f;

    // Window pixels at scale 1.
    static constexpr int baseWidth = 1000;
    static constexpr int hintBarHeight = 40;
    static constexpr int cornerSize = 14;

    static constexpr float minScale = 0.5f;
    static constexpr float maxScale = 2.0f;

    /** The window height at scale 1: the design height over 1.25, rounded up,
        plus the hint bar. 590, 630 (hints), 680 (strip) or 720 (both). */
    static int baseHeight (bool snapshotsVisible, bool hintsVisible);

    /** What the resize corner is given for a base height: its fixed aspect ratio
        (1000 / base height, in single precision) and the base size with its
        limits at half and at twice the base. */
    struct CornerLimits
    {
        float aspectRatio;
        int baseWidth, baseHeight;
        int minWidth, minHeight;
        int maxWidth, maxHeight;

        bool operator== (const CornerLimits& other) const;
    };

    static CornerLimits cornerLimits (int baseHeight);

    /** The window size for the scale, or nothing for a scale outside [0.5, 2],
        which leaves the window as it is. */
    static std::optional<juce::Point<int>> windowSize (int baseHeight, float scale);

    /** One sizing pass, as the editor runs it whenever the scale, the strip or
        the hints change: new corner limits when the base height differs from
        the last one, and a new window size when the scale is in range and the
        height it gives differs from the window's current height. */
    struct SizingDecision
    {
        int baseHeight;
        std::optional<CornerLimits> newCornerLimits;
        std::optional<juce::Point<int>> newWindowSize;
    };

    static SizingDecision decide (bool snapshotsVisible, bool hintsVisible, float scale,
                                  int lastBaseHeight, int currentWindowHeight);

    /** The transform of the menu bar, strip and main view: scale s / 1.25 about the origin. */
    static juce::AffineTransform contentTransform (float scale);

    /** Design bounds of the main view, below the menu bar and, when open, the strip. */
    static juce::Rectangle<int> mainViewDesignBounds (bool snapshotsVisible);

    /** The hint bar across the bottom of the window, 40 pixels high at scale 1. */
    static juce::Rectangle<int> hintBarBounds (juce::Rectangle<int> window, float scale);

    /** The resize corner in the window's bottom-right corner, 14 pixels square at scale 1. */
    static juce::Rectangle<int> cornerBounds (juce::Rectangle<int> window, float scale);
};
