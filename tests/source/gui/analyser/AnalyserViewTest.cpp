// The analyser view driven through the parameter manager, with the display's
// refresh and the readiness poll stepped by hand.

#include <gtest/gtest.h>
#include <qv_test/GestureChecks.h>
#include <qv_test/ManualFrameClock.h>
#include <qv_test/MessageLoop.h>

#include <qv_test/TestPluginInstance.h>

#include "parameters/ParamData.h"
#include "gui/analyser/CvxFftAnalyserView.h"
#include "qv_meters/analyser/QvFftProcessor.h"

using namespace ParamData;

/** The view keeps its readiness poll private; this steps it at once. */
struct CvxFftAnalyserView::TestAccess
{
    static void tickReadinessPoll (CvxFftAnalyserView& v) { v.timerCallback(); }
    static bool isPolling (const CvxFftAnalyserView& v) { return v.isTimerRunning(); }
};

using ViewAccess = CvxFftAnalyserView::TestAccess;

namespace
{
struct ViewFixture : public ::testing::Test
{
    ViewFixture()
    {
        const auto layout = juce::QvFftBufferSetLayout::mainBuses (48000, 512, 2, 2);
        engine.prepareBuses (48000.0, layout);
        EXPECT_TRUE (qv_test::runMessageLoopUntil ([this] { return engine.getFifoCapacity() > 0 && ! engine.isPauseRequested(); }, 20000));

        view = std::make_unique<CvxFftAnalyserView> (engine, manager(), &clock);
        view->setBounds (120, 15, 1038, 379);

        // The view's first settings are applied while no frame pump runs. Its
        // resolution asks for another size, whose plan is made on the planning
        // thread; when it lands, the engine pauses (and the pump idles) until
        // the next apply. Stepped refreshes must not meet that pause, so the
        // tests start once the view's size is in use and nothing is pending.
        EXPECT_TRUE (qv_test::runMessageLoopUntil ([this] { return engineIsSettled(); }, 60000));
    }

    ~ViewFixture() override
    {
        view.reset();
        qv_test::expectAllGestureDepthsZero (manager());
    }

    bool engineIsSettled() const
    {
        return engine.getFftSize() == engine.getRequestedFftSize() && ! engine.isWaitingForPlan()
               && ! engine.isPauseRequested();
    }

    CalvexaParamsManager& manager() { return instance.manager(); }
    void set (int id, const juce::var& v) { manager().setNonAutomatableParamValue (nullptr, id, v); }

    qv_test::TestPluginInstance instance;
    juce::QvFftProcessor engine;
    qv_test::ManualFrameClock clock;
    std::unique_ptr<CvxFftAnalyserView> view;
};
} // namespace

TEST_F (ViewFixture, AttachesOnlyOnceOnAndReadyAfterOneTickOfThePoll)
{
    // On by default, not ready: shown, polling, nothing attached.
    EXPECT_TRUE (view->isVisible());
    EXPECT_TRUE (ViewAccess::isPolling (*view));
    EXPECT_FALSE (view->isFramePumpAttached());

    ViewAccess::tickReadinessPoll (*view);
    EXPECT_FALSE (view->isFramePumpAttached()) << "a tick that finds the processor not ready keeps polling";
    EXPECT_TRUE (ViewAccess::isPolling (*view));

    set (naProcessorReadyToPlay, true);
    EXPECT_FALSE (view->isFramePumpAttached()) << "readiness attaches at the next tick, not at once";
    EXPECT_TRUE (ViewAccess::isPolling (*view));

    ViewAccess::tickReadinessPoll (*view);
    EXPECT_TRUE (view->isFramePumpAttached());
    EXPECT_FALSE (ViewAccess::isPolling (*view));
    ASSERT_NE (view->getCorrection(), nullptr) << "the input's correction follows the parameters";
    EXPECT_EQ (clock.getNumAttached(), 1u);

    // Switching off hides the view and drops the correction, without a reset.
    view->getBuilder().resetFftChart (false);
    set (naAnalyserOnOff, false);
    EXPECT_FALSE (view->isVisible());
    EXPECT_FALSE (view->isFramePumpAttached());
    EXPECT_EQ (view->getCorrection(), nullptr);
    EXPECT_EQ (clock.getNumAttached(), 0u);

    // On again while ready: attached at once.
    set (naAnalyserOnOff, true);
    EXPECT_TRUE (view->isFramePumpAttached());

    // The processor going away detaches and drops the curves to the floor.
    set (naProcessorReadyToPlay, false);
    EXPECT_FALSE (view->isFramePumpAttached());
    EXPECT_TRUE (view->isVisible());
    for (const auto& p : view->getBuilder().getGridPoints (0))
        ASSERT_EQ (p.y, view->getBuilder().floorY);
}

TEST_F (ViewFixture, TwelveRefreshesWithoutDataClearTheSlotsOnce)
{
    set (naProcessorReadyToPlay, true);
    ViewAccess::tickReadinessPoll (*view);
    ASSERT_TRUE (view->isFramePumpAttached());

    // The FFT thread answered: the pump takes the slot and asks again, once.
    engine.frameRequest = false;
    clock.step (16);
    EXPECT_TRUE (engine.frameRequest.load());
    EXPECT_EQ (engine.guiSlot, engine.newestSlot.load());

    const auto sentinel = -5.0f;
    const auto mark = [&] {
        for (auto* slot : { &engine.getSlotA(), &engine.getSlotB() })
            for (auto& bus : *slot)
                bus.setSample (0, 3, sentinel);
    };
    const auto marked = [&] { return engine.getSlotA()[0].getSample (0, 3) == sentinel; };

    mark();
    clock.stepFrames (11, 16);
    ASSERT_FALSE (engine.isPauseRequested()) << "a pause idles the pump, which then counts nothing";
    EXPECT_TRUE (marked()) << "eleven refreshes without data keep the slots";

    clock.step (16);
    EXPECT_FALSE (marked()) << "the twelfth clears them";
    EXPECT_EQ (engine.getSlotA()[0].getSample (0, 3), view->getBuilder().floorY);

    mark();
    clock.stepFrames (30, 16);
    EXPECT_TRUE (marked()) << "counting resumes only after new data";
}

TEST_F (ViewFixture, ResolutionSelectsSizeAndOverlap)
{
    struct Case
    {
        juce::var resolution;
        int size, overlap;
    };

    // clang-format off
    const Case cases[] = { { 6, 512, 2 },    { 8, 2048, 2 },  { 9, 4096, 2 },   { 10, 8192, 2 },   { 11, 16384, 16 },
                           { 12, 32768, 256 }, { 14, 2048, 256 }, { -1, 2048, 2 }, { "x", 2048, 2 } };
    // clang-format on

    for (const auto& c : cases)
    {
        set (naAnalyserResolution, c.resolution);
        EXPECT_EQ (engine.getRequestedFftSize(), c.size) << c.resolution.toString();
        EXPECT_EQ (engine.getRequestedOverlap(), c.overlap) << c.resolution.toString();
    }
}

TEST_F (ViewFixture, StoredZoomSpeedAndSlopeOutsideTheirRangesAreHeldToThem)
{
    auto& builder = view->getBuilder();

    struct Case
    {
        double zoom, minDb, labelStep;
    };

    for (auto c : { Case { -30.0, -30.0, 5.0 }, Case { -90.0, -90.0, 10.0 }, Case { -120.0, -120.0, 20.0 },
                    Case { 0.0, -30.0, 5.0 }, Case { 40.0, -30.0, 5.0 }, Case { -500.0, -120.0, 20.0 } })
    {
        set (naAnalyserZoom, c.zoom);
        EXPECT_FLOAT_EQ (builder.minDb, (float) c.minDb) << c.zoom;
        EXPECT_FLOAT_EQ (builder.maxDb, 0.0f);
        EXPECT_FLOAT_EQ (view->getRuller().levelStep (view->getRuller().minDb, view->getRuller().maxDb), (float) c.labelStep);
        EXPECT_TRUE (std::isfinite (builder.floorY) && std::isfinite (builder.getFallPixelsPerSecond())) << c.zoom;
    }

    for (auto [speed, expected] : { std::pair { 0.75, 0.75f }, { 5.0, 1.0f }, { -2.0, 0.0f } })
    {
        set (naAnalyserSpeed, speed);
        EXPECT_FLOAT_EQ (builder.speed, expected);
        EXPECT_TRUE (std::isfinite (builder.getFallCoefficient()) && builder.getFallCoefficient() > 0.0f) << speed;
    }

    // At -90 dB on 379 rows the floor lies 20 rows below the plot plus the
    // rows of 1 + 20 |slope| dB.
    set (naAnalyserZoom, -90.0);
    const auto floorFor = [] (float slope) { return 379.0f + 20.0f + 379.0f * (1.0f + 20.0f * std::abs (slope)) / 90.0f; };

    for (auto [slope, expected] : { std::pair { 3.0, 3.0f }, { -6.0, -6.0f }, { 40.0, 6.0f }, { -1.0e6, -6.0f } })
    {
        set (naAnalyserSlope, slope);
        EXPECT_FLOAT_EQ (builder.slope, expected) << slope;
        EXPECT_FLOAT_EQ (builder.floorY, floorFor (expected)) << slope;
    }
}

TEST_F (ViewFixture, RouteChoosesTheShownBuses)
{
    struct Case
    {
        int route;
        bool input, output;
    };

    for (auto c : { Case { 0, true, false }, Case { 1, false, true }, Case { 2, true, true }, Case { 3, false, false }, Case { 7, true, true } })
    {
        set (naAnalyserIoRouteId, c.route);
        EXPECT_EQ ((bool) view->getBuilder().busEngaged[0], c.input) << c.route;
        EXPECT_EQ ((bool) view->getBuilder().busEngaged[1], c.output) << c.route;
        EXPECT_EQ (engine.isBusEnabled (0), c.input);
        EXPECT_EQ (engine.isBusEnabled (1), c.output);
    }
}

TEST_F (ViewFixture, TheCursorReadOutShowsOnlyInsideItsArea)
{
    auto& ruller = view->getRuller();
    set (naMouseOverChart, true);

    const auto cursorAt = [&] (double x, double y) {
        set (naChartCursorXyCoord, juce::Array<juce::var> { x, y });
        return ruller.cursorVisible;
    };

    EXPECT_TRUE (cursorAt (23.75, 100.0));
    EXPECT_FALSE (cursorAt (23.5, 100.0));
    EXPECT_FALSE (cursorAt (1038.0 - 1.25, 100.0));
    EXPECT_FALSE (cursorAt (500.0, 379.0 - 6.25));
    EXPECT_TRUE (cursorAt (500.0, 200.0));
    EXPECT_FLOAT_EQ (ruller.cursorX, 500.0f);

    // Anything but two numbers is ignored.
    set (naChartCursorXyCoord, juce::Array<juce::var> { 30.0 });
    set (naChartCursorXyCoord, "500, 200");
    EXPECT_FLOAT_EQ (ruller.cursorX, 500.0f);

    set (naMouseOverChart, false);
    EXPECT_FALSE (ruller.cursorVisible);

    // With the analyser off only the frequency box is built.
    set (naMouseOverChart, true);
    ruller.updateCoursorTextPath (ruller.cursorTextPath);
    const auto withLevel = ruller.cursorTextPath.getBounds();
    set (naAnalyserOnOff, false);
    ruller.updateCoursorTextPath (ruller.cursorTextPath);
    EXPECT_LT (ruller.cursorTextPath.getBounds().getHeight(), withLevel.getHeight());
}

TEST (AnalyserRuller, ReadOutTextsAndGrid)
{
    for (auto [hz, text] : { std::pair { 63.24f, "63.2" }, { 632.4f, "632" }, { 6324.0f, "6.32k" }, { 12500.0f, "12.5k" }, { 15.0f, "15.0" }, { 150.0f, "150" }, { 1500.0f, "1.50k" }, { 15000.0f, "15.0k" } })
        EXPECT_EQ (juce::QvFftRuller::frequencyText (hz), juce::String (text)) << hz;

    EXPECT_EQ (juce::QvFftRuller::levelText (-104.6f), "-105");
    EXPECT_EQ (juce::QvFftRuller::levelText (-42.26f), "-42.3");

    juce::QvFftRuller ruller;
    const auto frequencies = ruller.gridFrequencies();
    ASSERT_EQ (frequencies.size(), 8u + 9u + 9u + 2u);
    EXPECT_FLOAT_EQ (frequencies.front(), 20.0f);
    EXPECT_FLOAT_EQ (frequencies[8], 100.0f);
    EXPECT_FLOAT_EQ (frequencies[9], 200.0f);
    EXPECT_FLOAT_EQ (frequencies.back(), 20000.0f);

    const auto levels = ruller.gridLevels();
    ASSERT_EQ (levels.size(), 8u);
    EXPECT_FLOAT_EQ (levels.front(), -10.0f);
    EXPECT_FLOAT_EQ (levels.back(), -80.0f);

    // Not visible: nothing is drawn and the flag stays.
    ruller.cursorChanged = true;
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (image);
    ruller.drawRullerOnlyCursor (g);
    EXPECT_TRUE (ruller.cursorChanged);
}
