#pragma once

#include "qv_meters/analyser/QvFilterSpectralPlotGUI.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <functional>
#include <vector>

namespace juce
{

class QvFftProcessor;

/** A point whose coordinates have their own types. */
template <typename XType, typename YType>
struct qv_Point
{
    XType x {};
    YType y {};
};

enum QvFftChartType
{
    polyline = 0,
    bars = 1,
    dots = 2,
    points = 3
};

enum QvFftFallDownType
{
    exponentialFall = 0,
    linearFall = 1
};

/**
    Turns what the FFT engine publishes (one chart y per bin and bus) into one
    closed path per bus: through the loudest bin of every pixel column,
    smoothed between columns, decaying towards each new frame at the set speed
    or holding its peaks, and tilted by a slope in dB per octave about 1 kHz.

    A smaller y is louder; the floor lies below the visible plot.

    Message thread only. The FFT thread never reads the builder: the geometry
    it maps levels onto (top, height, floor, level range) is handed to the
    engine as one atomic set whenever it changes.
*/
class QvFftChartBuilder
{
public:
    using Slot = std::vector<AudioBuffer<float>>;

    explicit QvFftChartBuilder (QvFftProcessor& engineToDrawFor);

    /** Hands every plot slot of the engine a dummy plot and detaches. */
    virtual ~QvFftChartBuilder();

    //==============================================================================
    /** Resizes the per-bus storage, sets the bin width and count, then
        updateBounds(). Called by the engine after it applies new settings. */
    void prepareToDraw (int sampleRate, int fftSize, int numBuses);

    /** Recomputes the axis, floor, fall rates, grid and tilt, hands the geometry
        to the engine and attaches to it. Does nothing while the area is empty. */
    void updateBounds();

    /** Rebuilds the bin-to-column grouping (done by the draw function when due). */
    void remapBinPointsXs();

    void setFallingDownType (int type);

    /** Only the polyline is drawn; other types are stored and keep it. */
    void setChartType (int type);

    /** Shows or hides a bus, here and in the engine's layout. */
    void setEngagedBus (int bus, bool shown);

    /** Optionally clears the engine's stored frames; clears its published
        slots and drops every curve to the floor. */
    void resetFftChart (bool clearEngineStorage);

    /** Builds busPaths from the engine's published slot; one display frame. */
    void drawFunction (const Slot& published);

    //==============================================================================
    // Settings the owning view writes, each recomputing what depends on it.

    /** The plot rectangle (left and top, width and height), then updateBounds(). */
    void setPlotArea (Rectangle<float> area);
    void setFrequencyRange (float minHz, float maxHz);
    void setSpeed (float newSpeed);
    void setSlope (float dbPerOctave);
    void setDbRange (float newMinDb, float newMaxDb);
    void setHoldPeaks (bool shouldHold);

    /** Hands the current plot area, floor and level range to the engine. */
    void publishGeometry();

    //==============================================================================
    int getNumBuses() const noexcept { return busCount; }
    int getGroupCount() const noexcept { return groupCount; }
    int getAnchorCount() const noexcept { return anchorCount; }
    const std::vector<qv_Point<int, float>>& getBinGroups (int bus) const { return binGroups[(size_t) bus]; }
    const std::vector<int>& getBinsPerGroup() const noexcept { return binsPerGroup; }
    const std::vector<Point<float>>& getGridPoints (int bus) const { return gridPoints[(size_t) bus]; }
    const std::vector<float>& getGridX() const noexcept { return gridXFloat; }
    float getFallCoefficient() const noexcept { return fallCoefficient; }
    float getFallPixelsPerSecond() const noexcept { return fallPixelsPerSecond; }
    float getXScale() const noexcept { return xScale; }
    int getChartType() const noexcept { return chartType.load(); }
    int getFallType() const noexcept { return fallType; }

    /** Pixels of the plot per natural-log unit of frequency, and the x of f. */
    float xForFrequency (float hz) const noexcept;

    /** The decayed y for a new value and the one shown before. */
    float fall (float newY, float previousY) const { return fallFunction (newY, previousY); }

    //==============================================================================
    QvFftProcessor& engine;
    int busCount = 0;
    int maxPoints = 0;
    int pointStep = 1;
    Rectangle<float> plotArea;
    float floorY = 0.0f;
    float binWidth = 0.0f;
    float minFrequency = 10.0f, maxFrequency = 30000.0f;
    float minDb = -90.0f, maxDb = 0.0f;
    float speed = 1.0f;
    float fallDbPerSecond = 48.0f;
    float slope = 0.0f;
    std::atomic<bool> holdPeaks { false };
    std::atomic<bool> remapPending { false };
    std::atomic<int64> binCount { 0 };
    std::atomic<int64> pointCount { 0 };
    std::vector<Path> busPaths;
    AffineTransform tiltTransform;
    std::vector<bool> busEngaged;
    float barWidth = 0.0f;
    float effectiveBarWidth = 0.0f;

    /** Every draw call advances the decay by this interval, whatever the time
        between calls. */
    static constexpr float frameIntervalMs = 16.666666f;

private:
    void computeXScale();
    void computeFloorY();
    void computeFallCoefficient();
    void computeFallPixelsPerSecond();
    void computeTilt();
    int columnOf (float hz) const noexcept;
    void findGroupLevels (const AudioBuffer<float>& bus, std::vector<qv_Point<int, float>>& groups) const;
    void extrapolateAnchors (std::vector<qv_Point<int, float>>& groups) const;
    /** Rebuilds the bus's closed shape; without walkGroups it holds no curve. */
    void buildPolyline (int bus, bool walkGroups);

    std::vector<int> gridXInt;
    std::vector<float> gridXFloat;
    std::atomic<int> chartType { polyline };
    std::vector<int> binsPerGroup;
    std::vector<std::vector<qv_Point<int, float>>> binGroups;
    OwnedArray<QvFilterSpectralPlotGUI> guiPlots;
    int groupCount = 0;
    int anchorCount = 0;
    float xScale = 0.0f;
    float fallCoefficient = 0.04f;
    float fallPixelsPerSecond = 0.0f;
    std::vector<std::vector<Point<float>>> gridPoints;
    int fallType = exponentialFall;
    std::function<float (float, float)> fallFunction;

    JUCE_DECLARE_NON_COPYABLE (QvFftChartBuilder)
};

} // namespace juce
