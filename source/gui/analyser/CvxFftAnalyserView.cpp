/*
 * Draws the spectrum analyser layer of the chart and keeps it in step with the plug-in's
 * non-automatable parameters. Parameter changes arrive in nonAutomatableParamValueChanged and are
 * routed to the FFT builder, the processing engine or the ruler. The ruler subclass lays out dB
 * labels and cursor read-outs as paths and pre-rendered shadow images. Drawing starts only when
 * the analyser is on and the processor reports ready: a timer polls for readiness, then
 * updateVBlankAttachment installs a spectral plot and a frame pump on the clock. Each pumped frame
 * trades a request flag with the FFT thread, hands the newest data slot to the builder and
 * repaints.
 */
#include "gui/analyser/CvxFftAnalyserView.h"

#include "gui/theme/Cvx_GUI.h"
#include "parameters/ParamData.h"
#include "qv_gui/drawing/FigmaShadow.h"
#include "qv_gui/drawing/QvPathHelpers.h"
#include "qv_meters/analyser/QvDummyFilterSpectralPlot.h"
#include "qv_meters/analyser/QvFftProcessor.h"

#include <cmath>

namespace
{
using namespace ParamData;

constexpr float labelFontHeight = 14.0875f;
// Limits for the bottom of the level window; its top is always 0 dB.
constexpr float lowestZoomDb = -120.0f, highestZoomDb = -30.0f;
constexpr float defaultZoomDb = -90.0f, defaultSpeed = 0.75f;
// Slope limit in dB per octave, applied in both directions.
constexpr float steepestSlopeDbPerOctave = 6.0f;

bool isNumber (const juce::var& v)
{
    // Booleans count as numbers, so true reads as 1.
    return v.isInt() || v.isInt64() || v.isDouble() || v.isBool();
}

float numberOr (const juce::var& v, float fallback)
{
    if (! isNumber (v))
        return fallback;

    // Non-numbers and NaN or infinite values both fall back, so callers never receive a non-finite
    // setting.
    const auto f = (float) (double) v;
    return std::isfinite (f) ? f : fallback;
}

/** The soft shadow behind one read-out box, rendered at twice the size. */
juce::Image renderReadOutShadow (juce::Rectangle<float> box)
{
    // Drawn at double resolution and halved on output. A box with zero area gives an empty image,
    // which drawCursorImages then skips.
    const auto w = (float) juce::roundToInt (2.0f * box.getWidth());
    const auto h = (float) juce::roundToInt (2.0f * box.getHeight());

    if (w < 1.0f || h < 1.0f)
        return {};

    juce::Image doubled (juce::Image::ARGB, (int) w, (int) h, true);

    {
        // Scoped so this context is gone before the doubled image is drawn from.
        juce::Graphics g (doubled);
        // Corner radius and inset, taken from the doubled height. For the level box at a 14.0875
        // px font (about 35.2 x 16.9 px), the doubled image is 70 x 34 and r = floor(34 / 6) = 5.
        // The shape is then a 60 x 24 rectangle inset 5 px on each side, which leaves room for the
        // shadow.
        const auto r = juce::jmax ((int) std::floor (h / 6.0f), 1);
        juce::Path shape;
        shape.addRoundedRectangle ((float) r, (float) r, juce::jmax (w - 2.0f * (float) r, 0.0f),
                                   juce::jmax (h - 2.0f * (float) r, 0.0f), (float) r);
        juce::FigmaShadow { Cvx_GUI::backgroundColour.withAlpha ((juce::uint8) 0xbf), 0, 0, r, 1 }
            .drawOuterShadowForPath (g, shape);
    }

    juce::Image image (juce::Image::ARGB, juce::roundToInt (box.getWidth()), juce::roundToInt (box.getHeight()), true);
    juce::Graphics g (image);
    // Scaling by half brings the doubled image back to the size of the box.
    g.drawImageTransformed (doubled, juce::AffineTransform::scale (0.5f));
    return image;
}
} // namespace

//==============================================================================
CvxFftRuller::CvxFftRuller()
{
    backgroundColour = Cvx_GUI::analBackgroundColour;
    labelColour = Cvx_GUI::analRulerFontColour;
    cursorTextColour = juce::Colour (0xffa0a0a0);
    specialColour = Cvx_GUI::chartMainNodeColour;
}

void CvxFftRuller::setChartRulerBounds (const int& x, const int& y, const int& w, const int& h)
{
    // Kept so the top label, which is built in the ruler's own coordinates, can be moved into the
    // parent's.
    positionInParent = { (float) x, (float) y };
    QvFftRuller::setChartRulerBounds (x, y, w, h);
}

void CvxFftRuller::updateTextPath (juce::Path& path)
{
    using juce::qv_path_helpers::addTextToPath;
    // Both paths are rebuilt from scratch. The top label holds maxDb and goes into its own path.
    path.clear();
    topLabelPath.clear();

    const auto& b = dbLabelBox;
    addTextToPath (topLabelPath, labelFont, juce::String (juce::roundToInt (maxDb)), b.getX() + 10.0f,
                   b.getY() + 0.5f * b.getHeight(), b.getWidth(), b.getHeight(), juce::Justification::topRight, 1,
                   1.0f, false);

    // One label per grid level, centred on the y that yForLevel gives for it and shifted 10 px
    // right like the top label.
    for (auto level : gridLevels())
        addTextToPath (path, labelFont, juce::String (juce::roundToInt (level)), b.getX() + 10.0f,
                       b.getY() + yForLevel (level), b.getWidth(), b.getHeight(), juce::Justification::centredRight,
                       1, 1.0f, false);

    // Only the top label is moved into parent coordinates; the grid labels stay in the ruler's
    // own.
    topLabelPath.applyTransform (juce::AffineTransform::translation (positionInParent));
}

void CvxFftRuller::updateLinesPath (juce::Path&)
{
}

void CvxFftRuller::updateCoursorTextPath (juce::Path& path)
{
    using juce::qv_path_helpers::addTextToPath;
    path.clear();

    // The level read-out follows the cursor's y and shows only while the analyser is on. The
    // frequency read-out below always shows.
    if (analyserOn)
    {
        const auto box = levelReadOutBox.translated (levelReadOutOffset.x, cursorY + levelReadOutOffset.y);
        addTextToPath (path, cursorFont, levelText (levelAtY (cursorY)), box.getX(), box.getY(), box.getWidth(),
                       box.getHeight(), juce::Justification::centredRight, 1, 1.0f, false);
    }

    // The frequency read-out follows the cursor's x within the bottom box.
    const auto box = frequencyReadOutBox.translated (cursorX + frequencyReadOutOffset.x, frequencyReadOutOffset.y);
    addTextToPath (path, cursorFont, frequencyText (frequencyAtX (cursorX)), box.getX(), box.getY(), box.getWidth(),
                   box.getHeight(), juce::Justification::centred, 1, 1.0f, false);
}

void CvxFftRuller::drawCursorImages (juce::Graphics& g)
{
    // The level box sits 5 px right of its text and shows only while the analyser is on.
    if (frequencyReadOutImage.isValid())
        g.drawImage (frequencyReadOutImage,
                     frequencyReadOutBox.translated (cursorX + frequencyReadOutOffset.x, frequencyReadOutOffset.y));

    if (analyserOn && levelReadOutImage.isValid())
        g.drawImage (levelReadOutImage,
                     levelReadOutBox.translated (levelReadOutOffset.x + 5.0f, cursorY + levelReadOutOffset.y));
}

//==============================================================================
CvxFftAnalyserView::CvxFftAnalyserView (juce::QvFftProcessor& e, juce::QvParamsManager& m, juce::QvFrameClock* frameClock)
    : backgroundColour (Cvx_GUI::backgroundColour)
    , engine (e)
    , manager (m)
    , builder (e)
    , clock (frameClock != nullptr ? *frameClock : juce::QvFrameClock::getDefault())
{
    // The builder and the ruler get the same frequency range, so curves and labels share one axis.
    builder.setFrequencyRange (minFrequency, maxFrequency);
    ruller.minFrequency = minFrequency;
    ruller.maxFrequency = maxFrequency;
    ruller.labelsChanged.exchange (true);
    ruller.linesChanged.exchange (true);
    ruller.specialChanged.exchange (true);

    // Readiness is registered without an initial value, so it is handled only when it changes. The
    // first readiness check comes from applyOnOff calling isReady.
    registrations.add (manager.addNonAutomatableParamListener (this, naProcessorReadyToPlay, juce::QvParamsManager::noInitialValue));

    // These listeners send their current values at once, so the view starts in the stored state.
    for (auto id : { naAnalyserOnOff, naAnalyserResolution, naAnalyserSpeed, naAnalyserFreeze, naAnalyserSlope,
                     naAnalyserZoom, naAnalyserIoRouteId, naMouseOverChart, naChartCursorXyCoord })
        registrations.add (manager.addNonAutomatableParamListener (this, id, juce::QvParamsManager::sendInitialValue));
}

CvxFftAnalyserView::~CvxFftAnalyserView()
{
    // Stops both callers into this object: the readiness timer and the clock's frame callback.
    stopTimer();
    stopFramePump();
}

bool CvxFftAnalyserView::isOn() const
{
    return (bool) manager.getNonAutomatableParamValue (naAnalyserOnOff);
}

bool CvxFftAnalyserView::isReady() const
{
    return (bool) manager.getNonAutomatableParamValue (naProcessorReadyToPlay);
}

//==============================================================================
void CvxFftAnalyserView::nonAutomatableParamValueChanged (int id, juce::var value)
{
    switch (id)
    {
    case naAnalyserResolution:
        // A non-number becomes -1, which applyResolution maps to its defaults.
        applyResolution (isNumber (value) ? (int) value : -1);
        break;

    case naAnalyserSpeed:
        // Stored values outside the knob's range would take a logarithm of
        // a negative number: the speed is held to 0 ... 1.
        builder.setSpeed (juce::jlimit (0.0f, 1.0f, numberOr (value, defaultSpeed)));
        break;

    case naAnalyserSlope:
        // The floor sinks by 20 dB per dB/oct of slope: a stored slope far outside
        // the knob's range would push it out of any sensible range.
        builder.setSlope (juce::jlimit (-steepestSlopeDbPerOctave, steepestSlopeDbPerOctave, numberOr (value, 0.0f)));
        break;

    case naAnalyserZoom:
        applyZoom (numberOr (value, defaultZoomDb));
        break;

    case naAnalyserFreeze:
        builder.setHoldPeaks ((bool) value);
        break;

    case naAnalyserOnOff:
        applyOnOff ((bool) value);
        break;

    case naAnalyserIoRouteId:
        // A non-number becomes 2, which engages both buses.
        applyRoute (isNumber (value) ? (int) value : 2);
        break;

    case naMouseOverChart:
        mouseOverChart = (bool) value;
        updateCursorVisibility();
        repaint();
        break;

    case naChartCursorXyCoord:
        applyCursor (value);
        break;

    case naProcessorReadyToPlay:
        applyReadiness ((bool) value);
        break;

    default:
        break;
    }
}

void CvxFftAnalyserView::applyResolution (int c)
{
    // Settings 0 to 13 give sizes 2^(c+3), from 8 to 65536 points, so setting 8 gives 2048. Any
    // other value, such as -1, falls back to 2048.
    engine.requestFftSize (juce::isPositiveAndNotGreaterThan (c, 13) ? 1 << (c + 3) : 2048);

    // Overlap is 2 up to setting 10, 16 at setting 11 and 256 above; -1 lands at 2.
    const auto overlap = c <= 10 ? 2 : (c == 11 ? 16 : 256);

    // The overlap is requested only when it changes.
    if (overlap != engine.getRequestedOverlap())
        engine.requestOverlap (overlap);
}

void CvxFftAnalyserView::applyZoom (float zoomDb)
{
    // Outside the window's range the level span reaches zero or flips sign,
    // and every mapping divides by it: the zoom is held to -120 ... -30 dB.
    const auto z = juce::jlimit (lowestZoomDb, highestZoomDb, zoomDb);

    ruller.minDb = z;
    // The top of the window stays at 0 dB, so z is always its floor. The three flags make the
    // ruler rebuild what depends on the range.
    ruller.maxDb = 0.0f;
    ruller.labelsChanged.exchange (true);
    ruller.linesChanged.exchange (true);
    ruller.specialChanged.exchange (true);

    // Since z is at most -30, the builder always gets the range from z to 0 dB.
    builder.setDbRange (z, juce::jmax (z, 0.0f));
}

void CvxFftAnalyserView::applyRoute (int route)
{
    // Route 0 engages the input only, 1 the output only and 3 neither; 2 and any other value
    // engage both.
    const auto input = route != 1 && route != 3;
    const auto output = route != 0 && route != 3;
    builder.setEngagedBus (0, input);
    builder.setEngagedBus (1, output);
}

void CvxFftAnalyserView::applyOnOff (bool on)
{
    engine.requestAnalyserOn (on);
    setVisible (on);
    ruller.setAnalyserOn (on);
    ruller.cursorChanged = true;

    // When on and ready, the view attaches now. When on but not ready, the timer polls until
    // timerCallback sees readiness. When off, it detaches.
    if (on && isReady())
        updateVBlankAttachment (true);
    else if (on)
        startTimer (readinessPollMs);
    else
        updateVBlankAttachment (false);
}

void CvxFftAnalyserView::applyReadiness (bool ready)
{
    // Even when ready, attachment goes through the timer and happens on a later tick in
    // timerCallback.
    if (ready && isOn())
    {
        startTimer (readinessPollMs);
        return;
    }

    // Every other case detaches and clears the chart, including readiness arriving while the
    // analyser is off.
    updateVBlankAttachment (false);
    builder.resetFftChart (false);
}

void CvxFftAnalyserView::stopFramePump()
{
    // Returns early when no pump exists, so repeated calls notify the engine only once.
    if (framePump == nullptr)
        return;

    framePump.reset();
    engine.setFramePumpAttached (false);
}

void CvxFftAnalyserView::applyCursor (const juce::var& value)
{
    const auto* array = value.getArray();

    // Expects exactly [x, y] as two numbers; anything else leaves the cursor unchanged.
    if (array == nullptr || array->size() != 2 || ! isNumber ((*array)[0]) || ! isNumber ((*array)[1]))
        return;

    cursor = { (float) (double) (*array)[0], (float) (double) (*array)[1] };
    updateCursorVisibility();

    // The parent is repainted as well as this view.
    if (auto* parent = getParentComponent())
        parent->repaint();

    repaint();
}

bool CvxFftAnalyserView::cursorInside() const noexcept
{
    // juce::Range::contains excludes the end, so an x equal to the end of cursorXRange counts as
    // outside.
    return cursorXRange.contains (cursor.x) && cursorYRange.contains (cursor.y);
}

void CvxFftAnalyserView::updateCursorVisibility()
{
    // Outside the ranges the read-outs hide, and the ruler keeps its last cursor position.
    if (! cursorInside())
    {
        ruller.cursorVisible = false;
        return;
    }

    ruller.cursorVisible = mouseOverChart;

    // Inside, the position is passed on only while the mouse is over the chart.
    if (mouseOverChart)
    {
        ruller.cursorX = cursor.x;
        ruller.cursorY = cursor.y;
        ruller.cursorChanged = true;
    }
}

//==============================================================================
void CvxFftAnalyserView::timerCallback()
{
    // Keeps polling every readinessPollMs until the processor is ready.
    if (! isReady())
        return;

    stopTimer();
    // Attaches if the analyser is still on. If it was turned off in the meantime, this detaches
    // instead.
    updateVBlankAttachment (isOn());
}

void CvxFftAnalyserView::updateVBlankAttachment (bool attach)
{
    if (attach)
    {
        // A fresh mirror is made on each attach. If the engine has no plot, the mirror is dropped
        // at the end of this block and the current plot stays.
        auto mirror = std::make_unique<CVX_FilterSpectralPlotMirror> (manager);

        if (engine.getNumPlots() > 0)
        {
            // The plot is pointed at the engine and slot 0, and the mirror is attached, before
            // ownership moves: the mirror into correction, the plot into the engine.
            auto plot = mirror->createPlot();
            plot->engine = &engine;
            plot->plotIndex = 0;
            mirror->attachTo (&engine, 0);
            correction = std::move (mirror);
            engine.setSpectralPlot (0, std::move (plot));
        }

        // A pump that is already running is kept, so attaching twice neither resets the chart nor
        // adds a second callback.
        if (framePump == nullptr)
        {
            builder.resetFftChart (true);
            engine.setFramePumpAttached (true);
            // The callback captures this, which is why the destructor stops the pump.
            framePump = clock.attach (*this, [this] { pumpFrame(); });
        }
    }
    else
    {
        stopFramePump();
        // A dummy plot replaces the mirror's plot before the mirror itself is released.
        engine.setSpectralPlot (0, std::make_unique<juce::QvDummyFilterSpectralPlot>());
        correction.reset();
    }

    setOpaque (true);
}

void CvxFftAnalyserView::pumpFrame()
{
    // While the engine reports idle, no frame is exchanged or drawn, but the view still repaints.
    if (! engine.framePumpShouldIdle())
    {
        // frameRequest set means a frame is still awaited. The FFT thread clearing it signals new
        // data.
        if (! engine.frameRequest.load (std::memory_order_acquire))
        {
            // The FFT thread answered the last request: draw its newest slot
            // and ask for the next frame.
            engine.guiSlot = engine.newestSlot.load (std::memory_order_acquire);
            // The count of empty refreshes restarts from zero with each frame received.
            engine.refreshesWithoutData = 0;
            engine.counting = true;
            engine.frameRequest.exchange (true);
        }
        else if (engine.counting)
        {
            // refreshesWithoutData climbs from 0 to 11 over eleven empty refreshes, and the next
            // one clears.
            if (engine.refreshesWithoutData < 11)
            {
                ++engine.refreshesWithoutData;
            }
            else
            {
                // The twelfth refresh in a row without data: the stream has
                // stopped, so nothing stale stays on the chart.
                engine.counting = false;
                // counting stays false until data comes back, so storage is cleared once per
                // silence, not on every refresh.
                engine.clearFftStorage();
                engine.clearGuiStorage();
            }
        }

        // Each active refresh draws from guiSlot, whether it holds a new frame or not, into the
        // builder the engine has attached.
        if (auto* attached = engine.getAttachedBuilder())
            attached->drawFunction (*engine.guiSlot);
    }

    repaint();
}

//==============================================================================
void CvxFftAnalyserView::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    // Every bus stroke uses mitered joins and butt ends.
    const auto strokeType = [] (float w) { return juce::PathStrokeType (w, juce::PathStrokeType::mitered, juce::PathStrokeType::butt); };
    const juce::Colour fills[] = { inputFillColour, outputFillColour };
    const juce::Colour lines[] = { inputLineColour, outputLineColour };
    const float widths[] = { inputLineWidth, outputLineWidth };

    // Bus 0 is the input and bus 1 the output. A bus is skipped when it is disengaged, absent from
    // the builder or empty.
    for (size_t bus = 0; bus < 2; ++bus)
    {
        if (bus >= builder.busEngaged.size() || ! builder.busEngaged[bus] || bus >= builder.busPaths.size())
            continue;

        const auto& path = builder.busPaths[bus];

        if (path.isEmpty())
            continue;

        // The area under the curve is filled first, then its outline is stroked on top.
        g.setColour (fills[bus]);
        g.fillPath (path);
        g.setColour (lines[bus]);
        g.strokePath (path, strokeType (widths[bus]));
    }

    // Labels are rebuilt only when the flag is taken as set, not on every paint.
    if (juce::QvFftRuller::take (ruller.labelsChanged))
        ruller.updateTextPath (ruller.labelPath);

    // Skipped when nothing is to be repainted or there are no labels.
    if (! g.getClipBounds().isEmpty() && ! ruller.labelPath.isEmpty())
    {
        g.setColour (ruller.labelColour);
        g.fillPath (ruller.labelPath);
    }
}

void CvxFftAnalyserView::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The plot area covers the whole view in local coordinates.
    builder.setPlotArea ({ 0.0f, 0.0f, w, h });

    // The cursor must stay 23.75 px from the left edge, 1.25 px from the right and 6.25 px from
    // the bottom, and jmax keeps each range from inverting on a tiny view. For a 400 x 200 view, x
    // runs from 23.75 to 398.75 and y from 0 to 193.75.
    cursorXRange = { 23.75f, juce::jmax (23.75f, w - 1.25f) };
    cursorYRange = { 0.0f, juce::jmax (0.0f, h - 6.25f) };

    // Must come before the frequency box below, which is placed from ruller.height.
    ruller.setChartRulerBounds (getX(), getY(), getWidth(), getHeight());

    ruller.labelFont = Cvx_GUI::qv_latoFont.withHeight (labelFontHeight);
    const auto l = ruller.labelFont.getHeight();
    // Sized in font heights: at 14.0875 px the box is about 35.2 x 16.9 px and starts about 5.6 px
    // left of and 8.5 px above the origin.
    ruller.dbLabelBox = { -0.4f * l, -0.6f * l, 2.5f * l, 1.2f * l };
    ruller.labelsChanged.exchange (true);
    ruller.specialChanged.exchange (true);

    ruller.cursorFont = Cvx_GUI::qv_latoBoltFont.withHeight (labelFontHeight);
    const auto c = ruller.cursorFont.getHeight();
    ruller.levelReadOutBox = { 0.0f, -0.6f * c, 2.5f * c, 1.2f * c };
    // The frequency box sits 1.6 font heights above the ruler's bottom and is centred on x = 0, so
    // adding cursorX centres it on the cursor.
    ruller.frequencyReadOutBox = { -1.25f * c, ruller.height - 1.6f * c, 2.5f * c, 1.6f * c };

    // The shadows are sized from the boxes, so they are re-rendered only after the boxes are set.
    renderReadOutImages();

    ruller.cursorChanged = true;
    ruller.linesChanged.exchange (true);
    // Offsets are built from getX() and getY(): the level read-out sits 0.75 label heights right
    // of the view's left edge, and the frequency read-out 1.3 label heights below its top.
    ruller.levelReadOutOffset = { (float) getX() + 0.75f * l, (float) getY() };
    ruller.frequencyReadOutOffset = { (float) getX(), (float) getY() + 1.3f * l };
}

void CvxFftAnalyserView::renderReadOutImages()
{
    ruller.frequencyReadOutImage = renderReadOutShadow (ruller.frequencyReadOutBox);
    ruller.levelReadOutImage = renderReadOutShadow (ruller.levelReadOutBox);
}
