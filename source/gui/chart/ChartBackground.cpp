#include "gui/chart/ChartBackground.h"

#include "gui/theme/Cvx_GUI.h"

#include <cmath>

namespace
{
constexpr double log10Of6Hz = 0.7781513;

/** log10 of the 6 Hz - 50 kHz span per unit of the 1037.5-wide plot. */
constexpr double decadesPerUnit = 0.0037791023;

constexpr float labelFontHeight = 13.75f;
constexpr float gainLineThickness = 0.25f;
constexpr float tenHzLineThickness = 0.13258491f;

/** Thinnest for leading digit 2, rising to digit 9, thickest at the decades. */
float lineThicknessForDigitIndex (int m)
{
    const auto n = m > 0 ? m : 9;
    return (float) ((std::pow (10.0, 0.1 * n) * 0.03 + 0.07) * 1.25);
}

double unitsFrom6Hz (double frequencyHz)
{
    return (std::log10 (frequencyHz) - log10Of6Hz) / decadesPerUnit;
}

juce::String frequencyLabelText (int frequencyHz)
{
    return frequencyHz < 1000 ? juce::String (frequencyHz) : juce::String (frequencyHz / 1000) + "k";
}
} // namespace

ChartBackground::ChartBackground() = default;

ChartBackground::~ChartBackground() = default;

float ChartBackground::frequencyToX (double frequencyHz)
{
    return (float) std::trunc (unitsFrom6Hz (frequencyHz)) + plotLeft;
}

void ChartBackground::paint (juce::Graphics& g)
{
    if (g.getClipBounds().isEmpty() || gridPath.isEmpty())
        return;

    g.setColour (Cvx_GUI::labelColour);
    g.fillPath (gridPath);
}

void ChartBackground::resized()
{
    rebuildGrid();
    repaint();
}

void ChartBackground::rebuildGrid()
{
    const auto font = Cvx_GUI::qv_latoFont.withHeight (labelFontHeight);
    juce::GlyphArrangement labels;

    gridPath.clear();
    verticalLines.clear();
    labelTexts.clear();

    addGainLabelsAndLines (labels, font);
    addFrequencyLinesAndLabels (labels, font);

    labels.createPath (gridPath);
}

void ChartBackground::addGainLabelsAndLines (juce::GlyphArrangement& labels, const juce::Font& font)
{
    // Labels from the top gain down in five steps; 0 dB is always on the middle line.
    const int topGain = graphScale == 0 ? 15 : 6;
    const int gainStepDb = graphScale == 0 ? 5 : 2;

    for (int k = 0; k < 6; ++k)
    {
        const auto text = juce::String (topGain - k * gainStepDb);
        labels.addFittedText (font, text, 0.0f, 2.5f + gainStep * (float) k, 38.75f, 25.0f,
                              juce::Justification::centredRight, 1, 0.0f);
        labelTexts.add (text);
    }

    // Only between the labels: the plot's top and bottom edges get no line.
    for (int k = 0; k < 5; ++k)
    {
        const auto y = plotTop + gainStep * (float) (k + 1);
        gridPath.addLineSegment ({ plotLeft, y, plotRight, y }, gainLineThickness);
    }
}

void ChartBackground::addVerticalLine (double frequencyHz, float x, float thickness)
{
    gridPath.addLineSegment ({ x, plotTop, x, plotBottom }, thickness);
    verticalLines.push_back ({ frequencyHz, x, thickness });
}

void ChartBackground::addFrequencyLinesAndLabels (juce::GlyphArrangement& labels, const juce::Font& font)
{
    // The 10 Hz line is drawn thinner than the other decades.
    addVerticalLine (10.0, frequencyToX (10.0), tenHzLineThickness);

    // Lines at every leading digit of each decade up to 40 kHz; labels at 1, 2 and 5.
    int step = 10;
    int m = 0; // leading digit minus one

    for (int f = 10; f < 50000;)
    {
        if (f > 10)
            addVerticalLine (f, frequencyToX (f), lineThicknessForDigitIndex (m));

        if (m == 0 || m == 1 || m == 4)
        {
            const auto text = frequencyLabelText (f);
            const auto centreX = (float) unitsFrom6Hz (f) + plotLeft;
            labels.addFittedText (font, text, centreX - 25.0f, plotBottom, 50.0f, 25.0f,
                                  juce::Justification::centredTop, 1, 0.0f);
            labelTexts.add (text);
        }

        f += step;

        if (m == 8)
        {
            m = 0;
            step = f;
        }
        else
        {
            ++m;
        }
    }
}
