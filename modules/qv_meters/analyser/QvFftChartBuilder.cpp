/*
 * Turns the engine's published levels into one closed, tilted path per bus over a log-frequency
 * pixel grid. Setters and prepareToDraw store the geometry; updateBounds derives the scale, floor,
 * fall rates, grid and tilt from it, publishes it to the engine and attaches this builder, while
 * grid or frequency changes raise remapPending. drawFunction then maps bins to pixel columns if
 * flagged, merges bins per column, extrapolates off-screen anchors and builds each engaged bus's
 * path, easing every grid point from its last shown height.
 */
#include "qv_meters/analyser/QvFftChartBuilder.h"

#include "qv_meters/analyser/QvDummyFilterSpectralPlot.h"
#include "qv_meters/analyser/QvFftProcessor.h"

#include <cmath>

namespace juce
{

namespace
{
    constexpr float ln2 = 0.6931472f;
    constexpr float closingDepth = 2.1f; // the shape is closed this many floors down

    /** Nearest integer, halves to the even neighbour. */
    int roundEven (float value) noexcept
    {
        return (int) std::nearbyint (value);
    }

    using Group = qv_Point<int, float>;

    /** Cubic Hermite segment between p1 and p2 with centripetal knot spacing. */
    float interpolateSegment (const Group& p0, const Group& p1, const Group& p2, const Group& p3, float x) noexcept
    {
        // Knots are spaced by the square root of the points' pixel distance, floored so coincident
        // points never divide by zero.
        const auto knot = [] (const Group& a, const Group& b) {
            const auto dx = (float) (b.x - a.x);
            const auto dy = b.y - a.y;
            return std::pow (jmax (dx * dx + dy * dy, 1.0e-7f), 0.25f);
        };

        const auto d01 = knot (p0, p1), d12 = knot (p1, p2), d23 = knot (p2, p3);
        // t runs from 0 at p1 to 1 at p2; m1 and m2 are non-uniform Catmull-Rom tangents scaled to
        // that interval.
        const auto t = (x - (float) p1.x) / (float) (p2.x - p1.x);
        const auto m1 = d12 * ((p1.y - p0.y) / d01 * d12 + (p2.y - p1.y) / d12 * d01) / (d01 + d12);
        const auto m2 = d12 * ((p2.y - p1.y) / d12 * d23 + (p3.y - p2.y) / d23 * d12) / (d12 + d23);
        const auto t2 = t * t, t3 = t2 * t;
        const auto y = (2.0f * t3 - 3.0f * t2 + 1.0f) * p1.y + (t3 - 2.0f * t2 + t) * m1
                       + (3.0f * t2 - 2.0f * t3) * p2.y + (t3 - t2) * m2;
        return std::isnan (y) ? p1.y : y;
    }
} // namespace

//==============================================================================
QvFftChartBuilder::QvFftChartBuilder (QvFftProcessor& engineToDrawFor)
    : engine (engineToDrawFor)
{
    setFallingDownType (exponentialFall);
    setChartType (polyline);
    updateBounds();
}

QvFftChartBuilder::~QvFftChartBuilder()
{
    // Every engine plot is swapped for an empty one, and the engine is detached only while this
    // builder is still its attached one, so a newer builder stays attached.
    for (int bus = 0; bus < engine.getNumPlots(); ++bus)
        engine.setSpectralPlot (bus, std::make_unique<QvDummyFilterSpectralPlot>());

    if (engine.getAttachedBuilder() == this)
        engine.attachFftPathBuilder (nullptr);
}

//==============================================================================
void QvFftChartBuilder::prepareToDraw (int sampleRate, int fftSize, int numBuses)
{
    numBuses = jmax (0, numBuses);

    if (numBuses != busCount)
    {
        const auto n = (size_t) numBuses;
        busPaths.resize (n);
        gridPoints.resize (n);
        binGroups.resize (n);
        busEngaged.resize (n, false);

        while (guiPlots.size() > numBuses)
            guiPlots.removeLast();

        while (guiPlots.size() < numBuses)
            guiPlots.add (new QvDummyFilterSpectralPlotGUI());
    }

    busCount = numBuses;

    for (int bus = 0; bus < busCount; ++bus)
        guiPlots[bus]->plotIndex = bus;

    // For example 48000 Hz over a 4096-point FFT gives 11.72 Hz bins; a non-positive size gives
    // width 0, so nothing gets remapped.
    binWidth = fftSize > 0 ? (float) sampleRate / (float) fftSize : 0.0f;
    // fftSize/2 + 2 (2050 for 4096) holds the fftSize/2 bins remapBinPointsXs groups plus up to
    // two anchors.
    binCount.store (fftSize > 0 ? fftSize / 2 + 2 : 0);
    updateBounds();
}

void QvFftChartBuilder::updateBounds()
{
    const auto width = plotArea.getWidth();

    if (! (width > 0.0f && plotArea.getHeight() > 0.0f))
        return;

    computeXScale();
    computeFloorY();
    computeFallCoefficient();
    computeFallPixelsPerSecond();

    // At most maxPoints columns, or one per pixel when it is 0 or not below the width: width 800
    // and maxPoints 200 give a 4 px step.
    const auto m = (float) (int) ((maxPoints > 0 && (float) maxPoints < width) ? (float) maxPoints : width);
    const auto t = width / m;
    pointStep = jmax (1, roundEven (t < 1.0f ? 1.0f : jmin (width, t)));
    effectiveBarWidth = (barWidth > 0.0f && barWidth < (float) pointStep) ? barWidth : (float) pointStep;

    // Three extra points and a start half a step left of the area let the curve pass both edges: x
    // 10 and step 4 give 203 points from 8 to 816.
    const auto count = roundEven (width / (float) pointStep) + 3;
    pointCount.store (count);
    const auto k = jmax (1, roundEven (0.5f * (float) pointStep));
    const auto firstX = (int) std::trunc (plotArea.getX() - (float) k);

    gridXInt.resize ((size_t) count);
    gridXFloat.resize ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        gridXInt[(size_t) i] = firstX + pointStep * i;
        gridXFloat[(size_t) i] = (float) gridXInt[(size_t) i];
    }

    for (int bus = 0; bus < busCount; ++bus)
    {
        auto& points = gridPoints[(size_t) bus];
        points.resize ((size_t) count);

        for (int i = 0; i < count; ++i)
            points[(size_t) i] = { gridXFloat[(size_t) i], floorY };

        guiPlots[bus]->prepareToPlot (minFrequency, maxFrequency, gridXFloat.data(), count);
        guiPlots[bus]->changed.store (true);
        busPaths[(size_t) bus].preallocateSpace (3 * (4 * roundEven (width / (float) pointStep) + 20));
    }

    // Bin columns follow the grid and scale, so drawFunction redoes the layout before its next
    // frame.
    remapPending.store (true);
    computeTilt();
    publishGeometry();
    engine.attachFftPathBuilder (this);
}

void QvFftChartBuilder::publishGeometry()
{
    engine.setChartGeometry ({ plotArea.getY(), plotArea.getHeight(), floorY, minDb, maxDb });
}

//==============================================================================
void QvFftChartBuilder::setPlotArea (Rectangle<float> area)
{
    plotArea = area;
    updateBounds();
}

void QvFftChartBuilder::setFrequencyRange (float minHz, float maxHz)
{
    minFrequency = minHz;
    maxFrequency = maxHz;

    if (plotArea.getWidth() > 0.0f && plotArea.getHeight() > 0.0f)
    {
        computeXScale();
        computeTilt();
    }

    remapPending.store (true);
}

void QvFftChartBuilder::setSpeed (float newSpeed)
{
    speed = newSpeed;
    computeFallCoefficient();
}

void QvFftChartBuilder::setSlope (float dbPerOctave)
{
    slope = dbPerOctave;

    if (plotArea.getWidth() > 0.0f && plotArea.getHeight() > 0.0f)
    {
        computeFloorY();
        computeTilt();
        publishGeometry();
    }
}

void QvFftChartBuilder::setDbRange (float newMinDb, float newMaxDb)
{
    minDb = newMinDb;
    maxDb = newMaxDb;

    if (plotArea.getWidth() > 0.0f && plotArea.getHeight() > 0.0f)
    {
        computeFloorY();
        computeTilt();
        computeFallPixelsPerSecond();
        publishGeometry();
    }
}

void QvFftChartBuilder::setHoldPeaks (bool shouldHold)
{
    holdPeaks.store (shouldHold);
    // Re-running setFallingDownType swaps between peak hold and the chosen fall, so turning hold
    // off restores that fall.
    setFallingDownType (fallType);
}

//==============================================================================
void QvFftChartBuilder::computeXScale()
{
    // Pixels per natural-log unit of frequency: 20 Hz to 20 kHz over 800 px gives 800 / ln 1000 ≈
    // 115.8, putting 1 kHz 453 px in.
    xScale = plotArea.getWidth() / std::log (maxFrequency / minFrequency);
}

void QvFftChartBuilder::computeFloorY()
{
    const auto height = plotArea.getHeight();
    // The floor lies 20 px plus (1 + 20·|slope|) dB worth of pixels below the area: height 400
    // over 100 dB with slope 4.5 gives 20 + 364 px.
    floorY = plotArea.getY() + height + 20.0f + height * (1.0f + 20.0f * std::abs (slope)) / (maxDb - minDb);
}

void QvFftChartBuilder::computeFallCoefficient()
{
    // The per-frame fall fraction frameIntervalMs·fallCoefficient runs from 1/153 at speed 0 to
    // 1/13 at speed 1, where log10 100 = 2.
    fallCoefficient = 1.0f / ((1.0f - 0.5f * std::log10 (99.0f * speed + 1.0f)) * 140.0f + 13.0f) / frameIntervalMs;
}

void QvFftChartBuilder::computeFallPixelsPerSecond()
{
    fallPixelsPerSecond = plotArea.getHeight() * fallDbPerSecond / (maxDb - minDb);
}

void QvFftChartBuilder::computeTilt()
{
    const auto pixelsPerDb = plotArea.getHeight() / (maxDb - minDb);
    // One octave spans ln2·xScale pixels, so lift is the slope's y change per pixel; the minus
    // sign raises higher frequencies for a positive slope.
    const auto lift = pixelsPerDb / (-ln2 * xScale) * slope;
    const auto x1k = (float) roundEven (std::log (1000.0f / minFrequency) * xScale);
    // y' = y + lift·(x − x1k) with x unchanged: heights hold where x equals x1k.
    tiltTransform = AffineTransform (1.0f, 0.0f, 0.0f, lift, 1.0f, -lift * x1k);
}

float QvFftChartBuilder::xForFrequency (float hz) const noexcept
{
    return plotArea.getX() + xScale * std::log (hz / minFrequency);
}

int QvFftChartBuilder::columnOf (float hz) const noexcept
{
    return roundEven (std::log (hz / minFrequency) * xScale + plotArea.getX());
}

//==============================================================================
void QvFftChartBuilder::setFallingDownType (int type)
{
    fallType = type;

    if (holdPeaks.load())
    {
        // Hold keeps the smallest y seen, the highest level, and never falls.
        fallFunction = [] (float newY, float previousY) { return jmin (newY, previousY); };
        return;
    }

    // A rising level (smaller y) moves halfway each frame in both types.
    if (type == exponentialFall)
    {
        fallFunction = [this] (float newY, float previousY) {
            if (previousY > newY)
                return previousY + (newY - previousY) * 0.5f;

            return previousY + (newY - previousY) * frameIntervalMs * fallCoefficient;
        };
    }
    else if (type == linearFall)
    {
        fallFunction = [this] (float newY, float previousY) {
            if (previousY > newY)
                return previousY + (newY - previousY) * 0.5f;

            // Falls a fixed number of pixels per frame whatever the new y, never past the floor;
            // any other type leaves the previous function in place.
            return jmin (previousY + fallPixelsPerSecond * frameIntervalMs / 1000.0f, floorY);
        };
    }
}

void QvFftChartBuilder::setChartType (int type)
{
    chartType.store (type);
}

void QvFftChartBuilder::setEngagedBus (int bus, bool shown)
{
    if (! isPositiveAndBelow (bus, (int) busEngaged.size()))
        return;

    busEngaged[(size_t) bus] = shown;

    if (isPositiveAndBelow (bus, engine.getBusCount()))
        engine.setBusEnabled (bus, shown);
}

void QvFftChartBuilder::resetFftChart (bool clearEngineStorage)
{
    if (clearEngineStorage)
        engine.clearFftStorage();

    engine.clearGuiStorage();

    for (auto& groups : binGroups)
        for (auto& group : groups)
            group.y = floorY;

    for (auto& points : gridPoints)
        for (auto& point : points)
            point.y = floorY;

    for (auto& path : busPaths)
        path.clear();
}

//==============================================================================
void QvFftChartBuilder::remapBinPointsXs()
{
    const auto bins = (int) binCount.load();
    // All group slots start at x 0 on the floor; with bins, bin width or grid missing, both counts
    // stay 0 and no curve is drawn.
    binsPerGroup.assign ((size_t) jmax (0, bins), 0);

    for (auto& groups : binGroups)
        groups.assign ((size_t) jmax (0, bins), Group { 0, floorY });

    groupCount = 0;
    anchorCount = 0;

    if (bins < 3 || ! (binWidth > 0.0f) || gridXInt.empty())
        return;

    // Anchors carry no bins: none when bin 1 already lies left of the grid's start, one 10 px left
    // of bin 0 when only bin 0 does, otherwise two, 20 and 10 px left of the grid.
    const auto g0 = gridXInt.front();
    std::vector<int> xs;
    xs.reserve ((size_t) bins);

    // Anchors to the left keep the start of the curve off-screen.
    if (g0 > columnOf (binWidth))
    {
    }
    else if (g0 > columnOf (0.5f * binWidth))
    {
        xs.push_back (columnOf (0.5f * binWidth) - 10);
    }
    else
    {
        xs.push_back (g0 - 20);
        xs.push_back (g0 - 10);
    }

    anchorCount = (int) xs.size();
    binsPerGroup.assign ((size_t) bins, 0);

    // Bin 0 stands at half a bin, never at 0 Hz.
    xs.push_back (columnOf (0.5f * binWidth));
    binsPerGroup[xs.size() - 1] = 1;

    // Bins 1 to bins−3 follow bin 0, fftSize/2 bins in all; bins rounding to the same column share
    // a group, so bins 500–503 on column 700 make one group counting 4.
    for (int j = 1; j <= bins - 3; ++j)
    {
        const auto x = columnOf ((float) j * binWidth);

        if (x == xs.back())
        {
            ++binsPerGroup[xs.size() - 1];
        }
        else
        {
            xs.push_back (x);
            binsPerGroup[xs.size() - 1] = 1;
        }
    }

    groupCount = (int) xs.size();

    for (auto& groups : binGroups)
        for (int i = 0; i < groupCount; ++i)
            groups[(size_t) i].x = xs[(size_t) i];
}

void QvFftChartBuilder::findGroupLevels (const AudioBuffer<float>& bus, std::vector<Group>& groups) const
{
    // Only channel 0 is read; its values are treated as y positions in the same units as floorY.
    const auto* levels = bus.getNumChannels() > 0 ? bus.getReadPointer (0) : nullptr;
    const auto available = bus.getNumSamples();
    int bin = 0;

    for (int i = anchorCount; i < groupCount; ++i)
    {
        const auto count = binsPerGroup[(size_t) i];

        // Groups past the published data, or with no data at all, sit on the floor; bin still
        // advances so later groups stay on their own bins.
        if (count == 0 || levels == nullptr || bin + count > available)
        {
            groups[(size_t) i].y = count == 0 ? 0.0f : floorY;
            bin += count;
            continue;
        }

        // The smallest y among the group's bins, the highest level, stands for the column.
        groups[(size_t) i].y = FloatVectorOperations::findMinimum (levels + bin, count);
        bin += count;
    }
}

void QvFftChartBuilder::extrapolateAnchors (std::vector<Group>& groups) const
{
    // Goes right to left, so anchor 0 extrapolates through anchor 1's new value: next (100, 300),
    // next but one (110, 280) and anchor x 90 give y 320.
    for (int a = anchorCount - 1; a >= 0; --a)
    {
        const auto& next = groups[(size_t) a + 1];
        const auto& nextButOne = groups[(size_t) a + 2];
        auto& anchor = groups[(size_t) a];
        anchor.y = next.y - (nextButOne.y - next.y) * (float) (next.x - anchor.x) / (float) (nextButOne.x - next.x);
    }
}

void QvFftChartBuilder::drawFunction (const Slot& published)
{
    if (remapPending.exchange (false))
        remapBinPointsXs();

    for (int bus = 0; bus < busCount; ++bus)
    {
        auto* plot = guiPlots[bus];
        auto expected = true;

        if (plot->changed.compare_exchange_strong (expected, false))
        {
            plot->recalculateGraph (plot->valueBlock, plot->auxiliaryBlock);
            plot->values = static_cast<float*> (plot->valueBlock.getData());
        }

        if (! busEngaged[(size_t) bus] || bus >= (int) published.size())
            continue;

        // With fewer than three groups (no bins mapped yet) there is no curve to
        // walk: the shape is still rebuilt, flat below the floor, so that no
        // earlier frame's curve stays on screen.
        auto& groups = binGroups[(size_t) bus];
        // The size test also keeps a bus whose groups were never laid out, such as one added since
        // the last remap, from being walked.
        const auto hasCurve = groupCount > 2 && (int) groups.size() > groupCount;

        if (hasCurve)
        {
            findGroupLevels (published[(size_t) bus], groups);
            extrapolateAnchors (groups);
        }

        buildPolyline (bus, hasCurve);
    }
}

void QvFftChartBuilder::buildPolyline (int bus, bool walkGroups)
{
    const auto& groups = binGroups[(size_t) bus];
    auto& points = gridPoints[(size_t) bus];
    auto& path = busPaths[(size_t) bus];
    path.clear();

    if (gridXInt.empty())
        return;

    const auto g0 = (float) gridXInt.front();
    // The closing edge lies at 2.1 times the floor's y, well below the floor.
    const auto bottom = closingDepth * floorY;
    path.startNewSubPath (g0, bottom);

    const auto lastGroup = walkGroups ? groupCount - 1 : 0;
    size_t point = 0;

    for (int i = 2; i <= lastGroup && point < points.size(); ++i)
    {
        const auto& p0 = groups[(size_t) i - 2];
        const auto& p1 = groups[(size_t) i - 1];
        const auto& p2 = groups[(size_t) i];
        // Past the last group the curve has no neighbour: the last group stands in.
        const auto& p3 = i < lastGroup ? groups[(size_t) i + 1] : p2;

        // Each segment spans groups i−1 to i; grid points left of group 1 take its height, and
        // points past the last group are left out.
        while (point < points.size() && gridXInt[point] <= p2.x)
        {
            const auto x = gridXInt[point];
            float y;

            if (x == p2.x)
                y = p2.y;
            else if (x <= p1.x)
                y = p1.y;
            else
                y = interpolateSegment (p0, p1, p2, p3, (float) x);

            auto& shown = points[point];
            shown.y = fallFunction (y, shown.y);
            path.lineTo (gridXFloat[point], shown.y);
            ++point;
        }
    }

    // The path built so far is tilted; the closing edges come after it, untilted: one step flat
    // past the last point, then down to the bottom and back to the start column.
    path.applyTransform (tiltTransform);

    const auto last = path.getCurrentPosition();
    path.lineTo (last.x + (float) pointStep, last.y);
    path.lineTo (last.x, bottom);
    path.lineTo (g0, bottom);
    path.closeSubPath();
}

} // namespace juce
