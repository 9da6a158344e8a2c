#include "Gallery.h"

#include "gui/chart/ChartBackground.h"
#include "gui/chart/IOMeterPanel.h"
#include "gui/theme/Cvx_GUI.h"

namespace
{
/** Feeds a panel as the chart feeds it: values in dB on the panel's scale. */
void showLevels (IOMeterPanel& panel, float barL, float barR, float holdL, float holdR)
{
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
    background.resized();
    sheet.add ("GRAPH SCALE 1: +-6 dB", background.getWidth(), background.getHeight(), draw);
}
