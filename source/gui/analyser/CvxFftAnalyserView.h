#pragma once

#include "gui/analyser/FilterSpectralPlot.h"
#include "qv_core/params/QvParamsManager.h"
#include "qv_gui/animation/QvFrameClock.h"
#include "qv_meters/analyser/QvFftChartBuilder.h"
#include "qv_meters/analyser/QvFftRuller.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
class QvFftProcessor;
}

/**
    The analyser's scale: only the dB labels (the chart background draws the
    grid) and the cursor read-out, placed in the parent's coordinates so the
    parent can draw the top label and the read-out over everything.
*/
class CvxFftRuller : public juce::QvFftRuller
{
public:
    CvxFftRuller();

    /** Remembers the view's position in its parent and its size; raises every flag. */
    void setChartRulerBounds (const int& x, const int& y, const int& width, const int& height) override;
    void drawCursorImages (juce::Graphics& g) override;
    void updateTextPath (juce::Path& path) override;
    void updateLinesPath (juce::Path& path) override;
    void updateCoursorTextPath (juce::Path& path) override;

    /** The top dB label as last built, in the parent's coordinates. */
    const juce::Path& getTopLabelPath() const noexcept { return topLabelPath; }

    /** With the analyser off the cursor shows its frequency read-out only. */
    void setAnalyserOn (bool on) noexcept { analyserOn = on; }

private:
    juce::Point<float> positionInParent;
    juce::Path topLabelPath;
    bool analyserOn = true;
};

//==============================================================================
/**
    The spectrum analyser behind the equaliser chart: draws the input and
    output spectra as filled, outlined curves with the ruler's dB labels.

    It is where the analyser values of the parameter manager reach the FFT
    engine, the chart builder and the ruler. It attaches the display once the
    analyser is on and the processor is ready to play: it hands the engine the
    input's correction curve and runs a frame pump at every display refresh
    that asks the engine for at most one frame per refresh and turns the
    newest one into paths. No FFT work happens here.

    Message thread only.
*/
class CvxFftAnalyserView : public juce::Component,
                           public juce::QvParamsManager::NonAutomatableParamListener,
                           private juce::Timer
{
public:
    /** `frameClock` drives the frame pump (the display's refresh unless given). */
    CvxFftAnalyserView (juce::QvFftProcessor& engine, juce::QvParamsManager& manager,
                        juce::QvFrameClock* frameClock = nullptr);
    ~CvxFftAnalyserView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** Attaches (hands over the correction curve, starts the frame pump) or
        detaches (stops the pump, hands over a curve that corrects nothing). */
    void updateVBlankAttachment (bool attach);

    /** One display refresh of the frame pump. */
    void pumpFrame();

    bool isFramePumpAttached() const noexcept { return framePump != nullptr; }
    juce::QvFftChartBuilder& getBuilder() noexcept { return builder; }
    CvxFftRuller& getRuller() noexcept { return ruller; }
    const CVX_FilterSpectralPlotMirror* getCorrection() const noexcept { return correction.get(); }
    juce::Range<float> getCursorXRange() const noexcept { return cursorXRange; }
    juce::Range<float> getCursorYRange() const noexcept { return cursorYRange; }

    static constexpr int readinessPollMs = 1000;
    static constexpr float minFrequency = 6.0f, maxFrequency = 50000.0f;

    const juce::Colour backgroundColour;
    const juce::Colour inputFillColour { 0xbf3c323c }, inputLineColour { 0xbf463c46 };
    const juce::Colour outputFillColour { 0x595a505a }, outputLineColour { 0xcc969696 };
    const float inputLineWidth = 0.6f, outputLineWidth = 1.0f;

    /** Lets tests step the readiness poll at once; defined by the tests only. */
    struct TestAccess;

private:
    /** The readiness poll: attaches the display once the processor is ready. */
    void timerCallback() override;

    void applyResolution (int resolution);
    void applyZoom (float zoomDb);
    void applyRoute (int route);
    void applyOnOff (bool on);
    void applyReadiness (bool ready);
    void applyCursor (const juce::var& value);
    void stopFramePump();
    bool cursorInside() const noexcept;
    void updateCursorVisibility();
    void renderReadOutImages();
    bool isOn() const;
    bool isReady() const;

    juce::QvFftProcessor& engine;
    juce::QvParamsManager& manager;
    juce::QvFftChartBuilder builder;
    juce::QvFrameClock& clock;
    std::unique_ptr<juce::QvFrameClock::Attachment> framePump;
    CvxFftRuller ruller;
    std::unique_ptr<CVX_FilterSpectralPlotMirror> correction;
    bool mouseOverChart = false;
    juce::Point<float> cursor;
    juce::Range<float> cursorXRange, cursorYRange;
    juce::QvParamsManager::Registrations registrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CvxFftAnalyserView)
};
