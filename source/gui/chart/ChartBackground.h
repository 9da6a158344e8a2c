#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/**
    The fixed grid of the EQ chart: vertical frequency lines from 10 Hz to
    40 kHz with their labels under the plot, five horizontal gain lines and six
    gain labels at the left edge, for ±15 dB or ±6 dB.

    The geometry is in fixed units, independent of the component's size: the
    component sits at (78, 0, 1095, 418) in the chart area, and its plot area
    runs from x 42.5 (6 Hz) to 1080 (50 kHz) and from y 15 (top gain) to 393.75
    (bottom gain), exactly the chart panel's rectangle. Lines and label glyphs
    are built into one path when the size or the scale changes; painting fills
    it, and leaves everything between the lines transparent so the analyser
    below shows through. Message thread only.
*/
class ChartBackground : public juce::Component
{
public:
    ChartBackground();
    ~ChartBackground() override;

    /** 0 labels the gain axis for ±15 dB, any other value for ±6 dB. The owner
        rebuilds the grid (resized) afterwards. */
    void setGraphScale (int newGraphScale) noexcept { graphScale = newGraphScale; }
    int getGraphScale() const noexcept { return graphScale; }

    /** The x of a frequency line: whole units from the 6 Hz edge, plus the
        plot's left edge, so every line lies on a half pixel. */
    static float frequencyToX (double frequencyHz);

    /** One vertical frequency line as built. */
    struct VerticalLine
    {
        double frequencyHz;
        float x;
        float thickness;
    };

    const std::vector<VerticalLine>& getVerticalLines() const noexcept { return verticalLines; }

    /** The label texts as built: the six gain labels from the top, then the frequency labels. */
    const juce::StringArray& getLabelTexts() const noexcept { return labelTexts; }

    const juce::Path& getGridPath() const noexcept { return gridPath; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr float plotLeft = 42.5f;
    static constexpr float plotRight = 1080.0f;
    static constexpr float plotTop = 15.0f;
    static constexpr float plotBottom = 393.75f;
    static constexpr float gainStep = 63.125f;

private:
    void rebuildGrid();
    void addGainLabelsAndLines (juce::GlyphArrangement& labels, const juce::Font& font);
    void addFrequencyLinesAndLabels (juce::GlyphArrangement& labels, const juce::Font& font);
    void addVerticalLine (double frequencyHz, float x, float thickness);

    int graphScale = 0;
    juce::Path gridPath;
    std::vector<VerticalLine> verticalLines;
    juce::StringArray labelTexts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChartBackground)
};
