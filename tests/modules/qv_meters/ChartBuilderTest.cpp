// The chart builder at the analyser's size, 1038 x 379 over 6 Hz ... 50 kHz,
// fed with hand-made published slots (the FFT thread does not run).

#include <gtest/gtest.h>

#include "FftEngineRig.h"

#include <cmath>

using fft_test::EngineRig;

namespace
{
// At 48 kHz and 2048 points each bin spans 48000 / 2048 = 23.4375 Hz, and the plot spans ln(50000
// / 6) ≈ 9.03 natural-log units over 1038 pixels.
constexpr float width = 1038.0f, height = 379.0f;
constexpr int fftSize = 2048;
constexpr double sampleRate = 48000.0;

struct BuilderFixture : public ::testing::Test
{
    BuilderFixture()
    {
        rig.prepare ({ 1, 1 }, 512, sampleRate);
        // The builder is created only after the engine has applied the prepared settings; every
        // test then starts from 6 Hz to 50 kHz, -90 to 0 dB, speed 1 and both buses engaged.
        EXPECT_TRUE (rig.waitForApply());

        rig.builder = std::make_unique<juce::QvFftChartBuilder> (rig.engine);
        builder().setFrequencyRange (6.0f, 50000.0f);
        builder().setDbRange (-90.0f, 0.0f);
        builder().setSpeed (1.0f);
        builder().setPlotArea ({ 0.0f, 0.0f, width, height });
        builder().setEngagedBus (0, true);
        builder().setEngagedBus (1, true);
        // Each bus slot is a one-channel buffer, but fill writes only the first fftSize / 2
        // values, one y per shown bin.
        slot.assign (2, juce::AudioBuffer<float> (1, 2 * fftSize));
        // Starting every bin at the floor means nothing shows until a test fills a level.
        fill (builder().floorY);
    }

    juce::QvFftChartBuilder& builder() { return *rig.builder; }

    void fill (float y)
    {
        for (auto& bus : slot)
            juce::FloatVectorOperations::fill (bus.getWritePointer (0), y, fftSize / 2);
    }

    void draw (int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            builder().drawFunction (slot);
    }

    /** The shown y at the grid point nearest a frequency. */
    float shownAt (float hz, int bus = 0)
    {
        // Takes the first grid point at or right of the frequency's x, falling back to the last
        // point when the frequency lies past the grid.
        const auto x = builder().xForFrequency (hz);
        for (const auto& p : builder().getGridPoints (bus))
            if (p.x >= x)
                return p.y;
        return builder().getGridPoints (bus).back().y;
    }

    EngineRig rig;
    juce::QvFftChartBuilder::Slot slot;
};
} // namespace

TEST_F (BuilderFixture, GeometryAtTheAnalysersSize)
{
    auto& b = builder();
    EXPECT_EQ (rig.engine.getAttachedBuilder(), &b);
    EXPECT_EQ (b.pointStep, 1);
    EXPECT_EQ (b.pointCount.load(), 1041);
    EXPECT_EQ (b.getGridX().front(), -1.0f) << "the first grid point lies a pixel left of the plot";
    EXPECT_FLOAT_EQ (b.getXScale(), width / std::log (50000.0f / 6.0f));
    // 379 + 20 + 379 / 90 ≈ 403.2: twenty pixels plus one dB's height below the plot, at 379 / 90
    // ≈ 4.21 pixels per dB.
    EXPECT_FLOAT_EQ (b.floorY, height + 20.0f + height / 90.0f);
    EXPECT_FLOAT_EQ (rig.engine.getChartGeometry().floorY, b.floorY) << "the engine maps onto the same floor";
    EXPECT_FLOAT_EQ (b.binWidth, (float) sampleRate / fftSize);
    // 1026 bins, two more than the 1024 that fill and the grouping cover.
    EXPECT_EQ (b.binCount.load(), fftSize / 2 + 2);

    // An empty area changes nothing and does not re-attach.
    rig.engine.attachFftPathBuilder (nullptr);
    // A zero-width area; the earlier detach lets the test see that the builder does not attach
    // itself again.
    b.setPlotArea ({ 0.0f, 0.0f, 0.0f, height });
    EXPECT_EQ (rig.engine.getAttachedBuilder(), nullptr);
    EXPECT_EQ (b.pointCount.load(), 1041);
}

TEST_F (BuilderFixture, BinsAreGroupedIntoPixelColumnsWithAnchorsOffScreen)
{
    auto& b = builder();
    draw();

    // 23.4 Hz bins: the lowest lies right of the grid start, so two anchors.
    ASSERT_EQ (b.getAnchorCount(), 2);
    const auto& groups = b.getBinGroups (0);
    EXPECT_EQ (groups[0].x, -21);
    EXPECT_EQ (groups[1].x, -11);
    // Group 2 sits at half a bin width, about 11.7 Hz: ln(11.72 / 6) × (1038 / 9.03) ≈ 77 pixels.
    EXPECT_EQ (groups[2].x, juce::roundToInt (std::log (0.5f * b.binWidth / 6.0f) * b.getXScale()));

    int bins = 0;
    for (int i = 0; i < b.getGroupCount(); ++i)
    {
        bins += b.getBinsPerGroup()[(size_t) i];

        if (i > 0)
        {
            ASSERT_GT (groups[(size_t) i].x, groups[(size_t) i - 1].x);
        }
    }

    EXPECT_EQ (bins, fftSize / 2) << "every shown bin is in exactly one group";
    EXPECT_GT (b.getBinsPerGroup()[(size_t) b.getGroupCount() - 1], 5) << "high columns hold many bins";

    // A column shows the loudest (smallest y) of its bins.
    const auto last = b.getGroupCount() - 1;
    // The last group holds the topmost bins, so its first bin index is 1024 minus its size; the
    // louder bin sits two inside it.
    const auto firstBinOfLast = fftSize / 2 - b.getBinsPerGroup()[(size_t) last];
    fill (300.0f);
    slot[0].getWritePointer (0)[firstBinOfLast + 2] = 120.0f;
    draw();
    EXPECT_FLOAT_EQ (b.getBinGroups (0)[(size_t) last].y, 120.0f);
}

TEST_F (BuilderFixture, LowColumnsAreInterpolatedNotStepped)
{
    auto& b = builder();
    // A level rising with frequency over the first bins.
    auto* y = slot[0].getWritePointer (0);
    for (int bin = 0; bin < 8; ++bin)
        y[bin] = 300.0f - 20.0f * (float) bin;

    b.setHoldPeaks (true); // the shown value follows the new one downwards only
    draw();

    const auto& groups = b.getBinGroups (0);
    const auto& points = b.getGridPoints (0);
    const auto x1 = groups[3].x, x2 = groups[4].x; // bins 1 and 2
    // More than three pixels apart, so there are grid points strictly between the two columns to
    // check.
    ASSERT_GT (x2 - x1, 3);

    float previous = groups[3].y;
    for (const auto& p : points)
    {
        if (p.x <= (float) x1 || p.x >= (float) x2)
            continue;
        EXPECT_LT (p.y, previous) << "strictly between the two bins' levels at x " << p.x;
        EXPECT_GT (p.y, groups[4].y);
        previous = p.y;
    }
}

TEST_F (BuilderFixture, DecayRisesHalfwayAndFallsAtTheSetSpeed)
{
    auto& b = builder();
    const auto floor = b.floorY;

    fill (100.0f);
    draw();
    // From the floor at about 403.2 toward 100, one frame shows about 251.6.
    EXPECT_NEAR (shownAt (1000.0f), floor + (100.0f - floor) * 0.5f, 1.0e-3f) << "a rise moves halfway";

    struct Case
    {
        float speed, fraction;
    };

    // Forty frames at 100 settle the start first; a fall toward 300 then covers 1/13 of the gap
    // per frame at speed 1, e.g. 100 + 200 / 13 ≈ 115.4, and only 1/153 at speed 0.
    for (auto c : { Case { 1.0f, 1.0f / 13.0f }, Case { 0.0f, 1.0f / 153.0f } })
    {
        b.setSpeed (c.speed);
        fill (100.0f);
        draw (40);
        const auto start = shownAt (1000.0f);
        fill (300.0f);
        draw();
        EXPECT_NEAR (shownAt (1000.0f), start + (300.0f - start) * c.fraction, 1.0e-3f) << "speed " << c.speed;
    }

    // Linear fall: a fixed number of pixels per frame, never below the floor.
    b.setSpeed (1.0f);
    b.setFallingDownType (juce::linearFall);
    fill (100.0f);
    draw (40);
    const auto start = shownAt (1000.0f);
    fill (floor);
    draw();
    // One frame is taken as 16.666666 ms; at 379 × 48 / 90 ≈ 202.1 pixels per second that is about
    // 3.37 pixels down.
    EXPECT_NEAR (shownAt (1000.0f), start + b.getFallPixelsPerSecond() * 16.666666f / 1000.0f, 1.0e-3f);
    EXPECT_FLOAT_EQ (b.getFallPixelsPerSecond(), height * 48.0f / 90.0f);
    // Two thousand frames fall far more than the gap, so the shown value must stop at the floor.
    draw (2000);
    EXPECT_FLOAT_EQ (shownAt (1000.0f), floor);
}

TEST_F (BuilderFixture, HoldKeepsPeaksAndResetDropsEverythingToTheFloor)
{
    auto& b = builder();
    fill (100.0f);
    draw (30);
    const auto peak = shownAt (2000.0f);

    b.setHoldPeaks (true);
    fill (350.0f);
    draw (30);
    EXPECT_FLOAT_EQ (shownAt (2000.0f), peak);

    b.setHoldPeaks (false);
    draw();
    EXPECT_GT (shownAt (2000.0f), peak) << "released, the curve falls again";

    // After the reset every shown value is back at the floor and the bus path holds nothing.
    b.resetFftChart (false);
    EXPECT_FLOAT_EQ (shownAt (2000.0f), b.floorY);
    EXPECT_TRUE (b.busPaths[0].isEmpty());
}

TEST_F (BuilderFixture, ShapeIsClosedBelowTheFloorAndTiltedAboutOneKilohertz)
{
    auto& b = builder();
    fill (200.0f);
    draw (50);

    const auto bounds = b.busPaths[0].getBounds();
    // The shape closes at 2.1 times the floor, well below the plot.
    EXPECT_FLOAT_EQ (bounds.getBottom(), 2.1f * b.floorY);
    EXPECT_FLOAT_EQ (bounds.getX(), -1.0f) << "the shape starts at the first grid point";

    b.setSlope (3.0f);
    // The tilt pivots on the pixel column of 1 kHz; an octave is ln 2 times the x scale.
    const auto x1k = std::round (std::log (1000.0f / 6.0f) * b.getXScale());
    const auto octave = 0.6931472f * b.getXScale();
    const auto at1k = juce::Point<float> (x1k, 200.0f).transformedBy (b.tiltTransform);
    const auto above = juce::Point<float> (x1k + octave, 200.0f).transformedBy (b.tiltTransform);
    EXPECT_FLOAT_EQ (at1k.y, 200.0f);
    EXPECT_NEAR (above.y, 200.0f - 3.0f * height / 90.0f, 1.0e-3f) << "3 dB higher one octave up";
    // With a slope of 3 the floor lies 61 dB's heights below the plot plus 20 pixels, about 379 +
    // 20 + 256.9 ≈ 655.9.
    EXPECT_FLOAT_EQ (b.floorY, height + 20.0f + height * 61.0f / 90.0f) << "the floor makes room for the tilt";
}

TEST_F (BuilderFixture, HiddenBusesAreNotBuilt)
{
    auto& b = builder();
    b.setEngagedBus (1, false);
    EXPECT_FALSE (rig.engine.isBusEnabled (1)) << "the engine stops feeding it too";
    fill (100.0f);
    draw();
    EXPECT_FALSE (b.busPaths[0].isEmpty());
    EXPECT_TRUE (b.busPaths[1].isEmpty());
    b.setEngagedBus (7, true); // out of range: ignored
}

TEST_F (BuilderFixture, AFrameWithoutBinsToMapLeavesNoOldCurveBehind)
{
    auto& b = builder();
    fill (100.0f);
    draw (20);
    ASSERT_LT (b.busPaths[0].getBounds().getY(), b.floorY) << "a curve is shown";

    // Settings without a sample rate: no bin lands on any column.
    b.prepareToDraw (0, fftSize, 2);
    draw();
    // Without bins at most the off-screen anchors remain as groups.
    EXPECT_LT (b.getGroupCount(), 3);

    for (int bus : { 0, 1 })
    {
        const auto& path = b.busPaths[(size_t) bus];
        const auto bounds = path.getBounds();
        // Top equals the closing edge and height is zero, so the path is a flat line at 2.1 times
        // the floor, still starting at the first grid point.
        EXPECT_FLOAT_EQ (bounds.getY(), 2.1f * b.floorY) << "only the closing edge below the floor, bus " << bus;
        EXPECT_FLOAT_EQ (bounds.getHeight(), 0.0f);
        EXPECT_FLOAT_EQ (bounds.getX(), b.getGridX().front());

        juce::Path::Iterator element (path);
        bool closed = false;
        // The shape counts as closed only when its last element is a closePath.
        while (element.next())
            closed = element.elementType == juce::Path::Iterator::closePath;
        EXPECT_TRUE (closed) << "bus " << bus;
    }
}
