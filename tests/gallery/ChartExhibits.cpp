/*
 * Gallery exhibits for the parts of the chart: the input and output level meter panels, the chart
 * background grid at both graph scales, the chart panel view fed peak values through the parameter
 * manager, and the zoom button plain, hovered and at the second scale. Meters are set directly in
 * dB through the panel's own conversion, while the panel view, background scale and zoom button
 * follow values and setters, as in the plug-in.
 */
#include "Gallery.h"

#include "gui/chart/ChartBackground.h"
#include "gui/chart/ChartPanelView.h"
#include "gui/chart/IOMeterPanel.h"
#include "parameters/ParamData.h"
#include "qv_meters/analyser/QvFftProcessor.h"
#include "gui/theme/Cvx_GUI.h"

namespace
{
/** Feeds a panel as the chart feeds it: values in dB on the panel's scale. */
void showLevels (IOMeterPanel& panel, float barL, float barR, float holdL, float holdR)
{
    // Index 0 is the left channel and 1 the right, for both bars and hold diodes; levelFromDb maps
    // dB onto the panel's own scale, so the same dB can fill one panel and leave another empty.
    panel.getMeter (0).setLevel (panel.levelFromDb (barL));
    panel.getMeter (1).setLevel (panel.levelFromDb (barR));
    panel.getHoldDiode (0).setLevel (panel.levelFromDb (holdL));
    panel.getHoldDiode (1).setLevel (panel.levelFromDb (holdR));
}
} // namespace

QV_GALLERY_EXHIBIT (level_meters)
{
    IOMeterPanel input (false), output (true);
    input.setBounds (0, 0, 78, 432);
    output.setBounds (0, 0, 78, 432);

    sheet.add ("input, start values (-100 dB)", input);

    showLevels (input, 0.0f, -6.0f, 2.0f, -3.0f);
    sheet.add ("input peak: L 0 dB, R -6 dB, holds +2 / -3", input);

    showLevels (output, 3.0f, -15.0f, 3.0f, -12.0f);
    sheet.add ("output peak: L +3 (full), R -15 (empty), holds +3 / -12", output);

    // Switched to RMS, whose scale puts -13.5 dB at half height and -27 dB at the bottom as the
    // caption reads.
    input.setPeakRms (1);
    showLevels (input, -13.5f, -27.0f, -6.0f, -24.0f);
    sheet.add ("input RMS: L -13.5 (half), R -27 (empty), holds -6 / -24", input);

    output.setPeakRms (1);
    showLevels (output, 0.0f, -3.0f, 0.0f, -1.0f);
    sheet.add ("output RMS: L 0 (full), R -3, holds 0 / -1", output);
}

QV_GALLERY_EXHIBIT (chart_background)
{
    ChartBackground background;
    // 1095 x 418 starting at x 78, the width of a meter panel.
    background.setBounds (78, 0, 1095, 418);

    // Transparent between the lines: drawn on the analyser's background colour,
    // with the plot area (the chart panel's rectangle) outlined faintly.
    const auto draw = [&] (juce::Graphics& g) {
        g.fillAll (Cvx_GUI::backgroundColour);
        g.setColour (Cvx_GUI::analBackgroundColour);
        g.fillRect (juce::Rectangle<float> (ChartBackground::plotLeft, ChartBackground::plotTop,
                                            ChartBackground::plotRight - ChartBackground::plotLeft,
                                            ChartBackground::plotBottom - ChartBackground::plotTop));
        background.paintEntireComponent (g, false);
    };

    sheet.add ("GRAPH SCALE 0: +-15 dB", background.getWidth(), background.getHeight(), draw);
    sheet.newRow();

    background.setGraphScale (1);
    // The lines are laid out again through resized() before the second capture.
    background.resized();
    sheet.add ("GRAPH SCALE 1: +-6 dB", background.getWidth(), background.getHeight(), draw);
}

QV_GALLERY_EXHIBIT (chart_panel_view)
{
    CalvexaParamsManager manager;
    juce::QvFftProcessor engine;
    // With the analyser off, the capture shows the meters and frame without a spectrum.
    manager.setNonAutomatableParamValue (nullptr, ParamData::naAnalyserOnOff, false);

    ChartPanelView view (engine, manager);
    view.setBounds (0, 0, ChartPanelView::designWidth, ChartPanelView::designHeight);
    view.setVisible (true);

    // Pairs of a non-automatable parameter id and a level in dB for the eight input and output
    // peak values, left and right.
    const std::pair<int, float> peaks[] = {
        { ParamData::naInLvlPeakL, -4.0f },
        { ParamData::naInLvlPeakR, -7.0f },
        { ParamData::naInLvlPeakPhL, 0.0f },
        { ParamData::naInLvlPeakPhR, -3.0f },
        { ParamData::naOutLvlPeakL, 1.0f },
        { ParamData::naOutLvlPeakR, -2.0f },
        { ParamData::naOutLvlPeakPhL, 2.0f },
        { ParamData::naOutLvlPeakPhR, 0.0f },
    };

    for (const auto& [id, db] : peaks)
        manager.setNonAutomatableParamValue (nullptr, id, db);

    sheet.add ("chart area, analyser off, peak meters, +-15 dB (the chart itself not yet placed)", view);
    sheet.newRow();

    // Both changes go only through the manager; no RMS values are set, so the RMS meters have
    // nothing to show.
    manager.setNonAutomatableParamValue (nullptr, ParamData::naGraphScale, 1);
    manager.setNonAutomatableParamValue (nullptr, ParamData::naLevelMeterType, 1);
    sheet.add ("+-6 dB, RMS meters (no RMS values yet)", view);
}

QV_GALLERY_EXHIBIT (zoom_button)
{
    CalvexaParamsManager manager;
    ZoomButton button (manager);
    button.setBounds (0, 0, 38, 28);

    // Each tile paints the button over the chart background colour at 38 x 28.
    const auto tile = [&] (const juce::String& caption) {
        sheet.add (
            caption, 38, 28, [&] (juce::Graphics& g) { button.paintEntireComponent (g, false); },
            Cvx_GUI::backgroundColour);
    };

    tile ("-15");

    const auto now = juce::Time::getCurrentTime();
    // A synthetic event on the button, from the main mouse source at the current time, lets
    // mouseEnter and mouseExit run without a real pointer.
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &button, &button, now, {}, now, 1, false);
    button.mouseEnter (event);
    tile ("hovered");
    // Left again, so the -6 capture shows the button unhovered.
    button.mouseExit (event);

    manager.setNonAutomatableParamValue (nullptr, ParamData::naGraphScale, 1);
    tile ("-6");
}
