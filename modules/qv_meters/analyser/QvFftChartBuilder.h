#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <vector>

namespace juce
{

class QvFftProcessor;

/**
    Turns what the FFT engine publishes into drawable shapes, on the message
    thread.

    This holds the part the engine relies on: the bus count and engaged-bus
    bits, the plot area, level range and floor that the FFT thread maps levels
    onto (handed to the engine as one geometry, never read across threads),
    attaching to the engine and handing it dummy plots when going away.
*/
class QvFftChartBuilder
{
public:
    explicit QvFftChartBuilder (QvFftProcessor& engineToDrawFor);

    /** Hands every plot slot of the engine a dummy plot and detaches. */
    virtual ~QvFftChartBuilder();

    /** Resizes the per-bus storage, sets the bin width and count, then
        updateBounds(). Called by the engine after it applies new settings. */
    void prepareToDraw (int sampleRate, int fftSize, int numBuses);

    /** Recomputes the floor from the area and level range, hands the geometry
        to the engine and attaches to it. Does nothing while the area is empty. */
    void updateBounds();

    /** Shows or hides a bus, here and in the engine's layout. */
    void setEngagedBus (int bus, bool shown);

    /** Optionally clears the engine's stored frames, then its published slots. */
    void resetFftChart (bool clearEngineStorage);

    /** Hands the current plot area, floor and level range to the engine. Call
        after writing plotArea, minDb, maxDb or slope. */
    void publishGeometry();

    int getNumBuses() const noexcept { return busCount; }

    QvFftProcessor& engine;
    int busCount = 0;
    Rectangle<float> plotArea;
    float floorY = 0.0f;
    float minDb = -90.0f;
    float maxDb = 0.0f;
    float slope = 0.0f;
    float binWidth = 0.0f;
    std::atomic<int64> binCount { 0 };
    std::vector<bool> busEngaged;

    JUCE_DECLARE_NON_COPYABLE (QvFftChartBuilder)
};

} // namespace juce
